// Sums and products over an index inside a formula: the written-out tree, folding of constant
// operands, calculus, the text written back, compilation through the translator and the bounds
// on the number of terms.
#include "engine/expressions/sequence_expression.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/expressions/binary_expression.h"
#include "engine/expressions/literal_expression.h"
#include "engine/expressions/product_expression.h"
#include "engine/expressions/sum_expression.h"
#include "engine/expressions/translator.h"
#include "engine/expressions/unary_expression.h"
#include "engine/expressions/variable_expression.h"
#include "engine/foundation/formulae.h"
#include "engine/foundation/variables.h"
#include "engine/foundation/zovezudi_exceptions.h"
#include "engine/runtime/exceptions.h"
#include "support/raised.h"
#include "support/trees.h"

namespace engine {
namespace {

using namespace test_kit;

bool Contains(const UString& text, const UString& part) { return text.find(part) != UString::npos; }

// A translator with the index variables i, j and k, and x = 2.
class SequenceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char16_t* name : {u"i", u"j", u"k"}) ASSERT_TRUE(t.Add(name, 0.0));
    ASSERT_TRUE(t.Add(u"x", 2.0));
  }

  TImplicitSequenceExpression* AsSequence(const PExpression& e) {
    return dynamic_cast<TImplicitSequenceExpression*>(e.get());
  }

  TTranslator t;
};

TEST_F(SequenceTest, SignsMakeTheirNodes) {
  PExpression sum = Parse(u"∑i{i=1:4}", t.Context());
  PExpression product = Parse(u"∏i{i=1:4}", t.Context());
  ASSERT_NE(dynamic_cast<TImplicitSumExpression*>(sum.get()), nullptr);
  ASSERT_NE(dynamic_cast<TImplicitProductExpression*>(product.get()), nullptr);
  EXPECT_EQ(AsSequence(sum)->Name(), u"∑");
  EXPECT_EQ(AsSequence(sum)->OperatorType(), otAdd);
  EXPECT_EQ(AsSequence(product)->Name(), u"∏");
  EXPECT_EQ(AsSequence(product)->OperatorType(), otMultiply);
  EXPECT_EQ(AsSequence(sum)->Variable(), u"i");
  EXPECT_EQ(sum->Precedence(), 128);
}

TEST_F(SequenceTest, ExplicitTreeIsTheWrittenOutChain) {
  PExpression sum = Parse(u"∑i{i=1:4}", t.Context());
  const TBaseExpression* e = AsSequence(sum)->Explicit();
  ASSERT_NE(e, nullptr);
  const auto* chain = dynamic_cast<const TSumExpression*>(e);
  ASSERT_NE(chain, nullptr);
  EXPECT_EQ(chain->Operands().size(), 4u);
  EXPECT_EQ(e->Reconstruct(), u"1+2+3+4");
  // the text stays the notation
  EXPECT_EQ(sum->Reconstruct(), u"∑i{i=1:4}");
  EXPECT_DOUBLE_EQ(t.Calculate(sum.get()).AsFloat(), 10);

  PExpression product = Parse(u"∏(x+i){i=1:3}", t.Context());
  const TBaseExpression* p = AsSequence(product)->Explicit();
  ASSERT_NE(dynamic_cast<const TProductExpression*>(p), nullptr);
  EXPECT_EQ(p->Reconstruct(), u"(x+1)*(x+2)*(x+3)");

  // one term: a chain of one operand
  PExpression single = Parse(u"∑(x*i){i=3:3}", t.Context());
  EXPECT_EQ(AsSequence(single)->Explicit()->Reconstruct(), u"x*3");
}

TEST_F(SequenceTest, NoExplicitTreeWithoutIntegerLimitsInOrder) {
  for (const char16_t* text :
       {u"∑i{i=3:1}", u"∑(x*i){i=1:n}", u"∑i{i=1.5:3}", u"∑i{i=1:π}", u"∏i{i=1:3000000000}"}) {
    PExpression e = Parse(text, t.Context());
    ASSERT_NE(AsSequence(e), nullptr);
    EXPECT_EQ(AsSequence(e)->Explicit(), nullptr);
  }
}

