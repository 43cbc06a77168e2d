/*
 * Checks the real functions that a TAutoOperations registry finds by name, parameter types and
 * argument types. It covers known values at poles and cut-offs, agreement with closed formulas,
 * precision at extreme arguments, NaN outside a domain, and the parameterised root, pow, log and
 * if. One registry is built per suite and shared by every test. The helpers F and P look a
 * function up and call it with either no parameter or one real parameter, always with one real
 * argument. Most checks are exact; the precision test compares with a long double reference within
 * two units in the last place.
 */
#include "engine/foundation/real_functions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/foundation/operation_registries.h"
#include "engine/foundation/zovezudi_exceptions.h"
#include "engine/runtime/exceptions.h"
#include "support/type_handles.h"

using namespace engine;
using namespace engine::test_kit;

namespace {
const TFloat kNaN = std::numeric_limits<TFloat>::quiet_NaN();
const TFloat kInf = std::numeric_limits<TFloat>::infinity();
const TFloat kPi = 3.141592653589793;

class RealFunctions : public ::testing::Test {
 protected:
  // Runs once for the whole suite, so every test reads the same registry through the static
  // pointer; TearDownTestSuite deletes it and resets the pointer to null.
  static void SetUpTestSuite() { ops = new TAutoOperations(); }
  static void TearDownTestSuite() {
    delete ops;
    ops = nullptr;
  }
  // f(x)
  static TFloat F(const char16_t* name, TFloat x) {
    // An empty parameter list and a single Real argument select the plain form f(x). Functions
    // declared only with a parameter in braces will not match here.
    TFunction* f = ops->Functions()->FindFunction(name, {}, {Real()});
    EXPECT_NE(f, nullptr) << UString(name);
    return f->Calculate({}, {TValue::From(x)}).AsFloat();
  }
  // f{p}(x)
  static TFloat P(const char16_t* name, TFloat p, TFloat x) {
    // One Real parameter and one Real argument select the braced form. The parameter goes first to
    // Calculate, as in root{3}(-8).
    TFunction* f = ops->Functions()->FindFunction(name, {Real()}, {Real()});
    EXPECT_NE(f, nullptr) << UString(name);
    return f->Calculate({TValue::From(p)}, {TValue::From(x)}).AsFloat();
  }
  static TAutoOperations* ops;
};
TAutoOperations* RealFunctions::ops = nullptr;

// Holds one row of a table of expected results. The tables below fill in name, argument and the
// exact value expected.
struct Case {
  const char16_t* name;
  TFloat x;
  TFloat expected;
};
}  // namespace

// Known values, exact where the Part fixes the edge (poles, cut-offs, clamped tanh).
TEST_F(RealFunctions, KnownValuesOfOneArgument) {
  const Case cases[] = {
      {u"abs", -2.5, 2.5},
      {u"sgn", -0.0, 0},
      {u"sgn", -7, -1},
      {u"sgn", kInf, 1},
      {u"delta", 0, 1},
      {u"delta", 1e-300, 0},
      {u"H", 0, 1},
      {u"H", -0.0, 1},
      {u"H", -1e-300, 0},
      {u"ceil", 1.2, 2},
      {u"ceil", -1.2, -1},
      {u"ceil", 3, 3},
      {u"floor", -1.2, -2},
      {u"floor", 1.9, 1},
      {u"frac", 2.75, 0.75},
      {u"frac", -1.5, -0.5},
      {u"frac", -0.25, -0.25},
      {u"frac", 1e300, 0},
      {u"frac", kInf, 0},
      {u"cotan", 0, kInf},
      {u"cotan", -0.0, kInf},
      {u"cosec", 0, kInf},
      {u"coth", 0, kInf},
      {u"coth", -0.0, -kInf},
      {u"arccot", 0, kPi / 2},
      {u"arccot", -1, -kPi / 4},
      {u"arccot", 1e-13, kPi / 2},
      {u"arcsec", 0, kInf},
      {u"arccsc", 0, kInf},
      {u"arcsin", 1, kPi / 2},
      {u"arccos", -1, kPi},
      {u"artanh", 1, kInf},
      {u"artanh", -1, -kInf},
      {u"artanh", 1 + 1e-13, kInf},
      {u"arcoth", 1, kInf},
      {u"arsech", 1, 0},
      {u"arsech", 0, kInf},
      {u"arcsch", 0, kInf},
      {u"sinh", 1e-13, 0},
      {u"cosh", 1e-13, 1},
      {u"cosech", -1e-13, kInf},
      {u"tanh", 30, 1},
      {u"tanh", -30, -1},
      {u"ln", 0, -kInf},
      {u"exp", 0, 1},
      {u"sqrt", 9, 3},
      {u"sin", 0, 0},
      {u"cos", 0, 1},
  };
  // EXPECT_EQ compares exactly, so INF must match INF. It cannot tell -0 from +0, which means rows
  // such as sgn(-0.0) check the value only and not the sign of zero.
  for (const Case& c : cases)
    EXPECT_EQ(F(c.name, c.x), c.expected) << UString(c.name) << " " << c.x;
}

