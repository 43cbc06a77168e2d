#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QHash>
#include <QImageReader>
#include <QLabel>
#include <QLegend>
#include <QLineSeries>
#include <QListWidget>
#include <QLocale>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QSet>
#include <QStackedBarSeries>
#include <QStorageInfo>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QValueAxis>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/core/charts/chart_axis.h"
#include "app/core/charts/chart_points.h"
#include "app/core/charts/chart_thinning.h"
#include "app/core/equations/record_layouts.h"
#include "app/gui/graphs_tab/chart_picture.h"
#include "app/gui/graphs_tab/chart_series.h"
#include "app/gui/main_window/main_window.h"
#include "app/gui/print_window/print_window.h"
#include "app/platform/app_exceptions.h"
#include "app/platform/table_file_format.h"
#include "app/platform/table_store.h"
#include "app_fixture.h"
#include "child_process_support.h"
#include "data_tab_support.h"
#include "drivers/data_tab_driver.h"
#include "drivers/equations_tab_driver.h"
#include "drivers/graphs_tab_driver.h"
#include "drivers/print_window_driver.h"
#include "drivers/window_inside.h"
#include "drivers/window_shell_driver.h"
#include "record_builders.h"
#include "records_test_support.h"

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
    for (int i = 0; i < 300 && !Shell(w).Painted(); ++i) QTest::qWait(10);
    EXPECT_TRUE(Shell(w).Painted()) << "the window was never painted";
    return w;
  }

  // Selects the entries of those names in the X and Y lists; an empty name leaves that list
  // without a selection.
  void Choose(const QString& x, const QString& y) {
    for (auto [list, name] : {std::pair{GraphsTab(*Window).ListBox1(), x},
                              std::pair{GraphsTab(*Window).ListBox2(), y}}) {
      list->clearSelection();
      if (name.isEmpty()) continue;
      const QList<QListWidgetItem*> found = list->findItems(name, Qt::MatchExactly);
      ASSERT_EQ(found.size(), 1) << name.toStdString();
      list->setCurrentItem(found[0]);
    }
  }

  void Draw(TChartKind kind) {
    GraphsTab(*Window).CMBGRPHTYP()->setCurrentIndex(static_cast<int>(kind));
    GraphsTab(*Window).GoBtn3()->click();
  }

  QChart& Chart() const { return *GraphsTab(*Window).Chart1()->chart(); }

  std::vector<TShownPoint> Shown() const {
    std::vector<TShownPoint> shown;
    const QList<QAbstractSeries*> all = Chart().series();
    if (all.isEmpty()) {
      ADD_FAILURE() << "no series";
      return shown;
    }
    EXPECT_EQ(all.size(), 1) << "one series draws the chart";
    if (auto* line = qobject_cast<QLineSeries*>(all[0])) {
      // The line's points carry their colours on markers that the line series draws itself.
      EXPECT_TRUE(line->pointsVisible());
      const auto colours = line->pointsConfiguration();
      const QList<QPointF> points = line->points();
      EXPECT_EQ(colours.size(), points.size()) << "a marker on each point";
      for (int i = 0; i < points.size(); ++i)
        shown.push_back(
            {points[i].x(), points[i].y(),
             colours.value(i).value(QXYSeries::PointConfiguration::Color).value<QColor>(),
             QString()});
      return shown;
    }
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

  // Curve's table replaced by `rows` rows of x = row and the Result `y(row)`; written as a file
  // at once, which is much quicker than posting row by row, and opened again in the window, whose
  // chart shows the open table.
  void WriteCurve(int rows, const std::function<double(int)>& y) {
    TTableFileContent table{DataTable::Fields({"k", "x"}), rows + 1, {}};
    table.Rows.reserve(size_t(rows));
    for (int i = 1; i <= rows; ++i)
      table.Rows.push_back({i, QVariant(), double(i), y(i), QVariant()});
    WriteTableFile(Path("Files/Curve.cds"), table);
    Inside(*Window).OpenDataTable("Curve");
  }

  // Clicks the tab of that page on the main window's tab bar.
  void ClickTab(QWidget* page) {
    const TShellDriver shell(*Window);
    shell.ClickTab(shell.TabControl1()->indexOf(page));
  }

  // Chooses the chart kind from the keyboard and presses Go with the mouse, as a user would.
  void DrawByHand(TChartKind kind) {
    QComboBox* kinds = GraphsTab(*Window).CMBGRPHTYP();
    QTest::keyClick(kinds, Qt::Key_Home);
    for (int i = 0; i < static_cast<int>(kind); ++i) QTest::keyClick(kinds, Qt::Key_Down);
    EXPECT_EQ(kinds->currentIndex(), static_cast<int>(kind));
    QTest::mouseClick(GraphsTab(*Window).GoBtn3(), Qt::LeftButton, {},
                      GraphsTab(*Window).GoBtn3()->rect().center());
    QCoreApplication::processEvents();
  }

  // The most points of that kind the chart draws at its size: the count its note names when
  // there are too many.
  int MostDrawn(TChartKind kind) {
    WriteCurve(2000, [](int i) { return i; });
    DrawByHand(kind);
    return ChartNote(Chart()).section(" at most ", 1).section(' ', 0, 0).toInt();
  }

  // The text items of the chart's scene that read exactly `text`.
  QList<QGraphicsTextItem*> TextItems(const QString& text) const {
    QList<QGraphicsTextItem*> found;
    for (QGraphicsItem* item : GraphsTab(*Window).Chart1()->scene()->items())
      if (auto* t = qgraphicsitem_cast<QGraphicsTextItem*>(item);
          t && t->isVisible() && t->toPlainText() == text)
        found << t;
    return found;
  }
};

QString KindName(TChartKind kind) {
  return kind == TChartKind::Line ? "line" : kind == TChartKind::Bar ? "bar" : "pie";
}

