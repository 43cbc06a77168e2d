// Primitives of the elementary functions: the exact trees, the rules that integrate their
// call through other trees, and their place in the registry.
#include "engine/calculus/elementary_primitives.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/calculus/packages.h"
#include "engine/expressions/expression_context.h"
#include "engine/expressions/function_expression.h"
#include "engine/foundation/zovezudi_exceptions.h"
#include "support/trees.h"

namespace engine {
namespace {

using namespace test_kit;

// One row per simple primitive rule, matched by function name; the count check at the end keeps
// the table and the rules one for one.
struct PrimitiveCase {
  const char16_t* name;
  const char16_t* expected;  // text of MakeIntegral(x)
};

// F(x) as built; a logarithm of what may be negative takes its absolute value; √ is the
// square-root sign here.
const PrimitiveCase kPrimitives[] = {
    {u"sqrt", u"(2/3)*x^(3/2)"},
    {u"abs", u"(sgn(x)/2)*x^2"},
    {u"sgn", u"sgn(x)*x"},
    {u"delta", u"H(x)"},
    {u"H", u"H(x)*x"},
    {u"sin", u"-cos(x)"},
    {u"cos", u"sin(x)"},
    {u"tan", u"-ln(abs(cos(x)))"},
    {u"cotan", u"ln(abs(sin(x)))"},
    {u"sec", u"ln(abs(sec(x)+tan(x)))"},
    {u"cosec", u"-ln(abs(cosec(x)+cotan(x)))"},
    {u"arcsin", u"x*arcsin(x)+\u221A(1-x^2)"},
    {u"arccos", u"x*arccos(x)-\u221A(1-x^2)"},
    {u"arctan", u"x*arctan(x)-ln(1+x^2)/2"},
    {u"arccot", u"x*arccot(x)+ln(1+x^2)/2"},
    {u"arcsec", u"x*arcsec(x)-ln(abs(x*(1+\u221A(1-x^-2))))"},
    {u"arccsc", u"x*arccsc(x)+ln(abs(x*(1+\u221A(1-x^-2))))"},
    {u"sinh", u"cosh(x)"},
    {u"cosh", u"sinh(x)"},
    {u"tanh", u"ln(cosh(x))"},
    {u"coth", u"ln(abs(sinh(x)))"},
    {u"sech", u"arctan(sinh(x))"},
    {u"cosech", u"ln(abs(tanh(x/2)))"},
    {u"arsinh", u"x*arsinh(x)-\u221A(x^2+1)"},
    {u"arcosh", u"x*arcosh(x)-\u221A(x-1)*\u221A(x+1)"},
    {u"artanh", u"x*artanh(x)+ln(1-x^2)/2"},
    {u"arcoth", u"x*arcoth(x)+ln(x^2-1)/2"},
    {u"arsech", u"x*arsech(x)-arctan(\u221A(1/x-1)*\u221A(1/x+1))"},
    {u"arcsch", u"x*arcsch(x)+ln(abs(x*(1+\u221A(1+x^-2))))"},
    {u"exp", u"exp(x)"},
    {u"ln", u"x*(ln(x)-1)"},
    {u"lg", u"(x*(ln(x)-1))/ln(10)"},
    {u"lb", u"(x*(ln(x)-1))/ln(2)"},
};

TEST(ElementaryPrimitives, PrimitiveTrees) {
  int simple = 0;
  for (TClass c : IntegralsAssemblyClasses()) {
    auto o = c->Create();
    auto* r = dynamic_cast<TSimpleFunctionalIntegral*>(o.get());
    if (r == nullptr) continue;
    ++simple;
    // Every simple rule reports Overrides as false, unlike root and pow in a later test.
    EXPECT_FALSE(r->Overrides()) << ToUtf8(r->FunctionName());
    const UString name = r->FunctionName();
    auto it = std::find_if(std::begin(kPrimitives), std::end(kPrimitives),
                           [&](const PrimitiveCase& k) { return name == k.name; });
    ASSERT_NE(it, std::end(kPrimitives)) << ToUtf8(name);
    // MakeIntegral at the bare variable x, compared exactly as built. Logarithms of values that
    // may be negative are wrapped in abs.
    EXPECT_EQ(r->MakeIntegral(Parse(u"x"))->Reconstruct(), it->expected) << ToUtf8(name);
  }
  EXPECT_EQ(simple, static_cast<int>(std::size(kPrimitives)));
}

TEST(ElementaryPrimitives, RuleBuildsAtTheWholeUnsimplifiedArgument) {
  // the call node divides by the coefficient; the rule only builds F(a*x+b)
  TSineIntegral sin;
  PExpression call = Parse(u"sin(2*x+1)");
  EXPECT_EQ(sin.Integral(Call(call), u"x")->Reconstruct(), u"-cos(2*x+1)");
  TArcCosineIntegral arccos;  // three occurrences of the argument
  // The unsimplified 1*x stays in all three places where the argument appears.
  PExpression inv = Parse(u"arccos(1+1*x)");
  EXPECT_EQ(arccos.Integral(Call(inv), u"x")->Reconstruct(),
            u"(1+1*x)*arccos(1+1*x)-\u221A(1-(1+1*x)^2)");
}

TEST(ElementaryPrimitives, LogarithmToABase) {
  TLogarithmIntegral rule;
  // A constant base gives the ln primitive divided by ln of the base. A variable base is refused
  // with EFunctionIntegralParameter, and its message names log.
  EXPECT_FALSE(rule.Overrides());
  PExpression ok = Parse(u"log{2}(x)");
  EXPECT_EQ(rule.Integral(Call(ok), u"x")->Reconstruct(), u"(x*(ln(x)-1))/ln(2)");
  PExpression bad = Parse(u"log{x}(x)");
  try {
    rule.Integral(Call(bad), u"x");
    FAIL() << "no exception";
  } catch (const EFunctionIntegralParameter& e) {
    EXPECT_NE(e.Message().find(u"log"), UString::npos);
  }
}

// The condition is kept as it stands and each branch is integrated. The expected first branch
// comes from x's own Integrate, so this test does not depend on that text; the constant 1 becomes
// x.
TEST(ElementaryPrimitives, ConditionalIntegratesTheBranchesUnderTheSameCondition) {
  TIfIntegral rule;
  EXPECT_EQ(rule.ParameterCount(), 1);
  EXPECT_EQ(rule.ArgumentCount(), 2);
  PExpression call = Parse(u"if{x>0}(x 1)");
  const UString a = Parse(u"x")->Integrate(u"x")->Reconstruct();
  EXPECT_EQ(rule.Integral(Call(call), u"x")->Reconstruct(), u"if{x>0}(" + a + u" x)");
}

TEST(ElementaryPrimitives, ConditionalNamesTheBranchWithoutAPrimitive) {
  // a context without integral registry: nothing beyond the nodes' own rules applies
  TExpressionContext ctx(nullptr, nullptr, nullptr);
  TIfIntegral rule;
  PExpression call = Parse(u"if{x>0}(1 x^x)", &ctx);
  try {
    rule.Integral(Call(call), u"x");
    FAIL() << "no exception";
  } catch (const EExpressionIntegral& e) {
    // The message names the failing branch x^x, not the enclosing if call.
    EXPECT_NE(e.Message().find(u"x^x"), UString::npos) << e.what();
    EXPECT_EQ(e.Message().find(u"if"), UString::npos) << e.what();
  }
}

// Unlike log, pow accepts the variable x as its parameter without an exception, and both rules
// report Overrides as true.
TEST(ElementaryPrimitives, RootAndPowerTakeAnyArgumentWithoutParameterCheck) {
  TNthRootIntegral root;
  TPowerIntegral pow;
  EXPECT_TRUE(root.Overrides());
  EXPECT_TRUE(pow.Overrides());
  PExpression call = Parse(u"pow{x}(x)");
  EXPECT_NO_THROW(pow.CheckParameters(u"x", Call(call)));
}

// Registry order is fixed by index: sine first, log at 24, abs at 29, if at 33, and power last.
// Power is also last in the whole registry, so no other rule follows it.
TEST(ElementaryPrimitives, RegistryOrderAndKeys) {
  TAutoIntegralContext ctx;
  TStringList seen;
  for (const auto& r : ctx.FunctionIntegrals())
    for (TClass c : IntegralsAssemblyClasses())
      if (r->ClassType() == c) seen.push_back(r->ClassName());
  ASSERT_EQ(seen.size(), IntegralsAssemblyClasses().size());
  EXPECT_EQ(seen.front(), u"TSineIntegral");
  EXPECT_EQ(seen[24], u"TLogarithmIntegral");
  EXPECT_EQ(seen[29], u"TAbsoluteIntegral");
  EXPECT_EQ(seen[33], u"TIfIntegral");
  EXPECT_EQ(seen.back(), u"TPowerIntegral");
  EXPECT_EQ(ctx.FunctionIntegrals().back()->ClassName(), u"TPowerIntegral");

  EXPECT_EQ(ctx.GetValues(u"if", 1, 2)->ClassName(), u"TIfIntegral");
  EXPECT_EQ(ctx.GetValues(u"log", 1, 1)->ClassName(), u"TLogarithmIntegral");
  // delta has a primitive, H, although the derivative registry has no rule for it; ceil, floor and
  // frac have none.
  EXPECT_EQ(ctx.GetValues(u"delta", 0, 1)->ClassName(), u"TDeltaIntegral");
  for (const char16_t* none : {u"ceil", u"floor", u"frac"})
    EXPECT_EQ(ctx.GetValues(none, 0, 1), nullptr) << ToUtf8(none);
}

}  // namespace
}  // namespace engine