TEST_F(RealFunctions, FormulasOfTheTable) {
  // EXPECT_DOUBLE_EQ accepts a difference of a few units in the last place, so these rows check
  // the formula, not the exact rounding.
  EXPECT_DOUBLE_EQ(F(u"arcsec", 2), kPi / 3);
  EXPECT_DOUBLE_EQ(F(u"artanh", 0.5), std::log(3.0) / 2);
  EXPECT_DOUBLE_EQ(F(u"arcoth", 2), std::log(3.0) / 2);
  EXPECT_DOUBLE_EQ(F(u"arcsch", -1), std::log(std::sqrt(2.0) - 1));
  EXPECT_DOUBLE_EQ(F(u"arsinh", 1), std::log(1 + std::sqrt(2.0)));
  EXPECT_DOUBLE_EQ(F(u"arcosh", 2), std::log(2 + std::sqrt(3.0)));
  EXPECT_DOUBLE_EQ(F(u"sech", 1), 2 / (std::exp(1.0) + std::exp(-1.0)));
  // lg and lb multiply by the inverse logarithms rather than dividing
  EXPECT_EQ(F(u"lb", 8), std::log(8.0) * 1.4426950408889634);
  EXPECT_EQ(F(u"lg", 1000), std::log(1000.0) * 0.4342944819032518);
  // log{p}(x) is compared with ln x / ln p. For example, ln 8 / ln 2 gives 3 up to rounding.
  EXPECT_EQ(P(u"log", 2, 8), std::log(8.0) / std::log(2.0));
}

