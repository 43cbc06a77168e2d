// Cost of one calculation as the application makes it: a new translator (its registries filled
// by discovery), two variables, the syntax check and the calculation of a short formula. The
// translator alone is measured too, since every Go press and data-table row pays for one.
#include <benchmark/benchmark.h>

#include "engine/engine_startup.h"
#include "engine/expressions/translator.h"

namespace {

using engine::TTranslator;

void BM_TranslatorCreate(benchmark::State& state) {
  engine::EngineStartup();
  for (auto _ : state) {
    TTranslator t;
    benchmark::DoNotOptimize(t.Operations());
  }
}
BENCHMARK(BM_TranslatorCreate);

void BM_TranslatorCalculation(benchmark::State& state) {
  engine::EngineStartup();
  for (auto _ : state) {
    TTranslator t;
    t.Add(u"a", 2.0);
    t.Add(u"b", 3.0);
    t.CheckSyntax(u"2*a+sin(b)");
    benchmark::DoNotOptimize(t.Calculate(u"2*a+sin(b)"));
  }
}
BENCHMARK(BM_TranslatorCalculation);

// The same formula calculated again in one translator: what a calculation costs once the
// translator exists.
void BM_CalculateOnly(benchmark::State& state) {
  engine::EngineStartup();
  TTranslator t;
  t.Add(u"a", 2.0);
  t.Add(u"b", 3.0);
  for (auto _ : state) benchmark::DoNotOptimize(t.Calculate(u"2*a+sin(b)"));
}
BENCHMARK(BM_CalculateOnly);

}  // namespace
