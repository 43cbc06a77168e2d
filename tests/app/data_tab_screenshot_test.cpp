#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <cmath>

#include "app/gui/equations_tab/record_navigator.h"
#include "data_tab_support.h"
#include "drivers/data_tab_driver.h"
#include "drivers/window_shell_driver.h"

namespace quillfer {
namespace {

using namespace records;

// The Data tab of an equation with 25 calculated rows and their Totals and Mean, as a user sees
// it at the window's default size and at its narrow fallback; kept under the build folder for a
// look by eye.
TEST_F(DataTabFixture, ScreenshotOfTheDataTabWith25Rows) {
  Write({EquationRecord(1, "Projectile Range", "v^2*sin(2*angle)/g", 10.19,
                        {{Header::FileDesc, "Range of a projectile on flat ground"}})},
        {VariableRecord(1, "Projectile Range", "v", 10),
         VariableRecord(1, "Projectile Range", "angle", 0.5),
         VariableRecord(1, "Projectile Range", "g", 9.81)});
  QList<QVariantMap> rows;
  for (int r = 0; r < 25; ++r)
    rows << QVariantMap{{"v", 5.0 + r * 2.5},
                        {"angle", 0.1 + r * 0.05},
                        {"g", 9.81},
                        {"Date", QDateTime(QDate(2026, 3, 2), QTime(9, 30)).addSecs(r * 3700)}};
  WriteData("Projectile Range", {"v", "angle", "g"}, rows);
  TQuillfer1& w = Open();
  const TDataTabDriver dataTab(w);
  UseRowEngine([](const QMap<QString, double>& x) {
    return QString::number(x["v"] * x["v"] * std::sin(2 * x["angle"]) / x["g"], 'g', 15);
  });
  Shell(w).TabControl1()->setCurrentIndex(1);
  dataTab.CalcBtn()->click();
  dataTab.ColmnTotalBtn()->click();
  dataTab.ColMeanBtn()->click();
  ASSERT_EQ(Grid()->rowCount(), 27);
  EXPECT_EQ(Cell(1, "angle"), QStringLiteral("0.15")) << "no digits beyond a double's precision";
  EXPECT_EQ(Cell(26, "angle"), QStringLiteral("0.7")) << "the mean keeps its leading zero";
  const QString folder = QCoreApplication::applicationDirPath() + "/screenshots";
  ASSERT_TRUE(QDir().mkpath(folder));
  for (const QSize size : {QSize(1310, 775), QSize(920, 900)}) {
    SCOPED_TRACE(size.width());
    w.resize(size);
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.grab().save(folder + QStringLiteral("/data_tab_%1.png").arg(size.width())));
    // Every tool shows its text whole and lies inside its tool bar.
    for (QToolBar* bar : {dataTab.ToolBar2(), dataTab.ToolBar4()})
      for (QPushButton* b : bar->findChildren<QPushButton*>()) {
        SCOPED_TRACE(b->text().toStdString());
        EXPECT_TRUE(b->isVisible());
        EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(b->text()) + 8);
        EXPECT_LE(b->mapTo(bar, QPoint(b->width(), 0)).x(), bar->width());
      }
    EXPECT_GE(dataTab.Label10()->width(), dataTab.Label10()->sizeHint().width());
    EXPECT_GE(dataTab.StrGrid2()->height(), 300) << "the grid takes the rest of the tab";
  }
}

}  // namespace
}  // namespace quillfer
