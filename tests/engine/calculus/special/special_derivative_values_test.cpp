// Every derivative the engine writes for a special function it calculates can itself be read
// back and calculated, to the second order, and agrees with a difference quotient of the text
// it was taken from.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <utility>
#include <vector>

#include "engine/calculus/special/special_assembly.h"
#include "engine/expressions/translator.h"
#include "engine/foundation/functions.h"
#include "support/primitive_check.h"

namespace engine {
namespace {

using test_kit::TPrimitiveCheck;

struct DerivativeCase {
  UString call;
  std::vector<TFloat> points;
};

// One call of each special function the engine calculates, with points inside its domain.
const std::vector<DerivativeCase>& Cases() {
  static const std::vector<DerivativeCase> cases = {
      {u"erf(x)", {-1.2, 0.3, 2}},
      {u"erfc(x)", {-0.4, 0.7}},
      {u"erfi(x)", {-0.5, 0.4}},
      {u"\u0393(x)", {-1.5, 0.5, 3.7}},
      {u"\u0393log(x)", {-2.5, 0.5, 12.5}},
      {u"\u03C8(x)", {-0.5, 1.5, 11}},
      {u"\u03C8{1}(x)", {-1.25, 0.75, 4}},
      {u"\u03C8{2}(2*x+1)", {-0.6, 1.3}},
      {u"J\u2080(x)", {1.3, 9.5}},
      {u"J\u2081(x)", {0.6, 9.1}},
      {u"Y\u2080(x)", {1.3, 9}},
      {u"Y\u2081(x)", {2.2, 8.7}},
      {u"I\u2080(x)", {0.8, 9}},
      {u"I\u2081(x)", {0.8, 9}},
      {u"K\u2080(x)", {0.5, 3}},
      {u"K\u2081(x)", {0.5, 3}},
      {u"P{3}(x)", {-0.7, 0.4}},
      {u"P{2 0}(x)", {-0.3, 0.8}},
      {u"P{4 2}(x)", {-0.6, 0.2}},
      {u"P{3 1}(x)", {-0.5, 0.7}},
      {u"P{5 3}(x)", {-0.4, 0.6}},
  };
  return cases;
}

// Differentiated once and twice, each text calculates and is the derivative of the one before.
TEST(SpecialDerivativeValuesTest, DerivativeTextsCalculate) {
  for (const DerivativeCase& c : Cases()) {
    TTranslator t;
    TPrimitiveCheck check(t);
    const UString first = t.Derivative(c.call, u"x");
    const UString second = t.Derivative(c.call, u"x", 2);
    SCOPED_TRACE(ToUtf8(c.call) + "' = " + ToUtf8(first) + ", '' = " + ToUtf8(second));
    check.ExpectAgrees(*check.Tree(first), *check.Tree(c.call), c.points);
    check.ExpectAgrees(*check.Tree(second), *check.Tree(first), c.points);
  }
}

// The table above names every special function class the engine registers, by name and
// parameter count, so a new function cannot be missed.
TEST(SpecialDerivativeValuesTest, CasesCoverEverySpecialFunction) {
  TTranslator t;
  std::set<std::pair<UString, int>> covered;
  for (const DerivativeCase& c : Cases()) {
    const UString call = c.call;
    const auto brace = call.find(u'{');
    const auto paren = call.find(u'(');
    const UString name = call.substr(0, brace < paren ? brace : paren);
    int parameters = 0;
    if (brace < paren)
      parameters = call.substr(brace, paren - brace).find(u' ') == UString::npos ? 1 : 2;
    covered.insert({name, parameters});
  }
  for (TClass c : SpecialAssemblyClasses()) {
    if (!c->InheritsFrom(TFunction::StaticClass())) continue;
    std::unique_ptr<TFunction> f = TFunction::CreateFunction(c);
    ASSERT_TRUE(f) << ToUtf8(c->Name);
    EXPECT_TRUE(covered.count({f->Name(), f->ParameterCount()}) == 1) << ToUtf8(c->Name);
  }
}

// The first derivative the engine writes for `call`, calculated at x.
TValue DerivativeValueAt(const UString& call, TFloat x) {
  TTranslator t;
  t.Add(u"x", x);
  return t.Calculate(t.Derivative(call, u"x"));
}

// The derivative by x of the given order the engine writes for `call`, with its text, calculated
// with the variables set.
struct TDerivativeValue {
  UString Text;
  TValue Value;
};
TDerivativeValue DerivativeValueWith(const UString& call,
                                     std::initializer_list<std::pair<UString, TFloat>> values,
                                     int order = 1) {
  TTranslator t;
  for (const auto& [name, value] : values) t.Add(name, value);
  const UString d = t.Derivative(call, u"x", order);
  return {d, t.Calculate(d)};
}

// An infinity exactly; a finite value to a relative tolerance.
void ExpectValue(TFloat got, TFloat expected, TFloat tolerance) {
  if (std::isinf(expected))
    EXPECT_EQ(got, expected);
  else
    EXPECT_NEAR(got, expected, tolerance * std::fmax(1.0, std::fabs(expected)));
}

// P{n 0} is the polynomial P{n}: its derivative at the end points ±1 is n(n + 1)/2 times
// (±1)^(n + 1), not the 0/0 of the quotient by x² - 1.

TEST(SpecialDerivativeValuesTest, LegendreDerivativeAtTheEndPoints) {
  const struct {
    UString call;
    TFloat x, expected;
  } cases[] = {
      {u"P{2 0}(x)", 1, 3},  {u"P{2 0}(x)", -1, -3}, {u"P{2}(x)", 1, 3},   {u"P{2}(x)", -1, -3},
      {u"P{5 0}(x)", 1, 15}, {u"P{5 0}(x)", -1, 15}, {u"P{0 0}(x)", 1, 0}, {u"P{1 0}(x)", -1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(c.call) + "' at " + std::to_string(c.x));
    TValue v = DerivativeValueAt(c.call, c.x);
    ASSERT_TRUE(v.IsType<TFloat>());
    EXPECT_NEAR(v.AsType<TFloat>(), c.expected, 1e-13);
  }
}

// P{n m} with m >= 1 at and near the end points ±1: its derivative is ±∞ there for m = 1,
// -2x P{n}''(x) for m = 2 and 0 beyond, not the 0/0 of the quotient by x² - 1. The references
// are the derivative of (1 - x²)^(m/2) d^m P_n/dx^m to 40 digits.
TEST(SpecialDerivativeValuesTest, AssociatedLegendreDerivativeAtTheEndPoints) {
  constexpr TFloat inf = std::numeric_limits<TFloat>::infinity();
  const struct {
    UString call;
    TFloat x, expected;
  } cases[] = {
      {u"P{1 1}(x)", 1, -inf},
      {u"P{1 1}(x)", -1, inf},
      {u"P{1 1}(x)", 0.999999, -707.1062508563511490169707457877296295275},
      {u"P{1 1}(x)", 0.3, -0.3144854510165754887316334898977669912927},
      {u"P{2 1}(x)", 1, -inf},
      {u"P{2 1}(x)", -1, -inf},
      {u"P{2 1}(x)", 0.999999, -2121.3123886106744190166811572894985498},
      {u"P{2 1}(x)", -0.999999, -2121.3123886106744190166811572894985498},
      {u"P{2 1}(x)", 0.3, 2.5787806983359190075993946171616893286},
      {u"P{3 1}(x)", 1, -inf},
      {u"P{3 1}(x)", -1, inf},
      {u"P{3 1}(x)", 0.999999, -4242.605685372728248944386611895699171112},
      {u"P{3 1}(x)", -0.999999, 4242.605685372728248944386611895699171112},
      {u"P{3 1}(x)", 0.3, 4.552176903464930199390394766270177198962},
      {u"P{2 2}(x)", 1, -6},
      {u"P{2 2}(x)", -1, 6},
      {u"P{2 2}(x)", 0.999999, -5.999994},
      {u"P{2 2}(x)", 0.3, -1.8},
      {u"P{3 2}(x)", 1, -30},
      {u"P{3 2}(x)", -1, -30},
      {u"P{3 2}(x)", 0.999999, -29.999910000045},
      {u"P{3 2}(x)", -0.999999, -29.999910000045},
      {u"P{3 2}(x)", 0.3, 10.95},
      {u"P{4 2}(x)", 1, -90},
      {u"P{4 2}(x)", -1, 90},
      {u"P{4 2}(x)", 0.999999, -89.99949000062999979},
      {u"P{4 2}(x)", -0.999999, 89.99949000062999979},
      {u"P{4 2}(x)", 0.3, 30.33},
      {u"P{10 2}(x)", 1, -2970},
      {u"P{10 2}(x)", -1, 2970},
      {u"P{10 2}(x)", 0.999999, -2969.894071023160585600247723581106390749},
      {u"P{10 2}(x)", -0.999999, 2969.894071023160585600247723581106390749},
      {u"P{10 2}(x)", 0.3, -4.353811055859375},
      {u"P{5 3}(x)", 1, 0},
      {u"P{5 3}(x)", -1, 0},
      {u"P{5 3}(x)", 0.999999, -1.78190017905674037640201430833847206382},
      {u"P{5 3}(x)", -0.999999, 1.78190017905674037640201430833847206382},
      {u"P{5 3}(x)", 0.3, 254.6659940582713528619067401587256152527},
      {u"P{10 3}(x)", 1, 0},
      {u"P{10 3}(x)", -1, 0},
      {u"P{10 3}(x)", 0.999999, -109.2032051821506889514917343496275066316},
      {u"P{10 3}(x)", -0.999999, -109.2032051821506889514917343496275066316},
      {u"P{10 3}(x)", 0.3, 3002.876941228040616410558755085210866289},
      {u"P{6 4}(x)", 1, 0},
      {u"P{6 4}(x)", -1, 0},
      {u"P{6 4}(x)", 0.999999, -0.037799818560268379844075031185},
      {u"P{6 4}(x)", -0.999999, 0.037799818560268379844075031185},
      {u"P{6 4}(x)", 0.3, 2587.58955},
      {u"P{2 3}(x)", 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(c.call) + "' at " + std::to_string(c.x));
    TValue v = DerivativeValueAt(c.call, c.x);
    ASSERT_TRUE(v.IsType<TFloat>());
    const TFloat got = v.AsType<TFloat>();
    if (std::isinf(c.expected)) {
      EXPECT_EQ(got, c.expected);
      continue;
    }
    // Near ±1 the argument's own rounding moves the value by about 1e-16/(1 - x²) relatively.
    EXPECT_NEAR(got, c.expected, 1e-9 * std::fmax(1.0, std::fabs(c.expected)));
  }
}

// P{n} with a degree that is a variable, or a literal too high for the sum of lower polynomials:
// the quotient by x² - 1 is 0/0 at x = ±1, where P_n' is (±1)^(n+1) n(n + 1)/2. The references
// away from ±1 are P_n'(x) to 40 digits.
TEST(SpecialDerivativeValuesTest, LegendreOfAVariableDegreeAtTheEndPoints) {
  const struct {
    const char16_t* call;
    TFloat n, x, expected;
  } cases[] = {
      {u"P{n}(x)", 2, 1, 3},
      {u"P{n}(x)", 2, -1, -3},
      {u"P{n}(x)", 5, 1, 15},
      {u"P{n}(x)", 5, -1, 15},
      {u"P{n}(x)", 0, 1, 0},
      {u"P{n}(x)", 0, -1, 0},
      {u"P{n}(x)", 1, -1, 1},
      {u"P{n}(x)", 150, -1, -11325},
      {u"P{150}(x)", 0, 1, 11325},
      {u"P{n}(x)", 3, 0.3, -0.8250000000000000499600361081320433946171},
      {u"P{n}(x)", 4, -0.6, 0.7200000000000002531308496145356756858889},
      {u"P{n}(x)", 7, 0.999999, 27.99962200157498624295199171515138863128},
      {u"P{n}(x)", 10, -0.25, -1.2962599098682403564453125},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(c.call) + "' at n = " + std::to_string(c.n) +
                 ", x = " + std::to_string(c.x));
    TTranslator t;
    t.Add(u"n", c.n);
    t.Add(u"x", c.x);
    const UString d = t.Derivative(c.call, u"x");
    SCOPED_TRACE(ToUtf8(d));
    TValue v = t.Calculate(d);
    ASSERT_TRUE(v.IsType<TFloat>());
    EXPECT_NEAR(v.AsType<TFloat>(), c.expected, 1e-9 * std::fmax(1.0, std::fabs(c.expected)));
  }
}

// P{n m} with a degree that is a variable: the derivative written for every x is the quotient by
// x² - 1, 0/0 at x = ±1, where it has the values of the literal degrees above. The references
// away from ±1 are the derivative of (1 - x²)^(m/2) d^m P_n/dx^m to 40 digits.
TEST(SpecialDerivativeValuesTest, AssociatedLegendreOfAVariableDegreeAtTheEndPoints) {
  constexpr TFloat inf = std::numeric_limits<TFloat>::infinity();
  const struct {
    const char16_t* call;
    TFloat n, x, expected;
  } cases[] = {
      {u"P{n 0}(x)", 2, 1, 3},
      {u"P{n 0}(x)", 2, -1, -3},
      {u"P{n 0}(x)", 5, -1, 15},
      {u"P{n 0}(x)", 0, 1, 0},
      {u"P{n 0}(x)", 3, 0.3, -0.8250000000000000499600361081320433946171},
      {u"P{n 1}(x)", 1, 1, -inf},
      {u"P{n 1}(x)", 1, -1, inf},
      {u"P{n 1}(x)", 2, 1, -inf},
      {u"P{n 1}(x)", 2, -1, -inf},
      {u"P{n 1}(x)", 3, -1, inf},
      {u"P{n 1}(x)", 0, 1, 0},
      {u"P{n 1}(x)", 5, 0.3, -10.9149055144543510721117985807116794923},
      {u"P{n 1}(x)", 2, 0.5, 1.732050807568877293527446341505872366943},
      {u"P{n 2}(x)", 2, 1, -6},
      {u"P{n 2}(x)", 2, -1, 6},
      {u"P{n 2}(x)", 3, -1, -30},
      {u"P{n 2}(x)", 10, 1, -2970},
      {u"P{n 2}(x)", 10, -1, 2970},
      {u"P{n 2}(x)", 1, 1, 0},
      {u"P{n 2}(x)", 3, 0.999999, -29.999910000045},
      {u"P{n 2}(x)", 4, -0.6, -26.64000000000000237143638059933418397649},
      {u"P{n 3}(x)", 5, 1, 0},
      {u"P{n 3}(x)", 10, -1, 0},
      {u"P{n 3}(x)", 6, 0.2, -201.477389915196163788920489416997824206},
      {u"P{n 4}(x)", 6, -1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(c.call) + "' at n = " + std::to_string(c.n) +
                 ", x = " + std::to_string(c.x));
    const TDerivativeValue d = DerivativeValueWith(c.call, {{u"n", c.n}, {u"x", c.x}});
    SCOPED_TRACE(ToUtf8(d.Text));
    ASSERT_TRUE(d.Value.IsType<TFloat>());
    ExpectValue(d.Value.AsType<TFloat>(), c.expected, 1e-9);
  }
}

// P{n m} with an order that is a variable too: at x = ±1 the value is chosen by the order's value
// (those of the literal orders above); between them the quotient by x² - 1. The references away
// from ±1 are the derivative of (1 - x²)^(m/2) d^m P_n/dx^m to 40 digits.
TEST(SpecialDerivativeValuesTest, AssociatedLegendreOfAVariableOrderAtTheEndPoints) {
  constexpr TFloat inf = std::numeric_limits<TFloat>::infinity();
  const struct {
    const char16_t* call;
    TFloat n, m, x, expected;
  } cases[] = {
      {u"P{n m}(x)", 2, 0, 1, 3},
      {u"P{n m}(x)", 5, 0, -1, 15},
      {u"P{n m}(x)", 2, 1, 1, -inf},
      {u"P{n m}(x)", 3, 1, -1, inf},
      {u"P{n m}(x)", 0, 1, 1, 0},
      {u"P{n m}(x)", 3, 2, -1, -30},
      {u"P{n m}(x)", 10, 2, 1, -2970},
      {u"P{n m}(x)", 1, 2, -1, 0},
      {u"P{n m}(x)", 5, 3, 1, 0},
      {u"P{n m}(x)", 6, 4, -1, 0},
      {u"P{n m}(x)", 2, 3, 1, 0},
      {u"P{3 m}(x)", 0, 2, 1, -30},
      {u"P{3 m}(x)", 0, 1, -1, inf},
      {u"P{n 150}(x)", 200, 0, 1, 0},
      {u"P{n m}(x)", 10, 3, 0.3, 3002.876941228040616410558755085210866289},
      {u"P{n m}(x)", 5, 1, 0.3, -10.91490551445435109531294071516115479811},
      {u"P{n m}(x)", 7, 2, -0.4, -131.639256},
      {u"P{4 m}(x)", 0, 3, 0.6, -36.96},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(c.call) + "' at n = " + std::to_string(c.n) +
                 ", m = " + std::to_string(c.m) + ", x = " + std::to_string(c.x));
    const TDerivativeValue d = DerivativeValueWith(c.call, {{u"n", c.n}, {u"m", c.m}, {u"x", c.x}});
    SCOPED_TRACE(ToUtf8(d.Text));
    ASSERT_TRUE(d.Value.IsType<TFloat>());
    ExpectValue(d.Value.AsType<TFloat>(), c.expected, 1e-9);
  }
}

