// Definite integrals through the ∫ notation and Integrate, each table checked against references
// worked out to 40 digits: integrands continuous on the interval where a primitive takes the
// logarithm of a negative value, odd roots of negative values, infinite limits, parameters at
// the value where the general primitive has none, and poles between symbolic limits.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "engine/expressions/translator.h"
#include "engine/foundation/formulae.h"
#include "engine/foundation/variables.h"
#include "engine/foundation/zovezudi_exceptions.h"
#include "engine/runtime/exceptions.h"

namespace engine {
namespace {

// Within 1e-12 of the reference, relative (absolute near 0).
bool Close(TFloat value, TFloat reference) {
  return std::fabs(value - reference) <= 1e-12 * std::fmax(1.0, std::fabs(reference));
}

struct TDefiniteCase {
  const char16_t* integrand;
  const char16_t* lower;
  const char16_t* upper;
  TFloat reference;
};

UString Notation(const TDefiniteCase& c) {
  return UString(u"∫(") + c.integrand + u")∂x{" + c.lower + u" " + c.upper + u"}";
}

// Both roads, the notation and Integrate, must give the reference.
void ExpectValues(TTranslator& t, const TDefiniteCase& c) {
  const UString notation = Notation(c);
  SCOPED_TRACE(ToUtf8(notation));
  TFloat v = std::numeric_limits<TFloat>::quiet_NaN();
  EXPECT_NO_THROW(v = t.Calculate(notation).AsFloat());
  EXPECT_TRUE(Close(v, c.reference)) << v << " against " << c.reference;
  TFloat w = std::numeric_limits<TFloat>::quiet_NaN();
  EXPECT_NO_THROW(w = t.Integrate(c.integrand, u"x", c.lower, c.upper).AsFloat());
  EXPECT_TRUE(Close(w, c.reference)) << "Integrate: " << w << " against " << c.reference;
}

TEST(DefiniteIntegrals, ContinuousIntegrandsWherePrimitivesTakeLogarithmsOfNegativeValues) {
  const TDefiniteCase cases[] = {
      {u"1/x", u"-2", u"-1", -0.6931471805599453094172321214581765680755},
      {u"1/(2*x+1)", u"-3", u"-1", -0.8047189562170501873003796666130938197628},
      {u"(2*x+1)^-1", u"-3", u"-1", -0.8047189562170501873003796666130938197628},
      {u"tan(x)", u"2", u"3", -0.8666591934582155521819495282726928152534},
      {u"cotan(x)", u"-3", u"-2", 1.86306159351492529455833708252811965001},
      {u"sec(x)", u"2", u"3", -1.381384285173277046772310219199784824966},
      {u"cosec(x)", u"-3", u"-2", -2.203252773669915847224625861824748996357},
      {u"tan(x)^3", u"2", u"3", -1.510380650091529785155155756949162561322},
      {u"cotan(x)^3", u"-3", u"-2", 22.63909736815792157649572142069602604228},
      {u"sec(x)^3", u"2", u"3", -3.244021562209151066201233020677221913347},
      {u"cosec(x)^3", u"-3", u"-2", -25.70559885158153541369976127461170860186},
      {u"coth(x)", u"-1.75", u"-0.98", -0.8911588358381005433685026242718040768989},
      {u"cosech(x)", u"-2", u"-1", -0.4995953639934731716542641835774068523962},
      {u"1/√(x^2-4)", u"-5", u"-3", 0.6043755868532041836685390357317466475917},
      {u"1/(x*ln(x))", u"0.2", u"0.5", -0.8423979159087749480349563717892379690718},
      {u"arcsec(x)", u"-3", u"-2", 1.988898781074934026206457073373492187227},
      {u"arccsc(x)", u"-3", u"-2", -0.4181024542800374069751353817337407451283},
      {u"arcsch(x)", u"-2", u"-1", -0.6433119512589311870235759171622574976196},
  };
  TTranslator t;
  for (const TDefiniteCase& c : cases) ExpectValues(t, c);
}

TEST(DefiniteIntegrals, OddRootsAreRealBelowZero) {
  const TDefiniteCase cases[] = {
      {u"root{3}(x)", u"-1", u"0", -0.75},
      {u"root{3}(x)", u"-8", u"1", -11.25},
      {u"root{5}(2*x-1)", u"-2", u"0", -2.457770128044197567479298883783370193449},
  };
  TTranslator t;
  for (const TDefiniteCase& c : cases) ExpectValues(t, c);
}

TEST(DefiniteIntegrals, InfiniteLimitsAreTakenAsLimits) {
  const TDefiniteCase cases[] = {
      {u"x*exp(-x)", u"0", u"∞", 1},
      {u"x^2*exp(-x)", u"0", u"∞", 2},
      {u"x*exp(-a*x)", u"0", u"∞", 4},
      {u"exp(x)", u"-∞", u"0", 1},
      {u"1/(x^2+a^2)", u"-∞", u"∞", 6.283185307179586476925286766559005768394},
      {u"x*exp(x)", u"-∞", u"0", -1},
      {u"1/x^2", u"1", u"∞", 1},
  };
  TTranslator t;
  t.Add(u"a", 0.5);
  for (const TDefiniteCase& c : cases) ExpectValues(t, c);
}

// F towards ±∞ is taken on the interval's side: a pole of F beyond the finite limit is never
// met, and tails that settle only slowly (x^-1.001) reach their limit.
TEST(DefiniteIntegrals, InfiniteLimitsLookOnlyAtTheIntervalsSide) {
  const TDefiniteCase cases[] = {
      {u"1/(x-2)^2", u"3", u"∞", 1},     {u"1/(x-2)^2", u"∞", u"3", -1},
      {u"1/(x+2)^2", u"-∞", u"-3", 1},   {u"1/(x+2)^2", u"∞", u"3", -0.2},
      {u"1/(x-4)^3", u"5", u"∞", 0.5},   {u"1/(x*ln(x)^2)", u"e", u"∞", 1},
      {u"(x-2)^(-1.5)", u"3", u"∞", 2},  {u"x^(-1.01)", u"1", u"∞", 100},
      {u"x^(-1.001)", u"1", u"∞", 1000},
  };
  TTranslator t;
  for (const TDefiniteCase& c : cases) {
    ExpectValues(t, c);
    const UString text = t.Integral(c.integrand, u"x", c.lower, c.upper);
    EXPECT_TRUE(Close(t.Calculate(text).AsFloat(), c.reference)) << ToUtf8(text);
  }
}

// A tail that keeps growing is a divergence to that infinity on every road.
TEST(DefiniteIntegrals, SlowlyDivergingTailsGoToTheirInfinity) {
  const TDefiniteCase cases[] = {
      {u"1/(x*ln(x))", u"e", u"∞", std::numeric_limits<TFloat>::infinity()},
      {u"1/x", u"2", u"∞", std::numeric_limits<TFloat>::infinity()},
      {u"-1/(x*ln(x))", u"e", u"∞", -std::numeric_limits<TFloat>::infinity()},
      {u"1/sqrt(-x)", u"-∞", u"-1", std::numeric_limits<TFloat>::infinity()},
  };
  TTranslator t;
  for (const TDefiniteCase& c : cases) {
    SCOPED_TRACE(ToUtf8(Notation(c)));
    EXPECT_EQ(t.Calculate(Notation(c)).AsFloat(), c.reference);
    EXPECT_EQ(t.Integrate(c.integrand, u"x", c.lower, c.upper).AsFloat(), c.reference);
    EXPECT_EQ(t.Calculate(t.Integral(c.integrand, u"x", c.lower, c.upper)).AsFloat(), c.reference);
  }
}

// Where F written at a limit is 0·ln 0 or ∞-∞, or the integrand has an integrable pole there,
// F is taken as a limit from inside; the text road writes that limit as a number.
TEST(DefiniteIntegrals, EndsWhereThePrimitiveIsNoNumberAreTakenAsLimits) {
  const struct {
    TDefiniteCase integral;
    const char16_t* text;  // nullptr: the text is checked by its value only
  } cases[] = {
      {{u"x*ln(x)", u"0", u"1", -0.25}, u"-1/4"},
      {{u"x^2*ln(x)", u"0", u"1", -0.1111111111111111111111111111111111111111}, u"-1/9"},
      {{u"ln(x)", u"0", u"1", -1}, u"-1"},
      {{u"ln(x)", u"1", u"0", 1}, nullptr},
      {{u"ln(x)^2", u"0", u"1", 2}, nullptr},
      {{u"1/sqrt(x)", u"0", u"4", 4}, nullptr},
      {{u"artanh(x)", u"-1", u"0", -0.6931471805599453094172321214581765680755}, nullptr},
      {{u"artanh(x)", u"0", u"1", 0.6931471805599453094172321214581765680755}, nullptr},
      {{u"1/(x*ln(x)^2)", u"0", u"0.5", 1.442695040888963407359924681001892137427}, nullptr},
  };
  TTranslator t;
  for (const auto& c : cases) {
    const TDefiniteCase& d = c.integral;
    SCOPED_TRACE(ToUtf8(Notation(d)));
    for (const TFloat v : {t.Calculate(Notation(d)).AsFloat(),
                           t.Integrate(d.integrand, u"x", d.lower, d.upper).AsFloat()})
      EXPECT_TRUE(Close(v, d.reference)) << v;
    const UString text = t.Integral(d.integrand, u"x", d.lower, d.upper);
    if (c.text != nullptr) {
      EXPECT_EQ(text, c.text);
    }
    EXPECT_TRUE(Close(t.Calculate(text).AsFloat(), d.reference)) << ToUtf8(text);
  }
}

// With a symbolic limit F at the constant one is its limit: the text calculates.
TEST(DefiniteIntegralTexts, ASymbolicLimitBesideAnEndWhereThePrimitiveIsNoNumber) {
  TTranslator t;
  const UString text = t.Integral(u"ln(x)", u"x", u"0", u"b");
  EXPECT_EQ(text, u"b*(ln(b)-1)");
  t.Add(u"b", 2.0);
  EXPECT_TRUE(Close(t.Calculate(text).AsFloat(), -0.6137056388801093811655357570836468638490));
  EXPECT_TRUE(Close(t.Integrate(u"ln(x)", u"x", u"0", u"b").AsFloat(),
                    -0.6137056388801093811655357570836468638490));
}

// Integrals that diverge at a finite limit say so on every road.
TEST(DefiniteIntegrals, DivergingAtAFiniteLimitSaysSo) {
  const TDefiniteCase cases[] = {
      {u"ln(x)/x", u"0", u"1", 0},
      {u"1/(x*ln(x))", u"0", u"0.5", 0},
      {u"1/(1-x)^2", u"0", u"1", 0},
      {u"tan(x)", u"0", u"1.5707963267948966", 0},
  };
  for (const TDefiniteCase& c : cases) {
    SCOPED_TRACE(ToUtf8(Notation(c)));
    TTranslator t;
    const std::string message =
        "Integral diverges or is improper on [" + ToUtf8(c.lower) + ", " + ToUtf8(c.upper) + "].";
    for (int road = 0; road < 3; ++road) {
      try {
        if (road == 0) t.Calculate(Notation(c));
        if (road == 1) t.Integrate(c.integrand, u"x", c.lower, c.upper);
        if (road == 2) t.Integral(c.integrand, u"x", c.lower, c.upper);
        ADD_FAILURE() << "road " << road << " gave an answer";
      } catch (const EZovezudi& e) {
        EXPECT_EQ(e.what(), message) << "road " << road;
      }
    }
  }
}

// The text road with limits or an integrand that have no values yet cannot look for poles
// between the limits: it answers the notation, which finds them once the values are known.
TEST(DefiniteIntegralTexts, PolesBetweenLimitsWithoutValuesYetAreFoundWhenCalculated) {
  const struct {
    const char16_t* integrand;
    const char16_t* lower;
    const char16_t* upper;
    TFloat a;
  } cases[] = {
      {u"1/x^3", u"-a", u"a", 1},
      {u"1/(a^2-x^2)", u"0", u"3*a", 1},
      {u"1/(x^2-a^2)", u"-0.47", u"1.93", 0.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(c.integrand) + " on [" + ToUtf8(c.lower) + ", " + ToUtf8(c.upper) + "]");
    TTranslator t;
    const UString text = t.Integral(c.integrand, u"x", c.lower, c.upper);
    EXPECT_NE(text, u"0");
    t.Add(u"a", c.a);
    EXPECT_THROW(t.Calculate(text), EZovezudi) << ToUtf8(text);
    EXPECT_THROW(t.Integrate(c.integrand, u"x", c.lower, c.upper), EZovezudi);
  }
  // away from the poles the same text has the integral's value
  TTranslator t;
  // no antiderivative: refused as before, not put off to a notation that cannot be calculated
  EXPECT_THROW(t.Integral(u"sin(x^2)/(x-a)", u"x", u"0", u"1"), EExpressionIntegral);
  const UString text = t.Integral(u"1/(x^2-a^2)", u"x", u"-0.47", u"1.93");
  t.Add(u"a", 2.5);
  EXPECT_TRUE(Close(t.Calculate(text).AsFloat(), -0.4862089323942995545281578203923023079835));
}

// d/da of the integral at a = 2 (and the given b, where there is one), by the text road and
// through the ∂ notation.
void ExpectDerivativeByA(const char16_t* integral, TFloat reference,
                         TFloat b = std::numeric_limits<TFloat>::quiet_NaN()) {
  TTranslator t;
  const UString derivative = t.Derivative(integral, u"a");
  t.Add(u"a", 2.0);
  if (!std::isnan(b)) t.Add(u"b", b);
  TFloat v = std::numeric_limits<TFloat>::quiet_NaN();
  EXPECT_NO_THROW(v = t.Calculate(derivative).AsFloat()) << ToUtf8(derivative);
  EXPECT_TRUE(Close(v, reference)) << ToUtf8(derivative) << " = " << v;
  TFloat w = std::numeric_limits<TFloat>::quiet_NaN();
  EXPECT_NO_THROW(w = t.Calculate(UString(u"∂(") + integral + u")/∂a").AsFloat());
  EXPECT_TRUE(Close(w, reference)) << "∂ notation: " << w;
}

// d/da of an integral with an infinite limit: F written at ∞ has no derivative, the integral
// of ∂f/∂a (or of ∂(∂F/∂a)/∂x where ∂f/∂a has no primitive of its own) is it; by the text road
// and through the ∂ notation.
TEST(DefiniteIntegrals, DerivativesByAParameterWithAnInfiniteLimit) {
  const struct {
    const char16_t* integral;
    TFloat reference;  // at a = 2
  } cases[] = {
      {u"∫(exp(-a*x))∂x{0 ∞}", -0.25},
      {u"∫(x*exp(-a*x))∂x{0 ∞}", -0.25},
      {u"∫(1/(x^2+a^2))∂x{0 ∞}", -0.3926990816987241548078304229099378605246},
      {u"∫(1/(x^2+a^2))∂x{-∞ ∞}", -0.7853981633974483096156608458198757210493},
      {u"∫(exp(-a*x))∂x{a ∞}", -0.04121018749965190566086554786479279497680},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(c.integral));
    ExpectDerivativeByA(c.integral, c.reference);
  }
}

// A limit that is ±∞ only once it is calculated (a variable holding ∞, or 2*∞) is taken as a
// limit too, by the notation and by Integrate; F written at it would be ∞·0.
TEST(DefiniteIntegrals, LimitsInfiniteAtCalculationAreTakenAsLimits) {
  const TDefiniteCase cases[] = {
      {u"x*exp(-x)", u"0", u"b", 1},
      {u"x^2*exp(-x)", u"0", u"b", 2},
      {u"x*exp(-a*x)", u"0", u"b", 4},
      {u"exp(x)", u"-b", u"0", 1},
      {u"x*exp(x)", u"-b", u"0", -1},
      {u"1/(x^2+a^2)", u"-b", u"b", 6.283185307179586476925286766559005768394},
      {u"x*exp(-x)", u"0", u"2*∞", 1},
      {u"x*exp(x)", u"-(1/0)", u"0", -1},
  };
  TTranslator t;
  t.Add(u"a", 0.5);
  t.Add(u"b", std::numeric_limits<TFloat>::infinity());
  for (const TDefiniteCase& c : cases) ExpectValues(t, c);
  // the same formula at a finite value of the limit, then at ∞ again
  std::unique_ptr<TFormula> f = t.BuildFormula(u"∫(x*exp(-x))∂x{0 b}");
  t.Get(u"b")->SetValue(TValue::From<TFloat>(1.0));
  EXPECT_TRUE(Close(f->Calculate().AsFloat(), 0.2642411176571153568089164338002115651086));
  t.Get(u"b")->SetValue(TValue::From<TFloat>(std::numeric_limits<TFloat>::infinity()));
  EXPECT_TRUE(Close(f->Calculate().AsFloat(), 1));
}

// d/da of an integral whose limit is ±∞ only once calculated agrees with the literal ∞ limit
// (∂f/∂a integrated), by the text road and through the ∂ notation; F written at the limit
// would be ∞·0. At a finite value of the limit the same texts give the derivative of F(b) - F(a).
TEST(DefiniteIntegrals, DerivativesByAParameterWithALimitInfiniteAtCalculation) {
  constexpr TFloat inf = std::numeric_limits<TFloat>::infinity();
  const struct {
    const char16_t* integral;
    TFloat b, reference;  // at a = 2
  } cases[] = {
      {u"∫(x*exp(-a*x))∂x{0 b}", inf, -0.25},
      {u"∫(exp(a*x))∂x{-b 0}", inf, -0.25},
      {u"∫(1/(x^2+a^2))∂x{-b b}", inf, -0.7853981633974483096156608458198757210493},
      {u"∫(x*exp(-a*x))∂x{0 2*∞}", 0, -0.25},
      {u"∫(exp(-a*x))∂x{a b}", inf, -0.04121018749965190566086554786479279497680},
      {u"∫(x*exp(-a*x))∂x{0 b}", 1, -0.08083089595423413513250063128439449574046},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(c.integral) + " at b = " + std::to_string(c.b));
    ExpectDerivativeByA(c.integral, c.reference, c.b);
  }
}

