/*
 * Tests the array expression nodes (vector, matrix and block): how parsed brackets map to
 * dimension, length, sizes and text, how the constructors refuse bad shapes, how Make and MakeFrom
 * build nodes from plain value containers and refuse ragged ones, and how copies, replacement,
 * dumps and Release behave. The calculus tests at the end build trees through
 * TBaseExpression::Build with a translator context, while the other tests use the test_kit Parse
 * helper. Each calculus result is checked against its source item by item, both as text and by
 * central differences at a fixed point.
 */
#include "engine/expressions/array_expressions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "chain_test_support.h"
#include "engine/expressions/expression_context.h"
#include "engine/expressions/translator.h"
#include "engine/foundation/complex.h"
#include "engine/foundation/variables.h"
#include "engine/foundation/zovezudi_exceptions.h"
#include "engine/runtime/exceptions.h"
#include "engine/runtime/value.h"
#include "support/trees.h"

namespace engine {
namespace {

using namespace test_kit;

// Dimension is the number of bracket levels, and Length is the total item count, so [[1 2 3] [4 5
// 6]] gives 2 and 6. Reconstruct must return the input text unchanged, and ToString joins the kind
// name with the sizes separated by x, as in 2x3.
TEST(ArrayExpression, ShapesAndTexts) {
  const struct {
    const char16_t* text;
    int dimension;
    int length;
    const char16_t* sizes;
    const char16_t* kind;
  } cases[] = {
      {u"[a]", 1, 1, u"1", u"Vector"},
      {u"[[a]]", 2, 1, u"1x1", u"Matrix"},
      {u"[1 x+1 sin(y)]", 1, 3, u"3", u"Vector"},
      {u"[[1 2 3] [4 5 6]]", 2, 6, u"2x3", u"Matrix"},
      {u"[[[a b] [c d]] [[e f] [g h]]]", 3, 8, u"2x2x2", u"Block"},
  };
  for (const auto& c : cases) {
    PExpression e = Parse(c.text);
    auto a = As<TArrayExpression>(e);
    ASSERT_NE(a, nullptr) << ToUtf8(c.text);
    EXPECT_EQ(a->Dimension(), c.dimension) << ToUtf8(c.text);
    EXPECT_EQ(a->Length(), c.length) << ToUtf8(c.text);
    EXPECT_EQ(a->Reconstruct(), c.text);
    EXPECT_EQ(a->ToString(), UString(c.kind) + u" expression: " + c.sizes);
    EXPECT_EQ(a->Precedence(), 1024);
  }
}

// Each bad shape must raise EArgumentException with its own message. "count" fails because 3 items
// cannot fill a 2x2 matrix, and the zero and negative sizes fail on the sizes themselves.
TEST(ArrayExpression, ConstructorRefusesBadShapesAndKeepsTheItems) {
  const struct {
    const char* name;
    std::size_t items;
    TArraySizes sizes;
    const char16_t* message;
  } cases[] = {
      {"no items", 0, {1}, u"Array expression items"},
      {"no sizes", 2, {}, u"Array expression sizes"},
      {"count", 3, {2, 2}, u"Array expression items count"},
      {"negative sizes", 2, {-1, -2}, u"Array expression sizes"},
      {"zero size", 2, {2, 0}, u"Array expression sizes"},
  };
  // All items are the same variable x, so only the count and the sizes vary between cases.
  for (const auto& c : cases) {
    TExpressionList items;
    for (std::size_t i = 0; i < c.items; ++i) items.push_back(Var(u"x"));
    try {
      TArrayExpression* made = nullptr;
      // The number of sizes picks the route. Two sizes go to the matrix constructor as rows and
      // columns, one goes to the vector constructor, which takes its size from the items, and none
      // needs the local subclass below.
      if (c.sizes.size() == 2) {
        made = new TMatrixExpression(u"NOT_DEFINED", std::move(items), c.sizes[0], c.sizes[1]);
      } else if (c.sizes.size() == 1) {
        made = new TVectorExpression(u"NOT_DEFINED", std::move(items));
      } else {
        // No sizes at all: only reachable through a kind that passes none.
        struct TNoSizes : TArrayExpression {
          // Hands an empty size list straight to the base constructor, which no public kind does.
          TNoSizes(TExpressionList&& i) : TArrayExpression(u"NOT_DEFINED", std::move(i), {}) {}
          // These overrides exist only to make the local class concrete; none of them is called
          // before the constructor throws.
          PExpression CreateArray(TExpressionList&&) const override { return nullptr; }
          UString GetKindName() const override { return u"None"; }
          UString Reconstruct() const override { return UString(); }
        };
        made = new TNoSizes(std::move(items));
      }
      // This line is reached only when construction succeeded, which the next line reports as a
      // failure.
      delete made;
      ADD_FAILURE() << c.name << ": accepted";
    } catch (const EArgumentException& e) {
      EXPECT_EQ(e.Message(), c.message) << c.name;
    }
    // After a refused construction, the moved-from list must still hold every item, so a throwing
    // constructor must not take ownership of them.
    EXPECT_EQ(items.size(), c.items) << c.name;
  }
}

// Booleans reconstruct as True and False, and complex values use I, so {0,-1} becomes -I. An empty
// input container gives nullptr rather than an exception.
TEST(ArrayExpression, MakeFromValues) {
  EXPECT_EQ(TVectorExpression::Make(std::vector<bool>{true, false})->Reconstruct(),
            u"[True False]");
  EXPECT_EQ(TVectorExpression::Make(std::vector<TFloat>{1.5, -2})->Reconstruct(), u"[1.5 -2]");
  EXPECT_EQ(TVectorExpression::Make(std::vector<TComplex>{{1, 2}, {0, -1}})->Reconstruct(),
            u"[1+2I -I]");
  EXPECT_EQ(TVectorExpression::Make(std::vector<TFloat>{}), nullptr);

  auto m = TMatrixExpression::Make(std::vector<std::vector<TFloat>>{{1, 2, 3}, {4, 5, 6}});
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->Reconstruct(), u"[[1 2 3] [4 5 6]]");
  EXPECT_EQ(m->PrimaryValue(), u"NOT_DEFINED");
  // GetSize counts dimensions from 1, and asking a matrix for dimension 3 gives 0.
  EXPECT_EQ(m->GetSize(1), 2);
  EXPECT_EQ(m->GetSize(2), 3);
  EXPECT_EQ(m->GetSize(3), 0);
  EXPECT_EQ(TMatrixExpression::Make(std::vector<std::vector<TFloat>>{}), nullptr);

