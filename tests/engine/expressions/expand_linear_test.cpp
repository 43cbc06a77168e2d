// Expansion of products and powers, linear extraction, and the bounds that keep both finite.
#include <gtest/gtest.h>

#include "engine/expressions/base_expression.h"
#include "engine/expressions/binary_expression.h"
#include "engine/expressions/linear_expression.h"
#include "engine/expressions/literal_expression.h"
#include "engine/expressions/variable_expression.h"
#include "engine/foundation/zovezudi_exceptions.h"
#include "engine/runtime/ustring.h"
#include "support/trees.h"

namespace engine {
namespace {

using namespace test_kit;

// Returns null when the parsed root is not a binary-operations chain; the first test asserts
// against that before calling through the pointer.
const TBinaryOperationsExpression* Chain(const PExpression& e) {
  return dynamic_cast<const TBinaryOperationsExpression*>(e->This());
}

// Each case checks CanExpand against its flag, then calls Expand regardless. A null expected text
// means Expand must return null, as for the symbolic exponent in (a+b)^x. Subtraction distributes
// as addition of a negated product, so a*(b-c) gives a*b+(-a*c). Like terms are not collected:
// (a+b)^2 keeps both a*b and b*a. A case with CanExpand false can still return a node, as 2/(a+b)
// does with its text unchanged.
TEST(Expand, DistributesSumsInOrder) {
  struct {
    const char16_t* text;
    bool canExpand;
    const char16_t* expanded;
  } cases[] = {
      {u"(a+b)*(c+d)", true, u"a*c+a*d+b*c+b*d"},
      {u"(a+b)*c", true, u"a*c+b*c"},
      {u"a*(b-c)", true, u"a*b+(-a*c)"},
      {u"(a+b)/2", true, u"a/2+b/2"},
      {u"(a+b)/(c+d)", true, u"a/(c+d)+b/(c+d)"},
      {u"(a+b)^2", true, u"a^2+a*b+b*a+b^2"},
      {u"(a*b/c)^n", true, u"a^n*b^n/c^n"},
      {u"2/(a+b)", false, u"2/(a+b)"},
      {u"(a+b)^x", false, nullptr},
  };
  for (const auto& c : cases) {
    PExpression e = Parse(c.text);
    const auto* chain = Chain(e);
    ASSERT_NE(chain, nullptr) << ToUtf8(c.text);
    EXPECT_EQ(chain->CanExpand(), c.canExpand) << ToUtf8(c.text);
    // Expand runs even where CanExpand is false, so the table pins what it returns in that case.
    PExpression r = chain->Expand();
    if (c.expanded == nullptr) {
      EXPECT_EQ(r, nullptr) << ToUtf8(c.text);
    } else {
      ASSERT_NE(r, nullptr) << ToUtf8(c.text);
      EXPECT_EQ(r->Reconstruct(), c.expanded) << ToUtf8(c.text);
    }
    // the node expanded is left as it was
    EXPECT_EQ(e->Reconstruct(), Parse(c.text)->Reconstruct());
  }
}

// Every text must raise EZovezudi with 10000 in its message. If terms are not collected, as the
// (a+b)^2 case shows, (a+b)^20 alone would give 2^20 = 1048576 terms, far past that number.
TEST(Expand, HugeExpansionRaisesNamingTheBound) {
  for (const char16_t* text : {u"(a+b+c+d)^1000", u"(a+b)^2147483647", u"(a+b)^20"}) {
    PExpression e = Parse(text);
    try {
      PExpression r = Chain(e)->Expand();
      // ADD_FAILURE instead of FAIL keeps the loop going, so the Simplify check still runs for
      // this text.
      ADD_FAILURE() << "no exception for " << ToUtf8(text);
    } catch (const EZovezudi& ex) {
      EXPECT_NE(ex.Message().find(u"10000"), UString::npos) << ex.what();
    }
    // simplifying the same power leaves it alone
    e->Simplify();
    // The tree must read back as the input, so neither the failed Expand nor Simplify rewrote it.
    EXPECT_EQ(e->Reconstruct(), UString(text).substr(0));
  }
  // a product of sums that grows past the bound step by step
  UString many;
  // Joins 14 copies of (a+b) with "*", the first without a sign. Fully multiplied out this is 2^14
  // = 16384 terms, past 10000, while 13 factors would give only 8192.
  for (int i = 0; i < 14; ++i) many += UString(i ? u"*" : u"") + u"(a+b)";
  EXPECT_THROW(Chain(Parse(many))->Expand(), EZovezudi);
}

// Extract splits an expression into A*x+B for the named variable or returns null. A and B come
// back as unsimplified text: x+x gives "1+1" and 2*x-x gives "2-1". When the x coefficients add up
// to zero (2-3+1, 1-1, y-y, 1/2-0.5), Extract gives null instead.
TEST(LinearExtract, FormsAndRejections) {
  struct {
    const char16_t* text;
    const char16_t* a;  // null: not linear
    const char16_t* b;  // null: no offset
  } cases[] = {
      {u"x", u"1", nullptr},
      {u"-x", u"-1", nullptr},
      {u"2*x+1", u"2", u"1"},
      {u"y-x", u"-1", u"y"},
      {u"x/2", u"1/2", nullptr},
      {u"x*2/3", u"2/3", nullptr},
      {u"2*x/3", u"2/3", nullptr},
      {u"a*x+b*x+c", u"a+b", u"c"},
      {u"x+x", u"1+1", nullptr},
      {u"-(2*x+1)", u"-2", u"-1"},
      {u"x^1", u"1", nullptr},
      {u"x^2", nullptr, nullptr},
      {u"2/x", nullptr, nullptr},
      {u"x*x", nullptr, nullptr},
      {u"sin(x)", nullptr, nullptr},
      {u"y+1", nullptr, nullptr},
      {u"3", nullptr, nullptr},
      {u"NaN*x", nullptr, nullptr},
      {u"NaN*x+1", nullptr, nullptr},
      // coefficients that cancel: every rule would divide by them
      {u"2*x-3*x+x", nullptr, nullptr},
      {u"x-x+1", nullptr, nullptr},
      {u"x*(y-y)", nullptr, nullptr},
      {u"x/2-x*0.5", nullptr, nullptr},
      {u"2*x-x", u"2-1", nullptr},
  };
  for (const auto& c : cases) {
    PExpression e = Parse(c.text);
    // Captured so the check below proves Extract, given a raw pointer, does not modify the tree.
    const UString before = e->Reconstruct();
    auto lin = TLinearExpression::Extract(e.get(), u"x");
    EXPECT_EQ(e->Reconstruct(), before);
    if (c.a == nullptr) {
      EXPECT_EQ(lin, nullptr) << ToUtf8(c.text);
      continue;
    }
    ASSERT_NE(lin, nullptr) << ToUtf8(c.text);
    EXPECT_EQ(lin->A()->Reconstruct(), c.a) << ToUtf8(c.text);
    if (c.b == nullptr) {
      EXPECT_EQ(lin->B(), nullptr) << ToUtf8(c.text);
    } else {
      ASSERT_NE(lin->B(), nullptr) << ToUtf8(c.text);
      EXPECT_EQ(lin->B()->Reconstruct(), c.b) << ToUtf8(c.text);
    }
    EXPECT_EQ(lin->X()->Name(), u"x");
  }
}

TEST(LinearExtract, NodeTextAndOwnCoefficientLiteral) {
  // The linear node writes its x term first, so y-x reads back as -x+y.
  auto lin = TLinearExpression::Extract(Parse(u"y-x").get(), u"x");
  ASSERT_NE(lin, nullptr);
  EXPECT_EQ(lin->Reconstruct(), u"-x+y");
  EXPECT_EQ(TLinearExpression::Extract(Parse(u"x").get(), u"x")->PrimaryValue(), u"x");

  // the product with x consumes a coefficient 1; A stays readable for the node's life
  auto unit =
      TLinearExpression::Create(u"NOT_DEFINED", TVariableExpression::Create(u"x"),
                                TLiteralExpression::MakeUnit(), TLiteralExpression::Create(u"3"));
  EXPECT_EQ(unit->Reconstruct(), u"x+3");
  EXPECT_EQ(unit->A()->Reconstruct(), u"1");
  auto minus = TLinearExpression::Create(u"NOT_DEFINED", TVariableExpression::Create(u"x"),
                                         TLiteralExpression::MakeNegation(),
                                         TLiteralExpression::Create(u"3"));
  EXPECT_EQ(minus->Reconstruct(), u"-x+3");
  EXPECT_EQ(minus->A()->Reconstruct(), u"-1");
  EXPECT_EQ(minus->X()->Name(), u"x");
}

// Create validates before it moves anything. A coefficient that depends on x raises EWrongArgument
// naming the coefficient text, and x and a are still non-null afterwards. A null variable raises
// ENULLArgument, a zero coefficient raises EWrongArgument, and Extract on an unsimplified 0*x
// raises rather than returning null.
TEST(LinearExtract, CreateChecksBeforeTakingAnything) {
  auto x = TVariableExpression::Create(u"x");
  PExpression a = Parse(u"2*x");
  PExpression b;
  try {
    TLinearExpression::Create(u"NOT_DEFINED", std::move(x), std::move(a), std::move(b));
    ADD_FAILURE() << "a coefficient depending on x was accepted";
  } catch (const EWrongArgument& e) {
    EXPECT_NE(e.Message().find(u"Linear expression coefficient must not depend on the variable"),
              UString::npos);
    EXPECT_NE(e.Message().find(u"2*x"), UString::npos);
  }
  // the caller keeps its parts
  ASSERT_NE(x, nullptr);
  ASSERT_NE(a, nullptr);
  EXPECT_THROW(TLinearExpression::Create(u"NOT_DEFINED", nullptr, std::move(a), nullptr),
               ENULLArgument);
  EXPECT_THROW(TLinearExpression::Create(u"NOT_DEFINED", std::move(x),
                                         TLiteralExpression::MakeZero(), nullptr),
               EWrongArgument);
  // the unsimplified 0*x gives the coefficient 0
  EXPECT_THROW(TLinearExpression::Extract(Parse(u"0*x").get(), u"x"), EWrongArgument);
}

// Rewrites each tree as text, parses it again and compares the Print dumps. Equal dumps mean the
// brackets around the negative-starting arrow chain survived, since dropping them would change the
// tree's shape.
TEST(ChainText, NegativeStartOfANestedChainKeepsItsBrackets) {
  // the power's base is the arrow chain -3→y: the text after "-" starts with a minus
  for (const char16_t* text : {u"a-(-3\u2192y)^2", u"a*(-I\u2192y)^2"}) {
    PExpression e = Parse(text);
    const UString written = e->Reconstruct();
    PExpression again = Parse(written);
    EXPECT_EQ(again->Print(0), e->Print(0)) << ToUtf8(written);
  }
}

}  // namespace
}  // namespace engine
