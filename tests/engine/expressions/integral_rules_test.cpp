// The primitive rule bases, the integral registry and the integrator bases.
#include "engine/expressions/integral_rules.h"

#include <gtest/gtest.h>

#include "engine/expressions/expression_context.h"
#include "engine/expressions/function_expression.h"
#include "engine/expressions/integrator_bases.h"
#include "engine/foundation/zovezudi_exceptions.h"
#include "engine/runtime/exceptions.h"
#include "support/trees.h"

namespace engine {
namespace {

using namespace test_kit;

// F(u) = P_f(u)
class TProbeSimplePrimitive : public TSimpleFunctionalIntegral {
 public:
  // The optional counter is raised by the destructor, so a test can count how many rules were
  // deleted.
  explicit TProbeSimplePrimitive(UString name, int* freed = nullptr)
      : FName(std::move(name)), FFreed(freed) {}
  ~TProbeSimplePrimitive() override {
    if (FFreed) ++*FFreed;
  }
  UString GetFunctionName() const override { return FName; }
  // The primitive is P_ plus the function name applied to the argument, so the output shows which
  // rule ran and at what argument.
  PExpression MakeIntegral(PExpression u) const override {
    return TFunctionExpression::CreateSimple(u"P_" + FName, std::move(u));
  }

 private:
  UString FName;
  int* FFreed;
};

class TProbeParametricPrimitive : public TParametricFunctionalIntegral {
 public:
  UString GetFunctionName() const override { return u"log"; }
  // The parametric form keeps both the parameter and the argument in its primitive.
  PExpression MakeIntegral(PExpression p, PExpression u) const override {
    return TFunctionExpression::CreateParametric(u"P_log", std::move(p), std::move(u));
  }
};

TEST(IntegralRuleBases, SimpleRuleBuildsAtAnUnsimplifiedCopyOfTheArgument) {
  TProbeSimplePrimitive rule(u"sin");
  EXPECT_FALSE(rule.Overrides());
  PExpression call = Parse(u"sin(2*3+x)");
  // The primitive is built at 2*3+x as written, not simplified, and the parsed call text stays
  // unchanged.
  EXPECT_EQ(rule.Integral(Call(call), u"x")->Reconstruct(), u"P_sin(2*3+x)");
  EXPECT_EQ(call->Reconstruct(), u"sin(2*3+x)");
}

TEST(IntegralRuleBases, ParametricRuleChecksItsParameterFirst) {
  TProbeParametricPrimitive rule;
  PExpression ok = Parse(u"log{2}(x)");
  EXPECT_EQ(rule.Integral(Call(ok), u"x")->Reconstruct(), u"P_log{2}(x)");
  PExpression bad = Parse(u"log{x}(x)");
  // The parameter x depends on the integration variable, so the rule raises before building
  // anything.
  EXPECT_THROW(rule.Integral(Call(bad), u"x"), EFunctionIntegralParameter);
}

// ---------------------------------------------------------------------------------------------
// integrators used to exercise the bases

class TProbeMatch : public TMatchData {
 public:
  explicit TProbeMatch(int* freed) : FFreed(freed) {}
  // Each destroyed match raises the counter it was given, which the tests use to see that matches
  // are freed.
  ~TProbeMatch() override { ++*FFreed; }

