// Per-call cost of the special-function numerics. Each is a fixed number of operations (the
// Legendre recurrences are linear in the degree and allocate nothing once the evaluator's
// arrays are long enough), so the time per call should stay flat across arguments.
#include <benchmark/benchmark.h>

#include <array>

#include "engine/calculus/special/bessel.h"
#include "engine/calculus/special/error.h"
#include "engine/calculus/special/gamma.h"
#include "engine/calculus/special/legendre_polynomial.h"

namespace {

using engine::TFloat;

// Arguments spread over every branch of the real functions.
constexpr std::array<TFloat, 8> kArguments = {0.3, 0.7, 1.9, 2.5, 7.5, 12.0, 40.0, 150.0};

template <TFloat (*F)(TFloat)>
void BM_Real(benchmark::State& state) {
  for (auto _ : state)
    for (TFloat x : kArguments) benchmark::DoNotOptimize(F(x));
  state.SetItemsProcessed(state.iterations() * kArguments.size());
}

BENCHMARK(BM_Real<engine::TError::Erf>)->Name("BM_Erf");
BENCHMARK(BM_Real<engine::TError::Erfc>)->Name("BM_Erfc");
BENCHMARK(BM_Real<engine::TGamma::Gamma>)->Name("BM_Gamma");
BENCHMARK(BM_Real<engine::TGamma::GammaLog>)->Name("BM_GammaLog");
BENCHMARK(BM_Real<engine::TGamma::Digamma>)->Name("BM_Digamma");
BENCHMARK(BM_Real<engine::TBessel::J0>)->Name("BM_BesselJ0");
BENCHMARK(BM_Real<engine::TBessel::Y1>)->Name("BM_BesselY1");
BENCHMARK(BM_Real<engine::TBessel::I0>)->Name("BM_BesselI0");
BENCHMARK(BM_Real<engine::TBessel::K1>)->Name("BM_BesselK1");

void BM_Erfi(benchmark::State& state) {
  constexpr std::array<TFloat, 4> kProbabilities = {-0.999999, -0.5, 0.3, 0.95};
  for (auto _ : state)
    for (TFloat x : kProbabilities) benchmark::DoNotOptimize(engine::TError::Erfi(x));
  state.SetItemsProcessed(state.iterations() * kProbabilities.size());
}
BENCHMARK(BM_Erfi);

void BM_LegendrePn(benchmark::State& state) {
  auto p = engine::TLegendrePolynomialISimple::Create();
  const auto n = static_cast<int32_t>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(p->Pn(n, 0.37));
  state.SetComplexityN(n);
}
BENCHMARK(BM_LegendrePn)->RangeMultiplier(10)->Range(10, 100000)->Complexity(benchmark::oN);

void BM_LegendrePnm(benchmark::State& state) {
  auto p = engine::TLegendrePolynomialISimple::Create();
  const auto n = static_cast<int32_t>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(p->Pnm(n, n / 3, 0.37));
}
BENCHMARK(BM_LegendrePnm)->Arg(5)->Arg(30)->Arg(120);

}  // namespace
