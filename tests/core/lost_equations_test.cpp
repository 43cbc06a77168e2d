// Equations lost from a damaged equation file (a run of its records that fails its hash) take
// their variables, links and data tables aside with them: none is left in the other files
// pointing at an equation that is gone, and the start-up message says where they went.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/core/equations/record_layouts.h"
#include "app/core/workspace/workspace.h"
#include "app/platform/file_commit.h"
#include "app/platform/table_file_format.h"
#include "app/platform/table_store.h"
#include "file_bytes.h"
#include "yes_dialogs.h"

namespace quillfer {
namespace {

using namespace records;

constexpr int kEquations = 130;  // three runs of records: 1-64, 65-128, 129-130

// A record of the layout with the named fields set.
QVector<QVariant> Record(const QVector<TFieldDef>& layout,
                         std::initializer_list<std::pair<QLatin1String, QVariant>> values) {
  QVector<QVariant> row(layout.size());
  for (const auto& [name, value] : values)
    for (int f = 0; f < layout.size(); ++f)
      if (layout[f].Name == name) row[f] = value;
  return row;
}

// The values of one field of every record of the file.
QStringList Column(const QString& path, QLatin1String field) {
  const TTableFileContent content = ReadTableFile(path);
  QStringList values;
  for (const QVector<QVariant>& row : content.Rows)
    for (int f = 0; f < content.FieldDefs.size(); ++f)
      if (content.FieldDefs[f].Name == field) values << row[f].toString();
  return values;
}

class LostEquationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(FFolder.isValid());
    SetDialogService(&FDialogs);
    FWork.SetRoot(FFolder.path());
    FWork.CreateFolders();
    TTableFileContent headers{Header::Fields(), kEquations + 1, {}};
    for (int id = 1; id <= kEquations; ++id)
      headers.Rows.push_back(
          Record(Header::Fields(),
                 {{Header::ID, id}, {Header::FileName, Name(id)}, {Header::Equation, "x"}}));
    WriteSealedTableFile(Path(Header::File), headers);
    // E1 and E2 stay; the records of E70 and E100 are damaged.
    TTableFileContent variables{Variables::Fields(), 5, {}};
    int key = 1;
    for (const int id : {1, 70, 100, 2})
      variables.Rows.push_back(Record(Variables::Fields(), {{Variables::ID, key++},
                                                            {Variables::FileName, Name(id)},
                                                            {Variables::LinkID, id},
                                                            {Variables::VarName, "x"}}));
    WriteSealedTableFile(Path(Variables::File), variables);
    TTableFileContent links{Links::Fields(), 4, {}};
    key = 1;
    for (const auto& [primary, secondary] : {std::pair{1, 2}, {1, 70}, {100, 2}})
      links.Rows.push_back(Record(Links::Fields(), {{Links::ID, key++},
                                                    {Links::PrimaryID, primary},
                                                    {Links::SecondaryID, secondary},
                                                    {Links::ComFieldNam, "x"}}));
    WriteSealedTableFile(Path(Links::File), links);
    for (const int id : {1, 70})
      WriteTableFile(FWork.FILE_PATH + Name(id) + DataTable::Extension,
                     {DataTable::Fields({"x"}), 1, {}});
  }
  void TearDown() override { SetDialogService(nullptr); }
  static QString Name(int id) { return QStringLiteral("E%1").arg(id); }
  QString Path(const QString& file) const { return FWork.RecordFilePath(file); }
  // Flips a bit in the records of E70 and of E100 in the equation file.
  void DamageE70AndE100() {
    TTableFileReader reader(Path(Header::File));
    QVector<QVariant> values;
    QByteArray bytes = Bytes(Path(Header::File));
    for (int n = 1; n <= 100; ++n) {
      if (n == 70 || n == 100) bytes[reader.RecordAt() + 3] ^= 0x01;
      reader.Next(values);
    }
    SetBytes(Path(Header::File), bytes);
  }
  // The one "Set aside" folder of the data folder.
  QString AsideFolder() const {
    const QStringList folders =
        QDir(FWork.FILE_PATH).entryList({"Set aside *"}, QDir::Dirs | QDir::NoDotAndDotDot);
    return folders.size() == 1 ? FWork.FILE_PATH + folders[0] + "/" : QString();
  }

  QTemporaryDir FFolder;
  TYesDialogs FDialogs;
  TWorkspace FWork;
};

TEST_F(LostEquationsTest, TheirVariablesLinksAndTablesGoAsideAndTheStartSaysWhere) {
  DamageE70AndE100();
  FWork.OpenHeaderTables();
  ASSERT_EQ(FDialogs.Shown.size(), 1);
  const QString text = FDialogs.Shown[0];
  const QString aside = AsideFolder();
  ASSERT_FALSE(aside.isEmpty()) << text.toStdString();
  const QString records = aside + "Record files/";
  EXPECT_TRUE(text.contains("2 of its records could not be read")) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("moved to \"%1\": EqtnDtl.cds, EqtnMtch.cds.")
                                .arg(QDir::toNativeSeparators(records))))
      << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Their data tables were moved to \"%1\": E70.cds.")
                                .arg(QDir::toNativeSeparators(aside))))
      << text.toStdString();

  // What stays points only at equations that are there; what went aside is kept whole.
  EXPECT_EQ(Column(Path(Variables::File), Variables::FileName), QStringList({"E1", "E2"}));
  EXPECT_EQ(Column(records + Variables::File, Variables::FileName), QStringList({"E70", "E100"}));
  EXPECT_EQ(Column(Path(Links::File), Links::ID), QStringList({"1"}));
  EXPECT_EQ(Column(records + Links::File, Links::ID), QStringList({"2", "3"}));
  EXPECT_TRUE(QFile::exists(FWork.FILE_PATH + "E1.cds"));
  EXPECT_FALSE(QFile::exists(FWork.FILE_PATH + "E70.cds"));
  EXPECT_TRUE(QFile::exists(aside + "E70.cds"));

  // A new variable does not take the ID of one set aside: the files keep their next numbers.
  FWork.OpenVariableTables();
  FWork.OpenLinkTable();
  EXPECT_EQ(FDialogs.Shown.size(), 1) << "nothing more to repair";
  EXPECT_EQ(ReadTableFile(Path(Variables::File)).NextAutoInc, 5);
}

}  // namespace
}  // namespace quillfer
