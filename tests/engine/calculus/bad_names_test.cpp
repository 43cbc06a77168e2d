// Input the engine used to accept: a missing or invalid variable for Derivative and Integral
// (Integral("x^2+sin(x)", "") answered "(x^2+sin(x))*"), an assignment with a doubled "="
// (a==1 made a = 1), and names that read as constants used for variables and parameters (e=2
// made a variable e that e, read as Euler's number, never reached; f(e)=e+1 ignored its
// parameter).
#include <gtest/gtest.h>

#include <functional>

#include "engine/expressions/translator.h"
#include "support/raised.h"

namespace engine {
namespace {

using namespace test_kit;

// Each case must raise: what labels the case in failure output, call runs against the case's own
// translator, and kind and message are compared with what the call raised.
struct TRefusal {
  const char16_t* what;
  std::function<void(TTranslator&)> call;
  const char16_t* kind;
  const char16_t* message;
};

TEST(BadNames, DerivativeAndIntegralRefuseAMissingOrInvalidVariable) {
  // One Derivative text serves the by-name, order-0 and list forms alike; the Integral text serves
  // Integral, the definite Integral and Integrate, so Integrate reports under the name Integral.
  const UString missing = u"NULL argument not allowed. Method - Derivative, argument - vName.";
  const UString missingIntegral =
      u"NULL argument not allowed. Method - Integral, argument - vName.";
  // The cases hold c_str() pointers into missing and missingIntegral, so those two strings must
  // stay alive, as they do in this scope, for as long as the array is used.
  const TRefusal cases[] = {
      {u"Integral by nothing", [](TTranslator& t) { t.Integral(u"x^2+sin(x)", u""); },
       u"ENULLArgument", missingIntegral.c_str()},
      {u"Derivative by nothing", [](TTranslator& t) { t.Derivative(u"x^2", u""); },
       u"ENULLArgument", missing.c_str()},
      {u"Derivative of order 0 by nothing", [](TTranslator& t) { t.Derivative(u"x^2", u"", 0); },
       u"ENULLArgument", missing.c_str()},
      {u"Derivative by a list holding nothing",
       [](TTranslator& t) {
         // The list is refused for its empty entry even though its first name, x, is valid.
         t.Derivative(u"x^2", TStringArray{u"x", u""});
       },
       u"ENULLArgument", missing.c_str()},
      {u"definite Integral by nothing", [](TTranslator& t) { t.Integral(u"x", u"", u"0", u"1"); },
       u"ENULLArgument", missingIntegral.c_str()},
      {u"Integrate by nothing", [](TTranslator& t) { t.Integrate(u"x", u"", u"0", u"1"); },
       u"ENULLArgument", missingIntegral.c_str()},
      {u"Derivative by 2x", [](TTranslator& t) { t.Derivative(u"x^2", u"2x"); }, u"EInvalidName",
       u"Invalid name - 2x."},
      {u"Integral by a b", [](TTranslator& t) { t.Integral(u"x", u"a b"); }, u"EInvalidName",
       u"Invalid name - a b."},
      {u"Derivative by e", [](TTranslator& t) { t.Derivative(u"e^x", u"e"); }, u"EInvalidName",
       u"Invalid name - e."},
      {u"Integral by \u03C0", [](TTranslator& t) { t.Integral(u"x", u"\u03C0"); }, u"EInvalidName",
       u"Invalid name - \u03C0."},
      {u"Integrate by I", [](TTranslator& t) { t.Integrate(u"x", u"I", u"0", u"1"); },
       u"EInvalidName", u"Invalid name - I."},
      {u"a parameter e", [](TTranslator& t) { t.AddFunction(u"f", u"e+1", {u"e"}); },
       u"EInvalidName", u"Invalid name - e."},
      {u"a parameter NaN",
       [](TTranslator& t) {
         // The first parameter x is valid, yet the whole definition is refused for NaN.
         t.AddFunction(u"f", u"x", {u"x", u"NaN"});
       },
       u"EInvalidName", u"Invalid name - NaN."},
      {u"a notation by e", [](TTranslator& t) { t.Calculate(u"\u2202(x^2)/\u2202e"); },
       u"EInvalidName", u"Invalid name - e."},
      {u"an integral notation by Pi", [](TTranslator& t) { t.Calculate(u"\u222Bx\u2202Pi"); },
       u"EInvalidName", u"Invalid name - Pi."},
      {u"a sum over True", [](TTranslator& t) { t.Calculate(u"\u2211i{True=1:3}"); },
       u"EInvalidName", u"Invalid name - True."},
  };
  for (const TRefusal& c : cases) {
    // A new translator for each case keeps a refusal in one case from depending on what an earlier
    // case left behind.
    TTranslator t;
    // With x defined, the formulas' own variable is known, so what is under test is the variable
    // or parameter name given to the call.
    t.Add(u"x", 2.0);
    const Raised r = RaisedBy([&] { c.call(t); });
    // Both kind and message must match, so another exception type carrying the same text would
    // still fail.
    EXPECT_EQ(r.kind, c.kind) << ToUtf8(c.what);
    EXPECT_EQ(r.message, c.message) << ToUtf8(c.what);
  }
}

// Names that merely start like a constant stay valid; an empty formula still gives empty text.
TEST(BadNames, NamesNearTheConstantsStayValid) {
  TTranslator t;
  // e1 is read as a name, not as e times 1, so differentiating e1^2 by it gives 2*e1.
  EXPECT_EQ(t.Derivative(u"e1^2", u"e1"), u"2*e1");
  // Pie is a name of its own rather than Pi followed by e, so the integral of 1 by Pie is Pie.
  EXPECT_EQ(t.Integral(u"1", u"Pie"), u"Pie");
  // An empty formula is answered before the variable is checked: the same empty variable raises
  // ENULLArgument for x^2 above.
  EXPECT_EQ(t.Derivative(u"", u""), u"");
  EXPECT_TRUE(t.AddFunction(u"f", u"en+1", {u"en"}));
  // f(2) giving 3 shows en was bound as the parameter and not read as a constant.
  EXPECT_DOUBLE_EQ(t.Calculate(u"f(2)").AsFloat(), 3);
}

TEST(BadNames, StatementsRefuseConstantsAndDoubledSigns) {
  struct TLine {
    const char16_t* line;
    bool ok;
    const char16_t* message;
  };
  // Constants are refused also as loop, derivative and integral variables inside braces, while e
  // inside a body stays the constant, as f(x)=x+e is accepted.
  const TLine cases[] = {
      {u"a==1", false, u"Syntax error. Invalid construction ==."},
      {u"a=1==2", false, u"Syntax error. Invalid construction ==."},
      {u"e=2", false, u"Invalid name - e."},
      {u"\u03C0=3", false, u"Invalid name - \u03C0."},
      {u"Pi=3", false, u"Invalid name - Pi."},
      {u"I=1", false, u"Invalid name - I."},
      {u"True=1", false, u"Invalid name - True."},
      {u"false=1", false, u"Invalid name - false."},
      {u"Inf=1", false, u"Invalid name - Inf."},
      {u"NaN=1", false, u"Invalid name - NaN."},
      {u"f(e)=e+1", false, u"Invalid name - e."},
      {u"FOR{e=1:3}(2)", false, u"Invalid name - e."},
      {u"DERIVATIVE{e}(x^2)", false, u"Invalid name - e."},
      {u"INTEGRAL{Inf}(x)", false, u"Invalid name - Inf."},
      // the sound forms
      {u"a=1", true, u"Variable created. a=1"},
      {u"e2=2", true, u"Variable created. e2=2"},
      {u"f(x)=x+e", true, u"Function created. f(x)->x+e"},
      {u"DERIVATIVE{x}(x^2)", true, u"2*x"},
  };
  for (const TLine& c : cases) {
    TTranslator t;
    UString msg;
    // Run returns whether the line was accepted and fills msg with either the created item or the
    // error text.
    EXPECT_EQ(t.Run(c.line, msg), c.ok) << ToUtf8(c.line);
    EXPECT_EQ(msg, c.message) << ToUtf8(c.line);
    // A refused line must create nothing, so a==1 may not leave a variable a behind.
    if (!c.ok) {
      EXPECT_EQ(t.VariableCount(), 0) << ToUtf8(c.line);
    }
  }
}

}  // namespace
}  // namespace engine
