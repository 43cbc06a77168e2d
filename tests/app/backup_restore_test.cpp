#include "app/backup_restore.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include "app/options_window.h"
#include "app/platform/table_file_format.h"
#include "records_test_support.h"
#include "tree_test_support.h"

namespace quillfer {
namespace {

using namespace records;

const QString kBackupTitle =
    QStringLiteral("Select Folder, Drive or Device to Backup Equation Files");
const QString kRestoreTitle =
    QStringLiteral("Select Folder, Drive or Device from Equation Files to Restore.");

class BackupRestoreTest : public TreeFixture {
 protected:
  QString Backup(const QString& name = QString()) const {
    return name.isEmpty() ? Path("Backup") : Path("Backup/" + name);
  }
  // Area and Volume, Volume feeding Area's w, a data table for each and an options record.
  TQuillfer1& StartOnTwoEquations() {
    Write({EquationRecord(1, "Area", "l*w"), EquationRecord(2, "Volume", "l*w*h")},
          {VariableRecord(1, "Area", "l", 2), VariableRecord(2, "Volume", "h", 3)},
          {LinkRecord(1, 2, "w")}, {{Options::StrtEquation, "Area"}});
    EXPECT_TRUE(QDir().mkpath(Path("Files")));
    WriteTable(Path("Files/Area.cds"), DataTable::Fields({"l", "w"}),
               {{{"l", 2.0}, {"w", 5.0}, {"Result", 10.0}}});
    WriteTable(Path("Files/Volume.cds"), DataTable::Fields({"l", "w", "h"}), {});
    // Not part of a backup.
    WriteTable(Path(Groups::File), Groups::Fields(), {{{Groups::Name, "Work"}}});
    EXPECT_TRUE(QDir().mkpath(Backup()));
    return Open();
  }
  // Presses Backup or Restore on the options window's tab, choosing the backup folder.
  void Press(bool backup) {
    TSetOptions1& o = *Window->SetOptions1;
    if (!o.isVisible()) Window->OptnBtn->click();
    o.TabControl1->setCurrentWidget(o.TabItemBackup);
    (backup ? o.RDBACKREST1 : o.RDBACKREST2)->setChecked(true);
    EXPECT_EQ(o.BackRestBtn->text(), backup ? QStringLiteral("Backup") : QStringLiteral("Restore"));
    Dialogs.Folders.push_back(Backup());
    o.BackRestBtn->click();
    EXPECT_EQ(Dialogs.LastFolderTitle, backup ? kBackupTitle : kRestoreTitle);
    EXPECT_EQ(o.WKFOLDER, Backup());
    EXPECT_FALSE(o.Panel1->isVisible());
  }
  QStringList Files(const QString& folder) const {
    QStringList names = QDir(folder).entryList(QDir::Files);
    names.sort();
    return names;
  }
  // The bytes of every file of the working and data folders, by path.
  QMap<QString, QByteArray> Snapshot() const {
    QMap<QString, QByteArray> bytes;
    for (const QString& folder : {Path(""), Path("Files")})
      for (const QString& name : QDir(folder).entryList(QDir::Files))
        bytes[QDir(folder).filePath(name)] = FileBytes(QDir(folder).filePath(name));
    return bytes;
  }
  static QList<QVariantMap> Unstamped(const QString& path) {
    QList<QVariantMap> records = ReadTable(path);
    for (QVariantMap& r : records) r.remove(Header::LastUpDated);
    return records;
  }
  // The closing message of a restore, taken from the end of the dialogs shown.
  static QString TakeReport(std::vector<TScriptedDialogs::TShown>& shown) {
    if (shown.empty() || shown.back().Type != TMsgDlgType::mtInformation) {
      ADD_FAILURE() << "a restore ends with a message that says what it did";
      return QString();
    }
    EXPECT_EQ(shown.back().Buttons, mbOK);
    const QString text = shown.back().Text;
    shown.pop_back();
    return text;
  }
  static QStringList Questions(const std::vector<TScriptedDialogs::TShown>& shown) {
    QStringList texts;
    for (const auto& s : shown) {
      EXPECT_EQ(s.Type, TMsgDlgType::mtWarning);
      EXPECT_EQ(s.Buttons, mbYes | mbNo);
      texts << s.Text;
    }
    return texts;
  }
};

// The record files in the backup folder, the data tables in its subfolder.
const QStringList kBackupFiles = {"EqtnDtl.cds", "EqtnHdr.cds",     "EqtnMtch.cds",
                                  "Options.CDS", "Tables/Area.cds", "Tables/Volume.cds"};

TEST_F(BackupRestoreTest, BackupIntoAnEmptyFolderWritesTheRecordFilesAndEveryDataTableUnasked) {
  StartOnTwoEquations();
  Press(true);
  EXPECT_EQ(Files(Backup()), kBackupFiles.first(4)) << "the groups file is not backed up";
  EXPECT_EQ(Files(Backup("Tables")), QStringList({"Area.cds", "Volume.cds"}));
  // The backup holds what the tables hold; posts since the start only stamped their time.
  for (const QString name : {Header::File, Variables::File, Links::File})
    EXPECT_EQ(Unstamped(Backup(name)), Unstamped(Path(name))) << name.toStdString();
  EXPECT_EQ(ReadTable(Backup("Options.CDS")), ReadTable(Path(Options::File)));
  EXPECT_EQ(ReadTable(Backup("Tables/Area.cds")), ReadTable(Path("Files/Area.cds")));
  EXPECT_EQ(FieldNames(Backup("Tables/Volume.cds")), FieldNames(Path("Files/Volume.cds")));
}

TEST_F(BackupRestoreTest, SecondBackupAsksOncePerFileAndOnlyYesReplaces) {
  StartOnTwoEquations();
  Press(true);
  // Marks every copy, to see which ones the second backup replaces.
  for (const QString& name : kBackupFiles)
    WriteTable(Backup(name), Groups::Fields(), {{{Groups::Name, "marker"}}});
  const std::vector<TModalResult> answers = {
      TModalResult::mrYes, TModalResult::mrNo,  TModalResult::mrNone,  // closing is No
      TModalResult::mrYes, TModalResult::mrYes, TModalResult::mrNo};
  Dialogs.Answers.assign(answers.begin(), answers.end());
  Press(true);
  // Record files first, in their order, then the data tables.
  const QStringList order = {"EqtnHdr.cds", "EqtnDtl.cds",     "EqtnMtch.cds",
                             "Options.CDS", "Tables/Area.cds", "Tables/Volume.cds"};
  QStringList expected;
  for (const QString& name : order) expected << ReplaceQuestion(Backup(name));
  EXPECT_EQ(Questions(TakeDialogs()), expected);
  for (size_t i = 0; i < answers.size(); ++i) {
    const QString& name = order[static_cast<qsizetype>(i)];
    const bool marked = FieldNames(Backup(name)) == QStringList(FieldNames(Path(Groups::File)));
    EXPECT_EQ(marked, answers[i] != TModalResult::mrYes) << name.toStdString();
  }
}

TEST_F(BackupRestoreTest, TheOptionsCopyIsFoundInAnyLetterCase) {
  StartOnTwoEquations();
  WriteTable(Backup("options.cds"), Groups::Fields(), {});
  Dialogs.Answers.push_back(TModalResult::mrYes);
  Press(true);
  EXPECT_EQ(Questions(TakeDialogs()), QStringList{ReplaceQuestion(Backup("options.cds"))});
  EXPECT_FALSE(Files(Backup()).contains("Options.CDS"));
  EXPECT_EQ(ReadTable(Backup("options.cds")), ReadTable(Path(Options::File)));
}

TEST_F(BackupRestoreTest, RestoreBringsTheFilesBackAndRefreshesTheListsAndTheTree) {
  TQuillfer1& w = StartOnTwoEquations();
  WriteTable(Backup(Header::File), Header::Fields(),
             {EquationRecord(7, "Alpha", "a+b"), EquationRecord(8, "Beta", "c*2")});
  WriteTable(Backup(Variables::File), Variables::Fields(),
             {VariableRecord(7, "Alpha", "a", 1), VariableRecord(7, "Alpha", "b", 4),
              VariableRecord(8, "Beta", "c", 9)});
  WriteTable(Backup(Links::File), Links::Fields(), {LinkRecord(7, 8, "b")});
  WriteTable(Backup("Options.CDS"), Options::Fields(), {{{Options::StrtEquation, "Beta"}}});
  WriteTable(Backup("Alpha.cds"), DataTable::Fields({"a", "b"}),
             {{{"a", 1.0}, {"b", 4.0}, {"Result", 5.0}}});
  WriteTable(Backup(Groups::File), Groups::Fields(), {});  // not restored
  const QByteArray groups = FileBytes(Path(Groups::File));
  // The four record files exist here; the data table does not and is copied unasked.
  Dialogs.Answers.assign(4, TModalResult::mrYes);
  Press(false);
  auto shown = TakeDialogs();
  EXPECT_EQ(TakeReport(shown),
            "Restore from \"" + Backup() +
                "\": restored EqtnHdr.cds, EqtnDtl.cds, EqtnMtch.cds, Options.CDS, Alpha.cds.");
  EXPECT_EQ(
      Questions(shown),
      QStringList({ReplaceQuestion(Path(Header::File)), ReplaceQuestion(Path(Variables::File)),
                   ReplaceQuestion(Path(Links::File)), ReplaceQuestion(Path(Options::File))}));

  EXPECT_EQ(TreeNames(), QStringList({"Alpha", "Beta"}));
  EXPECT_EQ(ChildNames(Top(0)), QStringList({"Beta"})) << "the restored link is in the tree";
  EXPECT_EQ(Entries(w.CMBFILE), QStringList({"Alpha", "Beta"}));
  EXPECT_EQ(w.Edit2->text(), QStringLiteral("Alpha")) << "a restored equation is current";
  EXPECT_EQ(ReadTable(Path(Header::File)), ReadTable(Backup(Header::File)));
  EXPECT_EQ(ReadTable(Path(Variables::File)), ReadTable(Backup(Variables::File)));
  EXPECT_EQ(ReadTable(Path(Links::File)), ReadTable(Backup(Links::File)));
  EXPECT_EQ(ReadTable(Path(Options::File)), ReadTable(Backup("Options.CDS")))
      << "the options file of this folder is replaced, whatever the letter case";
  EXPECT_FALSE(Files(Path("")).contains("Options.CDS"));
  EXPECT_EQ(ReadTable(Path("Files/Alpha.cds")), ReadTable(Backup("Alpha.cds")));
  EXPECT_EQ(Files(Path("Files")), QStringList({"Alpha.cds", "Area.cds", "Volume.cds"}))
      << "record files are not copied into the data folder, nothing is left half-written";
  EXPECT_EQ(FileBytes(Path(Groups::File)), groups);

  // The restored files are the ones the program works on from now on.
  CloseWindow();
  TQuillfer1& again = Open();
  EXPECT_EQ(again.START_EQUATN, QStringLiteral("Beta"));
  EXPECT_EQ(again.Edit2->text(), QStringLiteral("Beta"));
}

// A data table's columns name the variable records they belong to; a backup and a restore keep
// those names, so that each column still follows its variable afterwards.
TEST_F(BackupRestoreTest, TheColumnsOfADataTableKeepTheirVariablesThroughBackupAndRestore) {
  StartOnTwoEquations();
  QVector<TFieldDef> fields = DataTable::Fields({"l", "w", "h"});
  for (int c = 1; c <= 3; ++c) fields[c].Owner = 10 + c;
  WriteTableFile(Path("Files/Volume.cds"), {fields, 2, {{1, 2.0, 3.0, 4.0, 24.0, QVariant()}}});
  const auto owners = [](const QString& path) {
    QList<qint64> found;
    for (const TFieldDef& f : ReadTableFile(path).FieldDefs) found << f.Owner;
    return found;
  };
  const QList<qint64> written{0, 11, 12, 13, 0, 0};
  Press(true);
  EXPECT_EQ(owners(Backup("Tables/Volume.cds")), written);
  QFile::remove(Path("Files/Volume.cds"));
  // The four record files and Area's table are there and replaced; Volume's is copied unasked.
  Dialogs.Answers.assign(5, TModalResult::mrYes);
  Press(false);
  TakeDialogs();
  EXPECT_EQ(owners(Path("Files/Volume.cds")), written);
}

TEST_F(BackupRestoreTest, RestoreOfASetWithAnUnsoundFileReplacesNothing) {
  struct TCase {
    const char* Name;
    QString Faulty;
    std::function<void(const QString&)> Write;
  };
  const std::vector<TCase> cases = {
      {"a data table that is not a table", "Zed.cds",
       [](const QString& path) {
         QFile file(path);
         ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         file.write("half a file");
       }},
      {"a data table of another layout", "Zed.cds",
       [](const QString& path) { WriteTable(path, Groups::Fields(), {}); }},
      {"a record file of another layout", Variables::File,
       [](const QString& path) { WriteTable(path, Header::Fields(), {}); }},
  };
  TQuillfer1& w = StartOnTwoEquations();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    QDir(Backup()).removeRecursively();
    QDir().mkpath(Backup());
    WriteTable(Backup(Header::File), Header::Fields(), {EquationRecord(7, "Alpha", "a")});
    WriteTable(Backup(Variables::File), Variables::Fields(), {});
    WriteTable(Backup("Alpha.cds"), DataTable::Fields({"a"}), {});
    QFile::remove(Backup(c.Faulty));  // a table whose file exists is not written again
    c.Write(Backup(c.Faulty));
    const QMap<QString, QByteArray> before = Snapshot();
    Press(false);
    const auto shown = TakeDialogs();
    ASSERT_EQ(shown.size(), 1u) << "no question is asked of an unsound set";
    EXPECT_EQ(shown[0].Buttons, mbOK);
    EXPECT_TRUE(shown[0].Text.contains(Backup(c.Faulty))) << shown[0].Text.toStdString();
    EXPECT_TRUE(shown[0].Text.endsWith("No file was restored."));
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(TreeNames(), QStringList({"Area", "Volume"}));
  }
  (void)w;
}

// Tables listed after one whose path was longer than 255 characters were left out of the
// backup without a word.
TEST_F(BackupRestoreTest, TablesAfterALongPathAreBackedUpAndRestoredToo) {
  StartOnTwoEquations();
  const QString longName = QString(230, QLatin1Char('L')) + ".cds";
  ASSERT_GT(Path("Files/" + longName).size(), 255);
  WriteTable(Path("Files/" + longName), DataTable::Fields({"x"}), {});
  WriteTable(Path("Files/Zeta.cds"), DataTable::Fields({"z"}), {});
  Press(true);
  EXPECT_TRUE(Files(Backup("Tables")).contains(longName));
  EXPECT_TRUE(Files(Backup("Tables")).contains("Zeta.cds"));

  QFile::remove(Path("Files/" + longName));
  QFile::remove(Path("Files/Zeta.cds"));
  // Every file but the two tables is there to be replaced; No keeps each of them.
  Dialogs.Answers.assign(6, TModalResult::mrNo);
  Press(false);
  auto shown = TakeDialogs();
  EXPECT_TRUE(TakeReport(shown).endsWith(
      "\nKept, not replaced: EqtnHdr.cds, EqtnDtl.cds, EqtnMtch.cds, Options.cds, Area.cds, "
      "Volume.cds."));
  EXPECT_EQ(shown.size(), 6u);
  EXPECT_TRUE(QFile::exists(Path("Files/" + longName)));
  EXPECT_TRUE(QFile::exists(Path("Files/Zeta.cds")));
}

// Equations named like the program's own files, kept from before names were checked in any
// letter case: their tables landed beside the record copies of a backup, "options.cds" was then
// refused as a table of the wrong layout and "groups.cds" silently left out.
TEST_F(BackupRestoreTest, TablesNamedLikeRecordFilesComeBackFromNewAndOldBackups) {
  struct TCase {
    const char* Name;
    bool OldFlatBackup;
  };
  StartOnTwoEquations();
  const QList<QVariantMap> rows = {{{"x", 7.0}, {"Result", 7.0}}};
  for (const char* table : {"options.cds", "groups.cds", "EQTNHDR.cds"})
    WriteTable(Path(QStringLiteral("Files/") + table), DataTable::Fields({"x"}), rows);
  QMap<QString, QList<QVariantMap>> tables;
  for (const char* table : {"options.cds", "groups.cds", "EQTNHDR.cds", "Area.cds"})
    tables[table] = ReadTable(Path(QStringLiteral("Files/") + table));
  Press(true);
  EXPECT_EQ(Files(Backup()), kBackupFiles.first(4));
  for (const TCase& c : {TCase{"backup with a subfolder for tables", false},
                         TCase{"old backup with every file side by side", true}}) {
    SCOPED_TRACE(c.Name);
    if (c.OldFlatBackup) {
      for (const QString& name : Files(Backup("Tables")))
        ASSERT_TRUE(QFile::rename(Backup("Tables/" + name), Backup(name)));
      ASSERT_TRUE(QDir(Backup("Tables")).removeRecursively());
    }
    for (const char* table : {"options.cds", "groups.cds", "EQTNHDR.cds", "Area.cds"})
      QFile::remove(Path(QStringLiteral("Files/") + table));
    const QList<QVariantMap> options = ReadTable(Path(Options::File));
    Dialogs.Answers.assign(5, TModalResult::mrYes);  // the four record files and Volume.cds
    Press(false);
    auto shown = TakeDialogs();
    const QString report = TakeReport(shown);
    for (const char* table : {"options.cds", "groups.cds", "EQTNHDR.cds", "Area.cds"}) {
      EXPECT_EQ(ReadTable(Path(QStringLiteral("Files/") + table)), tables[table]) << table;
      EXPECT_TRUE(report.contains(table)) << report.toStdString();
    }
    EXPECT_EQ(shown.size(), 5u);
    EXPECT_EQ(ReadTable(Path(Options::File)), options) << "the options are the options copy";
    EXPECT_EQ(TreeNames(), QStringList({"Area", "Volume"}));
  }
}

TEST_F(BackupRestoreTest, RestoreSaysWhatItRestoredWhatWasMissingAndWhatWasKept) {
  StartOnTwoEquations();
  WriteTable(Backup(Header::File), Header::Fields(), {EquationRecord(7, "Alpha", "a")});
  WriteTable(Backup(Links::File), Links::Fields(), {});
  ASSERT_TRUE(QDir().mkpath(Backup("Tables")));
  WriteTable(Backup("Tables/Alpha.cds"), DataTable::Fields({"a"}), {});
  const QByteArray links = FileBytes(Path(Links::File));
  Dialogs.Answers = {TModalResult::mrYes, TModalResult::mrNo};
  Press(false);
  auto shown = TakeDialogs();
  EXPECT_EQ(TakeReport(shown),
            "Restore from \"" + Backup() +
                "\": restored EqtnHdr.cds, Alpha.cds.\n"
                "Not in the backup, left as they were: EqtnDtl.cds, Options.CDS.\n"
                "Kept, not replaced: EqtnMtch.cds.");
  EXPECT_EQ(Questions(shown),
            QStringList({ReplaceQuestion(Path(Header::File)), ReplaceQuestion(Path(Links::File))}));
  EXPECT_EQ(TreeNames(), QStringList({"Alpha"}));
  EXPECT_EQ(FileBytes(Path(Links::File)), links);
  EXPECT_TRUE(QFile::exists(Path("Files/Alpha.cds")));
}

TEST_F(BackupRestoreTest, AFolderWithoutRecordFilesIsRefusedAndNothingChanges) {
  StartOnTwoEquations();
  for (const bool withTables : {false, true}) {
    SCOPED_TRACE(withTables ? "data tables only" : "empty folder");
    if (withTables) {
      WriteTable(Backup("Alpha.cds"), DataTable::Fields({"a"}), {});
      ASSERT_TRUE(QDir().mkpath(Backup("Tables")));
      WriteTable(Backup("Tables/Beta.cds"), DataTable::Fields({"b"}), {});
    }
    const QMap<QString, QByteArray> before = Snapshot();
    Press(false);
    const auto shown = TakeDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Type, TMsgDlgType::mtWarning);
    EXPECT_EQ(shown[0].Text, "The folder \"" + Backup() +
                                 "\" holds no backup: none of EqtnHdr.cds, EqtnDtl.cds, "
                                 "EqtnMtch.cds, Options.CDS is there. No file was restored.");
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(TreeNames(), QStringList({"Area", "Volume"}));
  }
}

TEST_F(BackupRestoreTest, TheButtonActsOnlyOnItsTabAndACancelledChoiceCopiesNothing) {
  StartOnTwoEquations();
  TSetOptions1& o = *Window->SetOptions1;
  Window->OptnBtn->click();
  o.TabControl1->setCurrentWidget(o.TabItemGeneral);
  o.BackRestBtnClick();  // no folder is asked for
  o.TabControl1->setCurrentWidget(o.TabItemBackup);
  o.RDBACKREST2->setChecked(true);
  EXPECT_EQ(o.BackRestBtn->text(), QStringLiteral("Restore"));
  o.RDBACKREST1->setChecked(true);
  EXPECT_EQ(o.BackRestBtn->text(), QStringLiteral("Backup"));
  Dialogs.Folders.push_back(QString());
  o.BackRestBtn->click();
  EXPECT_TRUE(Files(Backup()).isEmpty());
  EXPECT_TRUE(o.WKFOLDER.isEmpty());
}

}  // namespace
}  // namespace quillfer
