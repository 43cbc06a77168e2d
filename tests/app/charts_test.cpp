#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QImageReader>
#include <QLegend>
#include <QLineSeries>
#include <QListWidget>
#include <QLocale>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QScatterSeries>
#include <QSet>
#include <QStackedBarSeries>
#include <QTabWidget>
#include <QTest>
#include <QValueAxis>

#include "app/chart_picture.h"
#include "app/chart_points.h"
#include "app/main_window.h"
#include "app/record_layouts.h"
#include "app_fixture.h"
#include "record_builders.h"

namespace quillfer {
namespace {

using namespace records;

// What a drawn series shows of one point, whatever the chart kind.
struct TShownPoint {
  double X = 0;  // a line's X; a bar's or slice's position
  double Value = 0;
  QColor Colour;
  QString Label;  // a bar's category or a slice's label; empty on a line
};

// Two equations: "Curve" (x*x over x and k) with a data table of `rows` rows (ID = row,
// x = row + 0.5, k = 100 - row, Result = row squared), and "Volume" with the variables p, q, r.
class ChartTest : public AppTest {
 protected:
  // The variable lists offer k, x, Result: the variable file's order. The table's columns
  // follow it unless `columns` says otherwise.
  TQuillfer1& Start(int rows = 25, const QStringList& columns = {"k", "x"}) {
    WriteTable(Path(Header::File), Header::Fields(),
               {EquationRecord(1, "Curve", "x*x"), EquationRecord(2, "Volume", "p*q*r")});
    WriteTable(Path(Variables::File), Variables::Fields(),
               {VariableRecord(1, "Curve", "x", 1), VariableRecord(1, "Curve", "k", 2),
                VariableRecord(2, "Volume", "p", 1), VariableRecord(2, "Volume", "q", 1),
                VariableRecord(2, "Volume", "r", 1)});
    QList<QVariantMap> table;
    for (int i = 1; i <= rows; ++i)
      table << QVariantMap{{"x", i + 0.5}, {"k", 100.0 - i}, {DataTable::Result, double(i * i)}};
    EXPECT_TRUE(QDir().mkpath(Path("Files")));
    WriteTable(Path("Files/Curve.cds"), DataTable::Fields(columns), table);
    TQuillfer1& w = StartWindow();
    for (int i = 0; i < 300 && w.FIRST_TIME_FLG; ++i) QTest::qWait(10);
    EXPECT_FALSE(w.FIRST_TIME_FLG) << "the window was never painted";
    return w;
  }

  // Selects the entries of those names in the X and Y lists; an empty name leaves that list
  // without a selection.
  void Choose(const QString& x, const QString& y) {
    for (auto [list, name] : {std::pair{Window->ListBox1, x}, std::pair{Window->ListBox2, y}}) {
      list->clearSelection();
      if (name.isEmpty()) continue;
      const QList<QListWidgetItem*> found = list->findItems(name, Qt::MatchExactly);
      ASSERT_EQ(found.size(), 1) << name.toStdString();
      list->setCurrentItem(found[0]);
    }
  }

  void Draw(TChartKind kind) {
    Window->CMBGRPHTYP->setCurrentIndex(static_cast<int>(kind));
    Window->GoBtn3->click();
  }

  QChart& Chart() const { return *Window->Chart1->chart(); }

