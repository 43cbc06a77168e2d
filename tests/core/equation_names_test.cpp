/*
 * Tests the rules for equation names. EquationNameFault returns an empty text for an accepted name
 * and a message for a refused one. FreeEquationName adds the first unused numbered suffix and
 * shortens the name so the result fits EquationNameLength. TTakenEquationNames treats a name as
 * taken when it was added or when a table file of that name sits in the data folder. FieldEquals
 * builds a filter with the value quoted.
 */
#include "app/core/equations/equation_names.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include "app/platform/table_filter.h"

namespace quillfer {
namespace {

TEST(EquationNamesTest, NamesThatCouldReachAnotherFileOrWidenAFilterAreRefused) {
  // A refused name gets a non-empty fault text. These cover edge blanks, path and wildcard
  // characters, "..", the program's own table and folder names, and names carrying an "@" and a
  // number.
  const char* refused[] = {
      "",
      "   ",
      " Area",
      "Area ",
      "Area\t",
      "a/b",
      "a\\b",
      "..",
      "x..y",
      "a:b",
      "a*b",
      "a?b",
      "a\"b",
      "a<b",
      "a>b",
      "a|b",
      "EqtnHdr",
      "EqtnDtl",
      "EqtnMtch",
      "Options",
      "Groups",
      "Transfer",
      "A",
      "Transfer3",
      "Area@1",
      "Bob's Area@1",
      "Area@2",
      "Area@17",
      // The program's own files and folders in any letter case: a backup folder or a file
      // system that ignores case would hold the equation's table beside or over them.
      "options",
      "OPTIONS",
      "groups",
      "eqtnhdr",
      "EQTNDTL",
      "eqtnmtch",
      "a",
      "transfer2",
      "Styles",
      "bmps",
      "FILES",
      "recdfiles",
      "SendFiles",
  };
  for (const char* name : refused)
    EXPECT_FALSE(EquationNameFault(QString::fromUtf8(name)).isEmpty()) << '"' << name << '"';
  // Control characters are refused, and so are 51 characters, while 50 pass below.
  for (const QString& name : {QStringLiteral("x\ny"), QStringLiteral("x\u0007y"),
                              QStringLiteral("x\u007fy"), QString(51, QLatin1Char('n'))})
    EXPECT_FALSE(EquationNameFault(name).isEmpty()) << name.toStdString();
}

TEST(EquationNamesTest, OrdinaryNamesPass) {
  for (const char* name : {"Area", "Circle area", "b", "x.y", "Bob's Area", "Area@", "Area@2x",
                           "AreaLAN1", "\xc3\x81rea", "Options2", "My Files", "Stylesheet"})
    EXPECT_EQ(EquationNameFault(QString::fromUtf8(name)), QString()) << name;
  EXPECT_EQ(EquationNameFault(QString(50, QLatin1Char('n'))), QString());
}

TEST(EquationNamesTest, AClashingNameTakesTheFirstFreeSuffixAndFitsTheField) {
  const int width = EquationNameLength();
  const QString full(width, QLatin1Char('n'));
  // This is width-1 characters ending "  x  ". Adding "LAN1" forces a cut to width-4, which ends
  // in "  ", and those blanks are dropped, leaving width-6 'b's before the suffix.
  const QString blanks = QString(width - 6, QLatin1Char('b')) + QStringLiteral("  x  ");
  struct TCase {
    QString Name;
    QString Suffix;
    QStringList Taken;
    QString Free;
  };
  // Numbering fills gaps: with only AreaLAN2 taken, AreaLAN1 is still free.
  const TCase cases[] = {
      {"Area", "LAN", {}, "Area"},
      {"Area", "LAN", {"Area"}, "AreaLAN1"},
      {"Area", "LAN", {"Area", "AreaLAN1", "AreaLAN2"}, "AreaLAN3"},
      {"Area", "LAN", {"Area", "AreaLAN2"}, "AreaLAN1"},
      {"Shift", "IMP", {"Shift"}, "ShiftIMP1"},
      // Suffixes are never stacked on a name that carries one.
      {"AreaLAN1", "LAN", {"AreaLAN1"}, "AreaLAN1LAN1"},
      // A full-width name gives up its end, as much as the suffix needs.
      {full, "IMP", {full}, full.left(width - 4) + "IMP1"},
      {full, "LAN", {full, full.left(width - 4) + "LAN1"}, full.left(width - 4) + "LAN2"},
      {full.left(width - 3), "LAN", {full.left(width - 3)}, full.left(width - 4) + "LAN1"},
      // A cut that ends in blanks loses them too.
      {blanks, "LAN", {blanks}, blanks.left(width - 6) + "LAN1"},
  };
  for (const TCase& c : cases) {
    const QSet<QString> taken(c.Taken.cbegin(), c.Taken.cend());
    // The predicate is the only view FreeEquationName has of what is taken. Here it is a
    // case-sensitive set lookup.
    const QString free =
        FreeEquationName(c.Name, c.Suffix, [&](const QString& n) { return taken.contains(n); });
    EXPECT_EQ(free, c.Free) << c.Name.toStdString() << " " << c.Suffix.toStdString();
    // Every result must fit the field, whatever suffix was added.
    EXPECT_LE(free.size(), width) << free.toStdString();
  }
}

TEST(EquationNamesTest, NamesOfEquationsAndOfLoneDataTablesAreTaken) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString data = folder.path() + QLatin1Char('/');
  // An empty file is enough, since only its name and existence are looked at.
  QFile lone(data + QStringLiteral("Volume.cds"));
  ASSERT_TRUE(lone.open(QIODevice::WriteOnly));
  lone.close();
  TTakenEquationNames taken(data);
  taken.Add(QStringLiteral("Area"));
  EXPECT_TRUE(taken.Taken(QStringLiteral("Area")));
  EXPECT_TRUE(taken.Taken(QStringLiteral("Volume"))) << "a table left without its equation";
  EXPECT_FALSE(taken.Taken(QStringLiteral("Mass")));
  // A name differing only in case clashes only where file names ignore case.
  EXPECT_EQ(taken.Taken(QStringLiteral("AREA")), FileNameCase() == Qt::CaseInsensitive);
  EXPECT_EQ(taken.Free(QStringLiteral("Volume"), QStringLiteral("IMP")),
            QStringLiteral("VolumeIMP1"));
  // With Area and AreaLAN1 both taken, the next free suffix is 2.
  taken.Add(QStringLiteral("AreaLAN1"));
  EXPECT_EQ(taken.Free(QStringLiteral("Area"), QStringLiteral("LAN")), QStringLiteral("AreaLAN2"));
}

TEST(EquationNamesTest, FilterValuesAreQuotedWhole) {
  // The embedded quote is doubled, so the value cannot end the literal early.
  EXPECT_EQ(FieldEquals("FileName", "Bob's"), QStringLiteral("[FileName] = 'Bob''s'"));
  // Numbers are quoted as text too.
  EXPECT_EQ(FieldEquals("PrimaryID", 12), QStringLiteral("[PrimaryID] = '12'"));
}

}  // namespace
}  // namespace quillfer
