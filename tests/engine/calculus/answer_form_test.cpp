// Derivative and integral answers written one way: like terms of every sum collected, square
// roots as powers u^(1/2), negative numeric powers as divisors. Each answer must also keep its
// value: a derivative against the slope of its formula, an integral's slope against the
// integrand, at sample points.
#include <gtest/gtest.h>

#include <vector>

#include "engine/expressions/translator.h"
#include "engine/runtime/exceptions.h"
#include "engine/runtime/ustring.h"
#include "support/primitive_check.h"

namespace engine {
namespace {

using test_kit::TAgreement;
using test_kit::TPrimitiveCheck;

enum class TRequest { Derivative, Integral };

struct TAnswerCase {
  TRequest request;
  const char16_t* formula;
  const char16_t* answer;
};

// Requests by x; y is 1.7 where a formula has it.
const std::vector<TAnswerCase>& AnswerCases() {
  static const std::vector<TAnswerCase> cases = {
      // like terms of the quotient rule's numerator
      {TRequest::Derivative, u"x/(x^2+1)", u"(-(x^2)+1)/(x^2+1)^2"},
      // sqrt( and ^(1/2) of one base, merged into one power
      {TRequest::Derivative, u"1/sqrt(y^2-x^2)", u"x/(y^2-x^2)^(3/2)"},
      {TRequest::Derivative, u"1/√(y^2-x^2)", u"x/(y^2-x^2)^(3/2)"},
      {TRequest::Derivative, u"sqrt(x^2+1)", u"x/(x^2+1)^(1/2)"},
      {TRequest::Derivative, u"√x*x", u"3/2*x^(1/2)"},
      {TRequest::Derivative, u"sqrt(x)+√x", u"1/x^(1/2)"},
      {TRequest::Derivative, u"1/(x^2*sqrt(x))", u"-5/2/x^(7/2)"},
      // negative powers as divisors
      {TRequest::Derivative, u"x^-3", u"-3/x^4"},
      {TRequest::Derivative, u"(x^2+1)^(-3/2)", u"-3*x/(x^2+1)^(5/2)"},
      {TRequest::Derivative, u"x^-2*y", u"-2*y/x^3"},
      // terms alike but for the order of their factors
      {TRequest::Derivative, u"x^2*y+y*x^2", u"4*x*y"},
      {TRequest::Derivative, u"x^3", u"3*x^2"},
      // the expanded product lists each power of x once
      {TRequest::Integral, u"(x+1)^3*(x-2)^2", u"x^6/6-x^5/5-5/4*x^4+4*x^2+x^3/3+4*x"},
      {TRequest::Integral, u"(2*x+1)*(x-3)", u"2/3*x^3-5/2*x^2-3*x"},
      {TRequest::Integral, u"1/x^3", u"-1/2/x^2"},
      {TRequest::Integral, u"x^-2+x^-3", u"-1/x-1/2/x^2"},
      {TRequest::Integral, u"x*sqrt(x)", u"2/5*x^(5/2)"},
      {TRequest::Integral, u"1/sqrt(x)", u"x^(1/2)*2"},
      {TRequest::Integral, u"sin(x)", u"-cos(x)"},
  };
  return cases;
}

UString Answer(TTranslator& t, const TAnswerCase& c) {
  return c.request == TRequest::Derivative ? t.Derivative(c.formula, u"x")
                                           : t.Integral(c.formula, u"x");
}

TEST(AnswerForm, DerivativeAndIntegralAnswersAreWrittenOneWay) {
  for (const TAnswerCase& c : AnswerCases()) {
    TTranslator t;
    EXPECT_EQ(ToUtf8(Answer(t, c)), ToUtf8(c.answer)) << ToUtf8(c.formula);
  }
}

TEST(AnswerForm, AnswersReadBackAsTheValueOfTheRequest) {
  const std::vector<TFloat> points = {-2.3, -0.7, 0.45, 1.3, 2.9};
  for (const TAnswerCase& c : AnswerCases()) {
    TTranslator t;
    t.Add(u"y", 1.7);
    TPrimitiveCheck check(t);
    const PExpression formula = check.Tree(c.formula);
    const PExpression answer = check.Tree(Answer(t, c));
    ASSERT_TRUE(formula && answer) << ToUtf8(c.formula);
    // f' = the answer for a derivative; the answer' = f for an integral
    const TBaseExpression& slope = c.request == TRequest::Derivative ? *answer : *formula;
    const TBaseExpression& primitive = c.request == TRequest::Derivative ? *formula : *answer;
    EXPECT_GE(check.ExpectAgreesWhereDefined(slope, primitive, points), 2) << ToUtf8(c.formula);
  }
}

// Derivatives of a higher order and by several variables end in the same form; their steps
// in between are not written.
TEST(AnswerForm, RepeatedDerivativesEndInTheSameForm) {
  TTranslator t;
  EXPECT_EQ(ToUtf8(t.Derivative(u"sqrt(x)", u"x", 2)), "-1/(2*x^(1/2))^2/x^(1/2)");
  EXPECT_EQ(ToUtf8(t.Derivative(u"1/x", u"x", 3)), "-6/x^4");
  EXPECT_EQ(ToUtf8(t.Derivative(u"x^2*sqrt(y)", TStringArray{u"x", u"y"})), "x/y^(1/2)");
  // order 0 and no variables give the simplified formula itself, not an answer
  EXPECT_EQ(ToUtf8(t.Derivative(u"sqrt(x)", u"x", 0)), "sqrt(x)");
}

// The notations the form leaves out never come back in an answer, whatever the rules built.
TEST(AnswerForm, AnswersHaveOneNotationForRootsAndNegativePowers) {
  const char16_t* const formulas[] = {
      u"arcsin(x)",     u"arccos(x/2)",   u"arsinh(x)",         u"sqrt(1-x^2)*x",
      u"1/sqrt(1+x^2)", u"√(x+1)/x",      u"x^-2+x^-3",         u"ln(sqrt(x))",
      u"(1-x)^(-1/2)",  u"x*e^(x^-1)",    u"sqrt(x)/(1+√x)",    u"tan(x)^-2",
      u"1/(x^2-4)",     u"x/sqrt(4-x^2)", u"sqrt(x^3)*sqrt(x)", u"1/x^2+2/x^3"};
  for (const char16_t* f : formulas) {
    for (const TRequest request : {TRequest::Derivative, TRequest::Integral}) {
      TTranslator t;
      UString answer;
      try {
        answer = Answer(t, {request, f, u""});
      } catch (const Exception&) {
        continue;  // no integral
      }
      const std::string text = ToUtf8(answer);
      EXPECT_EQ(text.find("sqrt("), std::string::npos) << ToUtf8(f) << " -> " << text;
      EXPECT_EQ(text.find("√"), std::string::npos) << ToUtf8(f) << " -> " << text;
      for (const char* negative : {"^-1", "^-2", "^-3", "^-4", "^(-"}) {
        EXPECT_EQ(text.find(negative), std::string::npos) << ToUtf8(f) << " -> " << text;
      }
    }
  }
}

// The formula language still reads every notation: the texts the form no longer writes give
// the values of the texts it writes.
TEST(AnswerForm, EveryRootAndPowerNotationStillReads) {
  TTranslator t;
  t.Add(u"y", 2.5);
  TPrimitiveCheck check(t);
  const struct {
    const char16_t* typed;
    const char16_t* written;
  } pairs[] = {{u"sqrt(x+1)", u"(x+1)^(1/2)"},
               {u"√(x+1)", u"(x+1)^(1/2)"},
               {u"x^-2*y", u"y/x^2"},
               {u"x^(-3/2)", u"1/x^(3/2)"},
               {u"-(x^-2)/2", u"-1/2/x^2"}};
  for (const auto& p : pairs) {
    const PExpression typed = check.Tree(p.typed);
    const PExpression written = check.Tree(p.written);
    for (const TFloat x : {0.3, 1.0, 2.2}) {
      const auto a = check.Value(*typed, x);
      const auto b = check.Value(*written, x);
      ASSERT_TRUE(a && b) << ToUtf8(p.typed);
      EXPECT_DOUBLE_EQ(*a, *b) << ToUtf8(p.typed) << " at " << x;
    }
  }
}

}  // namespace
}  // namespace engine