  std::vector<TShownPoint> Shown() const {
    std::vector<TShownPoint> shown;
    const QList<QAbstractSeries*> all = Chart().series();
    if (all.isEmpty()) {
      ADD_FAILURE() << "no series";
      return shown;
    }
    if (auto* line = qobject_cast<QLineSeries*>(all[0])) {
      // The line's points are drawn again as markers over it, a marker series per colour.
      QHash<QString, QColor> colours;
      const auto key = [](QPointF p) { return QStringLiteral("%1 %2").arg(p.x()).arg(p.y()); };
      for (QAbstractSeries* more : all.mid(1)) {
        auto* markers = qobject_cast<QScatterSeries*>(more);
        if (!markers) {
          ADD_FAILURE() << "a series over the line that is no marker series";
          continue;
        }
        for (QPointF p : markers->points()) {
          EXPECT_FALSE(colours.contains(key(p))) << "two markers on one point";
          colours[key(p)] = markers->color();
        }
      }
      const QList<QPointF> points = line->points();
      EXPECT_EQ(colours.size(), points.size()) << "a marker on each point";
      for (QPointF p : points) shown.push_back({p.x(), p.y(), colours.value(key(p)), QString()});
      return shown;
    }
    EXPECT_EQ(all.size(), 1);
    if (auto* bars = qobject_cast<QStackedBarSeries*>(all[0])) {
      const auto* axis = qobject_cast<QBarCategoryAxis*>(Chart().axes(Qt::Horizontal).value(0));
      EXPECT_NE(axis, nullptr);
      // Each place has one bar: the one set there that is not zero.
      for (int i = 0; axis && i < axis->count(); ++i) {
        TShownPoint p{double(i), 0, QColor(), axis->at(i)};
        for (QBarSet* set : bars->barSets())
          if (set->at(i) != 0) {
            EXPECT_FALSE(p.Colour.isValid()) << "two bars at place " << i;
            p.Value = set->at(i);
            p.Colour = set->color();
          }
        shown.push_back(p);
      }
    } else if (auto* pie = qobject_cast<QPieSeries*>(all[0])) {
      const QList<QPieSlice*> slices = pie->slices();
      for (int i = 0; i < slices.size(); ++i)
        shown.push_back({double(i), slices[i]->value(), slices[i]->color(), slices[i]->label()});
    } else {
      ADD_FAILURE() << "a series of an unexpected kind";
    }
    return shown;
  }