// The second derivative of P_n with a degree that is a variable at x = ±1, where the quotients
// of the general form are 0/0: P_n''(±1) = (±1)^n (n-1)n(n+1)(n+2)/8. The references between
// are P_n''(x) to 40 digits.
TEST(SpecialDerivativeValuesTest, SecondDerivativeOfAVariableDegreeAtTheEndPoints) {
  const struct {
    const char16_t* call;
    TFloat n, x, expected;
  } cases[] = {
      {u"P{n}(x)", 2, 1, 3},
      {u"P{n}(x)", 2, -1, 3},
      {u"P{n}(x)", 3, 1, 15},
      {u"P{n}(x)", 3, -1, -15},
      {u"P{n}(x)", 5, -1, -105},
      {u"P{n}(x)", 7, 1, 378},
      {u"P{n}(x)", 10, -1, 1485},
      {u"P{n}(x)", 0, 1, 0},
      {u"P{n}(x)", 1, -1, 0},
      {u"P{n 0}(x)", 3, -1, -15},
      {u"P{n 0}(x)", 10, 1, 1485},
      {u"P{n}(x)", 3, 0.3, 4.5},
      {u"P{n}(x)", 6, -0.7, 1.3558125},
      {u"P{n}(x)", 4, 0.999, 44.8950525},
      {u"P{n}(x)", 9, 0.5, 33.11279296875},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(c.call) + "'' at n = " + std::to_string(c.n) +
                 ", x = " + std::to_string(c.x));
    const TDerivativeValue d = DerivativeValueWith(c.call, {{u"n", c.n}, {u"x", c.x}}, 2);
    SCOPED_TRACE(ToUtf8(d.Text));
    ASSERT_TRUE(d.Value.IsType<TFloat>());
    // Near ±1 the general form loses about 1e-16/(1 - x²)² relatively to cancellation.
    ExpectValue(d.Value.AsType<TFloat>(), c.expected, 1e-8);
  }
}