  auto b = TBlockExpression::Make(
      std::vector<std::vector<std::vector<bool>>>{{{true}, {false}}, {{false}, {true}}});
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->Reconstruct(), u"[[[True] [False]] [[False] [True]]]");
  EXPECT_EQ(b->SizeToString(), u"2x2x1");
  // A block whose only matrix is empty, or whose only row is empty, has no items and gives
  // nullptr.
  EXPECT_EQ(TBlockExpression::Make(std::vector<std::vector<std::vector<TFloat>>>{{}}), nullptr);
  EXPECT_EQ(TBlockExpression::Make(std::vector<std::vector<std::vector<TFloat>>>{{{}}}), nullptr);
}

// The message gives the length of the first row as expected and the offending length as got. For
// {{1,2},{3,4,5}} that reads Expected 2 got 3.
TEST(ArrayExpression, RaggedDataIsRefused) {
  try {
    TMatrixExpression::Make(std::vector<std::vector<TFloat>>{{1, 2}, {3, 4, 5}});
    FAIL() << "ragged matrix accepted";
  } catch (const EWrongArgument& e) {
    EXPECT_EQ(e.Message(),
              u"Data for Matrix expression must have rectangular structure Expected 2 got 3.");
  }
  // All rows empty: no items for the node.
  try {
    // Rows that are all empty are equally long, so the error comes from the item check of the
    // constructor (EArgumentException), not from the rectangular check (EWrongArgument).
    TMatrixExpression::Make(std::vector<std::vector<TFloat>>{{}, {}});
    FAIL() << "empty matrix accepted";
  } catch (const EArgumentException& e) {
    EXPECT_EQ(e.Message(), u"Array expression items");
  }

  using Block = std::vector<std::vector<std::vector<TFloat>>>;
  const struct {
    const char* name;
    Block data;
    const char16_t* detail;
  } cases[] = {
      {"second matrix has fewer rows", {{{1}, {2}}, {{3}}}, u"Expected 2 got 1."},
      {"row of the first matrix", {{{1, 2}, {3}}, {{4, 5}, {6, 7}}}, u"Expected 2 got 1."},
      {"row of a later matrix", {{{1, 2}}, {{4, 5, 6}}}, u"Expected 2 got 3."},
  };
  // The three cases cover the row count of a later matrix, a short row inside the first matrix,
  // and a longer row in a later matrix. Each is measured against the first matrix's shape, which
  // is why each message expects 2.
  for (const auto& c : cases) {
    try {
      TBlockExpression::Make(c.data);
      ADD_FAILURE() << c.name << ": accepted";
    } catch (const EWrongArgument& e) {
      EXPECT_EQ(e.Message(),
                UString(u"Data for Block expression must have rectangular structure ") + c.detail)
          << c.name;
    }
  }
}

