// The engine side by side with muparser, the parser a C++ user would otherwise pick for "give me
// the number", on three formulas of growing size with a = 2, b = 3. Two roads each:
//  - Go: what one press of Go costs (a new translator, two variables, the syntax check and the
//    calculation; muparser: a new parser, two variables, the expression and its evaluation);
//  - compiled: a formula built once and calculated again and again (muparser: Eval again).
// scripts/bench.sh prints the ratio of each engine benchmark to its muparser twin.
#include <benchmark/benchmark.h>
#include <muParser.h>

#include <array>
#include <memory>
#include <string>

#include "engine/engine_startup.h"
#include "engine/expressions/translator.h"
#include "engine/foundation/formulae.h"

namespace {

using engine::TTranslator;

struct TCase {
  const char16_t* engineText;
  const char* muparserText;
};

// muparser spells the natural logarithm "ln" as well, so the texts are the same.
const std::array<TCase, 3> kCases{{
    {u"2*a+sin(b)", "2*a+sin(b)"},
    {u"(a^2/sin(2*3.14159265358979/b))-a/2", "(a^2/sin(2*3.14159265358979/b))-a/2"},
    {u"sqrt(a^2+b^2)*exp(-a/b)+ln(1+a*b)-cos(a)*tan(b/3)",
     "sqrt(a^2+b^2)*exp(-a/b)+ln(1+a*b)-cos(a)*tan(b/3)"},
}};

const TCase& CaseOf(const benchmark::State& state) {
  return kCases[static_cast<std::size_t>(state.range(0))];
}

void BM_GoRoad_Engine(benchmark::State& state) {
  engine::EngineStartup();
  const engine::UString text = CaseOf(state).engineText;
  state.SetLabel(CaseOf(state).muparserText);
  for (auto _ : state) {
    TTranslator t;
    t.Add(u"a", 2.0);
    t.Add(u"b", 3.0);
    t.CheckSyntax(text);
    benchmark::DoNotOptimize(t.Calculate(text));
  }
}
BENCHMARK(BM_GoRoad_Engine)->DenseRange(0, 2);

void BM_GoRoad_Muparser(benchmark::State& state) {
  const std::string text = CaseOf(state).muparserText;
  double a = 2;
  double b = 3;
  for (auto _ : state) {
    mu::Parser p;
    p.DefineVar("a", &a);
    p.DefineVar("b", &b);
    p.SetExpr(text);
    benchmark::DoNotOptimize(p.Eval());
  }
}
BENCHMARK(BM_GoRoad_Muparser)->DenseRange(0, 2);

void BM_Compiled_Engine(benchmark::State& state) {
  engine::EngineStartup();
  TTranslator t;
  t.Add(u"a", 2.0);
  t.Add(u"b", 3.0);
  const std::unique_ptr<engine::TFormula> f = t.BuildFormula(CaseOf(state).engineText);
  state.SetLabel(CaseOf(state).muparserText);
  for (auto _ : state) benchmark::DoNotOptimize(f->Calculate());
}
BENCHMARK(BM_Compiled_Engine)->DenseRange(0, 2);

void BM_Compiled_Muparser(benchmark::State& state) {
  double a = 2;
  double b = 3;
  mu::Parser p;
  p.DefineVar("a", &a);
  p.DefineVar("b", &b);
  p.SetExpr(CaseOf(state).muparserText);
  p.Eval();  // muparser compiles its bytecode on the first evaluation
  for (auto _ : state) benchmark::DoNotOptimize(p.Eval());
}
BENCHMARK(BM_Compiled_Muparser)->DenseRange(0, 2);

}  // namespace
