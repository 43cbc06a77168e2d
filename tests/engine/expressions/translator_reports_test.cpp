// The translator's text reports.
#include <gtest/gtest.h>

#include <memory>

#include "engine/expressions/derivative_rules.h"
#include "engine/expressions/translator.h"
#include "engine/foundation/operator_catalogue.h"
#include "engine/foundation/utilities.h"

namespace engine {
namespace {

// Splits on '\r' only. The loop also runs at i == s.size(), so the text after the last '\r'
// becomes a line too. For example, "a\rb" gives {"a", "b"}, "a\r" gives {"a", ""} and an empty
// text gives one empty line. The 39-line count in OperatorTypesTable therefore also proves that
// report has no trailing '\r'.
TStringArray Lines(const UString& s) {
  TStringArray lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= s.size(); ++i) {
    if (i == s.size() || s[i] == u'\r') {
      lines.push_back(s.substr(start, i - start));
      start = i + 1;
    }
  }
  return lines;
}

// The cells of a table line ("  |  a  |  b" -> "a", "b"), blanks trimmed.
TStringArray Cells(const UString& line) {
  // Text before the first separator is dropped, and a line with no separator gives no cells.
  // Traced on "  |  a  |  b": the separator is found at 0, the next at 6, so the first cell is
  // substr(5, 1) = "a". From 6 no separator follows, so the rest from 11 gives "b".
  TStringArray cells;
  const UString sep = u"  |  ";
  std::size_t pos = line.find(sep);
  while (pos != UString::npos) {
    const std::size_t next = line.find(sep, pos + sep.size());
    cells.push_back(Trim(line.substr(
        pos + sep.size(), next == UString::npos ? UString::npos : next - pos - sep.size())));
    pos = next;
  }
  return cells;
}

TEST(TranslatorReportsTest, UserFunctionsListInDefinitionOrder) {
  TTranslator t;
  // An empty translator still prints the heading, and every line of the report ends in '\r'.
  EXPECT_EQ(t.PrintUserFunctions(), u"User Functions:\r");
  ASSERT_TRUE(t.AddFunction(u"f", u"x*y", {u"x", u"y"}));
  ASSERT_TRUE(t.AddFunction(u"g", u"2*z", {u"z"}));
  // Each function is listed as name(parameters joined by one space)->formula, in the order
  // AddFunction was called.
  EXPECT_EQ(t.PrintUserFunctions(), u"User Functions:\rf(x y)->x*y\rg(z)->2*z\r");
}

TEST(TranslatorReportsTest, PrintHasBothHeadingsAndEndsWithTheVariables) {
  TTranslator t;
  ASSERT_TRUE(t.Add(u"speed", 3.0));
  const UString s = t.Print();
  // Print must begin with exactly these two headings, each ending in a blank and '\r'.
  const UString head = u"Translator: \rOperations: \r";
  ASSERT_EQ(s.substr(0, head.size()), head);
  const UString tail = u"\rVariables: \r" + t.PrintVariables();
  // This guards the substr below: with a shorter s, s.size() - tail.size() would wrap around as an
  // unsigned value.
  ASSERT_GE(s.size(), tail.size());
  EXPECT_EQ(s.substr(s.size() - tail.size()), tail);
  EXPECT_NE(t.PrintVariables().find(u"speed"), UString::npos);
  EXPECT_FALSE(t.PrintOperators().empty());
  EXPECT_FALSE(t.PrintFunctions().empty());
}

TEST(TranslatorReportsTest, OperatorTypesTable) {
  const TStringArray lines = Lines(TTranslator::PrintOperatorTypes());
  // Row k describes the kind whose enumeration value is k, so values 1 to 38 each get one row
  // after the header.
  ASSERT_EQ(lines.size(), 39u);  // header and one row per kind
  EXPECT_EQ(Cells(lines[0]),
            (TStringArray{u"Operator", u"Symbol", u"Type", u"Position", u"Derivative"}));
  for (const UString& line : lines) {
    EXPECT_EQ(line.substr(0, 5), u"  |  ");
    // Equal line lengths show each column is padded to its widest cell.
    EXPECT_EQ(line.size(), lines[0].size()) << ToUtf8(line);  // every column padded
  }
  // display names of the enumerations, first and last kinds and one unary prefix kind
  EXPECT_EQ(Cells(lines[1]), (TStringArray{u"And", u"&", u"Binary", u"Infix", u"False"}));
  EXPECT_EQ(Cells(lines[38]),
            (TStringArray{u"Norm", u"\u2016\u2016", u"Unary", u"Outfix", u"False"}));
  // This indexes the table by enumeration value, which relies on row k holding kind k.
  EXPECT_EQ(Cells(lines[static_cast<int>(otSquareRoot)]),
            (TStringArray{u"Square Root", u"\u221A", u"Unary", u"Prefix", u"True"}));
  // kinds in catalogue order, each row showing that kind's sign
  for (int k = 1; k <= 38; ++k) {
    const TStringArray cells = Cells(lines[k]);
    ASSERT_EQ(cells.size(), 5u);
    EXPECT_EQ(cells[1], TUtilities::GetOperatorSign(static_cast<TOperatorType>(k)));
    EXPECT_TRUE(cells[4] == u"True" || cells[4] == u"False") << ToUtf8(cells[4]);
  }
}

// A translator with a few of the program's derivative rules and one empty entry installed.
class TRuleTranslator : public TTranslator {
 public:
  // The TNoParts base constructor leaves the parts to this class. The rule context is put in
  // FDerivatives first, and CreateParts runs only after that.
  TRuleTranslator() : TTranslator(TNoParts{}) {
    auto rules = std::make_unique<TDerivativeContext>();
    TAutoDerivativeContext all;
    // The entries are moved out of a full automatic context. Null entries are skipped, only sin
    // and exp are kept, and the emptied remainder goes when all is destroyed at the end of the
    // constructor.
    for (auto& rule : all.FunctionDerivatives()) {
      if (!rule) continue;
      const UString name = rule->FunctionName();
      if (name == u"sin" || name == u"exp") rules->FunctionDerivatives().push_back(std::move(rule));
    }
    // This deliberately null entry is what yields the empty row checked in the next test.
    rules->FunctionDerivatives().push_back(nullptr);
    FDerivatives = std::move(rules);
    CreateParts();
  }
};

TEST(TranslatorReportsTest, DerivativesTableListsEachRuleWithItsDerivative) {
  TRuleTranslator t;
  const auto& rules = t.Derivatives()->FunctionDerivatives();
  // There are at least three entries: sin, exp and the null one.
  ASSERT_GE(rules.size(), 3u);
  const TStringArray lines = Lines(t.PrintDerivatives());
  // There is one row per entry, the null entry included, plus the header.
  ASSERT_EQ(lines.size(), rules.size() + 1);
  EXPECT_EQ(Cells(lines[0]), (TStringArray{u"Function", u"Derivative"}));
  for (std::size_t i = 0; i < rules.size(); ++i) {
    const TStringArray cells = Cells(lines[i + 1]);
    EXPECT_EQ(lines[i + 1].size(), lines[0].size());
    ASSERT_EQ(cells.size(), 2u);
    if (!rules[i]) {
      EXPECT_EQ(cells, (TStringArray{u"", u""}));  // an empty entry gives an empty row
    } else if (rules[i]->FunctionName() == u"sin") {
      EXPECT_EQ(cells, (TStringArray{u"sin(x)", u"cos(x)"}));
    } else {
      EXPECT_EQ(cells, (TStringArray{u"exp(x)", u"exp(x)"}));
    }
  }
}

// Every registered rule is asked for its derivative (the report lets a rule's failure pass,
// as the translator catches nothing).
TEST(TranslatorReportsTest, DerivativesTableHasOneRowPerRule) {
  TTranslator t;
  const TStringArray lines = Lines(t.PrintDerivatives());
  EXPECT_EQ(Cells(lines[0]), (TStringArray{u"Function", u"Derivative"}));
  // A translator without a derivative context counts as having zero rules, so only the header line
  // is expected.
  const int rules = t.Derivatives() ? t.Derivatives()->FunctionCount() : 0;
  EXPECT_EQ(static_cast<int>(lines.size()), rules + 1);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const TStringArray cells = Cells(lines[i]);
    // Only a sin row, if one is present, has its derivative checked; other rows are counted but
    // not compared.
    if (cells.size() == 2 && cells[0] == u"sin(x)") {
      EXPECT_EQ(cells[1], u"cos(x)");
    }
  }
}

}  // namespace
}  // namespace engine
