// Cost of integration by parts through the translator: a chain of nested steps that ends in a
// primitive, and chains that end in "no primitive" at the bounds of nesting and of work (x^n·e^x
// with a large n; x·arctan(x), whose ∫v du brings back the integrand itself; a chain that
// branches at every level). The Integral button must answer all of them at once.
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
    } catch (const engine::EExpressionIntegral&) {
      // no primitive is an answer too
    }
  }
}

void BM_ByPartsSolvedChain(benchmark::State& state) { IntegrateText(state, u"x^8*e^x"); }
BENCHMARK(BM_ByPartsSolvedChain);

void BM_ByPartsDeepChain(benchmark::State& state) { IntegrateText(state, u"x^50*e^x"); }
BENCHMARK(BM_ByPartsDeepChain);

void BM_ByPartsSelfReproducing(benchmark::State& state) { IntegrateText(state, u"x*arctan(x)"); }
BENCHMARK(BM_ByPartsSelfReproducing);

// Every level expands ∫v du into several integrals that each start steps of their own.
void BM_ByPartsBranchingChain(benchmark::State& state) {
  IntegrateText(state, u"(x+1)^3*arctan(x)*x");
}
BENCHMARK(BM_ByPartsBranchingChain);

void BM_ByPartsFiveFactors(benchmark::State& state) {
  IntegrateText(state, u"x*ln(x)*sin(x)*cos(x)*e^x");
}
BENCHMARK(BM_ByPartsFiveFactors);

}  // namespace