// Third and higher derivatives of P_n with a degree that is a variable at x = ±1:
// P_n^(k)(±1) = (±1)^(n+k) (n+k)!/((n-k)! 2^k k!), 0 for k > n. The references between are
// P_n^(k)(x) to 40 digits.
TEST(SpecialDerivativeValuesTest, HigherDerivativesOfAVariableDegreeAtTheEndPoints) {
  const struct {
    const char16_t* call;
    int order;
    TFloat n, x, expected;
  } cases[] = {
      {u"P{n}(x)", 3, 3, 1, 15},
      {u"P{n}(x)", 3, 3, -1, 15},
      {u"P{n}(x)", 3, 4, -1, -105},
      {u"P{n}(x)", 3, 9, 1, 13860},
      {u"P{n}(x)", 3, 20, -1, -1514205},
      {u"P{n}(x)", 4, 3, 1, 0},
      {u"P{n}(x)", 4, 4, 1, 105},
      {u"P{n}(x)", 4, 9, -1, -135135},
      {u"P{n}(x)", 4, 20, 1, 77224455},
      {u"P{n}(x)", 5, 9, 1, 945945},
      {u"P{n}(x)", 5, 20, -1, -3088978200},
      {u"P{n 0}(x)", 3, 9, -1, 13860},
      {u"P{n}(x)", 3, 6, 0.3, -94.9725},
      {u"P{n}(x)", 3, 12, 0.8, -2647.95675144},
      {u"P{n}(x)", 4, 9, -0.45, 2492.4331072265625},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(c.call) + " derived " + std::to_string(c.order) +
                 " times at n = " + std::to_string(c.n) + ", x = " + std::to_string(c.x));
    const TDerivativeValue d = DerivativeValueWith(c.call, {{u"n", c.n}, {u"x", c.x}}, c.order);
    ASSERT_TRUE(d.Value.IsType<TFloat>());
    ExpectValue(d.Value.AsType<TFloat>(), c.expected, 1e-8);
  }
}

