// Random formulas through Simplify, Derivative and Integral: every result text must read back
// through Calculate and agree with a numeric check of the formula it came from, the simplified
// text in value, the derivative with a difference quotient of the formula, and the derivative
// of the primitive (a difference quotient) with the formula itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <random>

#include "engine/expressions/translator.h"
#include "engine/foundation/variables.h"
#include "engine/runtime/exceptions.h"
#include "support/primitive_check.h"
#include "support/random_formula.h"

namespace engine {
namespace {

using namespace test_kit;

// Formula text in x and y over sums, products, quotients, powers with number and variable
// exponents, negations, absolute values, roots and functions, with negative numbers among the
// leaves; seeded, so every run meets the same formulas.
class TFormulaGenerator : TRandomFormulaBase {
 public:
  explicit TFormulaGenerator(unsigned seed) : TRandomFormulaBase(seed) {}

  UString Next(int depth) {
    if (depth <= 0) return Leaf();
    // one draw per statement: the evaluation order of an operator's operands is unspecified
    const int pick = Pick(11);
    if (pick == 0) return Leaf();
    if (pick == 1 || pick == 2) {
      const UString f = Function();
      return f + u"(" + Next(depth - 1) + u")";
    }
    if (pick == 3) {
      const bool bars = Pick(2) == 0;
      const UString inner = Next(depth - 1);
      return bars ? u"|(" + inner + u")|" : u"(-(" + inner + u"))";
    }
    const UString left = Next(depth - 1);
    return Binary(
        pick - 4, left, [&] { return Next(depth - 1); }, [&] { return Exponent(); });
  }

 private:
  UString Leaf() {
    // no literal 0: a symbolic zero factor gives 0 as x/x gives 1, and 0*tanh(x) then loses the
    // sign of a zero the formula divides by
    static const char16_t* leaves[] = {u"x",      u"x", u"y",     u"2",   u"(-3)",  u"0.5",
                                       u"(-0.5)", u"e", u"(1/3)", u"x*y", u"(x-y)", u"(2*x+1)"};
    return leaves[Pick(12)];
  }
  UString Exponent() {
    static const char16_t* exponents[] = {u"2", u"3", u"(-1)",  u"(-2)", u"0.5",
                                          u"y", u"x", u"(y/2)", u"0",    u"(1/3)"};
    return exponents[Pick(10)];
  }
  // no sgn: it reads the sign bit of a NaN, which negations move about
  UString Function() {
    static const char16_t* names[] = {u"sin",    u"cos",  u"exp",  u"ln",  u"sinh",   u"arctan",
                                      u"arsinh", u"tanh", u"sqrt", u"abs", u"root{3}"};
    return names[Pick(11)];
  }
};

// Points of the check: x varies, y stays at a value of its own (negative, so that powers of a
// negative base are met).
const TFloat kPoints[] = {0.37, 1.41, -0.61, 2.2, -1.7};
constexpr TFloat kY = -1.2;

bool Close(TFloat a, TFloat b) {
  return std::fabs(a - b) <= 1e-9 * std::max({1.0, std::fabs(a), std::fabs(b)});
}

class ReadBack : public ::testing::Test {
 protected:
  ReadBack() : FCheck(FTranslator) { FTranslator.Add(u"y", kY); }

  // The tree of a result text, or a failure when the text does not read back.
  PExpression ReadTree(const UString& text) {
    try {
      PExpression tree = FCheck.Tree(text);
      if (!tree) ADD_FAILURE() << "empty result text";
      return tree;
    } catch (const Exception& e) {
      ADD_FAILURE() << "the text " << ToUtf8(text) << " does not read back: " << e.what();
    }
    return nullptr;
  }

  TTranslator FTranslator;
  TPrimitiveCheck FCheck;
};

TEST_F(ReadBack, SimplifiedDerivedAndIntegratedTextsAgreeWithNumericChecks) {
  TFormulaGenerator gen(20240611);
  int simplified = 0, derived = 0, integrated = 0;
  for (int i = 0; i < 200; ++i) {
    const UString text = gen.Next(3);
    SCOPED_TRACE("formula " + ToUtf8(text));
    PExpression original = FCheck.Tree(text);
    ASSERT_TRUE(original);

    // Simplify: the same value wherever the formula has one (cancelling may add values)
    const UString s = FTranslator.Simplify(text);
    if (PExpression tree = ReadTree(s)) {
      for (TFloat x : kPoints) {
        const std::optional<TFloat> before = FCheck.Value(*original, x);
        if (!before || std::fabs(*before) > 1e12) continue;
        const std::optional<TFloat> after = FCheck.Value(*tree, x);
        EXPECT_TRUE(after && Close(*after, *before))
            << "simplified to " << ToUtf8(s) << ": at x = " << x << " " << *before << " became "
            << (after ? *after : NAN);
        ++simplified;
      }
    }

    // Derivative: the difference quotient of the formula
    UString d;
    try {
      d = FTranslator.Derivative(text, u"x");
    } catch (const Exception&) {
      d.clear();  // a formula without a derivative rule
    }
    if (!d.empty()) {
      if (PExpression tree = ReadTree(d)) {
        for (TFloat x : kPoints) {
          // near a pole the difference quotient of an even function is 0 whatever the slope
          const std::optional<TFloat> f = FCheck.Value(*original, x);
          if (!f || std::fabs(*f) > 1e12) continue;
          const TComparison c = FCheck.Compare(*tree, *original, x);
          if (c.Agreement == TAgreement::Undefined) continue;
          EXPECT_EQ(c.Agreement, TAgreement::Agrees)
              << "derivative " << ToUtf8(d) << " at x = " << x << ": " << c.Expected
              << ", difference quotient " << c.Derivative;
          ++derived;
        }
      }
    }

    // Integral: the difference quotient of the primitive is the formula. Absolute-value bars
    // are left out here: their integrals are being reworked, and the fruitless search for
    // x*|x-y| alone would take most of the run.
    if (text.find(u'|') != UString::npos) continue;
    UString primitive;
    try {
      primitive = FTranslator.Integral(text, u"x");
    } catch (const Exception&) {
      continue;  // no primitive found
    }
    if (PExpression tree = ReadTree(primitive)) {
      for (TFloat x : kPoints) {
        const TComparison c = FCheck.Compare(*original, *tree, x);
        if (c.Agreement == TAgreement::Undefined) continue;
        EXPECT_EQ(c.Agreement, TAgreement::Agrees)
            << "primitive " << ToUtf8(primitive) << " at x = " << x << ": formula " << c.Expected
            << ", difference quotient " << c.Derivative;
        ++integrated;
      }
    }
  }
  // The run must reach the checks, not stop at undefined values and missing primitives.
  EXPECT_GT(simplified, 500);
  EXPECT_GT(derived, 500);
  EXPECT_GT(integrated, 350);
}

}  // namespace
}  // namespace engine
