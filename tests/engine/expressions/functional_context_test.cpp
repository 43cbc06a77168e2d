/*
 * Tests the function registry and the expression context that points at it. Entries are keyed by
 * exact, case-sensitive name, and an Add under a name already taken is refused while the first
 * entry stays. Print joins each entry's text with a carriage return, in the order the entries were
 * added. The context only holds the registry by pointer and leaves it alive.
 */
#include "engine/expressions/functional_context.h"

#include <gtest/gtest.h>

#include "engine/expressions/expression_context.h"

namespace engine {
namespace {

// Builds a function entry from a name, its variable names and its formula text, and returns it
// owned so that Add can take it.
std::unique_ptr<TFunctionalData> Data(const char16_t* name, std::vector<UString> vars,
                                      const char16_t* f) {
  return std::make_unique<TFunctionalData>(name, std::move(vars), f);
}

TEST(FunctionalContext, NamesAreCaseSensitive) {
  TFunctionalContext c;
  EXPECT_TRUE(c.Add(Data(u"f", {u"x"}, u"x^2")));
  EXPECT_EQ(c.GetData(u"F"), nullptr);
  EXPECT_FALSE(c.Add(Data(u"f", {u"y"}, u"y")));
  EXPECT_EQ(c.GetData(u"f")->Formula(), u"x^2");  // the first stays
  EXPECT_TRUE(c.Add(Data(u"F", {u"y"}, u"y")));
  EXPECT_EQ(c.Count(), 2);
  EXPECT_FALSE(c.Remove(u"g"));
  EXPECT_TRUE(c.Remove(u"f"));
  EXPECT_EQ(c.GetData(u"f"), nullptr);
  EXPECT_NE(c.GetData(u"F"), nullptr);
}

TEST(FunctionalContext, PrintListsOneLinePerFunctionInOrder) {
  TFunctionalContext c;
  EXPECT_EQ(c.Print(), u"");
  c.Add(Data(u"g", {u"x", u"y"}, u"x*y"));
  c.Add(Data(u"h", {}, u"2"));
  // Each line is the name, the variables separated by spaces inside parentheses, an arrow and the
  // formula, ended by "\r"; a function with no variables prints as "h()".
  EXPECT_EQ(c.Print(), u"g(x y)->x*y\rh()->2\r");
  c.Clear();
  EXPECT_EQ(c.Print(), u"");
  EXPECT_TRUE(c.Add(Data(u"g", {u"t"}, u"t")));
  EXPECT_EQ(c.Print(), u"g(t)->t\r");
}

TEST(FunctionalData, CheckVariablesComparesNamesInOrder) {
  auto d = Data(u"f", {u"x", u"y"}, u"x-y");
  EXPECT_TRUE(d->CheckVariables({u"x", u"y"}));
  // Order counts: the same two names swapped do not match, and a list that is one name short
  // fails.
  EXPECT_FALSE(d->CheckVariables({u"y", u"x"}));
  EXPECT_FALSE(d->CheckVariables({u"x"}));
  EXPECT_TRUE(Data(u"c", {}, u"1")->CheckVariables({}));
  EXPECT_EQ(d->ToString(), u"f(x y)->x-y");
}

TEST(ExpressionContext, OwnsNothing) {
  auto functions = std::make_unique<TFunctionalContext>();
  functions->Add(Data(u"f", {u"x"}, u"x"));
  {
    // Null derivative and integral registries are allowed; the context is destroyed at the end of
    // this block.
    TExpressionContext ctx(nullptr, nullptr, functions.get());
    EXPECT_EQ(ctx.Functions(), functions.get());
    EXPECT_EQ(ctx.Derivatives(), nullptr);
    EXPECT_EQ(ctx.Integrals(), nullptr);
  }
  // The registry still answers after the context is gone, so destroying the context did not free
  // it.
  EXPECT_NE(functions->GetData(u"f"), nullptr);
}

}  // namespace
}  // namespace engine