 private:
  int* FFreed;
};

// Matches a call of "t"; its primitive is the literal 7, or it raises when asked to.
class TProbeTemplate : public TTemplateIntegrator {
  ZV_CLASS_DECL(TProbeTemplate)
 public:
  mutable int integrated = 0;
  mutable int freed = 0;
  bool raise = false;
  // Only a call of t matches; the match is handed back owned, and its destruction is counted in
  // freed.
  std::unique_ptr<TMatchData> Match(const TBaseExpression& expr, const UString&) const override {
    if (!TFunctionExpression::IsFunction(&expr, u"t", u"")) return nullptr;
    return std::make_unique<TProbeMatch>(&freed);
  }
  // Counts each call and raises EMathError when raise is set, so the freeing of the match can be
  // checked on the failure path too.
  PExpression Integrate(const TBaseExpression&, TMatchData&, const UString&) const override {
    ++integrated;
    if (raise) throw EMathError(u"probe");
    return Parse(u"7");
  }
};

ZV_CLASS_DEF(TProbeTemplate, TTemplateIntegrator)

class TProbeTemplateSubclass : public TProbeTemplate {
  ZV_CLASS_DECL(TProbeTemplateSubclass)
};
// A subclass declared as its own class, used to show that the registry tells classes apart
// exactly.
ZV_CLASS_DEF(TProbeTemplateSubclass, TProbeTemplate)

// Rewrites any integrand to the given text, in the given context.
class TProbeRewrite : public TSimplifyIntegrator {
 public:
  // Setting text to null makes Simplify return null, which the integrator reports as no result.
  const char16_t* text = u"y";
  TExpressionContext* ctx = nullptr;
  // With ctx null the parse has no context of its own; the test below shows the result then takes
  // the integrand's context.
  PExpression Simplify(const TBaseExpression&, const UString&) const override {
    return text ? Parse(text, ctx) : nullptr;
  }
};

// ∫ by u := g(x), with the integrand in u given as text.
class TProbeSubstitution : public TMatchSubstituteIntegrator {
 public:
  const char16_t* inU = u"1";
  TExpressionContext* ctx = nullptr;
  mutable int matchesFreed = 0;
  std::unique_ptr<TMatchData> Match(const TBaseExpression&, const UString&) const override {
    return std::make_unique<TProbeMatch>(&matchesFreed);
  }
  // g is 2*x, and h is the generated name over 2, which gives x back from u = 2*x.
  void SetSubstitution(TMatchSubstituteData& data) const override {
    data.g = Parse(u"2*x", ctx);
    data.h = Parse(data.u + u"/2", ctx);
  }
  PExpression Substitute(TSubstituteData& data) const override {
    UString t = inU;
    // the text names the substitution variable as "u"
    for (std::size_t p = 0; (p = t.find(u'u', p)) != UString::npos; p += data.u.size())
      t.replace(p, 1, data.u);
    return Parse(t, ctx);
  }
};

TEST(IntegratorBases, TemplateIntegratesOnlyAMatchAndAlwaysFreesIt) {
  TProbeTemplate t;
  PExpression other = Parse(u"s(x)");
  // s(x) does not match, so the answer is null and Integrate is never called.
  EXPECT_EQ(t.Integral(*other, u"x"), nullptr);
  EXPECT_EQ(t.integrated, 0);

  PExpression call = Parse(u"t(x)");
  PExpression r = t.Integral(*call, u"x");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->Reconstruct(), u"7");
  // After a successful integral the match has been destroyed once.
  EXPECT_EQ(t.freed, 1);

  t.raise = true;
  EXPECT_THROW(t.Integral(*call, u"x"), EMathError);
  // When Integrate raises, the match is still destroyed, so the count reaches 2.
  EXPECT_EQ(t.freed, 2);
}

TEST(IntegratorBases, RewriteWithoutContextTakesTheIntegrandsContext) {
  TExpressionContext mine(nullptr, nullptr, nullptr), its(nullptr, nullptr, nullptr);
  PExpression integrand = Parse(u"q(x)", &mine);
  TProbeRewrite rw;
  // y does not depend on x: ∫y dx = y*x, in the context the rewrite ends up with
  PExpression r = rw.Integral(*integrand, u"x");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->Reconstruct(), u"y*x");
  // The rewrite parsed y without a context, so the result belongs to the integrand's context.
  EXPECT_EQ(r->GetContext(), &mine);

  rw.ctx = &its;
  r = rw.Integral(*integrand, u"x");
  ASSERT_NE(r, nullptr);
  // A rewrite parsed in its own context keeps that context in the result.
  EXPECT_EQ(r->GetContext(), &its);

  rw.text = nullptr;
  // A rewrite that gives nothing makes the integral null as well.
  EXPECT_EQ(rw.Integral(*integrand, u"x"), nullptr);
}

TEST(IntegratorBases, SubstitutionNamesCountUpAcrossVariables) {
  // The counter is shared across all variable names: each SubstitutionName call uses the current
  // value and moves it up by one.
  const std::int32_t n = TSubstituteIntegrator::SubstitutionCounter();
  EXPECT_EQ(TSubstituteIntegrator::SubstitutionName(u"x"), u"subst___x_" + IntToStr(n));
  EXPECT_EQ(TSubstituteIntegrator::SubstitutionName(u"t"), u"subst___t_" + IntToStr(n + 1));
  EXPECT_EQ(TSubstituteIntegrator::SubstitutionCounter(), n + 2);
}

