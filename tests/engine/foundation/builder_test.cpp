/*
 * Checks TBuilder's static text builders, which assemble formula text from pieces: lists with
 * separators and bracket pairs, calls with braced parameters, unary and binary operations,
 * bracketed vectors, matrices and blocks, and calculus notations. Several tests feed the built
 * text back into TParser's recognisers and compare the parts they return with the pieces given, so
 * builder and parser are held to one text format. The builder keeps no state between calls; each
 * call takes all its input as arguments.
 */
#include "engine/foundation/builder.h"

#include <gtest/gtest.h>

#include "engine/foundation/operator_catalogue.h"
#include "engine/foundation/parser.h"
#include "engine/runtime/exceptions.h"

namespace engine {
namespace {

using S = TStringArray;

// The Boolean after the pair decides whether empty text is still surrounded: true gives "()" and
// false gives empty text. Non-empty text is surrounded either way, as the brace case shows.
TEST(BuilderLists, SurroundAndMakeList) {
  EXPECT_EQ(TBuilder::Surround(u"", ParenthesisPair, true), u"()");
  EXPECT_EQ(TBuilder::Surround(u"", ParenthesisPair, false), u"");
  EXPECT_EQ(TBuilder::Surround(u"a", BracePair, false), u"{a}");

  EXPECT_EQ(TBuilder::MakeList(S{u"a", u"b", u"c"}, u", "), u"a, b, c");
  EXPECT_EQ(TBuilder::MakeList(S{}, u","), u"");
  // The count form repeats the stem; with true each copy gets its zero-based index, so 3 gives
  // x0,x1,x2. A count of 0 gives empty text, and a negative count gives an empty array rather than
  // an error.
  EXPECT_EQ(TBuilder::MakeList(u"x", u",", 3, true), u"x0,x1,x2");
  EXPECT_EQ(TBuilder::MakeList(u"x", u",", 2, false), u"x,x");
  EXPECT_EQ(TBuilder::MakeList(u"x", u",", 0, true), u"");
  EXPECT_EQ(TBuilder::MakeList(u"p", 3, true), (S{u"p0", u"p1", u"p2"}));
  EXPECT_EQ(TBuilder::MakeList(u"p", 2, false), (S{u"p", u"p"}));
  EXPECT_TRUE(TBuilder::MakeList(u"p", -1, true).empty());
  EXPECT_EQ(TBuilder::MakeList(S{u"a", u"b"}, u" ", BracketPair, false), u"[a b]");
  // Each item is surrounded on its own and the results are joined with no separator, so an empty
  // item still leaves its "[]".
  EXPECT_EQ(TBuilder::MakeMultilist(S{u"i", u"", u"j"}, BracketPair), u"[i][][j]");
}

// Each row gives a name, braced parameters, arguments and the expected text. Parameters go in
// braces before the parenthesised arguments, arguments are joined by single spaces, and no
// arguments still gives "()".
TEST(BuilderCalls, FunctionsAndArrayItems) {
  const struct {
    const char16_t* name;
    S parameters, arguments;
    const char16_t* text;
  } cases[] = {
      {u"sin", {}, {u"x"}, u"sin(x)"},
      {u"log", {u"2"}, {u"x"}, u"log{2}(x)"},
      {u"f", {}, {u"x", u"y"}, u"f(x y)"},
      {u"g", {}, {}, u"g()"},
      {u"rand", {u"5"}, {}, u"rand{5}()"},
      {u"f", {u""}, {u"x"}, u"f(x)"},  // parameters that join to nothing are left out
      {u"", {}, {u"x"}, u"(x)"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TBuilder::BuildFunction(c.name, c.parameters, c.arguments), c.text);
  // Parameters that join to nothing drop their braces. Indexes keep "[]" for one empty index but
  // write nothing when there are no indexes.
  EXPECT_EQ(TBuilder::BuildFunctionParameters(S{u""}), u"");
  EXPECT_EQ(TBuilder::BuildFunctionArguments(S{}), u"()");
  EXPECT_EQ(TBuilder::BuildArrayIndexes(S{u""}), u"[]");
  EXPECT_EQ(TBuilder::BuildArrayIndexes(S{}), u"");
  EXPECT_EQ(TBuilder::BuildArrayItem(u"a", S{u"i", u"j+1"}), u"a[i][j+1]");
}

// The nested call "g(a b)" and the vector "[1 2]" hold spaces and brackets, so the parser must
// split only at top-level separators to return the same pieces.
TEST(BuilderCalls, CallsReadBack) {
  const UString text = TBuilder::BuildFunction(u"f", S{u"1", u"g(a b)"}, S{u"x+1", u"[1 2]"});
  UString name;
  S parameters, arguments;
  ASSERT_TRUE(TParser::IsFunction(text, name, parameters, arguments)) << text;
  EXPECT_EQ(name, u"f");
  EXPECT_EQ(parameters, (S{u"1", u"g(a b)"}));
  EXPECT_EQ(arguments, (S{u"x+1", u"[1 2]"}));

  S indexes;
  ASSERT_TRUE(TParser::IsArrayItem(TBuilder::BuildArrayItem(u"m", S{u"i", u"j"}), name, indexes));
  EXPECT_EQ(indexes, (S{u"i", u"j"}));
}

// The position decides where the sign goes, and the Boolean asks for the operand in parentheses.
// An outfix sign is split in halves around the operand, so "||" around an enclosed empty operand
// gives "|()|".
TEST(BuilderOperations, UnaryOperations) {
  EXPECT_EQ(TBuilder::BuildUnaryOperation(u"-", u"a+b", opPrefix, true), u"-(a+b)");
  EXPECT_EQ(TBuilder::BuildUnaryOperation(u"\u221A", u"x", opPrefix, false), u"\u221Ax");
  EXPECT_EQ(TBuilder::BuildUnaryOperation(u"!", u"n", opPostfix, false), u"n!");
  EXPECT_EQ(TBuilder::BuildUnaryOperation(u"\u2016\u2016", u"v", opOutfix, false),
            u"\u2016v\u2016");
  EXPECT_EQ(TBuilder::BuildUnaryOperation(u"||", u"", opOutfix, true), u"|()|");
  // Infix and unknown positions raise ENotImplemented, and the message names the position.
  try {
    TBuilder::BuildUnaryOperation(u"+", u"x", opInfix, false);
    FAIL() << "no exception";
  } catch (const ENotImplemented& e) {
    EXPECT_EQ(e.Message(), u"Build unary operator: position = opInfix");
  }
  EXPECT_THROW(TBuilder::BuildUnaryOperation(u"+", u"x", opUnknown, false), ENotImplemented);
}

TEST(BuilderOperations, BinaryOperations) {
  // The third list holds one parenthesis flag per operand, and an empty list encloses none. n
  // operands take n-1 operators: "a", "b+c", "d" with "*" and "/" give a*(b+c)/d.
  EXPECT_EQ(
      TBuilder::BuildBinaryOperations(S{u"a", u"b+c", u"d"}, S{u"*", u"/"}, {false, true, false}),
      u"a*(b+c)/d");
  EXPECT_EQ(TBuilder::BuildBinaryOperations(S{u"a", u"b"}, S{u"-"}, {}), u"a-b");
  EXPECT_EQ(TBuilder::BuildBinaryOperations(S{u"a"}, S{}, {true}), u"(a)");
  EXPECT_EQ(TBuilder::BuildBinaryOperations(S{u"a"}, S{}, {false}), u"a");
  EXPECT_EQ(TBuilder::BuildBinaryOperations(S{}, S{}, {}), u"");

  // the chain reads back into the same operands and signs
  S operands, operators;
  // The built text is x+1e-5-(-y). The parser returns exactly two operators, so the minus inside
  // 1e-5 stays part of the number and the enclosed "(-y)" stays one operand.
  ASSERT_TRUE(TParser::IsSummExpression(
      TBuilder::BuildBinaryOperations(S{u"x", u"1e-5", u"-y"}, S{u"+", u"-"}, {false, false, true}),
      operands, operators));
  EXPECT_EQ(operands, (S{u"x", u"1e-5", u"(-y)"}));
  EXPECT_EQ(operators, (S{u"+", u"-"}));
}

TEST(BuilderArrays, VectorsMatricesBlocks) {
  EXPECT_EQ(TBuilder::BuildVector(S{u"1", u"2", u"3"}), u"[1 2 3]");
  EXPECT_EQ(TBuilder::BuildVector(S{}), u"[]");
  // Items are taken row by row for the given rows and columns, so 2 by 2 groups a,b then c,d. A
  // block takes three sizes and nests one level deeper.
  EXPECT_EQ(TBuilder::BuildMatrix(S{u"a", u"b", u"c", u"d"}, 2, 2), u"[[a b] [c d]]");
  EXPECT_EQ(TBuilder::BuildMatrix(S{u"1", u"2", u"3", u"4"}, 1, 4), u"[[1 2 3 4]]");
  EXPECT_EQ(TBuilder::BuildBlock(S{u"a", u"b", u"c", u"d", u"e", u"f", u"g", u"h"}, 2, 2, 2),
            u"[[[a b] [c d]] [[e f] [g h]]]");
  // too few items leave their places empty instead of reading past the array
  EXPECT_EQ(TBuilder::BuildMatrix(S{u"1"}, 1, 2), u"[[1 ]]");

  std::vector<std::vector<S>> block;
  ASSERT_TRUE(TParser::IsBlockExpression(
      TBuilder::BuildBlock(S{u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8"}, 2, 2, 2), block));
  // block[1][0] is the first row of the second layer: items 5 and 6 of the eight given in order.
  EXPECT_EQ(block[1][0], (S{u"5", u"6"}));
}

// Each case is built and then read back, and the reader must return the same variables and orders.
// The superscript after the first sign is the sum of the orders, so orders 1 and 2 give 3. An
// order of 0 still writes a superscript zero.
TEST(BuilderCalculus, Derivatives) {
  const struct {
    const char16_t* operand;
    bool enclose;
    S vars;
    std::vector<int> orders;
    const char16_t* text;
  } cases[] = {
      {u"f", false, {u"x"}, {1}, u"\u2202f/\u2202x"},
      {u"f", false, {u"x"}, {2}, u"\u2202\u00B2f/\u2202x\u00B2"},
      {u"f", false, {u"x", u"y"}, {1, 1}, u"\u2202\u00B2f/\u2202x\u2202y"},
      {u"x+y", true, {u"x"}, {1}, u"\u2202(x+y)/\u2202x"},
      {u"f", false, {u"x", u"y"}, {1, 2}, u"\u2202\u00B3f/\u2202x\u2202y\u00B2"},
      {u"f", false, {u"x"}, {0}, u"\u2202\u2070f/\u2202x\u2070"},
  };
  for (const auto& c : cases) {
    const UString text = TBuilder::BuildDerivative(c.operand, c.enclose, c.vars, c.orders);
    EXPECT_EQ(text, c.text);
    UString operand;
    int order = 0;
    S vars;
    std::vector<int> orders;
    ASSERT_TRUE(TParser::IsDerivativeExpression(text, operand, order, vars, orders)) << text;
    EXPECT_EQ(vars, c.vars);
    EXPECT_EQ(orders, c.orders);
  }
  // orders above 9 stay legible (one superscript digit per decimal digit)
  EXPECT_EQ(TBuilder::BuildDerivative(u"f", false, S{u"x"}, {12}),
            u"\u2202\u00B9\u00B2f/\u2202x\u00B9\u00B2");
}

// An empty variable leaves out the differential. Limits go in braces after the variable, and
// enclose=true parenthesises the operand, as the x+1 case shows.
TEST(BuilderCalculus, IntegralsAndSequences) {
  EXPECT_EQ(TBuilder::BuildIntegral(u"x^2", u"x", u"", u"", false), u"\u222Bx^2\u2202x");
  EXPECT_EQ(TBuilder::BuildIntegral(u"x+1", u"x", u"0", u"1", true), u"\u222B(x+1)\u2202x{0 1}");
  EXPECT_EQ(TBuilder::BuildIntegral(u"f", u"", u"", u"", false), u"\u222Bf");
  EXPECT_EQ(TBuilder::BuildRangeAssignment(u"i", u"1", u"10"), u"i=1:10");
  EXPECT_EQ(TBuilder::BuildSequence(u"\u2211", u"i^2", u"i", u"1", u"n", true),
            u"\u2211(i^2){i=1:n}");
  // A sequence is written as its sign, the operand, then the range assignment in braces. An empty
  // operand leaves only the sign and the braced range.
  EXPECT_EQ(TBuilder::BuildSequence(u"\u220F", u"", u"k", u"1", u"n", true), u"\u220F{k=1:n}");

  UString operand, ivar, lim1, lim2;
  ASSERT_TRUE(TParser::IsIntegralExpression(
      TBuilder::BuildIntegral(u"sin(x)", u"x", u"0", u"\u03C0", false), operand, ivar, lim1, lim2));
  EXPECT_EQ(operand, u"sin(x)");
  EXPECT_EQ(lim2, u"\u03C0");
  // The sequence reader is given the list of allowed signs. The operand comes back with the
  // parentheses the builder added.
  UString sname, svar, lo, hi;
  ASSERT_TRUE(TParser::IsSequenceExpression(
      TBuilder::BuildSequence(u"\u220F", u"1+x/k", u"k", u"1", u"n", true), S{u"\u2211", u"\u220F"},
      sname, operand, svar, lo, hi));
  EXPECT_EQ(operand, u"(1+x/k)");
  EXPECT_EQ(svar, u"k");
}

}  // namespace
}  // namespace engine
