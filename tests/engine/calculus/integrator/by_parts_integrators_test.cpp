// Integration by parts: the choice of u and dv, the two registered integrators on their own
// and through a translator, the exceptions a trial swallows or lets through, and the bound on
// nested steps.
#include "engine/calculus/integrator/by_parts_integrators.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/expressions/integral_rules.h"
#include "engine/expressions/product_expression.h"
#include "engine/foundation/zovezudi_exceptions.h"
#include "support/solved_integrals.h"
#include "template_test_support.h"

namespace engine {
namespace {

using namespace template_test;
using namespace test_kit;

// --- the choice of u and dv ---

enum class TChoice { F, G, None };  // u = f, u = g, no choice

struct TSelectCase {
  const char16_t* f;
  const char16_t* g;
  TChoice choice;
};

const TSelectCase kSelect[] = {
    // x itself is differentiated
    {u"x", u"e^x", TChoice::F},
    {u"e^x", u"x", TChoice::G},
    // a logarithm of x is differentiated, whatever its kind
    {u"ln(x)", u"x", TChoice::F},
    {u"x", u"ln(x)", TChoice::G},
    {u"lg(x)", u"x^3", TChoice::F},
    {u"sin(x)", u"lb(x)", TChoice::G},
    {u"log{2}(x)", u"x", TChoice::F},
    // ... unless the other factor is 1/x
    {u"ln(x)", u"1/x", TChoice::None},
    {u"x^(-1)", u"ln(x)", TChoice::None},
    // a positive integer power of x is differentiated
    {u"x^2", u"sin(x)", TChoice::F},
    {u"cos(x)", u"x^3", TChoice::G},
    // a negative one is integrated
    {u"sin(x)", u"1/x^2", TChoice::F},
    {u"x^(-2)", u"e^x", TChoice::G},
    // a positive power of a logarithm of x is differentiated instead of the power of x
    {u"x^2", u"ln(x)^2", TChoice::G},
    {u"x", u"ln(x)^2", TChoice::G},
    {u"x^(-2)", u"ln(x)^2", TChoice::G},
    // a negative power of a logarithm of x is never chosen
    {u"x^2", u"1/ln(x)^2", TChoice::None},
    {u"1/x^2", u"ln(x)^(-3)", TChoice::None},
    // a logarithm of something other than x, bare or as a power
    {u"x", u"ln(x+1)^2", TChoice::None},
    {u"x^2", u"ln(x+1)", TChoice::None},
    // 1/x is neither a logarithm, nor a power of x, nor x
    {u"sin(x)", u"1/x", TChoice::None},
    // a symbolic exponent decides nothing, and the other factor is then not tried
    {u"x^a", u"e^x", TChoice::None},
    {u"x^a", u"x^2", TChoice::None},
    {u"x^0", u"sin(x)", TChoice::None},
    // nothing to go by
    {u"sin(x)", u"cos(x)", TChoice::None},
};

TEST(ByPartsSelect, ChoosesUAndDvByTheLogarithmPowerAndVariableRules) {
  for (const TSelectCase& c : kSelect) {
    SCOPED_TRACE(ToUtf8(c.f) + " , " + ToUtf8(c.g));
    PExpression f = Parse(c.f);
    PExpression g = Parse(c.g);
    TBaseExpression* u = f.get();  // overwritten either way
    TBaseExpression* dv = g.get();
    const bool chosen = TByParts2Integrator::Select(f.get(), g.get(), u"x", u, dv);
    switch (c.choice) {
      case TChoice::F:
        EXPECT_TRUE(chosen);
        EXPECT_EQ(u, f.get());
        EXPECT_EQ(dv, g.get());
        break;
      case TChoice::G:
        EXPECT_TRUE(chosen);
        EXPECT_EQ(u, g.get());
        EXPECT_EQ(dv, f.get());
        break;
      case TChoice::None:
        EXPECT_FALSE(chosen);
        EXPECT_EQ(u, nullptr);
        EXPECT_EQ(dv, nullptr);
        break;
    }
  }
}

// --- the integrators on their own ---

class ByParts : public ::testing::Test {
 protected:
  TTranslator FTranslator;
  TNumericCheck FNumeric;
  TByParts2Integrator FTwo;
  TByPartsReduceDVIntegrator FMulti;
};

TEST_F(ByParts, TwoFactorsGiveAPrimitiveWhoseDerivativeIsTheIntegrand) {
  const TSolvedCase cases[] = {
      {u"x*e^x", {-1.0, 0.7}},
      {u"x*ln(x)", {0.6, 2.5}},
      {u"x^2*sin(x)", {-0.8, 1.9}},
      {u"cos(x)*x", {-0.8, 1.9}},
      // nested: ∫v du is again a product for by parts, and so is the step after it
      {u"x^3*e^x", {-0.5, 1.2}},
      {u"x*ln(x)^2", {0.6, 2.5}},
      {u"lg(x)*x^2", {0.6, 2.5}},
      {u"log{3}(x)*x", {0.6, 2.5}},
      {u"x/e^x", {-0.5, 1.2}},
  };
  for (const TSolvedCase& c : cases) {
    SCOPED_TRACE(ToUtf8(c.integrand));
    PExpression f = Parse(c.integrand, FTranslator.Context());
    PExpression F = FTwo.Integral(*f->This(), u"x");
    ASSERT_TRUE(F);
    EXPECT_FALSE(FMulti.Integral(*f->This(), u"x")) << "two factors are not for the multi step";
    FNumeric.ExpectAgrees(*f, *F, c.points);
  }
}

TEST_F(ByParts, XTimesExponentialIsXTimesExponentialMinusExponential) {
  PExpression f = Parse(u"x*e^x", FTranslator.Context());
  PExpression F = FTwo.Integral(*f, u"x");
  ASSERT_TRUE(F);
  F->Simplify();
  EXPECT_EQ(F->Reconstruct(), Canonical(u"x*e^x-e^x"));
  EXPECT_EQ(FTranslator.Integral(u"x*e^x", u"x"), Canonical(u"x*e^x-e^x"));
}

TEST_F(ByParts, ShapesWithoutAChoiceOrAPrimitiveGiveNoResult) {
  for (const char16_t* text : {
           u"ln(x)/x",   // the logarithm rule refuses 1/x
           u"sin(x)/x",  // no rule chooses
           u"x^a*e^x",   // symbolic exponent
           u"x*ln(x+1)^2",
           u"2*x*e^x",     // a constant factor: neither two nor three dependent factors
           u"sin(x)/x^2",  // chosen, but ∫cos(x)/x has no primitive
           u"x*y",         // y does not depend on x
           u"x+e^x",       // not a product
       }) {
    SCOPED_TRACE(ToUtf8(text));
    PExpression f = Parse(text, FTranslator.Context());
    EXPECT_FALSE(FTwo.Integral(*f->This(), u"x"));
    EXPECT_FALSE(FMulti.Integral(*f->This(), u"x"));
  }
}

TEST_F(ByParts, ThreeFactorsTryEachFactorAgainstTheProductOfTheOthers) {
  const TSolvedCase cases[] = {
      // u = x, dv = sin(x)·cos(x)
      {u"x*sin(x)*cos(x)", {-0.8, 1.9}},
      // the first trial integrates dv = x·e^x by parts itself
      {u"x*x*e^x", {-0.5, 1.2}},
      {u"sin(x)*x*cos(x)", {-0.8, 1.9}},
  };
  for (const TSolvedCase& c : cases) {
    SCOPED_TRACE(ToUtf8(c.integrand));
    PExpression f = Parse(c.integrand, FTranslator.Context());
    EXPECT_FALSE(FTwo.Integral(*f->This(), u"x"));
    PExpression F = FMulti.Integral(*f->This(), u"x");
    ASSERT_TRUE(F);
    FNumeric.ExpectAgrees(*f, *F, c.points);
  }
  for (const char16_t* text : {u"2*x*sin(x)*cos(x)", u"x*sin(x)*y", u"x*sin(x)+cos(x)",
                               u"1/x*sin(x)*cos(x)", u"sin(x)*cos(x)*tan(x)"}) {
    SCOPED_TRACE(ToUtf8(text));
    EXPECT_FALSE(FMulti.Integral(*Parse(text, FTranslator.Context()), u"x"));
  }
}

TEST_F(ByParts, TheMultiStepLeavesProductsOfMoreThan32DependentFactorsAlone) {
  // x·e^x·(x+1)/(x+1)·(x+2)/(x+2)...: the first trial's dv simplifies to e^x
  auto withPairs = [](int pairs) {
    UString text = u"x*e^x";
    for (int i = 1; i <= pairs; ++i) text += u"*(x+" + IntToStr(i) + u")/(x+" + IntToStr(i) + u")";
    return text;
  };
  PExpression at = Parse(withPairs(15), FTranslator.Context());  // 32 dependent factors
  PExpression F = FMulti.Integral(*at, u"x");
  ASSERT_TRUE(F);
  FNumeric.ExpectAgrees(*Parse(u"x*e^x", FTranslator.Context()), *F, 0.7);
  PExpression beyond = Parse(withPairs(16), FTranslator.Context());  // 34
  EXPECT_FALSE(FMulti.Integral(*beyond, u"x"));
}

// Exposes the factor helpers of the multi step.
class TFactorProbe : public TByPartsReduceDVIntegrator {
 public:
  using TByPartsMultiIntegrator::FactorCopy;
  using TByPartsMultiIntegrator::OtherFactorsProduct;
};

TEST_F(ByParts, FactorsAfterADivisionAreTakenAsReciprocals) {
  PExpression f = Parse(u"1/x*sin(x)/cos(x)", FTranslator.Context());
  const auto& p = dynamic_cast<const TProductExpression&>(*f->This());
  const std::vector<bool> dependent = {false, true, true, true};
  EXPECT_EQ(TFactorProbe::FactorCopy(1, p.Operators(), p.Operands())->Reconstruct(),
            Canonical(u"1/x"));
  EXPECT_EQ(TFactorProbe::FactorCopy(2, p.Operators(), p.Operands())->Reconstruct(),
            Canonical(u"sin(x)"));
  EXPECT_EQ(TFactorProbe::FactorCopy(3, p.Operators(), p.Operands())->Reconstruct(),
            Canonical(u"1/cos(x)"));
  // the leading 1 is no factor; the others are multiplied and simplified
  PExpression rest = TFactorProbe::OtherFactorsProduct(1, p.Operators(), p.Operands(), dependent);
  ASSERT_TRUE(rest);
  EXPECT_NEAR(FNumeric.At(*rest, 0.7), std::sin(0.7) / std::cos(0.7), 1e-12)
      << ToUtf8(rest->Reconstruct());
}

// --- exceptions inside a trial ---

TEST_F(ByParts, AFailedDifferentiationOfUIsNoResult) {
  // u = ceil(x) has no derivative rule; dv = 1/x^2 integrates
  PExpression two = Parse(u"ceil(x)/x^2", FTranslator.Context());
  EXPECT_FALSE(FTwo.Integral(*two->This(), u"x"));
  // the multi step reaches the same u = ceil(x)·sin(x) with its last factor
  PExpression three = Parse(u"ceil(x)*sin(x)/x^2", FTranslator.Context());
  EXPECT_FALSE(FMulti.Integral(*three->This(), u"x"));
  // and TByPartsAlgorithm on its own
  PExpression u = Parse(u"ceil(x)", FTranslator.Context());
  PExpression dv = Parse(u"x", FTranslator.Context());
  EXPECT_FALSE(TByPartsAlgorithm::Integrate(*u, *dv, u"x"));
}

TEST_F(ByParts, AFailedIntegrationOfDvPassesThrough) {
  // dv = ceil(x) has no primitive
  PExpression two = Parse(u"x*ceil(x)", FTranslator.Context());
  EXPECT_THROW(FTwo.Integral(*two->This(), u"x"), EFunctionIntegral);
  // the first trial of the multi step integrates dv = x·ceil(x), which meets ceil(x) again
  PExpression three = Parse(u"x*x*ceil(x)", FTranslator.Context());
  EXPECT_THROW(FMulti.Integral(*three->This(), u"x"), EFunctionIntegral);
  EXPECT_THROW(FTranslator.Integral(u"x*ceil(x)", u"x"), EFunctionIntegral);
}

// --- through a translator ---

TEST(ByPartsRegistration, BothIntegratorsAreTriedInTheAlgorithmPassInThisOrder) {
  TAutoIntegralContext registry;
  std::vector<UString> names;
  for (const auto& i : registry.ExpressionIntegrators()) {
    if (i->InheritsFrom(TAlgorithmIntegrator::StaticClass())) names.push_back(i->ClassName());
  }
  ASSERT_GE(names.size(), 2u);
  EXPECT_EQ(names[0], u"TByParts2Integrator");
  EXPECT_EQ(names[1], u"TByPartsReduceDVIntegrator");
  EXPECT_EQ(std::count(names.begin(), names.end(), UString(u"TByPartsMultiIntegrator")), 0);
}

TEST(ByPartsTranslator, IntegralTextsOfProductsAreCorrectPrimitives) {
  TTranslator t;
  TNumericCheck numeric;
  const std::vector<TSolvedCase> solved = {
      {u"x*e^x", {-1.0, 0.7}},
      // The constant comes out first; by parts does the rest.
      {u"2*x*e^x", {-1.0, 0.7}},
      {u"x^2*cos(x)", {-0.8, 1.9}},
      {u"x*sin(x)*cos(x)", {-0.8, 1.9}},
      {u"x*ln(x)^2", {0.6, 2.5}},
  };
  ExpectAllSolved(t, numeric, solved);
  EXPECT_EQ(t.Integral(u"ln(x)/x", u"x"), Canonical(u"ln(x)^2/2"));
}

// A self-reproducing or very deep chain of steps ends, either in a correct primitive or in
// "no primitive", never in a stack overflow.
TEST(ByPartsTranslator, NestedStepsAreBounded) {
  TTranslator t;
  TNumericCheck numeric;
  for (const char16_t* text : {u"x^8*e^x", u"x^50*e^x", u"x^40*sin(x)",
                               // ∫v du brings back the integrand, and the expansion of the
                               // rewriting integrators multiplies the steps at every level
                               u"x*arctan(x)", u"x*arctan(x)*(x+1)"}) {
    SCOPED_TRACE(ToUtf8(text));
    UString primitive;
    try {
      primitive = t.Integral(text, u"x");
    } catch (const EExpressionIntegral&) {
      continue;
    }
    ASSERT_FALSE(primitive.empty());
    PExpression f = Parse(text);
    PExpression F = Parse(primitive);
    numeric.ExpectAgrees(*f, *F, 0.6);
  }
  // a short chain is always solved
  EXPECT_FALSE(t.Integral(u"x^8*e^x", u"x").empty());
}

}  // namespace
}  // namespace engine
