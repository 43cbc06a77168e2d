// Long steps driven as a user drives them, and watched while they run: the window's clock timer
// ticks every millisecond, and Cancel is clicked once the step has shown its progress for a
// number of ticks. The runner shows its progress at once and lets the windows answer at every
// step, so that a table of some ten thousand rows gives a step of many ticks.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QMap>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>

#include "app/core/equations/record_layouts.h"
#include "app/gui/main_window/main_window.h"
#include "app/gui/shell/long_work.h"
#include "app/platform/table_file_format.h"
#include "data_tab_support.h"
#include "drivers/window_shell_driver.h"
#include "records_test_support.h"

// Qt's entry for what the window system reports (its close box among them), which Qt ships
// without a public header.
class QWindowSystemInterface {
 public:
  struct AsynchronousDelivery {};
  template <typename Delivery>
  static bool handleCloseEvent(QWindow* window);
};

namespace quillfer {

class LongWorkFixture : public DataTabFixture {
 protected:
  void SetUp() override {
    DataTabFixture::SetUp();
    TLongWork::ShowAfterMs = 0;
    TLongWork::AnswerEveryMs = 0;
  }
  void TearDown() override {
    TLongWork::ShowAfterMs = FShowAfterMs;
    TLongWork::AnswerEveryMs = FAnswerEveryMs;
    DataTabFixture::TearDown();
  }

  struct TWatch {
    int Ticks = 0;              // the window's clock ticked this often while the step ran
    int TicksWithProgress = 0;  // of them, while its progress and Cancel showed
    bool Cancelled = false;     // Cancel was clicked
  };

  // Runs a user's step (a click, a key) and watches the window meanwhile. Once the step has
  // shown its progress for cancelAfter ticks, `cancel` (the status bar's Cancel unless another
  // is named) is clicked; never when cancelAfter is 0. The clock ticks every tickMs
  // milliseconds; at 0 it ticks each time the window answers. stop, when given, stops the step
  // in place of the click (a close of the window).
  TWatch RunWatched(const std::function<void()>& step, int cancelAfter,
                    QAbstractButton* cancel = nullptr, int tickMs = 1,
                    const std::function<void()>& stop = {}) {
    if (!cancel) cancel = Shell(*Window).WorkCancelBtn();
    TWatch watch;
    QTimer* clock = Shell(*Window).Timer1();
    const int interval = clock->interval();
    clock->setInterval(tickMs);
    const QMetaObject::Connection ticking = QObject::connect(clock, &QTimer::timeout, [&] {
      ++watch.Ticks;
      if (!cancel->isVisible()) return;
      ++watch.TicksWithProgress;
      if (cancelAfter > 0 && watch.TicksWithProgress == cancelAfter) {
        if (stop)
          stop();
        else
          QTest::mouseClick(cancel, Qt::LeftButton);
        watch.Cancelled = true;
      }
    });
    step();
    QObject::disconnect(ticking);
    clock->setInterval(interval);
    EXPECT_FALSE(Shell(*Window).WorkProgress()->isVisible())
        << "the progress goes once the step ends";
    EXPECT_FALSE(Shell(*Window).WorkCancelBtn()->isVisible());
    EXPECT_TRUE(Shell(*Window).TabControl1()->isEnabled());
    return watch;
  }

  // Closes the window as the window system asks it to when the user clicks its close box.
  static void CloseAsTheUserDoes(QWidget& window) {
    QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::AsynchronousDelivery>(
        window.windowHandle());
  }

  // A data table file of `rows` rows over the variables, written a row at a time.
  void WriteLargeTable(const QString& name, const QStringList& variables, int rows) {
    ASSERT_TRUE(QDir().mkpath(Path("Files")));
    TTableFileWriter writer(DataPath(name), records::DataTable::Fields(variables));
    const QDateTime made = QDateTime(QDate(2026, 3, 2), QTime(9, 30), Qt::UTC);
    for (int r = 0; r < rows; ++r) {
      QVector<QVariant> values{static_cast<qint64>(r + 1)};
      for (int v = 0; v < variables.size(); ++v) values << r * 0.5 + v;
      values << r * 2.0 << made;
      writer.Append(values);
    }
    writer.Commit(rows + 1);
  }

  // Every file under folder (the working folder when empty) with its bytes.
  QMap<QString, QByteArray> FilesUnder(const QString& folder = QString()) const {
    QMap<QString, QByteArray> files;
    const QDir root(folder.isEmpty() ? Path("") : folder);
    QDirIterator it(root.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      files[root.relativeFilePath(path)] = FileBytes(path);
    }
    return files;
  }

 private:
  const int FShowAfterMs = TLongWork::ShowAfterMs;
  const int FAnswerEveryMs = TLongWork::AnswerEveryMs;
};

}  // namespace quillfer
