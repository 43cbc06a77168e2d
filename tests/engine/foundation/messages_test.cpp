// The message table and the filling of its placeholders.
#include "engine/foundation/messages.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

TEST(Messages, TableKeepsDeclarationOrderAndExactTexts) {
  ASSERT_EQ(68u, MessageTable.size());
  struct Case {
    std::size_t number;
    const char16_t* text;
  } cases[] = {
      {0, u"NULL argument not allowed."},
      {3, u"Expected %s got %s."},
      {17, u"Unknown literal"},
      {26,
       u"Derivative not defined for %s operator.\rDerivative can be calculated for the "
       u"operand(s) not depending on the variable."},
      {32, u"Integral cannot be evaluated for \"%s\" expression."},
      {36, u"Function %s not supported for integration.\rOnly 1-argument functions allowed"},
      {37, u"Syntax error."},
      {38, u"Unexpected paranthesis %s. It must be preceeded by %s."},
      {59, u"Variable %s assigned: %s"},
      {60, u"Indexed variable expexted."},
      {67, u"Range values must be in ascending order but got %s and %s."},
  };
  for (const Case& c : cases) EXPECT_EQ(UStringView(c.text), MessageTable[c.number]) << c.number;
}

// Line breaks inside messages are a lone CR, never CR LF or LF.
TEST(Messages, LineBreaksAreSingleCarriageReturns) {
  int breaks = 0;
  for (UStringView m : MessageTable) {
    EXPECT_EQ(UStringView::npos, m.find(u'\n')) << ToUtf8(m);
    breaks += m.find(u'\r') != UStringView::npos;
  }
  EXPECT_EQ(5, breaks);  // the three derivative texts, the function integral, not integrable
}

TEST(Messages, FormatFillsPlaceholdersInOrder) {
  EXPECT_EQ(u"Expected 2 got 3.", FormatMsg(MsgExpectedGot, {u"2", u"3"}));
  EXPECT_EQ(u"Binary operator + not found for operand types TFloat and Boolean.",
            FormatMsg(MsgBinaryOperatorNotFound, {u"+", u"TFloat", u"Boolean"}));
  // An inserted text that itself holds a placeholder is not filled again.
  EXPECT_EQ(u"Expected %s got x.", FormatMsg(MsgExpectedGot, {u"%s", u"x"}));
  // Missing texts leave the placeholder; building a message never fails.
  EXPECT_EQ(u"Expected a got %s.", FormatMsg(MsgExpectedGot, {u"a"}));
  EXPECT_EQ(u"Syntax error.", FormatMsg(MsgSyntaxError, {u"unused"}));
  EXPECT_EQ(u"100%", FormatMsg(u"100%", {u"x"}));
}

}  // namespace
