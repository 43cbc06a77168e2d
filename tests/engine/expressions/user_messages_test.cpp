// Messages a user reads: they name what the user wrote (a call with its own arguments, the
// index value that is out of range), and never a class name of the program.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "engine/expressions/translator.h"
#include "engine/runtime/exceptions.h"
#include "support/raised.h"

namespace engine {
namespace {

using test_kit::Raised;
using test_kit::RaisedBy;

// A class name of the program: an exception class (EZeroDivide) or a node, formula or
// integrator class (TSumExpression).
bool ShowsClassName(const UString& message) {
  static const std::regex name(
      "\\b(E[A-Z][A-Za-z]*[a-z]|T[A-Z][A-Za-z]*(Expression|Formula|Integrator|Data|Function|"
      "Derivative|Integral|Variable|Literal|Operator|Operation))\\b");
  return std::regex_search(ToUtf8(message), name);
}

TEST(UserMessagesTest, UndefinedDerivativeAndIntegralNameTheCallAsWritten) {
  TTranslator t;
  const Raised derivative = RaisedBy([&] { t.Derivative(u"cot(2*x)", u"x"); });
  EXPECT_EQ(derivative.message,
            u"Derivative not defined for function cot(2*x).\r"
            u"Derivative can be calculated for the argument(s) not depending on the variable.");
  const Raised parametric = RaisedBy([&] { t.Derivative(u"g{3}(x^2)", u"x"); });
  EXPECT_EQ(parametric.message,
            u"Derivative not defined for function g{3}(x^2).\r"
            u"Derivative can be calculated for the argument(s) not depending on the variable.");
}

TEST(UserMessagesTest, IndexBeyondTheIntegerRangeSaysSo) {
  TTranslator t;
  t.Add(u"v", TArray<TFloat>{1, 2, 3});
  const struct {
    UString text;
    UString message;
  } cases[] = {
      {u"v[1e12]",
       u"Index value 1000000000000 is out of range: an index must lie between -2147483648 and "
       u"2147483647."},
      {u"v[-3e9]",
       u"Index value -3000000000 is out of range: an index must lie between -2147483648 and "
       u"2147483647."},
      {u"v[1.5]", u"Index value is not Integer."},
  };
  for (const auto& c : cases) {
    const Raised r = RaisedBy([&] { t.Calculate(c.text); });
    EXPECT_EQ(r.kind, u"EIndexValue") << ToUtf8(c.text);
    EXPECT_EQ(r.message, c.message) << ToUtf8(c.text);
  }
}

// Failures users can provoke from formula text, calculated, differentiated, integrated or run
// as a statement: none of their messages shows a class name.
TEST(UserMessagesTest, NoClassNamesInMessages) {
  const char16_t* texts[] = {
      u"1/0",
      u"cot(x)",
      u"v[1e12]",
      u"v[0.5]",
      u"q+1",
      u"sin(1,2)",
      u"P{2.5}(0.5)",
      u"\u03C8{-1}(1)",
      u"(1",
      u"1+",
      u"x!",
      u"x and y",
      u"v[1 2]",
      u"v[x]",
      u"[1 2]+[1 2 3]",
      u"\u222Bx^x\u2202x",
      u"\u2202(x^2)/\u2202x",
      u"f(x)",
      u"True+1",
      u"1 2",
      u"[[1 2][3]]",
      u"v[True]",
      u"x^x^x",
      u"\u2211(k)k{1 x}",
      u"|x|!",
      u"sqrt(-1)",
      u"ln(0)",
      u"P{1e12}(0.5)",
      u"\u03C8{1e12}(1)",
      u"I{2}(x)",
      u"1e999",
      u"\u0393{x}(x)",
      u"\u0392(x x)",
      u"erfi(2)",
      u"rand()",
      u"v*v",
      u"[[1 2][3 4]]^-1",
      u"(1+I)/(0*I)",
      u"\u2211(k)k{1 1e12}",
      u"\u2202(x^2)/\u2202y",
      u"sin{2}(x)",
      u"x mod 0",
      u"v[-1]",
      u"v[5]",
  };
  TTranslator t;
  t.Add(u"v", TArray<TFloat>{1, 2, 3});
  t.Add(u"x", 0.5);
  t.Add(u"y", 2.0);
  for (const char16_t* text : texts) {
    const Raised calculated = RaisedBy([&] { t.Calculate(text); });
    const Raised derived = RaisedBy([&] { t.Derivative(text, u"x"); });
    const Raised integrated = RaisedBy([&] { t.Integral(text, u"x"); });
    UString ran;
    t.Run(UString(u"z=") + text, ran);
    for (const UString& m : {calculated.message, derived.message, integrated.message, ran})
      EXPECT_FALSE(ShowsClassName(m)) << ToUtf8(text) << ": " << ToUtf8(m);
  }
}

}  // namespace
}  // namespace engine
