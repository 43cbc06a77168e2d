// The variable grid in a German locale, where "," is the decimal mark and "." groups
// thousands: values are shown back as the user typed them, also after a restart, and a value
// whose marks make it two different numbers is refused rather than read as either.
#include <QLocale>

#include "current_equation_support.h"
#include "drivers/equations_tab_driver.h"

namespace quillfer {
namespace {

using namespace records;

class LocaleGridTest : public CurrentEquationFixture {
 protected:
  // The tests' own English locale comes back whatever the test's end.
  struct TLocaleScope {
    explicit TLocaleScope(const QLocale& locale) { QLocale::setDefault(locale); }
    ~TLocaleScope() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
  };
  TQuillfer1& Start() {
    Write({EquationRecord(1, "Price", "net*rate")},
          {VariableRecord(1, "Price", "net", 1), VariableRecord(1, "Price", "rate", 2)});
    return Restart();
  }
};

TEST_F(LocaleGridTest, GermanValuesShowAsTypedAlsoAfterARestart) {
  const TLocaleScope german(QLocale(QLocale::German, QLocale::Germany));
  TQuillfer1& w = Start();
  const TEquationsTabDriver eqTab(w);
  TypeCell(0, 2, QStringLiteral("1234,56"));
  TypeCell(1, 2, QStringLiteral("0,19"));
  Press(eqTab.GoBtn());
  EXPECT_TRUE(TakeDialogs().empty());
  EXPECT_EQ(eqTab.Label4()->text(), QStringLiteral("1.234,75")) << "the values were read as meant";
  Press(eqTab.SaveBtn());
  EXPECT_EQ(Work().Variables().Locate(Variables::VarName, {QStringLiteral("net")}), true);
  EXPECT_EQ(Work().Variables().AsFloat(Variables::VarValue), 1234.56) << "stored as a number";

  Restart();
  ASSERT_EQ(EquationsTab(*Window).StrGrid1()->rowCount(), 2);
  EXPECT_EQ(Cell(EquationsTab(*Window).StrGrid1(), 0, 2), QStringLiteral("1234,56"));
  EXPECT_EQ(Cell(EquationsTab(*Window).StrGrid1(), 1, 2), QStringLiteral("0,19"));
}

TEST_F(LocaleGridTest, AValueWhoseGroupMarksMakeItAmbiguousIsRefused) {
  const TLocaleScope german(QLocale(QLocale::German, QLocale::Germany));
  TQuillfer1& w = Start();
  const TEquationsTabDriver eqTab(w);
  const QString comment = eqTab.Memo1()->toPlainText();
  TypeCell(0, 2, QStringLiteral("1.500"));
  Press(eqTab.GoBtn());
  const auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].Text, QStringLiteral("The Value \"1.500\" of Variable \"net\" may mean 1,5 or "
                                          "1500. Type it without thousands separators."));
  EXPECT_EQ(eqTab.Memo1()->toPlainText(), comment) << "nothing calculated";

  // Written with the locale's group mark and decimal mark, or plainly, it is read.
  for (const char* text : {"1.500,0", "1500"}) {
    TypeCell(0, 2, QString::fromUtf8(text));
    Press(eqTab.GoBtn());
    EXPECT_TRUE(TakeDialogs().empty()) << text;
    EXPECT_EQ(eqTab.Label4()->text(), QStringLiteral("1.502")) << text;
  }
}

}  // namespace
}  // namespace quillfer
