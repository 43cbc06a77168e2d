// Primitives right at every value of their parameters and of their variable: odd roots keep
// their real values on the negative side, a coefficient that may be 0 gives there the
// primitive of the constant integrand, and integrands written with a call of sqrt are found
// as those written with the root sign. References are exact values or 40-digit quadratures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/expressions/translator.h"
#include "support/primitive_check.h"

namespace engine {
namespace {

using test_kit::TPrimitiveCheck;

std::string Utf8(const UString& s) { return ToUtf8(s); }

struct TDefinite {
  const char16_t* Integrand;
  const char16_t* Lower;
  const char16_t* Upper;
  TFloat Value;
};

// Integrate and the ∫ notation give `c.Value` in `t`.
void ExpectDefinite(TTranslator& t, const TDefinite& c) {
  SCOPED_TRACE(Utf8(c.Integrand) + " on [" + Utf8(c.Lower) + ", " + Utf8(c.Upper) + "], " +
               "primitive " + Utf8(t.Integral(c.Integrand, u"x")));
  const TFloat tolerance = 1e-13 * std::max(1.0, std::fabs(c.Value));
  EXPECT_NEAR(t.Integrate(c.Integrand, u"x", c.Lower, c.Upper).AsFloat(), c.Value, tolerance);
  const UString notation = UString(u"∫(") + c.Integrand + u")∂x{" + c.Lower + u" " + c.Upper + u"}";
  EXPECT_NEAR(t.Calculate(notation).AsFloat(), c.Value, tolerance);
}

// The odd root of a negative number is real, so are the primitives of its powers: rewritten
// as x^(5/3) and the like they had no value for x < 0.
TEST(OddRootPrimitives, RealOnTheNegativeSide) {
  const TDefinite cases[] = {
      {u"root{3}(x)^2", u"-8", u"-1", 18.6},      {u"1/root{3}(x)", u"-8", u"-1", -4.5},
      {u"root{3}(x)^(-2)", u"-8", u"-1", 3},      {u"1/root{3}(x)^2", u"-27", u"-8", 3},
      {u"root{5}(x)^3", u"-32", u"-1", -159.375}, {u"root{3}(x)^4", u"-1", u"8", 387.0 / 7},
      {u"root{3}(2*x+1)^2", u"-4.5", u"0", 9.9},  {u"root{3}(1-x)^2", u"2", u"9", 18.6},
  };
  for (const TDefinite& c : cases) {
    TTranslator t;
    ExpectDefinite(t, c);
  }
}

TEST(OddRootPrimitives, SlopesOnBothSidesOfZero) {
  const char16_t* integrands[] = {u"root{3}(x)^2", u"1/root{3}(x)", u"root{5}(x)^3",
                                  u"root{3}(2*x+1)^4", u"root{7}(3-x)^(-2)"};
  for (const char16_t* f : integrands) {
    SCOPED_TRACE(Utf8(f));
    TTranslator t;
    TPrimitiveCheck check(t);
    const UString primitive = t.Integral(f, u"x");
    SCOPED_TRACE(Utf8(primitive));
    check.ExpectAgrees(*check.Tree(f), *check.Tree(primitive), {-7.3, -2.2, -0.6, 0.8, 5.1});
  }
}

struct TAtParameter {
  const char16_t* Integrand;
  const char16_t* Lower;
  const char16_t* Upper;
  TFloat A;
  TFloat Value;
};

// Primitives that divide by a parameter a: at a = 0 the integrand is a constant (or 1/x^2 for
// the sums of squares), whose primitive they give there; elsewhere the general form.
TEST(ExceptionalParameterValues, DefiniteIntegralsAtAndBesideTheValue) {
  const TAtParameter cases[] = {
      {u"exp(a*x)", u"0", u"1", 0, 1},
      {u"exp(a*x)", u"0", u"1", 0.7, 1.448218153529252173749356269404378957168},
      {u"cos(a*x)", u"0", u"1", 0, 1},
      {u"cos(a*x)", u"0", u"1", 0.7, 0.9203109817681300766751633591410288329512},
      {u"1/(x^2+a^2)", u"1", u"2", 0, 0.5},
      {u"1/(x^2+a^2)", u"1", u"2", 0.7, 0.3915016357178306216386574930692423362722},
      {u"1/(x^2-a^2)", u"1", u"2", 0, 0.5},
      {u"1/(x^2-a^2)", u"1", u"2", 0.7, 0.7169382477466528933728865083916730870025},
      {u"sqrt(a*x+1)", u"0", u"1", 0, 1},
      {u"sqrt(a*x+1)", u"0", u"1", 0.7, 1.15859887406561958376972412335802162059},
      {u"1/(a*x+2)", u"0", u"1", 0, 0.5},
      {u"1/(a*x+2)", u"0", u"1", 0.7, 0.4287208463576258296435887637500519118084},
      {u"(a*x+2)^3", u"0", u"1", 0, 8},
      {u"(a*x+2)^3", u"0", u"1", 0.7, 13.26575},
      {u"2^(a*x)", u"0", u"1", 0, 1},
      {u"2^(a*x)", u"0", u"1", 0.7, 1.28709995351096004503421840684430718396},
      {u"cosh(a*x)^3", u"0", u"1", 0, 1},
      {u"cosh(a*x)^3", u"0", u"1", 0.7, 1.291560721275373287232668076849751891231},
      {u"ln(a*x+2)", u"0", u"1", 0, 0.6931471805599453094172321214581765680755},
      {u"ln(a*x+2)", u"0", u"1", 0.7, 0.8506934657255350494549217835833167299581},
      {u"x*exp(a*x)", u"0", u"1", 0, 0.5},
      {u"x*exp(a*x)", u"0", u"1", 0.7, 0.8079065056303204969645615988266947326423},
      {u"root{3}(a*x-8)^2", u"0", u"1", 0, 4},
      {u"root{3}(a*x-8)^2", u"0", u"1", 0.7, 3.882164571195595277007513105368049058512},
  };
  for (const TAtParameter& c : cases) {
    SCOPED_TRACE("a = " + std::to_string(c.A));
    TTranslator t;
    t.Add(u"a", c.A);
    ExpectDefinite(t, {c.Integrand, c.Lower, c.Upper, c.Value});
  }
}

// The primitive written while a is no variable yet: F(2) - F(1) at a = 0 is the integral of
// the integrand there, and its slope is the integrand at a = 0 and on both sides of it.
TEST(ExceptionalParameterValues, IndefinitePrimitivesAtTheValue) {
  const struct {
    const char16_t* Integrand;
    TFloat Difference;  // F(2) - F(1) at a = 0
  } cases[] = {
      {u"exp(a*x)", 1},     {u"sin(a*x+1)", 0.8414709848078965066525023216302989996226},
      {u"1/(a*x+4)", 0.25}, {u"(a*x+3)^(-2)", 1.0 / 9},
      {u"√(a*x+4)", 2},     {u"1/(x^2+a^2)", 0.5},
      {u"sin(a*x)^2", 0},   {u"1/(x^2-a^2)", 0.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf8(c.Integrand));
    const UString primitive = TTranslator().Integral(c.Integrand, u"x");
    SCOPED_TRACE(Utf8(primitive));
    for (const TFloat a : {0.0, -1.3, 0.4}) {
      TTranslator t;
      t.Add(u"a", a);
      TPrimitiveCheck check(t);
      check.ExpectAgrees(*check.Tree(c.Integrand), *check.Tree(primitive), {1.2, 1.7});
      if (a != 0) continue;
      const PExpression f = check.Tree(primitive);
      const auto upper = check.Value(*f, 2);
      const auto lower = check.Value(*f, 1);
      ASSERT_TRUE(upper && lower);
      EXPECT_NEAR(*upper - *lower, c.Difference, 1e-14);
    }
  }
}

// A call of sqrt is the same integrand as the root sign: both are found.
TEST(SqrtCallIntegrands, FoundAsTheRootSign) {
  const struct {
    const char16_t* Integrand;
    std::vector<TFloat> Points;
  } cases[] = {
      {u"1/sqrt(x^2-4)", {-3.1, 2.5, 4.2}},
      {u"1/sqrt(x^2+4)", {-3.1, 0.2, 4.2}},
      {u"1/sqrt(9-x^2)", {-2.5, 0.3, 2.8}},
      {u"1/sqrt(a^2-x^2)", {-0.9, 0.1, 1.1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf8(c.Integrand));
    TTranslator t;
    t.Add(u"a", 1.3);
    TPrimitiveCheck check(t);
    const UString primitive = t.Integral(c.Integrand, u"x");
    SCOPED_TRACE(Utf8(primitive));
    check.ExpectAgrees(*check.Tree(c.Integrand), *check.Tree(primitive), c.Points);
  }
}

}  // namespace
}  // namespace engine