TEST_F(SequenceTest, ConstantOperandsFold) {
  struct Case {
    const char16_t* text;
    const char16_t* folded;
  };
  const Case cases[] = {
      {u"∑2{i=1:5}", u"10"},
      {u"∏2{i=1:5}", u"32"},
      {u"∏1{i=1:5}", u"1"},
      {u"∑0{i=1:5}", u"0"},
      {u"∏0{i=1:5}", u"0"},
      {u"∑π{i=1:3}", u"3*π"},
      {u"∏e{i=1:3}", u"e^3"},
      {u"∏(-2){i=1:3}", u"-8"},
      {u"∑2{i=-2:2}", u"10"},
      {u"∑π{i=4:4}", u"π"},
      // folding needs no written-out chain, however long the range
      {u"∑2{i=1:2000000000}", u"4000000000"},
  };
  for (const Case& c : cases) {
    PExpression e = Parse(c.text, t.Context());
    e->Simplify();
    EXPECT_TRUE(AsSequence(e)->IsDegenerated());
    EXPECT_EQ(e->Reconstruct(), UString(c.folded));
    EXPECT_EQ(t.Simplify(c.text), UString(c.folded));
  }
  // a constant operand over symbolic or reversed limits stays as written
  EXPECT_EQ(t.Simplify(u"∑2{i=1:n}"), u"∑2{i=1:n}");
  EXPECT_EQ(t.Simplify(u"∑2{i=3:1}"), u"∑2{i=3:1}");
}

TEST_F(SequenceTest, SimplifiedNodeCarriesTheSimplifiedChain) {
  PExpression e = Parse(u"∑(x*i){i=1:3}", t.Context());
  e->Simplify();
  EXPECT_EQ(e->Reconstruct(), u"∑(x*i){i=1:3}");
  ASSERT_NE(AsSequence(e)->CachedExplicit(), nullptr);
  EXPECT_EQ(AsSequence(e)->CachedExplicit()->Reconstruct(), t.Simplify(u"x*1+x*2+x*3"));
  EXPECT_EQ(t.Explicit(u"∑(x*i){i=1:3}"), u"x*1+x*2+x*3");
}

TEST_F(SequenceTest, DependencyAndConstancy) {
  PExpression e = Parse(u"∑(x*i){i=1:n}", t.Context());
  EXPECT_FALSE(e->DependsOn(u"i"));
  EXPECT_TRUE(e->DependsOn(u"x"));
  EXPECT_TRUE(e->DependsOn(u"n"));
  EXPECT_FALSE(e->DependsOn(u"y"));
  EXPECT_FALSE(e->IsConstant());

  EXPECT_TRUE(Parse(u"∑2{i=1:5}", t.Context())->IsConstant());
  EXPECT_FALSE(Parse(u"∑2{i=1:n}", t.Context())->IsConstant());
  // the operand holds the index: not constant even over literal limits
  EXPECT_FALSE(Parse(u"∑i{i=1:5}", t.Context())->IsConstant());
}

TEST_F(SequenceTest, DerivativeOfSumIsSumOfDerivatives) {
  // over symbolic limits: a sum over the same range whose operand no longer holds x
  PExpression e = Parse(u"∑(x*i){i=1:n}", t.Context());
  PExpression d = e->Derivative(u"x");
  ASSERT_NE(AsSequence(d), nullptr);
  EXPECT_EQ(AsSequence(d)->Variable(), u"i");
  EXPECT_EQ(AsSequence(d)->Limit2()->Reconstruct(), u"n");
  EXPECT_FALSE(AsSequence(d)->Operand()->DependsOn(u"x"));
  EXPECT_TRUE(AsSequence(d)->Operand()->DependsOn(u"i"));
  EXPECT_EQ(t.Derivative(u"∑(x*i){i=1:n}", u"y"), u"0");
  // over literal limits the notation stays: 2x(1+2+3) = 24 at x = 2
  PExpression d2 = Parse(u"∑(x^2*i){i=1:3}", t.Context())->Derivative(u"x");
  ASSERT_NE(AsSequence(d2), nullptr);
  EXPECT_DOUBLE_EQ(t.Calculate(d2.get()).AsFloat(), 24);
}

