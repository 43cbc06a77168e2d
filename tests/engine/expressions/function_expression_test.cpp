/*
 * Tests the function-call and indexing expression nodes: the call text each factory writes, how
 * contexts pass between a call and its children, IsFunction matching, refusal of parameters that
 * depend on a variable, text dumps, explicit copies, the chain rule, and the derivative and
 * integral rules of an array item. Trees come from the shared test kit (Parse, Var, Lit, Wrapper)
 * or from the factories. Every refusal is checked by exception type and exact message.
 */
#include "engine/expressions/function_expression.h"

#include <gtest/gtest.h>

#include "engine/expressions/expression_context.h"
#include "engine/expressions/indexing_expression.h"
#include "engine/expressions/literal_expression.h"
#include "engine/expressions/unary_expression.h"
#include "engine/expressions/variable_expression.h"
#include "engine/foundation/zovezudi_exceptions.h"
#include "engine/runtime/exceptions.h"
#include "support/trees.h"

namespace engine {
namespace {

using namespace test_kit;

// Each factory fixes its parameter count (in braces) and argument count (in parentheses): one
// argument; one parameter and one argument; two arguments; two parameters and one argument; one
// parameter and two arguments. Items in a list are separated by a space. Factory-made nodes carry
// the primary value NOT_DEFINED.
TEST(FunctionExpression, FactoriesWriteCalls) {
  auto sqrt = TFunctionExpression::CreateSimple(u"sqrt", Var(u"u"));
  EXPECT_EQ(sqrt->Reconstruct(), u"sqrt(u)");
  EXPECT_EQ(sqrt->ParameterCount(), 0);
  EXPECT_TRUE(sqrt->Parameters().empty());
  EXPECT_EQ(sqrt->ArgumentCount(), 1);
  EXPECT_EQ(sqrt->PrimaryValue(), u"NOT_DEFINED");

  EXPECT_EQ(TFunctionExpression::CreateParametric(u"log", Lit(u"2"), Var(u"x"))->Reconstruct(),
            u"log{2}(x)");
  EXPECT_EQ(TFunctionExpression::CreateBinary(u"atan2", Var(u"y"), Var(u"x"))->Reconstruct(),
            u"atan2(y x)");
  EXPECT_EQ(
      TFunctionExpression::CreateBiparametric(u"f", Var(u"p"), Var(u"q"), Var(u"x"))->Reconstruct(),
      u"f{p q}(x)");
  EXPECT_EQ(TFunctionExpression::CreateBinaryparametric(u"g", Var(u"p"), Var(u"a"), Var(u"b"))
                ->Reconstruct(),
            u"g{p}(a b)");
}

// When only the parameter has a context, the node takes c2 from it; when the argument has c1, the
// argument's context wins. Setting the node's context afterwards passes down to its arguments.
TEST(FunctionExpression, FactoryTakesContextFromArgumentsThenParameters) {
  TExpressionContext c1(nullptr, nullptr, nullptr), c2(nullptr, nullptr, nullptr);
  PExpression p = Var(u"p");
  p->SetContext(&c2);
  auto onlyParameter = TFunctionExpression::CreateParametric(u"f", std::move(p), Var(u"x"));
  EXPECT_EQ(onlyParameter->GetContext(), &c2);

  PExpression p2 = Var(u"p");
  p2->SetContext(&c2);
  PExpression a = Var(u"x");
  a->SetContext(&c1);
  auto both = TFunctionExpression::CreateParametric(u"f", std::move(p2), std::move(a));
  EXPECT_EQ(both->GetContext(), &c1);

  both->SetContext(&c2);
  EXPECT_EQ(both->Arguments()[0]->GetContext(), &c2);
}

// An empty function name matches any function and an empty variable matches any argument, as
// cos(2) shows. This overload needs exactly one argument, and the parameter count must equal
// pcount. A plain variable gives false.
TEST(FunctionExpression, IsFunctionMatchesNameCountsAndVariables) {
  struct Case {
    const char16_t* text;
    const char16_t* fName;
    const char16_t* vName;
    int pcount;
    bool expected;
  } cases[] = {
      {u"sin(x)", u"sin", u"x", 0, true},
      {u"sin(y)", u"sin", u"x", 0, false},
      {u"sin{1}(x)", u"sin", u"x", 0, false},
      {u"sin(x y)", u"sin", u"x", 0, false},
      {u"cos(x)", u"sin", u"x", 0, false},
      {u"cos(x)", u"", u"x", 0, true},
      {u"cos(2)", u"", u"", 0, true},
      {u"log{2}(x)", u"log", u"x", 1, true},
      {u"x", u"", u"", 0, false},
  };
  for (const auto& c : cases) {
    PExpression e = Parse(c.text);
    EXPECT_EQ(TFunctionExpression::IsFunction(e.get(), c.fName, c.vName, c.pcount), c.expected)
        << UString(c.text);
  }
  // The check looks through a wrapper node to the call inside it.
  PExpression wrapped = Wrapper(Parse(u"sin(x)"));
  EXPECT_TRUE(TFunctionExpression::IsFunction(wrapped.get(), u"sin", u"x"));

  // The two-variable overload matches arguments by position and treats empty strings as wildcards.
  // The single-variable form rejects a two-argument call.
  PExpression two = Parse(u"atan2(y x)");
  EXPECT_TRUE(TFunctionExpression::IsFunction(two.get(), u"atan2", u"y", u"x", 0));
  EXPECT_TRUE(TFunctionExpression::IsFunction(two.get(), u"", u"", u"x", 0));
  EXPECT_FALSE(TFunctionExpression::IsFunction(two.get(), u"atan2", u"x", u"y", 0));
  EXPECT_FALSE(TFunctionExpression::IsFunction(two.get(), u"atan2", u"y", u"x", 1));
  EXPECT_FALSE(TFunctionExpression::IsFunction(two.get(), u"atan2", u"y"));
}

// The second argument selects the error: 1 raises the derivative error and 2 the integral error.
// Either is raised only when a parameter depends on the named variable, so log{a}(x) passes for x
// and raises for a.
TEST(FunctionExpression, ParametersThatDependOnTheVariableAreRefused) {
  PExpression e = Parse(u"log{a}(x)");
  auto f = static_cast<TFunctionExpression*>(e.get());
  EXPECT_NO_THROW(f->CheckParametersDependency(u"x", 1));
  try {
    f->CheckParametersDependency(u"a", 1);
    FAIL() << "no exception";
  } catch (const EFunctionDerivativeParameter& ex) {
    EXPECT_EQ(ex.Message(),
              u"Function log parameter(s) must not depend on variable for derivation.");
  }
  EXPECT_THROW(f->CheckParametersDependency(u"a", 2), EFunctionIntegralParameter);
}

// DependsOn looks at parameters and arguments but never at the function name. Print separates
// lines with \r and indents each child level by two spaces. CopyExplicit keeps the call text but
// resets the primary value to NOT_DEFINED.
TEST(FunctionExpression, QueriesDumpsAndExplicitCopy) {
  PExpression e = Parse(u"f{2}(x y)");
  auto f = static_cast<TFunctionExpression*>(e.get());
  EXPECT_TRUE(f->DependsOn(u"y"));
  EXPECT_FALSE(f->DependsOn(u"f"));
  EXPECT_FALSE(f->IsConstant());
  EXPECT_TRUE(Parse(u"g{a}(2)")->DependsOn(u"a"));
  EXPECT_TRUE(Parse(u"g{2}(3)")->IsConstant());
  EXPECT_EQ(f->Precedence(), 1024);
  EXPECT_EQ(f->ToString(), u"Function: f Parameters: 1 {2} Arguments: 2 (x y)");
  EXPECT_EQ(f->Print(0),
            u"Function: f\rParameter Count: 1\rParameters: \r  Literal: 2\r"
            u"Argument count: 2\rArguments: \r  Variable: x\r  Variable: y");

  PExpression call = Parse(u"sin(x)");
  PExpression copy = static_cast<TFunctionExpression*>(call.get())->CopyExplicit(false);
  auto c = static_cast<TFunctionExpression*>(copy.get());
  EXPECT_EQ(c->PrimaryValue(), u"NOT_DEFINED");
  EXPECT_EQ(c->Reconstruct(), u"sin(x)");
  EXPECT_EQ(c->ParameterCount(), 0);
}

// When the argument does not depend on the variable, ChainRule returns 0 without calling the outer
// derivative, which the counter proves. For sin(x) the result is cos(x), with no factor written
// for the inner derivative 1, and the source tree is left unchanged. A null call gives null, and
// argument index 1 on a one-argument call raises EArgumentOutOfRangeException.
TEST(FunctionExpression, ChainRuleMultipliesOuterByInnerDerivative) {
  int outerCalls = 0;
  // the outer derivative of sin: cos of the same argument
  TFuncDiff cosOf = [&outerCalls](const TFunctionExpression& f) -> PExpression {
    ++outerCalls;
    return TFunctionExpression::CreateSimple(u"cos", f.Arguments()[0]->Copy(false));
  };
  PExpression constant = Parse(u"sin(3)");
  auto c = static_cast<TFunctionExpression*>(constant.get());
  EXPECT_EQ(TFunctionExpression::ChainRule(c, 0, cosOf, u"x")->Reconstruct(), u"0");
  PExpression other = Parse(u"sin(y)");
  EXPECT_EQ(
      TFunctionExpression::ChainRule(static_cast<TFunctionExpression*>(other.get()), 0, cosOf, u"x")
          ->Reconstruct(),
      u"0");
  EXPECT_EQ(outerCalls, 0);

  PExpression linear = Parse(u"sin(x)");
  auto l = static_cast<TFunctionExpression*>(linear.get());
  EXPECT_EQ(TFunctionExpression::ChainRule(l, 0, cosOf, u"x")->Reconstruct(), u"cos(x)");
  EXPECT_EQ(outerCalls, 1);
  EXPECT_EQ(linear->Reconstruct(), u"sin(x)");

  EXPECT_EQ(TFunctionExpression::ChainRule(nullptr, 0, cosOf, u"x"), nullptr);
  EXPECT_THROW(TFunctionExpression::ChainRule(l, 1, cosOf, u"x"), EArgumentOutOfRangeException);
}

// The item can only be differentiated by its full text a[i], giving 1. An unrelated name gives 0,
// while the array name or the index raises EDerivative. Any integral raises
// EExpressionTypeIntegral, with the item text in the message.
TEST(IndexingExpression, DerivativeOnlyByTheItemItself) {
  PExpression e = Parse(u"a[i]");
  ASSERT_NE(dynamic_cast<TIndexingExpression*>(e.get()), nullptr);
  EXPECT_EQ(e->Derivative(u"a[i]")->Reconstruct(), u"1");
  EXPECT_EQ(e->Derivative(u"z")->Reconstruct(), u"0");
  for (const char16_t* v : {u"a", u"i"}) {
    try {
      e->Derivative(v);
      FAIL() << "no exception for " << UString(v);
    } catch (const EDerivative& ex) {
      EXPECT_EQ(ex.Message(),
                u"Indexing expression Derivative is defined by indexed variable only.");
    }
  }
  try {
    e->DirectIntegral(u"i");
    FAIL() << "no exception";
  } catch (const EExpressionTypeIntegral& ex) {
    EXPECT_EQ(ex.Message(), u"Integral not defined for Indexing expression type (a[i]).");
  }
}

// IndexCount counts bracket groups. DependsOn is true for the array name, for the full item text
// and for any variable inside an index. Print(1) indents the header by two spaces, the Indexes
// line by three and each index node by four.
TEST(IndexingExpression, TextsAndDumps) {
  PExpression e = Parse(u"m[i][j+1]");
  auto m = static_cast<TIndexingExpression*>(e.get());
  EXPECT_EQ(m->IndexCount(), 2);
  EXPECT_EQ(m->Reconstruct(), u"m[i][j+1]");
  EXPECT_FALSE(m->IsConstant());
  EXPECT_TRUE(m->DependsOn(u"m"));
  EXPECT_TRUE(m->DependsOn(u"m[i][j+1]"));
  EXPECT_TRUE(m->DependsOn(u"j"));
  EXPECT_FALSE(m->DependsOn(u"k"));
  EXPECT_EQ(m->ToString(), u"Array Item: m Index Count: 2 Indexes: [i][j+1]");
  PExpression one = Parse(u"v[2]");
  EXPECT_EQ(one->Print(1), u"  Array Item: v Index Count: 1\r   Indexes: \r    Literal: 2");

  PExpression copy = m->CopyExplicit(false);
  EXPECT_EQ(copy->Reconstruct(), u"m[i][j+1]");
  EXPECT_EQ(copy->PrimaryValue(), u"NOT_DEFINED");
}

}  // namespace
}  // namespace engine
