// Wrong values an outside hunt found, each as a table checked against references worked out to
// 40 digits (the numbers are written here): small and near-whole constants in simplified and
// derived texts, roots of symbolic powers, removable singularities of a primitive, the
// primitive of 1/(a^2-x^2) inside |x| < a, Gamma and erfc where they overflow or underflow,
// and the messages of integrals of conditions and derivatives by an array item.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/calculus/special/error.h"
#include "engine/calculus/special/gamma.h"
#include "engine/expressions/translator.h"
#include "engine/foundation/zovezudi_exceptions.h"
#include "engine/runtime/exceptions.h"

namespace engine {
namespace {

constexpr TFloat kInf = std::numeric_limits<TFloat>::infinity();

// Within 1e-12 of the reference, relative.
bool Close(TFloat value, TFloat reference) {
  return std::fabs(value - reference) <= 1e-12 * std::fabs(reference);
}

struct TValueCase {
  const char* road;  // "simplify" or "derivative" (by x)
  const char16_t* formula;
  TFloat x, y, z;
  TFloat reference;
};

// The text the road gives is calculated at the point and must have the reference value.
TEST(HuntValues, SimplifiedAndDerivedTextsKeepSmallAndNearWholeConstants) {
  const TValueCase cases[] = {
      // a root of a tiny constant is no 0, its reciprocal no INF
      {"simplify", u"√(1e-20)", 0, 0, 0, 1e-10},
      {"simplify", u"1/√(1e-30)", 0, 0, 0, 1e15},
      {"derivative", u"√(1e-18)*x^2", 1.5, 0, 0, 3e-9},
      // near-whole constants stay what they are
      {"simplify", u"√(4.000000001)*x", 1, 0, 0, 2.000000000249999999984375000001953125},
      {"simplify", u"x*0.5*2.00000002", 1, 0, 0, 1.00000001},
      {"simplify", u"cos(((5*1.000000001)*5)^1.5)", 0, 0, 0,
       0.7877146276518067548343508161834897615616},
      {"simplify", u"y^-1+√(1.000000001)", 0, 0.5, 0, 3.000000000499999999875000000062499999961},
      // a symbolic exponent may be even: the root keeps the absolute value
      {"simplify", u"√(z^y)", 0, 2, -2, 2},
      {"simplify", u"√(z^y)", 0, 1.5, 3, 2.27950705695477764199356325196363600619},
      {"simplify", u"√(x^(2*y))", -2, 1, 0, 2},
      {"derivative", u"√(x^(2*y))", -2, 1, 0, -1},
      {"derivative", u"√(x^(2*y))", -2, 3, 0, -12},
      {"simplify", u"√(e^x)", 2, 0, 0, 2.718281828459045235360287471352662497757},
  };
  for (const TValueCase& c : cases) {
    const std::string road = c.road;
    TTranslator t;
    t.Add(u"x", c.x);
    t.Add(u"y", c.y);
    t.Add(u"z", c.z);
    const UString text = road == "simplify" ? t.Simplify(c.formula) : t.Derivative(c.formula, u"x");
    SCOPED_TRACE(road + " " + ToUtf8(c.formula) + " gave " + ToUtf8(text));
    const TFloat v = t.Calculate(text).AsFloat();
    EXPECT_TRUE(Close(v, c.reference)) << v << " against " << c.reference;
  }
}

// Texts the hunt met: rounding noise still folds to a whole number, a number near one does not;
// the written texts pass the syntax check and simplify to themselves.
TEST(HuntValues, SimplifiedTexts) {
  const struct {
    const char16_t* formula;
    const char16_t* simplified;
  } cases[] = {
      {u"x*(0.1*3*10)", u"x*3"},
      {u"x*0.5*2.00000002", u"1.00000001*x"},
      {u"√(4.000000001)*x", u"√4.000000001*x"},
      {u"√(z^y)", u"|z|^(y/2)"},
      {u"√(x^6)", u"|x|^3"},
      {u"√(x^4)", u"x^2"},
      {u"(2+x)/(-x)", u"(-2-x)/x"},
      {u"|√(|x|)|", u"abs(√|x|)"},
      {u"|(-(10))|", u"10"},
  };
  TTranslator t;
  for (const auto& c : cases) {
    const UString once = t.Simplify(c.formula);
    EXPECT_EQ(once, c.simplified) << ToUtf8(c.formula);
    EXPECT_TRUE(t.CheckSyntax(once));
    EXPECT_EQ(t.Simplify(once), once) << ToUtf8(c.formula);
  }
}

struct TIntegralCase {
  const char16_t* integrand;
  const char16_t* lower;
  const char16_t* upper;
  TFloat reference;
};

// The integral between limits by the text road, the value road and the notation, a = 1.3, y = 0.
TEST(HuntValues, DefiniteIntegralsInsideTheDomainAndAtRemovableSingularities) {
  const TIntegralCase cases[] = {
      // |x| < a, where the integrand lives and ln((x-a)/(x+a)) has no value
      {u"1/(a^2-x^2)", u"0", u"0.5", 0.3118962370062802938292408580494993358246},
      {u"1/(a^2-x^2)", u"-0.5", u"1", 1.095312362875911062833666856083218725746},
      {u"1/(x^2-a^2)", u"2", u"3", 0.2394656310668540719725108369122133749466},
      // y*(-cos(y*x)/y) is NaN at y = 0, its simplified -cos(y*x) is not
      {u"y*sin(y*x)", u"0.5", u"0", 0},
      {u"y*cos(y*x)", u"0", u"1", 0},
      {u"y*exp(y*x)", u"0", u"1", 0},
  };
  for (const TIntegralCase& c : cases) {
    SCOPED_TRACE(ToUtf8(c.integrand) + " from " + ToUtf8(c.lower) + " to " + ToUtf8(c.upper));
    TTranslator t;
    t.Add(u"a", 1.3);
    t.Add(u"y", 0);
    const TFloat byValue = t.Integrate(c.integrand, u"x", c.lower, c.upper).AsFloat();
    const TFloat byText = t.Calculate(t.Integral(c.integrand, u"x", c.lower, c.upper)).AsFloat();
    const UString notation =
        UString(u"∫(") + c.integrand + u")∂x{" + c.lower + u" " + c.upper + u"}";
    const TFloat byNotation = t.Calculate(notation).AsFloat();
    for (TFloat v : {byValue, byText, byNotation}) {
      if (c.reference == 0) {
        EXPECT_EQ(v, 0);
      } else {
        EXPECT_TRUE(Close(v, c.reference)) << v << " against " << c.reference;
      }
    }
  }
}

struct TSpecialCase {
  const char* label;
  TFloat (*f)(TFloat);
  TFloat x;
  TFloat reference;
};

// Relative 1e-12 up to where the double underflows; beyond the double range the infinity or
// signed zero; between, the subnormal results within a few of their last units.
TEST(HuntValues, GammaAndErfcOverflowAndUnderflow) {
  const TSpecialCase cases[] = {
      {"erfc(3)", TError::Erfc, 3, 0.00002209049699858544137277612958232037984771},
      {"erfc(3.5)", TError::Erfc, 3.5, 0.0000007430983723414127455236837560956357206601},
      {"erfc(5.5)", TError::Erfc, 5.5, 7.357847917974398063068362398570090208223e-15},
      {"erfc(9.9)", TError::Erfc, 9.9, 1.543120021405318395056477481439486499045e-44},
      {"erfc(10)", TError::Erfc, 10, 2.088487583762544757000786294957788611561e-45},
      {"erfc(15)", TError::Erfc, 15, 7.212994172451206666565066558692927109934e-100},
      {"erfc(26)", TError::Erfc, 26, 5.663192408856142846475727896926092580329e-296},
      {"erfc(-10)", TError::Erfc, -10, 2},
      {"Gamma(100.5)", TGamma::Gamma, 100.5, 9.320963104082716608349109809141910437906e+156},
      {"Gamma(171.5)", TGamma::Gamma, 171.5, 9.483367566824799336253405469204951589376e+307},
      {"Gamma(171.6)", TGamma::Gamma, 171.6, 1.585896909667302865236009045237959685546e+308},
      {"Gamma(-50.5)", TGamma::Gamma, -50.5, -1.449954393907747927767328802467713824543e-65},
      {"Gamma(-171.7)", TGamma::Gamma, -171.7, 8.527254572776992791953983223878522590417e-311},
      {"Gamma(-175.5)", TGamma::Gamma, -175.5, 2.107473070779691017750046060120169158172e-319},
  };
  constexpr TFloat subnormalUnit = std::numeric_limits<TFloat>::denorm_min();
  for (const TSpecialCase& c : cases) {
    const TFloat v = c.f(c.x);
    EXPECT_LE(std::fabs(v - c.reference), 1e-12 * std::fabs(c.reference) + 4 * subnormalUnit)
        << c.label << " = " << v << " against " << c.reference;
  }
  EXPECT_EQ(TGamma::Gamma(171.7), kInf);
  EXPECT_EQ(TGamma::Gamma(800), kInf);
  // Gamma(-180.5) is -1.2e-330 and Gamma(-800.5) -1.4e-1978: zeros of their sign
  for (TFloat x : {-180.5, -800.5}) {
    EXPECT_EQ(TGamma::Gamma(x), 0) << x;
    EXPECT_TRUE(std::signbit(TGamma::Gamma(x))) << x;
  }
  // a pole keeps its infinity beyond the double range of Gamma as well
  EXPECT_TRUE(std::isinf(TGamma::Gamma(-800)));
  EXPECT_EQ(TError::Erfc(30), 0);
  EXPECT_EQ(TError::Erfc(kInf), 0);
}

TEST(HuntValues, IntegralsOfConditionsNameTheirKind) {
  const struct {
    const char16_t* formula;
    const char16_t* variable;
    const char* message;
  } cases[] = {
      {u"x>0", u"x", "Integral not defined for Relational expression type (x>0)."},
      {u"x≤y", u"y", "Integral not defined for Relational expression type (x≤y)."},
      {u"a&b", u"a", "Integral not defined for Logical expression type (a&b)."},
  };
  TTranslator t;
  for (const auto& c : cases) {
    try {
      t.Integral(c.formula, c.variable);
      ADD_FAILURE() << ToUtf8(c.formula) << " gave an integral";
    } catch (const EExpressionTypeIntegral& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
  // free of the variable, a condition is a constant factor
  EXPECT_EQ(t.Integral(u"a&b", u"x"), u"(a&b)*x");
}

TEST(HuntValues, DerivativesByAnArrayItem) {
  const struct {
    const char16_t* formula;
    const char16_t* variable;
    const char16_t* derivative;
  } cases[] = {
      {u"a[i]", u"a[i]", u"1"},
      {u"a[i]^2+x", u"a[i]", u"2*a[i]"},
      {u"a[j]", u"a[i]", u"0"},
      {u"sin(x)", u"a[i]", u"0"},
  };
  TTranslator t;
  for (const auto& c : cases) {
    EXPECT_EQ(t.Derivative(c.formula, c.variable), c.derivative) << ToUtf8(c.formula);
  }
  // an item is no name of its own: by the array, or by an item that is not it, it is refused
  EXPECT_THROW(t.Derivative(u"a[i]", u"a"), EDerivative);
  EXPECT_THROW(t.Derivative(u"a[i]", u"i"), EDerivative);
  EXPECT_THROW(t.Derivative(u"x", u"a[i"), EInvalidName);
}

}  // namespace
}  // namespace engine