TEST_F(SequenceTest, LimitDependingOnTheVariableRaises) {
  PExpression e = Parse(u"∑(x*i){i=1:n}", t.Context());
  const Raised r = RaisedBy([&] { e->Derivative(u"n"); });
  EXPECT_EQ(r.kind, u"EDerivative");
  EXPECT_EQ(r.message, u"Sequence limit must not depend on variabe: n");

  // the lower limit is checked first, and the integral checks too
  PExpression both = Parse(u"∑(x*i){i=x:x+1}", t.Context());
  EXPECT_EQ(RaisedBy([&] { both->Integrate(u"x"); }).message,
            u"Sequence limit must not depend on variabe: x");
}

TEST_F(SequenceTest, ProductDerivativeNeedsTheWrittenOutProduct) {
  // (x*1)*(x*2)*(x*3) = 6x^3: the derivative is 18x^2, 72 at x = 2
  PExpression d = Parse(u"∏(x*i){i=1:3}", t.Context())->Derivative(u"x");
  ASSERT_NE(d, nullptr);
  EXPECT_DOUBLE_EQ(t.Calculate(d.get()).AsFloat(), 72);

  PExpression symbolic = Parse(u"∏(x*i){i=1:n}", t.Context());
  const Raised r = RaisedBy([&] { symbolic->Derivative(u"x"); });
  EXPECT_EQ(r.kind, u"EDerivative");
  EXPECT_EQ(r.message, u"Cannot evaluate derivative for ∏(x*i){i=1:n}");
}

TEST_F(SequenceTest, Integrals) {
  // ∫∑(x*i) dx = ∑∫x*i dx: x^2/2*(1+2+3) = 12 at x = 2
  PExpression sum = Parse(u"∑(x*i){i=1:3}", t.Context());
  PExpression f = sum->Integrate(u"x");
  ASSERT_NE(AsSequence(f), nullptr);
  EXPECT_EQ(AsSequence(f)->Variable(), u"i");
  EXPECT_DOUBLE_EQ(t.Calculate(f.get()).AsFloat(), 12);
  PExpression symbolic = Parse(u"∑(x*i){i=1:n}", t.Context())->Integrate(u"x");
  ASSERT_NE(AsSequence(symbolic), nullptr);
  EXPECT_EQ(AsSequence(symbolic)->Limit2()->Reconstruct(), u"n");

  // the product integrates through its written-out form: ∫x*x dx
  PExpression product = Parse(u"∏x{i=1:2}", t.Context());
  PExpression g = product->Integrate(u"x");
  ASSERT_NE(g, nullptr);
  EXPECT_DOUBLE_EQ(t.Calculate(g.get()).AsFloat(), 8.0 / 3);
  // without that form the product has no antiderivative of its own
  EXPECT_EQ(Parse(u"∏x{i=1:n}", t.Context())->DirectIntegral(u"x"), nullptr);
}

TEST_F(SequenceTest, RenamingTheIndexRenamesItInTheOperand) {
  PExpression e = Parse(u"∑(x*i){i=1:n}", t.Context());
  auto* seq = AsSequence(e);
  EXPECT_EQ(seq->Replace(u"i", *TVariableExpression::Create(u"k")), 2);
  EXPECT_EQ(e->Reconstruct(), u"∑(x*k){k=1:n}");
  EXPECT_EQ(seq->Replace(u"n", *TLiteralExpression::Make(3)), 1);
  EXPECT_EQ(e->Reconstruct(), u"∑(x*k){k=1:3}");
  EXPECT_EQ(RaisedBy([&] { seq->Replace(u"k", *TLiteralExpression::Make(3)); }).kind,
            u"EWrongArgument");
}

