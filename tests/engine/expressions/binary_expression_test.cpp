/*
 * Tests for the chains of binary operations, which hold operands with one sign between each pair:
 * sums, products, powers, and the logical, relational and arrow chains. The tests check that the
 * constructor refuses a wrong count of signs and that Reconstruct brackets operands by class
 * precedence and by leading minus signs. They check that factory-made trees read back into the
 * same structure and that degenerate and released chains behave as shown. They also cover copying,
 * replacing, variable names, context, the list edits the passes use and real-value extraction.
 * TEditableSum opens the protected list edits, and TForeignLeaf is a node kind the bracket rule
 * cannot place.
 */
#include "engine/expressions/binary_expression.h"

#include <gtest/gtest.h>

#include <cmath>

#include "chain_test_support.h"
#include "engine/expressions/expression_context.h"
#include "engine/expressions/power_expression.h"
#include "engine/expressions/product_expression.h"
#include "engine/expressions/sum_expression.h"
#include "engine/expressions/unary_expression.h"
#include "engine/foundation/zovezudi_exceptions.h"
#include "engine/runtime/exceptions.h"
#include "support/trees.h"

namespace engine {
namespace {

using namespace test_kit;

using namespace testing_chains;

// Gives the tests access to the list edits of the passes.
class TEditableSum : public TSumExpression {
 public:
  using TBinaryOperationsExpression::ClearLists;
  using TBinaryOperationsExpression::DeleteOperand;
  using TBinaryOperationsExpression::DeleteOperation;
  using TBinaryOperationsExpression::GetRealValues;
  using TBinaryOperationsExpression::InsertOperand;
  using TBinaryOperationsExpression::InsertOperation;
  using TSumExpression::TSumExpression;
};

// A leaf kind that the bracket rule does not know.
class TForeignLeaf : public TSimpleExpression {
 public:
  // Every override returns a fixed value, so the only thing the test below exercises is how a
  // chain treats a node kind it does not know when it must decide on brackets.
  TForeignLeaf() : TSimpleExpression(u"foreign") {}
  int GetPrecedence() const override { return 1024; }
  UString Reconstruct() const override { return u"foreign"; }
  UString ToString() const override { return u"foreign"; }
  UString Print(int) const override { return u"foreign"; }
  bool IsConstant() const override { return true; }
  bool DependsOn(const UString&) const override { return false; }
  void AddVariableNames(TStringList&) const override {}
};

// One operand and an empty sign list still meet the count rule (1 operand = 0 signs + 1). The
// result is a degenerate chain that stands for its single inner node.
std::unique_ptr<TSumExpression> DegenerateSum(PExpression inner) {
  TExpressionList operands;
  operands.push_back(std::move(inner));
  return std::make_unique<TSumExpression>(u"NOT_DEFINED", TStringList{}, std::move(operands));
}

// Two operands need exactly one sign, so two signs must make the constructor throw before it takes
// anything from either list.
TEST(BinaryOperationsExpression, CountMismatchTakesNothing) {
  TExpressionList operands = ParseAll({u"a", u"b"});
  TStringList signs{u"+", u"-"};
  try {
    TSumExpression sum(u"NOT_DEFINED", std::move(signs), std::move(operands));
    FAIL() << "a chain of two operands and two signs was accepted";
  } catch (const EArgumentException& e) {
    EXPECT_EQ(e.Message(), u"Operator-Operand count");
  }
  // The caller still owns both lists and their operands.
  ASSERT_EQ(operands.size(), 2u);
  // std::move only casts, so the lists still hold their items if the constructor threw before
  // moving from them; this check proves the operand survived.
  ASSERT_NE(operands[1], nullptr);
  EXPECT_EQ(operands[1]->Reconstruct(), u"b");
  EXPECT_EQ(signs.size(), 2u);
}

TEST(BinaryOperationsExpression, BracketsFollowPrecedenceAndSigns) {
  // Texts read and written back: the brackets that remain are exactly the ones the rule asks
  // for; removed ones show that the rule does not ask for them.
  const struct {
    const char16_t* text;
    const char16_t* written;
  } cases[] = {
      {u"2*(a+b)", u"2*(a+b)"},  // a sum inside a product
      {u"a+(2*b)", u"a+2*b"},    // a product inside a sum
      {u"a-(b-c)", u"a-(b-c)"},  // same class, right
      {u"(a-b)-c", u"(a-b)-c"},  // same class, left
      {u"(a^b)^c", u"(a^b)^c"},
      {u"a^(b^c)", u"a^(b^c)"},
      {u"a*(-2)", u"a*(-2)"},  // negative number after "*"
      {u"x^(-2)", u"x^-2"},    // ... but not after "^"
      {u"a-(-b)", u"a-(-b)"},  // negated operand after "-"
      {u"x^(-b)", u"x^-b"},
      {u"(-a)+b", u"-a+b"},  // nothing negative in the first position
      {u"(-2)*x", u"-2*x"},
      {u"a+(-2*b)", u"a+(-2*b)"},  // a tighter chain that starts negative
      {u"a+(-b*c)", u"a+(-b*c)"},
      {u"(-2*b)+a", u"-2*b+a"},
      {u"x*(1+2I)", u"x*(1+2I)"},  // complex with a real part: anywhere
      {u"(1+2I)*x", u"(1+2I)*x"},
      {u"x*(-2I)", u"x*(-2I)"},  // purely imaginary and negative: after the first
      {u"(-2I)*x", u"-2I*x"},
      {u"x*(2I)", u"x*2I"},
      {u"x&(True)", u"x&(True)"},  // a Boolean literal is always bracketed
      {u"a&(b+c)", u"a&b+c"},
      {u"(a+b)\u2265c", u"a+b\u2265c"},
      {u"a*sin(x)*[1 2]*m[1]", u"a*sin(x)*[1 2]*m[1]"},
      {u"a\u2192(b+c)", u"a\u2192(b+c)"},  // arrows bind tighter than sums
  };
  // Each text is parsed and written back, and the whole written text is compared. A missing or
  // extra bracket anywhere fails the case.
  for (const auto& c : cases) {
    PExpression e = Parse(c.text);
    ASSERT_NE(e, nullptr) << ToUtf8(c.text);
    EXPECT_EQ(e->Reconstruct(), c.written) << ToUtf8(c.text);
  }
}

TEST(BinaryOperationsExpression, WrittenTextReadsBackIntoTheSameTree) {
  // Trees made by the factories, not by reading text: the bracket rule must write each so that
  // reading it back gives the same structure.
  using S = TSumExpression;
  using P = TProductExpression;
  using W = TPowerExpression;
  // Wraps an operand in a unary minus, so the trees below can hold negated operands that did not
  // come from parsing.
  auto neg = [](PExpression e) { return TUnaryOperatorExpression::Negate(std::move(e)); };
  const struct {
    PExpression tree;
    const char16_t* text;
  } cases[] = {
      {S::MakeDifference(Var(u"a"), S::MakeSum(Var(u"b"), Var(u"c"))), u"a-(b+c)"},
      {S::MakeSum(S::MakeSum(Var(u"a"), Var(u"b")), Var(u"c")), u"(a+b)+c"},
      {P::MakeProduct(S::MakeSum(Var(u"a"), Var(u"b")), P::MakeDivision(Var(u"c"), Var(u"d"))),
       u"(a+b)*(c/d)"},
      {W::MakePower(P::MakeProduct(Var(u"a"), Var(u"b")), neg(Var(u"x"))), u"(a*b)^-x"},
      {W::MakePower(Var(u"x"), Lit(u"-2")), u"x^-2"},
      {W::MakePower(Lit(u"-2"), Var(u"x")), u"-2^x"},
      {P::MakeProduct(neg(Var(u"a")), Var(u"b")), u"-a*b"},
      {P::MakeProduct(Var(u"b"), neg(Var(u"a"))), u"b*(-a)"},
      {S::MakeSum(Var(u"a"), P::MakeProduct(Lit(u"-2"), Var(u"b"))), u"a+(-2*b)"},
      {P::MakeProduct(neg(S::MakeSum(Var(u"a"), Var(u"b"))), Var(u"c")), u"-(a+b)*c"},
      {P::MakeProduct(Chain<TRelationalExpression>({u"a", u"b"}, {u">"}), Var(u"x")), u"(a>b)*x"},
      {P::MakeProduct(Var(u"x"), Lit(u"1+2I")), u"x*(1+2I)"},
      {W::MakePower(Chain<TArrowExpression>({u"a", u"b"}, {u"\u2192"}), Lit(u"2")), u"a\u2192b^2"},
      {S::MakeSum(Var(u"a"), Lit(u"-2I")), u"a+(-2I)"},
  };
  // Comparing the Print dumps, not the nodes, checks that kinds, signs and nesting all survive the
  // trip from tree to text to tree.
  for (const auto& c : cases) {
    const UString written = c.tree->Reconstruct();
    EXPECT_EQ(written, c.text);
    PExpression read = TBaseExpression::Build(nullptr, written);
    ASSERT_NE(read, nullptr) << ToUtf8(written);
    EXPECT_EQ(read->Print(0), c.tree->Print(0)) << ToUtf8(written);
  }
}

// The product sees through the degenerate sum to the literal -2 and brackets it as a negative
// number after "*", as in the case a*(-2) above.
TEST(BinaryOperationsExpression, DegenerateOperandIsBracketedAsItsInnerNode) {
  // A product holding a degenerate sum that wraps a negative literal: written as that literal.
  TExpressionList operands;
  operands.push_back(Var(u"a"));
  operands.push_back(DegenerateSum(Lit(u"-2")));
  TProductExpression p(u"NOT_DEFINED", TStringList{u"*"}, std::move(operands));
  EXPECT_EQ(p.Reconstruct(), u"a*(-2)");

  // The degenerate chain itself writes exactly its operand and reports count 0.
  auto d = DegenerateSum(Parse(u"x*y"));
  EXPECT_TRUE(d->IsDegenerated());
  EXPECT_EQ(d->OperationCount(), 0);
  EXPECT_EQ(d->Reconstruct(), u"x*y");
  // For a degenerate chain This() is the inner node, so callers that ask for the node itself get
  // the wrapped operand.
  EXPECT_EQ(d->This(), d->Operands()[0].get());
  // 16 is the product precedence from the table below, not the sum's 8: a degenerate chain reports
  // the precedence of its inner node x*y.
  EXPECT_EQ(d->Precedence(), 16);
  // Only the header line of the dump is compared, cut at the first '\r'.
  EXPECT_EQ(d->Print(0).substr(0, d->Print(0).find(u'\r')),
            u"Binary operations (botSum). Count: 0");
}

TEST(BinaryOperationsExpression, UnknownNodeKindCannotBeBracketed) {
  TExpressionList operands;
  operands.push_back(Var(u"a"));
  operands.push_back(std::make_unique<TForeignLeaf>());
  TSumExpression s(u"NOT_DEFINED", TStringList{u"+"}, std::move(operands));
  // Writing the sum must decide whether to bracket each operand, and for the unknown kind that
  // decision throws, naming the node by its text "foreign".
  try {
    s.Reconstruct();
    FAIL() << "an unknown node kind was written";
  } catch (const EOperationNotApplicable& e) {
    EXPECT_EQ(e.Message(), u"Operation MustEnclose not applicable for foreign.");
  }
}

TEST(BinaryOperationsExpression, TextDescriptionsAndDump) {
  PExpression built = Parse(u"a+b-c");
  // Count is the number of signs, so a+b-c gives 2. The text after "=" is the chain's text as
  // written back.
  EXPECT_EQ(built->ToString(), u"Binary operations (botSum). Count: 2 = a+b-c");

  // A node made by code shows its rebuilt text.
  auto made = Chain<TProductExpression>({u"a", u"b+c"}, {u"*"});
  EXPECT_EQ(made->ToString(), u"Binary operations (botProduct). Count: 1 = a*(b+c)");

  // Dump lines are joined by '\r'. Each sign sits at the chain's own indent and each operand two
  // spaces deeper.
  PExpression difference = Parse(u"a-b");
  EXPECT_EQ(difference->Print(0),
            u"Binary operations (botSum). Count: 1\r  Variable: a\r-\r  Variable: b");
  // Nested chains are indented one level further, their signs at their own level.
  PExpression nested = Parse(u"a*(b+c)");
  // Print(1) starts one level deeper, so every line gains two spaces and the nested sum adds two
  // more per level.
  EXPECT_EQ(nested->Print(1),
            u"  Binary operations (botProduct). Count: 1\r    Variable: a\r  *\r"
            u"    Binary operations (botSum). Count: 1\r      Variable: b\r    +\r"
            u"      Variable: c");
}

// Precedence doubles from class to class, 2 to 64. A higher class binds tighter, which is why a
// product inside a sum needs no brackets in the cases above.
TEST(BinaryOperationsExpression, KindsAnswerTheirClassAndPrecedence) {
  const struct {
    const char16_t* text;
    TBinaryOperationType type;
    int precedence;
  } cases[] = {
      {u"a&b", botLogical, 2},       {u"a<b", botRelational, 4}, {u"a-b", botSum, 8},
      {u"a\u00D7b", botProduct, 16}, {u"a^b", botPower, 32},     {u"a\u2195b", botArrow, 64},
  };
  for (const auto& c : cases) {
    PExpression e = Parse(c.text);
    auto chain = As<TBinaryOperationsExpression>(e);
    ASSERT_NE(chain, nullptr) << ToUtf8(c.text);
    EXPECT_EQ(chain->BinaryType(), c.type) << ToUtf8(c.text);
    EXPECT_EQ(chain->Precedence(), c.precedence) << ToUtf8(c.text);
  }
}

// MakeBinary returns null for no operands and hands back the single operand itself for one. For
// more operands it joins them with the one sign repeated, and that sign picks the chain class.
TEST(BinaryOperationsExpression, MakeBinaryJoinsOrPassesThrough) {
  EXPECT_EQ(TBinaryOperationsExpression::MakeBinary(TExpressionList{}, u"+"), nullptr);

  TExpressionList one;
  one.push_back(Var(u"x"));
  const TBaseExpression* x = one[0].get();
  PExpression same = TBinaryOperationsExpression::MakeBinary(std::move(one), u"*");
  EXPECT_EQ(same.get(), x);

  PExpression sum = TBinaryOperationsExpression::MakeBinary(ParseAll({u"a", u"b", u"c"}), u"+");
  ASSERT_NE(As<TSumExpression>(sum), nullptr);
  EXPECT_EQ(sum->Reconstruct(), u"a+b+c");
  EXPECT_EQ(sum->PrimaryValue(), u"NOT_DEFINED");

  // This overload takes the class explicitly; botUnknown has no chain class and throws.
  PExpression power =
      TBinaryOperationsExpression::MakeBinary(botPower, ParseAll({u"a", u"b"}), TStringList{u"^"});
  ASSERT_NE(As<TPowerExpression>(power), nullptr);
  EXPECT_THROW(TBinaryOperationsExpression::MakeBinary(botUnknown, ParseAll({u"a", u"b"}),
                                                       TStringList{u"?"}),
               EUnsupportedExpressionType);
}

// CreateExplicit(false) makes a deep copy: each operand is a new node, the signs are equal, and
// the primary text is reset to NOT_DEFINED.
TEST(BinaryOperationsExpression, ExplicitCopyIsIndependentAndUndefined) {
  PExpression e = Parse(u"a*(b+c)/d");
  auto chain = As<TProductExpression>(e);
  ASSERT_NE(chain, nullptr);
  PExpression copy = chain->CreateExplicit(false);
  auto c = As<TProductExpression>(copy);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->PrimaryValue(), u"NOT_DEFINED");
  EXPECT_EQ(c->Reconstruct(), u"a*(b+c)/d");
  EXPECT_EQ(c->Operators(), chain->Operators());
  for (std::size_t i = 0; i < c->Operands().size(); ++i) {
    EXPECT_NE(c->Operands()[i].get(), chain->Operands()[i].get());
  }
  // A degenerate chain is copied as its inner node.
  auto d = DegenerateSum(Var(u"x"));
  // The copy of a degenerate chain is its inner node, not a one-operand chain.
  PExpression inner = d->CopyExplicit(false);
  EXPECT_NE(As<TVariableExpression>(inner), nullptr);
}

// Replace returns how many places it substituted, two here. Each a+b is bracketed, even as the
// sum's first operand, as in the factory case (a+b)+c.
TEST(BinaryOperationsExpression, ReplaceSubstitutesWithBrackets) {
  PExpression e = Parse(u"x+y*x");
  auto chain = dynamic_cast<TSumExpression*>(e.get());
  ASSERT_NE(chain, nullptr);
  PExpression by = Parse(u"a+b");
  EXPECT_EQ(chain->Replace(u"x", *by), 2);
  EXPECT_EQ(chain->Reconstruct(), u"(a+b)+y*(a+b)");
  // The primary text records the substitution around the original text.
  EXPECT_EQ(chain->PrimaryValue(), u"Replace{x->a+b}(x+y*x)");
  // ReplaceInChildren returns 0 when the name does not occur.
  EXPECT_EQ(chain->ReplaceInChildren(u"z", *by), 0);
}

// Names are appended only if not yet listed, in order of first appearance. So b, already present,
// stays first, x is listed once, y comes from inside the call, and the call name f is not added.
TEST(BinaryOperationsExpression, VariableNamesInOrderOnce) {
  TStringList names{u"b"};
  PExpression e = Parse(u"a*x+f(x y)-b^a");
  TBaseExpression::GetVariableNames(e.get(), names);
  EXPECT_EQ(names, (TStringList{u"b", u"a", u"x", u"y"}));
}

// A chain depends on a name if any operand does, so sin(y) brings in y; only a chain of constant
// operands such as 2*3+1 is constant.
TEST(BinaryOperationsExpression, ConstantAndDependency) {
  PExpression e = Parse(u"2*x+sin(y)");
  EXPECT_FALSE(e->IsConstant());
  EXPECT_TRUE(e->DependsOn(u"y"));
  EXPECT_FALSE(e->DependsOn(u"z"));
  EXPECT_TRUE(Parse(u"2*3+1")->IsConstant());
}

// Only the second operand has a context, and the sum takes it from there. SetContext then reaches
// both operands.
TEST(BinaryOperationsExpression, ContextComesFromOperandsAndReachesThem) {
  TExpressionContext ctx(nullptr, nullptr, nullptr);
  PExpression a = Var(u"a");
  a->SetContext(&ctx);
  TExpressionList operands;
  operands.push_back(Var(u"x"));
  operands.push_back(std::move(a));
  TSumExpression s(u"NOT_DEFINED", TStringList{u"+"}, std::move(operands));
  EXPECT_EQ(s.GetContext(), &ctx);

  TExpressionContext other(nullptr, nullptr, nullptr);
  s.SetContext(&other);
  EXPECT_EQ(s.Operands()[0]->GetContext(), &other);
  EXPECT_EQ(s.Operands()[1]->GetContext(), &other);
}

TEST(BinaryOperationsExpression, DegenerateAndReleasedChains) {
  auto s = Chain<TSumExpression>({u"a", u"b", u"c"}, {u"+", u"-"});
  const TBaseExpression* first = s->Operands()[0].get();
  // MakeDegenerated keeps the first operand alone and drops the signs, so the chain writes just
  // "a".
  s->MakeDegenerated();
  EXPECT_TRUE(s->IsDegenerated());
  EXPECT_EQ(s->Degenerated(), first);
  EXPECT_TRUE(s->Operators().empty());
  EXPECT_EQ(s->Reconstruct(), u"a");

  auto r = Chain<TProductExpression>({u"a", u"b"}, {u"/"});
  // Release hands all operands to the caller. The emptied chain reports count -1, has no signs and
  // writes an empty text.
  TExpressionList taken = r->Release();
  ASSERT_EQ(taken.size(), 2u);
  EXPECT_EQ(taken[1]->Reconstruct(), u"b");
  EXPECT_EQ(r->OperationCount(), -1);
  EXPECT_TRUE(r->Operators().empty());
  EXPECT_EQ(r->Reconstruct(), u"");
}

// Simplify replaces the degenerate operand by its inner variable and leaves the sign list
// untouched.
TEST(BinaryOperationsExpression, SimplifyUnwrapsDegenerateOperands) {
  // x>0 where x sits in a degenerate sum: the relational chain keeps its sign and gets the
  // variable itself as operand.
  TExpressionList operands;
  operands.push_back(DegenerateSum(Var(u"x")));
  operands.push_back(Lit(u"0"));
  TRelationalExpression r(u"x>0", TStringList{u">"}, std::move(operands));
  r.Simplify();
  ASSERT_EQ(r.Operands().size(), 2u);
  EXPECT_NE(dynamic_cast<TVariableExpression*>(r.Operands()[0].get()), nullptr);
  EXPECT_EQ(r.Operators(), TStringList{u">"});
  EXPECT_EQ(r.Reconstruct(), u"x>0");
}

// With no operand that can be expanded, ExpandOperands returns null and leaves the chain
// unchanged.
TEST(BinaryOperationsExpression, ExpandOperandsWithoutExpandableOperandGivesNothing) {
  auto s = Chain<TLogicalExpression>({u"a", u"b+c"}, {u"&"});
  EXPECT_FALSE(s->CanExpandOperands());
  EXPECT_EQ(s->ExpandOperands(), nullptr);
  EXPECT_EQ(s->Reconstruct(), u"a&b+c");
}

// Operation k pairs sign k with operand k+1. InsertOperand(1, "-", p) puts p before b and the new
// "-" between them, so p takes b's old "+". DeleteOperand(0) removes a and the sign after it.
TEST(BinaryOperationsExpression, ListEditsKeepSignsWithOperands) {
  TEditableSum s(u"NOT_DEFINED", TStringList{u"+", u"-"}, ParseAll({u"a", u"b", u"c"}));
  s.InsertOperand(1, u"-", Var(u"p"));  // before b
  EXPECT_EQ(s.Reconstruct(), u"a+p-b-c");
  s.InsertOperation(3, u"+", Var(u"q"));  // after c
  EXPECT_EQ(s.Reconstruct(), u"a+p-b-c+q");
  s.DeleteOperation(0);  // "+" and p
  EXPECT_EQ(s.Reconstruct(), u"a-b-c+q");
  s.DeleteOperand(0);  // a and the "-" after it
  EXPECT_EQ(s.Reconstruct(), u"b-c+q");

  // An invalid index raises and changes nothing.
  EXPECT_THROW(s.DeleteOperand(2), EArgumentOutOfRangeException);
  EXPECT_THROW(s.DeleteOperation(2), EArgumentOutOfRangeException);
  EXPECT_THROW(s.InsertOperand(3, u"+", Var(u"r")), EArgumentOutOfRangeException);
  EXPECT_THROW(s.InsertOperation(-1, u"+", Var(u"r")), EArgumentOutOfRangeException);
  EXPECT_EQ(s.Reconstruct(), u"b-c+q");

  s.ClearLists();
  EXPECT_TRUE(s.Operands().empty());
  EXPECT_TRUE(s.Operators().empty());
}

// Only literal numbers count: 2 and -1.5 give the result 2 and set their flags. The variable and
// the named constant π get no flag and NaN as their value.
TEST(BinaryOperationsExpression, RealValuesSeeNumbersOnly) {
  TExpressionList operands = ParseAll({u"2", u"x", u"\u03C0", u"-1.5"});
  TEditableSum s(u"NOT_DEFINED", TStringList{u"+", u"+", u"+"}, std::move(operands));
  TOperandFlags flags(s.Operands().size());
  TOperandValues values(s.Operands().size());
  EXPECT_EQ(s.GetRealValues(flags, values), 2);
  EXPECT_EQ(std::vector<bool>(flags.begin(), flags.end()),
            (std::vector<bool>{true, false, false, true}));
  EXPECT_EQ(values[0], 2.0);
  EXPECT_TRUE(std::isnan(values[1]));
  EXPECT_TRUE(std::isnan(values[2]));  // a named constant is not a number here
  EXPECT_EQ(values[3], -1.5);
}

}  // namespace
}  // namespace engine
