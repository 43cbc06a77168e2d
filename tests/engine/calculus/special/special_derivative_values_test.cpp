// Every derivative the engine writes for a special function it calculates can itself be read
// back and calculated, to the second order, and agrees with a difference quotient of the text
// it was taken from.
#include <gtest/gtest.h>

#include <cmath>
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
    TTranslator t;
    t.Add(u"x", c.x);
    const UString d = t.Derivative(c.call, u"x");
    SCOPED_TRACE(ToUtf8(c.call) + "' = " + ToUtf8(d) + " at " + std::to_string(c.x));
    TValue v = t.Calculate(d);
    ASSERT_TRUE(v.IsType<TFloat>());
    EXPECT_NEAR(v.AsType<TFloat>(), c.expected, 1e-13);
  }
}

}  // namespace
}  // namespace engine
