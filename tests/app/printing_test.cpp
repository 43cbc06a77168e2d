// Printing through the print window into PDF files: the pages are read back as words with
// their places (pdftotext -bbox, in points), checked in inches, and kept as PNG pictures
// (pdftoppm) under <build>/tests/print_pages/ for a reader to look at.
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QMap>
#include <QPageLayout>
#include <QPageSize>
#include <QPointer>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>

#include "app/core/equations/record_layouts.h"
#include "app/core/printing/print_range.h"
#include "app/gui/equations_tab/variable_grid.h"
#include "app/gui/main_window/main_window.h"
#include "app/gui/print_window/print_window.h"
#include "app_fixture.h"
#include "drivers/data_tab_driver.h"
#include "drivers/equations_tab_driver.h"
#include "drivers/graphs_tab_driver.h"
#include "drivers/print_window_driver.h"
#include "drivers/window_inside.h"
#include "drivers/window_shell_driver.h"
#include "record_builders.h"

namespace quillfer {
namespace {

using namespace records;

// A word of a printed page; places in inches from the page's top left corner.
struct TWord {
  // Words counts pages from 1, so a default TWord, with Page 0, is the one Find returns when it
  // finds nothing.
  int Page = 0;
  QString Text;
  double Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// The folder sits next to the test executable; mkpath creates it when it is missing and does
// nothing when it exists.
QString ArtefactFolder() {
  const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/print_pages");
  QDir().mkpath(folder);
  return folder;
}

QString RunTool(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  // A tool that does not finish within 30 seconds or exits non-zero records a failure and gives an
  // empty text, so callers find no words instead of crashing.
  if (!p.waitForFinished(30000) || p.exitCode() != 0) {
    ADD_FAILURE() << program.toStdString() << " failed (poppler-utils installed?): "
                  << p.readAllStandardError().toStdString();
    return QString();
  }
  return QString::fromUtf8(p.readAllStandardOutput());
}

class PrintingTest : public AppTest {
 protected:
  // The print window is closed before the base teardown, and only when a main window was started.
  void TearDown() override {
    if (Window) PrintWindow(*Window)->close();
    AppTest::TearDown();
  }

  TPrntEqtn1& Print() { return *PrintWindow(*Window); }

  // Saved equations (name, description, formula, result) and the window started on them.
  TQuillfer1& Start(const QList<QStringList>& equations, double factor = 5) {
    // Each equation is name, description, formula and result; IDs count up from 1 in the order
    // given.
    QList<QVariantMap> rows;
    int id = 0;
    for (const QStringList& e : equations) {
      QVariantMap r{{Header::ID, ++id},
                    {Header::FileName, e[0]},
                    {Header::Equation, e[2]},
                    {Header::DateCreated, "20261214093000"}};
      // An empty description or result leaves its field out, so it stays null rather than holding
      // an empty text or zero.
      if (!e[1].isEmpty()) r[Header::FileDesc] = e[1];
      if (!e[3].isEmpty()) r[Header::EqntTotl] = e[3].toDouble();
      rows << r;
    }
    WriteTable(Path(Header::File), Header::Fields(), rows);
    TQuillfer1& w = StartWindow();
    // The print factor is set after StartWindow returns; the column test shows the row step it
    // gives, for example 0.25 inch at 5.
    Work().Values.MULTPLYFONT = factor;
    return w;
  }

  // Every job prints into <artefacts>/<name>.pdf on a page of the layout's own size, without
  // margins, so that an inch of the layout is an inch of the PDF.
  void PrintTo(const QString& name) {
    FPdf = ArtefactFolder() + QLatin1Char('/') + name + QStringLiteral(".pdf");
    // Any old PDF of the same name is removed, so that QFile::exists in PressPrint proves this job
    // wrote the file.
    QFile::remove(FPdf);
    // The factory replaces the printer the window would make, and it counts its calls so tests can
    // check that no printer was made.
    Print().PrinterFactory = [this]() {
      ++PrintersMade;
      auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
      printer->setOutputFormat(QPrinter::PdfFormat);
      printer->setOutputFileName(FPdf);
      // 600 dots per inch on an 8.3 by 10.8 inch page with no margins.
      printer->setResolution(600);
      printer->setPageLayout(QPageLayout(QPageSize(QSizeF(8.3, 10.8), QPageSize::Inch),
                                         QPageLayout::Portrait, QMarginsF()));
      return printer;
    };
  }

  // Presses Print and reads the PDF back; its pages are kept as PNG pictures.
  QList<TWord> PressPrint() {
    Print().PrintBtn->click();
    // No file means the job printed nothing, so there are no words.
    if (!QFile::exists(FPdf)) return {};
    // chopped(4) drops ".pdf"; pdftoppm names its pictures from this prefix, which is why the
    // graph test reads prefix-1.png.
    const QString prefix = FPdf.chopped(4);
    RunTool(QStringLiteral("pdftoppm"), {"-r", "100", "-png", FPdf, prefix});
    return Words();
  }

  QList<TWord> Words() const {
    const QString html = RunTool(QStringLiteral("pdftotext"), {"-bbox", FPdf, "-"});
    QList<TWord> words;
    int page = 0;
    // The regular expression matches either a page start or a word with its box; because both are
    // found in document order, each word takes the number of the page before it.
    static const QRegularExpression item(
        QStringLiteral("<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                       "yMax=\"([\\d.]+)\">([^<]*)</word>"));
    for (auto it = item.globalMatch(html); it.hasNext();) {
      const auto m = it.next();
      if (m.captured(0).startsWith(QLatin1String("<page"))) {
        ++page;
        continue;
      }
      QString text = m.captured(5);
      // pdftotext writes these characters as entities, and they are turned back so that texts
      // compare as printed.
      text.replace("&amp;", "&").replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"");
      // pdftotext gives points measured from the page's top, so dividing by 72 gives inches from
      // the top left corner.
      words << TWord{page,
                     text,
                     m.captured(1).toDouble() / 72,
                     m.captured(2).toDouble() / 72,
                     m.captured(3).toDouble() / 72,
                     m.captured(4).toDouble() / 72};
    }
    return words;
  }

