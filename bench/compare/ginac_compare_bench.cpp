// The engine's derivative side by side with GiNaC's, the computer-algebra library a C++ user
// would otherwise pick, on 300 seeded random formulas of x from a few characters to over a
// hundred. The engine's road is what the Derivative request costs (parse, simplify,
// differentiate, simplify, write the text); GiNaC's is its parse, diff and print. Each side
// keeps its translator or parser between formulas, as a program would.
// scripts/bench.sh prints the median of the per-formula ratios (engine time / GiNaC time), the
// median by formula length and the worst formula.
#include <benchmark/benchmark.h>
#include <ginac/ginac.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/engine_startup.h"
#include "engine/expressions/translator.h"
#include "engine/runtime/exceptions.h"

namespace {

using engine::TTranslator;

struct TFormulaPair {
  std::string engine;  // UTF-8; the engine's spelling
  std::string ginac;   // the same formula in GiNaC's spelling
};

// Draws a formula of x and small integers in both spellings at once.
class TFormulaDraw {
 public:
  explicit TFormulaDraw(unsigned seed) : FRandom(seed) {}

  TFormulaPair Next() { return Draw(Pick(5) + 1); }

 private:
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(FRandom); }

  static TFormulaPair Bracketed(const TFormulaPair& f) {
    return {"(" + f.engine + ")", "(" + f.ginac + ")"};
  }

  TFormulaPair Leaf() {
    if (Pick(3) > 0) return {"x", "x"};
    const std::string n = std::to_string(Pick(9) + 1);
    return {n, n};
  }

  TFormulaPair Draw(int depth) {
    if (depth <= 0) return Leaf();
    const int form = Pick(9);
    if (form < 3) {
      static const char* const engineNames[] = {"sin", "cos", "tan", "exp", "ln", "sqrt", "arctan"};
      static const char* const ginacNames[] = {"sin", "cos", "tan", "exp", "log", "sqrt", "atan"};
      const int k = Pick(7);
      const TFormulaPair inner = Draw(depth - 1);
      return {std::string(engineNames[k]) + "(" + inner.engine + ")",
              std::string(ginacNames[k]) + "(" + inner.ginac + ")"};
    }
    const TFormulaPair left = Draw(depth - 1);
    if (form == 8) {
      const std::string n = std::to_string(Pick(3) + 2);
      const TFormulaPair b = Bracketed(left);
      return {b.engine + "^" + n, b.ginac + "^" + n};
    }
    const TFormulaPair right = Draw(depth - 1);
    static const char signs[] = {'+', '-', '*', '*', '/'};
    const char sign = signs[form - 3];
    if (sign == '+' || sign == '-') {
      return {left.engine + sign + right.engine, left.ginac + sign + right.ginac};
    }
    const TFormulaPair l = Bracketed(left);
    const TFormulaPair r = Bracketed(right);
    return {l.engine + sign + r.engine, l.ginac + sign + r.ginac};
  }

  std::mt19937 FRandom;
};

constexpr int FormulaCount = 300;

// The formulas both sides answer (a draw that either refuses is replaced by the next draw).
const std::vector<TFormulaPair>& Formulas() {
  static const std::vector<TFormulaPair> formulas = [] {
    engine::EngineStartup();
    std::vector<TFormulaPair> r;
    TFormulaDraw draw(20261214);
    TTranslator t;
    const GiNaC::symbol x("x");
    GiNaC::parser reader(GiNaC::symtab{{"x", x}});
    while (static_cast<int>(r.size()) < FormulaCount) {
      TFormulaPair f = draw.Next();
      try {
        t.Derivative(engine::FromUtf8(f.engine), u"x");
        const GiNaC::ex e = reader(f.ginac);
        std::ostringstream os;
        os << e.diff(x);
      } catch (...) {
        continue;
      }
      r.push_back(std::move(f));
    }
    return r;
  }();
  return formulas;
}

const TFormulaPair& FormulaOf(const benchmark::State& state) {
  return Formulas()[static_cast<std::size_t>(state.range(0))];
}

void BM_Derivative_Engine(benchmark::State& state) {
  engine::EngineStartup();
  const engine::UString text = engine::FromUtf8(FormulaOf(state).engine);
  state.SetLabel(FormulaOf(state).engine);
  TTranslator t;
  for (auto _ : state) benchmark::DoNotOptimize(t.Derivative(text, u"x"));
}
BENCHMARK(BM_Derivative_Engine)->DenseRange(0, FormulaCount - 1)->MinTime(0.02);

void BM_Derivative_Ginac(benchmark::State& state) {
  const std::string text = FormulaOf(state).ginac;
  state.SetLabel(text);
  const GiNaC::symbol x("x");
  GiNaC::parser reader(GiNaC::symtab{{"x", x}});
  for (auto _ : state) {
    const GiNaC::ex e = reader(text);
    std::ostringstream os;
    os << e.diff(x);
    benchmark::DoNotOptimize(os.str());
  }
}
BENCHMARK(BM_Derivative_Ginac)->DenseRange(0, FormulaCount - 1)->MinTime(0.02);

}  // namespace
