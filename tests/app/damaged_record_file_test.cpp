// A record file that cannot be read at start-up is reported by name, kept aside, and replaced by
// a new empty one; the program then works and Quit closes it. A zero-byte EqtnMtch.cds made
// every action fail with "Cannot perform this operation on a closed dataset", and Quit did not
// close the program.
#include <QDir>
#include <QFile>
#include <QPushButton>

#include "app/core/equations/record_layouts.h"
#include "current_equation_support.h"
#include "records_test_support.h"

namespace quillfer {
namespace {

using namespace records;

class DamagedRecordFileTest : public CurrentEquationFixture {};

TEST_F(DamagedRecordFileTest, AnUnreadableFileIsKeptAsideAndReplacedAndTheProgramWorks) {
  // A table of another layout in the file's place, as a wrong copy would leave it.
  TTableFileContent groups{Groups::Fields(), 1, {}};
  const QString otherLayout = Path("other.cds");
  WriteTableFile(otherLayout, groups);
  const QByteArray otherTable = FileBytes(otherLayout);
  const struct {
    const char* What;
    QByteArray Bytes;
  } contents[] = {{"empty", QByteArray()},
                  {"cut short", QByteArray("QFTB\x00\x01", 6)},
                  {"another layout", otherTable}};
  for (const QString& file :
       {QString(Header::File), QString(Variables::File), QString(Links::File)})
    for (const auto& c : contents) {
      SCOPED_TRACE((file + " " + c.What).toStdString());
      Write({EquationRecord(1, "Area", "r"), EquationRecord(2, "Circle", "d")},
            {VariableRecord(1, "Area", "r", 1), VariableRecord(2, "Circle", "d", 2)},
            {LinkRecord(1, 2, "r")});
      QFile::remove(Path(file + ".damaged"));
      {
        QFile damaged(Path(file));
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        damaged.write(c.Bytes);
      }
      TQuillfer1& w = Restart();
      const auto shown = TakeDialogs();
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_TRUE(shown[0].Text.startsWith(QStringLiteral("The file \"%1\" cannot be read")
                                               .arg(QDir::toNativeSeparators(Path(file)))))
          << shown[0].Text.toStdString();
      EXPECT_TRUE(shown[0].Text.contains(QStringLiteral("kept as \"%1.damaged\"").arg(file)));
      EXPECT_EQ(FileBytes(Path(file + ".damaged")), c.Bytes) << "kept as it was";
      EXPECT_TRUE(ReadTable(Path(file)).isEmpty()) << "a new, empty file in its place";

      AddAndSave("Tank", {{"v", "2"}});
      EXPECT_TRUE(TakeDialogs().empty());
      QStringList names;
      for (const QVariantMap& r : ReadTable(Path(Header::File)))
        names << r[Header::FileName].toString();
      EXPECT_TRUE(names.contains(QStringLiteral("Tank")));
      EXPECT_EQ(ReadTable(Path(Variables::File)).last()[Variables::VarName].toString(), "v");

      Press(w.QuitBtn);
      EXPECT_FALSE(w.isVisible()) << "Quit closes";
      // The next start has nothing to report.
      Restart();
      EXPECT_TRUE(TakeDialogs().empty());
      CloseWindow();
    }
}

}  // namespace
}  // namespace quillfer
