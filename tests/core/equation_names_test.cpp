#include "app/core/equations/equation_names.h"

#include <gtest/gtest.h>

#include "app/platform/table_filter.h"

namespace quillfer {
namespace {

TEST(EquationNamesTest, NamesThatCouldReachAnotherFileOrWidenAFilterAreRefused) {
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

TEST(EquationNamesTest, FilterValuesAreQuotedWhole) {
  EXPECT_EQ(FieldEquals("FileName", "Bob's"), QStringLiteral("[FileName] = 'Bob''s'"));
  EXPECT_EQ(FieldEquals("PrimaryID", 12), QStringLiteral("[PrimaryID] = '12'"));
}

}  // namespace
}  // namespace quillfer