  // pdfinfo prints lines of the form "Key: value"; the multiline pattern reads the value of the
  // line that starts with key, and a missing key gives an empty text.
  QString Info(const QString& key) const {
    const QString info = RunTool(QStringLiteral("pdfinfo"), {FPdf});
    const auto m = QRegularExpression(QLatin1Char('^') + key + QStringLiteral(":\\s*(.*)$"),
                                      QRegularExpression::MultilineOption)
                       .match(info);
    return m.captured(1).trimmed();
  }

  // The first word of that text (on that page when given).
  static TWord Find(const QList<TWord>& words, const QString& text, int page = 0) {
    // A page of 0 matches a word on any page.
    for (const TWord& w : words)
      if (w.Text == text && (page == 0 || w.Page == page)) return w;
    ADD_FAILURE() << "not printed: " << text.toStdString();
    return TWord();
  }

  // The words whose tops lie on the line at y inches.
  static QList<TWord> Line(const QList<TWord>& words, double y, int page = 1) {
    QList<TWord> line;
    for (const TWord& w : words)
      if (w.Page == page && std::abs(w.Top - y) < 0.04) line << w;
    return line;
  }

  int PrintersMade = 0;
  QString FPdf;
};

// A word's top is where its text was printed.
constexpr double kTop = 0.0;

TEST(PrintRange, NamesOfTheRangeIgnoreCaseAndBoundTheirBeginning) {
  struct TCase {
    const char* Name;
    const char* Start;
    const char* End;
    bool In;
  };
  // As the cases show, case is ignored (yak lies in A - Y, mass in M - m) and the end bounds only
  // a name's beginning (dx lies in c - d, e does not). 2ndLaw and _tmp lie in a - z, but 2ndLaw
  // does not lie in b - z. cab lies in ca - cz, but c alone does not, and empty bounds admit Mass.
  const TCase cases[] = {
      {"Area", "a", "z", true},    {"2ndLaw", "a", "z", true}, {"zeta", "a", "z", true},
      {"_tmp", "a", "z", true},    {"beta", "c", "z", false},  {"Cosine", "c", "d", true},
      {"dx", "c", "d", true},      {"e", "c", "d", false},     {"b", "c", "d", false},
      {"2ndLaw", "b", "z", false}, {"Zulu", "a", "y", false},  {"yak", "A", "Y", true},
      {"cab", "ca", "cz", true},   {"c", "ca", "cz", false},   {"Mass", "", "", true},
      {"mass", "M", "m", true},    {"Nu", "a", "m", false},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(EquationInPrintRange(c.Name, c.Start, c.End), c.In)
        << c.Name << " in " << c.Start << " - " << c.End;
}

TEST_F(PrintingTest, PrintButtonsOpenTheWindowOnTheirTab) {
  TQuillfer1& w = Start({{"Area", "circle", "pi*r^2", "3"}, {"Volume", "", "a*h", ""}});
  const TEquationsTabDriver eqTab(w);
  ASSERT_EQ(eqTab.CMBFILE()->currentText(), QStringLiteral("Area"));
  // The Down key makes Volume current, and at the end the print window must show Volume and its
  // formula.
  QTest::keyClick(eqTab.CMBFILE(), Qt::Key_Down);  // Volume becomes current
  struct TCase {
    std::function<void()> Press;
    QChar Selects;
    QWidget* Tab;
  };
  // Each button selects its print kind and tab; the last case goes back to Equations after the
  // other two.
  const TCase cases[] = {
      {[&] { eqTab.PrintBtn()->click(); }, 'E', Print().TabItem1},
      {[&] { DataTab(w).PrintBtn3()->click(); }, 'D', Print().TabItem2},
      {[&] { GraphsTab(w).PrintBtn2()->click(); }, 'G', Print().TabItem3},
      {[&] { eqTab.PrintBtn()->click(); }, 'E', Print().TabItem1},
  };
  for (const TCase& c : cases) {
    // Edit1 is set to "q" before each press, so the later check for "a" shows that the press
    // starts the range over.
    Print().Edit1->setText("q");
    c.Press();
    EXPECT_EQ(Print().PRINT_SELCT, c.Selects);
    EXPECT_TRUE(Print().isVisible());
    // The window is not modal, so the test goes on while it is open.
    EXPECT_FALSE(Print().isModal());
    EXPECT_EQ(Print().TabControl1->currentWidget(), c.Tab) << c.Selects.toLatin1();
    EXPECT_EQ(Print().Edit1->text(), QStringLiteral("a")) << "the range starts over";
    EXPECT_EQ(Print().Edit2->text(), QStringLiteral("z"));
    Print().grab().save(ArtefactFolder() + "/print_window_" + c.Selects + ".png");
  }
  EXPECT_EQ(Print().windowTitle(), QStringLiteral("Print Equations, Tables, and Graphs"));
  EXPECT_EQ(Print().CMBFILE->currentText(), QStringLiteral("Volume"));
  EXPECT_EQ(Print().Label3->text(), QStringLiteral("a*h"));
}

TEST_F(PrintingTest, EquationListPrintsEveryNameOfTheFullRangeInItsColumns) {
  const QString longDescription = "Area of a circle measured across its widest part in inches";
  TQuillfer1& w = Start({{"Area", longDescription, "pi*r^2", "1234.56789"},
                         {"2ndLaw", "force", "m*a", "-0.5"},
                         {"zeta", "Riemann", "s", "0"},
                         {"Mass", "", "rho*V", ""}});
  // The header table shows one equation (as a group does); every one is printed all the same.
  Work().Header().SetFilter("[FileName] = 'Area'");
  EquationsTab(w).PrintBtn()->click();
  PrintTo("equations");
  const QList<TWord> words = PressPrint();

  // The PDF's title is the job name, which carries the default range a - z.
  EXPECT_EQ(Info("Title"), QStringLiteral("Print Equations - a - z"));
  EXPECT_EQ(Info("Pages"), QStringLiteral("1"));
  const TWord title = Find(words, "Print");
  EXPECT_NEAR(title.Top, 0.5 + kTop, 0.04);
  const TWord z = Find(words, "z", 1);
  // The midpoint between the left of "Print" and the right of "z" must be the page's centre, 8.3 /
  // 2 = 4.15 inches.
  EXPECT_NEAR((title.Left + z.Right) / 2, 8.3 / 2, 0.05) << "the title is centred";
  // A heading starts 0.12 inch left of its column, here 1.9 - 0.12 = 1.78; the column test checks
  // the same offset.
  EXPECT_NEAR(Find(words, "Description").Left, 1.9 - 0.12, 0.02) << "over its column";
  EXPECT_NEAR(Find(words, "Created").Top, 0.84 + kTop, 0.04);

  // Rows 0.25 inch apart from 1.25 inches, in the table's name order; every field in its
  // column (the result a row step further right), a missing description leaving a gap.
  const QStringList order = {"2ndLaw", "Area", "Mass", "zeta"};
  for (int i = 0; i < order.size(); ++i) {
    const TWord name = Find(words, order[i]);
    // Row i stands at 1.25 + 0.25 i, so zeta, the fourth, is at 2.0 inches.
    EXPECT_NEAR(name.Top, 1.25 + 0.25 * i + kTop, 0.04) << order[i].toStdString();
    EXPECT_NEAR(name.Left, 0.3, 0.02);
  }
  EXPECT_NEAR(Find(words, "rho*V").Left, 3.5, 0.02) << "the formula stays under its heading";
  // 1234.56789 prints with a thousands separator and four decimals, rounded: 1,234.5679.
  EXPECT_NEAR(Find(words, "1,234.5679").Left, 5.35, 0.02);
  EXPECT_NEAR(Find(words, "-0.5").Left, 5.35, 0.02);
  // zeta's line holds its name, description, formula, the result 0 and the date: five words.
  EXPECT_EQ(Line(words, 2.0 + kTop).size(), 5) << "zeta's zero result is printed as 0";
  const QList<TWord> area = Line(words, 1.50 + kTop);
  for (const TWord& word : area) {
    if (word.Left > 1.8 && word.Left < 3.5) {
      EXPECT_LT(word.Right, 3.5) << "a long description stays out of the next column";
    }
  }
  EXPECT_EQ(area[1].Text, QStringLiteral("Area")) << "the description follows the name";
  // The date created is the last word of Area's line and starts at 6.95 inches.
  EXPECT_NEAR(Line(words, 1.5).last().Left, 6.95, 0.02) << "the date created";
  EXPECT_EQ(Line(words, 1.5).last().Text, QStringLiteral("12/14/2026"));
  // The closing rule lies 0.13 inch below the last row, at 2.13 inches.
  const TWord rule = Line(words, 2.0 + 0.13 + kTop).value(0);
  EXPECT_TRUE(rule.Text.startsWith("-----")) << "closing rule under the last equation";

  // Printing must neither refilter nor move the header table: its filter and its current record
  // are as they were.
  EXPECT_EQ(Work().Header().Filter(), QStringLiteral("[FileName] = 'Area'"))
      << "the equations are read by key: the header table's filter stays";
  EXPECT_EQ(Work().Header().AsString(Header::FileName), QStringLiteral("Area"));
  // One printer for one job.
  EXPECT_EQ(PrintersMade, 1);
}

// Texts are drawn on their baseline; one with a line break still prints on its own line.
TEST_F(PrintingTest, ALineBreakInAFieldPrintsOnTheEquationsLine) {
  TQuillfer1& w = Start({{"Area", "one\ntwo", "pi*r^2", "2"}});
  QTest::mouseClick(EquationsTab(w).PrintBtn(), Qt::LeftButton);
  PrintTo("line_break");
  const QList<TWord> words = PressPrint();

  const TWord name = Find(words, "Area");
  // The text after the line break is not drawn on a line of its own; both halves share the name's
  // top.
  EXPECT_NEAR(Find(words, "one").Top, name.Top, 0.02);
  EXPECT_NEAR(Find(words, "two").Top, name.Top, 0.02) << "not pushed to a line below";
  EXPECT_LT(Find(words, "two").Right, 3.5) << "within the description's column";
}

TEST_F(PrintingTest, EquationListStartsANewPageOncePastTenPointTwoInches) {
  QList<QStringList> equations;
  // The names e01 to e40 are padded to two digits so that name order is number order.
  for (int i = 1; i <= 40; ++i)
    equations << QStringList{QStringLiteral("e%1").arg(i, 2, 10, QLatin1Char('0')), "", "x", ""};
  EquationsTab(Start(equations)).PrintBtn()->click();
  PrintTo("equations_two_pages");
  const QList<TWord> words = PressPrint();
  EXPECT_EQ(Info("Pages"), QStringLiteral("2"));
  // e37 stands at 1.25 + 36 × 0.25 = 10.25 inches and is still on page 1; e38 opens page 2 at the
  // first row's place.
  EXPECT_NEAR(Find(words, "e37", 1).Top, 10.25 + kTop, 0.04) << "the last row of page 1";
  EXPECT_NEAR(Find(words, "e38", 2).Top, 1.25 + kTop, 0.04) << "page 2 starts below its header";
  for (int page : {1, 2}) {
    const TWord number = Find(words, QString::number(page), page);
    // Each page number stands at 7.8 inches from the left and 0.2 from the top.
    EXPECT_NEAR(number.Left, 7.8, 0.02);
    EXPECT_NEAR(number.Top, 0.2 + kTop, 0.04);
    EXPECT_NEAR(Find(words, "Equation", page).Top, 0.84 + kTop, 0.04) << "headings on every page";
  }
}

// At every print factor the options offer, the rows keep their step, the columns stay apart
// under their headings and nothing runs past the page's edge.
TEST_F(PrintingTest, EquationColumnsNeverOverlapAtAnyPrintFactor) {
  struct TCase {
    int Factor;
    double Row;
  };
  // The row step grows 0.05 inch per factor up to 0.25 at 5, and is 0.28 at both 6 and 7.
  for (const TCase c : {TCase{2, 0.10}, TCase{3, 0.15}, TCase{4, 0.20}, TCase{5, 0.25},
                        TCase{6, 0.28}, TCase{7, 0.28}}) {
    SCOPED_TRACE(c.Factor);
    // Forty-two wide capital letters push the name, description and formula columns to their
    // limits.
    const QString wide = "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW";
    EquationsTab(Start({{"Mwide" + wide, wide, wide, "123456789012.1234"}, {"Next", "n", "y", "2"}},
                       c.Factor))
        .PrintBtn()
        ->click();
    PrintTo(QStringLiteral("equations_factor_%1").arg(c.Factor));
    const QList<TWord> words = PressPrint();
    TWord first;
    // The name may be cut, so it is found by its prefix rather than by Find.
    for (const TWord& word : words)
      if (word.Text.startsWith("Mwide")) first = word;
    const TWord next = Find(words, "Next");
    EXPECT_NEAR(next.Top - first.Top, c.Row, 0.01);
    // Name, description, formula, result and date: five words.
    QList<TWord> line = Line(words, first.Top);
    ASSERT_EQ(line.size(), 5);
    std::sort(line.begin(), line.end(),
              [](const TWord& a, const TWord& b) { return a.Left < b.Left; });
    for (int i = 0; i + 1 < line.size(); ++i)
      EXPECT_LT(line[i].Right, line[i + 1].Left) << line[i].Text.toStdString();
    EXPECT_LE(line.last().Right, 8.3);
    EXPECT_EQ(line[3].Text, QStringLiteral("123,456,789,012.1234")) << "a number is never cut";
    QList<TWord> headings = Line(words, 0.84);
    // There are seven heading words; the ones at positions 0, 2, 3, 4 and 5, left to right, are
    // checked against the five columns, and the other two are not.
    ASSERT_EQ(headings.size(), 7);
    std::sort(headings.begin(), headings.end(),
              [](const TWord& a, const TWord& b) { return a.Left < b.Left; });
    int column = 0;
    for (int h : {0, 2, 3, 4, 5})
      EXPECT_NEAR(headings[h].Left, line[column++].Left - 0.12, 0.02)
          << headings[h].Text.toStdString() << " stands over its column";
    for (const TWord& w : words) EXPECT_LE(w.Right, 8.3) << w.Text.toStdString();
    // The window is closed so that the next factor starts a new one.
    CloseWindow();
  }
}

TEST_F(PrintingTest, RangeWithoutEquationsIsReportedAndNothingPrinted) {
  EquationsTab(Start({{"Area", "", "x", ""}})).PrintBtn()->click();
  PrintTo("equations_none");
  // The range m - p holds no name, since Area is the only equation.
  Print().Edit1->setText("m");
  Print().Edit2->setText("p");
  Print().PrintBtn->click();
  const auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].Text, QStringLiteral("No equation names lie in the range m - p."));
  // Nothing printed: no printer made and no file written, and the button is enabled again.
  EXPECT_EQ(PrintersMade, 0);
  EXPECT_FALSE(QFile::exists(FPdf));
  EXPECT_TRUE(Print().PrintBtn->isEnabled());
}

TEST_F(PrintingTest, PrinterThatCannotStartIsReported) {
  EquationsTab(Start({{"Area", "", "x", ""}})).PrintBtn()->click();
  // The output goes into a folder that does not exist, so the printer cannot begin the job.
  Print().PrinterFactory = [this]() {
    auto printer = std::make_unique<QPrinter>();
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(Path("no such folder/out.pdf"));
    return printer;
  };
  Print().PrintBtn->click();
  const auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].Text,
            QStringLiteral("The printer could not start \"Print Equations - a - z\"."));
  EXPECT_TRUE(Print().PrintBtn->isEnabled());
}