// d^k P_n/dx^k of the variable degree n at x, against a 40-digit reference.
struct TOrderCase {
  int order;
  TFloat n, x, expected;
};

template <std::size_t N>
void ExpectDerivativesOfOrder(const TOrderCase (&cases)[N], TFloat tolerance) {
  for (const TOrderCase& c : cases) {
    SCOPED_TRACE("P{n}(x) derived " + std::to_string(c.order) +
                 " times at n = " + std::to_string(c.n) + ", x = " + std::to_string(c.x));
    const TDerivativeValue d = DerivativeValueWith(u"P{n}(x)", {{u"n", c.n}, {u"x", c.x}}, c.order);
    ASSERT_TRUE(d.Value.IsType<TFloat>());
    ExpectValue(d.Value.AsType<TFloat>(), c.expected, tolerance);
  }
}

// Derivatives of P_n of the orders that stepwise differentiation made too large to write, for a
// degree that is a variable: at x = ±1 P_n^(k)(±1) = (±1)^(n+k) Π_(j<k) (n(n+1) - j(j+1))/(2^k k!),
// 0 for n < k everywhere; near ±1 (0.999, -0.97) and beyond them (1.5, -2) too. The references
// are P_n^(k)(x) to 40 digits.
TEST(SpecialDerivativeValuesTest, DerivativesOfHighOrderOfAVariableDegree) {
  const TOrderCase cases[] = {
      {3, 2, 1, 0.0},
      {3, 2, -1, 0.0},
      {3, 2, 0.3, 0.0},
      {3, 2, -0.55, 0.0},
      {3, 2, 0.999, 0.0},
      {3, 2, -0.97, 0.0},
      {3, 2, 1.5, 0.0},
      {3, 2, -2, 0.0},
      {6, 3, 1, 0.0},
      {6, 3, -1, 0.0},
      {6, 3, 0.3, 0.0},
      {6, 3, -0.55, 0.0},
      {6, 3, 0.999, 0.0},
      {6, 3, -0.97, 0.0},
      {6, 3, 1.5, 0.0},
      {6, 3, -2, 0.0},
      {6, 6, 1, 10395.0},
      {6, 6, -1, 10395.0},
      {6, 6, 0.3, 10395.0},
      {6, 6, -0.55, 10395.0},
      {6, 6, 0.999, 10395.0},
      {6, 6, -0.97, 10395.0},
      {6, 6, 1.5, 10395.0},
      {6, 6, -2, 10395.0},
      {6, 10, 1, 18918900.0},
      {6, 10, -1, 18918900.0},
      {6, 10, 0.3, -300987.8746875},
      {6, 10, -0.55, 143709.21017578125},
      {6, 10, 0.999, 18827163.158318267878125},
      {6, 10, -0.97, 16298782.48751878125},
      {6, 10, 1.5, 118976865.8203125},
      {6, 10, -2, 402280003.125},
      {7, 5, 1, 0.0},
      {7, 5, -1, 0.0},
      {7, 5, 0.3, 0.0},
      {7, 5, -0.55, 0.0},
      {7, 5, 0.999, 0.0},
      {7, 5, -0.97, 0.0},
      {7, 5, 1.5, 0.0},
      {7, 5, -2, 0.0},
      {7, 12, 1, 1571349780.0},
      {7, 12, -1, -1571349780.0},
      {7, 12, 0.3, 20132.91905625},
      {7, 12, -0.55, 12986085.7311732421875},
      {7, 12, 0.999, 1561551734.198729399849848125},
      {7, 12, -0.97, -1296675680.1039573406875},
      {7, 12, 1.5, 16267459978.30078125},
      {7, 12, -2, -75326580078.75},
      {8, 8, 1, 2027025.0},
      {8, 8, -1, 2027025.0},
      {8, 8, 0.3, 2027025.0},
      {8, 8, -0.55, 2027025.0},
      {8, 8, 0.999, 2027025.0},
      {8, 8, -0.97, 2027025.0},
      {8, 8, 1.5, 2027025.0},
      {8, 8, -2, 2027025.0},
      {8, 15, 1, 496939367925.0},
      {8, 15, -1, -496939367925.0},
      {8, 15, 0.3, 577930602.57979921875},
      {8, 15, -0.55, 2284197455.345598028564453125},
      {8, 15, 0.999, 492318625815.3946669881554443555546875},
      {8, 15, -0.97, -372555569453.269026454082578125},
      {8, 15, 1.5, 14777527101483.14208984375},
      {8, 15, -2, -130056938439553.125},
      {9, 4, 1, 0.0},
      {9, 4, -1, 0.0},
      {9, 4, 0.3, 0.0},
      {9, 4, -0.55, 0.0},
      {9, 4, 0.999, 0.0},
      {9, 4, -0.97, 0.0},
      {9, 4, 1.5, 0.0},
      {9, 4, -2, 0.0},
      {9, 20, 1, 1192202719958250.0},
      {9, 20, -1, -1192202719958250.0},
      {9, 20, 0.3, 87606858965.9236674433154296875},
      {9, 20, -0.55, -451882943906.5478157325427126884460449219},
      {9, 20, 0.999, 1172669415675737.440680867139528225625061},
      {9, 20, -0.97, -712912209390080.0141286074709599882230957},
      {9, 20, 1.5, 344515208671070032.2740077972412109375},
      {9, 20, -2, -11293195791073030795.8984375},
      {10, 10, 1, 654729075.0},
      {10, 10, -1, 654729075.0},
      {10, 10, 0.3, 654729075.0},
      {10, 10, -0.55, 654729075.0},
      {10, 10, 0.999, 654729075.0},
      {10, 10, -0.97, 654729075.0},
      {10, 10, 1.5, 654729075.0},
      {10, 10, -2, 654729075.0},
      {10, 25, 1, 2126522820799377000.0},
      {10, 25, -1, -2126522820799377000.0},
      {10, 25, 0.3, -18058475841457.78137730366131536865234375},
      {10, 25, -0.55, 79728261671363.48708315537423449114523828},
      {10, 25, 0.999, 2074886085838434644.845851292270878189264},
      {10, 25, -0.97, -982341920613948267.2755235918169035590419},
      {10, 25, 1.5, 6670878588444991599184.181543067097663879},
      {10, 25, -2, -826854497619161386198920.7763671875},
      {16, 20, 1, 11303797869311688365625.0},
      {16, 20, 0.4, 40826658186808097979.375},
  };
  ExpectDerivativesOfOrder(cases, 1e-9);
}