TEST(IntegratorBases, SubstitutionRecordIsFilledFromTheMatch) {
  TProbeSubstitution s;
  PExpression integrand = Parse(u"q(x)");
  const std::int32_t n = TSubstituteIntegrator::SubstitutionCounter();
  // Creating the record uses the counter value n for the substitution name.
  std::unique_ptr<TSubstituteData> data = s.CreateSubstitution(*integrand, u"x");
  ASSERT_NE(data, nullptr);
  auto* md = dynamic_cast<TMatchSubstituteData*>(data.get());
  ASSERT_NE(md, nullptr);
  EXPECT_NE(md->match, nullptr);
  // f points at the integrand itself, not at a copy.
  EXPECT_EQ(data->f, integrand.get());
  EXPECT_EQ(data->x, u"x");
  EXPECT_EQ(data->u, u"subst___x_" + IntToStr(n));
  EXPECT_EQ(data->g->Reconstruct(), u"2*x");
  // Destroying the record destroys the match it holds.
  data.reset();
  EXPECT_EQ(s.matchesFreed, 1);
}

TEST(IntegratorBases, SubstitutionPutsGBackForTheSubstitutionVariable) {
  TProbeSubstitution s;
  PExpression integrand = Parse(u"q(x)");
  // ∫1 du = u, which is then g itself
  PExpression r = s.Integral(*integrand, u"x");
  ASSERT_NE(r, nullptr);
  // ∫1 du is the generated name, and putting g back for it gives 2*x.
  EXPECT_EQ(r->Reconstruct(), u"2*x");
  // ∫w du = w*u: every u inside the primitive becomes a copy of g
  s.inU = u"w";
  r = s.Integral(*integrand, u"x");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->DependsOn(u"x"), true);
  // No generated name is left in the primitive once g is put back.
  EXPECT_EQ(r->Reconstruct().find(u"subst___"), UString::npos) << ToUtf8(r->Reconstruct());
  // Each Integral call freed its own record's match, so two runs give 2.
  EXPECT_EQ(s.matchesFreed, 2);
}

TEST(IntegratorBases, SubstitutionWithoutAPrimitiveAnswersNothingAndFreesTheRecord) {
  // no integral registry in the context: nothing integrates the call
  TExpressionContext ctx(nullptr, nullptr, nullptr);
  TProbeSubstitution s;
  s.ctx = &ctx;
  // u^u has no primitive, and a context without an integral registry has nothing to try, so the
  // answer is null while the match is still freed.
  s.inU = u"u^u";
  PExpression integrand = Parse(u"q(x)", &ctx);
  EXPECT_EQ(s.Integral(*integrand, u"x"), nullptr);
  EXPECT_EQ(s.matchesFreed, 1);
}

// ---------------------------------------------------------------------------------------------
// registry

TEST(IntegralRegistry, FreshRegistryHasNoListsAndNoIntegrators) {
  TIntegralContext ctx;
  // A new registry has no rules and has not made either list; lookups by out-of-range index or by
  // name give null.
  EXPECT_EQ(ctx.FunctionCount(), 0);
  EXPECT_EQ(ctx.IntegratorCount(), 0);
  EXPECT_FALSE(ctx.HasFunctionList());
  EXPECT_FALSE(ctx.HasIntegratorList());
  EXPECT_EQ(ctx.GetIntegrators(0), nullptr);
  EXPECT_EQ(ctx.GetIntegrators(-1), nullptr);
  EXPECT_EQ(ctx.GetValues(u"sin", 0, 1), nullptr);
}

