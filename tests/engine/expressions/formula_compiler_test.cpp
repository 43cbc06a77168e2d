// The compiler from expression trees to evaluation trees: which formula each node gives, how
// overloads are chosen from the types of the child formulas, and every refusal with its message.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "engine/expressions/array_expressions.h"
#include "engine/expressions/base_expression.h"
#include "engine/expressions/binary_expression.h"
#include "engine/expressions/literal_expression.h"
#include "engine/expressions/sum_expression.h"
#include "engine/expressions/translator.h"
#include "engine/expressions/unary_expression.h"
#include "engine/expressions/variable_expression.h"
#include "engine/foundation/formulae.h"
#include "engine/foundation/operation_registries.h"
#include "engine/foundation/operators.h"
#include "engine/foundation/value_model.h"
#include "engine/foundation/variables.h"
#include "engine/foundation/zovezudi_exceptions.h"
#include "support/raised.h"

namespace engine {
namespace {

using namespace test_kit;

template <class T>
bool Is(const std::unique_ptr<TFormula>& f) {
  return dynamic_cast<const T*>(f.get()) != nullptr;
}

// A translator with a = 2, b = 3, a real matrix m of 2 rows and 3 columns, and a vector v.
class Compiler : public ::testing::Test {
 protected:
  void SetUp() override {
    t.Add(u"a", 2.0);
    t.Add(u"b", 3.0);
    t.Add(u"m", TArray<TArray<TFloat>>{{1, 2, 3}, {4, 5, 6}});
    t.Add(u"v", TArray<TFloat>{7, 8, 9});
  }
  std::unique_ptr<TFormula> Compile(const UString& text) { return t.BuildFormula(text); }
  Raised Refusal(const UString& text) {
    return RaisedBy([&] { t.BuildFormula(text); });
  }
  Raised Refusal(const TBaseExpression& tree) {
    return RaisedBy([&] { t.BuildExpressionFormula(&tree); });
  }