// The same orders in the derivative notation of a formula, for P{n 0} = P{n} too, calculated;
// 40-digit references.
TEST(SpecialDerivativeValuesTest, DerivativeNotationOfHighOrderOfAVariableDegree) {
  const struct {
    const char16_t* formula;
    TFloat n, x, expected;
  } cases[] = {
      {u"\u2202\u2076P{n}(x)/\u2202x\u2076", 8, 0.3, 23648.625},
      {u"\u2202\u2079P{n}(x)/\u2202x\u2079", 10, -1, -654729075},
      {u"\u2202\u2077P{n}(x)/\u2202x\u2077", 9, 1.5, 37753340.625},
      {u"\u2202\u2078P{n}(x)/\u2202x\u2078", 5, 0.6, 0},
      {u"\u2202\u2076P{n 0}(x)/\u2202x\u2076", 8, 0.3, 23648.625},
      {u"\u2202\u2079P{n 0}(x)/\u2202x\u2079", 10, 1, 654729075},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(c.formula) + " at n = " + std::to_string(c.n) +
                 ", x = " + std::to_string(c.x));
    TTranslator t;
    t.Add(u"n", c.n);
    t.Add(u"x", c.x);
    const TValue v = t.Calculate(c.formula);
    ASSERT_TRUE(v.IsType<TFloat>());
    ExpectValue(v.AsType<TFloat>(), c.expected, 1e-9);
  }
}