// -- data tables

// A translator whose result is the sum of its values.
class TRowSum : public TEquationEngine {
 public:
  // A value replaces any earlier one of the same name, and Calculate adds every stored value, so
  // the result is x + y + z.
  bool Add(const QString& name, double value) override {
    FValues[name] = value;
    return true;
  }
  bool SetValue(const QString& name, double value) override { return Add(name, value); }
  void CheckSyntax(const QString&) override {}
  // For example, x = 1, y = 20, z = 1 gives "22".
  QString Calculate(const QString&) override {
    double sum = 0;
    for (const double value : FValues) sum += value;
    return QString::number(sum);
  }
  QString Derivative(const QString&, const QString&) override { return {}; }
  QString Integral(const QString&, const QString&) override { return {}; }

 private:
  QMap<QString, double> FValues;
};

class PrintDataTest : public PrintingTest {
 protected:
  // The table's file is FILE_PATH followed by the equation's name and ".cds".
  QString TablePath(const QString& name) { return Work().FILE_PATH + name + ".cds"; }
  // Shift with its formula on the Equations tab, and the print window opened on Data.
  TQuillfer1& StartShift() {
    TQuillfer1& w = Start({{"Shift", "", "x+y*z", ""}});
    // The formula put on the Equations tab is the one the data page prints under its header.
    EquationsTab(w).Edit1()->setText("x+y*z");
    return w;
  }
};

