// ∫F(a·x+b)dx = (1/a)·∫F(u)du for f(a·x+b)^p, f(a·x+b)·g(a·x+b) and f(a·x+b)^m·g(a·x+b)^n.
#include "engine/calculus/integrator/linear_substitute_integrators.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/expressions/base_expression.h"
#include "engine/expressions/integral_depth.h"
#include "engine/expressions/integral_rules.h"
#include "engine/expressions/literal_expression.h"
#include "engine/expressions/translator.h"
#include "engine/foundation/operator_catalogue.h"
#include "engine/foundation/utilities.h"
#include "engine/foundation/zovezudi_exceptions.h"
#include "support/solved_integrals.h"
#include "template_test_support.h"

namespace engine {
namespace {

using namespace template_test;
using namespace test_kit;

// The expected text with the substitution variable written as U.
UString WithU(const char16_t* text, const UString& u) {
  // Each U in the text is replaced by the generated name, including a U inside a longer word, so
  // the expected strings use U only for the substitution variable; e.g. (U-1)/2 with u =
  // subst___x_5 becomes (subst___x_5-1)/2.
  UString r;
  for (const char16_t* p = text; *p != 0; ++p) {
    if (*p == u'U')
      r += u;
    else
      r += *p;
  }
  // The replacement is done before Canonical, so the generated name is already part of the text
  // that gets normalised.
  return Canonical(r);
}

// Holds a translator and one instance of each of the three linear substitute integrators; FAll
// lists them in the order Accepting tries them.
class LinearSubstitution : public ::testing::Test {
 protected:
  // The first of the three, in registration order, that matches expr.
  const TLinearSubstituteIntegrator* Accepting(const TBaseExpression& expr, const UString& v) {
    // The first integrator in FAll whose Match accepts wins, so a shape that more than one would
    // take is credited to the earlier one; the ClassName checks in the tests depend on this order.
    for (const TLinearSubstituteIntegrator* i : FAll)
      if (i->Match(*expr.This(), v)) return i;
    // No integrator takes the shape; the callers assert against this.
    return nullptr;
  }