// The text road with an infinite limit answers what the notation calculates: the number where
// nothing but the integration variable is free, else the notation itself.
TEST(DefiniteIntegralTexts, InfiniteLimitsByTheTextRoad) {
  const struct {
    TDefiniteCase integral;
    const char16_t* text;
  } cases[] = {
      {{u"x*exp(-x)", u"0", u"∞", 1}, u"1"},
      {{u"x^2*exp(-x)", u"0", u"∞", 2}, u"2"},
      {{u"exp(-x)", u"0", u"∞", 1}, u"1"},
      {{u"exp(x)", u"-∞", u"0", 1}, u"1"},
      {{u"x*exp(x)", u"-∞", u"0", -1}, u"-1"},
      {{u"1/x^2", u"1", u"∞", 1}, u"1"},
      {{u"x*exp(-x)", u"0", u"2*∞", 1}, u"1"},
      {{u"x*exp(-a*x)", u"0", u"∞", 4}, nullptr},
      {{u"1/(x^2+a^2)", u"-∞", u"∞", 6.283185307179586476925286766559005768394}, nullptr},
  };
  for (const auto& c : cases) {
    TTranslator t;
    const UString text = t.Integral(c.integral.integrand, u"x", c.integral.lower, c.integral.upper);
    SCOPED_TRACE(ToUtf8(Notation(c.integral)) + " = " + ToUtf8(text));
    if (c.text != nullptr) {
      EXPECT_EQ(text, c.text);
    }
    t.Add(u"a", 0.5);
    TFloat v = std::numeric_limits<TFloat>::quiet_NaN();
    EXPECT_NO_THROW(v = t.Calculate(text).AsFloat());
    EXPECT_TRUE(Close(v, c.integral.reference)) << v;
    EXPECT_TRUE(Close(t.Calculate(Notation(c.integral)).AsFloat(), v));
  }
  // a divergent one raises as the notation does
  TTranslator t;
  EXPECT_THROW(t.Integral(u"1/x", u"x", u"0", u"∞"), EZovezudi);
}