TEST_F(PrintDataTest, DataTablePrintsItsColumnsAcrossThePageAndLeavesTheFileAlone) {
  TQuillfer1& w = StartShift();
  const QDateTime made(QDate(2026, 3, 5), QTime(7, 8, 9));
  WriteTable(TablePath("Shift"), DataTable::Fields({"x", "y", "z"}),
             {{{"x", 1234.5}, {"y", 0.25}, {"z", -3}, {"Result", 1233.75}, {"Date", made}},
              {{"x", 2}, {"Result", 2}, {"Date", made}}});
  // The bytes read before printing are compared with the file afterwards to show that printing
  // left it unchanged.
  QFile file(TablePath("Shift"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray before = file.readAll();
  file.close();

  DataTab(w).PrintBtn3()->click();
  // The print window's grid cannot be edited.
  EXPECT_EQ(Print().StrGrid1->editTriggers(), QAbstractItemView::NoEditTriggers);
  EXPECT_EQ(Print().StrGrid1->model()->rowCount(), 2);
  Print().grab().save(ArtefactFolder() + "/print_window_data_table.png");
  PrintTo("data_table");
  const QList<TWord> words = PressPrint();
  EXPECT_EQ(Info("Title"), QStringLiteral("Print Data for - Shift"));
  const TWord formula = Find(words, "x+y*z");
  // The formula is centred on the page, 0.78 inch down.
  EXPECT_NEAR(formula.Top, 0.78 + kTop, 0.04);
  EXPECT_NEAR((formula.Left + formula.Right) / 2, 8.3 / 2, 0.05);

  // Three variables: five columns 8.2 / 5 = 1.64 inches apart.
  const QStringList names = {"x", "y", "z", "Result", "Date"};
  const QList<TWord> nameLine = Line(words, 1.03);
  ASSERT_EQ(nameLine.size(), names.size());
  for (int k = 0; k < names.size(); ++k) {
    EXPECT_EQ(nameLine[k].Text, names[k]);
    // Each name heading stands at 0.34 + 1.64 k inches; the values below stand 0.06 inch further
    // left.
    EXPECT_NEAR(nameLine[k].Left, 0.34 + 1.64 * k, 0.02) << names[k].toStdString();
  }
  // The first row's values print with thousands separators where needed: 1234.5 becomes "1,234.5"
  // and -3 becomes "-3".
  const QStringList first = {"1,234.5", "0.25", "-3", "1,233.75"};
  const QList<TWord> firstLine = Line(words, 1.59);
  ASSERT_EQ(firstLine.size(), 5);
  for (int k = 0; k < firstLine.size(); ++k)
    EXPECT_NEAR(firstLine[k].Left, 0.28 + 1.64 * k, 0.02) << firstLine[k].Text.toStdString();
  for (int k = 0; k < first.size(); ++k) EXPECT_EQ(firstLine[k].Text, first[k]);
  EXPECT_TRUE(firstLine[4].Text.contains("2026")) << "the date with its year in full";
  // The second row has only x, Result and Date, so it prints three words.
  EXPECT_EQ(Line(words, 1.99 + kTop).size(), 3) << "empty cells print nothing";

  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), before) << "the print window never writes a table";
}

