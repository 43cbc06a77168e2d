// Cost of the integrators through the translator, at the bounds that keep every integrand's
// answer immediate. By parts: a chain of nested steps that ends in a primitive, and chains that
// end in "no primitive" at the bounds of nesting and of work (x^n·e^x with a large n;
// x·arctan(x), whose ∫v du brings back the integrand itself; a chain that branches at every
// level). Rewrites: expansion at its term bound, an expansion whose terms have no primitive,
// powers refused before anything is built, and nested rewrites near the depth limit.
#include <benchmark/benchmark.h>

#include <iterator>
#include <string>

#include "engine/engine_startup.h"
#include "engine/expressions/translator.h"
#include "engine/foundation/zovezudi_exceptions.h"
#include "engine/runtime/exceptions.h"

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
// steps over the reduction of cotan(x)^7 (a few seconds before the search had a node budget).
void BM_LongSearchWithoutPrimitive(benchmark::State& state) {
  IntegrateText(state, u"(cotan(x)/x)^7");
}
BENCHMARK(BM_LongSearchWithoutPrimitive)->Unit(benchmark::kMillisecond);

// Searches that once ran for seconds: by-parts chains whose ∫v du doubles in size at every
// step (powers of the inverse secant and cosecant over powers of x and √(x²−1)), and the
// slowest integrands of the integrator's fuzz sets. Each ends at the search's node budget or
// before it; the label names the integrand.
const char16_t* const SlowSearches[] = {
    u"arcsec(x)^2/(x^2*sqrt(x^2-1))",
    u"arcsec(x)^3/(x^3*sqrt(x^2-1))",
    u"arccsc(x)^2/(x^2*sqrt(x^2-1))",
    u"arccsc(x)^3/(x*sqrt(x^2-1))^2",
    u"arcsec(x)^2/x^2",
    u"(((x)*(x))*(a-arctan(x)))*(x)",
    u"3*((tan(x)+x)^7)",
    u"((2*(e))/(x-e))/((3*(exp(x)))*((x)^7))+sinh((x)^0.5)+((a)*(2))/(2*(x))",
    u"((sinh(x))/(((x)^7)*(a)))*(ln(((cotan(x))*(lg(x)))*(abs(a))))",
    u"2*((((x)/(3))*((-1)*(x)))*(x-(arctan(x))/(a)))",
    u"(lg(x))*(((1/3)*(cos(x)+x))^7)",
};

void BM_SlowSearch(benchmark::State& state) {
  const UString text = SlowSearches[state.range(0)];
  state.SetLabel(std::string(text.begin(), text.end()));
  engine::EngineStartup();
  TTranslator t;
  t.Add(u"a", 1.3);
  for (auto _ : state) {
    try {
      benchmark::DoNotOptimize(t.Integral(text, u"x"));
    } catch (const engine::Exception&) {
      // no primitive, or a bound of the engine, is an answer too
    }
  }
}
BENCHMARK(BM_SlowSearch)->DenseRange(0, std::size(SlowSearches) - 1)->Unit(benchmark::kMillisecond);

// Higher derivatives of formulas with a definite ∫ notation inside: every order differentiates
// the notation again, which must stay well under a second.
const char16_t* const IntegralNotationDerivatives[] = {
    u"erfi(0.9*tanh(pow{pow{y}(y^2+1)}(3+sin(\u222B(t*2)\u2202t{-1 x^2}))))",
    u"sin(\u222B(cos(t))\u2202t{0 x^2})*\u222B(t^2)\u2202t{x 2*x}",
};

void BM_IntegralNotationThirdDerivative(benchmark::State& state) {
  const UString text = IntegralNotationDerivatives[state.range(0)];
  engine::EngineStartup();
  TTranslator t;
  for (auto _ : state) benchmark::DoNotOptimize(t.Derivative(text, u"x", 3));
}
BENCHMARK(BM_IntegralNotationThirdDerivative)
    ->DenseRange(0, std::size(IntegralNotationDerivatives) - 1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