// Derivatives of P_n for a variable degree just beside ±1 (1.000001, -1.001) and far beyond
// them, where a sum of P_n and P_(n+1) over (x² - 1)^k cancels to nothing (d⁴P₂/dx⁴ came out
// -1.78e9 at 1.000001, d¹⁴P₁₃/dx¹⁴ 8.26e8 at 1.5), and of the orders 17 to 20 that were too
// large to write. The references are P_n^(k)(x) to 40 digits.
TEST(SpecialDerivativeValuesTest, DerivativesOfAVariableDegreeBesideAndBeyondTheEndPoints) {
  const TOrderCase cases[] = {
      {2, 2, 1.000001, 3.0},
      {4, 2, 1.000001, 0.0},
      {12, 12, 1.001, 316234143225.0},
      {14, 13, 1.5, 0.0},
      {13, 12, 3, 0.0},
      {3, 10, 1.0001, 25771.54569232853290834547810892815625000},
      {5, 9, 1.0001, 946418.0535867433810809375000000000000000},
      {5, 20, -1.001, -3190735608.134331661024137153838432527746},
      {7, 15, 1.000001, 43212615891.68698118128452380742055514168},
      {2, 30, -1.000001, 107896.6144732296242970097812182355543759},
      {3, 50, -1.000001, -344471462.7289042980819067509450698869058},
      {15, 25, 1.5, 597317908237654438785771980.0448417663574},
      {16, 18, 2, 440119861018018118437.5},
      {20, 30, 1.001, 3325499736711551756843154064066829.051027},
      {18, 25, 0.7, 292798093970525835885953385.0355664062500},
      {17, 30, 1, 890858632893038823909298528125.0},
      {19, 22, -1.000001, -87420745092681466579515468.95486289176216},
  };
  ExpectDerivativesOfOrder(cases, 1e-10);
}