TEST(IntegralRegistry, IntegratorsAreKeyedByTheirExactClass) {
  TIntegralContext ctx;
  std::unique_ptr<TIntegrator> a = std::make_unique<TProbeTemplate>();
  std::unique_ptr<TIntegrator> b = std::make_unique<TProbeTemplate>();
  std::unique_ptr<TIntegrator> sub = std::make_unique<TProbeTemplateSubclass>();
  // Add takes the pointer by reference: on success the registry takes ownership, on refusal the
  // caller keeps it, as the check on b shows.
  EXPECT_TRUE(ctx.Add(a));
  EXPECT_FALSE(ctx.Add(b));  // same class
  EXPECT_NE(b, nullptr);
  EXPECT_TRUE(ctx.Add(sub));  // a subclass is another class
  EXPECT_EQ(ctx.IntegratorCount(), 2);
  // Integrators keep the order they were added in: the subclass came second, at index 1.
  EXPECT_EQ(ctx.IndexOfClass(TProbeTemplateSubclass::StaticClass()), 1);

  // an abstract base has no instance of exactly its class
  EXPECT_FALSE(ctx.Remove(TTemplateIntegrator::StaticClass()));
  EXPECT_EQ(ctx.IntegratorCount(), 2);
  // Removing the subclass leaves one integrator, at index 0; index 1 is then out of range and
  // gives null.
  EXPECT_TRUE(ctx.Remove(TProbeTemplateSubclass::StaticClass()));
  EXPECT_EQ(ctx.IntegratorCount(), 1);
  EXPECT_NE(ctx.GetIntegrators(0), nullptr);
  EXPECT_EQ(ctx.GetIntegrators(1), nullptr);
}

TEST(IntegralRegistry, RemoveByIndexTouchesOnlyFunctionRules) {
  TIntegralContext ctx;
  std::unique_ptr<TIntegrator> i = std::make_unique<TProbeTemplate>();
  ctx.Add(i);
  std::unique_ptr<TFunctionalIntegral> sin = std::make_unique<TProbeSimplePrimitive>(u"sin");
  std::unique_ptr<TFunctionalIntegral> cos = std::make_unique<TProbeSimplePrimitive>(u"cos");
  std::unique_ptr<TFunctionalIntegral> sin2 = std::make_unique<TProbeSimplePrimitive>(u"sin");
  EXPECT_TRUE(ctx.Add(sin));
  EXPECT_TRUE(ctx.Add(cos));
  // A second rule for sin with the same lookup arguments is refused.
  EXPECT_FALSE(ctx.Add(sin2));
  // Remove by index works on the function rule list: with two rules, -1 and 2 are out of range,
  // and index 0 removes sin while the integrator stays.
  EXPECT_FALSE(ctx.Remove(-1));
  EXPECT_FALSE(ctx.Remove(2));
  EXPECT_TRUE(ctx.Remove(0));
  EXPECT_EQ(ctx.IntegratorCount(), 1);
  EXPECT_EQ(ctx.IndexOf(u"cos", 0, 1), 0);
  // sin is already gone, so removing it by name fails; cos, which moved to index 0, is then
  // removed.
  EXPECT_FALSE(ctx.Remove(u"sin", 0, 1));
  EXPECT_TRUE(ctx.Remove(u"cos", 0, 1));
  EXPECT_EQ(ctx.FunctionCount(), 0);
}

TEST(IntegralRegistry, SetIntegralReplacesInPlaceAndClearDropsBothLists) {
  int freed = 0;
  TIntegralContext ctx;
  ctx.SetIntegral(std::make_unique<TProbeSimplePrimitive>(u"sin", &freed));
  ctx.SetIntegral(std::make_unique<TProbeSimplePrimitive>(u"cos", &freed));
  // SetIntegral replaces the rule with the same name in its place and deletes the old one: freed
  // becomes 1 and sin stays at index 0.
  ctx.SetIntegral(std::make_unique<TProbeSimplePrimitive>(u"sin", &freed));
  EXPECT_EQ(ctx.FunctionCount(), 2);
  EXPECT_EQ(ctx.IndexOf(u"sin", 0, 1), 0);
  EXPECT_EQ(freed, 1);
  std::unique_ptr<TIntegrator> i = std::make_unique<TProbeTemplate>();
  ctx.Add(i);
  // Clear deletes the two remaining rules (freed reaches 3) and drops both lists.
  ctx.Clear();
  EXPECT_EQ(freed, 3);
  EXPECT_FALSE(ctx.HasFunctionList());
  EXPECT_FALSE(ctx.HasIntegratorList());
}

}  // namespace
}  // namespace engine