// A table with every variable the grid allows goes on over several lines per row rather than
// cutting or piling up its values.
TEST_F(PrintDataTest, WideTableWrapsItsRowsInsteadOfCuttingValues) {
  TQuillfer1& w = StartShift();
  QStringList variables;
  // The Result of 1e9 prints as "1,000,000,000".
  QVariantMap row{{"Result", 1e9}};
  for (int i = 1; i <= 20; ++i) {
    variables << QStringLiteral("v%1").arg(i);
    // Each value is negative and at least 123,456 in size, so each prints with a minus sign and a
    // comma; 20 variables over 2 rows make 40.
    row[variables.last()] = -123456.1234 * i;
  }
  WriteTable(TablePath("Shift"), DataTable::Fields(variables), {row, row});
  DataTab(w).PrintBtn3()->click();
  PrintTo("data_table_wide");
  const QList<TWord> words = PressPrint();
  QMap<double, QList<TWord>> lines;
  int values = 0;
  for (const TWord& word : words) {
    // Rounding tops to hundredths groups each printed line's words together.
    if (word.Top < 0.7) continue;  // the page header
    lines[std::round(word.Top * 100) / 100] << word;
    // No word may hold an ellipsis character, which is what a cut value would show.
    EXPECT_FALSE(word.Text.contains(QChar(0x2026))) << word.Text.toStdString();
    EXPECT_LE(word.Right, 8.3) << word.Text.toStdString();
    values += word.Text.startsWith("-") && word.Text.contains(",");
  }
  EXPECT_EQ(values, 40) << "every value printed whole";
  for (QList<TWord> line : lines) {
    std::sort(line.begin(), line.end(),
              [](const TWord& a, const TWord& b) { return a.Left < b.Left; });
    for (int i = 0; i + 1 < line.size(); ++i)
      EXPECT_LT(line[i].Right, line[i + 1].Left) << line[i].Text.toStdString();
  }
  const double firstValue = Find(words, "-123,456.1234").Top;
  const double lastValue = Find(words, "1,000,000,000").Top;
  // Find returns the first match, v1 of the first row; the first Result must be further down but
  // less than 0.4 inch below it.
  EXPECT_GT(lastValue, firstValue) << "the row goes on on a second line";
  EXPECT_LT(lastValue - firstValue, 0.4) << "before the next row";
}