// F(b) - F(a) is written in the form of the other answers: like terms collected.
TEST(DefiniteIntegralTexts, LimitsDifferenceInTheAnswerForm) {
  const struct {
    const char16_t* integrand;
    const char16_t* text;
  } cases[] = {
      {u"ln(2*a-a)", u"ln(a)"},
      {u"x*ln(2*a-a)", u"ln(a)/2"},
      {u"sin(3*a-2*a)*2", u"sin(a)*2"},
  };
  for (const auto& c : cases) {
    TTranslator t;
    EXPECT_EQ(t.Integral(c.integrand, u"x", u"0", u"1"), c.text) << ToUtf8(c.integrand);
  }
}

TEST(DefiniteIntegrals, DivergentImproperIntegralsHaveNoFiniteValue) {
  TTranslator t;
  for (const char16_t* text : {u"∫(1/x)∂x{1 ∞}", u"∫(cos(x))∂x{0 ∞}", u"∫(1/x^2)∂x{-1 ∞}"}) {
    SCOPED_TRACE(ToUtf8(text));
    TFloat v = 0;
    try {
      v = t.Calculate(text).AsFloat();
    } catch (const EZovezudi&) {
      continue;
    }
    EXPECT_FALSE(std::isfinite(v)) << v;
  }
}