// The written-out logarithm forms cancelled or overflowed: arsinh(-1e8) was -INF and
// arsinh(-1000) off by 1.2e-11; the same forms lost a small sinh or artanh argument's digits and
// overflowed for a large arcsch argument. Each value must be within a few units in the last place
// of the extended-precision value.
TEST_F(RealFunctions, HyperbolicFunctionsKeepTheirPrecisionAtTheEnds) {
  using L = long double;
  struct Exact {
    const char16_t* name;
    TFloat x;
    L expected;
  };
  // Each reference is computed in long double and only then rounded to TFloat, so its own rounding
  // error stays below what is being measured.
  const Exact cases[] = {
      {u"arsinh", -1e8, std::asinh(L(-1e8))},
      {u"arsinh", -1000, std::asinh(L(-1000))},
      {u"arsinh", -1e300, std::asinh(L(-1e300))},
      {u"arsinh", 1e-9, std::asinh(L(1e-9))},
      {u"arsinh", 3, std::asinh(L(3))},
      {u"arcsch", 1e200, std::asinh(1 / L(1e200))},
      {u"arcsch", -1e-8, std::asinh(1 / L(-1e-8))},
      {u"arcsch", -1e200, std::asinh(1 / L(-1e200))},
      {u"artanh", 1e-10, std::atanh(L(1e-10))},
      {u"artanh", -0.999, std::atanh(L(-0.999))},
      {u"arcoth", 1e10, std::atanh(1 / L(1e10))},
      {u"arcoth", -3, std::atanh(1 / L(-3))},
      {u"arcoth", 1.001, std::atanh(1 / L(1.001))},
      {u"arcoth", -1.001, std::atanh(1 / L(-1.001))},
      {u"arcosh", 1 + 1e-10, std::acosh(L(1 + 1e-10))},
      {u"arcosh", 1e300, std::acosh(L(1e300))},
      {u"arsech", 1e-11, std::acosh(1 / L(1e-11))},
      {u"arsech", 0.999, std::acosh(1 / L(0.999))},
      {u"sinh", 2e-12, std::sinh(L(2e-12))},
      {u"sinh", -1e-5, std::sinh(L(-1e-5))},
      {u"cosh", 1e-5, std::cosh(L(1e-5))},
  };
  for (const Exact& c : cases) {
    const TFloat expected = static_cast<TFloat>(c.expected);
    // The ulp is the distance to the next double toward zero. For expected = 1.0, that next double
    // is 1 - 2^-53, so ulp = 2^-53 and the tolerance is about 2.2e-16.
    const TFloat ulp = std::fabs(std::nextafter(expected, 0.0) - expected);
    // F is called again in the failure message, so a failing case is calculated twice.
    EXPECT_LE(std::fabs(F(c.name, c.x) - expected), 2 * ulp)
        << UString(c.name) << " " << c.x << " gives " << F(c.name, c.x) << ", not " << expected;
  }
}

TEST_F(RealFunctions, InvalidDomainsGiveNaN) {
  // The expected field is unused here and is set to 0; only NaN is checked.
  for (const Case& c : {Case{u"ln", -1, 0}, Case{u"sqrt", -1, 0}, Case{u"arcsin", 2, 0},
                        Case{u"arcsec", 0.5, 0}, Case{u"arcosh", 0.5, 0}, Case{u"artanh", 2, 0},
                        Case{u"arcoth", 0.5, 0}, Case{u"arsech", 2, 0}})
    EXPECT_TRUE(std::isnan(F(c.name, c.x))) << UString(c.name) << " " << c.x;
  // By the ln x / ln p rule, log{1}(1) is 0/0, which is NaN, and log{1}(2) is ln 2 / 0, which is
  // +INF. log{-2}(8) takes the logarithm of a negative base, which is NaN.
  EXPECT_TRUE(std::isnan(P(u"log", 1, 1)));
  EXPECT_EQ(P(u"log", 1, 2), kInf);
  EXPECT_TRUE(std::isnan(P(u"log", -2, 8)));
}

TEST_F(RealFunctions, RootTakesAnIntegralDegree) {
  // With the degree in braces, root{3}(-8) = -2. A negative degree gives the reciprocal, so
  // root{-3}(-8) = 1/(-2) = -0.5, and an even root of a negative number is NaN.
  EXPECT_EQ(P(u"root", 3, -8), -2);
  EXPECT_EQ(P(u"root", -3, -8), -0.5);
  EXPECT_TRUE(std::isnan(P(u"root", 2, -4)));
  EXPECT_EQ(P(u"root", 1, 5), 5);
  // A degree within a small distance of an integer is taken as that integer. Here 2.000000001 acts
  // as 2.
  EXPECT_EQ(P(u"root", 2.000000001, 4), P(u"root", 2, 4));
  EXPECT_EQ(P(u"root", 3, -27), -P(u"root", 3, 27));
  // A clearly fractional degree such as 2.5 must throw EIntegerValue with exactly this message
  // text; reaching FAIL means nothing was thrown.
  try {
    P(u"root", 2.5, 4);
    FAIL() << "no exception";
  } catch (const EIntegerValue& e) {
    EXPECT_EQ(e.Message(), u"Argument value must be integer for root.");
  }
  EXPECT_THROW(P(u"root", kNaN, 4), EIntegerValue);
  // a degree beyond 32 bits keeps the odd-root rule
  EXPECT_EQ(P(u"root", 1e10 + 1, -1), -1);
}