TEST_F(PrintDataTest, MissingOrUnreadableTableIsReportedNeverCreated) {
  struct TCase {
    const char* What;
    QByteArray Content;  // empty: no file
    QString Note;
  };
  const TCase cases[] = {
      {"missing", QByteArray(), "No data table has been saved for this equation."},
      {"unreadable", QByteArray("not a table"), "The data table of this equation cannot be read."},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    // Each case starts its own window, so one case's table cannot leak into the next.
    TQuillfer1& w = StartShift();
    // The state under test, whatever the main window made at start-up.
    QFile::remove(TablePath("Shift"));
    // The unreadable case writes bytes that are not a table.
    if (!c.Content.isEmpty()) {
      QFile f(TablePath("Shift"));
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(c.Content);
    }
    DataTab(w).PrintBtn3()->click();
    // The note is shown in place of the grid.
    EXPECT_TRUE(Print().TableNote->isVisible());
    EXPECT_FALSE(Print().StrGrid1->isVisible());
    EXPECT_EQ(Print().TableNote->text(), c.Note);
    PrintTo("data_table_missing");
    Print().PrintBtn->click();
    const auto shown = TakeDialogs();
    ASSERT_EQ(shown.size(), 1u);
    // The print reports the same note after naming the equation.
    EXPECT_EQ(shown[0].Text, "There is no data table of Shift to print: " + c.Note);
    EXPECT_EQ(PrintersMade, 0);
    QFile f(TablePath("Shift"));
    if (c.Content.isEmpty()) {
      EXPECT_FALSE(f.exists()) << "no empty table is made";
    } else {
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      EXPECT_EQ(f.readAll(), c.Content);
    }
    Print().close();
    CloseWindow();
  }
}

// The print shows the rows the Data tab holds, results just calculated included, not the file
// as it was last saved.
TEST_F(PrintDataTest, ThePrintShowsTheRowsTheDataTabHolds) {
  // Variable records give Shift the values x = 1, y = 10 and z = 1.
  WriteTable(Path(Variables::File), Variables::Fields(),
             {VariableRecord(1, "Shift", "x", 1), VariableRecord(1, "Shift", "y", 10),
              VariableRecord(1, "Shift", "z", 1)});
  TQuillfer1& w = StartShift();
  QList<QVariantMap> rows;
  // Row i holds x = i, y = 10 i and z = 1, so TRowSum's result is 11 i + 1; row 3 gives 34.
  for (int i = 1; i <= 4; ++i) rows << QVariantMap{{"ID", i}, {"x", i}, {"y", 10 * i}, {"z", 1}};
  WriteTable(TablePath("Shift"), DataTable::Fields({"x", "y", "z"}), rows);
  // The test waits up to 300 × 10 ms for the main window to be painted.
  for (int i = 0; i < 300 && !Shell(w).Painted(); ++i) QTest::qWait(10);
  // Calculate will use TRowSum, whose results the test can predict.
  Inside(w).Translators().Factory = [] { return std::make_unique<TRowSum>(); };
  QTabBar* tabs = Shell(w).TabControl1()->tabBar();
  // The click goes on the tab at index 1, whose Calculate and Print buttons follow.
  QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
  QTest::mouseClick(DataTab(w).CalcBtn(), Qt::LeftButton);
  // Calculate wrote its results to the file; the file is put back without them, so that a print
  // read from the file would show none.
  WriteTable(TablePath("Shift"), DataTable::Fields({"x", "y", "z"}), rows);
  QTest::mouseClick(DataTab(w).PrintBtn3(), Qt::LeftButton);
  ASSERT_EQ(Print().StrGrid1->model()->rowCount(), 4);
  const int result = 4;  // ID, x, y, z, Result
  for (int r = 0; r < 4; ++r)
    EXPECT_EQ(Print().StrGrid1->model()->index(r, result).data().toString(),
              QString::number(11 * (r + 1) + 1))
        << r;
  PrintTo("data_table_open");
  const QList<TWord> words = PressPrint();
  for (int r = 1; r <= 4; ++r) Find(words, QString::number(11 * r + 1));
  // The file holds no results, so the printed results can only have come from the rows the tab
  // holds.
  for (const QVariantMap& stored : ReadTable(TablePath("Shift")))
    EXPECT_TRUE(stored["Result"].isNull()) << "the file was not what was printed";
}

