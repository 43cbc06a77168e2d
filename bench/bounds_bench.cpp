// Inputs that once crashed the engine or kept it busy for seconds to minutes: deep statements,
// repeated derivatives, derivatives of short but deep formulas, long texts and user functions
// that call each other twice per level. Each ends with a result or with the engine's message
// naming the bound it reached; the benchmarks show what that costs.
#include <benchmark/benchmark.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/engine_startup.h"
#include "engine/expressions/translator.h"
#include "engine/runtime/exceptions.h"

namespace {

using engine::TTranslator;
using engine::UString;

UString Repeated(const UString& piece, int n) {
  UString r;
  for (int i = 0; i < n; ++i) r += piece;
  return r;
}

// The texts one after the other (appended, which also keeps GCC's -Wrestrict quiet about
// chains of operator+).
UString Joined(std::initializer_list<UString> parts) {
  UString r;
  for (const UString& p : parts) r += p;
  return r;
}

// Runs the request; a refusal by an engine exception is an outcome like a result, and the
// label says which it was.
void Measure(benchmark::State& state, const std::function<void(TTranslator&)>& request,
             const std::string& name = std::string()) {
  engine::EngineStartup();
  bool refused = false;
  for (auto _ : state) {
    TTranslator t;
    try {
      request(t);
    } catch (const engine::Exception&) {
      refused = true;
    }
  }
  state.SetLabel(name + (refused ? (name.empty() ? "refused" : " (refused)") : ""));
}

void BM_BoundsNestedFor(benchmark::State& state) {
  const UString line = Joined({Repeated(u"FOR{i=1:1}(", 6000), u"i", UString(6000, u')')});
  Measure(state, [&](TTranslator& t) {
    UString msg;
    benchmark::DoNotOptimize(t.Run(line, msg));
  });
}
BENCHMARK(BM_BoundsNestedFor)->Unit(benchmark::kMillisecond);

void BM_BoundsNestedIf(benchmark::State& state) {
  const UString line = Joined({Repeated(u"IF{1>0}(", 8000), u"1", Repeated(u" 2)", 8000)});
  Measure(state, [&](TTranslator& t) {
    UString msg;
    benchmark::DoNotOptimize(t.Run(line, msg));
  });
}
BENCHMARK(BM_BoundsNestedIf)->Unit(benchmark::kMillisecond);

struct TRepeated {
  const char16_t* formula;
  int order;
};
const std::vector<TRepeated> RepeatedDerivatives = {
    {u"arctan(x)", 10}, {u"ln(x)/x", 10},     {u"sqrt(1+x^2)", 10}, {u"1/(1+x^2)", 10},
    {u"x^x", 10},       {u"sin(sin(x))", 15}, {u"x", 2147483647},   {u"sin(x)", 2147483647},
};

void BM_BoundsRepeatedDerivative(benchmark::State& state) {
  const TRepeated& c = RepeatedDerivatives[static_cast<std::size_t>(state.range(0))];
  Measure(
      state,
      [&](TTranslator& t) { benchmark::DoNotOptimize(t.Derivative(c.formula, u"x", c.order)); },
      engine::ToUtf8(c.formula) + " order " + std::to_string(c.order));
}
BENCHMARK(BM_BoundsRepeatedDerivative)
    ->DenseRange(0, static_cast<int>(RepeatedDerivatives.size()) - 1)
    ->Unit(benchmark::kMillisecond);

UString DeepPolynomial(int n) {
  UString f = u"1";
  for (int i = 0; i < n; ++i) f = Joined({u"(x+", f, u")*x"});
  return f;
}

UString DeepFraction(int n) {
  UString f = u"x";
  for (int i = 0; i < n; ++i) f = Joined({u"1/(1+", f, u")"});
  return f;
}

UString NestedSines(int n) { return Joined({Repeated(u"sin(", n), u"x", UString(n, u')')}); }

UString DistinctFactors(int n) {
  UString f;
  for (int i = 1; i <= n; ++i) {
    if (i > 1) f += u"*";
    f += Joined({u"sin(", engine::IntToStr(i), u"*x)"});
  }
  return f;
}

void BM_BoundsDeepDerivative(benchmark::State& state) {
  static const std::vector<std::pair<const char*, UString>> formulas = {
      {"(x+(x+...1)*x)*x 50 deep", DeepPolynomial(50)},
      {"1/(1+1/(1+...x)) 50 deep", DeepFraction(50)},
      {"sin(sin(...x)) 150 deep", NestedSines(150)},
      {"product of 1250 distinct factors", DistinctFactors(1250)},
  };
  const auto& [name, formula] = formulas[static_cast<std::size_t>(state.range(0))];
  Measure(
      state, [&](TTranslator& t) { benchmark::DoNotOptimize(t.Derivative(formula, u"x")); }, name);
}
BENCHMARK(BM_BoundsDeepDerivative)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_BoundsLongProductSimplify(benchmark::State& state) {
  const UString text = Joined({u"x", Repeated(u"*x", 49999)});  // 100k characters
  Measure(state, [&](TTranslator& t) { benchmark::DoNotOptimize(t.Simplify(text)); });
}
BENCHMARK(BM_BoundsLongProductSimplify)->Unit(benchmark::kMillisecond);

void BM_BoundsNestedBrackets(benchmark::State& state) {
  const UString text = Joined({UString(100000, u'('), u"1", UString(100000, u')')});
  Measure(state, [&](TTranslator& t) { benchmark::DoNotOptimize(t.Calculate(text)); });
}
BENCHMARK(BM_BoundsNestedBrackets)->Unit(benchmark::kMillisecond);

void BM_BoundsNestedCallsRefused(benchmark::State& state) {
  // 100k characters
  const UString text = Joined({Repeated(u"sin(", 25000), u"1", UString(25000, u')')});
  Measure(state, [&](TTranslator& t) { benchmark::DoNotOptimize(t.Calculate(text)); });
}
BENCHMARK(BM_BoundsNestedCallsRefused)->Unit(benchmark::kMillisecond);

void BM_BoundsDoublingUserFunctions(benchmark::State& state) {
  Measure(state, [&](TTranslator& t) {
    t.AddFunction(u"g0", u"x", {u"x"});
    for (int k = 1; k <= 30; ++k) {
      const UString call = Joined({u"g", engine::IntToStr(k - 1), u"(x)"});
      t.AddFunction(Joined({u"g", engine::IntToStr(k)}), Joined({call, u"+", call}), {u"x"});
    }
    t.Add(u"y", 1.0);
    benchmark::DoNotOptimize(t.Calculate(u"g30(y)"));
  });
}
BENCHMARK(BM_BoundsDoublingUserFunctions)->Unit(benchmark::kMillisecond);

// Long sums and products, which once grew with the square of their terms: each request on
// each input, answered or refused by the node budget.
UString NumberedTerms(int n, const UString& before, const UString& after, const UString& sign) {
  UString r;
  for (int k = 0; k < n; ++k) {
    if (k > 0) r += sign;
    r += Joined({before, engine::IntToStr(k), after});
  }
  return r;
}

enum TLongRequest { lrSimplify, lrDerivative, lrIntegral };

void BM_BoundsLongChain(benchmark::State& state) {
  static const std::vector<std::pair<const char*, UString>> inputs = {
      {"v0+...+v99999", NumberedTerms(100000, u"v", u"", u"+")},
      {"sin(0*x)+...+sin(49999*x)", NumberedTerms(50000, u"sin(", u"*x)", u"+")},
      {"0*x^0+...+49999*x^49999",
       [] {
         UString r;
         for (int k = 0; k < 50000; ++k) {
           if (k > 0) r += u"+";
           const UString n = engine::IntToStr(k);
           r += Joined({n, u"*x^", n});
         }
         return r;
       }()},
      {"(x+0)*...*(x+299)", NumberedTerms(300, u"(x+", u")", u"*")},
  };
  static const char* const requests[] = {"Simplify", "Derivative", "Integral"};
  const auto& [name, text] = inputs[static_cast<std::size_t>(state.range(0))];
  const auto request = static_cast<TLongRequest>(state.range(1));
  Measure(
      state,
      [&](TTranslator& t) {
        switch (request) {
          case lrSimplify:
            benchmark::DoNotOptimize(t.Simplify(text));
            break;
          case lrDerivative:
            benchmark::DoNotOptimize(t.Derivative(text, u"x"));
            break;
          case lrIntegral:
            benchmark::DoNotOptimize(t.Integral(text, u"x"));
            break;
        }
      },
      std::string(requests[request]) + " " + name);
}
BENCHMARK(BM_BoundsLongChain)
    ->ArgsProduct({{0, 1, 2, 3}, {lrSimplify, lrDerivative, lrIntegral}})
    ->Unit(benchmark::kMillisecond);

// A loop inside a loop of a million passes each: refused by the passes booked for the line
// before the inner loop starts.
void BM_BoundsNestedLongLoops(benchmark::State& state) {
  Measure(state, [&](TTranslator& t) {
    UString msg;
    benchmark::DoNotOptimize(t.Run(u"FOR{i=1:1000000}(FOR{j=1:1000000}(j))", msg));
  });
}
BENCHMARK(BM_BoundsNestedLongLoops)->Unit(benchmark::kMillisecond);

// The longest loop allowed.
void BM_BoundsLongLoop(benchmark::State& state) {
  Measure(state, [&](TTranslator& t) {
    UString msg;
    benchmark::DoNotOptimize(t.Run(u"FOR{i=1:1000000}(i)", msg));
  });
}
BENCHMARK(BM_BoundsLongLoop)->Unit(benchmark::kMillisecond);

// 100,000 prefix signs or absolute-value bars, refused for their nesting.
void BM_BoundsPrefixSigns(benchmark::State& state) {
  const UString text = state.range(0) == 0
                           ? Joined({UString(100000, u'-'), u"x"})
                           : Joined({UString(50000, u'|'), u"x", UString(50000, u'|')});
  Measure(
      state, [&](TTranslator& t) { benchmark::DoNotOptimize(t.Calculate(text)); },
      state.range(0) == 0 ? "signs" : "bars");
}
BENCHMARK(BM_BoundsPrefixSigns)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

// A definite integral with its integrand scanned for poles on the interval: one that is
// refused, one that is answered.
void BM_BoundsDefiniteIntegralScan(benchmark::State& state) {
  const UString text = state.range(0) == 0 ? UString(u"1/cos(x)^2") : UString(u"x*sin(x)+1/(x+3)");
  Measure(state,
          [&](TTranslator& t) { benchmark::DoNotOptimize(t.Integral(text, u"x", u"1", u"2")); });
}
BENCHMARK(BM_BoundsDefiniteIntegralScan)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

}  // namespace
