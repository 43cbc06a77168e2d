// Calculate on the Data tab over tables of 1,000, 10,000 and 100,000 rows: a new translator per
// row with the row's values, the formula calculated, the Result posted to the table store, and
// the grid shown anew once at the end. Reports rows per second, with the engine's translator and
// without it.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <memory>

#include "app/core/engine_door/equation_engine.h"
#include "app/core/equations/record_layouts.h"
#include "app/gui/data_tab/data_tab.h"
#include "app/gui/main_window/main_window.h"
#include "app/platform/dialog_service.h"
#include "app/platform/table_store.h"
#include "bench/app/bench_support.h"
#include "drivers/data_tab_driver.h"
#include "drivers/window_inside.h"

namespace {

using namespace quillfer;
using namespace quillfer::bench;

// A data table of `rows` rows over the variables a and b.
void WriteRows(const QString& path, int rows) {
  TTableStore table;
  table.SetFieldDefs(records::DataTable::Fields({QStringLiteral("a"), QStringLiteral("b")}));
  table.SetFileName(path);
  table.CreateDataSet();
  for (int r = 0; r < rows; ++r) {
    table.Append();
    table.SetValue(QStringLiteral("a"), r * 0.5);
    table.SetValue(QStringLiteral("b"), r % 360);
    table.Post();
  }
  table.Close();
}

// A translator that calculates nothing: with it the benchmark measures the program's own share
// of a row (the table store, the grid, the progress) without the engine's.
class TNoEngine : public TEquationEngine {
 public:
  bool Add(const QString&, double) override { return true; }
  bool SetValue(const QString&, double) override { return true; }
  void CheckSyntax(const QString&) override {}
  QString Calculate(const QString&) override { return QStringLiteral("1.5"); }
  QString Derivative(const QString&, const QString&) override { return {}; }
  QString Integral(const QString&, const QString&) override { return {}; }
};

void RunCalculate(benchmark::State& state, bool withEngine) {
  const int rows = static_cast<int>(state.range(0));
  QTemporaryDir folder;
  const QString previous = QDir::currentPath();
  QDir::setCurrent(folder.path());
  TFailingDialogs dialogs;
  SetDialogService(&dialogs);
  {
    TWorkspace work;
    auto window = std::make_unique<TQuillfer1>(work);
    TQuillfer1& w = *window;
    w.show();
    QApplication::processEvents();
    WriteRows(work.FILE_PATH + QStringLiteral("Bench.cds"), rows);
    Inside(w).OpenDataTable(QStringLiteral("Bench"));
    Inside(w).Document()->Variables().Assign(
        {{0, QStringLiteral("a"), {}, {}}, {0, QStringLiteral("b"), {}, {}}});
    DataTab(w).Memo2()->setPlainText(QStringLiteral("2*a+sin(b)"));
    if (!withEngine)
      Inside(w).Translators().Factory = [] {
        return std::unique_ptr<TEquationEngine>(new TNoEngine);
      };
    TTableStore& table = Inside(w).OpenTable()->Table();
    // The rows are written without their Result: the last row has one once Calculate ran.
    const auto calculated = [&table] {
      table.Last();
      return !table.Value(records::DataTable::Result).isNull();
    };
    for (auto _ : state) {
      DataTab(w).Tab()->CalcBtnClick();
      if (Failed(state, dialogs.Failure) ||
          Failed(state, table.RecordCount() != rows, "rows lost") ||
          Failed(state, !calculated(), "no Result was calculated"))
        break;
    }
    table.Close();
  }
  SetDialogService(nullptr);
  QDir::setCurrent(previous);
  state.SetItemsProcessed(state.iterations() * rows);
}

void BM_DataTableCalculate(benchmark::State& state) { RunCalculate(state, true); }
BENCHMARK(BM_DataTableCalculate)->Apply(OverTableSizes);

void BM_DataTableCalculateWithoutEngine(benchmark::State& state) { RunCalculate(state, false); }
BENCHMARK(BM_DataTableCalculateWithoutEngine)->Apply(OverTableSizes);

}  // namespace