TEST(DefiniteIntegrals, ParametersAtTheirExceptionalValue) {
  const struct {
    const char16_t* integrand;
    TFloat a;
    TFloat reference;
  } cases[] = {
      {u"x^a", -1, 0.6931471805599453094172321214581765680755},       {u"x^a", 2, 7.0 / 3},
      {u"(3*x+1)^a", -1, 0.1865385959784742287569628335089421978287}, {u"a^x", 1, 1},
      {u"a^x", 2, 2.885390081777926814719849362003784274854},
  };
  for (const auto& c : cases) {
    TTranslator t;
    t.Add(u"a", c.a);
    const UString notation = UString(u"∫(") + c.integrand + u")∂x{1 2}";
    SCOPED_TRACE(ToUtf8(notation) + " at a = " + std::to_string(c.a));
    const TFloat v = t.Calculate(notation).AsFloat();
    EXPECT_TRUE(Close(v, c.reference)) << v << " against " << c.reference;
    // the primitive's text itself has the value at x = 2 minus that at x = 1
    t.Add(u"x", 2.0);
    const UString primitive = t.Integral(c.integrand, u"x");
    const TFloat f2 = t.Calculate(primitive).AsFloat();
    t.Get(u"x")->SetValue(TValue::From<TFloat>(1.0));
    const TFloat f1 = t.Calculate(primitive).AsFloat();
    EXPECT_TRUE(Close(f2 - f1, c.reference)) << ToUtf8(primitive) << ": " << f2 - f1;
  }
}