TEST_F(RealFunctions, PowerTakesTheExponentAsParameter) {
  // The braced parameter is the exponent and the argument is the base. So pow{2}(-3) = (-3)^2 = 9,
  // and pow{-1}(-2) = -0.5.
  EXPECT_EQ(P(u"pow", 2, -3), 9);
  EXPECT_EQ(P(u"pow", -1, -2), -0.5);
  EXPECT_TRUE(std::isnan(P(u"pow", 0.5, -4)));
  EXPECT_EQ(P(u"pow", 0, 0), 1);
}

TEST_F(RealFunctions, CeilAndFloorBeyondTheIntegerRangeStayIntegral) {
  // At 1e15, doubles are spaced 0.125 apart, so 1e15 + 0.5 is exact and ceil must give 1e15 + 1.
  // std::ceil serves as the reference.
  EXPECT_EQ(F(u"ceil", 1e15 + 0.5), std::ceil(1e15 + 0.5));
  EXPECT_EQ(F(u"floor", -1e15 - 0.5), std::floor(-1e15 - 0.5));
  EXPECT_EQ(F(u"ceil", kInf), kInf);
  EXPECT_TRUE(std::isnan(F(u"floor", kNaN)));
}

TEST_F(RealFunctions, IfChoosesAnAlreadyEvaluatedArgument) {
  // if takes a Boolean parameter and two Real arguments. Both arguments arrive already calculated,
  // and the parameter only picks one of them.
  TFunction* f = ops->Functions()->FindFunction(u"if", {TypeInfoOf<bool>()}, {Real(), Real()});
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->ClassName(), u"TRealIf");
  EXPECT_EQ(f->Calculate({TValue::From(true)}, {TValue::From(1.0), TValue::From(2.0)}).AsFloat(),
            1);
  EXPECT_EQ(f->Calculate({TValue::From(false)}, {TValue::From(1.0), TValue::From(2.0)}).AsFloat(),
            2);
  // A real passed where the Boolean parameter belongs is not converted; it throws EInvalidCast.
  EXPECT_THROW(f->Calculate({TValue::From(1.0)}, {TValue::From(1.0), TValue::From(2.0)}),
               EInvalidCast);
}

TEST_F(RealFunctions, SignaturesAndTemplates) {
  TFunctionSet& s = *ops->Functions();
  // ToString writes name, braced parameter types, parenthesised argument types and the result
  // type. Argument types are separated by spaces, as the if row shows.
  EXPECT_EQ(s.FindFunction(u"sin", {}, {Real()})->ToString(), u"sin(TFloat)->(TFloat)");
  EXPECT_EQ(s.FindFunction(u"root", {Real()}, {Real()})->ToString(),
            u"root{TFloat}(TFloat)->(TFloat)");
  TFunction* iff = s.FindFunction(u"if", {TypeInfoOf<bool>()}, {Real(), Real()});
  EXPECT_EQ(iff->ToString(), u"if{Boolean}(TFloat TFloat)->(TFloat)");
  // ToTemplate puts the given text in every parameter and argument slot and leaves out the result.
  EXPECT_EQ(iff->ToTemplate(u"x"), u"if{x}(x x)");
  EXPECT_EQ(s.FindFunction(u"sin", {}, {Real()})->ToTemplate(u"x"), u"sin(x)");
  EXPECT_TRUE(iff->ParameterTypes() == TTypeArray{TypeInfoOf<bool>()});
  EXPECT_TRUE(s.FindFunction(u"sin", {}, {Real()})->ParameterTypes().empty());
}