TEST_F(SequenceTest, TextsReadBackAsTheSameTree) {
  const char16_t* texts[] = {
      u"∑i{i=1:4}",
      u"∏(i+1){i=1:n}",
      u"∑(-i){i=1:3}",
      u"∑i!{i=1:3}",
      u"∑(i^2){i=1:10}",
      u"∑sin(i){i=-1:n+1}",
      u"∑(∑(i*j){i=1:3}){j=1:2}",
      u"∑(log{2}(i)){i=1:4}",
      u"∑(2*i){i=1:∑j{j=1:2}}",
      u"2*∑i{i=1:3}",
      u"∑i{i=1:3}*2",
      u"∑i{i=1:3}^2",
      u"∏(x-i){i=a:b}+∑x{i=a:b}",
  };
  for (const char16_t* text : texts) {
    PExpression e = Parse(text, t.Context());
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Reconstruct(), UString(text));
    PExpression again = Parse(e->Reconstruct(), t.Context());
    EXPECT_EQ(again->Reconstruct(), e->Reconstruct());
  }
}

// "∑" is also a prefix sign: ∑i{i=1:3}! would be read as "∑" over i{i=1:3}!, so a postfix
// operator over a sequence needs its brackets.
TEST_F(SequenceTest, PostfixOperatorOverSequenceIsRead) {
  PExpression e = Parse(u"(∑i{i=1:3})!", t.Context());
  const auto* u = dynamic_cast<const TUnaryOperatorExpression*>(e.get());
  ASSERT_NE(u, nullptr);
  EXPECT_EQ(u->Position(), opPostfix);
  EXPECT_NE(dynamic_cast<const TImplicitSumExpression*>(u->Operand()), nullptr);
  EXPECT_DOUBLE_EQ(t.Calculate(e.get()).AsFloat(), 720);
}

// A sign over a sequence is written with the sequence in brackets, which reads back the same.
TEST_F(SequenceTest, UnaryOperatorsOverSequencesReadBack) {
  const struct {
    const char16_t* text;
    const char16_t* written;
  } cases[] = {
      {u"(∑i{i=1:3})!", u"(∑i{i=1:3})!"},
      {u"-∑i{i=1:3}", u"-(∑i{i=1:3})"},
      {u"√∏i{i=1:3}", u"√(∏i{i=1:3})"},
  };
  for (const auto& c : cases) {
    PExpression e = Parse(c.text, t.Context());
    EXPECT_EQ(e->Reconstruct(), UString(c.written));
    EXPECT_EQ(Parse(e->Reconstruct(), t.Context())->Reconstruct(), UString(c.written));
  }
}

TEST_F(SequenceTest, MadeOperandsAreBracketedWhereTheTextWouldNotReadBack) {
  // operands that come from calculus rather than from text: a negative number, a call with
  // parameters, a product
  struct Case {
    PExpression operand;
    const char16_t* text;
  };
  Case cases[] = {
      {TLiteralExpression::Make(-2), u"∑(-2){i=1:3}"},
      {Parse(u"log{2}(i)", t.Context()), u"∑(log{2}(i)){i=1:3}"},
      {Parse(u"x*i", t.Context()), u"∑(x*i){i=1:3}"},
      {Parse(u"i", t.Context()), u"∑i{i=1:3}"},
  };
  for (Case& c : cases) {
    TImplicitSumExpression e(t.Context(), u"NOT_DEFINED", std::move(c.operand),
                             TLiteralExpression::Make(1), TLiteralExpression::Make(3), u"i");
    EXPECT_EQ(e.Reconstruct(), UString(c.text));
    EXPECT_EQ(Parse(e.Reconstruct(), t.Context())->Reconstruct(), UString(c.text));
  }
}

TEST_F(SequenceTest, LimitsMustNotDependOnTheIndex) {
  struct Case {
    const char16_t* text;
    const char16_t* message;
  };
  const Case cases[] = {
      {u"∑i{i=1:i}", u"Sequence limit MUST NOT depend on the variable Expected const got i."},
      {u"∏i{i=i+1:3}", u"Sequence limit MUST NOT depend on the variable Expected const got i+1."},
  };
  for (const Case& c : cases) {
    const Raised r = RaisedBy([&] { Parse(c.text, t.Context()); });
    EXPECT_EQ(r.kind, u"EWrongArgument");
    EXPECT_EQ(r.message, UString(c.message));
  }
}

