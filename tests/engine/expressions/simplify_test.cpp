// Simplification of trees built from text: known answers, each checked to be a fixed point
// (simplifying the simplified tree changes nothing).
#include <gtest/gtest.h>

#include "support/simplify_table.h"

namespace engine {
namespace {

using namespace test_kit;

TEST(SimplifySums, KnownAnswers) {
  ExpectSimplifiedFixedPoints({
      // like terms: identical texts only
      {u"x+x", u"2*x"},
      {u"x+x+x", u"3*x"},
      {u"a-b-b", u"a-2*b"},
      {u"x-x", u"0"},
      {u"-x+x", u"0"},
      {u"-x-x", u"-2*x"},
      {u"a+b-a", u"b"},
      {u"2*x+x", u"2*x+x"},
      {u"x*y+y*x", u"x*y+y*x"},
      // flattening of nested sums and negations
      {u"a-(b-c)", u"a-b+c"},
      {u"a+(-b)", u"a-b"},
      {u"a-(-b)", u"a+b"},
      {u"-(a+b)+c", u"-a-b+c"},
      {u"a-(b-c+d)", u"a-b+c-d"},
      {u"(a+b)+(c-d)", u"a+b+c-d"},
      {u"a+(-2)*x", u"a-2*x"},
      // numeric terms: first when the sum began with a number, last otherwise
      {u"1+x+2", u"3+x"},
      {u"x+1+2", u"x+3"},
      {u"x-1-2", u"x-3"},
      {u"x+1-1", u"x"},
      {u"2-2+x", u"x"},
      {u"x+0", u"x"},
      {u"0-x", u"-x"},
      {u"x+0.5", u"x+1/2"},
      {u"0.5+x", u"1/2+x"},
      {u"1/2+1/3", u"5/6"},
      {u"x+1/2", u"x+1/2"},
      {u"x+0.1234567", u"x+0.1234567"},
  });
}

TEST(SimplifyProducts, KnownAnswers) {
  ExpectSimplifiedFixedPoints({
      // numeric factors fold to the front, exact where a small fraction exists
      {u"2*x*3", u"6*x"},
      {u"x/2/3", u"1/6*x"},
      {u"x*0.5*2", u"x"},
      {u"2*x*(-0.5)", u"-x"},
      {u"0.3*0.7", u"21/100"},
      {u"2*3.14159", u"6.28318"},
      {u"2*0", u"0"},
      // 0/0 is NaN: the two zeros no longer cancel as equal factors
      {u"0*x/0", u"NAN*x"},
      // equal bases become powers
      {u"x*x", u"x^2"},
      {u"x*y*x", u"y*x^2"},
      {u"x/x", u"1"},
      {u"x^2/x", u"x"},
      {u"x/x^3", u"x^-2"},
      {u"x/x^2", u"1/x"},
      {u"x*x^a", u"x^(1+a)"},
      {u"-x*x", u"-(x^2)"},
      // signs and negative exponents
      {u"x*(-y)", u"-x*y"},
      {u"-x*(-y)", u"x*y"},
      {u"-1*x", u"-x"},
      {u"a*x^-1", u"a/x"},
      {u"a/x^-2", u"a*x^2"},
      {u"a*x^-2", u"a*x^-2"},
      {u"x^-1*y", u"y/x"},
      // cancelling and nesting
      {u"x*y/(x*z)", u"y/z"},
      {u"a/(b*c/d)", u"a/b/c*d"},
      {u"a*(b\u2022c)", u"a*b\u2022c"},
      {u"a\u2022(b*c)", u"a\u2022(b*c)"},
      {u"a/(b\u2022c)", u"a/(b\u2022c)"},
      {u"x*1", u"x"},
      // a leading unit goes also when nothing cancels
      {u"1*x", u"x"},
      {u"1*sin(x)+x*cos(x)", u"sin(x)+x*cos(x)"},
      {u"1*x/y", u"x/y"},
      // tiny quotients stay numbers: the integer tolerance must not make them 0
      {u"2/3000000000", u"6.66666666666667E-10"},
      {u"1/2147483648*y", u"4.65661287307739E-10*y"},
  });
}

TEST(SimplifyPowers, KnownAnswers) {
  ExpectSimplifiedFixedPoints({
      {u"x^0^y", u"1"},
      {u"0^0", u"1"},
      {u"1^x", u"1"},
      {u"x^1", u"x"},
      // (a^b)^c is not a^(b*c) for a negative a and an even b: it stays (see joined_exponents)
      {u"a^b^c", u"a^b^c"},
      {u"a^2^3", u"a^6"},
      {u"(a^b)^c", u"a^b^c"},
      {u"(-x)^4", u"x^4"},
      {u"(-x)^-2", u"x^-2"},
      // a minus base is written without brackets and read back the same way
      {u"(-x)^3", u"-x^3"},
      {u"(\u221Ax)^4", u"x^2"},
      {u"2^10", u"1024"},
      {u"(-2)^3", u"-8"},
      {u"x^2147483647", u"x^2147483647"},
      // an even exponent hides the sign of the base: (x^2)^0.5 is |x|, not x
      {u"(x^2)^0.5", u"x^2^0.5"},
      {u"(x^2)^1.5", u"x^2^1.5"},
      {u"(x^4)^0.5", u"x^2"},
      {u"(x^0.5)^2", u"x"},
      {u"(x^3)^(1/3)", u"x"},
  });
}

// Exponents written as exact quotients are joined under the same rule as numbers: (x^2)^(1/2)
// is |x| and stays apart, (x^2)^(1/2)^2 is x^2. Joining them turned √(x²) into x.
TEST(SimplifyPowers, QuotientExponentsKeepTheSignOfTheBase) {
  ExpectSimplifiedFixedPoints({
      {u"(x^2)^(1/2)", u"x^2^(1/2)"},
      {u"(x^2)^(-1/2)", u"x^2^(-1/2)"},
      {u"(x^2)^(3/2)", u"x^2^(3/2)"},
      {u"(x^2)^(1/3)", u"x^2^(1/3)"},
      {u"(x^4)^(1/2)", u"x^2"},
      {u"(x^2)^(1/2)^2", u"x^2"},
      {u"(x^3)^(1/3)", u"x"},
  });
}

// 0 to a numeric exponent has a value whether the exponent is a decimal or a quotient; a
// non-zero base keeps its exact root.
TEST(SimplifyPowers, ZeroBaseFoldsUnderAQuotientExponent) {
  ExpectSimplifiedFixedPoints({
      {u"0^(3/2)", u"0"},
      {u"0^(1/2)", u"0"},
      {u"0^1.5", u"0"},
      {u"x*0^(3/2)", u"0"},
      {u"0^(3/2)+x", u"x"},
      {u"0^(-3/2)", u"INF"},
      {u"0^x", u"0^x"},
      {u"2^(3/2)", u"2^(3/2)"},
  });
}

// Like terms are collected until none match, and a leading product with a negative number is
// the negation of the same product written later: the sum of exponents of a^(-4*x)*a^(4*x)
// stayed -4*x+4*x, and an integral divided by its coefficient 0.
TEST(SimplifySums, CancellingTermsEndAsZero) {
  ExpectSimplifiedFixedPoints({
      {u"-4*x+4*x", u"0"},
      {u"-(4*x)+4*x", u"0"},
      {u"2*x-x-x", u"0"},
      {u"x+x-2*x", u"0"},
      {u"-x*y+x*y", u"0"},
      {u"-4*x+4*x+1", u"1"},
      {u"y-4*x+4*x", u"y"},
      {u"-4*x+4*x+4*x", u"4*x"},
      {u"-4*x-4*x", u"-8*x"},
      {u"x+x+x-x", u"2*x"},
      // only identical texts are alike
      {u"-4*x+y", u"-4*x+y"},
      {u"-2*x+3*x", u"-2*x+3*x"},
  });
}

TEST(SimplifyUnary, KnownAnswers) {
  ExpectSimplifiedFixedPoints({
      {u"-(-x)", u"x"},
      {u"-(a+b)", u"-a-b"},
      {u"-(2*x)", u"-2*x"},
      {u"\u221A16", u"4"},
      {u"\u221A2", u"\u221A2"},
      {u"\u221A2.25", u"\u221A2.25"},
      {u"\u221A(x^4)", u"x^2"},
      // the root of a square is the absolute value, not the base itself
      {u"\u221A(x^2)", u"|x|"},
      {u"\u221A(x^-2)", u"|x|^-1"},
      {u"|-x|", u"|x|"},
      {u"|-2.5|", u"2.5"},
      {u"0!", u"1"},
      {u"1!", u"1"},
      {u"\u00ACFalse", u"True"},
      {u"\u00ACTrue", u"False"},
  });
}

TEST(SimplifyMixed, NestedKindsSimplifyFromTheInside) {
  ExpectSimplifiedFixedPoints({
      {u"sin(x+x)", u"sin(2*x)"},
      {u"(x+x)*(y-y)", u"0"},
      {u"2*(x+x)", u"4*x"},
      {u"x^(1+1)", u"x^2"},
      {u"(x*x)^2", u"x^4"},
  });
}

}  // namespace
}  // namespace engine