// The second derivative of P{n 1} = (1 - x²)^(1/2) P_n'(x) at ±1: -∞ at 1 and (-1)^n ∞ at -1
// (-1/(1 - x²)^(3/2) times P_n'(±1) outgrows the other terms); 40-digit references between.
TEST(SpecialDerivativeValuesTest, SecondDerivativeOfOrderOneAtTheEndPoints) {
  constexpr TFloat inf = std::numeric_limits<TFloat>::infinity();
  const struct {
    const char16_t* call;
    TFloat x, expected;
  } cases[] = {
      {u"P{1 1}(x)", 1, -inf},
      {u"P{1 1}(x)", -1, -inf},
      {u"P{2 1}(x)", 1, -inf},
      {u"P{2 1}(x)", -1, inf},
      {u"P{3 1}(x)", -1, -inf},
      {u"P{6 1}(x)", -1, inf},
      {u"P{10 1}(x)", 1, -inf},
      {u"P{2 1}(x)", 0.3, -2.923677929231020351170941911433721747494},
      {u"P{3 1}(x)", -0.5, 3.752776749732567469309467073262723461709},
      {u"P{5 1}(x)", 0.999, -171313.2233690408240459813735035247821739},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(c.call) + "'' at " + std::to_string(c.x));
    TTranslator t;
    t.Add(u"x", c.x);
    const UString d = t.Derivative(c.call, u"x", 2);
    SCOPED_TRACE(ToUtf8(d));
    TValue v = t.Calculate(d);
    ASSERT_TRUE(v.IsType<TFloat>());
    const TFloat got = v.AsType<TFloat>();
    if (std::isinf(c.expected)) {
      EXPECT_EQ(got, c.expected);
      continue;
    }
    EXPECT_NEAR(got, c.expected, 1e-9 * std::fmax(1.0, std::fabs(c.expected)));
  }
}

}  // namespace
}  // namespace engine
