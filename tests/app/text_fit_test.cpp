// Texts cut to fit a field end between whole characters.
#include "app/platform/text_fit.h"

#include <gtest/gtest.h>

#include "app/platform/table_store.h"
#include "app_fixture.h"

namespace quillfer {
namespace {

// A cut through an emoji stored half a character.
TEST(TextFit, ACutTextEndsBetweenWholeCharacters) {
  // Each case gives a text, the field size passed to CutToFit and the text expected back; the "no
  // limit" case expects a size of 0 to keep all 300 letters.
  struct TCase {
    const char* Name;
    QString Text;
    int Size;
    QString Kept;
  };
  const QString rocket = QString::fromUtf8("\xF0\x9F\x9A\x80");  // two code units
  const QString eAcute = QStringLiteral("e") + QChar(0x0301);    // e and its accent
  const QString family = QString::fromUtf8("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9");
  // Worked number: "through a surrogate pair" is 19 letters plus a two-unit character, 21 units
  // against a size of 20, so both units of the pair go and 19 letters remain.
  const std::vector<TCase> cases = {
      {"fits", "Physics", 20, "Physics"},
      {"no limit", QString(300, QLatin1Char('x')), 0, QString(300, QLatin1Char('x'))},
      {"plain letters", "Electrical Engineering II", 20, "Electrical Engineeri"},
      {"through a surrogate pair", QString(19, QLatin1Char('a')) + rocket, 20,
       QString(19, QLatin1Char('a'))},
      {"after a surrogate pair", QString(18, QLatin1Char('a')) + rocket + "b", 20,
       QString(18, QLatin1Char('a')) + rocket},
      {"through a letter and its accent", QString(19, QLatin1Char('a')) + eAcute, 20,
       QString(19, QLatin1Char('a'))},
      {"through an emoji sequence", "ab" + family, 5, "ab"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(CutToFit(c.Text, c.Size), c.Kept);
    // TextFits must agree with CutToFit: it holds exactly where the cut leaves the text unchanged.
    EXPECT_EQ(TextFits(c.Text, c.Size), c.Kept == c.Text);
  }
}

TEST(TextFit, ATableFieldKeepsWholeCharactersOfATextFromElsewhere) {
  TTableStore table;
  table.SetFieldDefs({{"ID", TFieldType::ftAutoInc}, {"Name", TFieldType::ftString, 4}});
  table.CreateDataSet();
  table.Append();
  // The field holds 4 units and "abc" plus a two-unit character makes 5, so the whole character is
  // dropped and "abc" is read back.
  table.SetValue("Name", QStringLiteral("abc") + QString::fromUtf8("\xF0\x9F\x9A\x80"));
  EXPECT_EQ(table.AsString("Name"), QStringLiteral("abc"));
}

}  // namespace
}  // namespace quillfer