TEST_F(ChartTest, TwentyFiveRowsGiveTwentyFivePointsInTheColoursTakenInTurn) {
  TQuillfer1& w = Start();
  const TGraphsTabDriver graphsTab(w);
  ASSERT_EQ(graphsTab.Chart1(), Shell(w).TabItem3()->findChild<QChartView*>())
      << "the chart lies on the Graphs tab";
  EXPECT_EQ(graphsTab.ListBox1()->currentItem()->text(),
            "k");  // opening the equation chose k against x
  EXPECT_EQ(graphsTab.ListBox2()->currentItem()->text(), "x");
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
  GraphsTab(*Window).TClearBtn()->click();
  EXPECT_TRUE(Chart().series().isEmpty());
  EXPECT_TRUE(Chart().axes().isEmpty());
  EXPECT_EQ(Chart().title(), "");
  EXPECT_EQ(GraphsTab(*Window).ListBox1()->currentRow(), 0)
      << "Clear changes nothing but the chart";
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

// Reading a table's columns a block of records at a time gives every cell that reading it value
// by value gives, for each type of field, in the table's order and through its filter, across
// the ends of blocks.
TEST(ChartPointsTest, ColumnsReadInBlocksGiveTheCellsOfValueByValueReading) {
  using T = TFieldType;
  TTableStore table;
  table.SetFieldDefs({{"ID", T::ftAutoInc},
                      {"Big", T::ftLargeint},
                      {"Small", T::ftSmallint},
                      {"Real", T::ftFloat},
                      {"Text", T::ftString, 12},
                      {"When", T::ftDateTime},
                      {"Flag", T::ftBoolean},
                      {"Note", T::ftMemo}});
  table.CreateDataSet();
  const QDateTime start(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC);
  for (int i = 0; i < 700; ++i) {
    table.Append();
    if (i % 7 != 3) {  // every seventh row has its cells empty
      table.SetValue("Big", qint64(i) * -3000000001LL);
      table.SetValue("Small", i % 2 ? -i : i);
      table.SetValue("Real", i % 11 ? i * 0.5 - 40 : std::numeric_limits<double>::infinity());
      table.SetValue("Text", i % 3 ? QString::number(i * 0.25) : QString("pear%1").arg(i));
      table.SetValue("When", start.addSecs(i));
      table.SetValue("Flag", i % 2 == 0);
      table.SetValue("Note", i % 5 ? QString("%1e2").arg(i) : QString());
    }
    table.Post();
  }
  table.SetIndexFieldNames("Small");  // not the order the rows were made in
  table.SetFilter("[ID] <> '10' And [ID] <> '300'");
  table.SetFiltered(true);
  ASSERT_EQ(table.RecordCount(), 698);
  for (const bool withTexts : {false, true})
    for (int column = -1; column <= table.FieldDefs().size(); ++column) {
      SCOPED_TRACE(testing::Message() << "column " << column << ", texts " << withTexts);
      const auto rows = ChartRows(table, column, 1, withTexts);
      ASSERT_EQ(rows.size(), size_t(table.RecordCount()));
      for (int recNo = 1; recNo <= table.RecordCount(); ++recNo) {
        const TChartCell wanted = column < 0 || column >= table.FieldDefs().size()
                                      ? TChartCell()
                                      : TChartCell::Of(table.StoredValue(recNo, column), withTexts);
        const TChartCell& got = rows[size_t(recNo - 1)].first;
        ASSERT_EQ(got.Number, wanted.Number) << "record " << recNo;
        ASSERT_EQ(got.Text, wanted.Text) << "record " << recNo;
      }
    }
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
  // A line shows no labels: its numbers are read without their texts and still give the point.
  const std::vector<TChartPoint> line =
      ChartPoints(ChartRows(table, 1, 2, false), TChartKind::Line);
  QLocale::setDefault(before);
  ASSERT_EQ(line.size(), 1u);
  EXPECT_EQ(line[0].X, 1.5);
  EXPECT_EQ(line[0].Value, 1234.25);
  ASSERT_EQ(points.size(), 1u);
  EXPECT_EQ(points[0].X, 1.5);
  EXPECT_EQ(points[0].Value, 1234.25);
  EXPECT_EQ(points[0].Label, "1,5  1234,25");
}

// Choosing an equation for an axis offers its variables; opening an equation keeps the choices
// that opening made, so the chart is not drawn from the IDs.
TEST_F(ChartTest, AxisEquationsOfferTheirVariables) {
  TQuillfer1& w = Start(3);
  const TGraphsTabDriver graphsTab(w);
  const auto entries = [](const QListWidget* list) {
    QStringList names;
    for (int i = 0; i < list->count(); ++i) names << list->item(i)->text();
    return names;
  };
  graphsTab.TClearBtn()->click();
  graphsTab.CMBXAXIS()->setCurrentIndex(1);
  emit graphsTab.CMBXAXIS()->activated(1);
  EXPECT_EQ(entries(graphsTab.ListBox1()), QStringList({"p", "q", "r", "Result"}));
  EXPECT_TRUE(graphsTab.ListBox1()->selectedItems().isEmpty());
  EXPECT_EQ(entries(graphsTab.ListBox2()), QStringList({"k", "x", "Result"}));
  EXPECT_TRUE(Chart().series().isEmpty()) << "the chart is not redrawn";
  graphsTab.CMBYAXIS()->setCurrentIndex(1);
  emit graphsTab.CMBYAXIS()->activated(1);
  EXPECT_EQ(entries(graphsTab.ListBox2()), QStringList({"p", "q", "r", "Result"}));

  ChooseEntry(EquationsTab(w).CMBFILE(), 1);  // open Volume
  EXPECT_EQ(entries(graphsTab.ListBox1()), QStringList({"p", "q", "r", "Result"}));
  EXPECT_EQ(graphsTab.ListBox1()->currentRow(), 0);
  EXPECT_EQ(graphsTab.ListBox2()->currentRow(), 1);
  EXPECT_TRUE(graphsTab.ListBox2()->currentItem()->isSelected());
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
  Shell(w).TabControl1()->setCurrentWidget(Shell(w).TabItem3());
  Draw(TChartKind::Bar);
  QCoreApplication::processEvents();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Chosen.toStdString());
    Dialogs.SaveFiles.push_back(c.Chosen.isEmpty() ? QString() : Path(c.Chosen));
    GraphsTab(w).SaveBtn2()->click();
    ASSERT_EQ(Dialogs.SaveFileAsks.size(), size_t(&c - cases + 1));
    EXPECT_EQ(Dialogs.SaveFileAsks.back().Proposed, "") << "no name is proposed";
    if (c.Written.isEmpty()) continue;  // cancelled
    QImageReader reader(Path(c.Written));
    EXPECT_EQ(reader.format(), c.Format);
    const QImage picture = reader.read();
    ASSERT_FALSE(picture.isNull()) << reader.errorString().toStdString();
    EXPECT_EQ(picture.size(), GraphsTab(w).Chart1()->size());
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
  GraphsTab(w).SaveBtn2()->click();
  const auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(shown[0].IsException);
  EXPECT_TRUE(shown[0].Text.contains("no such folder/chart.png")) << shown[0].Text.toStdString();
  EXPECT_EQ(Shown().size(), 3u) << "the chart stays as it was";
}

