// The translator's line interpreter: formulas, assignments, user functions and statements.
#include <gtest/gtest.h>

#include <vector>

#include "engine/expressions/translator.h"
#include "engine/foundation/variables.h"

namespace engine {
namespace {

// Each TEST_F gets a new fixture, so t starts empty in every test, but within one test its
// variables and functions carry from one Run to the next. The exact comparisons of msg after each
// call assume it holds only the message of the latest line.
class StatementInterpreterTest : public ::testing::Test {
 protected:
  // Runs the line; the message lands in msg.
  bool Run(const UString& line) { return t.Run(line, msg); }

  TTranslator t;
  UString msg;
};

// One row of a table. It holds the line, the expected result of Run, and the exact expected
// message, which is empty for a line such as NULL that succeeds silently.
struct LineCase {
  UString line;
  bool ok;
  UString msg;
};

TEST_F(StatementInterpreterTest, SingleLinesOnAFreshTranslator) {
  const LineCase cases[] = {
      {u"2+3", true, u"2+3=5"},
      {u"NULL", true, u""},
      {u"f{p}(x)=x", false, u"Parameters not allowed. {p}"},
      {u"FOR{i=3:1}(i)", false, u"Range values must be in ascending order but got 3 and 1."},
      {u"FOR{i=1/2:3}(i)", false, u"Argument value must be integer for 1/2."},
      {u"FOR{2i=1:3}(i)", false, u"Invalid name - 2i."},
      {u"IF{1}(a=1 a=2)", false, u"IF condition 1 must return Boolean type but got TFloat."},
      {u"PRINT{COLORS}()", false, u"Unknown item. COLORS"},
      {u"EVALUATE{c}(c)", false, u"Variable NOT found c"},
      {u"g(x)=NULL", true, u"Function not found"},
      {u"x[1]=NULL", false, u"NULL cannot be assigned to indexing expression. x[1]"},
      {u"x[1]=2", false, u"Variable NOT found x"},
      {u"DERIVATIVE{2x}(x)", false, u"Invalid name - 2x."},
  };
  // Each row gets its own TTranslator, so a row such as x[1]=2 can never see a variable left
  // behind by an earlier row. Removing a function that is absent (g(x)=NULL) still returns true,
  // while the other failures here return false.
  for (const LineCase& c : cases) {
    TTranslator fresh;
    UString m;
    EXPECT_EQ(fresh.Run(c.line, m), c.ok) << ToUtf8(c.line);
    EXPECT_EQ(m, c.msg) << ToUtf8(c.line);
  }
}

// The empty string and a string of only blanks are both refused with the same message.
TEST_F(StatementInterpreterTest, EmptyLinesGiveAClearMessage) {
  for (const UString& line : {UString(), UString(u"   ")}) {
    EXPECT_FALSE(Run(line));
    EXPECT_EQ(msg, u"Empty command line.");
  }
}

// A malformed formula must come back as false with a message. An exception escaping Run would fail
// the test instead.
TEST_F(StatementInterpreterTest, SyntaxErrorsAreReportedNotRaised) {
  EXPECT_FALSE(Run(u"2+"));
  EXPECT_FALSE(msg.empty());
}

// The steps depend on their order. a=a+1 reads the current 2 and stores 3. a=1>0 is refused
// because a already holds a TFloat. NULL removes a, and a second NULL on the missing name still
// returns true, with a "NOT found" message.
TEST_F(StatementInterpreterTest, VariableLifeCycle) {
  EXPECT_TRUE(Run(u"a=1"));
  EXPECT_EQ(msg, u"Variable created. a=1");
  ASSERT_NE(t.Get(u"a"), nullptr);
  EXPECT_TRUE(Run(u"a=2"));
  EXPECT_EQ(msg, u"Variable a assigned: 2");
  EXPECT_EQ(t.Get(u"a")->Value().AsFloat(), 2.0);
  EXPECT_TRUE(Run(u"a=a+1"));
  EXPECT_EQ(msg, u"Variable a assigned: 3");
  EXPECT_FALSE(Run(u"a=1>0"));
  EXPECT_EQ(msg, u"Variable type mismatch: expected TFloat, got Boolean.");
  EXPECT_TRUE(Run(u"a=NULL"));
  EXPECT_EQ(msg, u"Variable removed. a");
  EXPECT_EQ(t.Get(u"a"), nullptr);
  EXPECT_TRUE(Run(u"a=NULL"));
  EXPECT_EQ(msg, u"Variable NOT found a");
}

// Add puts the variables in directly. Indexing starts at 0: v[1]=7 turns {1,2,3} into {1,7,3}.
// Indexing the scalar s fails with its message matched exactly.
TEST_F(StatementInterpreterTest, ArrayItemAssignment) {
  ASSERT_TRUE(t.Add(u"v", TArray<TFloat>{1, 2, 3}));
  ASSERT_TRUE(t.Add(u"s", 1.0));
  EXPECT_TRUE(Run(u"v[1]=7"));
  EXPECT_EQ(msg, u"Variable v[1] assigned: 7");
  EXPECT_EQ(t.Get(u"v")->Value().AsType<TArray<TFloat>>(), (TArray<TFloat>{1, 7, 3}));
  EXPECT_FALSE(Run(u"s[0]=1"));
  EXPECT_EQ(msg, u"Indexed variable expexted. s");
  EXPECT_FALSE(Run(u"v[0][0]=1"));  // a vector has one index
  EXPECT_FALSE(msg.empty());
}

// A function is identified together with its parameter list. Redefining f(x y) fails, and
// f(x)=NULL is refused because the parameters differ. Removing it a second time succeeds with
// "Function not found".
TEST_F(StatementInterpreterTest, UserFunctionLifeCycle) {
  EXPECT_TRUE(Run(u"f(x y)=x*y"));
  EXPECT_EQ(msg, u"Function created. f(x y)->x*y");
  EXPECT_FALSE(Run(u"f(x y)=x*y"));  // the existing-function error
  EXPECT_FALSE(msg.empty());
  EXPECT_FALSE(Run(u"f(x)=NULL"));
  EXPECT_EQ(msg, u"Function variables must match. f(x y)->x*y");
  EXPECT_TRUE(Run(u"f(x y)=NULL"));
  EXPECT_EQ(msg, u"Function removed. f(x y)->x*y");
  EXPECT_TRUE(Run(u"f(x y)=NULL"));
  EXPECT_EQ(msg, u"Function not found");
}

// The loop message joins the entries with '\r', each written as "i=<value>: <statement message>".
// The loop variable stays afterwards, holding the last value, 3.
TEST_F(StatementInterpreterTest, ShortLoopListsEveryValueAndKeepsItsVariable) {
  EXPECT_TRUE(Run(u"FOR{i=1:3}(i)"));
  EXPECT_EQ(msg, u"i=1: i=1\ri=2: i=2\ri=3: i=3");
  ASSERT_NE(t.Get(u"i"), nullptr);
  EXPECT_EQ(t.Get(u"i")->Value().AsFloat(), 3.0);
  EXPECT_TRUE(Run(u"FOR{i=5:5}(i)"));  // equal limits run once
  EXPECT_EQ(msg, u"i=5: i=5");
}

// With 20 values only the first and last entries are kept, with "..." between them. With the 3
// values above, every entry is listed.
TEST_F(StatementInterpreterTest, LongLoopListsFirstEllipsisAndLast) {
  EXPECT_TRUE(Run(u"FOR{i=1:20}(i)"));
  EXPECT_EQ(msg, u"i=1: i=1\r...\ri=20: i=20");
}

// b holds a Boolean. For i=1 and 2 the IF runs i; at i=3 it runs b=1, which fails on the type. The
// loop stops there, so the message ends with that error and no later iteration appears.
TEST_F(StatementInterpreterTest, FailingStatementEndsTheLoop) {
  ASSERT_TRUE(Run(u"b=1>0"));
  EXPECT_FALSE(Run(u"FOR{i=1:20}(IF{i<3}(i b=1))"));
  // 1 and 2 succeed, 3 fails: first, "...", then the failing line; nothing after it
  EXPECT_EQ(msg,
            u"i=1: IF: i<3=True, running i.\ri=1\r...\r"
            u"i=3: IF: i<3=False, running b=1.\r"
            u"Variable type mismatch: expected Boolean, got TFloat.");
}

// The statement deletes i during the first pass. The loop then stops with Run returning false, and
// "Loop variable removed: i." is added to the message.
TEST_F(StatementInterpreterTest, LoopWhoseStatementRemovesItsVariableStops) {
  EXPECT_FALSE(Run(u"FOR{i=1:3}(i=NULL)"));
  EXPECT_EQ(msg, u"i=1: Variable removed. i\rLoop variable removed: i.");
}

// The upper limit is the largest 32-bit integer. The loop must stop after 2147483647 instead of
// stepping past it and wrapping round to a negative value.
TEST_F(StatementInterpreterTest, LoopUpToTheLargestIntegerDoesNotWrap) {
  EXPECT_TRUE(Run(u"FOR{i=2147483645:2147483647}(i)"));
  EXPECT_EQ(msg,
            u"i=2147483645: i=2147483645\ri=2147483646: i=2147483646\r"
            u"i=2147483647: i=2147483647");
}

// Both ranges are refused before any statement runs, which is why i is never created.
TEST_F(StatementInterpreterTest, EnormousRangesAreRefused) {
  for (const UString& line :
       {UString(u"FOR{i=1:2147483647}(i)"), UString(u"FOR{i=-2147483647:2147483647}(i)")}) {
    EXPECT_FALSE(Run(line)) << ToUtf8(line);
    EXPECT_NE(msg.find(u"too many values"), UString::npos) << ToUtf8(msg);
  }
  EXPECT_EQ(t.Get(u"i"), nullptr);               // nothing ran, nothing was made
  // 2147483648 fails the integer check first, because it lies outside the 32-bit range.
  EXPECT_FALSE(Run(u"FOR{i=1:2147483648}(i)"));  // beyond the 32-bit range
  EXPECT_EQ(msg, u"Argument value must be integer for 2147483648.");
}

// An existing Boolean variable cannot be reused as a loop variable.
TEST_F(StatementInterpreterTest, LoopVariableMustBeReal) {
  ASSERT_TRUE(Run(u"b=1>0"));
  EXPECT_FALSE(Run(u"FOR{b=1:2}(b)"));
  EXPECT_EQ(msg, u"Variable type mismatch: expected TFloat, got Boolean.");
}

// The first statement runs when the condition is true and the second when it is false. The message
// is "IF: <condition>=<value>, running <statement>." followed by '\r' and the statement's own
// message.
TEST_F(StatementInterpreterTest, IfRunsTheChosenStatement) {
  EXPECT_TRUE(Run(u"IF{1>0}(a=1 a=2)"));
  EXPECT_EQ(msg, u"IF: 1>0=True, running a=1.\rVariable created. a=1");
  EXPECT_TRUE(Run(u"IF{1<0}(a=1 a=2)"));
  EXPECT_EQ(msg, u"IF: 1<0=False, running a=2.\rVariable a assigned: 2");
}

// These rows share the fixture's translator. DERIVATIVE and INTEGRAL report only the simplified
// result. The definite integral is a plain formula and reports text=value, since x²/2 from 0 to 1
// gives 0.5.
TEST_F(StatementInterpreterTest, DerivativeAndIntegralStatementsGiveTheSimplifiedResult) {
  const LineCase cases[] = {
      {u"DERIVATIVE{x}(x^2)", true, u"2*x"},
      {u"DERIVATIVE{y}(x^2)", true, u"0"},
      {u"INTEGRAL{x}(cos(x))", true, u"sin(x)"},
      {u"INTEGRAL{x}(2)", true, u"2*x"},
      // notations inside the statement's formula
      {u"DERIVATIVE{x}(\u222Bsin(x)\u2202x)", true, u"sin(x)"},
      {u"\u222Bx\u2202x{0 1}", true, u"\u222Bx\u2202x{0 1}=0.5"},
  };
  for (const LineCase& c : cases) {
    EXPECT_EQ(Run(c.line), c.ok) << ToUtf8(c.line);
    EXPECT_EQ(msg, c.msg) << ToUtf8(c.line);
  }
}

// The three failures are an integral with no result for x^x, a syntax error inside the formula,
// and an invalid variable name.
TEST_F(StatementInterpreterTest, DerivativeAndIntegralStatementFailuresAreMessages) {
  EXPECT_FALSE(Run(u"INTEGRAL{x}(x^x)"));
  EXPECT_FALSE(msg.empty());
  EXPECT_FALSE(Run(u"DERIVATIVE{x}(x+)"));
  EXPECT_FALSE(msg.empty());
  EXPECT_FALSE(Run(u"INTEGRAL{1x}(x)"));
  EXPECT_EQ(msg, u"Invalid name - 1x.");
}

// Only the named variable a is replaced by its value 2; b stays as text.
TEST_F(StatementInterpreterTest, EvaluateReplacesTheNamedVariables) {
  ASSERT_TRUE(t.Add(u"a", 2.0));
  EXPECT_TRUE(Run(u"EVALUATE{a}(a+b)"));
  EXPECT_EQ(msg, u"2+b");
}

// PRINT output is compared with the translator's own printers, so this test pins that the two
// agree, not the format they use.
TEST_F(StatementInterpreterTest, PrintItems) {
  ASSERT_TRUE(Run(u"f(x)=x"));
  EXPECT_TRUE(Run(u"PRINT{USERFUNCTIONS}()"));
  EXPECT_EQ(msg, t.PrintUserFunctions());
  EXPECT_TRUE(Run(u"PRINT{VARIABLES}()"));
  EXPECT_EQ(msg, t.PrintVariables());
}

// An unknown keyword reports the whole line. An assignment whose left side is not a name reports
// only that left side.
TEST_F(StatementInterpreterTest, UnknownStatementAndAssignment) {
  EXPECT_FALSE(Run(u"REPEAT{3}(a)"));
  EXPECT_EQ(msg, u"Unknown statement. REPEAT{3}(a)");
  EXPECT_FALSE(Run(u"2+a=3"));
  EXPECT_EQ(msg, u"Unknown assignment. 2+a");
}

}  // namespace
}  // namespace engine
