// Derivative rules of the elementary functions: the exact trees of the outer derivatives, the
// rules that replace the chain rule, and their place in the registry.
#include "engine/calculus/elementary_derivatives.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/calculus/packages.h"
#include "engine/expressions/function_expression.h"
#include "engine/foundation/zovezudi_exceptions.h"
#include "support/trees.h"

namespace engine {
namespace {

using namespace test_kit;

// One row per simple derivative rule, looked up by function name; the test below needs exactly one
// row for each such rule.
struct OuterCase {
  const char16_t* name;
  const char16_t* expected;  // text of MakeDerivative(x)
};

// f'(x) as built, before any simplification; √ is written as a power, never as sqrt.
const OuterCase kOuter[] = {
    {u"sqrt", u"1/(2*x^(1/2))"},
    {u"abs", u"sgn(x)"},
    {u"sgn", u"2*delta(x)"},
    {u"H", u"delta(x)"},
    {u"sin", u"cos(x)"},
    {u"cos", u"-sin(x)"},
    {u"tan", u"1/cos(x)^2"},
    {u"cotan", u"-1/sin(x)^2"},
    {u"sec", u"sin(x)/cos(x)^2"},
    {u"cosec", u"-cos(x)/sin(x)^2"},
    {u"arcsin", u"1/(1-x^2)^(1/2)"},
    {u"arccos", u"-1/(1-x^2)^(1/2)"},
    {u"arctan", u"1/(1+x^2)"},
    {u"arccot", u"-1/(1+x^2)"},
    {u"arcsec", u"1/(x^2*(1-1/x^2)^(1/2))"},
    {u"arccsc", u"-1/(x^2*(1-1/x^2)^(1/2))"},
    {u"sinh", u"cosh(x)"},
    {u"cosh", u"sinh(x)"},
    {u"tanh", u"1/cosh(x)^2"},
    {u"coth", u"-1/sinh(x)^2"},
    {u"sech", u"-(tanh(x)*sech(x))"},
    {u"cosech", u"-(coth(x)*cosech(x))"},
    {u"arsinh", u"1/(x^2+1)^(1/2)"},
    {u"arcosh", u"1/(x^2-1)^(1/2)"},
    {u"artanh", u"1/(1-x^2)"},
    {u"arcoth", u"1/(1-x^2)"},
    {u"arsech", u"-1/((x^2*(1/x-1)^(1/2))*(1/x+1)^(1/2))"},
    {u"arcsch", u"-1/(x^2*(1+1/x^2)^(1/2))"},
    {u"ln", u"1/x"},
    {u"lg", u"1/(ln(10)*x)"},
    {u"lb", u"1/(ln(2)*x)"},
    {u"exp", u"exp(x)"},
};

// Every class in the derivatives assembly is created and kept only if it is a
// TSimpleFunctionalDerivative; the rules with parameters, such as log and if, are tested
// separately below.
TEST(ElementaryDerivatives, OuterDerivativeTrees) {
  TDerivativeContext rules;
  int simple = 0;
  for (TClass c : DerivativesAssemblyClasses()) {
    auto o = c->Create();
    auto* d = dynamic_cast<TSimpleFunctionalDerivative*>(o.get());
    if (d == nullptr) continue;
    ++simple;
    const UString name = d->FunctionName();
    auto it = std::find_if(std::begin(kOuter), std::end(kOuter),
                           [&](const OuterCase& k) { return name == k.name; });
    // ASSERT stops the test at the first simple rule with no row and names its function, so a new
    // rule needs a new row.
    ASSERT_NE(it, std::end(kOuter)) << ToUtf8(name);
    // With the bare variable x as argument, the text is the outer derivative alone, compared
    // exactly as built and not simplified.
    EXPECT_EQ(d->MakeDerivative(Parse(u"x"))->Reconstruct(), it->expected) << ToUtf8(name);
  }
  // The two checks together mean no row is left without a rule, since the count must equal the
  // number of simple rules found.
  EXPECT_EQ(simple, static_cast<int>(std::size(kOuter)));
}

// The argument y+1 must appear, in parentheses, at each of its three places in the built tree.
TEST(ElementaryDerivatives, ExtraCopiesOfACompoundArgumentAreIndependent) {
  // arsech needs u three times: every occurrence shows the whole simplified argument
  THyperbolicArcsecantDerivative rule;
  PExpression call = Parse(u"arsech(y+1)");
  PExpression outer = rule.OuterDerivative(Call(call));
  EXPECT_EQ(outer->Reconstruct(), u"-1/(((y+1)^2*(1/(y+1)-1)^(1/2))*(1/(y+1)+1)^(1/2))");
}

// sin(x) gives cos(x) with no visible factor for x' = 1. A constant argument gives 0 rather than
// cos(3)*0.
TEST(ElementaryDerivatives, ChainRuleAroundARule) {
  TSineDerivative sin;
  PExpression plain = Parse(u"sin(x)");
  EXPECT_EQ(sin.Derivative(Call(plain), u"x")->Reconstruct(), u"cos(x)");
  PExpression constant = Parse(u"sin(3)");
  EXPECT_EQ(sin.Derivative(Call(constant), u"x")->Reconstruct(), u"0");
}

// Four cases: a constant base with a variable argument, a variable base, both variable, and
// neither variable.
TEST(ElementaryDerivatives, LogarithmToABase) {
  TLogarithmDerivative rule;
  struct Case {
    const char16_t* call;
    const char16_t* expected;
  };
  for (const Case& c : {
           // log{x}(x) is the constant 1, yet its result stays as two cancelling terms, because no
           // simplification runs.
           Case{u"log{2}(x)", u"1/(ln(2)*x)"},                    // u'/(ln(b)·u)
           Case{u"log{x}(2)", u"-(ln(2)/(ln(x)^2*x))"},           // -ln(u)·b'/(ln(b)²·b)
           Case{u"log{x}(x)", u"1/(ln(x)*x)-ln(x)/(ln(x)^2*x)"},  // both
           Case{u"log{2}(3)", u"0"},
       }) {
    PExpression call = Parse(c.call);
    EXPECT_EQ(rule.Derivative(Call(call), u"x")->Reconstruct(), c.expected) << ToUtf8(c.call);
  }
}

// The condition in braces is the one parameter and the two branches are the arguments. Only the
// branches are differentiated, so constant branches make the whole result 0.
TEST(ElementaryDerivatives, ConditionalDifferentiatesOnlyTheBranches) {
  TIfDerivative rule;
  EXPECT_EQ(rule.ParameterCount(), 1);
  EXPECT_EQ(rule.ArgumentCount(), 2);
  PExpression constant = Parse(u"if{x>0}(1 2)");
  EXPECT_EQ(rule.Derivative(Call(constant), u"x")->Reconstruct(), u"0");
  PExpression branch = Parse(u"if{x>0}(x 2)");
  EXPECT_EQ(rule.Derivative(Call(branch), u"x")->Reconstruct(), u"if{x>0}(1 0)");
}

// ceil also has no registry entry, as RegistryOrderAndKeys checks below, so the exception from the
// inner branch must propagate.
TEST(ElementaryDerivatives, FailuresInsideTheBranchesPassThrough) {
  // the plain registry has no rule for the call inside the branch
  TIfDerivative rule;
  PExpression call = Parse(u"if{x>0}(x ceil(x))");
  EXPECT_ANY_THROW(rule.Derivative(Call(call), u"x"));
}

// The assembly classes are collected in the order the registry holds them. The indices fix the
// documented grouping, and TIfDerivative is checked to come last of all.
TEST(ElementaryDerivatives, RegistryOrderAndKeys) {
  TAutoDerivativeContext ctx;
  ASSERT_GT(ctx.FunctionCount(), 0);
  EXPECT_EQ(ctx.FunctionDerivatives().back()->ClassName(), u"TIfDerivative");
  // the elementary rules: transcendental, algebraic, then special, in that order
  TStringList seen;
  for (const auto& d : ctx.FunctionDerivatives())
    for (TClass c : DerivativesAssemblyClasses())
      if (d->ClassType() == c) seen.push_back(d->ClassName());
  ASSERT_EQ(seen.size(), DerivativesAssemblyClasses().size());
  EXPECT_EQ(seen.front(), u"TSineDerivative");
  EXPECT_EQ(seen[28], u"TExponentDerivative");
  EXPECT_EQ(seen[29], u"TSquareRootDerivative");
  EXPECT_EQ(seen[31], u"TPowerDerivative");
  EXPECT_EQ(seen[32], u"TAbsoluteDerivative");

  // A lookup key: the function name, its parameter count p, its argument count a, and the class
  // expected to answer.
  struct Key {
    const char16_t* name;
    int p, a;
    const char16_t* cls;
  };
  for (const Key& k :
       {Key{u"log", 1, 1, u"TLogarithmDerivative"}, Key{u"root", 1, 1, u"TNthRootDerivative"},
        Key{u"pow", 1, 1, u"TPowerDerivative"}, Key{u"if", 1, 2, u"TIfDerivative"},
        Key{u"arcoth", 0, 1, u"THyperbolicArccotangentDerivative"}}) {
    TFunctionalDerivative* d = ctx.GetValues(k.name, k.p, k.a);
    ASSERT_NE(d, nullptr) << ToUtf8(k.name);
    EXPECT_EQ(d->ClassName(), k.cls);
  }
  // These give no rule. Sin shows the lookup is case-sensitive, and delta has none even though the
  // H and sgn rules produce it.
  for (const char16_t* none : {u"delta", u"ceil", u"floor", u"frac", u"Sin"})
    EXPECT_EQ(ctx.GetValues(none, 0, 1), nullptr) << ToUtf8(none);
}

}  // namespace
}  // namespace engine
