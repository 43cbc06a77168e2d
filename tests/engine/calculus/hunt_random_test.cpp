// Generated formulas of the kinds that outside hunts met faults in: odd roots of negative
// bases, Legendre polynomials at the ends of their interval, powers of zero, zero factors and
// divisors, and definite integrals across poles. Every formula comes from a seed of its own,
// and every failure names the seed and the formula, so that one case can be rerun alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "engine/expressions/translator.h"
#include "engine/foundation/utilities.h"
#include "engine/foundation/variables.h"
#include "engine/runtime/exceptions.h"
#include "support/primitive_check.h"
#include "support/random_formula.h"

namespace engine {
namespace {

using namespace test_kit;

class THuntGenerator : TRandomFormulaBase {
 public:
  explicit THuntGenerator(unsigned seed) : TRandomFormulaBase(seed) {}

  UString Next(int depth) {
    if (depth <= 0) return Leaf();
    const int pick = Pick(10);
    if (pick == 0) return Leaf();
    if (pick <= 2) {
      const UString f = Function();
      return f + u"(" + Next(depth - 1) + u")";
    }
    if (pick == 3) return u"(-(" + Next(depth - 1) + u"))";
    const UString left = Next(depth - 1);
    return Binary(
        pick - 4, left, [&] { return Next(depth - 1); }, [&] { return Exponent(); });
  }

  // A point in [lo, hi].
  TFloat Point(TFloat lo, TFloat hi) {
    return lo + (hi - lo) * std::uniform_real_distribution<TFloat>(0, 1)(FRandom);
  }

  using TRandomFormulaBase::Pick;

 private:
  UString Leaf() {
    static const char16_t* leaves[] = {u"x", u"x", u"y", u"2", u"(-3)", u"0.5", u"0", u"(x+1)"};
    return leaves[Pick(8)];
  }
  UString Exponent() {
    static const char16_t* exponents[] = {u"2", u"3", u"(-1)", u"0.5", u"x", u"(1/3)"};
    return exponents[Pick(6)];
  }
  UString Function() {
    static const char16_t* names[] = {u"sin",  u"exp",  u"arctan", u"root{3}",
                                      u"P{2}", u"P{3}", u"cos",    u"root{5}"};
    return names[Pick(8)];
  }
};

// x in [-1, 1] for the Legendre polynomials' end points, negative values for the odd roots.
const TFloat kPoints[] = {-8, -1, -0.45, 0.3, 1, 2.5};
constexpr TFloat kY = -1.3;

bool Close(TFloat a, TFloat b) {
  return std::fabs(a - b) <= 1e-8 * std::max({1.0, std::fabs(a), std::fabs(b)});
}

std::string Case(unsigned seed, const UString& text) {
  return "seed " + std::to_string(seed) + ", formula " + ToUtf8(text);
}

class HuntRandom : public ::testing::Test {
 protected:
  HuntRandom() : FCheck(FTranslator) { FTranslator.Add(u"y", kY); }

  std::optional<PExpression> ReadBack(const UString& text) {
    try {
      PExpression tree = FCheck.Tree(text);
      if (tree) return tree;
      ADD_FAILURE() << "empty result text";
    } catch (const Exception& e) {
      ADD_FAILURE() << "the text " << ToUtf8(text) << " does not read back: " << e.what();
    }
    return std::nullopt;
  }

  // The slope of f at x when central differences at two steps agree closely; nullopt where f
  // has a kink, a jump or no value near x.
  std::optional<TFloat> SettledSlope(const TBaseExpression& f, TFloat x) {
    TFloat q[2];
    for (int i = 0; i < 2; ++i) {
      const TFloat h = (i == 0 ? 1e-4 : 1e-5) * std::max(1.0, std::fabs(x));
      const std::optional<TFloat> above = FCheck.Value(f, x + h);
      const std::optional<TFloat> below = FCheck.Value(f, x - h);
      if (!above || !below) return std::nullopt;
      q[i] = (*above - *below) / (2 * h);
    }
    if (std::fabs(q[0] - q[1]) > 1e-4 * std::max(1.0, std::fabs(q[1]))) return std::nullopt;
    return q[1];
  }

