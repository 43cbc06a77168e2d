/*
 * Checks the product node's static factories and helpers by building small trees with Lit, Var,
 * Parse and Minus and comparing their reconstructed text. MakeProduct and MakeDivision fold their
 * result only when an operand is NaN, zero, one or minus one, and otherwise keep a product node.
 * SimplifyProduct chains a list of operands from the left. IsRational reads integral factors into
 * a reduced fraction, SplitFraction and ToFraction separate multipliers from divisors, and the
 * sign helpers classify, test and swap the product signs.
 */
#include "engine/expressions/product_expression.h"

#include <gtest/gtest.h>

#include "chain_test_support.h"
#include "engine/expressions/unary_expression.h"
#include "engine/foundation/fraction.h"
#include "engine/foundation/zovezudi_exceptions.h"
#include "engine/runtime/exceptions.h"
#include "support/trees.h"

namespace engine {
namespace {

using namespace test_kit;

using namespace testing_chains;

// Each case pairs a factory result with its expected text and with whether it must still be a
// product node. The folded cases come back as a literal, as the other operand, or as a unary
// minus. 0*∞ and 0/0 stay products, while 0*x and 0/x fold to 0. Only a literal -1 folds to a
// minus, so y*-3 stays a product and reconstructs with the negative literal bracketed as y*(-3).
TEST(ProductExpression, FactoriesFoldOnlySpecialOperands) {
  struct Case {
    const char* name;
    PExpression result;
    const char16_t* text;
    // When false, the result must be some node other than a TProductExpression.
    bool product;  // a product node (otherwise a folded node)
  };
  Case cases[] = {
      {"NaN*x", TProductExpression::MakeProduct(Lit(u"NaN"), Var(u"x")), u"NaN", false},
      {"0*inf is kept", TProductExpression::MakeProduct(Lit(u"0"), Lit(u"\u221E")), u"0*\u221E",
       true},
      {"0*x", TProductExpression::MakeProduct(Lit(u"0"), Var(u"x")), u"0", false},
      {"x*0.0", TProductExpression::MakeProduct(Var(u"x"), Lit(u"0.0")), u"0", false},
      {"1*x", TProductExpression::MakeProduct(Lit(u"1"), Var(u"x")), u"x", false},
      {"-1*5", TProductExpression::MakeProduct(Lit(u"-1"), Lit(u"5")), u"-5", false},
      {"x*-(1)", TProductExpression::MakeProduct(Var(u"x"), Minus(Lit(u"1"))), u"-x", false},
      {"-1*(a+b)", TProductExpression::MakeProduct(Lit(u"-1"), Parse(u"a+b")), u"-(a+b)", false},
      {"y*-3", TProductExpression::MakeProduct(Var(u"y"), Lit(u"-3")), u"y*(-3)", true},
      {"x/NaN", TProductExpression::MakeDivision(Var(u"x"), Lit(u"NaN")), u"NaN", false},
      {"0/0 is kept", TProductExpression::MakeDivision(Lit(u"0"), Lit(u"0")), u"0/0", true},
      {"0/inf", TProductExpression::MakeDivision(Lit(u"0"), Lit(u"Inf")), u"0", false},
      {"0/x", TProductExpression::MakeDivision(Lit(u"0"), Var(u"x")), u"0", false},
      {"x/1", TProductExpression::MakeDivision(Var(u"x"), Lit(u"1")), u"x", false},
      {"x/-1", TProductExpression::MakeDivision(Var(u"x"), Lit(u"-1")), u"-x", false},
      {"x/0", TProductExpression::MakeDivision(Var(u"x"), Lit(u"0")), u"x/0", true},
      {"1/x", TProductExpression::MakeDivision(Lit(u"1"), Var(u"x")), u"1/x", true},
      {"half", TProductExpression::MakeHalf(), u"1/2", true},
  };
  for (auto& c : cases) {
    // ASSERT stops this test before a null result would be dereferenced below.
    ASSERT_NE(c.result, nullptr) << c.name;
    EXPECT_EQ(c.result->Reconstruct(), c.text) << c.name;
    // As<TProductExpression> is null for any other node kind, so this checks the node's kind
    // independently of its text.
    EXPECT_EQ(As<TProductExpression>(c.result) != nullptr, c.product) << c.name;
  }
  // -1*x and x/-1 give the unary minus node over x.
  EXPECT_TRUE(TUnaryOperatorExpression::IsUnary(
      TProductExpression::MakeDivision(Var(u"x"), Minus(Lit(u"1"))).get(), otMinus));
}

// Multiplying by the literal 1 hands back the very node that was passed in, not a copy. A product
// node built by the factory has "NOT_DEFINED" as its primary value, and a null operand throws
// ENULLArgument instead of folding.
TEST(ProductExpression, UnitFactorGivesTheOtherOperandItself) {
  PExpression x = Var(u"x");
  // The raw pointer is taken before x is moved into the factory, so it can still be compared
  // afterwards.
  const TBaseExpression* px = x.get();
  EXPECT_EQ(TProductExpression::MakeProduct(std::move(x), Lit(u"1")).get(), px);
  PExpression made = TProductExpression::MakeProduct(Var(u"a"), Var(u"b"));
  EXPECT_EQ(made->PrimaryValue(), u"NOT_DEFINED");
  EXPECT_THROW(TProductExpression::MakeProduct(Var(u"a"), nullptr), ENULLArgument);
}

// An empty list gives null rather than a node. For 2, x, 1, y the unit factor folds away and the
// rest nests leftwards as (2*x)*y. A zero anywhere folds the whole product to 0.
TEST(ProductExpression, SimplifyProductFoldsFromTheLeft) {
  EXPECT_EQ(TProductExpression::SimplifyProduct(TExpressionList{}), nullptr);
  PExpression p = TProductExpression::SimplifyProduct(ParseAll({u"2", u"x", u"1", u"y"}));
  EXPECT_EQ(p->Reconstruct(), u"(2*x)*y");
  EXPECT_EQ(TProductExpression::SimplifyProduct(ParseAll({u"x", u"0"}))->Reconstruct(), u"0");
}

TEST(ProductExpression, IsRationalReadsIntegralFactors) {
  // IsRational reduces the fraction it reads: 6/4 becomes 3/2, and -2*3/4 is -6/4, which becomes
  // -3/2.
  TFraction r = TFraction::Zero();
  EXPECT_TRUE(TProductExpression::IsRational(Parse(u"6/4").get(), r));
  EXPECT_EQ(r.Numerator(), 3);
  EXPECT_EQ(r.Denominator(), 2);

  EXPECT_TRUE(TProductExpression::IsRational(Parse(u"-2*3/4").get(), r));
  EXPECT_EQ(r.ToString(), u"-3/2");

  // These are rejected for different reasons: a variable factor, a lone integer that is no
  // product, a non-integral literal, and a named constant. Each rejection resets the output
  // fraction to 1/1 rather than leaving the previous value in it.
  const char16_t* notRational[] = {u"2*x", u"x", u"2", u"1.5*2", u"\u03C0*2"};
  for (const char16_t* t : notRational) {
    EXPECT_FALSE(TProductExpression::IsRational(Parse(t).get(), r)) << ToUtf8(t);
    EXPECT_EQ(r.ToString(), u"1/1") << ToUtf8(t);
  }
  // A null expression gives false, but a literal zero divisor throws EZeroDivide instead of giving
  // false.
  EXPECT_FALSE(TProductExpression::IsRational(nullptr, r));
  EXPECT_THROW(TProductExpression::IsRational(Parse(u"2/0").get(), r), EZeroDivide);
}

TEST(ProductExpression, IsRationalBeyondSixtyFourBitsIsNotRational) {
  // 2^32 * 2^32 does not fit an Int64 numerator.
  TFraction r = TFraction::Zero();
  // 2^32 times 2^32 is 2^64, one past the signed 64-bit range. The overflow is reported as not
  // rational, with 1/1 in the output, rather than wrapping.
  EXPECT_FALSE(TProductExpression::IsRational(Parse(u"4294967296*4294967296").get(), r));
  EXPECT_EQ(r.ToString(), u"1/1");
}

TEST(ProductExpression, SplitFractionCopiesMultipliersAndDivisors) {
  // Reading a/b•c/d*f, each operand after a '/' is a divisor and the others are multipliers. The
  // signs joining multipliers (• before c, * before f) and the signs joining divisors (* between b
  // and d) are collected in separate lists.
  PExpression e = Parse(u"a/b\u2022c/d*f");
  auto p = As<TProductExpression>(e);
  ASSERT_NE(p, nullptr);
  TExpressionList m, d;
  TStringList ms, ds;
  p->SplitFraction(m, d, ms, ds);
  EXPECT_EQ(TBaseExpression::GetReconstructed(m), (TStringList{u"a", u"c", u"f"}));
  EXPECT_EQ(ms, (TStringList{u"\u2022", u"*"}));
  EXPECT_EQ(TBaseExpression::GetReconstructed(d), (TStringList{u"b", u"d"}));
  EXPECT_EQ(ds, (TStringList{u"*"}));
  // The split lists hold copies: the first multiplier is a different object from the product's own
  // first operand.
  EXPECT_NE(m[0].get(), p->Operands()[0].get());

  // ToFraction builds a new node, numerator over denominator, and leaves p's text as it was. A
  // product with no division reconstructs just as it was parsed.
  PExpression f = p->ToFraction();
  EXPECT_EQ(f->Reconstruct(), u"(a\u2022c*f)/(b*d)");
  EXPECT_EQ(p->Reconstruct(), u"a/b\u2022c/d*f");  // unchanged

  EXPECT_EQ(Parse(u"a*b")->Reconstruct(), u"a*b");
  EXPECT_EQ(As<TProductExpression>(Parse(u"a*b"))->ToFraction()->Reconstruct(), u"a*b");
  EXPECT_EQ(As<TProductExpression>(Parse(u"a/b"))->ToFraction()->Reconstruct(), u"a/b");

  // A product chain joined by a non-product sign such as '+' makes SplitFraction throw
  // EUnsupportedExpressionType.
  auto foreign = Chain<TProductExpression>({u"a", u"b"}, {u"+"});
  EXPECT_THROW(foreign->SplitFraction(m, d, ms, ds), EUnsupportedExpressionType);
}

TEST(ProductExpression, SignHelpers) {
  // Of the four product signs, * and / are invertible, and / is the only division sign; • and ×
  // are neither. Any non-product sign, such as + or ^, throws rather than returning false.
  const struct {
    const char16_t* sign;
    bool invertible;
    bool division;
  } cases[] = {{u"*", true, false},
               {u"/", true, true},
               {u"\u2022", false, false},
               {u"\u00D7", false, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(TProductExpression::IsInvertibleSign(c.sign), c.invertible) << ToUtf8(c.sign);
    EXPECT_EQ(TProductExpression::IsDivisionSign(c.sign), c.division) << ToUtf8(c.sign);
  }
  EXPECT_THROW(TProductExpression::IsInvertibleSign(u"+"), EUnsupportedExpressionType);
  EXPECT_THROW(TProductExpression::IsDivisionSign(u"^"), EUnsupportedExpressionType);

  UString s = u"*";
  // InvertProductSign swaps * and / in place, so two calls restore the original. On • it throws
  // and leaves the string untouched.
  TProductExpression::InvertProductSign(s);
  EXPECT_EQ(s, u"/");
  TProductExpression::InvertProductSign(s);
  EXPECT_EQ(s, u"*");
  UString dot = u"\u2022";
  EXPECT_THROW(TProductExpression::InvertProductSign(dot), EUnsupportedExpressionType);
  EXPECT_EQ(dot, u"\u2022");
}

TEST(ProductExpression, InvertibleAndNegate) {
  // The product is invertible when every sign is * or /; a single × makes it not invertible.
  EXPECT_TRUE(As<TProductExpression>(Parse(u"a*b/c"))->IsInvertible());
  EXPECT_FALSE(As<TProductExpression>(Parse(u"a*b\u00D7c"))->IsInvertible());

  PExpression e = Parse(u"x*y");
  // Negate works in place and toggles a leading minus: a second call restores x*y. On 2*x the
  // minus is placed in front of the whole product rather than folded into the literal.
  dynamic_cast<TProductExpression*>(e.get())->Negate();
  EXPECT_EQ(e->Reconstruct(), u"-x*y");
  dynamic_cast<TProductExpression*>(e.get())->Negate();
  EXPECT_EQ(e->Reconstruct(), u"x*y");
  PExpression n = Parse(u"2*x");
  dynamic_cast<TProductExpression*>(n.get())->Negate();
  EXPECT_EQ(n->Reconstruct(), u"-2*x");
}

}  // namespace
}  // namespace engine