  QString AxisTitle(Qt::Orientation orientation) const {
    const QList<QAbstractAxis*> axes = Chart().axes(orientation);
    return axes.isEmpty() ? QString() : axes[0]->titleText();
  }
};

QString KindName(TChartKind kind) {
  return kind == TChartKind::Line ? "line" : kind == TChartKind::Bar ? "bar" : "pie";
}

TEST_F(ChartTest, TwentyFiveRowsGiveTwentyFivePointsInTheColoursTakenInTurn) {
  TQuillfer1& w = Start();
  ASSERT_EQ(w.Chart1, w.TabItem3->findChild<QChartView*>()) << "the chart lies on the Graphs tab";
  EXPECT_EQ(w.ListBox1->currentItem()->text(), "k");  // opening the equation chose k against x
  EXPECT_EQ(w.ListBox2->currentItem()->text(), "x");
  Choose("x", "Result");
  for (TChartKind kind : {TChartKind::Line, TChartKind::Bar, TChartKind::Pie}) {
    SCOPED_TRACE(KindName(kind).toStdString());
    Draw(kind);
    EXPECT_EQ(Chart().title(), "Curve : x*x");
    EXPECT_EQ(Chart().series().value(0)->name(), "Curve x Curve");
    if (kind != TChartKind::Pie) {
      EXPECT_EQ(AxisTitle(Qt::Horizontal), "Curve");
      EXPECT_EQ(AxisTitle(Qt::Vertical), "Curve");
    }
    const std::vector<TShownPoint> points = Shown();
    ASSERT_EQ(points.size(), 25u);
    for (int i = 0; i < 25; ++i) {
      SCOPED_TRACE(i);
      const int row = i + 1;
      const double x = row + 0.5;
      EXPECT_EQ(points[size_t(i)].Colour, ChartPalette()[size_t(i % 21)]);
      EXPECT_EQ(points[size_t(i)].Value, row * row);
      if (kind == TChartKind::Line) {
        EXPECT_EQ(points[size_t(i)].X, x);
      } else if (kind == TChartKind::Bar) {
        EXPECT_EQ(points[size_t(i)].Label, QString::number(x));
      } else {
        EXPECT_EQ(points[size_t(i)].Label, QStringLiteral("%1  %2").arg(x).arg(row * row));
      }
    }
  }
  EXPECT_EQ(ChartPalette()[4], QColor::fromRgba(0xFFD2691E));
  EXPECT_EQ(ChartPalette()[7], ChartPalette()[9]);
}

TEST_F(ChartTest, GoTwiceGivesTheSameChartAndClearEmptiesIt) {
  Start(5);
  Draw(TChartKind::Bar);
  Draw(TChartKind::Bar);
  EXPECT_EQ(Shown().size(), 5u) << "the second Go starts from a blank chart";
  Window->TClearBtn->click();
  EXPECT_TRUE(Chart().series().isEmpty());
  EXPECT_TRUE(Chart().axes().isEmpty());
  EXPECT_EQ(Chart().title(), "");
  EXPECT_EQ(Window->ListBox1->currentRow(), 0) << "Clear changes nothing but the chart";
}

// Which column each axis plots: a list's choice, "Result", or the row IDs without a choice.
TEST_F(ChartTest, EachAxisPlotsTheColumnOfItsChoice) {
  struct TCase {
    QString X, Y;
    double X3, Y3;  // the point of row 3: ID 3, x 3.5, k 97, Result 9
  } cases[] = {{"Result", "x", 9, 3.5},
               {"x", "k", 3.5, 97},
               {"", "k", 3, 97},
               {"Result", "", 9, 3},
               {"k", "Result", 97, 9}};
  Start(4);
  for (const TCase& c : cases) {
    SCOPED_TRACE((c.X + " against " + c.Y).toStdString());
    Choose(c.X, c.Y);
    Draw(TChartKind::Line);
    const std::vector<TShownPoint> points = Shown();
    ASSERT_EQ(points.size(), 4u);
    const bool found = std::any_of(points.begin(), points.end(), [&](const TShownPoint& p) {
      return p.X == c.X3 && p.Value == c.Y3;
    });
    EXPECT_TRUE(found);
  }
}

// A table whose columns stand in another order than the variables (made before they were
// reordered, or imported) still plots the variable chosen, not the column at its position.
TEST_F(ChartTest, ColumnsFollowTheChosenVariableNameNotItsPosition) {
  Start(3, {"x", "k"});
  Choose("x", "Result");
  Draw(TChartKind::Line);
  const std::vector<TShownPoint> points = Shown();
  ASSERT_EQ(points.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(points[size_t(i)].X, i + 1.5);
    EXPECT_EQ(points[size_t(i)].Value, (i + 1) * (i + 1));
  }
}

// Rows with an empty cell add nothing and keep the colour; other rows move it on whether or not
// they add a point.
TEST(ChartPointsTest, RowsGivePointsAsTheirCellsAllow) {
  const auto text = [](const char* s) { return TChartCell::Of(QString::fromUtf8(s)); };
  const std::vector<std::pair<TChartCell, TChartCell>> rows{
      {text("1.5"), text("2")},      // colour 0: (1.5, 2)
      {text(""), text("7")},         // empty X: nothing, colour kept
      {text("apple"), text("7")},    // colour 1: value 7 labelled "apple"
      {text("4"), text("pear")},     // colour 2: value 4
      {text("plum"), text("fig")},   // colour 3 used, no point
      {text("1,5"), text("3")},      // colour 4: "1,5" is no number: value 3
      {text("2e1"), TChartCell()},   // empty Y: nothing
      {text(" 8 "), text("-0.25")},  // colour 5: (8, -0.25)
  };
  const std::vector<TChartPoint> line = ChartPoints(rows, TChartKind::Line);
  struct TWanted {
    std::optional<double> X;
    double Value;
    QString Label;
    int Colour;
  };
  const std::vector<TWanted> wanted{{1.5, 2, "1.5", 0},
                                    {{}, 7, "apple", 1},
                                    {{}, 4, "4", 2},
                                    {{}, 3, "1,5", 4},
                                    {8, -0.25, " 8 ", 5}};
  ASSERT_EQ(line.size(), wanted.size());
  for (size_t i = 0; i < wanted.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(line[i].X, wanted[i].X);
    EXPECT_EQ(line[i].Value, wanted[i].Value);
    EXPECT_EQ(line[i].Label, wanted[i].Label);
    EXPECT_EQ(line[i].ColourIndex, wanted[i].Colour);
    EXPECT_EQ(line[i].Colour, ChartPalette()[size_t(wanted[i].Colour)]);
  }
  EXPECT_EQ(ChartPoints(rows, TChartKind::Pie)[1].Label, "apple  7");
}

// Values come from the table as numbers; only their labels are written in the user's locale.
TEST_F(ChartTest, NumbersAreReadLocaleFreeAndLabelledInTheUsersLocale) {
  const QLocale before;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  WriteTable(Path("half.cds"), DataTable::Fields({"v"}),
             {{{"v", 1.5}, {DataTable::Result, 1234.25}}});
  TTableStore table;
  table.SetFileName(Path("half.cds"));
  table.Open();
  const std::vector<TChartPoint> points = ChartPoints(ChartRows(table, 1, 2), TChartKind::Pie);
  QLocale::setDefault(before);
  ASSERT_EQ(points.size(), 1u);
  EXPECT_EQ(points[0].X, 1.5);
  EXPECT_EQ(points[0].Value, 1234.25);
  EXPECT_EQ(points[0].Label, "1,5  1234,25");
}

// Choosing an equation for an axis offers its variables; opening an equation keeps the choices
// that opening made, so the chart is not drawn from the IDs.
TEST_F(ChartTest, AxisEquationsOfferTheirVariables) {
  TQuillfer1& w = Start(3);
  const auto entries = [](const QListWidget* list) {
    QStringList names;
    for (int i = 0; i < list->count(); ++i) names << list->item(i)->text();
    return names;
  };
  w.TClearBtn->click();
  w.CMBXAXIS->setCurrentIndex(1);
  emit w.CMBXAXIS->activated(1);
  EXPECT_EQ(entries(w.ListBox1), QStringList({"p", "q", "r", "Result"}));
  EXPECT_TRUE(w.ListBox1->selectedItems().isEmpty());
  EXPECT_EQ(entries(w.ListBox2), QStringList({"k", "x", "Result"}));
  EXPECT_TRUE(Chart().series().isEmpty()) << "the chart is not redrawn";
  w.CMBYAXIS->setCurrentIndex(1);
  emit w.CMBYAXIS->activated(1);
  EXPECT_EQ(entries(w.ListBox2), QStringList({"p", "q", "r", "Result"}));

  w.CMBFILE->setCurrentIndex(1);  // open Volume
  EXPECT_EQ(entries(w.ListBox1), QStringList({"p", "q", "r", "Result"}));
  EXPECT_EQ(w.ListBox1->currentRow(), 0);
  EXPECT_EQ(w.ListBox2->currentRow(), 1);
  EXPECT_TRUE(w.ListBox2->currentItem()->isSelected());
  Draw(TChartKind::Line);
  EXPECT_EQ(Shown().size(), 1u) << "opening Volume made its table with the mirror row";
  EXPECT_EQ(Chart().title(), "Volume : p*q*r");
}

// Save writes the chart in the format its extension names; a name without one becomes a .jpg.
TEST_F(ChartTest, SavingWritesAReadablePictureOfTheChart) {
  struct TCase {
    QString Chosen, Written;
    QByteArray Format;
  } cases[] = {{"chart.png", "chart.png", "png"},
               {"chart.jpeg", "chart.jpeg", "jpeg"},
               {"chart.jpg", "chart.jpg", "jpeg"},
               {"picture", "picture.jpg", "jpeg"},
               {"", "", ""}};
  TQuillfer1& w = Start(25);
  w.TabControl1->setCurrentWidget(w.TabItem3);
  Draw(TChartKind::Bar);
  QCoreApplication::processEvents();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Chosen.toStdString());
    Dialogs.SaveFiles.push_back(c.Chosen.isEmpty() ? QString() : Path(c.Chosen));
    w.SaveBtn2->click();
    ASSERT_EQ(Dialogs.SaveFileAsks.size(), size_t(&c - cases + 1));
    EXPECT_EQ(Dialogs.SaveFileAsks.back().Proposed, "") << "no name is proposed";
    if (c.Written.isEmpty()) continue;  // cancelled
    QImageReader reader(Path(c.Written));
    EXPECT_EQ(reader.format(), c.Format);
    const QImage picture = reader.read();
    ASSERT_FALSE(picture.isNull()) << reader.errorString().toStdString();
    EXPECT_EQ(picture.size(), w.Chart1->size());
    // The chart's title bar is drawn, not an empty canvas: the picture holds dark pixels.
    bool dark = false;
    for (int y = 0; y < picture.height() && !dark; y += 2)
      for (int x = 0; x < picture.width() && !dark; x += 2) dark = qGray(picture.pixel(x, y)) < 80;
    EXPECT_TRUE(dark);
  }
  EXPECT_EQ(QDir(Path(".")).entryList({"*.png", "*.jpg", "*.jpeg"}, QDir::Files).size(), 4)
      << "a cancelled dialog writes nothing";
}

