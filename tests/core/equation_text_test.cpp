/*
 * Tests for the text helpers behind equations and setup dates. They cover stripping blanks,
 * checking name lists, counting parentheses, finding substrings, reading and labelling numbers,
 * fitting numbers into limited room, writing and showing date stamps, and finding old names that
 * renames left in a formula. Each test passes literal inputs to one helper and compares its output
 * with an expected value, so no state is shared between tests.
 */
#include "app/core/equations/equation_text.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app/core/equations/date_texts.h"

namespace quillfer {
namespace {

TEST(EquationTextTest, StripsBlanksAndControlCharacters) {
  EXPECT_EQ(WithoutBlanks(QStringLiteral(" x * y\t+ 1\r\n")), QStringLiteral("x*y+1"));
  // Only blanks and control characters go, so accented letters and symbols such as the partial
  // sign stay.
  EXPECT_EQ(WithoutBlanks(QStringLiteral("\u00e9 \u2202")), QStringLiteral("\u00e9\u2202"));
}

TEST(EquationTextTest, NameUniquenessFollowsTheRunningCount) {
  const struct {
    QStringList Names;
    bool Unique;
  } cases[] = {
      {{"a", "b", "", "", ""}, true},  // distinct names then empty rows
      {{"a", "a", "b"}, false},        // running count 2, 4, 5 never equals 3
      {{"a", "b", "b"}, true},         // running count reaches 3 after the second row
      {{"a", "b", "a", "c"}, false},   // 2, 3, 5, 6 never equals 4
      {{"x", "y", "x"}, true},         // 2, 3: a repeat can pass, the translator keeps the first

      {{}, false},
  };
  // The empty list counts as not unique, just as a list whose running count misses its target
  // does.
  for (const auto& c : cases)
    EXPECT_EQ(NamesUnique(c.Names), c.Unique) << c.Names.join(',').toStdString();
}

TEST(EquationTextTest, ParenthesesAreCountedNotMatched) {
  int left = 0, right = 0;
  EXPECT_FALSE(CountParentheses(QStringLiteral("((x)"), left, right));
  EXPECT_EQ(left, 2);
  EXPECT_EQ(right, 1);
  // The same call returns true when the totals match, even out of order: "(x))(" has two of each.
  EXPECT_TRUE(CountParentheses(QStringLiteral("(x))("), left, right));

  // 256 characters are examined whole; a longer text only in its first 255.
  const QString inner(254, QLatin1Char('x'));
  // One opening, 254 letters and one closing make 256 characters, so both parentheses are counted.
  EXPECT_TRUE(CountParentheses("(" + inner + ")", left, right));
  // At 257 characters the closing parenthesis sits at index 255, past the examined part, so right
  // stays 0 while left is 1.
  EXPECT_FALSE(CountParentheses("(" + inner + ")x", left, right));
  EXPECT_EQ(right, 0);
}

TEST(EquationTextTest, VariableUseIsAPlainCaseSensitiveSubstring) {
  // Positions are one-based and 0 means not found; "xy" starts at the third character of "x*xy",
  // not at the first x.
  EXPECT_EQ(SubstringPosition(QStringLiteral("x*xy"), QStringLiteral("xy")), 3);
  EXPECT_EQ(SubstringPosition(QStringLiteral("rate*2"), QStringLiteral("at")), 2);
  EXPECT_EQ(SubstringPosition(QStringLiteral("X+1"), QStringLiteral("x")), 0);
  EXPECT_EQ(SubstringPosition(QStringLiteral("x+1"), QString()), 0);
}

TEST(EquationTextTest, NumbersAreReadWithAPointUpToTheFirstMisfit) {
  const struct {
    const char* Text;
    double Value;
  } cases[] = {
      {"", 0},       {"7", 7},          {"3.14159265", 3.14159265},
      {"2,5", 2},    {"-0.25", -0.25},  {"+4", 4},
      {"1E3", 1000}, {"1.5E-2", 0.015}, {"12abc", 12},
      {"abc", 0},    {"--1", 0},        {" 8 ", 8},
      {"1e-999", 0}, {"True", 0},
  };
  // Reading stops at the first character that does not fit a number, so "2,5" gives 2 and "12abc"
  // gives 12. Surrounding blanks are allowed, "--1" reads as 0, and an exponent too small gives 0.
  for (const auto& c : cases) EXPECT_EQ(ReadNumber(QString::fromUtf8(c.Text)), c.Value) << c.Text;
  EXPECT_TRUE(std::isinf(ReadNumber(QStringLiteral("INF"))));
  EXPECT_LT(ReadNumber(QStringLiteral("-INF")), 0);
  // An exponent too large gives infinity rather than 0.
  EXPECT_TRUE(std::isinf(ReadNumber(QStringLiteral("1e999"))));
  EXPECT_TRUE(std::isnan(ReadNumber(QStringLiteral("NAN"))));
}

TEST(EquationTextTest, ResultLabelCutsAfterThePointOrFormatsTheNumber) {
  const struct {
    const char* Text;
    double Value;
    const char* Label;
  } cases[] = {
      {"3.14159265", 3.14159265, "3.1415"},  // cut, not rounded
      {"2.99999", 2.99999, "2.9999"},
      {"0.5", 0.5, "0.5"},
      {"7", 7, "7"},
      {"0", 0, ""},  // the pattern has no obligatory digit
      {"1234567", 1234567, "1,234,567"},
      {"-1234", -1234, "-1,234"},
      {"5E-1", 0.5, "5E-1"},  // a text in exponent form keeps its exponent
      {"6.66666666666667E-12", 6.66666666666667E-12, "6.6666E-12"},
      {"-2.5E+300", -2.5E300, "-2.5E+300"},
      {"6,66666666666667E-12", 6.66666666666667E-12, "6,6666E-12"},  // a comma locale's text
      {"1,25", 1, "1"},  // a comma-decimal text reads only up to the comma
      {"INF", HUGE_VAL, "INF"},
  };
  // A text with a point keeps at most four digits after it. A text without one is formatted from
  // the value with thousands separators, and an exponent in the text is kept.
  for (const auto& c : cases)
    EXPECT_EQ(ResultLabelText(QString::fromUtf8(c.Text), c.Value), QString::fromUtf8(c.Label))
        << c.Text;
  // Grouped formatting keeps two decimals, so .891 becomes .89.
  EXPECT_EQ(FormatGroupedNumber(-1234567.891), QStringLiteral("-1,234,567.89"));
}

TEST(EquationTextTest, FittedNumberKeepsAllDigitsThatFitAndRoundsTheRest) {
  // Builds the predicate FittedNumberText uses to accept a text no longer than the given length.
  const auto within = [](int length) {
    return [length](const QString& text) { return text.size() <= length; };
  };
  const struct {
    double Value;
    int Room;
    const char* Text;
  } cases[] = {
      {463037.04, 20, "463,037.04"},
      {463037.04, 7, "463,037"},
      {463037.04, 3, "500,000"},
      {0.0005, 20, "0.0005"},
      {2.0 / 3, 8, "0.666667"},
      {-2.0 / 3, 20, "-0.666666666666667"},
      {1e20, 20, "1E+20"},
      {1.5e-7, 20, "1.5E-07"},
      {0, 1, "0"},
      {999999.5, 6, "1,000,000"},
  };
  // When no rounding fits, the expected text is the coarsest one: 463037.04 with room 3 gives
  // "500,000", seven characters.
  for (const auto& c : cases)
    EXPECT_EQ(FittedNumberText(c.Value, within(c.Room)), QString::fromUtf8(c.Text))
        << c.Value << " in " << c.Room;
}

TEST(DateTextTest, FlopDateIsFourteenDigitsInTimeOrder) {
  const QDateTime t(QDate(2024, 3, 5), QTime(7, 8, 9));
  // The stamp is year, month, day, hour, minute and second, each padded, giving 14 digits.
  EXPECT_EQ(FlopDate(t), QStringLiteral("20240305070809"));
  const QDateTime times[] = {QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59)), t, t.addSecs(1),
                             t.addDays(40), QDateTime(QDate(2024, 10, 1), QTime(0, 0, 0))};
  for (size_t i = 1; i < std::size(times); ++i)
    EXPECT_LT(FlopDate(times[i - 1]), FlopDate(times[i])) << i;
}