TEST_F(SequenceTest, PrintShowsPartsAndCachedTree) {
  PExpression e = Parse(u"∑i{i=1:2}", t.Context());
  const UString before = e->Print(0);
  EXPECT_TRUE(Contains(before, u"Sequence expression: ∑\r"));
  EXPECT_TRUE(Contains(before, u"\rVariable: i\r"));
  EXPECT_TRUE(Contains(before, u"\rExplicit: \rNULL\r"));
  AsSequence(e)->Explicit();
  EXPECT_FALSE(Contains(e->Print(0), u"\rExplicit: \rNULL"));
}

// --- through the translator ---

TEST_F(SequenceTest, CalculatesThroughTheTranslator) {
  // the application's road: syntax check, then calculation
  EXPECT_TRUE(t.CheckSyntax(u"∑(i^2){i=1:10}"));
  EXPECT_DOUBLE_EQ(t.Calculate(u"∑(i^2){i=1:10}").AsFloat(), 385);
  EXPECT_DOUBLE_EQ(t.Calculate(u"∏i{i=1:5}").AsFloat(), 120);
  EXPECT_DOUBLE_EQ(t.Calculate(u"∑(x*i){i=1:3}").AsFloat(), 12);
  EXPECT_DOUBLE_EQ(t.Calculate(u"∑(∑(i*j){i=1:3}){j=1:2}").AsFloat(), 18);
  EXPECT_DOUBLE_EQ(t.Calculate(u"∑i{i=2147483646:2147483647}").AsFloat(), 4294967293.0);
  // the index keeps its value
  t.Get(u"i")->SetValue(TValue::From<TFloat>(7));
  t.Calculate(u"∑i{i=1:3}");
  EXPECT_DOUBLE_EQ(t.Get(u"i")->Value().AsFloat(), 7);
}

TEST(SequenceCompile, IndexMustBeARealVariableOfTheTranslator) {
  TTranslator t;
  Raised r = RaisedBy([&] { t.Calculate(u"∑(i^2){i=1:10}"); });
  EXPECT_EQ(r.kind, u"EVariableNotFound");
  EXPECT_TRUE(Contains(r.message, u"i"));

  ASSERT_TRUE(t.Add(u"i", TArray<TFloat>{1, 2}));
  EXPECT_EQ(RaisedBy([&] { t.Calculate(u"∑(i^2){i=1:10}"); }).kind, u"EIndexType");
}

TEST_F(SequenceTest, CompileAndEvaluationErrors) {
  // a folded node compiles as its operand and needs no index variable
  TTranslator bare;
  PExpression folded = Parse(u"∑2{i=1:5}", bare.Context());
  folded->Simplify();
  EXPECT_DOUBLE_EQ(bare.Calculate(folded.get()).AsFloat(), 10);

  Raised r = RaisedBy([&] { t.Calculate(u"∑i{i=1:0}"); });
  EXPECT_EQ(r.kind, u"EWrongArgument");
  EXPECT_TRUE(Contains(r.message, u"Implicit sequence Limit1 > Limit2"));
  EXPECT_EQ(RaisedBy([&] { t.Calculate(u"∑i{i=1.5:3}"); }).kind, u"EIndexValue");
  EXPECT_EQ(RaisedBy([&] { t.Calculate(u"∑i{i=1:3000000000}"); }).kind, u"EIndexValue");
  EXPECT_EQ(RaisedBy([&] { t.Calculate(u"∑(i>1){i=1:3}"); }).kind, u"EBinaryOperatorNotFound");
}

// --- bounds on the number of terms ---

TEST_F(SequenceTest, EvaluationStopsBeyondTheIterationLimit) {
  const UString limit = IntToStr(TSequenceFormula::IterationLimit);
  t.Get(u"i")->SetValue(TValue::From<TFloat>(7));
  for (const char16_t* text : {u"∑i{i=1:2000000000}", u"∏i{i=-2147483647:2147483647}",
                               // nested: 2000 outer terms, each summing 2000 inner ones
                               u"∑(∑(i*j){i=1:2000}){j=1:2000}"}) {
    const Raised r = RaisedBy([&] { t.Calculate(text); });
    EXPECT_EQ(r.kind, u"EZovezudi");
    EXPECT_EQ(r.message, u"Sequence too long to evaluate: more than " + limit + u" terms.");
  }
  EXPECT_DOUBLE_EQ(t.Get(u"i")->Value().AsFloat(), 7);
  // the count starts again with the next evaluation
  EXPECT_DOUBLE_EQ(t.Calculate(u"∑i{i=1:100}").AsFloat(), 5050);
}