// The value is a divergence message or NaN, never a finite number, also when the formula was
// built while no pole lay between the limits.
TEST(DefiniteIntegrals, PolesBetweenSymbolicLimits) {
  const struct {
    const char16_t* notation;
    TFloat built;  // a when the formula is built
    TFloat a;      // a when it is calculated
  } cases[] = {
      {u"∫(1/x^3)∂x{-a a}", 0, 1},    {u"∫(1/(a^2-x^2))∂x{0 3*a}", 0, 1},
      {u"∫(1/(x-a))∂x{0 2*a}", 0, 1}, {u"∫(1/(x-a))∂x{0 1}", 2, 0.5},
      {u"∫(tan(a*x))∂x{0 1}", 1, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(c.notation));
    TTranslator t;
    t.Add(u"a", c.built);
    std::unique_ptr<TFormula> f;
    try {
      f = t.BuildFormula(c.notation);
    } catch (const EZovezudi&) {
    }
    t.Get(u"a")->SetValue(TValue::From<TFloat>(c.a));
    if (f) {
      TFloat v = 0;
      try {
        v = f->Calculate().AsFloat();
      } catch (const EZovezudi& e) {
        EXPECT_NE(ToUtf8(e.Message()).find("diverges"), std::string::npos);
        v = std::numeric_limits<TFloat>::quiet_NaN();
      }
      EXPECT_FALSE(std::isfinite(v)) << "built at a = " << c.built << ": " << v;
    }
    TFloat v = 0;
    try {
      v = t.Calculate(c.notation).AsFloat();
    } catch (const EZovezudi&) {
      v = std::numeric_limits<TFloat>::quiet_NaN();
    }
    EXPECT_FALSE(std::isfinite(v)) << v;
  }
}