TEST_F(ChartTest, APictureFileThatCannotBeWrittenShowsTheWritersMessage) {
  TQuillfer1& w = Start(3);
  Draw(TChartKind::Line);
  Dialogs.SaveFiles.push_back(Path("no such folder/chart.png"));
  w.SaveBtn2->click();
  const auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(shown[0].IsException);
  EXPECT_TRUE(shown[0].Text.contains("no such folder/chart.png")) << shown[0].Text.toStdString();
  EXPECT_EQ(Shown().size(), 3u) << "the chart stays as it was";
}

// Bars stand in places named by their X texts; rows with the same X text keep a bar each.
TEST_F(ChartTest, RepeatedXTextsKeepABarEach) {
  Start(1);
  WriteTable(Path("Files/Curve.cds"), DataTable::Fields({"k", "x"}),
             {{{"x", 2.0}, {DataTable::Result, 1.0}},
              {{"x", 2.0}, {DataTable::Result, 2.0}},
              {{"x", 3.0}, {DataTable::Result, 3.0}},
              {{"x", 2.0}, {DataTable::Result, 4.0}}});
  Choose("x", "Result");
  Draw(TChartKind::Bar);
  const std::vector<TShownPoint> bars = Shown();
  ASSERT_EQ(bars.size(), 4u);
  QSet<QString> places;
  for (size_t i = 0; i < bars.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(bars[i].Value, i + 1.0);
    QString shownText = bars[i].Label;
    shownText.remove(QChar(0x200B)).remove(QChar(0x200C));  // invisible
    EXPECT_EQ(shownText, i == 2 ? "3" : "2");
    places.insert(bars[i].Label);
  }
  EXPECT_EQ(places.size(), 4);
}