// An exception thrown by the converter leaves MakeFrom unchanged: the value 2 exceeds 1, so the
// call throws EZovezudi, while {0, 1} converts fully.
TEST(ArrayExpression, ConverterFailurePassesOn) {
  std::function<PExpression(const TFloat&)> failing = [](const TFloat& x) -> PExpression {
    if (x > 1) throw EZovezudi(u"bad value");
    return TLiteralExpression::Make(x);
  };
  EXPECT_THROW(TVectorExpression::MakeFrom<TFloat>({1, 2}, failing), EZovezudi);
  EXPECT_NE(TVectorExpression::MakeFrom<TFloat>({0, 1}, failing), nullptr);
}

// CreateExplicit(false) builds a new node of the same kind and sizes, 3 rows by 2 columns. It
// holds new item nodes, as the differing pointers show, and has no parsed text, so PrimaryValue is
// NOT_DEFINED.
TEST(ArrayExpression, ExplicitCopyKeepsKindAndSizes) {
  PExpression e = Parse(u"[[x 1] [y 2] [z 3]]");
  auto a = As<TMatrixExpression>(e);
  ASSERT_NE(a, nullptr);
  PExpression copy = a->CreateExplicit(false);
  auto c = As<TMatrixExpression>(copy);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->Sizes(), (TArraySizes{3, 2}));
  EXPECT_EQ(c->Reconstruct(), u"[[x 1] [y 2] [z 3]]");
  EXPECT_EQ(c->PrimaryValue(), u"NOT_DEFINED");
  EXPECT_NE(c->Data()[0].get(), a->Data()[0].get());
}

// Variable names are listed once each, in the order first met. Replace returns the number of
// occurrences replaced: x appears twice, so 2. A replacement inside a product gets parentheses, as
// in y*(a+b).
TEST(ArrayExpression, ReplaceVariablesAndListNames) {
  PExpression e = Parse(u"[x y*x 3]");
  auto a = dynamic_cast<TArrayExpression*>(e.get());
  ASSERT_NE(a, nullptr);
  TStringList names;
  TBaseExpression::GetVariableNames(a, names);
  EXPECT_EQ(names, (TStringList{u"x", u"y"}));
  EXPECT_FALSE(a->IsConstant());
  EXPECT_TRUE(a->DependsOn(u"y"));

  PExpression by = Parse(u"a+b");
  EXPECT_EQ(a->Replace(u"x", *by), 2);
  EXPECT_EQ(a->Reconstruct(), u"[a+b y*(a+b) 3]");
  EXPECT_TRUE(Parse(u"[1 2]")->IsConstant());
}

// Print indents two spaces per level, separates lines with \r, and numbers the items from 0.
TEST(ArrayExpression, DumpListsItems) {
  PExpression e = Parse(u"[a 2]");
  EXPECT_EQ(e->Print(1),
            u"  Vector expression: 2\r  Item 0:\r    Variable: a\r  Item 1:\r    Literal: 2");
}

// SetContext on the array reaches its items. Release hands the item list to the caller and leaves
// the node with length 0 and dimension 0.
TEST(ArrayExpression, ReleaseHandsItemsOverAndContextReachesThem) {
  TExpressionContext ctx(nullptr, nullptr, nullptr);
  PExpression e = Parse(u"[a b]");
  auto a = dynamic_cast<TArrayExpression*>(e.get());
  a->SetContext(&ctx);
  EXPECT_EQ(a->Data()[1]->GetContext(), &ctx);

  TExpressionList items = a->Release();
  EXPECT_EQ(items.size(), 2u);
  EXPECT_EQ(a->Length(), 0);
  EXPECT_EQ(a->Dimension(), 0);
}

// ---------------------------------------------------------------------------------------------
// calculus

// The derivative is a node of the same kind and sizes over the raw item derivatives; every
// item is differentiated, also the constant one.
TEST(ArrayCalculus, DerivativeIsTheArrayOfRawItemDerivatives) {
  // DataDerivatives returns one derivative per item, including 0 for the constant 3. The node
  // derivative keeps them unsimplified, so x^2 gives 2*x*1.
  TTranslator t;
  PExpression e = TBaseExpression::Build(t.Context(), u"[x x^2 3]");
  auto a = As<TVectorExpression>(e);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->DataDerivatives(u"x").size(), 3u);
  PExpression d = a->Derivative(u"x");
  auto v = As<TVectorExpression>(d);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->Sizes(), a->Sizes());
  EXPECT_EQ(v->Reconstruct(), u"[1 2*x*1 0]");
  EXPECT_EQ(v->PrimaryValue(), u"NOT_DEFINED");

  // A 3x2 matrix stays a 3x2 matrix after differentiation.
  PExpression m = TBaseExpression::Build(t.Context(), u"[[x 2] [3 x] [x 1]]");
  PExpression dm = m->Derivative(u"x");
  auto matrix = As<TMatrixExpression>(dm);
  ASSERT_NE(matrix, nullptr);
  EXPECT_EQ(matrix->Sizes(), (TArraySizes{3, 2}));
}

