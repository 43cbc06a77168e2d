// Cost of the integrators through the translator, at the bounds that keep every integrand's
// answer immediate. By parts: a chain of nested steps that ends in a primitive, and chains that
// end in "no primitive" at the bounds of nesting and of work (x^n·e^x with a large n;
// x·arctan(x), whose ∫v du brings back the integrand itself; a chain that branches at every
// level). Rewrites: expansion at its term bound, an expansion whose terms have no primitive,
// powers refused before anything is built, and nested rewrites near the depth limit.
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

// The longest searches known that end in no primitive: every pass and nested by-parts
// steps over the reduction of cotan(x)^7 (a few seconds).
void BM_LongSearchWithoutPrimitive(benchmark::State& state) {
  IntegrateText(state, u"(cotan(x)/x)^7");
}
BENCHMARK(BM_LongSearchWithoutPrimitive)->Unit(benchmark::kMillisecond);

}  // namespace
