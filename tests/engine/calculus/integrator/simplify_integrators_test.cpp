// Rewriting integrators: which integrand each one rewrites and into what, that the rewrite is
// the same function, that the rewritten tree is integrated again (solved / not solved through
// the translator), and that expansion and re-integration stay bounded on hostile input.
#include "engine/calculus/integrator/simplify_integrators.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/calculus/integrator/expand_integrator.h"
#include "engine/calculus/integrator/power_simplify_integrators.h"
#include "engine/expressions/integral_depth.h"
#include "engine/expressions/integral_rules.h"
#include "engine/foundation/zovezudi_exceptions.h"
#include "support/solved_integrals.h"
#include "template_test_support.h"

namespace engine {
namespace {

using namespace template_test;
using namespace test_kit;

// One instance of the registrable simplifying integrator of that name.
std::unique_ptr<TSimplifyIntegrator> Make(const UString& className) {
  for (TClass c : SimplifyIntegratorClasses()) {
    if (c->Name != className) continue;
    std::unique_ptr<TObject> o = c->Create();
    return std::unique_ptr<TSimplifyIntegrator>(static_cast<TSimplifyIntegrator*>(o.release()));
  }
  throw std::logic_error("no simplifying integrator " + ToUtf8(className));
}

// The text as the trees write it (blanks kept: the blank separates arguments).
UString Written(const UString& text) { return Parse(text)->Reconstruct(); }

UString Repeat(const UString& s, int n) {
  UString r;
  for (int i = 0; i < n; ++i) r += s;
  return r;
}

// pow{1}(pow{1}(...pow{1}(x)...))^2: one level unwound per re-integration.
UString NestedPow(int depth) {
  return Repeat(u"pow{1}(", depth) + u"x" + Repeat(u")", depth) + u"^2";
}

class SimplifyIntegrators : public ::testing::Test {
 protected:
  TTranslator FTranslator;
  TNumericCheck FNumeric;
};

TEST_F(SimplifyIntegrators, TheRegistryHoldsTheRewritesInTheirOrder) {
  const std::vector<UString> expected = {
      u"TAbsolutePowerSimplifyIntegrator",
      u"TSineNegativePowerIntegrator",
      u"TCosineNegativePowerIntegrator",
      u"TTangentNegativePowerIntegrator",
      u"TCotangentNegativePowerIntegrator",
      u"TSecantNegativePowerIntegrator",
      u"TCosecantNegativePowerIntegrator",
      u"THyperbolicSineNegativePowerIntegrator",
      u"THyperbolicCosineNegativePowerIntegrator",
      u"THyperbolicTangentNegativePowerIntegrator",
      u"THyperbolicCotangentNegativePowerIntegrator",
      u"THyperbolicSecantNegativePowerIntegrator",
      u"THyperbolicCosecantNegativePowerIntegrator",
      u"TDecimalLogarithmPowerIntegrator",
      u"TBinaryLogarithmPowerIntegrator",
      u"TParametricLogarithmPowerIntegrator",
      u"TExponentPowerSimplifyIntegrator",
      u"TSqrtPowerSimplifyIntegrator",
      u"TPowerPowerSimplifyIntegrator",
      u"TRootPowerSimplifyIntegrator",
      u"TIfPowerSimplifyIntegrator",
      u"TExpandIntegrator",
  };
  // the abstract intermediate classes are skipped by discovery
  std::vector<UString> found;
  const TIntegralContext* integrals = FTranslator.Integrals();
  for (int i = 0; i < integrals->IntegratorCount(); ++i) {
    const TIntegrator* integrator = integrals->GetIntegrators(i);
    if (integrator->InheritsFrom(TSimplifyIntegrator::StaticClass()))
      found.push_back(integrator->ClassName());
  }
  EXPECT_EQ(found, expected);
}

struct TRewrite {
  const char16_t* integrand;
  const char16_t* integrator;
  const char16_t* rewritten;  // before the rewrite's own simplification, if any
};

// Rewrites left unsimplified, as the integrators write them.
const TRewrite kRewrites[] = {
    {u"sin(x)^(-3)", u"TSineNegativePowerIntegrator", u"cosec(x)^3"},
    {u"1/sin(x)^3", u"TSineNegativePowerIntegrator", u"cosec(x)^3"},
    {u"1/cos(x)^2", u"TCosineNegativePowerIntegrator", u"sec(x)^2"},
    {u"cos(x)^(-1)", u"TCosineNegativePowerIntegrator", u"sec(x)"},
    {u"sec(x)^(-2)", u"TSecantNegativePowerIntegrator", u"cos(x)^2"},
    {u"cotan(x)^(-4)", u"TCotangentNegativePowerIntegrator", u"tan(x)^4"},
    {u"tanh(x)^(-3)", u"THyperbolicTangentNegativePowerIntegrator", u"coth(x)^3"},
    {u"1/sinh(x)^2", u"THyperbolicSineNegativePowerIntegrator", u"cosech(x)^2"},
    {u"cosech(x)^(-2)", u"THyperbolicCosecantNegativePowerIntegrator", u"sinh(x)^2"},
    {u"lg(x)^2", u"TDecimalLogarithmPowerIntegrator", u"(ln(x)^2)/(ln(10)^2)"},
    {u"1/lg(x)^(-2)", u"TDecimalLogarithmPowerIntegrator", u"(ln(x)^2)/(ln(10)^2)"},
    {u"lb(x)^3", u"TBinaryLogarithmPowerIntegrator", u"(ln(x)^3)/(ln(2)^3)"},
    {u"log{a}(x)^2", u"TParametricLogarithmPowerIntegrator", u"(ln(x)^2)/(ln(a)^2)"},
    {u"|x|^3", u"TAbsolutePowerSimplifyIntegrator", u"abs(x)^3"},
    {u"1/|x|^2", u"TAbsolutePowerSimplifyIntegrator", u"abs(x)^(-2)"},
    {u"|x|^k", u"TAbsolutePowerSimplifyIntegrator", u"abs(x)^k"},
};

// Rewrites simplified in place.
const TRewrite kSimplifiedRewrites[] = {
    {u"exp(x)^0.5", u"TExponentPowerSimplifyIntegrator", u"exp(0.5*x)"},
    {u"exp(x)^k", u"TExponentPowerSimplifyIntegrator", u"exp(k*x)"},
    {u"1/exp(x)^k", u"TExponentPowerSimplifyIntegrator", u"exp((-k)*x)"},
    {u"sqrt(x)^3", u"TSqrtPowerSimplifyIntegrator", u"x^((1/2)*3)"},
    {u"1/sqrt(x)^3", u"TSqrtPowerSimplifyIntegrator", u"x^((1/2)*(-3))"},
    {u"pow{3}(x+1)^2", u"TPowerPowerSimplifyIntegrator", u"(x+1)^(3*2)"},
    {u"root{3}(x^2+1)^2", u"TRootPowerSimplifyIntegrator", u"(x^2+1)^((1/3)*2)"},
    {u"if{x>0}(x x^2)^2", u"TIfPowerSimplifyIntegrator", u"if{x>0}(x^2 (x^2)^2)"},
    {u"1/if{x>0}(x 2)^2", u"TIfPowerSimplifyIntegrator", u"if{x>0}(x^(-2) 2^(-2))"},
    // the distributed products, a leading unit factor dropped (1*x is x)
    {u"(x+1)*(x+2)", u"TExpandIntegrator", u"x*x+x*2+x+2"},
    {u"(x+1)^2", u"TExpandIntegrator", u"x*x+x+x+1"},
    {u"(x^2+1)^2", u"TExpandIntegrator", u"x^2*x^2+x^2+x^2+1"},
    {u"(x-1)*(x^2+x)", u"TExpandIntegrator", u"x*x^2+x*x-x^2-x"},
};

class SimplifyRewrites : public SimplifyIntegrators {
 protected:
  // The rewrite of w's integrand is expected (a tree, never the same node), the integrand is
  // unchanged and both are the same function where the integrand is defined.
  void Check(const TRewrite& w, const UString& expected) {
    SCOPED_TRACE(ToUtf8(w.integrand));
    PExpression f = Parse(w.integrand);
    const UString before = f->Reconstruct();
    PExpression r = Make(w.integrator)->Simplify(*f->This(), u"x");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Reconstruct(), expected);
    EXPECT_EQ(f->Reconstruct(), before);
    for (TFloat x : {0.7, 1.3, -0.6}) {
      const TFloat value = FNumeric.At(*f, x);
      if (!std::isfinite(value)) continue;  // outside the domain (lg, sqrt of -0.6)
      EXPECT_NEAR(FNumeric.At(*r, x), value, 1e-9 * std::max(1.0, std::fabs(value)))
          << "at x = " << x;
    }
  }
};

TEST_F(SimplifyRewrites, UnsimplifiedRewritesAreTheKnownTrees) {
  for (const TRewrite& w : kRewrites) Check(w, Written(w.rewritten));
}

TEST_F(SimplifyRewrites, SimplifiedRewritesAreTheKnownTreesSimplified) {
  for (const TRewrite& w : kSimplifiedRewrites) {
    PExpression expected = Parse(w.rewritten);
    expected->Simplify();
    Check(w, expected->Reconstruct());
  }
}

TEST_F(SimplifyIntegrators, OtherShapesAreNotRewritten) {
  const std::vector<std::pair<const char16_t*, const char16_t*>> refused = {
      {u"1/sin(x)", u"TSineNegativePowerIntegrator"},  // no power node
      {u"sin(x)^(-2.5)", u"TSineNegativePowerIntegrator"},
      {u"sin(x)^k", u"TSineNegativePowerIntegrator"},
      {u"sin(2*x)^(-2)", u"TSineNegativePowerIntegrator"},
      {u"sin(x)^3", u"TSineNegativePowerIntegrator"},
      {u"1/sin(x)^(-3)", u"TSineNegativePowerIntegrator"},
      {u"cos(x)^(-2)", u"TSineNegativePowerIntegrator"},
      {u"lg(x)", u"TDecimalLogarithmPowerIntegrator"},
      {u"lg(x)^(-2)", u"TDecimalLogarithmPowerIntegrator"},
      {u"lg(x)^0.5", u"TDecimalLogarithmPowerIntegrator"},
      {u"lg(x)^1", u"TDecimalLogarithmPowerIntegrator"},
      {u"log{x}(x)^2", u"TParametricLogarithmPowerIntegrator"},  // the base varies
      {u"log{2*x}(x)^2", u"TParametricLogarithmPowerIntegrator"},
      {u"sqrt(x+1)^3", u"TSqrtPowerSimplifyIntegrator"},
      {u"sqrt(x)", u"TSqrtPowerSimplifyIntegrator"},
      {u"pow(x)^2", u"TPowerPowerSimplifyIntegrator"},
      {u"if(x 1)^2", u"TIfPowerSimplifyIntegrator"},
      {u"if{c}(x)^2", u"TIfPowerSimplifyIntegrator"},
      {u"exp(2*x)^3", u"TExponentPowerSimplifyIntegrator"},
      {u"|2*x|^3", u"TAbsolutePowerSimplifyIntegrator"},
      {u"abs(x)^3", u"TAbsolutePowerSimplifyIntegrator"},
      {u"|x|", u"TAbsolutePowerSimplifyIntegrator"},
      {u"x+1", u"TExpandIntegrator"},  // nothing to expand
      {u"sin(x)", u"TExpandIntegrator"},
      {u"(x+1)^0.5", u"TExpandIntegrator"},
      {u"2/(x+1)", u"TExpandIntegrator"},
  };
  for (const auto& [text, integrator] : refused) {
    SCOPED_TRACE(ToUtf8(text));
    PExpression f = Parse(text);
    EXPECT_FALSE(Make(integrator)->Simplify(*f->This(), u"x"));
  }
}

// Expansion is refused above MaxExpansionTerms products, before anything is built: a sum of
// m terms to the power k counts m^k, a product the product of its factors' counts.
TEST_F(SimplifyIntegrators, ExpansionIsBoundedByItsTermCount) {
  ASSERT_EQ(TExpandIntegrator::MaxExpansionTerms, 1024u);
  const TExpandIntegrator expand;
  const std::vector<std::pair<const char16_t*, bool>> cases = {
      {u"(x^2+1)^10", true},  // 2^10 = 1024 products
      {u"(x^2+1)^11", false},
      {u"(x^2+x+1)^6", true},  // 729
      {u"(x^2+x+1)^7", false},
      {u"(x+1)^100000", false},
      {u"(sin(x)+cos(x))^200", false},
      {u"(x+1)^9223372036854775807", false},
      {u"(x+1)*(x+2)*(x+3)*(x+4)*(x+5)*(x+6)*(x+7)*(x+8)*(x+9)*(x+10)", true},
      {u"(x+1)*(x+2)*(x+3)*(x+4)*(x+5)*(x+6)*(x+7)*(x+8)*(x+9)*(x+10)*(x+11)", false},
      {u"x*((x+1)^2)^6", false},  // the inner power multiplies out first: 4^6
  };
  for (const auto& [text, accepted] : cases) {
    SCOPED_TRACE(ToUtf8(text));
    PExpression f = Parse(text);
    EXPECT_EQ(static_cast<bool>(expand.Simplify(*f->This(), u"x")), accepted);
  }
}

// Solved through the whole integration: the antiderivative differentiates back to the integrand.
TEST_F(SimplifyIntegrators, RewrittenIntegrandsAreIntegratedAgain) {
  const std::vector<TSolvedCase> solved = {
      {u"lg(x)^2", {0.7, 2.5}},
      {u"lb(x)^3", {0.7, 2.5}},
      {u"log{a}(x)^2", {0.7, 2.5}},
      {u"pow{3}(x+1)^2", {0.7, -0.4}},
      {u"|x|^3", {0.7, -0.4}},
      {u"1/|x|^2", {0.7, -0.4}},
      {u"sin(x)^(-3)", {0.7, 1.2}},
      {u"1/sin(x)^3", {0.7, 1.2}},
      {u"cos(x)^(-1)", {0.7, 1.2}},
      {u"sec(x)^(-2)", {0.7, 1.2}},
      {u"sinh(x)^(-2)", {0.7, 1.2}},
      {u"tanh(x)^(-3)", {0.7, 1.2}},
      {u"exp(x)^0.5", {0.7, -0.4}},
      {u"1/exp(x)^k", {0.7, -0.4}},
      {u"sqrt(x)^3", {0.7, 2.5}},
      {u"root{3}(x)^2", {0.7, 2.5}},
      {u"pow{2}(pow{3}(x))^2", {0.7, 1.2}},
      {u"if{x>0}(x 1)^2", {0.7, -0.4}},
      {u"(x+1)*(x+2)", {0.7, -0.4}},
      {u"(x^2+1)^2", {0.7, -0.4}},
      {u"(x^2+1)*(x^3-x)", {0.7, -0.4}},
      {u"((x+1)*(x^2+2))^3", {0.7, -0.4}},
      {u"(sin(x)+cos(x))^2", {0.7, -0.4}},
  };
  ExpectAllSolved(FTranslator, FNumeric, solved);
  // the two primitives the rewrites are written for
  EXPECT_EQ(FTranslator.Integral(u"1/cos(x)^2", u"x"), u"tan(x)");
  const TAbsolutePowerSimplifyIntegrator abs;
  PExpression f = Parse(u"|x|^3", FTranslator.Context());
  PExpression F = abs.Integral(*f->This(), u"x");
  ASSERT_TRUE(F);
  EXPECT_EQ(F->Reconstruct(), Written(u"sgn(x)*((x^4)/4)"));
}

// A rewrite whose tree has no primitive answers no result, so the driver goes on with the
// unchanged integrand; an exception of the re-integration passes through.
TEST_F(SimplifyIntegrators, ARewriteWithoutPrimitiveAnswersNoResult) {
  for (const auto& [text, integrator] : std::vector<std::pair<const char16_t*, const char16_t*>>{
           {u"exp(x)^x", u"TExponentPowerSimplifyIntegrator"},  // exp(x*x)
           {u"(sin(x)+cos(x))^4", u"TExpandIntegrator"},        // sin(x)^2*cos(x)^2 ...
       }) {
    SCOPED_TRACE(ToUtf8(text));
    PExpression f = Parse(text, FTranslator.Context());
    const std::unique_ptr<TSimplifyIntegrator> rewrite = Make(integrator);
    EXPECT_TRUE(rewrite->Simplify(*f->This(), u"x"));
    EXPECT_FALSE(rewrite->Integral(*f->This(), u"x"));
  }
  PExpression noPrimitive =
      Parse(u"pow{1}(floor(x))^1", FTranslator.Context());  // floor(x) has no primitive rule
  EXPECT_THROW(Make(u"TPowerPowerSimplifyIntegrator")->Integral(*noPrimitive->This(), u"x"),
               EFunctionIntegral);
}

// Past the integration depth limit a rewrite answers no result, so that rewrites undoing one
// another (directly or through other integrators) end instead of exhausting the stack.
TEST_F(SimplifyIntegrators, TheDepthGuardEndsReintegration) {
  const std::unique_ptr<TSimplifyIntegrator> log = Make(u"TDecimalLogarithmPowerIntegrator");
  PExpression f = Parse(u"lg(x)^2", FTranslator.Context());
  {
    std::vector<std::unique_ptr<TIntegralDepthGuard>> held;
    for (int i = 0; i < TIntegralDepthGuard::Limit; ++i)
      held.push_back(std::make_unique<TIntegralDepthGuard>());
    EXPECT_TRUE(log->Simplify(*f->This(), u"x"));
    EXPECT_FALSE(log->Integral(*f->This(), u"x"));
  }
  EXPECT_TRUE(log->Integral(*f->This(), u"x"));

  // each pow level costs one re-integration
  EXPECT_EQ(FTranslator.Integral(NestedPow(40), u"x"), u"x^3/3");
  EXPECT_THROW(FTranslator.Integral(NestedPow(TIntegralDepthGuard::Limit + 10), u"x"),
               EExpressionIntegral);
}

// Hostile integrands end quickly in no result or an engine exception naming the limit.
TEST_F(SimplifyIntegrators, LargePowersEndInNoResultOrAClearError) {
  for (const char16_t* text : {u"(x^2+1)^100000", u"(sin(x)+cos(x))^200", u"(x^2+1)^11"}) {
    SCOPED_TRACE(ToUtf8(text));
    EXPECT_THROW(FTranslator.Integral(text, u"x"), EExpressionIntegral);
  }
  // the reciprocal's power goes beyond what the reduction unrolls
  EXPECT_THROW(FTranslator.Integral(u"sin(x)^(-1000000)", u"x"), EIntegral);
  EXPECT_THROW(FTranslator.Integral(u"sin(x)^(-99999999999)", u"x"), EIntegral);
  // a linear base needs no expansion
  EXPECT_EQ(FTranslator.Integral(u"(x+1)^100000", u"x"), u"(x+1)^100001/100001");
}

}  // namespace
}  // namespace engine