  TTranslator t;
};

// --- what each node gives ---

TEST_F(Compiler, NodesGiveTheirFormulaKindsAndTypes) {
  const struct {
    const char16_t* text;
    std::function<bool(const std::unique_ptr<TFormula>&)> isKind;
    PTypeInfo type;
  } cases[] = {
      {u"2.5", Is<TLiteralFormula>, RealType},
      {u"True", Is<TLiteralFormula>, BooleanType},
      {u"2-3I", Is<TLiteralFormula>, ComplexType},
      {u"a", Is<TVariableFormula>, RealType},
      {u"m[1]", Is<TIndexingFormula>, RealArrayType},
      {u"m[1][2]", Is<TIndexingFormula>, RealType},
      {u"sin(a)", Is<TFunctionFormula>, RealType},
      {u"root{3}(8)", Is<TFunctionFormula>, RealType},
      {u"-a", Is<TUnaryOperationFormula>, RealType},
      {u"a+b*2", Is<TBinaryOperationsFormula>, RealType},
      {u"a<b", Is<TBinaryOperationsFormula>, BooleanType},
      {u"[1 2 3]", Is<TVectorFormula>, RealArrayType},
      {u"[True False]", Is<TVectorFormula>, BooleanArrayType},
      {u"[1I 2-3I]", Is<TVectorFormula>, ComplexArrayType},
      {u"[[1 2] [3 4]]", Is<TMatrixFormula>, RealMatrixType},
      {u"[[[1 2] [3 4]] [[5 6] [7 8]]]", Is<TBlockFormula>, RealBlockType},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(c.text));
    std::unique_ptr<TFormula> f = Compile(c.text);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(c.isKind(f)) << ToUtf8(f->ClassName());
    EXPECT_EQ(f->ResultType(), c.type);
  }
}

TEST_F(Compiler, FormulasCalculateTheirValues) {
  EXPECT_DOUBLE_EQ(Compile(u"a-b+a*b")->Calculate().AsFloat(), 5);
  EXPECT_DOUBLE_EQ(Compile(u"root{3}(8)")->Calculate().AsFloat(), 2);
  EXPECT_DOUBLE_EQ(Compile(u"m[1][2]+v[0]")->Calculate().AsFloat(), 13);
  EXPECT_EQ(Compile(u"-a")->Calculate().AsFloat(), -2);
}

// Constant parts are calculated once when the formula is built; what the formula gives must not
// change by a bit, with the variables changed between calculations too.
TEST_F(Compiler, ConstantPartsGiveTheValuesOfTheWrittenOrder) {
  const TFloat pi = 3.14159265358979;
  const struct {
    const char16_t* text;
    std::function<TFloat(TFloat, TFloat)> expected;
  } cases[] = {
      {u"sin(2*3.14159265358979/b)", [&](TFloat, TFloat b) { return std::sin(2 * pi / b); }},
      {u"2*3.14159265358979*a-b", [&](TFloat a, TFloat b) { return 2 * pi * a - b; }},
      {u"a*(2*3.14159265358979)", [&](TFloat a, TFloat) { return a * (2 * pi); }},
      {u"a-sqrt(2)^3+ln(5)*b",
       [](TFloat a, TFloat b) { return a - std::pow(std::sqrt(2.0), 3) + std::log(5.0) * b; }},
      {u"-(1.5^2)*a", [](TFloat a, TFloat) { return -(1.5 * 1.5) * a; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(c.text));
    std::unique_ptr<TFormula> f = Compile(c.text);
    for (TFloat a : {2.0, -0.7, 1e300}) {
      t.Get(u"a")->SetValue(TValue::From(a));
      EXPECT_EQ(f->Calculate().AsFloat(), c.expected(a, 3.0));
    }
  }
}

// A constant part that raises is not calculated ahead: the formula is built, and raises when
// (and each time) it is calculated.
TEST_F(Compiler, ConstantPartThatRaisesRaisesWhenCalculated) {
  std::unique_ptr<TFormula> f;
  ASSERT_NO_THROW(f = Compile(u"a+(-1)!*2"));
  ASSERT_NE(f, nullptr);
  for (int i = 0; i < 2; ++i) {
    const Raised r = RaisedBy([&] { f->Calculate(); });
    EXPECT_EQ(r.kind, u"ENonnegativeValue");
  }
  ASSERT_NO_THROW(f = Compile(u"root{2.5}(4)+a"));
  EXPECT_EQ(RaisedBy([&] { f->Calculate(); }).kind, u"EIntegerValue");
}

TEST_F(Compiler, EmptyTextGivesNoFormula) { EXPECT_EQ(Compile(u""), nullptr); }

TEST_F(Compiler, NullLiteralIsTheEmptyValueWithNoType) {
  PExpression tree = TLiteralExpression::Create(u"NULL");
  std::unique_ptr<TFormula> f = t.BuildExpressionFormula(tree.get());
  ASSERT_TRUE(Is<TLiteralFormula>(f));
  EXPECT_EQ(f->ResultType(), nullptr);
  EXPECT_TRUE(f->Calculate().IsEmpty());
}

TEST_F(Compiler, VariableNamesAreCaseSensitive) {
  const Raised r = Refusal(u"A+1");
  EXPECT_EQ(r.kind, u"EVariableNotFound");
  EXPECT_EQ(r.message, u"Variable NOT found \"A\".");
}

TEST_F(Compiler, VariableFormulaReadsTheValueAtCalculation) {
  std::unique_ptr<TFormula> f = Compile(u"a*10");
  t.Get(u"a")->SetValue(TValue::From<TFloat>(5));
  EXPECT_DOUBLE_EQ(f->Calculate().AsFloat(), 50);
}

TEST_F(Compiler, DegenerateNodesGiveTheirOperandsFormula) {
  TUnaryOperatorExpression unary(u"2", u"", opPrefix, TLiteralExpression::Create(u"2"));
  std::unique_ptr<TFormula> f = t.BuildExpressionFormula(&unary);
  EXPECT_TRUE(Is<TLiteralFormula>(f));

  TExpressionList operands;
  operands.push_back(TVariableExpression::Create(u"a"));
  TSumExpression chain(u"a", {}, std::move(operands));
  ASSERT_TRUE(chain.IsDegenerated());
  EXPECT_TRUE(Is<TVariableFormula>(t.BuildExpressionFormula(&chain)));
}

// --- arrays ---

TEST_F(Compiler, MatrixItemsArriveInRowOrder) {
  std::unique_ptr<TFormula> f = Compile(u"[[1 2 3] [4 5 6]]");
  const auto value = f->Calculate().AsType<TArray<TArray<TFloat>>>();
  EXPECT_EQ(value, (TArray<TArray<TFloat>>{{1, 2, 3}, {4, 5, 6}}));
}

TEST_F(Compiler, ArrayItemsMustBeOfTheFirstItemsKind) {
  const struct {
    const char16_t* text;
    const char16_t* message;
  } cases[] = {
      {u"[1 True]",
       u"Array expression supports only Boolean/Real/Complex items. Expected TFloat "
       u"got Boolean."},
      {u"[True 1]",
       u"Array expression supports only Boolean/Real/Complex items. Expected Boolean "
       u"got TFloat."},
      {u"[1 2I]",
       u"Array expression supports only Boolean/Real/Complex items. Expected TFloat "
       u"got TComplex."},
      // a real item is not widened into a complex array
      {u"[1I 2]",
       u"Array expression supports only Boolean/Real/Complex items. Expected TComplex "
       u"got TFloat."},
      // a first item of none of the kinds is reported against Boolean, the last kind tried
      {u"[v v]",
       u"Array expression supports only Boolean/Real/Complex items. Expected Boolean "
       u"got TArray<TFloat>."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(c.text));
    const Raised r = Refusal(c.text);
    EXPECT_EQ(r.kind, u"EWrongArgument");
    EXPECT_EQ(r.message, c.message);
  }
}

// An array node of four dimensions, which the formula language cannot write.
class TFourDimensionalArray : public TArrayExpression {
 public:
  using TArrayExpression::TArrayExpression;
  UString Reconstruct() const override { return u"[[[[1]]]]"; }
  PExpression CreateArray(TExpressionList&&) const override { return nullptr; }
  UString GetKindName() const override { return u"Four"; }
};

TEST_F(Compiler, ArraysHaveOneToThreeDimensions) {
  TExpressionList items;
  items.push_back(TLiteralExpression::Create(u"1"));
  TFourDimensionalArray four(u"[[[[1]]]]", std::move(items), {1, 1, 1, 1});
  const Raised r = Refusal(four);
  EXPECT_EQ(r.kind, u"EWrongArgument");
  EXPECT_EQ(r.message, u"Array expressions dimension Expected 3 got 4.");
}

// --- indexing ---

TEST_F(Compiler, MissingTrailingIndexesTakeTheWholeRange) {
  std::unique_ptr<TFormula> row = Compile(u"m[1]");
  EXPECT_EQ(row->Calculate().AsType<TArray<TFloat>>(), (TArray<TFloat>{4, 5, 6}));
}

TEST_F(Compiler, IndexingRefusals) {
  const struct {
    const char16_t* text;
    const char16_t* kind;
    const char16_t* message;
  } cases[] = {
      {u"m[1][1][1]", u"EIndexCount", u"Error of index count. Expected 2 got 3."},
      {u"a[1]", u"EArgumentType",
       u"Error of argument type. Expected TIndexedVariable got TRealVariable."},
      {u"w[1]", u"EVariableNotFound", u"Variable NOT found \"w\"."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(c.text));
    const Raised r = Refusal(c.text);
    EXPECT_EQ(r.kind, c.kind);
    EXPECT_EQ(r.message, c.message);
  }
}

// --- overload resolution and its refusals ---

TEST_F(Compiler, NoOverloadForTheTypes) {
  const struct {
    const char16_t* text;
    const char16_t* kind;
    const char16_t* message;
  } cases[] = {
      {u"sin(True)", u"EFunctionNotFound", u"Function not found \"sin(Boolean)\"."},
      {u"foo(1 a)", u"EFunctionNotFound", u"Function not found \"foo(TFloat TFloat)\"."},
      {u"root{True}(8)", u"EFunctionNotFound", u"Function not found \"root{Boolean}(TFloat)\"."},
      {u"-True", u"EUnaryOperatorNotFound",
       u"Unary operator - not found for operand type Boolean."},
      {u"1+True", u"EBinaryOperatorNotFound",
       u"Binary operator + not found for operand types TFloat and Boolean."},
      {u"a<b+1<2", u"EBinaryOperatorNotFound",
       u"Binary operator < not found for operand types Boolean and TFloat."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(c.text));
    const Raised r = Refusal(c.text);
    EXPECT_EQ(r.kind, c.kind);
    EXPECT_EQ(r.message, c.message);
  }
}

TEST_F(Compiler, SignsThatAreNoOperatorKind) {
  TUnaryOperatorExpression unary(u"%2", u"%", opPrefix, TLiteralExpression::Create(u"2"));
  EXPECT_EQ(Refusal(unary).message, u"Unknown operator \"%\".");

  TExpressionList operands;
  operands.push_back(TLiteralExpression::Create(u"1"));
  operands.push_back(TLiteralExpression::Create(u"2"));
  TSumExpression chain(u"1%2", {u"%"}, std::move(operands));
  const Raised r = Refusal(chain);
  EXPECT_EQ(r.kind, u"EUnknownOperator");
  EXPECT_EQ(r.message, u"Unknown operator \"%\".");
}

TEST_F(Compiler, UnreadableLiteralText) {
  PExpression tree = TLiteralExpression::Create(u"12ab");
  const Raised r = Refusal(*tree);
  EXPECT_EQ(r.kind, u"EUnknownLiteral");
  EXPECT_EQ(r.message, u"Unknown literal \"12ab\".");
}

// A node kind the compiler does not know.
class TForeignExpression : public TSimpleExpression {
 public:
  TForeignExpression() : TSimpleExpression(u"foreign") {}
  int GetPrecedence() const override { return 0; }
  UString Reconstruct() const override { return u"foreign"; }
  UString ToString() const override { return u"foreign"; }
  UString Print(int) const override { return u"foreign"; }
  bool IsConstant() const override { return true; }
  bool DependsOn(const UString&) const override { return false; }
  void AddVariableNames(TStringList&) const override {}
};

TEST_F(Compiler, UnknownNodeKind) {
  TForeignExpression foreign;
  const Raised r = Refusal(foreign);
  EXPECT_EQ(r.kind, u"EUnsupportedExpressionType");
  EXPECT_EQ(r.message.rfind(u"Unsupported expression type \"", 0), 0u) << ToUtf8(r.message);
  // named by its text, not by the class of the node
  EXPECT_EQ(r.message, u"Unsupported expression type \"foreign\".");
}

// A failure in a later operand frees the formulas already made (checked by the leak sanitizer
// in the sanitizer build) and leaves the tree as it was.
TEST_F(Compiler, FailureInTheThirdOperandLeavesTheTreeUnchanged) {
  PExpression tree = TBaseExpression::Build(t.Context(), u"a+sin(b)+zz*2");
  EXPECT_EQ(Refusal(*tree).kind, u"EVariableNotFound");
  EXPECT_EQ(tree->Reconstruct(), u"a+sin(b)+zz*2");
}

// --- the chain is typed from the left ---

// a - b answers whether a > b, so its result type differs from its operands' type.
class TGreaterMinus : public TGenericBinaryOperator<TFloat, TFloat, bool> {
 public:
  TOperatorType GetAType() const override { return otSubtract; }
  bool Evaluate(const TFloat& x, const TFloat& y) const override { return x > y; }
};

// flag + c is c when the flag is set, else -c.
class TFlagPlus : public TGenericBinaryOperator<bool, TFloat, TFloat> {
 public:
  TOperatorType GetAType() const override { return otAdd; }
  TFloat Evaluate(const bool& flag, const TFloat& y) const override { return flag ? y : -y; }
};

// A translator whose operation set holds only the two operators above; the other parts are
// made as usual (each creator leaves a part that is already set alone).
class TTwoOperatorTranslator : public TTranslator {
 public:
  TTwoOperatorTranslator() : TTranslator(TNoParts{}) {
    FOperations = std::make_unique<TOperationSet>();
    FOperations->Operators()->Add(std::unique_ptr<TOperator>(new TGreaterMinus()));
    FOperations->Operators()->Add(std::unique_ptr<TOperator>(new TFlagPlus()));
    CreateParts();
  }
};

TEST(CompilerChain, EachOperatorIsChosenForTheRunningResultType) {
  TTwoOperatorTranslator t;
  ASSERT_FALSE(t.Operations()->InheritsFrom(TAutoOperations::StaticClass()));
  t.Add(u"a", 5.0);
  t.Add(u"b", 3.0);
  t.Add(u"c", 7.0);
  // "+" is looked up for (Boolean, TFloat), the type of a-b and of c
  EXPECT_DOUBLE_EQ(t.Calculate(u"a-b+c").AsFloat(), 7);
  EXPECT_DOUBLE_EQ(t.Calculate(u"b-a+c").AsFloat(), -7);
  // the same "+" between two reals has no operator in this set
  EXPECT_EQ(RaisedBy([&] { t.Calculate(u"b+c"); }).message,
            u"Binary operator + not found for operand types TFloat and TFloat.");
}

// --- lists ---

TEST_F(Compiler, ListsKeepOrderAndEmptyEntries) {
  TExpressionList trees;
  trees.push_back(TBaseExpression::Build(t.Context(), u"a"));
  trees.push_back(nullptr);
  trees.push_back(TBaseExpression::Build(t.Context(), u"b*2"));
  TFormulaList fl = t.BuildExpressionList(trees);
  ASSERT_EQ(fl.size(), 3u);
  EXPECT_DOUBLE_EQ(fl[0]->Calculate().AsFloat(), 2);
  EXPECT_EQ(fl[1], nullptr);
  EXPECT_DOUBLE_EQ(fl[2]->Calculate().AsFloat(), 6);
  EXPECT_EQ(TTranslator::DestroyFormulaList(fl), 2);
  EXPECT_TRUE(fl.empty());
  EXPECT_EQ(TTranslator::DestroyFormulaList(fl), 0);
}

TEST_F(Compiler, FormulaeOfTexts) {
  TFormulaList fl = t.BuildFormulae({u"1", u"a", u"a*b"});
  ASSERT_EQ(fl.size(), 3u);
  EXPECT_DOUBLE_EQ(fl[2]->Calculate().AsFloat(), 6);
  EXPECT_EQ(TTranslator::DestroyFormulaList(fl), 3);
  EXPECT_TRUE(t.BuildFormulae({}).empty());
  EXPECT_EQ(RaisedBy([&] { t.BuildFormulaList({u"1", u"a", u"zz"}); }).kind, u"EVariableNotFound");
}

}  // namespace
}  // namespace engine