// Where the limits do not enclose a pole, the same formulas keep their values as a changes.
TEST(DefiniteIntegrals, SymbolicLimitsAwayFromPolesKeepTheirValues) {
  TTranslator t;
  t.Add(u"a", 1.0);
  std::unique_ptr<TFormula> f = t.BuildFormula(u"∫(1/(a^2-x^2))∂x{0 a/2}");
  const TFloat reference = 0.5493061443340548456976226184612628523237;  // artanh(1/2)
  for (TFloat a : {1.0, 2.0, 0.25}) {
    t.Get(u"a")->SetValue(TValue::From<TFloat>(a));
    const TFloat v = f->Calculate().AsFloat();
    EXPECT_TRUE(Close(v, reference / a)) << "a = " << a << ": " << v;
  }
  t.Get(u"a")->SetValue(TValue::From<TFloat>(-1.0));
  std::unique_ptr<TFormula> g = t.BuildFormula(u"∫(1/x^3)∂x{a 2*a}");
  EXPECT_TRUE(Close(g->Calculate().AsFloat(), 0.375));  // -1/(2x²) from -1 to -2
}

// Texts of the notation: a derivative by a limit needs no antiderivative, and the values of
// the antiderivative at a limit are written as numbers where they are whole.
TEST(DefiniteIntegralTexts, DerivativesByALimitAndValuesAtTheLimits) {
  const struct {
    const char* road;  // "derivative" (by x), "integral" (by x from 0 to y) or "explicit"
    const char16_t* formula;
    const char16_t* text;
  } cases[] = {
      {"derivative", u"∫(1/(1+t^2))∂t{0 x}", u"1/(1+x^2)"},
      {"derivative", u"∫(exp(t^2))∂t{x 1}", u"-exp(x^2)"},
      {"derivative", u"∫(t*2)∂t{-1 x^2}", u"4*x^3"},
      // the logarithms of the primitives of 1/(a*x+b) differentiate back to it
      {"derivative", u"ln(abs(2*x+1))", u"2/(2*x+1)"},
      {"derivative", u"ln(abs(x))", u"1/x"},
      {"integral", u"cos(x)", u"sin(y)"},
      {"integral", u"exp(x)", u"exp(y)-1"},
      {"explicit", u"∫(cos(t))∂t{0 x}", u"sin(x)"},
      {"explicit", u"∫(1/t)∂t{1 x}", u"ln(abs(x))"},
  };
  for (const auto& c : cases) {
    const std::string road = c.road;
    SCOPED_TRACE(road + " " + ToUtf8(c.formula));
    TTranslator t;
    UString text;
    EXPECT_NO_THROW(text = road == "derivative" ? t.Derivative(c.formula, u"x")
                           : road == "integral" ? t.Integral(c.formula, u"x", u"0", u"y")
                                                : t.Explicit(c.formula));
    EXPECT_EQ(text, c.text);
  }
}

}  // namespace
}  // namespace engine