TEST_F(SequenceTest, WritingOutStopsBeyondTheTermLimit) {
  const UString message = u"Sequence too long to write out: more than " +
                          IntToStr(TImplicitSequenceExpression::UnrollTermLimit) + u" terms.";
  // a range beyond the limit, and nested ranges that are beyond it together: 50 outer terms,
  // each writing out 50 inner ones
  for (const char16_t* text : {u"∑i{i=1:2000000000}", u"∑(∑(i*j){i=1:50}){j=1:50}"}) {
    PExpression e = Parse(text, t.Context());
    auto* seq = AsSequence(e);
    TFloat b = 0;
    ASSERT_TRUE(TLiteralExpression::GetRealValue(seq->Limit2(), b));
    const Raised r = RaisedBy([&] { seq->Unroll(1, static_cast<std::int32_t>(b)); });
    EXPECT_EQ(r.kind, u"EZovezudi");
    EXPECT_EQ(r.message, message);
    // no written-out form: the notation stays, in explicit copies too
    EXPECT_EQ(seq->Explicit(), nullptr);
    EXPECT_EQ(t.Simplify(text), UString(text));
    EXPECT_EQ(t.Explicit(text), UString(text));
  }
  // so a user function over a long range still calculates, by iteration
  ASSERT_TRUE(t.AddFunction(u"f", u"∑(i*k){i=1:5000}", {u"k"}));
  EXPECT_DOUBLE_EQ(t.Calculate(u"f(2)").AsFloat(), 25005000);

  // at the limit the chain is made
  PExpression e = Parse(u"∑i{i=1:" + IntToStr(TImplicitSequenceExpression::UnrollTermLimit) + u"}",
                        t.Context());
  const auto* chain = dynamic_cast<const TSumExpression*>(AsSequence(e)->Explicit());
  ASSERT_NE(chain, nullptr);
  EXPECT_EQ(static_cast<std::int64_t>(chain->Operands().size()),
            TImplicitSequenceExpression::UnrollTermLimit);
  // nested: 30 outer terms and 30 * 30 inner ones stay within the limit
  PExpression nested = Parse(u"∑(∑(i*j){i=1:30}){j=1:30}", t.Context());
  EXPECT_NE(AsSequence(nested)->Explicit(), nullptr);
  // the counter is 64-bit: the range may end at the largest 32-bit integer
  PExpression top = Parse(u"∑i{i=2147483640:2147483647}", t.Context());
  EXPECT_EQ(dynamic_cast<const TSumExpression*>(AsSequence(top)->Explicit())->Operands().size(),
            8u);
}

TEST_F(SequenceTest, LongProductsAreNeitherDifferentiatedNorIntegrated) {
  const UString limit = IntToStr(TImplicitProductExpression::CalculusFactorLimit);
  const UString text =
      u"∏(x+i){i=1:" + IntToStr(TImplicitProductExpression::CalculusFactorLimit + 1) + u"}";
  PExpression e = Parse(text, t.Context());
  Raised r = RaisedBy([&] { e->Derivative(u"x"); });
  EXPECT_EQ(r.kind, u"EZovezudi");
  EXPECT_EQ(r.message,
            u"Sequence product too long to differentiate: more than " + limit + u" factors.");
  r = RaisedBy([&] { e->Integrate(u"x"); });
  EXPECT_EQ(r.message,
            u"Sequence product too long to integrate: more than " + limit + u" factors.");
  // its value is still calculated
  EXPECT_TRUE(std::isfinite(t.Calculate(text).AsFloat()));
  // the factors of nested products count together: 10 outer factors of 11 each
  PExpression nested = Parse(u"∏(∏(x+i*j){i=1:11}){j=1:10}", t.Context());
  EXPECT_EQ(RaisedBy([&] { nested->Derivative(u"x"); }).message,
            u"Sequence product too long to differentiate: more than " + limit + u" factors.");
}

}  // namespace
}  // namespace engine