  // Supplies the parse context the substitution results must share and the registry inspected by
  // the ordering test.
  TTranslator FT;
  TFunctionPowerLinearSubstituteIntegrator FPower;
  TFunctionProductLinearSubstituteIntegrator FProduct;
  TFunctionPowerProductLinearSubstituteIntegrator FPowerProduct;
  // Power first, then product, then power product; Accepting and the refusal and depth tests walk
  // this array.
  const TLinearSubstituteIntegrator* FAll[3] = {&FPower, &FProduct, &FPowerProduct};
};

// One row per integrand: the integrator expected to take it and the three expressions its
// substitution must produce.
struct TSubstitution {
  const char16_t* integrand;
  const char16_t* variable;
  // Compared with ClassName of the integrator Accepting returns.
  const char16_t* integrator;
  const char16_t* g;  // u = g(x)
  const char16_t* h;  // x = h(u), simplified
  const char16_t* F;  // the integrand in u, simplified
};

// Each row has u = g(x) = a·x+b, x = h(u) = (u-b)/a and F(u) = f(h(u))/a; e.g. sin(2*x+1)^2 gives
// a = 2, b = 1, so h = (U-1)/2 and F = sin(U)^2/2. The expected texts are in simplified form, so
// 1-x appears as -x+1.
const TSubstitution kSubstitutions[] = {
    {u"sin(2*x+1)^2", u"x", u"TFunctionPowerLinearSubstituteIntegrator", u"2*x+1", u"(U-1)/2",
     u"sin(U)^2/2"},
    {u"sin(2*t+1)^2", u"t", u"TFunctionPowerLinearSubstituteIntegrator", u"2*t+1", u"(U-1)/2",
     u"sin(U)^2/2"},
    // a = -1: h = (u-1)/(-1), F(u) = sin(u)^2/(-1)
    {u"sin(1-x)^2", u"x", u"TFunctionPowerLinearSubstituteIntegrator", u"-x+1", u"-U+1",
     u"-(sin(U)^2)"},
    {u"1/sin(2*x)^2", u"x", u"TFunctionPowerLinearSubstituteIntegrator", u"2*x", u"U/2",
     u"sin(U)^-2/2"},
    {u"exp(2*x)^a", u"x", u"TFunctionPowerLinearSubstituteIntegrator", u"2*x", u"U/2",
     u"exp(U)^a/2"},
    {u"sin(3*x)*cos(3*x)", u"x", u"TFunctionProductLinearSubstituteIntegrator", u"3*x", u"U/3",
     u"sin(U)*cos(U)/3"},
    {u"sin(2*x)/cos(2*x)", u"x", u"TFunctionProductLinearSubstituteIntegrator", u"2*x", u"U/2",
     u"sin(U)/cos(U)/2"},
    {u"1/sin(2*x)*cos(2*x)", u"x", u"TFunctionProductLinearSubstituteIntegrator", u"2*x", u"U/2",
     u"cos(U)/sin(U)/2"},
    {u"sin(2*x+1)^2*cos(2*x+1)^3", u"x", u"TFunctionPowerProductLinearSubstituteIntegrator",
     u"2*x+1", u"(U-1)/2", u"sin(U)^2*cos(U)^3/2"},
    // a divisor's power is negated
    {u"sin(2*x)^2/cos(2*x)^3", u"x", u"TFunctionPowerProductLinearSubstituteIntegrator", u"2*x",
     u"U/2", u"sin(U)^2*cos(U)^(-3)/2"},
    {u"sin(a*x+c)^2", u"x", u"TFunctionPowerLinearSubstituteIntegrator", u"a*x+c", u"(U-c)/a",
     u"sin(U)^2/a"},
};

// Checks each step of the substitution on its own: the choice of integrator, the generated name,
// g, h and the integrand in u.
TEST_F(LinearSubstitution, SubstitutesTheLinearArgumentByAFreshVariable) {
  for (const TSubstitution& s : kSubstitutions) {
    SCOPED_TRACE(ToUtf8(s.integrand));
    PExpression f = Parse(s.integrand, FT.Context());
    const TLinearSubstituteIntegrator* i = Accepting(*f, s.variable);
    ASSERT_NE(i, nullptr);
    EXPECT_EQ(i->ClassName(), s.integrator);

    // Read before CreateSubstitution, because the name is built from the counter's value before
    // the call and the call must raise it by exactly one.
    const std::int32_t before = TSubstituteIntegrator::SubstitutionCounter();
    std::unique_ptr<TSubstituteData> d = i->CreateSubstitution(*f->This(), s.variable);
    ASSERT_TRUE(d);
    EXPECT_EQ(TSubstituteIntegrator::SubstitutionCounter(), before + 1);
    // E.g. variable x with a counter of 5 before the call gives subst___x_5.
    EXPECT_EQ(d->u, u"subst___" + UString(s.variable) + u"_" + IntToStr(before));
    EXPECT_EQ(d->x, s.variable);
    EXPECT_EQ(d->g->Reconstruct(), Canonical(s.g));
    EXPECT_EQ(d->h->Reconstruct(), WithU(s.h, d->u));
    // g and h must be built in the translator's context, not in a separate one.
    EXPECT_EQ(d->g->GetContext(), FT.Context());
    EXPECT_EQ(d->h->GetContext(), FT.Context());

    PExpression F = i->Substitute(*d);
    ASSERT_TRUE(F);
    EXPECT_EQ(F->Reconstruct(), WithU(s.F, d->u));
    // F must be written in u alone; any x left behind means the substitution was incomplete.
    EXPECT_FALSE(F->DependsOn(s.variable));
  }
}

// An integrand the chosen integrator must solve fully, with the class expected to take it.
struct TSolved {
  const char16_t* integrand;
  const char16_t* integrator;
};

// Adds shapes that are not in kSubstitutions, such as tan(2*x)^2 and 1/sin(2*x)/cos(2*x), which
// only the full Integral path is checked on.
const TSolved kSolved[] = {
    {u"sin(2*x+1)^2", u"TFunctionPowerLinearSubstituteIntegrator"},
    {u"sin(1-x)^2", u"TFunctionPowerLinearSubstituteIntegrator"},
    {u"tan(2*x)^2", u"TFunctionPowerLinearSubstituteIntegrator"},
    {u"1/sin(2*x)^2", u"TFunctionPowerLinearSubstituteIntegrator"},
    {u"exp(2*x)^a", u"TFunctionPowerLinearSubstituteIntegrator"},
    {u"sin(a*x+c)^2", u"TFunctionPowerLinearSubstituteIntegrator"},
    {u"sin(3*x)*cos(3*x)", u"TFunctionProductLinearSubstituteIntegrator"},
    {u"sin(2*x)/cos(2*x)", u"TFunctionProductLinearSubstituteIntegrator"},
    {u"1/sin(2*x)*cos(2*x)", u"TFunctionProductLinearSubstituteIntegrator"},
    {u"1/sin(2*x)/cos(2*x)", u"TFunctionProductLinearSubstituteIntegrator"},
    {u"sin(2*x)^2*cos(2*x)", u"TFunctionPowerProductLinearSubstituteIntegrator"},
    {u"sin(2*x)*cos(2*x)^a", u"TFunctionPowerProductLinearSubstituteIntegrator"},
};

// Runs each integrator's whole Integral path: substitute, integrate in u, then put x back.
TEST_F(LinearSubstitution, PrimitivesDifferentiateBackToTheIntegrand) {
  TNumericCheck numeric;
  for (const TSolved& s : kSolved) {
    SCOPED_TRACE(ToUtf8(s.integrand));
    PExpression f = Parse(s.integrand, FT.Context());
    const TLinearSubstituteIntegrator* i = Accepting(*f, u"x");
    ASSERT_NE(i, nullptr);
    EXPECT_EQ(i->ClassName(), s.integrator);
    PExpression F = i->Integral(*f->This(), u"x");
    ASSERT_TRUE(F);
    // the substitution variable is put back
    EXPECT_EQ(F->Reconstruct().find(u"subst___"), UString::npos) << ToUtf8(F->Reconstruct());
    // Per the test's name, checks numerically at x = 0.3 and x = 0.6 that F is a primitive of f.
    numeric.ExpectAgrees(*f, *F, {0.3, 0.6});
  }
}

// The same integrands go through the translator's own search, including cosh(3*x-2)^2, which no
// direct table covers.
TEST_F(LinearSubstitution, TheTranslatorIntegratesThroughTheSubstitution) {
  TNumericCheck numeric;
  for (const char16_t* text : {u"sin(2*x+1)^2", u"sin(1-x)^2", u"sin(3*x)*cos(3*x)",
                               u"sin(2*x)/cos(2*x)", u"sin(2*x)^2*cos(2*x)", u"cosh(3*x-2)^2"}) {
    SCOPED_TRACE(ToUtf8(text));
    // The returned text must also be free of any generated substitution name.
    const UString r = ExpectSolved(FT, numeric, text, {0.3, 0.6});
    EXPECT_EQ(r.find(u"subst___"), UString::npos) << ToUtf8(r);
  }
}

// Every registered integrator that derives from the linear base must be one of the three classes;
// the algorithm integrators, in registry order, must end with these three in power, product,
// power-product order.
TEST_F(LinearSubstitution, TheyAreTheLastIntegratorsOfTheAlgorithmPass) {
  std::vector<UString> algorithm;
  const TIntegralContext* integrals = FT.Integrals();
  for (int k = 0; k < integrals->IntegratorCount(); ++k) {
    const TIntegrator* i = integrals->GetIntegrators(k);
    EXPECT_FALSE(i->InheritsFrom(TLinearSubstituteIntegrator::StaticClass()) &&
                 !i->InheritsFrom(TFunctionPowerLinearSubstituteIntegrator::StaticClass()) &&
                 !i->InheritsFrom(TFunctionProductLinearSubstituteIntegrator::StaticClass()) &&
                 !i->InheritsFrom(TFunctionPowerProductLinearSubstituteIntegrator::StaticClass()))
        << ToUtf8(i->ClassName());
    if (i->InheritsFrom(TAlgorithmIntegrator::StaticClass())) algorithm.push_back(i->ClassName());
  }
  // Guards the end() - 3 below from stepping before begin().
  ASSERT_GE(algorithm.size(), 3u);
  const std::vector<UString> last(algorithm.end() - 3, algorithm.end());
  EXPECT_EQ(last, (std::vector<UString>{u"TFunctionPowerLinearSubstituteIntegrator",
                                        u"TFunctionProductLinearSubstituteIntegrator",
                                        u"TFunctionPowerProductLinearSubstituteIntegrator"}));
}

// Each refused shape must be refused by Match and by Integral of all three integrators.
TEST_F(LinearSubstitution, OtherShapesAndUnusableFormsAreNotMatched) {
  for (const char16_t* text : {
           u"sin(x)^2",             // the argument is the variable itself
           u"sin(2*x)",             // a bare call is its primitive's job
           u"sin(2*x)*cos(3*x)",    // two different linear forms
           u"sin(2*x)^x*cos(2*x)",  // an exponent that depends on x
           u"sin(2*x)^x",
           u"log{2}(3*x)*sin(3*x)",  // a call with a parameter
           u"sin(x^2+1)^2",          // not linear
           u"sin(2*y+1)^2",          // free of x
           u"sin(0*x+1)^2",          // a coefficient of 0
           u"sin((1-1)*x+1)^2",      // a coefficient that simplifies to 0
           u"sin(x/0+1)^2",          // an infinite coefficient
           u"sin(∞*x)^2",
           u"sin(NaN*x+1)^2",  // NaN
           u"sin(2*x+NaN)^2",  // NaN offset
           u"sin((1-1)*x)*cos((1-1)*x)",
           u"sin((1-1)*x)^2*cos((1-1)*x)^3",
       }) {
    SCOPED_TRACE(ToUtf8(text));
    PExpression f = Parse(text, FT.Context());
    // Refusal must happen before a name is taken, so the counter has to be unchanged after all six
    // calls.
    const std::int32_t before = TSubstituteIntegrator::SubstitutionCounter();
    for (const TLinearSubstituteIntegrator* i : FAll) {
      EXPECT_FALSE(i->Match(*f->This(), u"x")) << ToUtf8(i->ClassName());
      EXPECT_FALSE(i->Integral(*f->This(), u"x")) << ToUtf8(i->ClassName());
    }
    // no variable name is taken for a refused shape
    EXPECT_EQ(TSubstituteIntegrator::SubstitutionCounter(), before);
  }
}

// For an infinite or NaN coefficient, no integrator in the translator finds a primitive, so it
// throws.
TEST_F(LinearSubstitution, AnUnusableCoefficientGivesNoPrimitiveThroughTheTranslator) {
  for (const char16_t* text : {u"sin(x/0+1)^2", u"sin(∞*x)^2", u"sin(NaN*x+1)^2"}) {
    SCOPED_TRACE(ToUtf8(text));
    EXPECT_THROW(FT.Integral(text, u"x"), EExpressionIntegral);
  }
  // a vanishing coefficient leaves a constant
  EXPECT_EQ(FT.Integral(u"sin(0*x+1)^2", u"x"), Canonical(u"sin(1)^2*x"));
}

// erf(u)^2 has no primitive in u, so Integral returns nothing after the substitution has already
// been made.
TEST_F(LinearSubstitution, NoPrimitiveInTheNewVariableGivesNothing) {
  PExpression f = Parse(u"erf(2*x)^2", FT.Context());
  const std::int32_t before = TSubstituteIntegrator::SubstitutionCounter();
  EXPECT_FALSE(FPower.Integral(*f->This(), u"x"));
  // the attempt took a name
  EXPECT_GT(TSubstituteIntegrator::SubstitutionCounter(), before);
}

// While Limit guards are alive, no integrator integrates and no name is taken; once they are gone,
// the same integrand integrates again.
TEST_F(LinearSubstitution, NestingPastTheDepthLimitGivesNothing) {
  PExpression f = Parse(u"sin(2*x+1)^2", FT.Context());
  {
    // The guards are held in the vector so they all stay alive until the block ends.
    std::vector<std::unique_ptr<TIntegralDepthGuard>> nesting;
    for (int k = 0; k < TIntegralDepthGuard::Limit; ++k)
      nesting.push_back(std::make_unique<TIntegralDepthGuard>());
    const std::int32_t before = TSubstituteIntegrator::SubstitutionCounter();
    for (const TLinearSubstituteIntegrator* i : FAll) EXPECT_FALSE(i->Integral(*f->This(), u"x"));
    EXPECT_EQ(TSubstituteIntegrator::SubstitutionCounter(), before);
  }
  // The guards were destroyed at the end of the block, so the normal depth applies again here.
  EXPECT_TRUE(FPower.Integral(*f->This(), u"x"));
}

// otUnknown puts a factor in the numerator and otDivide puts it in the divisor; e.g. (otDivide,
// otUnknown) gives cos(x)/sin(x), and two divisors give 1/(sin(x)*cos(x)).
TEST_F(LinearSubstitution, CombineFactorsJoinsByTheOperationCodes) {
  struct TCase {
    TOperatorType op1, op2;
    const char16_t* result;
  };
  const TCase cases[] = {
      {otUnknown, otUnknown, u"sin(x)*cos(x)"},
      {otUnknown, otDivide, u"sin(x)/cos(x)"},
      {otDivide, otUnknown, u"cos(x)/sin(x)"},
      {otDivide, otDivide, u"1/(sin(x)*cos(x))"},
  };
  for (const TCase& c : cases) {
    PExpression r = TProductLinearSubstituteIntegrator::CombineFactors(
        Parse(u"sin(x)"), Parse(u"cos(x)"), c.op1, c.op2);
    EXPECT_EQ(r->Reconstruct(), Canonical(c.result));
  }
}

// Any code other than otUnknown or otDivide throws EIntegral, and the message names both operator
// signs.
TEST_F(LinearSubstitution, CombineFactorsRefusesOtherOperationCodes) {
  try {
    TProductLinearSubstituteIntegrator::CombineFactors(Parse(u"sin(x)"), Parse(u"cos(x)"),
                                                       otMultiply, otMinus);
    // Reached only if CombineFactors returned instead of throwing.
    FAIL() << "no exception";
  } catch (const EIntegral& e) {
    EXPECT_EQ(e.Message(), u"Linear product substitution: unsupported operations " +
                               TUtilities::GetOperatorSign(otMultiply) + u" and " +
                               TUtilities::GetOperatorSign(otMinus));
  }
  // a code without a sign still gives the integration error
  EXPECT_THROW(TProductLinearSubstituteIntegrator::CombineFactors(
                   Parse(u"sin(x)"), Parse(u"cos(x)"), otUnknown, otMinus),
               EIntegral);
}

// The general form: f with x replaced by (u-b)/a, divided by a.
class TGeneralLinearSubstitute : public TFunctionPowerLinearSubstituteIntegrator {
 public:
  // Skips the power integrator's own Substitute and uses the base version, while matching and
  // CreateSubstitution stay those of the power integrator.
  PExpression Substitute(TSubstituteData& data) const override {
    return TLinearSubstituteIntegrator::Substitute(data);
  }
};

// The base Substitute must remove x from the whole integrand, and Integral through it must still
// give a correct primitive.
TEST_F(LinearSubstitution, TheGeneralFormRewritesTheWholeIntegrand) {
  TGeneralLinearSubstitute general;
  TNumericCheck numeric;
  for (const char16_t* text : {u"sin(2*x+1)^2", u"cos(1-x)^3"}) {
    SCOPED_TRACE(ToUtf8(text));
    PExpression f = Parse(text, FT.Context());
    std::unique_ptr<TSubstituteData> d = general.CreateSubstitution(*f->This(), u"x");
    ASSERT_TRUE(d);
    PExpression F = general.Substitute(*d);
    EXPECT_FALSE(F->DependsOn(u"x")) << ToUtf8(F->Reconstruct());
    EXPECT_TRUE(F->DependsOn(d->u));
    // Integral is called on the subclass, so a virtual call it makes to Substitute reaches the
    // general form.
    PExpression r = general.Integral(*f->This(), u"x");
    ASSERT_TRUE(r);
    numeric.ExpectAgrees(*f, *r, {0.3, 0.6});
  }
}

}  // namespace
}  // namespace engine