// Closed, the window holds nothing of the table it showed: neither the table nor the grid's row
// header, which keeps room for every row it has had.
TEST_F(PrintDataTest, ClosingTheWindowGivesBackTheTableItShowed) {
  TQuillfer1& w = StartShift();
  QList<QVariantMap> rows;
  for (int i = 1; i <= 300; ++i) rows << QVariantMap{{"ID", i}, {"x", i}};
  WriteTable(TablePath("Shift"), DataTable::Fields({"x", "y", "z"}), rows);
  for (int i = 0; i < 300 && !Shell(w).Painted(); ++i) QTest::qWait(10);
  QTabBar* tabs = Shell(w).TabControl1()->tabBar();
  QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    QTest::mouseClick(DataTab(w).PrintBtn3(), Qt::LeftButton);
    ASSERT_TRUE(Print().isVisible());
    ASSERT_EQ(Print().StrGrid1->model()->rowCount(), 300);
    // The row header is hidden but still holds a section for each of the 300 rows.
    EXPECT_FALSE(Print().StrGrid1->verticalHeader()->isVisible());
    // The QPointer becomes null once the header is deleted.
    const QPointer<QHeaderView> header = Print().StrGrid1->verticalHeader();
    ASSERT_EQ(header->count(), 300);
    // Cancel closes the window; the second round shows that the window opens and releases the
    // table again.
    QTest::mouseClick(Print().CancelBtn, Qt::LeftButton);
    EXPECT_FALSE(Print().isVisible());
    EXPECT_FALSE(Print().PrintTable().Loaded);
    EXPECT_EQ(Print().PrintTable().RowCount(), 0);
    EXPECT_EQ(Print().StrGrid1->model()->rowCount(), 0);
    EXPECT_TRUE(header.isNull()) << "the header that held every row is kept";
  }
}

// Pages 2 to 3 of a long table print those two pages as they stand in the whole printout,
// numbered 2 and 3.
TEST_F(PrintDataTest, APageRangePrintsThosePagesNumberedAsInTheWholePrintout) {
  TQuillfer1& w = StartShift();
  QList<QVariantMap> rows;
  // y = 1e300 must print as "1E+300" with its exponent; the 190 rows fill nine pages.
  for (int i = 1; i <= 190; ++i) rows << QVariantMap{{"ID", i}, {"x", i}, {"y", 1e300}};
  WriteTable(TablePath("Shift"), DataTable::Fields({"x", "y", "z"}), rows);
  DataTab(w).PrintBtn3()->click();
  PrintTo("data_table_all_pages");
  const QList<TWord> all = PressPrint();
  ASSERT_EQ(Info("Pages"), "9");
  EXPECT_TRUE(Find(all, "1E+300").Right < 8.3) << "a huge number keeps its exponent";
  // The words of a page below the header, which ends 0.7 inch down.
  const auto body = [](const QList<TWord>& words, int page) {
    QStringList texts;
    for (const TWord& word : words)
      if (word.Page == page && word.Top > 0.7) texts << word.Text;
    return texts;
  };
  PrintTo("data_table_pages_2_to_3");
  // The new factory wraps the one PrintTo set, so it writes the same file and adds only the range
  // 2 to 3.
  const auto whole = Print().PrinterFactory;
  Print().PrinterFactory = [whole] {
    auto printer = whole();
    printer->setPrintRange(QPrinter::PageRange);
    printer->setFromTo(2, 3);
    return printer;
  };
  const QList<TWord> range = PressPrint();
  EXPECT_EQ(Info("Pages"), "2");
  for (int page = 1; page <= 2; ++page) {
    SCOPED_TRACE(page);
    // Page 1 of the range must match page 2 of the whole printout, and so on.
    EXPECT_EQ(body(range, page), body(all, page + 1));
    // "No" comes from the header's "Page No"; the last word on its line is the page number.
    const TWord number = Find(range, "No", page);
    const QList<TWord> header = Line(range, number.Top, page);
    EXPECT_EQ(header.last().Text, QString::number(page + 1)) << "numbered as in the whole";
  }
}

// The print dialog leaves its printer on the system's page (A4 here) with margins of its own:
// texts come out wider in the layout's inches than on the layout's own page, and more so at a
// larger print factor or in a locale whose dates name their month. Pages 1 to 3 of a long table
// are still read from those pages' rows alone, not from every row of the table, and laid out as
// in the whole printout.
TEST_F(PrintDataTest, APageRangeOnThePrintDialogsPrinterReadsOnlyItsPages) {
  constexpr int kRows = 20000;
  QList<QVariantMap> rows;
  const QDateTime made(QDate(2026, 3, 5), QTime(7, 8, 9));
  for (int i = 1; i <= kRows; ++i) {
    // Row 1 gives x = 1, y = 7, z = 0.25 and Result = 7; these are the words checked on the first
    // line.
    const double x = i % 1000, y = (7 * i) % 313;
    rows << QVariantMap{{"ID", i},         {"x", x},
                        {"y", y},          {"z", 0.25 * (i % 9)},
                        {"Result", x * y}, {"Date", made.addMSecs(i)}};
  }
  struct TCase {
    QLocale Locale;
    double Factor;
  };
  // The C locale at factors 5 and 6, and the default locale at factor 6.
  const TCase cases[] = {{QLocale::c(), 5}, {QLocale::c(), 6}, {QLocale(), 6}};
  const QLocale previous;
  // The guard puts the old default locale back even when an ASSERT leaves the test early.
  const auto restore = qScopeGuard([&] { QLocale::setDefault(previous); });
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Locale.name().toStdString() + " factor " + std::to_string(c.Factor));
    QLocale::setDefault(c.Locale);
    TQuillfer1& w = Start({{"Shift", "", "x+y*z", ""}}, c.Factor);
    WriteTable(TablePath("Shift"), DataTable::Fields({"x", "y", "z"}), rows);
    DataTab(w).PrintBtn3()->click();
    PrintTo("data_table_dialog_printer");
    Print().PrinterFactory = [this] {
      auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
      printer->setOutputFormat(QPrinter::PdfFormat);
      printer->setPageSize(QPageSize(QPageSize::A4));
      // A4 with 3.53 mm margins on every side.
      printer->setPageMargins(QMarginsF(3.53, 3.53, 3.53, 3.53), QPageLayout::Millimeter);
      printer->setOutputFileName(FPdf);
      printer->setPrintRange(QPrinter::PageRange);
      printer->setFromTo(1, 3);
      return printer;
    };
    QTest::mouseClick(Print().PrintBtn, Qt::LeftButton);
    ASSERT_TRUE(QFile::exists(FPdf));
    EXPECT_EQ(Info("Pages"), "3");
    // Three pages and the preview's rows in view, against five values of every row.
    EXPECT_LT(Print().PrintTable().ValuesRead(), kRows) << "fewer values read than rows";
    const QList<TWord> words = Words();
    // The first row's values on one line, evenly spaced, none cut.
    const TWord first = Find(words, "0.25", 1);
    QList<TWord> line = Line(words, first.Top, 1);
    std::sort(line.begin(), line.end(),
              [](const TWord& a, const TWord& b) { return a.Left < b.Left; });
    ASSERT_GE(line.size(), 5);
    EXPECT_EQ(line[0].Text, "1");
    EXPECT_EQ(line[2].Text, "0.25");
    EXPECT_EQ(line[3].Text, "7");
    EXPECT_TRUE(line.last().Text.endsWith("2026")) << "the date whole";
    // The step between the first two values must be over 1.4 inches, and each later step must
    // equal it within 0.02 inch.
    const double step = line[1].Left - line[0].Left;
    EXPECT_GT(step, 1.4);
    for (int k = 1; k < 4; ++k) EXPECT_NEAR(line[k + 1].Left - line[k].Left, step, 0.02) << k;
    Print().close();
    CloseWindow();
  }
}