// A pie's legend and the bars' labels are shown while they can be read, and left out where
// there are too many of them to read.
TEST_F(ChartTest, LegendAndBarLabelsAreShownWhileReadable) {
  struct TCase {
    TChartKind Kind;
    int Rows;
    bool Shown;
  } cases[] = {{TChartKind::Pie, 40, true},
               {TChartKind::Pie, 41, false},
               {TChartKind::Bar, 150, true},
               {TChartKind::Bar, 151, false}};
  Start(1);
  Choose("x", "Result");
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << KindName(c.Kind).toStdString() << " of " << c.Rows);
    QList<QVariantMap> rows;
    for (int i = 1; i <= c.Rows; ++i) rows << QVariantMap{{"x", i}, {DataTable::Result, i}};
    WriteTable(Path("Files/Curve.cds"), DataTable::Fields({"k", "x"}), rows);
    Draw(c.Kind);
    ASSERT_EQ(Shown().size(), size_t(c.Rows));
    if (c.Kind == TChartKind::Pie)
      EXPECT_EQ(Chart().legend()->isVisible(), c.Shown);
    else
      EXPECT_EQ(Chart().axes(Qt::Horizontal).value(0)->labelsVisible(), c.Shown);
  }
}

TEST(ChartPictureTest, FormatsAreOfferedOnlyWhenTheyCanBeWritten) {
  EXPECT_EQ(ChartPictureFilter({"jpg", "jpeg", "png", "bmp"}),
            "Jpg (*.jpg);;Jpeg (*.jpeg);;Png (*.png)");
  EXPECT_EQ(ChartPictureFilter({"png", "gif", "jpg"}), "Jpg (*.jpg);;Png (*.png);;Gif (*.gif)");
  EXPECT_EQ(ChartPictureRefusal("a/b.PNG", {"png"}), "");
  EXPECT_EQ(ChartPictureRefusal("a/b.gif", {"gif", "png"}), "");
  const QString refused = ChartPictureRefusal("a/b.gif", {"jpg", "jpeg", "png"});
  EXPECT_TRUE(refused.contains("GIF")) << refused.toStdString();
  EXPECT_TRUE(refused.contains(".jpg, .jpeg, .png")) << refused.toStdString();
}

