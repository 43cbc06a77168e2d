// Cost of the recognisers on the road of every calculation: the chain splits are one pass over
// the text, so the time per character should stay flat as formulas grow.
#include <benchmark/benchmark.h>

#include "engine/engine_startup.h"
#include "engine/foundation/parser.h"

namespace {

using engine::TParser;
using engine::TStringArray;
using engine::UString;

// a sum of n terms, each a call, a product and a power: sin(x1)*2^k+...
UString LongSum(int n) {
  UString text;
  for (int i = 0; i < n; ++i) {
    if (i) text += u'+';
    text += u"sin(x" + engine::IntToStr(i) + u")*2^" + engine::IntToStr(i % 7) + u"-1e-5";
  }
  return text;
}

void BM_SumSplit(benchmark::State& state) {
  engine::EngineStartup();
  const UString text = LongSum(static_cast<int>(state.range(0)));
  TStringArray operands, operators;
  for (auto _ : state)
    benchmark::DoNotOptimize(TParser::IsSummExpression(text, operands, operators));
  state.SetBytesProcessed(state.iterations() * text.size() * sizeof(char16_t));
  state.SetComplexityN(static_cast<benchmark::IterationCount>(text.size()));
}
BENCHMARK(BM_SumSplit)->RangeMultiplier(8)->Range(8, 4096)->Complexity(benchmark::oN);

void BM_Call(benchmark::State& state) {
  engine::EngineStartup();
  const UString text = u"f{1 2}(" + LongSum(static_cast<int>(state.range(0))) + u" y)";
  UString name;
  TStringArray parameters, arguments;
  for (auto _ : state)
    benchmark::DoNotOptimize(TParser::IsFunction(text, name, parameters, arguments));
  state.SetComplexityN(static_cast<benchmark::IterationCount>(text.size()));
}
BENCHMARK(BM_Call)->RangeMultiplier(8)->Range(8, 4096)->Complexity(benchmark::oN);

void BM_EvaluateLiteral(benchmark::State& state) {
  engine::EngineStartup();
  const UString texts[] = {u"2.5", u"True", u"1e-5+2I", u"x", u"\u03C0"};
  engine::TValue value;
  engine::PTypeInfo type = nullptr;
  for (auto _ : state)
    for (const UString& t : texts)
      benchmark::DoNotOptimize(TParser::EvaluateLiteral(t, value, type));
  state.SetItemsProcessed(state.iterations() * std::size(texts));
}
BENCHMARK(BM_EvaluateLiteral);

}  // namespace