TEST(DateTextTest, SetupDateShowsMonthDayYearAndTime) {
  // Fields are cut from fixed positions, so a short text leaves them empty: "2024" gives "//2024
  // ::".
  EXPECT_EQ(SetupDate(QStringLiteral("20240305070809")), QStringLiteral("03/05/2024  07:08:09"));
  EXPECT_EQ(SetupDate(QStringLiteral("2024")), QStringLiteral("//2024  ::"));
  EXPECT_EQ(SetupDate(QString()), QStringLiteral("//  ::"));
}

// A renamed variable's old name counts as left in the formula only where the formula names it as
// a whole and no variable bears it any more.
TEST(EquationTextTest, TheFormulaStillNamingAVariableRenamedAwayIsFound) {
  const struct {
    QString Formula;
    std::vector<std::pair<QString, QString>> Renamed;
    QStringList Names;
    std::vector<std::pair<QString, QString>> Left;
  } cases[] = {
      {"a*h", {{"a", "base"}}, {"base", "h"}, {{"a", "base"}}},
      {"2*r+1", {{"r", "s"}}, {"s"}, {{"r", "s"}}},
      {"rate*2", {{"r", "s"}}, {"s", "rate"}, {}},        // inside a longer name
      {"a_1+b", {{"a", "c"}}, {"c", "b"}, {}},            // "_" continues a name
      {"x1*2", {{"x", "y"}}, {"y"}, {}},                  // so does a digit
      {"h*x", {{"h", "x"}, {"a", "h"}}, {"x", "h"}, {}},  // names traded: h is a's now
      {"base*h", {{"a", "base"}}, {"base", "h"}, {}},     // the formula was changed too
      {"sin(a)+a", {{"a", "b"}}, {"b"}, {{"a", "b"}}},
  };
  // Each result pair is an old name with its new one, kept only when the old name stands alone in
  // the formula and is no longer among the names.
  for (const auto& c : cases)
    EXPECT_EQ(NamesLeftByRenames(c.Formula, c.Renamed, c.Names), c.Left) << c.Formula.toStdString();
  EXPECT_EQ(FormulaNamesRenamedMessage("a*h", {{"a", "base"}}),
            "The Equation a*h uses a (now named base), which no Variable is named any longer, so "
            "it cannot be calculated. Please change the Equation to the new name, or give the "
            "Variable its old name back, then Save again.");
}

}  // namespace
}  // namespace quillfer