// The child's part of the test below: a picture saved over an older one on a disk without room
// for it.
TEST(ChartPictureTest, ChildOnASmallDiskSavesAPictureLargerThanItsRoom) {
  if (!qEnvironmentVariableIsSet("QF_SMALL_DISK")) GTEST_SKIP() << "run on a small disk only";
  const QString disk = qEnvironmentVariable("QF_SMALL_DISK");
  ASSERT_EQ(QStorageInfo(disk).bytesTotal(), 2 << 20);
  const QString path = disk + "/chart.png";
  {
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old picture");
  }
  // Noise, which no picture format makes small: more than 1 MB as a PNG.
  QImage noise(640, 640, QImage::Format_RGB32);
  std::mt19937 random(7);
  for (int y = 0; y < noise.height(); ++y)
    for (int x = 0; x < noise.width(); ++x) noise.setPixel(x, y, random() & 0xffffff);
  QLabel chart;
  chart.setPixmap(QPixmap::fromImage(noise));
  chart.resize(noise.size());
  {
    // The rest of the disk taken but for 64 KiB.
    QFile filler(disk + "/filler");
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
    filler.write(QByteArray(QStorageInfo(disk).bytesAvailable() - (64 << 10), 'f'));
  }
  try {
    SaveWidgetPicture(chart, path);
    ADD_FAILURE() << "the picture was written";
  } catch (const EInOutError& e) {
    EXPECT_EQ(MessageOf(e).toStdString(),
              ("The disk holding \"" + QDir::toNativeSeparators(path) +
               "\" is full: nothing was saved. Every file is as it was before the action. Please "
               "make room on it and try again.")
                  .toStdString());
  }
  EXPECT_EQ(FileBytes(path), "old picture") << "the older picture stays whole";
}