// Translator texts, and every item of the result checked by a central difference: a derivative
// item against the difference of its source item, an integral item's difference against its
// source item.
TEST(ArrayCalculus, DerivativesAndIntegralsItemByItemAgreeWithDifferences) {
  const struct {
    bool integral;
    const char16_t* formula;
    const char16_t* result;
  } cases[] = {
      {false, u"[x x^2 3]", u"[1 2*x 0]"},
      {false, u"[[x y] [x*y sin(x)]]", u"[[1 0] [y cos(x)]]"},
      {false, u"[[[x 1]] [[2 sin(x)]]]", u"[[[1 0]] [[0 cos(x)]]]"},
      {false, u"[e^(2*x) \u221Ax]", u"[e^(2*x)*2 1/2/\u221Ax]"},
      {true, u"[x 2]", u"[1/2*x^2 2*x]"},
      {true, u"[[x 1] [cos(x) e^x]]", u"[[1/2*x^2 x] [sin(x) e^x]]"},
      {true, u"[[[x 1]] [[2 sin(x)]]]", u"[[[1/2*x^2 x]] [[2*x -cos(x)]]]"},
  };
  // The central difference (f(x0+h)-f(x0-h))/(2h) has an error of order h^2, about 1e-10 here,
  // well inside the 1e-6 relative tolerance.
  const TFloat x0 = 0.83, h = 1e-5;
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(c.formula));
    TTranslator t;
    ASSERT_TRUE(t.Add(u"x", x0));
    ASSERT_TRUE(t.Add(u"y", 1.7));
    const UString r = c.integral ? t.Integral(c.formula, u"x") : t.Derivative(c.formula, u"x");
    EXPECT_EQ(r, c.result);
    PExpression source = TBaseExpression::Build(t.Context(), c.formula);
    PExpression result = TBaseExpression::Build(t.Context(), r);
    auto from = As<TArrayExpression>(source);
    auto to = As<TArrayExpression>(result);
    ASSERT_NE(from, nullptr);
    ASSERT_NE(to, nullptr);
    ASSERT_EQ(to->Sizes(), from->Sizes());
    // the value of an item with x moved by dx
    auto at = [&](const TBaseExpression* item, TFloat dx) {
      // The shared variable x is set to x0+dx only for this one evaluation and restored right
      // after, so later evaluations see x0 again.
      t.Get(u"x")->SetValue(TValue::From<TFloat>(x0 + dx));
      const TFloat v = t.Calculate(item).AsFloat();
      t.Get(u"x")->SetValue(TValue::From<TFloat>(x0));
      return v;
    };
    for (int i = 0; i < from->Length(); ++i) {
      // For a derivative, the source item is differenced and compared with the result item. For an
      // integral it is the other way round: differencing sin(x) near 0.83 must give about
      // cos(0.83), which is about 0.675, the value of the source item.
      const TBaseExpression* differenced = c.integral ? to->Data()[i].get() : from->Data()[i].get();
      const TBaseExpression* compared = c.integral ? from->Data()[i].get() : to->Data()[i].get();
      const TFloat quotient = (at(differenced, h) - at(differenced, -h)) / (2 * h);
      EXPECT_NEAR(at(compared, 0), quotient, 1e-6 * (1 + std::fabs(quotient))) << "item " << i;
    }
  }
}

// One item without an antiderivative or a derivative fails the whole array.
TEST(ArrayCalculus, OneItemWithoutAResultFailsTheArray) {
  // sin(x)^x has no antiderivative, so DirectIntegral gives nullptr and the translator raises
  // EExpressionIntegral for the whole array, although its item x integrates. In the same way, ~x
  // stops the derivative with EOperatorDerivative.
  TTranslator t;
  PExpression e = TBaseExpression::Build(t.Context(), u"[x sin(x)^x]");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->DirectIntegral(u"x"), nullptr);
  EXPECT_THROW(t.Integral(u"[x sin(x)^x]", u"x"), EExpressionIntegral);
  EXPECT_THROW(t.Derivative(u"[x ~x]", u"x"), EOperatorDerivative);
}

}  // namespace
}  // namespace engine
