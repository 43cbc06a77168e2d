// Seeded random formulas through Simplify: the simplified text passes the syntax check, has the
// values of the formula wherever the formula has one, and simplifies to itself. The leaves
// hold the kinds of constants outside hunts met faults with: tiny numbers, numbers near a whole
// one, decimals whose products are whole up to rounding, and symbolic exponents under roots
// and bars. Every formula comes from a seed of its own, and a failure names the seed and the
// formula, so that one case can be rerun alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "engine/expressions/translator.h"
#include "engine/foundation/variables.h"
#include "engine/runtime/exceptions.h"
#include "support/random_formula.h"

namespace engine {
namespace {

using namespace test_kit;

class TSimplifyGenerator : TRandomFormulaBase {
 public:
  explicit TSimplifyGenerator(unsigned seed) : TRandomFormulaBase(seed) {}

  UString Next() {
    const int depth = Pick(4) + 1;
    return Draw(depth);
  }

 private:
  UString Draw(int depth) {
    if (depth <= 0) return Leaf();
    const int pick = Pick(12);
    if (pick == 0) return Leaf();
    if (pick <= 3) {
      const UString f = Function();
      return f + u"(" + Draw(depth - 1) + u")";
    }
    if (pick == 4) {
      const bool bars = Pick(2) == 0;
      const UString inner = Draw(depth - 1);
      return bars ? u"|(" + inner + u")|" : u"(-(" + inner + u"))";
    }
    const UString left = Draw(depth - 1);
    return Binary((pick - 5) % 6, left, [&] { return Draw(depth - 1); },
                  [&] { return Exponent(); });
  }
  UString Leaf() {
    static const char16_t* leaves[] = {
        u"x",
        u"x",
        u"y",
        u"z",
        u"2",
        u"3",
        u"0.5",
        u"(-3)",
        u"e",
        u"pi",
        u"(1/3)",
        u"0",
        u"1",
        u"(x*y)",
        u"(x-1)",
        u"1e-20",
        u"√(1e-20)",
        u"4.000000001",
        u"0.1",
        u"2.00000002",
        u"(x+y)",
        u"(-x)",
        u"(z^y)",
        u"(0.1*3*10)",
        u"1e-5",
        u"(x^(2*y))",
        u"(5*1.000000001)",
        u"(1.000000001*y)",
    };
    return leaves[Pick(28)];
  }
  UString Exponent() {
    static const char16_t* exponents[] = {u"2",    u"3", u"(-1)",  u"(-2)",  u"0.5",
                                          u"y",    u"x", u"(y/2)", u"(1/3)", u"(2*y)",
                                          u"(-y)", u"4", u"6",     u"(2/3)"};
    return exponents[Pick(14)];
  }
  UString Function() {
    // no sgn: its value at NaN follows the NaN's sign bit, which a simplified text may flip
    static const char16_t* names[] = {u"sin", u"exp",     u"ln",  u"sqrt", u"arctan", u"abs",
                                      u"√",   u"root{3}", u"cos", u"√",    u"tanh",   u"√"};
    return names[Pick(12)];
  }
};

// Points where the formulas are evaluated: negative bases for the roots of symbolic powers,
// even and odd integral exponents, and a fractional one.
const TFloat kPoints[][3] = {{-2.5, 2, -1.5}, {1.7, -1, 2.5}, {-0.6, 3, -2}, {2.3, 0.5, 0.8}};

// A number of ten digits or more before the point, or with a positive exponent: a folded one
// is written to 15 significant digits, which sin or cos of it can turn into any value.
bool HasLargeNumber(const UString& text) {
  int digits = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c >= u'0' && c <= u'9') {
      if (++digits >= 10) return true;
    } else {
      digits = 0;
      if (c == u'E' && i + 1 < text.size() && text[i + 1] >= u'0' && text[i + 1] <= u'9')
        return true;
    }
    if (c == u'.') digits = -1000;  // the digits after the point do not count
  }
  return false;
}

bool Close(TFloat a, TFloat b) {
  return std::fabs(a - b) <= 1e-8 * std::max({1.0, std::fabs(a), std::fabs(b)});
}

std::string Case(unsigned seed, const UString& text) {
  return "seed " + std::to_string(seed) + ", formula " + ToUtf8(text);
}

class SimplifyRandomValues : public ::testing::Test {
 protected:
  SimplifyRandomValues() {
    for (const char16_t* name : {u"x", u"y", u"z"}) FTranslator.Add(name, 0);
  }

  void SetPoint(const TFloat (&p)[3]) {
    FTranslator.Get(u"x")->SetValue(TValue::From<TFloat>(p[0]));
    FTranslator.Get(u"y")->SetValue(TValue::From<TFloat>(p[1]));
    FTranslator.Get(u"z")->SetValue(TValue::From<TFloat>(p[2]));
  }

  // The text's value when it calculates to a finite real number.
  std::optional<TFloat> Value(const UString& text) {
    try {
      const TValue v = FTranslator.Calculate(text);
      if (!v.IsType<TFloat>() || !std::isfinite(v.AsFloat())) return std::nullopt;
      return v.AsFloat();
    } catch (const Exception&) {
      return std::nullopt;
    }
  }

  // The value barely moves when the point does: sin(x/1e-20), or a sum that cancels at the
  // point, would change with the rounding of any rewriting, and says nothing of Simplify.
  bool WellConditioned(const UString& text, const TFloat (&p)[3], TFloat value) {
    constexpr TFloat shift = 1 + 1e-12;
    const TFloat moved[3] = {p[0] * shift, p[1] * shift, p[2] * shift};
    SetPoint(moved);
    const std::optional<TFloat> near = Value(text);
    return near && std::fabs(*near - value) <= 1e-9 * std::max(1.0, std::fabs(value));
  }

  TTranslator FTranslator;
};

TEST_F(SimplifyRandomValues, SimplifiedTextsKeepTheValuesAndSimplifyToThemselves) {
  int compared = 0;
  for (unsigned seed = 1; seed <= 2000; ++seed) {
    TSimplifyGenerator gen(seed);
    const UString text = gen.Next();
    SCOPED_TRACE(Case(seed, text));
    UString once;
    try {
      once = FTranslator.Simplify(text);
    } catch (const Exception& e) {
      ADD_FAILURE() << "Simplify raised " << e.what();
      continue;
    }
    SCOPED_TRACE("simplified to " + ToUtf8(once));
    try {
      FTranslator.CheckSyntax(once);
    } catch (const Exception& e) {
      ADD_FAILURE() << e.what();
      continue;
    }
    EXPECT_EQ(FTranslator.Simplify(once), once);
    if (HasLargeNumber(once)) continue;
    for (const auto& p : kPoints) {
      SetPoint(p);
      const std::optional<TFloat> before = Value(text);
      if (!before || std::fabs(*before) > 1e12 || !WellConditioned(text, p, *before)) continue;
      SetPoint(p);
      const std::optional<TFloat> after = Value(once);
      EXPECT_TRUE(after && Close(*after, *before))
          << "at x = " << p[0] << ", y = " << p[1] << ", z = " << p[2] << ": " << *before
          << " became " << (after ? *after : NAN);
      ++compared;
    }
  }
  EXPECT_GT(compared, 4000);
}

}  // namespace
}  // namespace engine