// Saving the chart's picture on a full disk said "Cannot write the picture file ...: Unknown
// error", and left a picture cut short in place of the file chosen.
TEST(ChartPictureTest, APictureOnAFullDiskSaysThatTheDiskIsFull) {
  QTemporaryDir folder, disk;
  const QString output =
      RunChildTestOnSmallDisk("ChartPictureTest.ChildOnASmallDiskSavesAPictureLargerThanItsRoom",
                              folder.path(), disk.path());
  if (output.isEmpty()) GTEST_SKIP() << "no small disk can be made here";
  EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

// Bars stand in places named by their X texts; rows with the same X text keep a bar each.
TEST_F(ChartTest, RepeatedXTextsKeepABarEach) {
  Start(1);
  WriteTable(Path("Files/Curve.cds"), DataTable::Fields({"k", "x"}),
             {{{"x", 2.0}, {DataTable::Result, 1.0}},
              {{"x", 2.0}, {DataTable::Result, 2.0}},
              {{"x", 3.0}, {DataTable::Result, 3.0}},
              {{"x", 2.0}, {DataTable::Result, 4.0}}});
  Inside(*Window).OpenDataTable("Curve");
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

// Bars and slices are drawn while each can be read: the bars' labels side by side along the
// axis, the slices' legend entries beside the pie. Beyond that the chart says so and draws no
// band or disc; the most it names is drawn, and one more is not.
TEST_F(ChartTest, BarsAndSlicesTooManyToReadAreNotedOnTheChart) {
  struct TCase {
    TChartKind Kind;
    QString Noun;  // what the note counts
  } cases[] = {{TChartKind::Bar, "bars"}, {TChartKind::Pie, "slices"}};
  Start(1);
  ClickTab(Shell(*Window).TabItem3());
  Choose("x", "Result");
  const auto drawn = [this](TChartKind kind) -> int {
    const QList<QAbstractSeries*> all = Chart().series();
    if (all.size() != 1) return -1;
    if (kind == TChartKind::Pie) return int(qobject_cast<QPieSeries*>(all[0])->count());
    const auto* axis = qobject_cast<QBarCategoryAxis*>(Chart().axes(Qt::Horizontal).value(0));
    return axis ? int(axis->count()) : 0;
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(KindName(c.Kind).toStdString());
    WriteCurve(2000, [](int i) { return i; });
    DrawByHand(c.Kind);
    const QString note = ChartNote(Chart());
    EXPECT_TRUE(note.startsWith("2,000 " + c.Noun + " are too many to read")) << note.toStdString();
    EXPECT_EQ(drawn(c.Kind), 0) << "nothing is drawn that cannot be read";
    EXPECT_EQ(Chart().series().value(0)->name(), "Curve x Curve");
    EXPECT_EQ(Chart().title(), "Curve : x*x");
    const QImage picture = GraphsTab(*Window).Chart1()->grab().toImage();
    const QRect middle(picture.width() / 4, picture.height() / 3, picture.width() / 2,
                       picture.height() / 3);
    int dark = 0;
    for (int y = middle.top(); y < middle.bottom(); ++y)
      for (int x = middle.left(); x < middle.right(); ++x) dark += qGray(picture.pixel(x, y)) < 128;
    EXPECT_GT(dark, 100) << "the note is shown";
    EXPECT_LT(dark, middle.width() * middle.height() / 10) << "no band or disc";

    const int most = note.section(" at most ", 1).section(' ', 0, 0).toInt();
    ASSERT_GT(most, 10);
    for (int rows : {most, most + 1}) {
      SCOPED_TRACE(rows);
      WriteCurve(rows, [](int i) { return i; });
      DrawByHand(c.Kind);
      EXPECT_EQ(ChartNote(Chart()).isEmpty(), rows == most);
      EXPECT_EQ(drawn(c.Kind), rows == most ? rows : 0);
    }
    // The most drawn can be read on the chart as laid out.
    WriteCurve(most, [](int i) { return i; });
    DrawByHand(c.Kind);
    if (c.Kind == TChartKind::Bar) {
      const QAbstractAxis* axis = Chart().axes(Qt::Horizontal).value(0);
      EXPECT_TRUE(axis->labelsVisible());
      EXPECT_GE(Chart().plotArea().width() / most, QFontMetricsF(axis->labelsFont()).height())
          << "the labels written across the bars do not overlap";
    } else {
      EXPECT_TRUE(Chart().legend()->isVisible());
      // The last entry lies within the legend, not cut off below it.
      const QRectF legend = Chart().legend()->mapRectToScene(Chart().legend()->rect());
      QList<QRectF> last;
      for (QGraphicsItem* item : GraphsTab(*Window).Chart1()->scene()->items())
        if (auto* t = qgraphicsitem_cast<QGraphicsTextItem*>(item);
            t && t->toPlainText().startsWith(QString::number(most) + " "))
          last << t->sceneBoundingRect();
      ASSERT_EQ(last.size(), 1);
      EXPECT_LE(last[0].bottom(), legend.bottom() + 1) << "the legend has room for every entry";
    }
  }
}

// The chart plots the rows the Data tab holds: an edit not yet saved, a row deleted.
TEST_F(ChartTest, TheChartShowsTheOpenTableAsTheDataTabLeftIt) {
  TQuillfer1& w = Start(2);
  const TDataTabDriver dataTab(w);
  const TShellDriver shell(w);
  ClickTab(shell.TabItem2());
  grid_input::TypeIntoCell(dataTab.StrGrid2(), 1, 2, "8.25");  // row 2's x, left unposted
  ClickTab(shell.TabItem3());
  Choose("x", "Result");
  DrawByHand(TChartKind::Line);
  std::vector<TShownPoint> points = Shown();
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[1].X, 8.25);
  for (int left = 2; left > 0; --left) {
    ClickTab(shell.TabItem2());
    grid_input::ClickCell(dataTab.StrGrid2(), 0, 1);
    Dialogs.Answers = {TModalResult::mrYes};
    QTest::mouseClick(dataTab.DeleteBtn3(), Qt::LeftButton);
    TakeDialogs();
  }
  ClickTab(shell.TabItem3());
  Choose("x", "Result");
  DrawByHand(TChartKind::Line);
  EXPECT_TRUE(Shown().empty()) << "the deleted rows are not plotted";
}

// An X axis chosen from another equation plots that equation's column; the two tables' rows
// are paired in the order they were made, as far as the shorter goes, and the chart says so.
TEST_F(ChartTest, AnAxisOfAnotherEquationPlotsThatEquationsColumn) {
  QList<QVariantMap> volume;
  for (int i = 1; i <= 5; ++i) volume << QVariantMap{{"ID", i}, {"p", 10.0 * i}};
  ASSERT_TRUE(QDir().mkpath(Path("Files")));
  WriteTable(Path("Files/Volume.cds"), DataTable::Fields({"p", "q", "r"}), volume);
  TQuillfer1& w = Start(3);
  const TGraphsTabDriver graphsTab(w);
  ClickTab(Shell(w).TabItem3());
  graphsTab.CMBXAXIS()->setFocus();
  QTest::keyClick(graphsTab.CMBXAXIS(), Qt::Key_Down);
  ASSERT_EQ(graphsTab.CMBXAXIS()->currentText(), "Volume");
  const auto click = [](QListWidget* list, const QString& text) {
    QListWidgetItem* item = list->findItems(text, Qt::MatchExactly).value(0);
    ASSERT_NE(item, nullptr) << text.toStdString();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
  };
  click(graphsTab.ListBox1(), "p");
  click(graphsTab.ListBox2(), "Result");
  DrawByHand(TChartKind::Line);
  const std::vector<TShownPoint> points = Shown();
  ASSERT_EQ(points.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(points[size_t(i)].X, 10.0 * (i + 1));
    EXPECT_EQ(points[size_t(i)].Value, (i + 1) * (i + 1));
  }
  EXPECT_EQ(Chart().series().value(0)->name(), "Volume x Curve");
  EXPECT_EQ(ChartRemarks(Chart()),
            "Volume has 5 rows and Curve has 3: the first 3 of each are paired, in the order they "
            "were made.");
  const QString folder = QCoreApplication::applicationDirPath() + "/screenshots";
  ASSERT_TRUE(QDir().mkpath(folder));
  EXPECT_TRUE(w.grab().save(folder + "/chart_x_axis_of_another_equation.png"));
}

// A result that is no finite number (stored before such results were left empty) gives no
// point, and the chart says how many rows it left out; a pie leaves out negative values, which
// have no share of a whole.
TEST_F(ChartTest, RowsWithoutAFiniteValueAndNegativeSlicesAreLeftOutAndCounted) {
  const double inf = std::numeric_limits<double>::infinity();
  TQuillfer1& w = Start(1);
  WriteTable(Path("Files/Curve.cds"), DataTable::Fields({"k", "x"}),
             {{{"x", 1.0}, {DataTable::Result, 1.0}},
              {{"x", 2.0}, {DataTable::Result, inf}},
              {{"x", 3.0}, {DataTable::Result, -4.0}},
              {{"x", 4.0}, {DataTable::Result, std::nan("")}},
              {{"x", 5.0}, {DataTable::Result, 6.0}}});
  Inside(w).OpenDataTable("Curve");
  ClickTab(Shell(w).TabItem3());
  Choose("x", "Result");
  const QString folder = QCoreApplication::applicationDirPath() + "/screenshots";
  ASSERT_TRUE(QDir().mkpath(folder));
  struct TCase {
    TChartKind Kind;
    std::vector<double> Values;
    QString Remarks;
  } cases[] = {
      {TChartKind::Line,
       {1, -4, 6},
       "2 row(s) whose Result is not finite (an infinity or NaN) are not plotted."},
      {TChartKind::Bar,
       {1, -4, 6},
       "2 row(s) whose Result is not finite (an infinity or NaN) are not plotted."},
      {TChartKind::Pie,
       {1, 6},
       "2 row(s) whose Result is not finite (an infinity or NaN) are not plotted.\n1 negative "
       "value(s) "
       "cannot be slices of a pie and are left out."},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(KindName(c.Kind).toStdString());
    DrawByHand(c.Kind);
    std::vector<double> values;
    for (const TShownPoint& p : Shown()) values.push_back(p.Value);
    EXPECT_EQ(values, c.Values);
    EXPECT_EQ(ChartRemarks(Chart()), c.Remarks);
    for (QAbstractAxis* axis : Chart().axes())
      if (auto* v = qobject_cast<QValueAxis*>(axis)) {
        EXPECT_TRUE(std::isfinite(v->min()) && std::isfinite(v->max()));
      }
    EXPECT_TRUE(w.grab().save(folder + "/chart_failing_rows_" + KindName(c.Kind) + ".png"));
  }
}

// Every row a chart leaves out is named under it, with the column to blame: an empty cell or a
// value that is no finite number.
TEST_F(ChartTest, EveryRowLeftOutIsNamedWithItsColumn) {
  const double inf = std::numeric_limits<double>::infinity();
  TQuillfer1& w = Start(1);
  WriteTable(Path("Files/Curve.cds"), DataTable::Fields({"k", "x"}),
             {{{"x", 1.0}, {DataTable::Result, 1.0}},
              {{DataTable::Result, 2.0}},
              {{"x", 3.0}},
              {{"x", 4.0}},
              {},
              {{"x", 5.0}, {DataTable::Result, -inf}},
              {{"x", inf}, {DataTable::Result, inf}},
              {{"x", std::nan("")}, {DataTable::Result, 6.0}},
              {{"x", 8.0}, {DataTable::Result, 8.0}}});
  Inside(w).OpenDataTable("Curve");
  ClickTab(Shell(w).TabItem3());
  Choose("x", "Result");
  for (const TChartKind kind : {TChartKind::Line, TChartKind::Bar}) {
    SCOPED_TRACE(KindName(kind).toStdString());
    DrawByHand(kind);
    std::vector<double> values;
    for (const TShownPoint& p : Shown()) values.push_back(p.Value);
    EXPECT_EQ(values, (std::vector<double>{1, 8}));
    EXPECT_EQ(ChartRemarks(Chart()),
              "1 row(s) with no value for x are not plotted.\n"
              "2 row(s) with no value for Result are not plotted.\n"
              "1 row(s) with no value for x and Result are not plotted.\n"
              "1 row(s) whose x is not finite (an infinity or NaN) are not plotted.\n"
              "1 row(s) whose Result is not finite (an infinity or NaN) are not plotted.\n"
              "1 row(s) whose x and Result are not finite (an infinity or NaN) are not "
              "plotted.");
  }
}

// Stops the test run with a failure when the window's timer stops firing for half a minute: a
// chart whose drawing never ends would otherwise hang the run until its time-out.
class TWindowWatch {
 public:
  TWindowWatch() {
    QObject::connect(&FTimer, &QTimer::timeout, [this] { ++FFired; });
    FTimer.start(20);
    FThread = std::thread([this] {
      std::unique_lock<std::mutex> lock(FMutex);
      int seen = -1;
      while (!FDone.wait_for(lock, std::chrono::seconds(30), [this] { return FStop; })) {
        if (FFired.load() == seen) {
          std::fprintf(stderr, "FAILED: the window stopped answering while drawing %s\n",
                       FWhat.c_str());
          std::_Exit(1);
        }
        seen = FFired.load();
      }
    });
  }
  ~TWindowWatch() {
    {
      const std::lock_guard<std::mutex> lock(FMutex);
      FStop = true;
    }
    FDone.notify_all();
    FThread.join();
  }
  void Watching(const std::string& what) {
    const std::lock_guard<std::mutex> lock(FMutex);
    FWhat = what;
  }
  int Fired() const { return FFired.load(); }

 private:
  QTimer FTimer;
  std::atomic<int> FFired{0};
  std::mutex FMutex;
  std::condition_variable FDone;
  bool FStop = false;
  std::string FWhat;
  std::thread FThread;
};

// The tick labels a value axis draws: the multiples of its interval inside its range.
QStringList TickLabels(const QValueAxis& axis) {
  QStringList labels;
  const double step = axis.tickInterval();
  for (double tick = std::ceil(axis.min() / step) * step;
       tick <= axis.max() && labels.size() <= kMostAxisTicks; tick += step)
    labels << QString::asprintf("%g", tick);
  return labels;
}

// Values of any finite size are charted by every kind while the window keeps answering: every
// finite point is drawn, in the order of its values, inside axes with a few ticks that read
// differently, or the chart says why it is not. (Two values one double step apart once hung the
// window for good in an axis whose ticks never moved on; values at the ends of the double range,
// or a single large value, gave an axis of no span and a chart with nothing on it.)
TEST_F(ChartTest, ValuesOfAnyFiniteSizeAreDrawnByEveryKindWhileTheWindowAnswers) {
  constexpr double max = std::numeric_limits<double>::max();
  constexpr double least = std::numeric_limits<double>::denorm_min();
  struct TTable {
    const char* Name;
    std::vector<std::pair<double, double>> Rows;  // x, Result
  } tables[] = {
      {"near_equal", {{1, 1765000000000000000.0}, {2, 1765000000000000256.0}}},
      {"near_equal_x", {{1765000000000000256.0, 1}, {1765000000000000000.0, 2}}},
      {"one_row", {{1, 1e17}}},
      {"range_ends", {{1, 1e308}, {2, -1e308}, {3, 1}, {4, 0}}},
      {"widest", {{-max, max}, {max, -max}, {0, least}}},
      {"subnormals", {{1, least}, {2, 2 * least}, {3, -least}, {4, 0}}},
      {"mixed_signs", {{-2.5, -1e-300}, {1, 1e300}, {3, -2.5}, {4, 7}}},
      {"all_equal", {{1, 42}, {2, 42}, {3, 42}}},
      {"all_zero", {{1, 0}, {2, 0}}},
  };
  TQuillfer1& w = Start(1);
  w.resize(1100, 800);
  ClickTab(Shell(w).TabItem3());
  const QString folder = QCoreApplication::applicationDirPath() + "/screenshots";
  ASSERT_TRUE(QDir().mkpath(folder));
  TWindowWatch watch;
  for (const TTable& t : tables) {
    QList<QVariantMap> rows;
    for (const auto& [x, y] : t.Rows) rows << QVariantMap{{"x", x}, {DataTable::Result, y}};
    WriteTable(Path("Files/Curve.cds"), DataTable::Fields({"k", "x"}), rows);
    Inside(w).OpenDataTable("Curve");
    Choose("x", "Result");
    for (const TChartKind kind : {TChartKind::Line, TChartKind::Bar, TChartKind::Pie}) {
      const std::string name = std::string(t.Name) + " " + KindName(kind).toStdString();
      SCOPED_TRACE(name);
      watch.Watching(name);
      const int fired = watch.Fired();
      DrawByHand(kind);
      const QPixmap shot = w.grab();  // lays the chart out and paints it
      QTest::qWait(60);
      EXPECT_GT(watch.Fired(), fired) << "the window's timer fires";
      EXPECT_TRUE(
          shot.save(QStringLiteral("%1/chart_edge_%2_%3.png").arg(folder, t.Name, KindName(kind))));

      // The points drawn, each with the row it stands for: a line's in the order of their X.
      const std::vector<TShownPoint> shown = Shown();
      std::vector<std::pair<double, double>> drawn;
      for (const auto& row : t.Rows)
        if (kind != TChartKind::Pie || row.second >= 0) drawn.push_back(row);
      if (kind == TChartKind::Line)
        std::stable_sort(drawn.begin(), drawn.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
      ASSERT_EQ(shown.size(), drawn.size()) << "a point for each row";
      const int negative = static_cast<int>(t.Rows.size() - drawn.size());
      QString remarks;
      if (negative > 0)
        remarks = QStringLiteral("%1 negative value(s) cannot be slices of a pie and are left out.")
                      .arg(negative);
      EXPECT_EQ(ChartRemarks(Chart()), remarks);
      // Places keep the order of the values they stand for.
      for (size_t i = 0; i < shown.size(); ++i)
        for (size_t j = 0; j < shown.size(); ++j) {
          if (kind != TChartKind::Pie) {
            EXPECT_EQ(drawn[i].second < drawn[j].second, shown[i].Value < shown[j].Value)
                << "rows " << i << " and " << j;
          }
          if (kind == TChartKind::Line) {
            EXPECT_EQ(drawn[i].first < drawn[j].first, shown[i].X < shown[j].X)
                << "rows " << i << " and " << j;
          }
        }
      if (kind == TChartKind::Pie) {
        const auto* pie = qobject_cast<QPieSeries*>(Chart().series().value(0));
        ASSERT_NE(pie, nullptr);
        bool allZero = true;
        for (const auto& row : drawn) allZero = allZero && row.second == 0;
        if (allZero) {
          EXPECT_EQ(ChartNote(Chart()),
                    "The values are all 0: a pie of them has no slices to show.");
        } else {
          EXPECT_TRUE(std::isfinite(pie->sum()) && pie->sum() > 0) << pie->sum();
          for (const QPieSlice* slice : pie->slices())
            EXPECT_TRUE(std::isfinite(slice->percentage())) << slice->label().toStdString();
        }
        continue;
      }
      EXPECT_EQ(ChartNote(Chart()), QString());
      // Each value axis holds its points and shows ticks that read differently.
      const QRectF chartArea = Chart().mapRectToScene(Chart().rect());
      for (QAbstractAxis* a : Chart().axes()) {
        const auto* axis = qobject_cast<QValueAxis*>(a);
        if (!axis) continue;
        const bool across = axis->orientation() == Qt::Horizontal;
        ASSERT_TRUE(std::isfinite(axis->min()) && std::isfinite(axis->max()));
        ASSERT_LT(axis->min(), axis->max());
        for (const TShownPoint& p : shown) {
          const double at = across ? p.X : p.Value;
          EXPECT_TRUE(axis->min() <= at && at <= axis->max()) << at;
        }
        const QStringList labels = TickLabels(*axis);
        EXPECT_GE(labels.size(), 2);
        EXPECT_LE(labels.size(), kMostAxisTicks);
        EXPECT_EQ(QSet<QString>(labels.begin(), labels.end()).size(), labels.size()) << "alike";
        for (const QString& label : labels) {
          const QList<QGraphicsTextItem*> items = TextItems(label);
          EXPECT_FALSE(items.isEmpty()) << "the label " << label.toStdString() << " is shown";
          for (const QGraphicsTextItem* item : items)
            EXPECT_TRUE(chartArea.contains(item->sceneBoundingRect()))
                << label.toStdString() << " stands outside the chart";
        }
      }
    }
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
  GraphsTab(w).SaveBtn2()->click();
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

// Thinning keeps, in every pixel column, the first and last point and the lowest and highest,
// so the drawn line reaches every value the whole line reaches in that column.
TEST(ChartThinningTest, EachColumnKeepsItsEndsAndExtremes) {
  std::mt19937 random(7);
  std::normal_distribution<double> noise(0, 1);
  struct TCase {
    const char* Name;
    int Count, Columns;
    std::function<QPointF(int)> Point;
  } cases[] = {
      {"short line kept whole", 40, 10, [](int i) { return QPointF(i, i % 3); }},
      {"noise with spikes", 50000, 300,
       [&](int i) {
         return QPointF(i * 0.1, i == 31337 ? 1e9 : i == 4242 ? -1e9 : noise(random));
       }},
      {"uneven X", 20000, 97, [&](int i) { return QPointF(std::pow(i, 1.7), noise(random)); }},
      {"one X", 1000, 50, [&](int) { return QPointF(3, noise(random)); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<QPointF> line;
    for (int i = 0; i < c.Count; ++i) line.push_back(c.Point(i));
    const std::vector<QPointF> thin = ThinnedLine(line, c.Columns);
    if (line.size() <= 4 * size_t(c.Columns)) {
      EXPECT_EQ(thin, line);
      continue;
    }
    EXPECT_LE(thin.size(), 4 * size_t(c.Columns));
    EXPECT_EQ(thin.front(), line.front());
    EXPECT_EQ(thin.back(), line.back());
    // Every point kept is a point of the line, in the line's order.
    size_t at = 0;
    for (const QPointF& p : thin) {
      while (at < line.size() && line[at] != p) ++at;
      ASSERT_LT(at, line.size()) << "a point not on the line, or out of order";
    }
    // Per column: the lowest and highest Y of the line and of what was kept agree.
    const double low = line.front().x(), span = line.back().x() - low;
    const auto column = [&](QPointF p) {
      return span > 0 ? std::min(int((p.x() - low) / span * c.Columns), c.Columns - 1) : 0;
    };
    std::map<int, std::pair<double, double>> whole, kept;
    for (auto [points, extremes] :
         {std::pair<const std::vector<QPointF>*, decltype(&whole)>{&line, &whole}, {&thin, &kept}})
      for (const QPointF& p : *points) {
        auto [it, fresh] = extremes->try_emplace(column(p), p.y(), p.y());
        it->second = {std::min(it->second.first, p.y()), std::max(it->second.second, p.y())};
      }
    EXPECT_EQ(kept, whole);
  }
}

// A line of many rows is drawn from what the plot's pixels can show, spikes included, over
// axes that reach the true lowest and highest values; a wider plot gets a finer line.
TEST_F(ChartTest, ALargeLineIsThinnedToThePlotKeepingItsSpikesAndRange) {
  const int rows = 20000;
  Start(1);
  Window->resize(1100, 800);
  ClickTab(Shell(*Window).TabItem3());
  WriteCurve(rows, [](int i) { return i == 12345 ? 1e6 : i == 777 ? -5e5 : std::sin(i * 0.01); });
  Choose("x", "Result");
  DrawByHand(TChartKind::Line);
  const auto* line = qobject_cast<QLineSeries*>(Chart().series().value(0));
  ASSERT_NE(line, nullptr);
  const QList<QPointF> points = line->points();
  const double columns =
      GraphsTab(*Window).Chart1()->width() * GraphsTab(*Window).Chart1()->devicePixelRatioF();
  EXPECT_LE(points.size(), 4 * columns);
  EXPECT_FALSE(line->pointsVisible()) << "no markers on points too close to tell apart";
  ASSERT_FALSE(points.isEmpty());
  EXPECT_EQ(points.front(), QPointF(1, std::sin(0.01)));
  EXPECT_EQ(points.back().x(), rows);
  const auto [low, high] = std::minmax_element(points.begin(), points.end(),
                                               [](QPointF a, QPointF b) { return a.y() < b.y(); });
  EXPECT_EQ(low->y(), -5e5);
  EXPECT_EQ(high->y(), 1e6);
  const auto* x = qobject_cast<QValueAxis*>(Chart().axes(Qt::Horizontal).value(0));
  const auto* y = qobject_cast<QValueAxis*>(Chart().axes(Qt::Vertical).value(0));
  ASSERT_TRUE(x && y);
  EXPECT_LE(x->min(), 1);
  EXPECT_GE(x->max(), rows);
  EXPECT_LE(y->min(), -5e5);
  EXPECT_GE(y->max(), 1e6);

  Window->resize(1900, 800);
  QCoreApplication::processEvents();
  EXPECT_GT(line->points().size(), points.size()) << "the wider plot shows more of the line";
  EXPECT_LE(line->points().size(),
            4 * Chart().plotArea().width() * GraphsTab(*Window).Chart1()->devicePixelRatioF() + 4);
}

// Opening an equation or changing its table on another tab leaves the chart alone until the
// Graphs tab is shown (or the print window's Graphs tab, or a print, needs it), so large tables
// do not hold those steps up.
TEST_F(ChartTest, TheChartIsDrawnWhenTheGraphsTabIsShown) {
  TQuillfer1& w = Start(25);
  const TEquationsTabDriver eqTab(w);
  const TShellDriver shell(w);
  EXPECT_TRUE(Chart().series().isEmpty()) << "opening the equation on the Equations tab";
  ClickTab(shell.TabItem3());
  EXPECT_EQ(Chart().title(), "Curve : x*x");
  EXPECT_EQ(Shown().size(), 25u);

  ClickTab(shell.TabItem1());
  QTest::keyClick(eqTab.CMBFILE(), Qt::Key_Down);  // open Volume
  ASSERT_EQ(eqTab.CMBFILE()->currentText(), "Volume");
  EXPECT_EQ(Chart().title(), "Curve : x*x") << "the chart waits";
  ClickTab(shell.TabItem2());
  EXPECT_EQ(Chart().title(), "Curve : x*x") << "the Data tab does not draw it either";
  ClickTab(shell.TabItem3());
  EXPECT_EQ(Chart().title(), "Volume : p*q*r");

  ClickTab(shell.TabItem1());
  QTest::keyClick(eqTab.CMBFILE(), Qt::Key_Up);  // back to Curve
  QTest::mouseClick(eqTab.PrintBtn(), Qt::LeftButton, {}, eqTab.PrintBtn()->rect().center());
  ASSERT_EQ(PrintWindow(w)->TabControl1->currentWidget(), PrintWindow(w)->TabItem1);
  EXPECT_EQ(Chart().title(), "Volume : p*q*r") << "the print window's Equations tab";
  EXPECT_TRUE(PrintWindow(w)->Chart1->pixmap().isNull());
  QTabBar* printTabs = PrintWindow(w)->TabControl1->tabBar();
  QTest::mouseClick(
      printTabs, Qt::LeftButton, {},
      printTabs->tabRect(PrintWindow(w)->TabControl1->indexOf(PrintWindow(w)->TabItem3)).center());
  EXPECT_EQ(Chart().title(), "Curve : x*x") << "the print window shows the current chart";
  EXPECT_FALSE(PrintWindow(w)->Chart1->pixmap().isNull());
  PrintWindow(w)->close();
}

// The X axis's title stands under the plot and the Y axis's beside it, each centred on its
// axis, whatever the chart kind and however its labels are written. (Bars too many for their
// labels once had the labels hidden, and the X title then stood in the top-left corner.)
TEST_F(ChartTest, AxisTitlesSitUnderAndBesideTheirAxes) {
  struct TCase {
    TChartKind Kind;
    int Rows;
  } cases[] = {{TChartKind::Line, 25},
               {TChartKind::Bar, 8},
               {TChartKind::Bar, 40},
               {TChartKind::Bar, -1}};  // the most bars drawn
  TQuillfer1& w = Start(1);
  ClickTab(Shell(w).TabItem3());
  Choose("x", "Result");
  const int most = MostDrawn(TChartKind::Bar);
  ASSERT_GT(most, 40);
  EXPECT_TRUE(Chart().axes().isEmpty()) << "no axis or title stands beside a note";
  for (const TCase& c : cases) {
    const int rows = c.Rows > 0 ? c.Rows : most;
    SCOPED_TRACE(testing::Message() << KindName(c.Kind).toStdString() << " of " << rows);
    WriteCurve(rows, [](int i) { return i * i; });
    DrawByHand(c.Kind);
    const QList<QGraphicsTextItem*> titles = TextItems("Curve");
    ASSERT_EQ(titles.size(), 2) << "one title on each axis";
    const QRectF plot = Chart().mapRectToScene(Chart().plotArea());
    for (QGraphicsTextItem* title : titles) {
      const QRectF at = title->sceneBoundingRect();
      if (title->rotation() == 0) {  // the X axis's
        EXPECT_GE(at.top(), plot.bottom());
        EXPECT_NEAR(at.center().x(), plot.center().x(), plot.width() / 6);
      } else {
        EXPECT_LE(at.right(), plot.left());
        EXPECT_NEAR(at.center().y(), plot.center().y(), plot.height() / 6);
      }
    }
  }
}

// Each kind of chart as the user sees it on the Graphs tab, of a readable count and of too
// many; the pictures are kept under the build folder for a look by eye.
TEST_F(ChartTest, ScreenshotsOfEachChartKind) {
  struct TCase {
    TChartKind Kind;
    int Rows;
  } cases[] = {{TChartKind::Line, 25},  {TChartKind::Line, 100000},
               {TChartKind::Bar, 25},   {TChartKind::Bar, -1},  // the most bars drawn
               {TChartKind::Bar, 2000}, {TChartKind::Pie, 12},
               {TChartKind::Pie, -1},  // the most slices drawn
               {TChartKind::Pie, 2000}};
  TQuillfer1& w = Start(1);
  ClickTab(Shell(w).TabItem3());
  Choose("x", "Result");
  const QString folder = QCoreApplication::applicationDirPath() + "/screenshots";
  ASSERT_TRUE(QDir().mkpath(folder));
  for (const TCase& c : cases) {
    const int rows = c.Rows > 0 ? c.Rows : MostDrawn(c.Kind);
    SCOPED_TRACE(testing::Message() << KindName(c.Kind).toStdString() << " of " << rows);
    WriteCurve(rows, [](int i) { return i * std::sqrt(i) + 40 * std::sin(i * 0.05); });
    DrawByHand(c.Kind);
    EXPECT_GT(Chart().plotArea().width(), 400);
    EXPECT_GT(Chart().plotArea().height(), 300);
    const QPixmap shot = w.grab();
    EXPECT_TRUE(shot.save(QStringLiteral("%1/chart_%2_%3.png")
                              .arg(folder, KindName(c.Kind))
                              .arg(c.Rows > 0 ? QString::number(rows) : QStringLiteral("most"))));
  }
}

}  // namespace
}  // namespace quillfer
