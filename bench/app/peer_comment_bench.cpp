// Comments of one endless line. A comment of one 700,000-character line once froze the window
// for minutes, at every start once it was stored: a memo lays a line out in time that grows
// faster than its length. Measured: the start of a window whose records hold such a comment on
// one of their equations, until it shows that equation (its tree item and its comment memo),
// for lines of 200,000 and 700,000 characters. The goal is well under half a second more than
// a start without it.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <memory>

#include "app/core/equations/record_layouts.h"
#include "app/gui/main_window/main_window.h"
#include "app/platform/dialog_service.h"
#include "bench/app/bench_support.h"
#include "drivers/equations_tab_driver.h"
#include "drivers/window_shell_driver.h"

namespace {

using namespace quillfer;

void BM_StartWithEndlessComment(benchmark::State& state) {
  const int length = static_cast<int>(state.range(0));
  QTemporaryDir folder;
  const QString previous = QDir::currentPath();
  QDir::setCurrent(folder.path());
  bench::TFailingDialogs dialogs;
  SetDialogService(&dialogs);
  QString comment(length, Qt::Uninitialized);
  for (int i = 0; i < length; ++i) comment[i] = QChar(static_cast<char16_t>(u'a' + i % 26));
  WriteTable(QString(records::Header::File), records::Header::Fields(),
             {QVariantMap{{records::Header::ID, 1},
                          {records::Header::FileName, QStringLiteral("Long")},
                          {records::Header::Equation, QStringLiteral("x")},
                          {records::Header::EqtnComt, comment}}});
  WriteTable(QString(records::Variables::File), records::Variables::Fields(),
             {QVariantMap{{records::Variables::FileName, QStringLiteral("Long")},
                          {records::Variables::LinkID, 1},
                          {records::Variables::VarName, QStringLiteral("x")},
                          {records::Variables::VarValue, 1}}});
  for (auto _ : state) {
    TWorkspace work;
    auto window = std::make_unique<TQuillfer1>(work);
    window->resize(1400, 900);
    window->show();
    for (int i = 0; i < 50 && !Shell(*window).Painted(); ++i) QApplication::processEvents();
    QApplication::processEvents();
    window->repaint();
    state.PauseTiming();
    const bool shown = length == 0 || EquationsTab(*window).Memo1()->toPlainText().startsWith(
                                          QStringLiteral("abc"));
    window.reset();
    state.ResumeTiming();
    if (bench::Failed(state, dialogs.Failure) ||
        bench::Failed(state, !shown, "the comment is not shown"))
      break;
  }
  SetDialogService(nullptr);
  QDir::setCurrent(previous);
}
BENCHMARK(BM_StartWithEndlessComment)
    ->Arg(0)
    ->Arg(200000)
    ->Arg(700000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
