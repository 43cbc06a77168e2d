// Cost of the evaluation model on the road of every calculation: building the operation
// registry (once per translator), resolving operators (once per formula node) and calculating
// a compiled formula (once per Go or data row).
#include <benchmark/benchmark.h>

#include "engine/engine_startup.h"
#include "engine/foundation/formulae.h"
#include "engine/foundation/operation_registries.h"
#include "engine/foundation/standard_variables.h"
#include "engine/foundation/variable_set.h"

namespace {

using namespace engine;

void BM_AutoOperations(benchmark::State& state) {
  EngineStartup();
  for (auto _ : state) {
    TAutoOperations ops;
    benchmark::DoNotOptimize(ops.Operators()->Count());
  }
}
BENCHMARK(BM_AutoOperations);

void BM_FindBinary(benchmark::State& state) {
  EngineStartup();
  TAutoOperations ops;
  const PTypeInfo real = TypeInfoOf<TFloat>();
  for (auto _ : state) benchmark::DoNotOptimize(ops.Operators()->FindBinary(otPower, real, real));
}
BENCHMARK(BM_FindBinary);

// 2*a+sin(b): evaluation makes no look-up and no allocation of work areas.
void BM_CalculateFormula(benchmark::State& state) {
  EngineStartup();
  TAutoOperations ops;
  TAutoVariableSet vars;
  vars.Add(std::make_unique<TRealVariable>(u"a", 3.0));
  vars.Add(std::make_unique<TRealVariable>(u"b", 0.5));
  const PTypeInfo real = TypeInfoOf<TFloat>();
  TFormulaList product;
  product.push_back(std::make_unique<TLiteralFormula>(real, TValue::From(2.0)));
  product.push_back(std::make_unique<TVariableFormula>(vars.Values(u"a")));
  TFormulaList arguments;
  arguments.push_back(std::make_unique<TVariableFormula>(vars.Values(u"b")));
  TFormulaList sum;
  sum.push_back(std::make_unique<TBinaryOperationsFormula>(
      std::vector<TBinaryOperator*>{ops.Operators()->FindBinary(otMultiply, real, real)},
      std::move(product)));
  sum.push_back(std::make_unique<TFunctionFormula>(
      ops.Functions()->FindFunction(u"sin", {}, {real}), TFormulaList(), std::move(arguments)));
  TBinaryOperationsFormula root({ops.Operators()->FindBinary(otAdd, real, real)}, std::move(sum));
  for (auto _ : state) benchmark::DoNotOptimize(root.Calculate());
}
BENCHMARK(BM_CalculateFormula);

}  // namespace
