// Cost of the rewriting integrators through the translator: expansion at its term bound, an
// expansion whose terms have no primitive, powers refused before anything is built, and a chain
// of nested rewrites near the integration depth limit. The Integral button must answer all of
// them at once.
#include <benchmark/benchmark.h>

#include "engine/engine_startup.h"
#include "engine/expressions/translator.h"
#include "engine/foundation/zovezudi_exceptions.h"

namespace {

using engine::TTranslator;
using engine::UString;

void IntegrateText(benchmark::State& state, const UString& text) {
  engine::EngineStartup();
  TTranslator t;
  for (auto _ : state) {
    try {
      benchmark::DoNotOptimize(t.Integral(text, u"x"));
    } catch (const engine::EIntegral&) {
      // no primitive (or a power beyond a reduction) is an answer too
    }
  }
}

// 1024 products, the largest expansion the rewrite accepts.
void BM_ExpandAtTheTermBound(benchmark::State& state) { IntegrateText(state, u"(x^2+1)^10"); }
BENCHMARK(BM_ExpandAtTheTermBound);

// 512 products of sin and cos powers, most without a primitive.
void BM_ExpandUnsolved(benchmark::State& state) { IntegrateText(state, u"(sin(x)+cos(x))^9"); }
BENCHMARK(BM_ExpandUnsolved);

void BM_ExpandRefused(benchmark::State& state) { IntegrateText(state, u"(sin(x)+cos(x))^200"); }
BENCHMARK(BM_ExpandRefused);

void BM_NegativePowerBeyondTheReduction(benchmark::State& state) {
  IntegrateText(state, u"sin(x)^(-1000000)");
}
BENCHMARK(BM_NegativePowerBeyondTheReduction);

// 60 nested pow calls, one re-integration each.
void BM_NestedRewrites(benchmark::State& state) {
  UString text;
  for (int i = 0; i < 60; ++i) text += u"pow{1}(";
  text += u"x";
  for (int i = 0; i < 60; ++i) text += u")";
  IntegrateText(state, text + u"^2");
}
BENCHMARK(BM_NestedRewrites);

}  // namespace
