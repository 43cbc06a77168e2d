// Faults an outside hunt found, each as a table checked against values worked out by hand:
// definite integrals across poles, derivative texts without a value where the function is
// smooth, loops inside loops, simplified texts that no longer calculate or change a value, and
// names that a user function or variable must not take.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/expressions/translator.h"
#include "engine/foundation/complex.h"
#include "engine/foundation/utilities.h"
#include "engine/foundation/zovezudi_exceptions.h"
#include "engine/runtime/exceptions.h"

namespace engine {
namespace {

std::string Utf8(const UString& s) { return ToUtf8(s); }

TFloat RealOf(const TValue& v) { return v.AsFloat(); }

struct TInterval {
  const char16_t* Integrand;
  const char16_t* Lower;
  const char16_t* Upper;
};

// Each integrand has a pole on the closed interval where its integral diverges, so that
// F(b) - F(a) is no integral; the three roads to a definite integral refuse it alike.
TEST(ImproperIntegrals, AcrossAPoleEveryRoadRefuses) {
  const TInterval cases[] = {
      {u"1/x^2", u"-1", u"1"},     {u"1/(x-1)^2", u"0", u"2"},  {u"sec(x)^2", u"0", u"3"},
      {u"1/x^3", u"-1", u"2"},     {u"1/cos(x)^2", u"1", u"2"}, {u"tan(x)", u"1", u"2"},
      {u"1/x", u"0", u"1"},        {u"cotan(x)", u"-1", u"1"},  {u"ln(x)/x", u"0", u"1"},
      {u"1/(x^2-4)", u"-3", u"0"}, {u"1/x^2", u"0", u"4"},      {u"x/(x-π/2)^2", u"0", u"2"},
      {u"1/x^2", u"2", u"-1"},     {u"1/(1-x)", u"0", u"2"},
  };
  for (const TInterval& c : cases) {
    const UString range = UString(u"[") + c.Lower + u", " + c.Upper + u"]";
    const std::string expected = "Integral diverges or is improper on " + Utf8(range) + ".";
    SCOPED_TRACE(Utf8(c.Integrand) + " on " + Utf8(range));
    TTranslator t;
    try {
      t.Integrate(c.Integrand, u"x", c.Lower, c.Upper);
      ADD_FAILURE() << "Integrate gave a value";
    } catch (const EZovezudi& e) {
      EXPECT_EQ(e.what(), expected);
    }
    try {
      t.Integral(c.Integrand, u"x", c.Lower, c.Upper);
      ADD_FAILURE() << "Integral gave a text";
    } catch (const EZovezudi& e) {
      EXPECT_EQ(e.what(), expected);
    }
    const UString notation =
        UString(u"∫(") + c.Integrand + u")∂x{" + c.Lower + u" " + c.Upper + u"}";
    try {
      t.Calculate(notation);
      ADD_FAILURE() << "the notation gave a value";
    } catch (const EZovezudi& e) {
      EXPECT_EQ(e.what(), expected);
    }
  }
}

struct TProperIntegral {
  const char16_t* Integrand;
  const char16_t* Lower;
  const char16_t* Upper;
  TFloat Value;
};

// Integrands finite on the closed interval, some with poles just outside it or gaps that are
// no poles: their integrals are still given.
TEST(ImproperIntegrals, FiniteIntegrandsStillIntegrate) {
  const TProperIntegral cases[] = {
      {u"1/x^2", u"1", u"2", 0.5},
      {u"1/x", u"1", u"3", std::log(3.0)},
      {u"sec(x)^2", u"0", u"1", std::tan(1.0)},
      {u"tan(x)", u"-1", u"1", 0},
      {u"1/(x-1)^2", u"2", u"3", 0.5},
      {u"ln(x)", u"1", u"2", 2 * std::log(2.0) - 1},
      {u"x^2", u"0", u"3", 9},
      {u"1/x^2", u"-2", u"-1", 0.5},
      {u"x*exp(x)", u"0", u"1", 1},
  };
  for (const TProperIntegral& c : cases) {
    SCOPED_TRACE(Utf8(c.Integrand) + " on [" + Utf8(c.Lower) + ", " + Utf8(c.Upper) + "]");
    TTranslator t;
    EXPECT_NEAR(RealOf(t.Integrate(c.Integrand, u"x", c.Lower, c.Upper)), c.Value, 1e-12);
    const UString notation =
        UString(u"∫(") + c.Integrand + u")∂x{" + c.Lower + u" " + c.Upper + u"}";
    EXPECT_NEAR(RealOf(t.Calculate(notation)), c.Value, 1e-12);
  }
}

// Limits that are no numbers here leave the integral to its symbols.
TEST(ImproperIntegrals, SymbolicLimitsAreLeftToTheirSymbols) {
  TTranslator t;
  EXPECT_NO_THROW(t.Integral(u"1/x^2", u"x", u"a", u"b"));
  t.Add(u"a", -1.0);
  t.Add(u"b", 1.0);
  EXPECT_THROW(t.Integrate(u"1/x^2", u"x", u"a", u"b"), EZovezudi);
  // the variable of integration, set before, keeps its value
  t.Add(u"x", 7.0);
  EXPECT_THROW(t.Integrate(u"1/x", u"x", u"a", u"b"), EZovezudi);
  EXPECT_EQ(RealOf(t.Calculate(u"x")), 7.0);
}

struct TSlope {
  const char16_t* Formula;
  TFloat X;
  TFloat Slope;
};

// Derivative texts that give a number wherever the function is differentiable.
TEST(FiniteDerivatives, SlopesAtNegativeBasesEndPointsAndZeroBases) {
  const TSlope cases[] = {
      {u"root{3}(x)", -8, 1.0 / 12},
      {u"root{3}(x)", 8, 1.0 / 12},
      {u"root{5}(x)", -32, 1.0 / 80},
      {u"root{3}(x^2-9)", -1, (-2.0) / (3 * 4)},
      {u"P{2}(x)", 1, 3},
      {u"P{2}(x)", -1, -3},
      {u"P{3}(x)", 1, 6},
      {u"P{3}(x)", -1, 6},
      {u"P{5}(x)", -1, 15},
      {u"P{4}(x)", 0.5, (140 * 0.125 - 60 * 0.5) / 8},
      {u"0^x", 2, 0},
      {u"0^(x^2+1)", -1.5, 0},
      {u"P{0}(x)", 1, 0},
  };
  for (const TSlope& c : cases) {
    SCOPED_TRACE(Utf8(c.Formula) + " at " + std::to_string(c.X));
    TTranslator t;
    const UString d = t.Derivative(c.Formula, u"x");
    t.Add(u"x", c.X);
    const TValue v = t.Calculate(d);
    EXPECT_NEAR(RealOf(v), c.Slope, 1e-13) << Utf8(d);
  }
}

struct TLine {
  const char16_t* Command;
  bool Succeeds;
  const char16_t* Message;  // a part of the message
};

// All loops of one line share one budget of passes: each loop books its range when it starts,
// so a long loop inside a loop is refused before the inner one runs (these lines would
// otherwise take from seconds to hours).
TEST(LoopBudget, NestedLoopsShareOneBudget) {
  const UString refused = u"Too many loop passes: more than 1000000 for one command line.";
  const TLine cases[] = {
      {u"FOR{i=1:1000000}(FOR{j=1:1000000}(j))", false, refused.c_str()},
      {u"FOR{i=1:2}(FOR{j=1:999999}(j))", false, refused.c_str()},
      {u"FOR{i=1:500001}(FOR{j=1:500000}(j))", false, refused.c_str()},
      {u"FOR{i=1:3}(IF{i>1}(FOR{j=1:999998}(j) 0))", false, refused.c_str()},
      {u"FOR{i=1:3}(FOR{j=1:2}(j))", true, u"i=3: j=1: j=1\rj=2: j=2"},
  };
  TTranslator t;
  for (const TLine& c : cases) {
    SCOPED_TRACE(Utf8(c.Command));
    UString msg;
    EXPECT_EQ(t.Run(c.Command, msg), c.Succeeds);
    EXPECT_NE(Utf8(msg).find(Utf8(c.Message)), std::string::npos) << Utf8(msg);
  }
}

// Simplified texts calculate to what the given text calculates to.
TEST(SimplifiedValues, NoFoldedNaNsInfinitiesOrUncalculablePowers) {
  TTranslator t;
  UString msg;
  ASSERT_TRUE(t.Run(u"c=1+2I", msg)) << Utf8(msg);
  t.Add(u"y", -1.3);
  t.Add(u"x", -2.5);
  const char16_t* texts[] = {u"c*c",      u"I*I",       u"c*c*c/c", u"0/ln(-1)",
                             u"0*ln(-1)", u"1/(y*0)",   u"1/(0*y)", u"-1/(y*0)",
                             u"||x||",    u"x/(y*0)+1", u"0*tan(x)"};
  for (const char16_t* text : texts) {
    SCOPED_TRACE(Utf8(text));
    const UString s = t.Simplify(text);
    EXPECT_TRUE(t.CheckSyntax(s)) << Utf8(s);
    const UString before = TUtilities::SafeToString(t.Calculate(text));
    const UString after = TUtilities::SafeToString(t.Calculate(s));
    EXPECT_EQ(Utf8(after), Utf8(before)) << "simplified to " << Utf8(s);
  }
  // the plain cases still simplify
  EXPECT_EQ(Utf8(t.Simplify(u"||x||")), "|x|");
  EXPECT_EQ(Utf8(t.Simplify(u"z*z")), "z^2");
  EXPECT_EQ(Utf8(t.Simplify(u"0*z")), "0");
}

// Names that read as constants, the word NULL and the names of built-in functions are no
// names of user functions or variables.
TEST(ReservedNames, RefusedForUserFunctionsAndAssignments) {
  const char16_t* reserved[] = {u"e",   u"π",    u"Pi",  u"True", u"I", u"Inf",
                                u"NaN", u"NULL", u"sin", u"sqrt", u"P", u"ln"};
  for (const char16_t* name : reserved) {
    SCOPED_TRACE(Utf8(name));
    const std::string expected = "Invalid name - " + Utf8(name) + ".";
    TTranslator t;
    try {
      t.AddFunction(name, u"x+1", {u"x"});
      ADD_FAILURE() << "function added";
    } catch (const EInvalidName& e) {
      EXPECT_EQ(e.what(), expected);
    }
    UString msg;
    EXPECT_FALSE(t.Run(UString(name) + u"(x)=x+1", msg));
    EXPECT_EQ(Utf8(msg), expected);
  }
  // sin keeps its meaning
  TTranslator t;
  EXPECT_THROW(t.AddFunction(u"sin", u"2", {u"x"}), EInvalidName);
  EXPECT_NEAR(RealOf(t.Calculate(u"sin(π/2)")), 1, 1e-15);
  // assignments: a variable named NULL could never be removed
  for (const char16_t* line : {u"NULL=1", u"e=1", u"Inf=2", u"FOR{NULL=1:2}(1)"}) {
    UString msg;
    EXPECT_FALSE(t.Run(line, msg)) << Utf8(line);
    EXPECT_EQ(Utf8(msg).rfind("Invalid name - ", 0), 0u) << Utf8(msg);
  }
  UString msg;
  EXPECT_TRUE(t.Run(u"f(x)=x+1", msg)) << Utf8(msg);
}

}  // namespace
}  // namespace engine