  TTranslator FTranslator;
  TPrimitiveCheck FCheck;
};

// Simplified and derived texts read back; the simplified text keeps the formula's values and
// the derivative is finite and agrees with a difference quotient wherever the formula is smooth.
TEST_F(HuntRandom, SimplifiedAndDerivedTextsKeepTheirValues) {
  int derived = 0;
  for (unsigned seed = 1; seed <= 150; ++seed) {
    THuntGenerator gen(seed);
    const UString text = gen.Next(3);
    SCOPED_TRACE(Case(seed, text));
    PExpression original = FCheck.Tree(text);
    ASSERT_TRUE(original);

    if (auto simplified = ReadBack(FTranslator.Simplify(text))) {
      for (TFloat x : kPoints) {
        const std::optional<TFloat> before = FCheck.Value(*original, x);
        if (!before || std::fabs(*before) > 1e12) continue;
        const std::optional<TFloat> after = FCheck.Value(**simplified, x);
        EXPECT_TRUE(after && Close(*after, *before))
            << "simplified to " << ToUtf8((*simplified)->Reconstruct()) << ": at x = " << x << " "
            << *before << " became " << (after ? *after : NAN);
      }
    }

    UString d;
    try {
      d = FTranslator.Derivative(text, u"x");
    } catch (const Exception&) {
      continue;  // the node budget or a rule refused
    }
    auto tree = ReadBack(d);
    if (!tree) continue;
    for (TFloat x : kPoints) {
      const std::optional<TFloat> f = FCheck.Value(*original, x);
      if (!f || std::fabs(*f) > 1e9) continue;
      const TComparison c = FCheck.Compare(**tree, *original, x);
      if (c.Agreement == TAgreement::Undefined) {
        // Where the formula is smooth around x, its derivative text must give a number there.
        // (A power of a base that vanishes all around x, such as (0*x)^0.5, is left aside.)
        const std::optional<TFloat> slope = SettledSlope(*original, x);
        if (slope && *slope == 0 && *f == 0) continue;
        EXPECT_TRUE(!slope || FCheck.Value(**tree, x))
            << "derivative " << ToUtf8(d) << " has no value at x = " << x << ", slope " << *slope;
        continue;
      }
      EXPECT_EQ(c.Agreement, TAgreement::Agrees)
          << "derivative " << ToUtf8(d) << " at x = " << x << ": " << c.Expected
          << ", difference quotient " << c.Derivative;
      ++derived;
    }
  }
  EXPECT_GT(derived, 300);
}

// A definite integral across a pole of its integrand is refused; one whose integrand is smooth
// on the interval agrees with an independent Simpson sum.
TEST_F(HuntRandom, DefiniteIntegralsAcrossPolesAreRefused) {
  static const char16_t* poles[] = {u"1/(x-q)^2",        u"1/(x-q)^3",    u"1/(x-q)",
                                    u"3/(2*x-2*q)^2",    u"tan(x-q+π/2)", u"sec(x-q+π/2)^2",
                                    u"1/cos(x-q+π/2)^2", u"cotan(x-q)",   u"exp(x)/(x-q)^2"};
  static const char16_t* smooth[] = {u"x^2+1",     u"sin(x)*x", u"exp(x)/(x^2+4)",
                                     u"1/(x-q)^2", u"cos(x)^3", u"2^x"};
  int refused = 0, computed = 0;
  for (unsigned seed = 1; seed <= 60; ++seed) {
    THuntGenerator gen(seed);
    // limits of six decimals, written as they stand
    const TFloat a = std::stod(std::to_string(gen.Point(-3, 0)));
    const TFloat b = std::stod(std::to_string(gen.Point(0.5, 3)));
    const bool across = gen.Pick(2) == 0;
    // inside [a, b], or for the smooth ones beyond b
    const TFloat p = across ? gen.Point(a, b) : b + gen.Point(0.5, 2);
    UString text = across ? poles[gen.Pick(9)] : smooth[gen.Pick(6)];
    const UString pText = FromUtf8(std::to_string(p));
    for (std::size_t at = text.find(u'q'); at != UString::npos; at = text.find(u'q', at + 1)) {
      text.replace(at, 1, u"(" + pText + u")");
      at += pText.size();
    }
    const UString lo = FromUtf8(std::to_string(a)), hi = FromUtf8(std::to_string(b));
    SCOPED_TRACE(Case(seed, text + u" on [" + lo + u", " + hi + u"]"));
    try {
      const TValue v = FTranslator.Integrate(text, u"x", lo, hi);
      ASSERT_FALSE(across) << "a value across the pole: " << ToUtf8(TUtilities::SafeToString(v));
      PExpression f = FCheck.Tree(text);
      // composite Simpson over 2000 panels
      const int n = 2000;
      TFloat sum = 0;
      for (int i = 0; i <= n; ++i) {
        const std::optional<TFloat> fx = FCheck.Value(*f, a + (b - a) * i / n);
        ASSERT_TRUE(fx);
        sum += *fx * (i == 0 || i == n ? 1 : i % 2 == 1 ? 4 : 2);
      }
      const TFloat expected = sum * (b - a) / n / 3;
      ASSERT_TRUE(v.IsType<TFloat>());
      EXPECT_NEAR(v.AsFloat(), expected, 1e-7 * std::max(1.0, std::fabs(expected)));
      ++computed;
    } catch (const Exception& e) {
      if (!across && std::string(e.what()).find("cannot be evaluated") != std::string::npos)
        continue;  // no primitive
      EXPECT_TRUE(across) << "refused: " << e.what();
      EXPECT_NE(std::string(e.what()).find("Integral diverges or is improper on ["),
                std::string::npos)
          << e.what();
      ++refused;
    }
  }
  EXPECT_GT(refused, 15);
  EXPECT_GT(computed, 10);
}

}  // namespace
}  // namespace engine
