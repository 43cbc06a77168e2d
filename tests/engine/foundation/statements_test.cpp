/*
 * Checks how TParser reads a statement line of the form NAME{parameters}(arguments). Then the
 * keyword recognisers take the name and the split lists and pull out the parts of IF, FOR,
 * DERIVATIVE, INTEGRAL, EVALUATE and PRINT. The Line helper does the first step for each keyword
 * test, in the same order a line is handled. Output strings and lists are filled with stale values
 * before each call, to show that they are overwritten, and left empty on failure.
 */
#include "engine/foundation/statements.h"

#include <gtest/gtest.h>

#include "engine/foundation/parser.h"

namespace engine {
namespace {

using S = TStringArray;

TEST(Statements, IsStatementNeedsUpperCaseNameAndParameters) {
  const struct {
    const char16_t* text;
    bool ok;
    const char16_t* name;
    S prms, args;
  } cases[] = {
      {u"IF{x>0}(a b)", true, u"IF", {u"x>0"}, {u"a", u"b"}},
      {u"PRINT{x}()", true, u"PRINT", {u"x"}, {}},
      {u"ABC{1}(2)", true, u"ABC", {u"1"}, {u"2"}},
      {u"\u0394\u03A3{1}(2)", true, u"\u0394\u03A3", {u"1"}, {u"2"}},  // Greek capitals are Lu
      {u"if{x>0}(a b)", false, u"", {}, {}},
      {u"IF(a b)", false, u"", {}, {}},
      {u"IF{}(a)", false, u"", {}, {}},
      {u"IF2{1}(a)", false, u"", {}, {}},  // a digit in the name
      {u"IF{x}(a", false, u"", {}, {}},
  };
  for (const auto& c : cases) {
    // The stale values show that the call always overwrites its outputs. On a rejected line, name,
    // parameters and arguments all come back empty.
    UString name = u"stale";
    S prms{u"stale"}, args{u"stale"};
    EXPECT_EQ(TParser::IsStatement(c.text, name, prms, args), c.ok) << UString(c.text);
    EXPECT_EQ(name, c.name) << UString(c.text);
    EXPECT_EQ(prms, c.prms) << UString(c.text);
    EXPECT_EQ(args, c.args) << UString(c.text);
  }
}

// Reads a line as the line interpreter does: IsStatement, then the keyword recognisers.
struct Line {
  UString name;
  S prms, args;
  // IsStatement must succeed here; otherwise the keyword checks in the test would read an empty
  // name and lists.
  explicit Line(const UString& text) { EXPECT_TRUE(TParser::IsStatement(text, name, prms, args)); }
};

TEST(Statements, IfStatement) {
  UString cond = u"s", a = u"s", b = u"s";
  Line line(u"IF{x>0}(y=1 y=2)");
  // IF takes its condition from the single parameter and its two branches from the two arguments.
  ASSERT_TRUE(TParser::IsIFStatement(line.name, line.prms, line.args, cond, a, b));
  EXPECT_EQ(cond, u"x>0");
  EXPECT_EQ(a, u"y=1");
  EXPECT_EQ(b, u"y=2");

  Line one(u"IF{x>0}(a)");  // a statement that no keyword recogniser accepts
  EXPECT_FALSE(TParser::IsIFStatement(one.name, one.prms, one.args, cond, a, b));
  // A recogniser that rejects its input clears its outputs, replacing the earlier values.
  EXPECT_EQ(cond, u"");
  EXPECT_EQ(a, u"");
}

TEST(Statements, ForStatement) {
  UString v = u"s", lo = u"s", hi = u"s", body = u"s";
  Line line(u"FOR{i=1:10}(s)");
  // The FOR parameter i=1:10 splits into variable, lower bound and upper bound, and the single
  // argument becomes the body.
  ASSERT_TRUE(TParser::IsForStatement(line.name, line.prms, line.args, v, lo, hi, body));
  EXPECT_EQ(v, u"i");
  EXPECT_EQ(lo, u"1");
  EXPECT_EQ(hi, u"10");
  EXPECT_EQ(body, u"s");

  Line noRange(u"FOR{i=1}(s)");
  // Without the colon range the parameter does not split, so FOR is rejected and its outputs are
  // cleared.
  EXPECT_FALSE(TParser::IsForStatement(noRange.name, noRange.prms, noRange.args, v, lo, hi, body));
  EXPECT_EQ(v, u"");
  EXPECT_EQ(body, u"");
}

TEST(Statements, KeywordRecognisersCheckNameAndCounts) {
  UString a, b;
  S items;
  Line derivative(u"DERIVATIVE{x}(x^2)");
  ASSERT_TRUE(
      TParser::IsDerivativeStatement(derivative.name, derivative.prms, derivative.args, a, b));
  EXPECT_EQ(a, u"x");
  EXPECT_EQ(b, u"x^2");
  // The recognisers compare the statement name, so a DERIVATIVE line is not taken as an INTEGRAL
  // one.
  EXPECT_FALSE(
      TParser::IsIntegralStatement(derivative.name, derivative.prms, derivative.args, a, b));

  Line integral(u"INTEGRAL{x}(sin(x))");
  ASSERT_TRUE(TParser::IsIntegralStatement(integral.name, integral.prms, integral.args, a, b));
  EXPECT_EQ(b, u"sin(x)");

  Line evaluate(u"EVALUATE{a b c}(f)");
  ASSERT_TRUE(TParser::IsEvaluateStatement(evaluate.name, evaluate.prms, evaluate.args, items, a));
  // The EVALUATE parameter text is split at spaces into a list of items.
  EXPECT_EQ(items, (S{u"a", u"b", u"c"}));
  EXPECT_EQ(a, u"f");

  Line print(u"PRINT{x}()");
  // PRINT takes one parameter and any number of arguments, none included.
  ASSERT_TRUE(TParser::IsPrintStatement(print.name, print.prms, print.args, a, items));
  EXPECT_EQ(a, u"x");
  EXPECT_TRUE(items.empty());
  Line printMany(u"PRINT{x}(a b c)");
  ASSERT_TRUE(TParser::IsPrintStatement(printMany.name, printMany.prms, printMany.args, a, items));
  EXPECT_EQ(items.size(), 3u);

  Line other(u"ABC{1}(2)");
  EXPECT_FALSE(TParser::IsEvaluateStatement(other.name, other.prms, other.args, items, a));
  // A rejected EVALUATE also empties the item list.
  EXPECT_TRUE(items.empty());
  EXPECT_FALSE(TParser::IsPrintStatement(other.name, other.prms, other.args, a, items));
}

TEST(Statements, IsTheStatementCounts) {
  const S one{u"a"}, two{u"a", u"b"};
  // The arguments are statement name, parameters, arguments, keyword, and the required counts of
  // parameters and of arguments.
  EXPECT_TRUE(TParser::IsTheStatement(u"X", one, two, u"X", 1, 2));
  // Counts of -1 are checked against two parameters and one argument, and the call accepts them.
  EXPECT_TRUE(TParser::IsTheStatement(u"X", two, one, u"X", -1, -1));
  EXPECT_FALSE(TParser::IsTheStatement(u"X", one, two, u"X", 1, 1));
  EXPECT_FALSE(TParser::IsTheStatement(u"X", one, two, u"x", 1, 2));  // exact letter case
}

}  // namespace
}  // namespace engine