// -- graphs

TEST_F(PrintingTest, GraphPagePrintsTheGraphsTabsChartBelowTheHeader) {
  TQuillfer1& w = Start({{"Growth", "", "a*t", ""}});
  const TShellDriver shell(w);
  // A chart of t² for t from 0 to 9 is put on the Graphs tab.
  auto* series = new QLineSeries;
  for (int t = 0; t < 10; ++t) series->append(t, t * t);
  auto* chart = new QChart;
  chart->addSeries(series);
  chart->createDefaultAxes();
  chart->setTitle("Growth : a*t");
  auto* view = new QChartView(chart, shell.TabItem3());
  view->resize(900, 600);
  shell.TabItem3()->layout()->addWidget(view);
  shell.TabControl1()->setCurrentWidget(shell.TabItem3());
  view->resize(900, 600);

  GraphsTab(w).PrintBtn2()->click();
  // The window's preview shows the chart as a pixmap.
  EXPECT_FALSE(Print().Chart1->pixmap().isNull()) << "the window shows the chart it prints";
  Print().grab().save(ArtefactFolder() + "/print_window_graph.png");
  PrintTo("graph");
  const QList<TWord> words = PressPrint();
  EXPECT_EQ(Info("Title"), QStringLiteral("Print Data for - Growth"));
  EXPECT_EQ(Info("Pages"), QStringLiteral("1"));
  const TWord title = Find(words, "a*t");
  EXPECT_GT(title.Top, 4.0 / 3) << "the chart starts below the page header";
  for (const TWord& word : words) {
    EXPECT_FALSE(word.Text.startsWith("---")) << "no rule on the graph page";
    EXPECT_LE(word.Right, 8.3);
  }
  // The chart is drawn across its place on the page: marks in every quarter of the band
  // from 1.5 to 5 inches down (PNG at 100 dots per inch), and none below it.
  const QImage page(FPdf.chopped(4) + "-1.png");
  ASSERT_FALSE(page.isNull());
  // Counts the pixels of the page picture that are darker than gray 240 in a rectangle given in
  // pixels, which are hundredths of an inch.
  const auto marks = [&page](int left, int top, int right, int bottom) {
    int marked = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) marked += qGray(page.pixel(x, y)) < 240;
    return marked;
  };
  for (int quarter = 0; quarter < 4; ++quarter)
    EXPECT_GT(marks(30 + 195 * quarter, 150, 30 + 195 * (quarter + 1), 500), 300) << quarter;
  // Nothing is marked from 7 inches down to the page's foot.
  EXPECT_EQ(marks(0, 700, 830, 1080), 0);
}

TEST_F(PrintingTest, GraphWithoutAChartIsReported) {
  TQuillfer1& w = Start({{"Growth", "", "a*t", ""}});
  // A Graphs tab whose chart view is not among its children; it is put back at the end.
  QWidget* chart = GraphsTab(w).Chart1();
  QWidget* tab = Shell(w).TabItem3();
  // The chart view is detached from the Graphs tab.
  chart->setParent(nullptr);
  struct TChartBack {
    QWidget* Chart;
    QWidget* Tab;
    // The destructor puts the chart back even when an ASSERT leaves the test early.
    ~TChartBack() { Chart->setParent(Tab); }
  } chartBack{chart, tab};
  GraphsTab(w).PrintBtn2()->click();
  PrintTo("graph_none");
  // The window shows the note where the chart would be.
  EXPECT_EQ(Print().Chart1->text(),
            QStringLiteral("There is no chart on the Graphs tab to print."));
  Print().PrintBtn->click();
  const auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].Text, QStringLiteral("There is no chart on the Graphs tab to print."));
  EXPECT_EQ(PrintersMade, 0);
}

}  // namespace
}  // namespace quillfer