// Qt has no GIF encoder: a chart saved under a .gif name was written as another format. Where
// the system cannot encode GIF it is not offered and a .gif name is refused, writing nothing.
TEST_F(ChartTest, GifIsNeverWrittenInAnotherFormat) {
  TQuillfer1& w = Start(3);
  Draw(TChartKind::Pie);
  const bool gifWritable = WritablePictureFormats().contains("gif");
  Dialogs.SaveFiles.push_back(Path("chart.gif"));
  w.SaveBtn2->click();
  ASSERT_EQ(Dialogs.SaveFileAsks.size(), 1u);
  EXPECT_EQ(Dialogs.SaveFileAsks[0].Filter.contains("*.gif"), gifWritable);
  if (gifWritable) {
    QFile file(Path("chart.gif"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(4) == "GIF8");
  } else {
    EXPECT_FALSE(QFile::exists(Path("chart.gif")));
    const auto shown = TakeDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Type, TMsgDlgType::mtWarning);
    EXPECT_EQ(shown[0].Buttons, mbOK);
    EXPECT_TRUE(shown[0].Text.contains("GIF")) << shown[0].Text.toStdString();
  }
}

// Each kind of chart over 25 rows as the user sees it on the Graphs tab; the pictures are kept
// under the build folder for a look by eye.
TEST_F(ChartTest, ScreenshotsOfEachChartKind) {
  TQuillfer1& w = Start(25);
  w.TabControl1->setCurrentWidget(w.TabItem3);
  Choose("x", "Result");
  const QString folder = QCoreApplication::applicationDirPath() + "/screenshots";
  ASSERT_TRUE(QDir().mkpath(folder));
  for (TChartKind kind : {TChartKind::Line, TChartKind::Bar, TChartKind::Pie}) {
    SCOPED_TRACE(KindName(kind).toStdString());
    Draw(kind);
    QCoreApplication::processEvents();
    EXPECT_GT(Chart().plotArea().width(), 400);
    EXPECT_GT(Chart().plotArea().height(), 300);
    const QPixmap shot = w.grab();
    EXPECT_TRUE(shot.save(folder + "/chart_" + KindName(kind) + ".png"));
  }
}

}  // namespace
}  // namespace quillfer
