// The data-table road: every row is calculated through a new translator holding the row's
// four fields as variables. One iteration calculates 100,000 rows; the counter reports rows
// per second.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "engine/engine_startup.h"
#include "engine/expressions/translator.h"

namespace {

using engine::TTranslator;

constexpr int kRows = 100000;

void BM_DataTableRows(benchmark::State& state) {
  engine::EngineStartup();
  const engine::UString formula = u"sqrt(a^2+b^2)*c-d/2";
  for (auto _ : state) {
    for (int row = 0; row < kRows; ++row) {
      TTranslator t;
      const double x = row;
      t.Add(u"a", x);
      t.Add(u"b", x + 1);
      t.Add(u"c", 0.5);
      t.Add(u"d", x * 2);
      benchmark::DoNotOptimize(t.Calculate(formula));
    }
  }
  // Rows per second as the items processed: a column every benchmark reports, so that one run
  // of them all writes a consistent table.
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kRows);
}
BENCHMARK(BM_DataTableRows)->Unit(benchmark::kMillisecond);

}  // namespace
