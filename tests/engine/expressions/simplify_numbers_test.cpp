// Simplification of numbers follows the arithmetic the calculator itself uses: undefined values
// stay undefined and a zero keeps its sign. Every simplified text must calculate to the value
// of the text it came from (NaN for NaN, the same sign for a zero or an infinity).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/expressions/translator.h"

namespace engine {
namespace {

struct TNumberCase {
  const char16_t* text;
  const char16_t* simplified;
};

// The same value, NaN for NaN, and a zero of the same sign.
bool SameNumber(TFloat a, TFloat b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return a == b && std::signbit(a) == std::signbit(b);
}

void CheckTable(const std::vector<TNumberCase>& cases) {
  TTranslator t;
  t.Add(u"x", 1.5);
  t.Add(u"y", -0.5);
  for (const auto& c : cases) {
    const UString once = t.Simplify(c.text);
    EXPECT_EQ(once, c.simplified) << ToUtf8(c.text);
    EXPECT_EQ(t.Simplify(once), once) << "second Simplify of " << ToUtf8(c.text);
    const TFloat before = t.Calculate(c.text).AsFloat();
    const TFloat after = t.Calculate(once).AsFloat();
    EXPECT_TRUE(SameNumber(before, after))
        << ToUtf8(c.text) << " is " << before << ", " << ToUtf8(once) << " is " << after;
  }
}

// 0/0 became 1, Inf-Inf 0, 0*Inf 0: cancelling equal texts and the zero factor rule were applied
// to numbers whose arithmetic gives NaN.
TEST(SimplifyNumbers, UndefinedValuesStayUndefined) {
  CheckTable({
      {u"0/0", u"NAN"},
      {u"x+0/0", u"x+NAN"},
      {u"Inf-Inf", u"NAN"},
      {u"-Inf+Inf", u"NAN"},
      {u"x-Inf+Inf", u"x+NAN"},
      {u"Inf/Inf", u"NAN"},
      {u"0*Inf", u"NAN"},
      {u"Inf*0", u"NAN"},
      {u"x*0*Inf", u"NAN*x"},
      {u"0*x/0", u"NAN*x"},
      {u"NaN-NaN", u"NAN"},
      {u"NaN/NaN", u"NAN"},
      {u"sin(0/0)", u"sin(NAN)"},
      {u"x^(0/0)", u"x^NAN"},
      {u"0/0+1/0", u"NAN"},
      {u"(x-x)/(x-x)", u"NAN"},
      // defined values of the same shapes keep folding
      {u"Inf+Inf", u"INF"},
      {u"2*Inf", u"INF"},
      {u"1/0", u"INF"},
      {u"0^0", u"1"},
      {u"2/2*x", u"x"},
      {u"0*x", u"0"},
      {u"0/x", u"0"},
  });
}

// Symbolic cancelling is not numeric folding: x/x is 1 and x-x is 0 whatever x may hold.
TEST(SimplifyNumbers, SymbolicCancellingStays) {
  TTranslator t;
  EXPECT_EQ(t.Simplify(u"x/x"), u"1");
  EXPECT_EQ(t.Simplify(u"x-x"), u"0");
  EXPECT_EQ(t.Simplify(u"x*Inf/x"), u"Inf");
  EXPECT_EQ(t.Simplify(u"0*x*y"), u"0");
}

// x/(0*(-1)) was written x/0: the folded -0 lost its sign, and -INF became +INF.
TEST(SimplifyNumbers, ZeroKeepsItsSign) {
  CheckTable({
      {u"x/(0*(-1))", u"x/(-0)"},
      {u"0*(-1)", u"-0"},
      {u"2/(0*(-1))", u"-INF"},
      {u"(-1)*0/3", u"-0"},
      {u"(-1)*(-0)", u"0"},
      {u"x/(-0)", u"x/(-0)"},
      {u"x/(2*0)", u"x/0"},
  });
}

// A lone number term is put back as the fold writes numbers, however it was written; a term
// already written so keeps its place.
TEST(SimplifyNumbers, LoneNumberTermsAreWrittenAsFoldedNumbers) {
  CheckTable({
      {u"x+2.0", u"x+2"},
      {u"2.0+x", u"2+x"},
      {u"x-007", u"x-7"},
      {u"1e3+x", u"1000+x"},
      {u"x+2.5", u"x+5/2"},
      {u"0.5+x", u"1/2+x"},
      {u"x+2", u"x+2"},
      {u"x-2", u"x-2"},
      {u"2+x", u"2+x"},
      {u"2+x+y", u"2+x+y"},
      {u"x+2+y", u"x+y+2"},
      {u"123456789012345+x", u"123456789012345+x"},
      {u"x+9876543210", u"x+9876543210"},
  });
}

// The negation of a negative number and a root that is a whole number are numbers: -(-3) is 3,
// 4^(1/2) is 2. A root that is none (2^(1/2)), a power that is a fraction (8^(-2/3)), one whose
// calculated value is not the whole number (8^(2/3) is 3.9999999999999996, 2/3 being no double)
// and an infinity keep their text.
TEST(SimplifyNumbers, NegatedNumbersAndWholeRootsFold) {
  CheckTable({
      {u"-(-1)", u"1"},
      {u"-(-3)*x", u"3*x"},
      {u"-(-2.5)", u"2.5"},
      {u"4^(1/2)*2", u"4"},
      {u"2*4^(1/2)", u"4"},
      {u"9^(3/2)", u"27"},
      {u"16^(1/4)*x", u"2*x"},
      {u"8^(2/3)", u"8^(2/3)"},
      {u"2^(1/2)*2", u"2^(1/2)*2"},
      {u"8^(-2/3)", u"8^(-2/3)"},
      {u"-(-INF)", u"-(-INF)"},
  });
}

// The same in the texts of derivatives and primitives, whose steps write such numbers.
TEST(SimplifyNumbers, DerivativeAndPrimitiveTextsFoldThem) {
  const struct {
    const char16_t* text;
    bool derivative;
    const char16_t* expected;
  } cases[] = {
      {u"sqrt(4)*x^2", true, u"4*x"}, {u"9^(1/2)*x^3", true, u"9*x^2"},
      {u"(-(-3))*x^2", true, u"6*x"}, {u"sqrt(4)*x", false, u"x^2"},
      {u"-(-1)", false, u"x"},        {u"4^(1/2)*2*x", false, u"2*x^2"},
  };
  for (const auto& c : cases) {
    TTranslator t;
    const UString got = c.derivative ? t.Derivative(c.text, u"x") : t.Integral(c.text, u"x");
    EXPECT_EQ(got, c.expected) << ToUtf8(c.text);
  }
}

// Numbers folded beside other factors or terms must stay a finite nonzero double: folded,
// x*1e200*1e200 read INF*x, which is INF at x = 1e-300 where the text gives 1e100. The value
// is compared at an x that brings the kept numbers back into range.
TEST(SimplifyNumbers, FoldsStayWithinTheDoubleRange) {
  const struct {
    const char16_t* text;
    const char16_t* simplified;
    TFloat x;
  } cases[] = {
      {u"x*1e200*1e200", u"x*1e200*1e200", 1e-300},
      {u"x*1e-200*1e-200", u"x*1e-200*1e-200", 1e300},
      {u"x/1e200/1e200", u"x/1e200/1e200", 1e300},
      {u"x*1e200/1e-200", u"x*1e200/1e-200", 1e-300},
      {u"x+1e308+1e308", u"x+1e308+1e308", -1e308},
      {u"x-1e308-1e308", u"x-1e308-1e308", 1e308},
      // within the range the numbers still fold
      {u"x*1e200*1e100", u"1E300*x", 1e-300},
      {u"x*1e200*1e-200", u"x", 3},
      {u"x*1e-200/1e-200", u"x", 3},
      {u"x+2+2", u"x+4", 3},
      // numbers alone have their folded value anyway
      {u"1e200*1e200", u"INF", 0},
      {u"1e-200*1e-200", u"0", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(c.text));
    TTranslator t;
    t.Add(u"x", c.x);
    const UString once = t.Simplify(c.text);
    EXPECT_EQ(ToUtf8(once), ToUtf8(c.simplified));
    EXPECT_EQ(ToUtf8(t.Simplify(once)), ToUtf8(once)) << "second Simplify";
    const TFloat before = t.Calculate(c.text).AsFloat();
    const TFloat after = t.Calculate(once).AsFloat();
    EXPECT_TRUE(SameNumber(before, after)) << before << " became " << after;
  }
}

// The coefficient of a derivative of a high order overflows: kept apart, its factors still
// show the derivative instead of INF*x^n.
TEST(SimplifyNumbers, DerivativeCoefficientsStayWithinTheDoubleRange) {
  TTranslator t;
  const UString d = t.Derivative(u"x^1000000000", u"x", 60);
  EXPECT_EQ(ToUtf8(d).find("INF"), std::string::npos) << ToUtf8(d);
  EXPECT_NE(ToUtf8(d).find("*x^999999940"), std::string::npos) << ToUtf8(d);
  EXPECT_EQ(t.Simplify(d), d);
  // the coefficient of the 34th derivative is a double: it still folds
  const UString d35 = t.Derivative(u"x^1000000000", u"x", 34);
  EXPECT_EQ(ToUtf8(d35), "9.9999943900015E305*x^999999966");
}

}  // namespace
}  // namespace engine
