/*
 * Checks how value cells read and write numbers under a chosen default locale, and that Go refuses
 * a grid value that does not read as a number. ReadValueText, ValueCellText and
 * ValueNotNumberMessage are called directly; LocaleScope switches the default locale for one test.
 * The last test fills the variable grid of a running window, presses Go against a fake engine, and
 * checks the warning shown and that the engine got no calls.
 */
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

#include "app/core/equations/equation_text.h"
#include "app/gui/main_window/main_window.h"
#include "app_fixture.h"
#include "drivers/equations_tab_driver.h"
#include "drivers/window_inside.h"
#include "records_test_support.h"

namespace quillfer {
namespace {

// Sets the default locale for one test and restores the tests' own afterwards.
class LocaleScope {
 public:
  explicit LocaleScope(const QLocale& locale) { QLocale::setDefault(locale); }
  // This always resets to English (United States), not to whatever was default before, so every
  // test after a LocaleScope sees that locale.
  ~LocaleScope() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
};

// Empty or blank text reads as 0 and is accepted; the refused list holds overflow (1e999), inf,
// NAN, hex and the comma forms.
TEST(ValueCellsTest, NumbersWithAPointAreReadWhole) {
  const struct {
    const char* Text;
    double Value;
  } read[] = {{"", 0},   {"  ", 0},     {"7", 7},          {" 2.5 ", 2.5}, {"-0.25", -0.25},
              {"+4", 4}, {"1E3", 1000}, {"1.5e-2", 0.015}, {".5", 0.5},    {"3.", 3}};
  for (const auto& c : read) {
    // Starting at -1 makes the empty-text cases prove that 0 is really written.
    double value = -1;
    EXPECT_TRUE(ReadValueText(QString::fromUtf8(c.Text), value)) << c.Text;
    EXPECT_EQ(value, c.Value) << c.Text;
  }
  for (const char* text : {"abc", "2x", "1,5", "1,23.5", "--1", "+-1", "1e", "1e999", "inf", "NAN",
                           "0x10", "1 2", "True"}) {
    double value = 0;
    EXPECT_FALSE(ReadValueText(QString::fromUtf8(text), value)) << text;
  }
}

TEST(ValueCellsTest, NumbersInTheUsersLocaleAreReadToo) {
  const LocaleScope german(QLocale(QLocale::German, QLocale::Germany));
  double value = 0;
  EXPECT_TRUE(ReadValueText(QStringLiteral("1,5"), value));
  EXPECT_EQ(value, 1.5);
  EXPECT_TRUE(ReadValueText(QStringLiteral("1.5"), value)) << "the point form is always read";
  EXPECT_EQ(value, 1.5);
  EXPECT_TRUE(ReadValueText(QStringLiteral("1.234,5"), value)) << "grouped as the locale groups";
  EXPECT_EQ(value, 1234.5);
  EXPECT_FALSE(ReadValueText(QStringLiteral("2x"), value));
  // "1.500" is 1.5 with a point and 1500 with German grouping: refused, never read as either.
  value = 7;
  EXPECT_FALSE(ReadValueText(QStringLiteral("1.500"), value));
  EXPECT_EQ(value, 7);
  EXPECT_EQ(ValueNotNumberMessage("x", "1.500"),
            QStringLiteral("The Value \"1.500\" of Variable \"x\" may mean 1,5 or 1500. Type it "
                           "without thousands separators."));
  EXPECT_EQ(ValueCellText(1234.56), QStringLiteral("1234,56"));
  EXPECT_EQ(ValueCellText(0.0005), QStringLiteral("0,0005"));
  // The cell keeps every digit needed to read the same double back, so 0.1+0.2 shows its full 17
  // significant digits.
  EXPECT_EQ(ValueCellText(0.1 + 0.2), QStringLiteral("0,30000000000000004")) << "every digit";
  // A null QVariant gives an empty cell, not "0".
  EXPECT_EQ(ValueCellText(QVariant()), QString());
}

TEST(ValueCellsTest, GroupedNumbersInAnEnglishLocaleAreReadWhole) {
  const LocaleScope english(QLocale(QLocale::English, QLocale::UnitedStates));
  double value = 0;
  EXPECT_TRUE(ReadValueText(QStringLiteral("1,234.5"), value));
  EXPECT_EQ(value, 1234.5);
  // Under English (United States) the point is the decimal mark, so "1.500" reads as 1.5 and is
  // not ambiguous here.
  EXPECT_TRUE(ReadValueText(QStringLiteral("1.500"), value)) << "the point is the locale's too";
  EXPECT_EQ(value, 1.5);
}

class GoValueTest : public AppTest {};

// Regression: "abc" was calculated as 0, "1,5" as 1 and "2x" as 2, and Go reported success.
TEST_F(GoValueTest, GoRefusesAValueThatIsNotANumberNamingTheVariable) {
  TQuillfer1& w = StartWindow();
  const TEquationsTabDriver eqTab(w);
  // The fake engine records its calls in EngineLog, so a refusal can be checked by the absence of
  // calls.
  UseFakeEngine();
  eqTab.Edit1()->setText("x+y");
  for (const char* text : {"abc", "2x", "1,5"}) {
    FillGrid(w, {{"x", "", "1"}, {"y", "", QString::fromUtf8(text)}});
    eqTab.GoBtn()->click();
    const auto shown = TakeDialogs();
    ASSERT_EQ(shown.size(), 1u) << text;
    EXPECT_EQ(shown[0].Text,
              QStringLiteral("The Value \"%1\" of Variable \"y\" is not a Number.").arg(text));
    EXPECT_EQ(shown[0].Type, TMsgDlgType::mtWarning);
    EXPECT_TRUE(EngineLog->Calls.empty()) << text;
    // A press refused before calculating must not leave a translator behind.
    EXPECT_FALSE(Inside(w).Translators().Current) << "no translator is made for a refused press";
  }
  FillGrid(w, {{"x", "", "1"}, {"y", "", "1.5"}});
  eqTab.GoBtn()->click();
  // Added holds one entry per grid row in row order, so index 1 is y, read as 1.5.
  ASSERT_EQ(EngineLog->Added.size(), 2u);
  EXPECT_EQ(EngineLog->Added[1].second, 1.5);
}

}  // namespace
}  // namespace quillfer
