// The engine's bounds on the work of one request: every bound ends in the engine's own message
// naming it, and the same input just below the bound still gives its result.
#include "engine/foundation/work_bounds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "engine/expressions/translator.h"
#include "engine/foundation/utilities.h"
#include "support/primitive_check.h"
#include "support/raised.h"

namespace engine {
namespace {

using test_kit::RaisedBy;
using test_kit::TPrimitiveCheck;

const UString TooDeep = u"Expression nesting too deep: more than 200 levels.";
const UString TooLarge = u"Expression too large: more than 500000 nodes made for one request.";

UString Repeated(const UString& piece, int n) {
  UString r;
  for (int i = 0; i < n; ++i) r += piece;
  return r;
}

// n FOR statements, each running the next, around the formula i.
UString NestedFor(int n) { return Repeated(u"FOR{i=1:1}(", n) + u"i" + UString(n, u')'); }
// n IF statements whose true branch is the next.
UString NestedIf(int n) { return Repeated(u"IF{1>0}(", n) + u"1" + Repeated(u" 2)", n); }
UString NestedBrackets(int n) { return UString(n, u'(') + u"1" + UString(n, u')'); }
UString NestedCalls(int n) { return Repeated(u"sin(", n) + u"0" + UString(n, u')'); }

TEST(WorkBounds, MessagesNameTheBounds) {
  EXPECT_EQ(RaisedBy([] { RaiseNestingTooDeep(); }).message, TooDeep);
  EXPECT_EQ(MaxNestingDepth, 200);
  EXPECT_EQ(MaxRequestNodes, 500000);
}

TEST(WorkBounds, BracketNestingIsMeasuredInOnePass) {
  EXPECT_EQ(BracketNesting(u""), 0);
  EXPECT_EQ(BracketNesting(u"a+b"), 0);
  EXPECT_EQ(BracketNesting(u"f{p}(x[1]+(y))"), 2);
  EXPECT_EQ(BracketNesting(u"))(("), 2);  // a stray closing bracket does not go below 0
  EXPECT_EQ(BracketNesting(NestedBrackets(MaxNestingDepth)), MaxNestingDepth);
}

// Runs of prefix signs and of bars nest a level per sign (per pair of bars): a run longer than
// the bound is refused at once, before the builder scans the text once per level; shorter runs
// still calculate.
TEST(WorkBounds, LongRunsOfSignsAndBarsAreRefusedBeforeBuilding) {
  struct TRun {
    UString Text;
    const char16_t* Value;  // nullptr: refused
  };
  const TRun runs[] = {
      {UString(100000, u'-') + u"1", nullptr},
      {UString(MaxNestingDepth + 1, u'-') + u"1", nullptr},
      {UString(100000, u'√') + u"1", nullptr},
      {UString(50000, u'|') + u"1" + UString(50000, u'|'), nullptr},
      {UString(50000, u'‖') + u"1" + UString(50000, u'‖'), nullptr},
      {UString(MaxNestingDepth + 1, u'√') + u"1", nullptr},
      {u"√√16", u"2"},
      {u"|-3|+|2|", u"5"},
      {u"2-(-(-1))", u"1"},
  };
  for (const TRun& r : runs) {
    SCOPED_TRACE(ToUtf8(r.Text.substr(0, 20)));
    TTranslator t;
    if (r.Value == nullptr) {
      EXPECT_EQ(RaisedBy([&] { t.Calculate(r.Text); }).message, TooDeep);
    } else {
      EXPECT_EQ(TUtilities::SafeToString(t.Calculate(r.Text)), r.Value);
    }
  }
}

// Statements nest as deep as formulas do; a line nested beyond that is refused before any
// level runs, however deep it is (thousands of levels used to overflow the stack).
TEST(WorkBounds, StatementNestingAtAndBeyondTheBound) {
  struct Case {
    const char* name;
    std::function<UString(int)> line;
    UString atBound;  // the end of the message of the line nested MaxNestingDepth deep
  } cases[] = {
      {"FOR", NestedFor, u"i=1: i=1"},
      {"IF", NestedIf, u"IF: 1>0=True, running 1.\r1=1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTranslator t;
    UString msg;
    EXPECT_TRUE(t.Run(c.line(MaxNestingDepth), msg));
    EXPECT_EQ(msg.substr(msg.size() - c.atBound.size()), c.atBound);
    for (int n : {MaxNestingDepth + 1, 8000}) {
      EXPECT_FALSE(t.Run(c.line(n), msg)) << n;
      EXPECT_EQ(msg, TooDeep) << n;
    }
  }
}

TEST(WorkBounds, FormulaNestingAtAndBeyondTheBound) {
  TTranslator t;
  EXPECT_EQ(t.Calculate(NestedBrackets(MaxNestingDepth)).AsFloat(), 1);
  // Each call is one level and its argument one more.
  EXPECT_EQ(t.Calculate(NestedCalls(MaxNestingDepth - 1)).AsFloat(), 0);
  for (const UString& text :
       {NestedBrackets(MaxNestingDepth + 1), NestedBrackets(100000), NestedCalls(MaxNestingDepth),
        NestedCalls(MaxNestingDepth + 1), NestedCalls(25000)}) {
    const auto raised = RaisedBy([&] { t.Calculate(text); });
    EXPECT_EQ(raised.kind, u"EZovezudi") << text.size();
    EXPECT_EQ(raised.message, TooDeep) << text.size();
  }
}

// g_k(x) = g_(k-1)(x) + g_(k-1)(x) stands for 2^k copies of x.
void AddDoublingFunctions(TTranslator& t, int levels) {
  t.AddFunction(u"g0", u"x", {u"x"});
  for (int k = 1; k <= levels; ++k) {
    const UString call = u"g" + IntToStr(k - 1) + u"(x)";
    t.AddFunction(u"g" + IntToStr(k), call + u"+" + call, {u"x"});
  }
}

TEST(WorkBounds, UserFunctionsCallingEachOtherTwicePerLevel) {
  TTranslator t;
  AddDoublingFunctions(t, 30);
  t.Add(u"y", 3.0);
  EXPECT_EQ(t.Calculate(u"g10(y)").AsFloat(), 3072);
  const auto raised = RaisedBy([&] { t.Calculate(u"g30(y)"); });
  EXPECT_EQ(raised.kind, u"EZovezudi");
  EXPECT_EQ(raised.message, TooLarge);
  // Refused lines took only their own request: the next one runs.
  UString msg;
  EXPECT_TRUE(t.Run(u"g10(y)", msg));
  EXPECT_EQ(msg, u"g10(y)=3072");
}

// The product rule repeats every other factor once per factor: the derivative is checked here,
// its cost (and the refusal of 1250 factors) is in the benchmarks.
TEST(WorkBounds, DerivativeOfAProductOfManyDistinctFactors) {
  const auto product = [](int n) {
    UString f;
    for (int i = 1; i <= n; ++i) {
      if (i > 1) f += u"*";
      f += u"sin(" + IntToStr(i) + u"*x)";
    }
    return f;
  };
  TTranslator t;
  TPrimitiveCheck check(t);
  const UString d = t.Derivative(product(40), u"x");
  check.ExpectAgrees(*check.Tree(d), *check.Tree(product(40)), 0.3);
}

// (x+(x+…1)*x)*x, 1/(1+1/(1+…x)) and sin(sin(…x)): short formulas whose derivatives are
// built level by level; each derivative is checked against difference quotients.
TEST(WorkBounds, DerivativesOfDeepFormulasHaveTheRightValues) {
  const auto deepPolynomial = [](int n) {
    UString f = u"1";
    for (int i = 0; i < n; ++i) f = u"(x+" + f + u")*x";
    return f;
  };
  const auto deepFraction = [](int n) {
    UString f = u"x";
    for (int i = 0; i < n; ++i) f = u"1/(1+" + f + u")";
    return f;
  };
  struct Case {
    UString formula;
    TFloat x;
  } cases[] = {
      {deepPolynomial(30), 0.1},
      {deepFraction(30), 0.7},
      {Repeated(u"sin(", 80) + u"x" + UString(80, u')'), 0.4},
  };
  for (const Case& c : cases) {
    TTranslator t;
    TPrimitiveCheck check(t);
    const UString d = t.Derivative(c.formula, u"x");
    check.ExpectAgrees(*check.Tree(d), *check.Tree(c.formula), c.x);
  }
}

TEST(WorkBounds, LongProductOfOneFactorSimplifiesToAPower) {
  TTranslator t;
  EXPECT_EQ(t.Simplify(u"x" + Repeated(u"*x", 49999)), u"x^50000");
}

// d^n/dx^n arctan(x) = (-1)^(n-1)·(n-1)!·sin(n·(π/2-arctan(x)))/(1+x²)^(n/2)
TFloat ArctanDerivative(int n, TFloat x) {
  const TFloat sign = n % 2 == 1 ? 1 : -1;
  return sign * std::tgamma(n) * std::sin(n * (M_PI / 2 - std::atan(x))) /
         std::pow(1 + x * x, n / 2.0);
}

// d^n/dx^n ln(x)/x = (-1)^n·n!·(ln(x)-H_n)/x^(n+1)
TFloat LnOverXDerivative(int n, TFloat x) {
  TFloat harmonic = 0;
  for (int k = 1; k <= n; ++k) harmonic += 1.0 / k;
  const TFloat sign = n % 2 == 0 ? 1 : -1;
  return sign * std::tgamma(n + 1) * (std::log(x) - harmonic) / std::pow(x, n + 1);
}

// Repeated derivatives used to swell by a factor at every order and lose their values to
// overflowing denominators (the 10th of arctan(x) was NaN at 1.91).
TEST(WorkBounds, RepeatedDerivativesKeepShortTextsAndRightValues) {
  struct Case {
    UString formula;
    int order;
    std::function<TFloat(TFloat)> exact;
  } cases[] = {
      {u"arctan(x)", 10, [](TFloat x) { return ArctanDerivative(10, x); }},
      {u"1/(1+x^2)", 10, [](TFloat x) { return ArctanDerivative(11, x); }},
      {u"ln(x)/x", 10, [](TFloat x) { return LnOverXDerivative(10, x); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.formula));
    TTranslator t;
    TPrimitiveCheck check(t);
    const UString d = t.Derivative(c.formula, u"x", c.order);
    EXPECT_LT(d.size(), 2000u);
    const PExpression tree = check.Tree(d);
    for (TFloat x : {0.4, 1.91, 3.5}) {
      const std::optional<TFloat> v = check.Value(*tree, x);
      ASSERT_TRUE(v.has_value()) << x;
      const TFloat exact = c.exact(x);
      EXPECT_NEAR(*v, exact, 1e-9 * std::fabs(exact)) << x;
    }
  }
  TTranslator t;
  TPrimitiveCheck check(t);
  EXPECT_NEAR(*check.Value(*check.Tree(t.Derivative(u"arctan(x)", u"x", 10)), 1.91), 166.232, 1e-3);
}

// Without a closed form at hand, every order is checked against difference quotients of the
// order before it.
TEST(WorkBounds, RepeatedDerivativesAgreeOrderByOrder) {
  struct Case {
    UString formula;
    int order;
    TFloat x;
  } cases[] = {
      {u"sqrt(1+x^2)", 10, 0.8},
      {u"x^x", 10, 1.91},
      {u"sin(sin(x))", 15, 0.6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.formula));
    TTranslator t;
    TPrimitiveCheck check(t);
    PExpression before = check.Tree(c.formula);
    for (int k = 1; k <= c.order; ++k) {
      const UString d = t.Derivative(c.formula, u"x", k);
      EXPECT_LT(d.size(), 5000u) << k;
      PExpression tree = check.Tree(d);
      check.ExpectAgrees(*tree, *before, c.x);
      before = std::move(tree);
    }
  }
}

// Derivatives by a list of names collect their terms between the steps as well.
TEST(WorkBounds, DerivativesByManyNamesKeepShortTextsAndRightValues) {
  TTranslator t;
  TPrimitiveCheck check(t);
  t.Add(u"y", 0.5);
  TStringArray names{u"y"};
  for (int k = 0; k < 10; ++k) names.push_back(u"x");
  const UString d = t.Derivative(u"arctan(x)*exp(2*y)", names);
  EXPECT_LT(d.size(), 2000u);
  const TFloat x = 1.91;
  const TFloat exact = ArctanDerivative(10, x) * 2 * std::exp(1.0);
  EXPECT_NEAR(*check.Value(*check.Tree(d), x), exact, 1e-9 * std::fabs(exact));
}

TEST(WorkBounds, HugeOrdersEndAtZeroOrGoRoundTheirCycle) {
  constexpr int Huge = std::numeric_limits<int>::max();
  struct Case {
    const char16_t* formula;
    int order;
    const char16_t* derivative;
  } cases[] = {
      {u"x", Huge, u"0"},
      {u"x^3+y", 4, u"0"},
      {u"x^3+y", 1000000, u"0"},
      {u"sin(x)", Huge, u"-cos(x)"},  // Huge = 3 (mod 4)
      {u"sin(x)", Huge - 3, u"sin(x)"},
      {u"exp(x)", Huge, u"exp(x)"},
  };
  for (const Case& c : cases) {
    TTranslator t;
    EXPECT_EQ(t.Derivative(c.formula, u"x", c.order), c.derivative) << ToUtf8(c.formula);
  }
}

// A search's budget: the node beyond it raises, a nested scope joins the outer search, and
// nodes made outside every search are not counted.
TEST(WorkBounds, SearchBudgetCountsTheNodesOfTheOutermostSearch) {
  {
    TSearchBudget outer(3);
    EXPECT_TRUE(outer.Outermost());
    TSearchBudget::CountNode();
    {
      TSearchBudget inner(1000);
      EXPECT_FALSE(inner.Outermost());
      TSearchBudget::CountNode();
      TSearchBudget::CountNode();
    }
    EXPECT_EQ(TSearchBudget::Used(), 3);
    EXPECT_THROW(TSearchBudget::CountNode(), TSearchBudget::Exhausted);
  }
  EXPECT_EQ(TSearchBudget::Used(), 0);
  EXPECT_NO_THROW(TSearchBudget::CountNode());
  TSearchBudget next(1);
  EXPECT_NO_THROW(TSearchBudget::CountNode());
}

// Searches whose trees grew at every nested step ran until the request's node bound ended them
// in "Expression too large" ((cotan(x)/x)^7 ended in no primitive after some 400000 nodes); the
// search's node budget ends them in no primitive. The translator then finds the primitives of the
// largest searches that succeed, each within a budget of its own.
TEST(WorkBounds, IntegralSearchesThatGrowWithoutEndFindNoPrimitive) {
  TTranslator t;
  for (const char16_t* text :
       {u"(cotan(x)/x)^7", u"arcsec(x)^2/x^2", u"arcsec(x)^2/(x^2*sqrt(x^2-1))",
        u"arccsc(x)^3/(x*sqrt(x^2-1))^2"}) {
    const auto raised = RaisedBy([&] { t.Integral(text, u"x"); });
    EXPECT_EQ(raised.kind, u"EExpressionIntegral")
        << ToUtf8(text) << ": " << ToUtf8(raised.message);
  }
  TPrimitiveCheck check(t);
  for (const char16_t* text : {u"(x+1)^10*e^x", u"(x^2+1)^10", u"(x^3+2*x+1)^5*cos(x)"}) {
    SCOPED_TRACE(ToUtf8(text));
    UString primitive;
    ASSERT_NO_THROW(primitive = t.Integral(text, u"x"));
    check.ExpectAgrees(*check.Tree(text), *check.Tree(primitive), 0.7);
  }
}

}  // namespace
}  // namespace engine
