#include "app/gui/options_window/backup_restore.h"

#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "app/gui/options_window/options_window.h"
#include "app/platform/file_commit.h"
#include "app/platform/gui/widget_dialogs.h"
#include "app/platform/table_file_format.h"
#include "appended_changes_support.h"
#include "child_process_support.h"
#include "current_equation_support.h"
#include "drivers/data_tab_driver.h"
#include "drivers/equations_tab_driver.h"
#include "drivers/graphs_tab_driver.h"
#include "drivers/options_window_driver.h"
#include "drivers/share_page_driver.h"
#include "drivers/window_inside.h"
#include "records_test_support.h"

namespace quillfer {
namespace {

using namespace records;

const QString kBackupTitle =
    QStringLiteral("Select Folder, Drive or Device to Backup Equation Files");
const QString kRestoreTitle =
    QStringLiteral("Select Folder, Drive or Device from Equation Files to Restore.");

const QString kUncheckedCopies = QStringLiteral(
    "\nThe backup holds no list of the files it wrote (an older Quillfer made it), so its copies "
    "could not be checked against one: each was only read as a table before it was restored.");

class BackupRestoreTest : public CurrentEquationFixture {
 protected:
  QTemporaryDir FBackup;
  // The backup folder lies outside the working folder, as a backup must.
  QString Backup(const QString& name = QString()) const {
    return name.isEmpty() ? FBackup.filePath("Backup") : FBackup.filePath("Backup/" + name);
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
  // Presses Backup or Restore on the options window's tab, choosing the backup folder, with the
  // mouse as a user does.
  void Press(bool backup, const QString& folder = QString()) {
    TSetOptions1& o = *OptionsWindow(*Window);
    if (!o.isVisible()) QTest::mouseClick(EquationsTab(*Window).OptnBtn(), Qt::LeftButton);
    QTabBar* bar = o.TabControl1->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {},
                      bar->tabRect(o.TabControl1->indexOf(o.TabItemBackup)).center());
    CurrentEquationFixture::Press(backup ? o.RDBACKREST1 : o.RDBACKREST2);
    EXPECT_EQ(o.BackRestBtn->text(), backup ? QStringLiteral("Backup") : QStringLiteral("Restore"));
    const QString chosen = folder.isEmpty() ? Backup() : folder;
    Dialogs.Folders.push_back(chosen);
    QTest::mouseClick(o.BackRestBtn, Qt::LeftButton);
    EXPECT_EQ(Dialogs.LastFolderTitle, backup ? kBackupTitle : kRestoreTitle);
    EXPECT_EQ(o.WKFOLDER, chosen);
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
  // A restore of a whole backup of Area and Volume, answering Yes to every file it replaces;
  // its report.
  QString RestoreEverything() {
    Dialogs.Answers.assign(6, TModalResult::mrYes);
    Press(false);
    // Files already as the backup has them are not asked about.
    Dialogs.Answers.clear();
    auto shown = TakeDialogs();
    const QString report = TakeReport(shown);
    EXPECT_TRUE(report.startsWith("Restore from \"" + Backup() + "\": ")) << report.toStdString();
    EXPECT_EQ(BackToTheBackup(report), QStringList({"Area.cds", "EqtnDtl.cds", "EqtnHdr.cds",
                                                    "EqtnMtch.cds", "Options.CDS", "Volume.cds"}))
        << report.toStdString();
    return report;
  }
  // The files a restore's report names as restored or as already as in the backup, sorted.
  static QStringList BackToTheBackup(const QString& report) {
    static const QRegularExpression named(QStringLiteral(
        "(?:: restored |\nAlready as in the backup, left as they were: )([^\n]*)\\."));
    QStringList names;
    for (auto m = named.globalMatch(report); m.hasNext();)
      names << m.next().captured(1).split(QStringLiteral(", "));
    names.sort();
    return names;
  }
  // The options as a restore puts them in place: the data folder named is this folder's own.
  static QList<QVariantMap> AsRestored(QList<QVariantMap> options) {
    for (QVariantMap& r : options) r[Options::FilePath] = QStringLiteral("Files/");
    return options;
  }
  // The closing lines of a restore of a backup holding the options, whose equations replaced
  // Area and Volume.
  QString AsideAndSettings() const {
    const QStringList aside = QDir(Path("Files")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    EXPECT_EQ(aside.size(), 1);
    return "\nData tables of equations not in the equation list after this restore were moved to "
           "\"" +
           Path("Files/" + aside.value(0)) + "/\": Area.cds, Volume.cds.";
  }
  // The one folder inside the data folder where a restore kept what it replaced or moved aside.
  QString Aside() const {
    const QStringList aside = QDir(Path("Files")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    EXPECT_EQ(aside.size(), 1);
    return Path("Files/" + aside.value(0)) + "/";
  }
  // The closing lines of a restore that say where the files it replaced were kept.
  QString KeptAside(const QString& records, const QString& tables = QString()) const {
    QString lines;
    if (!records.isEmpty())
      lines += "\nThe record files it replaced were kept in \"" + Aside() +
               "Record files/\": " + records + ".";
    if (!tables.isEmpty())
      lines += "\nThe data tables it replaced were kept in \"" + Aside() + "\": " + tables + ".";
    return lines;
  }
  // A size as users read "kB": thousands of bytes (a folder aside holds less than a megabyte).
  static QString SizeInKilobytes(qint64 bytes) {
    EXPECT_GE(bytes, 1000);
    EXPECT_LT(bytes, 1000 * 1000);
    return QLocale().toString(bytes / 1000.0, 'f', 1) + " kB";
  }
  // The closing line that says how much the folder aside keeps, counted on the disk.
  QString KeptSize() const {
    qint64 files = 0, bytes = 0;
    for (QDirIterator it(Aside(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
      bytes += it.nextFileInfo().size();
      ++files;
    }
    EXPECT_GT(files, 0);
    return "\nThe files it replaced or moved aside are kept in \"" + Aside() + "\" (" +
           QString::number(files) + " files, " + SizeInKilobytes(bytes) + ").";
  }
  // The question asked when the equation, variable and link files would come from two times.
  static QString MixQuestion(const QString& replaced, const QString& kept) {
    return "The files EqtnHdr.cds, EqtnDtl.cds and EqtnMtch.cds belong together: the equations, "
           "their variables and their links. This restore would replace " +
           replaced + " with the backup's and keep this folder's " + kept +
           ", so equations and their variables or links would no longer match. Do you want to "
           "Replace them all the same ? No restores none of the three.";
  }
  // A backup into blocked, a path below the file made there (no folder can be made below a
  // file), is refused in the words of any write there.
  void ExpectBackupBelowAFileRefused(const QString& blocked) {
    {
      QFile file(blocked);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    Press(true, blocked);
    const auto shown = TakeDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Text, "The folder \"" + QDir::toNativeSeparators(blocked) +
                                 "\" cannot be written to, so \"" +
                                 QDir::toNativeSeparators(blocked + "/Tables") +
                                 "\" could not be written: nothing was saved. Every file is as it "
                                 "was before the action.");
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
  EXPECT_EQ(Files(Backup()), QStringList{"Backup files.txt"} + kBackupFiles.first(4))
      << "the groups file is not backed up";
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
                "\": restored EqtnHdr.cds, EqtnDtl.cds, EqtnMtch.cds, Options.CDS, Alpha.cds." +
                kUncheckedCopies +
                KeptAside("EqtnHdr.cds, EqtnDtl.cds, EqtnMtch.cds, Options.cds") +
                AsideAndSettings() + KeptSize() +
                "\nThe restored settings take effect when Quillfer starts again.");
  EXPECT_EQ(
      Questions(shown),
      QStringList({ReplaceQuestion(Path(Header::File)), ReplaceQuestion(Path(Variables::File)),
                   ReplaceQuestion(Path(Links::File)), ReplaceQuestion(Path(Options::File))}));

  EXPECT_EQ(TreeNames(), QStringList({"Alpha", "Beta"}));
  EXPECT_EQ(ChildNames(Top(0)), QStringList({"Beta"})) << "the restored link is in the tree";
  EXPECT_EQ(Entries(EquationsTab(w).CMBFILE()), QStringList({"Alpha", "Beta"}));
  EXPECT_EQ(EquationsTab(w).Edit2()->text(), QStringLiteral("Alpha"))
      << "a restored equation is current";
  EXPECT_EQ(ReadTable(Path(Header::File)), ReadTable(Backup(Header::File)));
  EXPECT_EQ(ReadTable(Path(Variables::File)), ReadTable(Backup(Variables::File)));
  EXPECT_EQ(ReadTable(Path(Links::File)), ReadTable(Backup(Links::File)));
  EXPECT_EQ(ReadTable(Path(Options::File)), AsRestored(ReadTable(Backup("Options.CDS"))))
      << "the options file of this folder is replaced, whatever the letter case";
  EXPECT_FALSE(Files(Path("")).contains("Options.CDS"));
  EXPECT_EQ(ReadTable(Path("Files/Alpha.cds")), ReadTable(Backup("Alpha.cds")));
  EXPECT_EQ(Files(Path("Files")), QStringList({"Alpha.cds"}))
      << "record files are not copied into the data folder, nothing is left half-written, and "
         "the tables of equations the backup does not hold are moved aside";
  EXPECT_EQ(FileBytes(Path(Groups::File)), groups);

  // The restored files are the ones the program works on from now on.
  CloseWindow();
  TQuillfer1& again = Open();
  EXPECT_EQ(Work().Values.START_EQUATN, QStringLiteral("Beta"));
  EXPECT_EQ(EquationsTab(again).Edit2()->text(), QStringLiteral("Beta"));
}

// The Share tab, looked at before a restore, lists the restored equations and links when it is
// looked at again: Send reads the equations it lists.
TEST_F(BackupRestoreTest, TheShareTreeListsTheRestoredEquationsAndLinks) {
  StartOnTwoEquations();
  TSetOptions1& o = *OptionsWindow(*Window);
  const auto showShare = [&] {
    QTabBar* bar = o.TabControl1->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {},
                      bar->tabRect(o.TabControl1->indexOf(o.TabItemShare)).center());
  };
  QTest::mouseClick(EquationsTab(*Window).OptnBtn(), Qt::LeftButton);
  showShare();
  TShareTab& share = *SharePage(*Window);
  const auto listed = [&] {
    QStringList names;
    for (int i = 0; i < share.TreeView1->topLevelItemCount(); ++i) {
      const QTreeWidgetItem* top = share.TreeView1->topLevelItem(i);
      QString entry = top->data(0, TShareTab::TagStringRole).toString();
      for (int k = 0; k < top->childCount(); ++k)
        entry += " <" + top->child(k)->data(0, TShareTab::TagStringRole).toString();
      names << entry;
    }
    return names;
  };
  ASSERT_EQ(listed(), QStringList({"Area <Volume", "Volume"}));
  // Area stays, Volume goes, Gamma comes, and Gamma now feeds Area.
  WriteTable(Backup(Header::File), Header::Fields(),
             {EquationRecord(1, "Area", "l*w"), EquationRecord(9, "Gamma", "g*2")});
  WriteTable(Backup(Variables::File), Variables::Fields(),
             {VariableRecord(1, "Area", "l", 2), VariableRecord(9, "Gamma", "g", 3)});
  WriteTable(Backup(Links::File), Links::Fields(), {LinkRecord(1, 9, "w")});
  Dialogs.Answers.assign(3, TModalResult::mrYes);
  Press(false);
  TakeDialogs();
  showShare();
  EXPECT_EQ(listed(), QStringList({"Area <Gamma", "Gamma"}));
}

// A restore whose current equation has the same header record as before, with other variables,
// shows the restored variables: the tables were replaced, not moved.
TEST_F(BackupRestoreTest, RestoreShowsTheRestoredVariablesOfAnUnchangedHeader) {
  TQuillfer1& w = StartOnTwoEquations();
  const TEquationsTabDriver eqTab(w);
  ASSERT_EQ(eqTab.Edit2()->text(), QStringLiteral("Area"));
  ASSERT_EQ(Cell(eqTab.StrGrid1(), 0, 2).toDouble(), 2);
  for (const auto& [from, to] : {std::pair{Path(Header::File), Backup(Header::File)},
                                 std::pair{Path(Links::File), Backup(Links::File)},
                                 std::pair{Path(Options::File), Backup("Options.CDS")}})
    ASSERT_TRUE(QFile::copy(from, to)) << from.toStdString();
  WriteTable(Backup(Variables::File), Variables::Fields(),
             {VariableRecord(1, "Area", "l", 7), VariableRecord(1, "Area", "w", 3),
              VariableRecord(2, "Volume", "h", 3)});
  // The variables and the options differ from this folder's; the rest is copied as it is.
  Dialogs.Answers.assign(2, TModalResult::mrYes);
  Press(false);
  TakeDialogs();
  EXPECT_EQ(eqTab.Current()->ID(), 1);
  EXPECT_EQ(eqTab.Edit2()->text(), QStringLiteral("Area"));
  ASSERT_EQ(eqTab.StrGrid1()->rowCount(), 2);
  EXPECT_EQ(Cell(eqTab.StrGrid1(), 0, 2).toDouble(), 7);
  EXPECT_EQ(Cell(eqTab.StrGrid1(), 1, 0), QStringLiteral("w"));
  EXPECT_EQ(ListTexts(GraphsTab(w).ListBox1()), QStringList({"l", "w", "Result"}));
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
  // The options and Area's table differ from their copies and are replaced; the other record
  // files are as the backup has them, and Volume's table is copied unasked.
  Dialogs.Answers.assign(2, TModalResult::mrYes);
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
      {"a record file that is not a table", Variables::File,
       [](const QString& path) {
         QFile file(path);
         ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         file.write("half a file");
       }},
      {"a record file of another layout", Variables::File,
       [](const QString& path) { WriteTable(path, Header::Fields(), {}); }},
      {"a record file whose appended change is cut short", Variables::File,
       [](const QString& path) {
         WriteTable(path, Variables::Fields(), {VariableRecord(7, "Alpha", "a", 1)});
         QVector<QVariant> put = ReadTableFile(path).Rows.at(0);
         put[Variables::Fields().size() - 1] = QVariant();
         const TTableFileExtent extent = TableFileExtent(path);
         const QByteArray block =
             EncodeChangeBlock(Variables::Fields(), {2, {}, {put}}, extent.BaseEnd, extent.Size);
         QFile file(path);
         ASSERT_TRUE(file.open(QIODevice::Append));
         file.write(block.left(block.size() - 3));
       }},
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
    EXPECT_TRUE(
        shown[0].Text.startsWith("The backup's file \"" + Backup(c.Faulty) + "\" cannot be read: "))
        << shown[0].Text.toStdString();
    EXPECT_EQ(shown[0].Text.count(c.Faulty), 1) << "the file is named once";
    EXPECT_TRUE(shown[0].Text.endsWith("No file was restored."));
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(TreeNames(), QStringList({"Area", "Volume"}));
  }
  (void)w;
}

// Blocks of changes appended to the tables: a backup holds the tables they leave, written whole;
// a restore reads a backup's blocks and brings back the records they leave.
TEST_F(BackupRestoreTest, TablesWithChangesAppendedAreBackedUpWholeAndRestoredAsTheyRead) {
  StartOnTwoEquations();
  const QDateTime now = QDateTime::currentDateTimeUtc();
  AppendChanges(Path("Files/Volume.cds"),
                {3, {}, {{1LL, 1.0, 2.0, 3.0, 6.0, now}, {2LL, 2.0, 2.0, 2.0, 8.0, now}}});
  AppendChanges(Path("Files/Volume.cds"), {3, {1}, {}});
  ASSERT_EQ(ReadTable(Path("Files/Volume.cds")).size(), 1);
  Press(true);
  TakeDialogs();
  const TTableFileExtent copied = TableFileExtent(Backup("Tables/Volume.cds"));
  EXPECT_EQ(copied.BaseEnd, copied.Size) << "the copy holds no blocks";
  EXPECT_EQ(ReadTable(Backup("Tables/Volume.cds")), ReadTable(Path("Files/Volume.cds")));

  // A backup whose header file and data table have changes appended.
  QDir(Backup()).removeRecursively();
  QDir().mkpath(Backup());
  WriteTable(Backup(Header::File), Header::Fields(),
             {EquationRecord(7, "Alpha", "a+b"), EquationRecord(8, "Beta", "c*2")});
  WriteTable(Backup(Variables::File), Variables::Fields(),
             {VariableRecord(7, "Alpha", "a", 1), VariableRecord(7, "Alpha", "b", 4),
              VariableRecord(8, "Beta", "c", 9)});
  WriteTable(Backup(Links::File), Links::Fields(), {});
  WriteTable(Backup("Alpha.cds"), DataTable::Fields({"a", "b"}),
             {{{"a", 1.0}, {"b", 4.0}, {"Result", 5.0}}});
  TTableFileContent header = ReadTableFile(Backup(Header::File));
  QVector<QVariant> beta = header.Rows.at(1);
  for (int f = 0; f < header.FieldDefs.size(); ++f)
    if (header.FieldDefs[f].Name == Header::Equation) beta[f] = QStringLiteral("c*3");
  AppendChanges(Backup(Header::File), {header.NextAutoInc, {}, {beta}});
  AppendChanges(Backup("Alpha.cds"), {3, {}, {{2LL, 2.0, 3.0, 5.0, now}}});
  Dialogs.Answers.assign(3, TModalResult::mrYes);
  Press(false);
  TakeDialogs();
  EXPECT_EQ(TreeNames(), QStringList({"Alpha", "Beta"}));
  const QList<QVariantMap> restored = ReadTable(Path(Header::File));
  ASSERT_EQ(restored.size(), 2);
  EXPECT_EQ(restored[1].value(Header::Equation).toString(), QStringLiteral("c*3"));
  EXPECT_EQ(restored, ReadTable(Backup(Header::File)));
  EXPECT_EQ(ReadTable(Path("Files/Alpha.cds")).size(), 2);
  EXPECT_EQ(ReadTable(Path("Files/Alpha.cds")), ReadTable(Backup("Alpha.cds")));
}

// A data table without a Result column, which the program opens, edits and saves, was backed
// up and then refused by the restore as "not a table of the expected layout".
TEST_F(BackupRestoreTest, EveryTableTheProgramReadsComesBackFromItsOwnBackup) {
  StartOnTwoEquations();
  CloseWindow();
  QVector<TFieldDef> noResult = DataTable::Fields({"l", "w"});
  noResult.resize(3);  // ID, l, w
  WriteTable(Path("Files/Area.cds"), noResult, {{{"l", 2.0}, {"w", 5.0}}});
  TQuillfer1& w = Open();
  ASSERT_EQ(Inside(w).OpenTable()->Table().FileName(), Path("Files/Area.cds"))
      << "the program reads it";
  Press(true);
  EXPECT_TRUE(TakeDialogs().empty());
  const QList<QVariantMap> area = ReadTable(Backup("Tables/Area.cds"));
  ASSERT_FALSE(area.isEmpty());
  RestoreEverything();
  EXPECT_EQ(ReadTable(Path("Files/Area.cds")), area);
  EXPECT_EQ(ReadTable(Path("Files/Volume.cds")), ReadTable(Backup("Tables/Volume.cds")));
}

// One damaged table of a backup refused the whole restore: with one bad table of thousands,
// nothing could be brought back. The damaged table is named with what is wrong in words, and at
// the user's Yes the rest is restored; the damaged copy lies beside this folder's table, which
// stays.
TEST_F(BackupRestoreTest, ADamagedTableOfABackupIsNamedAndTheRestRestored) {
  struct TCase {
    const char* Name;
    std::function<QByteArray(const QByteArray&)> Damage;
    QString Why;
  };
  const std::vector<TCase> cases = {
      {"emptied", [](const QByteArray&) { return QByteArray(); }, "it is empty"},
      {"cut short", [](const QByteArray& b) { return b.left(b.size() - 6); }, "it is cut short"},
      {"overwritten", [](const QByteArray& b) { return QByteArray(b.size(), 'x'); },
       "it does not hold a table of Quillfer"},
  };
  StartOnTwoEquations();
  WriteTable(Path("Files/Volume.cds"), DataTable::Fields({"l", "w", "h"}),
             {{{"h", 1.0}}, {{"h", 2.0}}, {{"h", 3.0}}});
  Press(true);
  EXPECT_TRUE(TakeDialogs().empty());
  // As a backup made before backups listed their files: the reader tells the damage.
  ASSERT_TRUE(QFile::remove(Backup("Backup files.txt")));
  const QByteArray volume = FileBytes(Backup("Tables/Volume.cds"));
  const QByteArray here = FileBytes(Path("Files/Volume.cds"));
  int k = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    ++k;
    const QByteArray damaged = c.Damage(volume);
    {
      QFile file(Backup("Tables/Volume.cds"));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
      file.write(damaged);
    }
    // Yes to restoring the rest without the damaged table; the first restore replaces the
    // options and Area's table, the other files being as the backup has them, and the next ones
    // find every file as the first one left it.
    const size_t asked = k == 1 ? 3 : 1;
    Dialogs.Answers.assign(asked, TModalResult::mrYes);
    Press(false);
    auto shown = TakeDialogs();
    const QString report = TakeReport(shown);
    const QString keptAs =
        Path("Files/Volume.cds.damaged") + (k == 1 ? QString() : QString::number(k));
    EXPECT_EQ(BackToTheBackup(report), QStringList({"Area.cds", "EqtnDtl.cds", "EqtnHdr.cds",
                                                    "EqtnMtch.cds", "Options.CDS"}))
        << report.toStdString();
    EXPECT_TRUE(
        report.contains("\nData tables of the backup that cannot be read, not restored: "
                        "Volume.cds (" +
                        c.Why + "; kept as \"" + keptAs + "\")."))
        << report.toStdString();
    ASSERT_EQ(shown.size(), asked) << "one question about the damaged table";
    EXPECT_TRUE(shown[0].Text.startsWith("The backup's file \"" + Backup("Tables/Volume.cds") +
                                         "\" is damaged: " + c.Why + ".\n"))
        << shown[0].Text.toStdString();
    EXPECT_EQ(ReadTable(Path("Files/Area.cds")), ReadTable(Backup("Tables/Area.cds")));
    EXPECT_EQ(FileBytes(Path("Files/Volume.cds")), here) << "this folder's table stays";
    EXPECT_EQ(FileBytes(keptAs), damaged) << "the backup's copy, as it is";
  }
}

// Flips the lowest bit of the last byte of the first occurrence of `value` in the file: the
// file still reads as a table, with another value in one field.
void FlipBitIn(const QString& path, const QByteArray& value) {
  QByteArray bytes = FileBytes(path);
  const qsizetype at = bytes.indexOf(value);
  ASSERT_GE(at, 0) << path.toStdString();
  bytes[at + value.size() - 1] = static_cast<char>(bytes[at + value.size() - 1] ^ 1);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
}

// A text as a table file holds it (UTF-16, high byte first).
QByteArray StoredText(const QString& text) {
  QByteArray bytes;
  for (const QChar c : text) bytes.append(static_cast<char>(c.unicode() >> 8)).append(c.toLatin1());
  return bytes;
}

// A double as a table file holds it (high byte first).
QByteArray StoredNumber(double value) {
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  out << value;
  return bytes;
}

// A bit flipped in a copy on the backup medium read as a sound table: the restore brought the
// damaged value back and sealed it as the library's own. The backup's list of what it wrote
// tells the copy, which is named, and nothing is restored.
TEST_F(BackupRestoreTest, ACopyDamagedAfterTheBackupIsNamedAtRestoreAndNothingChanges) {
  struct TCase {
    QString Copy;
    QByteArray Value;  // the value the flip falls in
  };
  const std::vector<TCase> cases = {
      {Header::File, StoredText("Area")},
      {Variables::File, StoredText("Area")},
      {"Options.CDS", StoredText("Area")},
      {"Tables/Area.cds", StoredNumber(5.0)},
  };
  StartOnTwoEquations();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Copy.toStdString());
    QDir(Backup()).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(Backup()));
    Press(true);
    EXPECT_TRUE(TakeDialogs().empty());
    const QByteArray sound = FileBytes(Backup(c.Copy));
    FlipBitIn(Backup(c.Copy), c.Value);
    const QMap<QString, QByteArray> before = Snapshot();
    const bool table = c.Copy.startsWith("Tables/");
    // A damaged data table leaves the choice to restore the rest; No restores nothing.
    if (table) Dialogs.Answers.push_back(TModalResult::mrNo);
    Press(false);
    const auto shown = TakeDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Type, TMsgDlgType::mtWarning);
    EXPECT_EQ(shown[0].Buttons, table ? mbYes | mbNo : mbOK);
    const QString named = "The backup's file \"" + QDir::toNativeSeparators(Backup(c.Copy)) +
                          "\" is damaged: its contents are no longer those the backup wrote.";
    EXPECT_TRUE(shown[0].Text.startsWith(named)) << shown[0].Text.toStdString();
    EXPECT_EQ(shown[0].Text.endsWith("No file was restored."), !table);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(TreeNames(), QStringList({"Area", "Volume"}));

    // Put back as it was written, the copy is restored.
    QFile file(Backup(c.Copy));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(sound);
    file.close();
    RestoreEverything();
  }
}

// A backup made before backups listed their files holds no list: it is restored as before, and
// the report says that its copies could not be checked.
TEST_F(BackupRestoreTest, ABackupWithoutItsListOfFilesIsRestored) {
  StartOnTwoEquations();
  Press(true);
  ASSERT_TRUE(QFile::remove(Backup("Backup files.txt")));
  const QString report = RestoreEverything();
  // The user learns that nothing vouched for the copies.
  EXPECT_TRUE(report.contains(kUncheckedCopies)) << report.toStdString();
  EXPECT_EQ(ReadTable(Path("Files/Area.cds")), ReadTable(Backup("Tables/Area.cds")));
  // A backup with its list says nothing of it.
  Dialogs.Answers.assign(6, TModalResult::mrYes);
  Press(true);
  TakeDialogs();
  Dialogs.Answers.assign(1, TModalResult::mrYes);  // the one file that differs from its copy
  Press(false);
  auto shown = TakeDialogs();
  EXPECT_FALSE(TakeReport(shown).contains(kUncheckedCopies));
}

// A damaged list cannot vouch for any copy: the restore says so and changes nothing.
TEST_F(BackupRestoreTest, ADamagedListOfTheBackupsFilesRestoresNothing) {
  StartOnTwoEquations();
  Press(true);
  FlipBitIn(Backup("Backup files.txt"), "Tables/Area.cds");
  const QMap<QString, QByteArray> before = Snapshot();
  Press(false);
  const auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].Text,
            "The list \"" + QDir::toNativeSeparators(Backup("Backup files.txt")) +
                "\" of the backup's files is damaged, so its copies cannot be told from damaged "
                "ones. To restore them unchecked all the same, remove the list first. No file "
                "was restored.");
  EXPECT_EQ(Snapshot(), before);
}

// A backup into a folder that cannot hold files said only "Unable to create directory" of a
// folder of its own.
TEST_F(BackupRestoreTest, ABackupIntoAFolderThatCannotBeWrittenToSaysSoInWords) {
  StartOnTwoEquations();
  // Files cannot be made below a file; a read-only folder cannot be made where tests run as
  // the super-user.
  const QString blocked = Backup("Blocked");
  ExpectBackupBelowAFileRefused(blocked);
  EXPECT_EQ(FileBytes(blocked), QByteArray());
}

// Every file below the folder, by its path inside it.
QStringList FilesBelow(const QString& folder) {
  QStringList names;
  for (QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
       it.hasNext();)
    names << QDir(folder).relativeFilePath(it.next());
  names.sort();
  return names;
}

// A backup onto a disk with room for its first files only: the full disk is told in its words,
// the working files stay as they were and no part of the backup stays behind.
TEST_F(BackupRestoreTest, ChildBacksUpOntoAFullDisk) {
  if (!qEnvironmentVariableIsSet("QF_SMALL_DISK")) GTEST_SKIP() << "run on a small disk only";
  const QString disk = qEnvironmentVariable("QF_SMALL_DISK");
  StartOnTwoEquations();
  const QMap<QString, QByteArray> before = Snapshot();
  const QString target = disk + "/Backup";
  ASSERT_TRUE(QDir().mkpath(target));
  ASSERT_TRUE(FillDisk(disk));
  {
    QFile filler(disk + "/filler");
    ASSERT_TRUE(filler.resize(filler.size() - 8192));
  }
  Press(true, target);
  const auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 1u) << shown.back().Text.toStdString();
  EXPECT_TRUE(shown[0].Text.startsWith("The disk holding \"" + QDir::toNativeSeparators(target)) &&
              shown[0].Text.contains("\" is full: "))
      << shown[0].Text.toStdString();
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(FilesBelow(target), QStringList()) << "nothing of the backup stays";
}

TEST_F(BackupRestoreTest, ABackupOntoAFullDiskIsToldAndLeavesNothing) {
  QTemporaryDir disk;
  const QString output =
      RunChildTestOnSmallDisk("BackupRestoreTest.ChildBacksUpOntoAFullDisk", Path(""), disk.path());
  if (output.isEmpty()) GTEST_SKIP() << "no small disk can be made here";
  EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

// A restore from a backup folder that cannot be written (a read-only medium) reads it and
// brings it back like any other, writing nothing there.
TEST_F(BackupRestoreTest, ChildRestoresFromAReadOnlyBackup) {
  if (!qEnvironmentVariableIsSet("QF_READ_ONLY")) GTEST_SKIP() << "run on a read-only folder only";
  const QString backup = qEnvironmentVariable("QF_READ_ONLY");
  StartOnTwoEquations();
  Dialogs.Answers.assign(3, TModalResult::mrYes);
  Press(false, backup);
  auto shown = TakeDialogs();
  const QString report = TakeReport(shown);
  EXPECT_TRUE(report.startsWith("Restore from \"" + backup +
                                "\": restored EqtnHdr.cds, EqtnDtl.cds, EqtnMtch.cds, Alpha.cds."))
      << report.toStdString();
  EXPECT_EQ(shown.size(), 3u) << "one question per record file replaced";
  EXPECT_EQ(ReadTable(Path(Header::File)), ReadTable(backup + "/" + Header::File));
  EXPECT_EQ(ReadTable(Path(Variables::File)), ReadTable(backup + "/" + Variables::File));
  EXPECT_EQ(ReadTable(Path("Files/Alpha.cds")), ReadTable(backup + "/Alpha.cds"));
  EXPECT_EQ(TreeNames(), QStringList({"Alpha"}));
}

TEST_F(BackupRestoreTest, ARestoreFromAReadOnlyBackupWritesNothingThere) {
  ASSERT_TRUE(QDir().mkpath(Backup()));
  WriteTable(Backup(Header::File), Header::Fields(), {EquationRecord(7, "Alpha", "a+b")});
  WriteTable(Backup(Variables::File), Variables::Fields(),
             {VariableRecord(7, "Alpha", "a", 1), VariableRecord(7, "Alpha", "b", 4)});
  WriteTable(Backup(Links::File), Links::Fields(), {});
  WriteTable(Backup("Alpha.cds"), DataTable::Fields({"a", "b"}),
             {{{"a", 1.0}, {"b", 4.0}, {"Result", 5.0}}});
  QMap<QString, QByteArray> before;
  for (const QString& name : FilesBelow(Backup())) before[name] = FileBytes(Backup(name));
  const QString output = RunChildTestOnReadOnlyFolder(
      "BackupRestoreTest.ChildRestoresFromAReadOnlyBackup", Path(""), Backup());
  if (output.isEmpty()) GTEST_SKIP() << "no read-only folder can be made here";
  EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
  QMap<QString, QByteArray> after;
  for (const QString& name : FilesBelow(Backup())) after[name] = FileBytes(Backup(name));
  EXPECT_TRUE(after == before) << FilesBelow(Backup()).join(", ").toStdString();
}

// Every file below the folder with its bytes, by its path inside it.
QMap<QString, QByteArray> BytesBelow(const QString& folder) {
  QMap<QString, QByteArray> bytes;
  for (const QString& name : FilesBelow(folder))
    bytes[name] = FileBytes(QDir(folder).filePath(name));
  return bytes;
}

// A disk that fills up at one file of a backup or a restore: the message says so in words,
// nothing half-written stays in the folder written to, and the library is as it was.
TEST_F(BackupRestoreTest, ADiskThatFillsUpLeavesTheLibraryAndTheTargetAsTheyWere) {
  struct TCase {
    bool Backup;
    QString Failing;  // the end of the path whose write fails
  };
  const std::vector<TCase> cases = {
      {true, "Backup/EqtnDtl.cds"}, {true, "Tables/Volume.cds"}, {true, "Backup files.txt"},
      {false, "Files/Volume.cds"},  {false, "/Options.cds"},     {false, "/EqtnHdr.cds"},
  };
  StartOnTwoEquations();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Failing.toStdString());
    QDir(Backup()).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(Backup()));
    if (!c.Backup) {
      Press(true);
      ASSERT_TRUE(TakeDialogs().empty());
    }
    const QMap<QString, QByteArray> library = Snapshot();
    const QMap<QString, QByteArray> backup = BytesBelow(Backup());
    TFileCommit::WriteHook = [&c](const QString& target) {
      if (target.endsWith(c.Failing)) throw EInOutError(QStringLiteral("No space left on device."));
    };
    if (!c.Backup) Dialogs.Answers.assign(6, TModalResult::mrYes);
    Press(c.Backup);
    TFileCommit::WriteHook = nullptr;
    Dialogs.Answers.clear();
    const auto shown = TakeDialogs();
    ASSERT_FALSE(shown.empty());
    EXPECT_TRUE(shown.back().Text.contains("\" is full: nothing was saved."))
        << shown.back().Text.toStdString();
    EXPECT_EQ(Snapshot(), library);
    EXPECT_EQ(BytesBelow(Backup()), backup);
    EXPECT_TRUE(QDir(Path("Files")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty())
        << "no folder aside is left";
  }
}

// A backup into a folder the user may not write to (a read-only medium): told in words, nothing
// written there, the library as it was.
TEST_F(BackupRestoreTest, ChildBacksUpIntoAReadOnlyFolder) {
  if (!qEnvironmentVariableIsSet("QF_READ_ONLY")) GTEST_SKIP() << "run on a read-only folder only";
  const QString target = qEnvironmentVariable("QF_READ_ONLY");
  StartOnTwoEquations();
  const QMap<QString, QByteArray> library = Snapshot();
  Press(true, target);
  const auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(shown[0].Text.startsWith("The folder \"" + QDir::toNativeSeparators(target) +
                                       "\" cannot be written to, so "))
      << shown[0].Text.toStdString();
  EXPECT_TRUE(shown[0].Text.contains("nothing was saved")) << shown[0].Text.toStdString();
  EXPECT_EQ(Snapshot(), library);
}

TEST_F(BackupRestoreTest, ABackupIntoAReadOnlyFolderSaysSoAndWritesNothing) {
  const QString target = Backup("ReadOnly");
  ASSERT_TRUE(QDir().mkpath(target));
  const QString output = RunChildTestOnReadOnlyFolder(
      "BackupRestoreTest.ChildBacksUpIntoAReadOnlyFolder", Path(""), target);
  if (output.isEmpty()) GTEST_SKIP() << "no read-only folder can be made here";
  EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
  EXPECT_EQ(FilesBelow(target), QStringList());
}

// A restore into a data folder that cannot be written (a read-only medium): told in words, and
// every file of the library stays as it was.
TEST_F(BackupRestoreTest, ChildRestoresIntoAReadOnlyDataFolder) {
  if (!qEnvironmentVariableIsSet("QF_READ_ONLY") || !EnterChildFolder())
    GTEST_SKIP() << "run on a read-only data folder only";
  Restart();
  Dialogs.Answers.assign(6, TModalResult::mrYes);
  Press(false, qEnvironmentVariable("QF_RESTORE_FROM"));
  Dialogs.Answers.clear();
  const auto shown = TakeDialogs();
  ASSERT_FALSE(shown.empty());
  EXPECT_TRUE(shown.back().Text.contains(" cannot be written to, so ") &&
              shown.back().Text.contains("nothing was saved"))
      << shown.back().Text.toStdString();
}

TEST_F(BackupRestoreTest, ARestoreIntoAReadOnlyDataFolderSaysSoAndChangesNothing) {
  StartOnTwoEquations();
  Press(true);
  ASSERT_TRUE(TakeDialogs().empty());
  CloseWindow();
  const QMap<QString, QByteArray> library = Snapshot();
  qputenv("QF_RESTORE_FROM", Backup().toLocal8Bit());
  const QString output = RunChildTestOnReadOnlyFolder(
      "BackupRestoreTest.ChildRestoresIntoAReadOnlyDataFolder", Path(""), Path("Files"));
  qunsetenv("QF_RESTORE_FROM");
  if (output.isEmpty()) GTEST_SKIP() << "no read-only folder can be made here";
  EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
  EXPECT_EQ(Snapshot(), library);
  EXPECT_TRUE(QDir(Path("Files")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
}

// A backup of a library with a damaged data table stopped with the reader's raw text ("is not a
// table file: bad field definition") and backed up nothing. The damage is named in words, and
// every file that reads is backed up.
TEST_F(BackupRestoreTest, ABackupOfADamagedTableNamesItAndBacksUpTheRest) {
  StartOnTwoEquations();
  const QString volume = Path("Files/Volume.cds");
  QByteArray bytes = FileBytes(volume);
  bytes.chop(bytes.size() / 3);
  {
    QFile f(volume);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  Press(true);
  const auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].Type, TMsgDlgType::mtWarning);
  EXPECT_TRUE(shown[0].Text.startsWith("The file \"" + QDir::toNativeSeparators(volume) +
                                       "\" cannot be read (") &&
              shown[0].Text.endsWith(
                  ").\nIt was left out of the backup and left as it is; every other file was "
                  "backed up."))
      << shown[0].Text.toStdString();
  EXPECT_EQ(FilesBelow(Backup()), QStringList({"Backup files.txt", "EqtnDtl.cds", "EqtnHdr.cds",
                                               "EqtnMtch.cds", "Options.CDS", "Tables/Area.cds"}));
  EXPECT_EQ(ReadTable(Backup("Tables/Area.cds")), ReadTable(Path("Files/Area.cds")));
  EXPECT_EQ(FileBytes(volume), bytes);
}

// Two damaged tables are both named, and said of together.
TEST_F(BackupRestoreTest, ABackupOfTwoDamagedTablesSaysTheyWereLeftOut) {
  StartOnTwoEquations();
  WriteTable(Path("Files/Zeta.cds"), DataTable::Fields({"z"}), {});
  QStringList named;
  for (const char* name : {"Files/Volume.cds", "Files/Zeta.cds"}) {
    QByteArray bytes = FileBytes(Path(name));
    bytes.chop(bytes.size() / 3);
    QFile f(Path(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    named << QDir::toNativeSeparators(Path(name));
  }
  Press(true);
  const auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 1u);
  for (const QString& file : named)
    EXPECT_TRUE(shown[0].Text.contains("The file \"" + file + "\" cannot be read ("))
        << shown[0].Text.toStdString();
  EXPECT_TRUE(shown[0].Text.endsWith(
      ").\nThey were left out of the backup and left as they are; every other file was backed "
      "up."))
      << shown[0].Text.toStdString();
}

// A bit flipped in a sealed table of the library: the table is left out of the backup, not
// copied as sound, and the copy an earlier backup made of it stays there with what the list said
// of it, so that the backup still restores it.
TEST_F(BackupRestoreTest, ABackupOfATableWithAFlippedBitKeepsTheEarlierCopy) {
  StartOnTwoEquations();
  // Volume's table, not open in the window, sealed as the program writes it.
  const QString volume = Path("Files/Volume.cds");
  WriteTable(volume, DataTable::Fields({"l", "w", "h"}), {{{"h", 3.0}}});
  ASSERT_GT(TableFileExtent(volume).ChangesAt, TableFileExtent(volume).BaseEnd);
  Press(true);
  const QByteArray earlier = FileBytes(Backup("Tables/Volume.cds"));
  FlipBitIn(volume, StoredNumber(3.0));
  Dialogs.Answers.assign(6, TModalResult::mrYes);
  Press(true);
  auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 7u) << "six questions and the message";
  EXPECT_TRUE(shown[6].Text.startsWith("The file \"" + QDir::toNativeSeparators(volume) +
                                       "\" cannot be read ("))
      << shown[6].Text.toStdString();
  EXPECT_EQ(FileBytes(Backup("Tables/Volume.cds")), earlier);

  RestoreEverything();
  EXPECT_FALSE(QFile::exists(volume + ".damaged")) << "no copy is damaged";
  EXPECT_EQ(ReadTable(volume), ReadTable(Backup("Tables/Volume.cds")));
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
  // The options and Area's table differ from their copies; No keeps each of them. The two
  // tables belong to no equation: a restore leaves them in the backup, where they stay whole.
  Dialogs.Answers.assign(2, TModalResult::mrNo);
  Press(false);
  auto shown = TakeDialogs();
  EXPECT_TRUE(
      TakeReport(shown).endsWith("\nKept, not replaced: Options.cds, Area.cds.\nData tables of the "
                                 "backup that belong to none of the equations were left in "
                                 "the backup: " +
                                 longName + ", Zeta.cds."));
  EXPECT_EQ(shown.size(), 2u);
  EXPECT_FALSE(QFile::exists(Path("Files/" + longName)));
  EXPECT_FALSE(QFile::exists(Path("Files/Zeta.cds")));
  EXPECT_TRUE(Files(Backup("Tables")).contains(longName));
}

// The tree of the equations below, named like the program's own files.
const QStringList kNamedLikeRecordFiles = {"Area", "EQTNHDR", "groups", "options", "Volume"};

// Equations named like the program's own files, kept from before names were checked in any
// letter case: their tables landed beside the record copies of a backup, "options.cds" was then
// refused as a table of the wrong layout and "groups.cds" silently left out.
TEST_F(BackupRestoreTest, TablesNamedLikeRecordFilesComeBackFromNewAndOldBackups) {
  struct TCase {
    const char* Name;
    bool OldFlatBackup;
  };
  StartOnTwoEquations();
  Write({EquationRecord(1, "Area", "l*w"), EquationRecord(2, "Volume", "l*w*h"),
         EquationRecord(3, "options", "x"), EquationRecord(4, "groups", "x"),
         EquationRecord(5, "EQTNHDR", "x")},
        {VariableRecord(1, "Area", "l", 2), VariableRecord(2, "Volume", "h", 3)},
        {LinkRecord(1, 2, "w")}, {{Options::StrtEquation, "Area"}});
  Restart();
  const QList<QVariantMap> rows = {{{"x", 7.0}, {"Result", 7.0}}};
  for (const char* table : {"options.cds", "groups.cds", "EQTNHDR.cds"})
    WriteTable(Path(QStringLiteral("Files/") + table), DataTable::Fields({"x"}), rows);
  QMap<QString, QList<QVariantMap>> tables;
  for (const char* table : {"options.cds", "groups.cds", "EQTNHDR.cds", "Area.cds"})
    tables[table] = ReadTable(Path(QStringLiteral("Files/") + table));
  Press(true);
  EXPECT_EQ(Files(Backup()), QStringList{"Backup files.txt"} + kBackupFiles.first(4));
  for (const TCase& c : {TCase{"backup with a subfolder for tables", false},
                         TCase{"old backup with every file side by side", true}}) {
    SCOPED_TRACE(c.Name);
    if (c.OldFlatBackup) {
      for (const QString& name : Files(Backup("Tables")))
        ASSERT_TRUE(QFile::rename(Backup("Tables/" + name), Backup(name)));
      ASSERT_TRUE(QDir(Backup("Tables")).removeRecursively());
      ASSERT_TRUE(QFile::remove(Backup("Backup files.txt")));  // older than the list
    }
    for (const char* table : {"options.cds", "groups.cds", "EQTNHDR.cds", "Area.cds"})
      QFile::remove(Path(QStringLiteral("Files/") + table));
    const QList<QVariantMap> options = ReadTable(Path(Options::File));
    // The options differ from their copy until a restore has made them this folder's own; the
    // other files are as the backup has them.
    const size_t asked = c.OldFlatBackup ? 0 : 1;
    Dialogs.Answers.assign(asked, TModalResult::mrYes);
    Press(false);
    auto shown = TakeDialogs();
    const QString report = TakeReport(shown);
    for (const char* table : {"options.cds", "groups.cds", "EQTNHDR.cds", "Area.cds"}) {
      EXPECT_EQ(ReadTable(Path(QStringLiteral("Files/") + table)), tables[table]) << table;
      EXPECT_TRUE(report.contains(table)) << report.toStdString();
    }
    EXPECT_EQ(shown.size(), asked);
    EXPECT_EQ(ReadTable(Path(Options::File)), AsRestored(options))
        << "the options are the options copy";
    EXPECT_EQ(TreeNames(), kNamedLikeRecordFiles);
  }
}

TEST_F(BackupRestoreTest, RestoreSaysWhatItRestoredWhatWasMissingAndWhatWasKept) {
  StartOnTwoEquations();
  WriteTable(Backup(Header::File), Header::Fields(), {EquationRecord(7, "Alpha", "a")});
  WriteTable(Backup(Links::File), Links::Fields(), {});
  ASSERT_TRUE(QDir().mkpath(Backup("Tables")));
  WriteTable(Backup("Tables/Alpha.cds"), DataTable::Fields({"a"}), {});
  const QByteArray links = FileBytes(Path(Links::File));
  // The equation file alone, with this folder's variables and links: asked once more.
  Dialogs.Answers = {TModalResult::mrYes, TModalResult::mrNo, TModalResult::mrYes};
  Press(false);
  auto shown = TakeDialogs();
  EXPECT_EQ(TakeReport(shown),
            "Restore from \"" + Backup() +
                "\": restored EqtnHdr.cds, Alpha.cds.\n"
                "Not in the backup, left as they were: EqtnDtl.cds, Options.CDS.\n"
                "Kept, not replaced: EqtnMtch.cds." +
                kUncheckedCopies + KeptAside("EqtnHdr.cds") + AsideAndSettings() + KeptSize());
  EXPECT_EQ(Questions(shown),
            QStringList({ReplaceQuestion(Path(Header::File)), ReplaceQuestion(Path(Links::File)),
                         MixQuestion("EqtnHdr.cds", "EqtnDtl.cds, EqtnMtch.cds")}));
  EXPECT_EQ(TreeNames(), QStringList({"Alpha"}));
  EXPECT_EQ(FileBytes(Path(Links::File)), links);
  EXPECT_TRUE(QFile::exists(Path("Files/Alpha.cds")));
}

// After a backup, Area was changed and Cyl added. A restore that kept the equation file but
// replaced the variable and link files left Cyl without variables and Area's table beside
// another time's variables, and the files it replaced were kept nowhere: no answer could be
// undone.
TEST_F(BackupRestoreTest, EveryFileARestoreReplacesIsKeptAsideToBePutBackByHand) {
  TQuillfer1& w = StartOnTwoEquations();
  Press(true);
  TypeInto(EquationsTab(w).Edit1(), "l*w*2");
  CurrentEquationFixture::Press(EquationsTab(w).SaveBtn());
  AddAndSave("Cyl", {{"r", "1"}, {"h", "2"}});
  ASSERT_EQ(TreeNames(), QStringList({"Area", "Cyl", "Volume"}));
  const QStringList records = {Header::File, Variables::File, Links::File, Options::File};
  const QStringList tables = {"Area.cds", "Volume.cds", "Cyl.cds"};
  QMap<QString, QList<QVariantMap>> before;
  for (const QString& f : records) before[f] = Unstamped(Path(f));
  for (const QString& t : tables) before[t] = ReadTable(Path("Files/" + t));

  // No to the equation file, Yes to the rest. The links and Volume's table are as the backup has
  // them: nothing of them is asked or kept.
  Dialogs.Answers.assign(5, TModalResult::mrYes);
  Dialogs.Answers[0] = TModalResult::mrNo;
  Press(false);
  auto shown = TakeDialogs();
  const QString report = TakeReport(shown);
  EXPECT_EQ(
      Questions(shown),
      QStringList({ReplaceQuestion(Path(Header::File)), ReplaceQuestion(Path(Variables::File)),
                   MixQuestion("EqtnDtl.cds", "EqtnHdr.cds"), ReplaceQuestion(Path(Options::File)),
                   ReplaceQuestion(Path("Files/Area.cds"))}));
  EXPECT_EQ(report, "Restore from \"" + Backup() +
                        "\": restored EqtnDtl.cds, Options.CDS, Area.cds.\nAlready as in the "
                        "backup, left as they were: EqtnMtch.cds, Volume.cds.\nKept, not "
                        "replaced: EqtnHdr.cds." +
                        KeptAside("EqtnDtl.cds, Options.cds", "Area.cds") + KeptSize() +
                        "\nThe restored settings take effect when Quillfer starts again.");
  const QString aside = Aside();
  EXPECT_EQ(Files(aside), QStringList({"Area.cds"}));
  EXPECT_EQ(Files(aside + "Record files"), QStringList({"EqtnDtl.cds", "Options.cds"}));
  EXPECT_EQ(ReadTable(Path("Files/Cyl.cds")), before["Cyl.cds"]) << "Cyl's table is not replaced";

  // Put back by hand, the kept files give the folder as it was before the restore.
  CloseWindow();
  for (const QString& f : Files(aside + "Record files")) {
    ASSERT_TRUE(QFile::remove(Path(f)));
    ASSERT_TRUE(QFile::copy(aside + "Record files/" + f, Path(f)));
  }
  for (const QString& t : Files(aside)) {
    ASSERT_TRUE(QFile::remove(Path("Files/" + t)));
    ASSERT_TRUE(QFile::copy(aside + t, Path("Files/" + t)));
  }
  for (const QString& f : records) EXPECT_EQ(Unstamped(Path(f)), before[f]) << f.toStdString();
  for (const QString& t : tables)
    EXPECT_EQ(ReadTable(Path("Files/" + t)), before[t]) << t.toStdString();
  Restart();
  ASSERT_EQ(TreeNames(), QStringList({"Area", "Cyl", "Volume"}));
  ClickTreeItem(tree_item::ID(Top(1)));
  EXPECT_EQ(EquationsTab(*Window).Edit2()->text(), QStringLiteral("Cyl"));
  ASSERT_EQ(EquationsTab(*Window).StrGrid1()->rowCount(), 2) << "Cyl has its variables again";
  QStringList variables = {Cell(EquationsTab(*Window).StrGrid1(), 0, 0),
                           Cell(EquationsTab(*Window).StrGrid1(), 1, 0)};
  variables.sort();
  EXPECT_EQ(variables, QStringList({"h", "r"}));
}

// Restoring the same backup again asked about every file and moved each one aside again, although
// each was byte for byte what the restore would write. A file as the backup has it is told as
// restored without a question and nothing of it is kept aside; one changed since is asked about
// and kept aside as before.
TEST_F(BackupRestoreTest, ARestoreMadeAgainAsksOnlyAboutTheFilesChangedSince) {
  TQuillfer1& w = StartOnTwoEquations();
  Press(true);
  RestoreEverything();
  const auto folders = [this] {
    return QDir(Path("Files")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  };
  const QStringList first = folders();
  const QString from = "Restore from \"" + Backup() + "\": ";

  const QMap<QString, QByteArray> before = Snapshot();
  Press(false);
  auto shown = TakeDialogs();
  EXPECT_EQ(TakeReport(shown), from +
                                   "no file was restored.\nAlready as in the backup, left as "
                                   "they were: EqtnHdr.cds, EqtnDtl.cds, EqtnMtch.cds, "
                                   "Options.CDS, Area.cds, Volume.cds.");
  EXPECT_EQ(Questions(shown), QStringList());
  EXPECT_EQ(folders(), first) << "no folder aside for a restore that replaced nothing";
  EXPECT_EQ(Snapshot(), before);

  TypeInto(EquationsTab(w).Edit1(), "l*w*2");
  CurrentEquationFixture::Press(EquationsTab(w).SaveBtn());
  ASSERT_TRUE(TakeDialogs().empty());
  // Kept as it is now, the equation file still matches the variable and link files, which are
  // as the backup has them: nothing asks whether they may be mixed.
  const QMap<QString, QByteArray> edited = Snapshot();
  Dialogs.Answers.assign(2, TModalResult::mrNo);
  Press(false);
  shown = TakeDialogs();
  EXPECT_TRUE(TakeReport(shown).contains("\nKept, not replaced: EqtnHdr.cds, Area.cds."));
  EXPECT_EQ(Questions(shown), QStringList({ReplaceQuestion(Path(Header::File)),
                                           ReplaceQuestion(Path("Files/Area.cds"))}));
  EXPECT_EQ(Snapshot(), edited);

  Dialogs.Answers.assign(2, TModalResult::mrYes);
  Press(false);
  shown = TakeDialogs();
  const QString report = TakeReport(shown);
  EXPECT_EQ(Questions(shown), QStringList({ReplaceQuestion(Path(Header::File)),
                                           ReplaceQuestion(Path("Files/Area.cds"))}));
  QStringList made = folders();
  for (const QString& f : first) made.removeOne(f);
  ASSERT_EQ(made.size(), 1);
  const QString aside = Path("Files/" + made[0]) + "/";
  EXPECT_EQ(Files(aside), QStringList({"Area.cds"}));
  EXPECT_EQ(Files(aside + "Record files"), QStringList({"EqtnHdr.cds"}));
  const qint64 bytes =
      QFileInfo(aside + "Area.cds").size() + QFileInfo(aside + "Record files/EqtnHdr.cds").size();
  EXPECT_EQ(report, from +
                        "restored EqtnHdr.cds, Area.cds.\nAlready as in the backup, left as they "
                        "were: EqtnDtl.cds, EqtnMtch.cds, Options.CDS, Volume.cds.\nThe record "
                        "files it replaced were kept in \"" +
                        aside +
                        "Record files/\": EqtnHdr.cds.\nThe data tables it replaced were kept in "
                        "\"" +
                        aside +
                        "\": Area.cds.\nThe files it replaced or moved aside are kept in \"" +
                        aside + "\" (2 files, " + SizeInKilobytes(bytes) + ").");
}

// The equation, variable and link files are restored from the backup together or not at all,
// unless the user says once more that they may be mixed.
TEST_F(BackupRestoreTest, TheRecordFilesAreMixedOnlyWhenTheUserSaysSoOnceMore) {
  constexpr TModalResult Y = TModalResult::mrYes, N = TModalResult::mrNo;
  struct TCase {
    const char* Name;
    std::vector<TModalResult> Answers;  // the three files, then the question once more
    QString Replaced, Kept;             // named by the question; empty: not asked
    QStringList Restored;
  };
  const QString hdr = Header::File, dtl = Variables::File, mtch = Links::File;
  const std::vector<TCase> cases = {
      {"variables and links only, Yes",
       {N, Y, Y, Y},
       "EqtnDtl.cds, EqtnMtch.cds",
       "EqtnHdr.cds",
       {dtl, mtch}},
      {"variables and links only, No",
       {N, Y, Y, N},
       "EqtnDtl.cds, EqtnMtch.cds",
       "EqtnHdr.cds",
       {}},
      {"equations only, the question closed",
       {Y, N, N, TModalResult::mrNone},
       "EqtnHdr.cds",
       "EqtnDtl.cds, EqtnMtch.cds",
       {}},
      {"links only, Yes", {N, N, Y, Y}, "EqtnMtch.cds", "EqtnHdr.cds, EqtnDtl.cds", {mtch}},
      {"all three", {Y, Y, Y}, "", "", {hdr, dtl, mtch}},
      {"none", {N, N, N}, "", "", {}},
  };
  ASSERT_TRUE(QDir().mkpath(Backup()));
  WriteTable(Backup(hdr), Header::Fields(),
             {EquationRecord(7, "Alpha", "a+b"), EquationRecord(8, "Beta", "c*2")});
  WriteTable(Backup(dtl), Variables::Fields(),
             {VariableRecord(7, "Alpha", "a", 1), VariableRecord(8, "Beta", "c", 9)});
  WriteTable(Backup(mtch), Links::Fields(), {LinkRecord(7, 8, "b")});
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    if (Window) CloseWindow();
    ASSERT_TRUE(QDir(Path("Files")).removeRecursively());
    ASSERT_TRUE(QDir().mkpath(Path("Files")));
    Write({EquationRecord(1, "Area", "l*w"), EquationRecord(2, "Volume", "l*w*h")},
          {VariableRecord(1, "Area", "l", 2), VariableRecord(2, "Volume", "h", 3)},
          {LinkRecord(1, 2, "w")}, {{Options::StrtEquation, "Area"}});
    Restart();
    QMap<QString, QList<QVariantMap>> before;
    for (const QString& f : {hdr, dtl, mtch}) before[f] = Unstamped(Path(f));
    Dialogs.Answers.assign(c.Answers.begin(), c.Answers.end());
    Press(false);
    auto shown = TakeDialogs();
    TakeReport(shown);
    QStringList expected = {ReplaceQuestion(Path(hdr)), ReplaceQuestion(Path(dtl)),
                            ReplaceQuestion(Path(mtch))};
    if (!c.Replaced.isEmpty()) expected << MixQuestion(c.Replaced, c.Kept);
    EXPECT_EQ(Questions(shown), expected);
    for (const QString& f : {hdr, dtl, mtch}) {
      if (c.Restored.contains(f)) {
        EXPECT_EQ(ReadTable(Path(f)), ReadTable(Backup(f))) << f.toStdString();
        EXPECT_EQ(Unstamped(Aside() + "Record files/" + f), before[f]) << f.toStdString();
      } else {
        EXPECT_EQ(Unstamped(Path(f)), before[f]) << f.toStdString();
      }
    }
    EXPECT_EQ(TreeNames(), c.Restored.contains(hdr) ? QStringList({"Alpha", "Beta"})
                                                    : QStringList({"Area", "Volume"}));
  }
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
  TSetOptions1& o = *OptionsWindow(*Window);
  EquationsTab(*Window).OptnBtn()->click();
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

// The scripted dialogs, with the desktop's own folder chooser.
class TRealFolderChooser final : public TDialogService {
 public:
  explicit TRealFolderChooser(TDialogService& scripted) : FScripted(scripted) {}
  TModalResult MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons) override {
    return FScripted.MessageDlg(text, type, buttons);
  }
  void ShowException(const QString& message) override { FScripted.ShowException(message); }
  void ShowModal(QDialog& dialog) override { FScripted.ShowModal(dialog); }
  QString GetOpenFileName(const QString& filter) override {
    return FScripted.GetOpenFileName(filter);
  }
  QString GetExistingDirectory(const QString& title) override {
    return WidgetDialogs().GetExistingDirectory(title);
  }
  QString GetOpenFileNameIn(const QString& filter, const QString& folder,
                            int& filterIndex) override {
    return FScripted.GetOpenFileNameIn(filter, folder, filterIndex);
  }
  QString GetSaveFileName(const QString& proposed, const QString& filter,
                          const QString& defaultSuffix) override {
    return FScripted.GetSaveFileName(proposed, filter, defaultSuffix);
  }

 private:
  TDialogService& FScripted;
};

// Return typed in the folder chooser, after the folder's path, takes the folder shown: the
// backup is written there.
TEST_F(BackupRestoreTest, ReturnInTheFolderChooserBacksUpIntoTheFolderTyped) {
  StartOnTwoEquations();
  TSetOptions1& o = *OptionsWindow(*Window);
  QTest::mouseClick(EquationsTab(*Window).OptnBtn(), Qt::LeftButton);
  QTabBar* bar = o.TabControl1->tabBar();
  QTest::mouseClick(bar, Qt::LeftButton, {},
                    bar->tabRect(o.TabControl1->indexOf(o.TabItemBackup)).center());
  TRealFolderChooser chooser(Dialogs);
  SetDialogService(&chooser);
  ModalWindowsExpected = true;
  QString title;
  // Keys go where a user's would: to the completer's list while it is open, else to the focus.
  const auto typed = [] {
    QWidget* popup = QApplication::activePopupWidget();
    return popup ? popup : QApplication::focusWidget();
  };
  QTimer user;
  user.setInterval(20);
  QObject::connect(&user, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    // The user types once the chooser is the active window: keys reach it only then.
    if (!dialog || QApplication::activeWindow() != dialog) return;
    user.stop();
    title = dialog->windowTitle();
    QTest::keyClick(typed(), Qt::Key_A, Qt::ControlModifier);  // the path proposed
    QTest::keyClicks(typed(), Backup());
    QTest::keyClick(typed(), Qt::Key_Return);
    // A completer's list takes the first Return; the dialog the next.
    if (QApplication::activeModalWidget() == dialog) QTest::keyClick(typed(), Qt::Key_Return);
    if (QApplication::activeModalWidget() == dialog) {
      ADD_FAILURE() << "Return did not close the folder chooser";
      dialog->reject();
    }
  });
  user.start();
  QTest::mouseClick(o.BackRestBtn, Qt::LeftButton);
  user.stop();
  SetDialogService(&Dialogs);
  ModalWindowsExpected = false;
  EXPECT_EQ(title, kBackupTitle);
  EXPECT_EQ(o.WKFOLDER, Backup());
  EXPECT_TRUE(TakeDialogs().empty());
  EXPECT_EQ(FilesBelow(Backup()), QStringList{"Backup files.txt"} + kBackupFiles);
}

// A backup taken in folder A carried A's data folder in full. Restored into B and started again,
// B read and wrote A's tables, and the tables restored into B were ignored.
TEST_F(BackupRestoreTest, ARestoreFromAnotherFolderWorksOnTheRestoredTables) {
  QTemporaryDir a;  // the working folder the backup was taken in
  ASSERT_TRUE(QDir().mkpath(a.filePath("Files")));
  WriteTable(a.filePath("Files/Alpha.cds"), DataTable::Fields({"a"}), {{{"a", 1.0}}});
  const QByteArray theirs = FileBytes(a.filePath("Files/Alpha.cds"));
  ASSERT_TRUE(QDir().mkpath(Backup("Tables")));
  WriteTable(Backup(Header::File), Header::Fields(), {EquationRecord(7, "Alpha", "a")});
  WriteTable(Backup(Variables::File), Variables::Fields(), {VariableRecord(7, "Alpha", "a", 5)});
  WriteTable(Backup("Options.CDS"), Options::Fields(),
             {{{Options::FilePath, a.filePath("Files") + "/"}, {Options::StrtEquation, "Alpha"}}});
  WriteTable(Backup("Tables/Alpha.cds"), DataTable::Fields({"a"}), {{{"a", 2.0}}, {{"a", 3.0}}});
  StartOnTwoEquations();
  // The equation and variable files, once more as this folder's links stay, the options file.
  Dialogs.Answers.assign(4, TModalResult::mrYes);
  Press(false);
  TakeDialogs();
  EXPECT_EQ(ReadTable(Path(Options::File)).value(0)[Options::FilePath].toString(),
            QStringLiteral("Files/"))
      << "the restored options name this folder's data folder";

  TQuillfer1& w = Restart();
  EXPECT_TRUE(TakeDialogs().empty());
  EXPECT_EQ(Work().FILE_PATH, Path("Files") + "/");
  ASSERT_EQ(EquationsTab(w).Edit2()->text(), QStringLiteral("Alpha"));
  EXPECT_EQ(Inside(w).OpenTable()->Table().FileName(), Path("Files/Alpha.cds"));
  EXPECT_EQ(DataTab(w).StrGrid2()->model()->rowCount(), 2) << "the restored table is shown";
  TypeCell(0, 2, "9");
  QTest::mouseClick(EquationsTab(w).SaveBtn(), Qt::LeftButton);
  EXPECT_EQ(ReadTable(Path("Files/Alpha.cds")).value(0)["a"].toDouble(), 9.0);
  EXPECT_EQ(FileBytes(a.filePath("Files/Alpha.cds")), theirs) << "the other folder is untouched";
}

// A restore brought back the backup's equations but left in Files/ the tables of equations made
// after the backup; a new equation that later took such a name took over the old table.
TEST_F(BackupRestoreTest, TablesOfEquationsTheBackupDoesNotHoldAreMovedAsideToANamedFolder) {
  StartOnTwoEquations();
  Press(true);  // Area and Volume
  WriteTable(Path("Files/Later.cds"), DataTable::Fields({"x", "y"}),
             {{{"x", 1.0}, {"y", 2.0}, {"Result", 3.0}}});
  const QList<QVariantMap> later = ReadTable(Path("Files/Later.cds"));
  Dialogs.Answers.assign(2, TModalResult::mrYes);  // the options and Area's table
  Press(false);
  auto shown = TakeDialogs();
  const QString report = TakeReport(shown);
  const QStringList aside = QDir(Path("Files")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  ASSERT_EQ(aside.size(), 1);
  EXPECT_TRUE(aside[0].startsWith("Before restore ")) << aside[0].toStdString();
  EXPECT_TRUE(report.contains(
      "\nData tables of equations not in the equation list after this restore were moved to \"" +
      Path("Files/" + aside[0]) + "/\": Later.cds.\n"))
      << report.toStdString();
  EXPECT_EQ(Files(Path("Files")), QStringList({"Area.cds", "Volume.cds"}))
      << "the data folder holds what the backup held";
  EXPECT_EQ(ReadTable(Path("Files/" + aside[0] + "/Later.cds")), later);

  // A new equation of that name starts a table of its own.
  AddAndSave("Later", {{"z", "4"}});
  EXPECT_EQ(FieldNames(Path("Files/Later.cds")), QStringList({"ID", "z", "Result", "Date"}));
}

// A restore moved the kept values of an equation's removed variables (<name>@<k>.cds) aside as
// a table of no equation, and left the backup's copy unrestored.
TEST_F(BackupRestoreTest, KeptValuesOfRemovedVariablesComeAndGoWithTheirEquation) {
  StartOnTwoEquations();
  WriteTable(Path("Files/Area@1.cds"), DataTable::Fields({"l", "q"}),
             {{{"l", 2.0}, {"q", 7.0}, {"Result", 9.0}}});
  Press(true);
  ASSERT_TRUE(QFile::exists(Backup("Tables/Area@1.cds")));
  const QList<QVariantMap> kept = ReadTable(Backup("Tables/Area@1.cds"));
  // Another machine, or a later day, without them.
  ASSERT_TRUE(QFile::remove(Path("Files/Area@1.cds")));
  WriteTable(Path("Files/Volume@2.cds"), DataTable::Fields({"z"}), {{{"z", 1.0}}});
  const QList<QVariantMap> volumeKept = ReadTable(Path("Files/Volume@2.cds"));
  Dialogs.Answers.assign(2, TModalResult::mrYes);  // the options and Area's table
  Press(false);
  auto shown = TakeDialogs();
  const QString report = TakeReport(shown);
  EXPECT_TRUE(report.contains("Area@1.cds")) << report.toStdString();
  EXPECT_FALSE(report.contains("belong to none")) << report.toStdString();
  EXPECT_FALSE(report.contains("does not hold")) << report.toStdString();
  EXPECT_EQ(ReadTable(Path("Files/Area@1.cds")), kept) << "restored with its equation";
  EXPECT_EQ(ReadTable(Path("Files/Volume@2.cds")), volumeKept)
      << "the kept values of an equation the backup holds stay";
}

// A deleted equation's table (<name>@1.cds) that the backup held was left in the backup by a
// restore, as a table of no equation, and this folder's table of that name was moved aside: the
// data folder lacked a table the backup held. Then this folder's own such tables were moved
// aside unless the equation came back, though no equation ever takes them over.
TEST_F(BackupRestoreTest, TablesOfDeletedEquationsComeBackAndThoseTheyReplaceAreKept) {
  StartOnTwoEquations();
  const auto deleteEquation = [this](const QString& name) {
    for (int i = 0; i < EquationsTab(*Window).TreeView1()->topLevelItemCount(); ++i)
      if (tree_item::Name(Top(i)) == name) Click(Top(i));
    ASSERT_EQ(EquationsTab(*Window).Edit2()->text(), name);
    Dialogs.Answers.push_back(TModalResult::mrYes);
    CurrentEquationFixture::Press(EquationsTab(*Window).DeleteBtn2());
    ASSERT_EQ(TakeDialogs().size(), 1u) << "asked once";
  };
  deleteEquation("Area");
  ASSERT_EQ(Files(Path("Files")), QStringList({"Area@1.cds", "Volume.cds"}));
  Press(true);
  const QList<QVariantMap> backedUp = ReadTable(Backup("Tables/Area@1.cds"));
  // Later, Area was made and deleted once more: its table went beside the first one's.
  AddAndSave("Area", {{"x", "3"}});
  deleteEquation("Area");
  ASSERT_EQ(Files(Path("Files")), QStringList({"Area@1.cds", "Area@2.cds", "Volume.cds"}));
  const QList<QVariantMap> here = ReadTable(Path("Files/Area@1.cds"));
  const QList<QVariantMap> later = ReadTable(Path("Files/Area@2.cds"));

  // The four record files and Volume's; Area@1's is as the backup has it.
  Dialogs.Answers.assign(5, TModalResult::mrYes);
  Press(false);
  auto shown = TakeDialogs();
  const QString report = TakeReport(shown);
  EXPECT_EQ(Questions(shown).mid(4), QStringList({ReplaceQuestion(Path("Files/Volume.cds"))}));
  // What the backup held, and the table of the later Area, which no equation takes over: it
  // stays as the user left it.
  EXPECT_EQ(Files(Path("Files")), QStringList({"Area@1.cds", "Area@2.cds", "Volume.cds"}));
  EXPECT_EQ(ReadTable(Path("Files/Area@1.cds")), backedUp);
  EXPECT_EQ(ReadTable(Path("Files/Area@2.cds")), later);
  const QString aside = Aside();
  EXPECT_EQ(Files(aside), QStringList({"Volume.cds"})) << "nothing of before is lost";
  EXPECT_EQ(here, backedUp);
  EXPECT_EQ(report,
            "Restore from \"" + Backup() +
                "\": restored EqtnHdr.cds, EqtnDtl.cds, EqtnMtch.cds, Options.CDS, "
                "Volume.cds.\nAlready as in the backup, left as they were: Area@1.cds." +
                KeptAside("EqtnHdr.cds, EqtnDtl.cds, EqtnMtch.cds, Options.cds", "Volume.cds") +
                KeptSize() + "\nThe restored settings take effect when Quillfer starts again.");
}

// A backup folder used again kept an older backup's table of an equation this backup does not
// hold; a restore brought it into Files/, where a new equation of its name took it over.
TEST_F(BackupRestoreTest, AnOlderBackupsTableInAReusedFolderStaysInTheBackup) {
  StartOnTwoEquations();
  ASSERT_TRUE(QDir().mkpath(Backup("Tables")));
  WriteTable(Backup("Tables/Later.cds"), DataTable::Fields({"x", "y"}),
             {{{"x", 3.0}, {"y", 4.0}, {"Result", 7.0}}});
  const QByteArray older = FileBytes(Backup("Tables/Later.cds"));
  Press(true);  // Area and Volume, beside the older backup's table
  Dialogs.Answers.assign(2, TModalResult::mrYes);  // the options and Area's table
  Press(false);
  auto shown = TakeDialogs();
  const QString report = TakeReport(shown);
  EXPECT_TRUE(
      report.endsWith("\nData tables of the backup that belong to none of the equations "
                      "were left in the backup: Later.cds.\nThe restored settings take effect "
                      "when Quillfer starts again."))
      << report.toStdString();
  EXPECT_EQ(Files(Path("Files")), QStringList({"Area.cds", "Volume.cds"}));
  EXPECT_EQ(FileBytes(Backup("Tables/Later.cds")), older) << "the backup is left as it was";

  AddAndSave("Later", {{"z", "4"}});
  EXPECT_EQ(FieldNames(Path("Files/Later.cds")), QStringList({"ID", "z", "Result", "Date"}));
}

// A backup into Files/ (the folder dialog opened where "Files" was listed first) put the record
// files among the data tables, and every later backup then restored nothing.
TEST_F(BackupRestoreTest, ABackupInsideTheWorkingOrDataFolderIsRefused) {
  StartOnTwoEquations();
  const QMap<QString, QByteArray> before = Snapshot();
  ASSERT_TRUE(QDir().mkpath(Path("Files/Saved")));
  for (const QString& folder : {Path("Files"), Path("Files/Saved"), Path("Bmps"), Path("")}) {
    SCOPED_TRACE(folder.toStdString());
    const QString chosen = folder.endsWith('/') ? folder.chopped(1) : folder;
    Press(true, chosen);
    const auto shown = TakeDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Text, "A backup cannot be kept in \"" + chosen +
                                 "\": it lies inside the working folder \"" + Work().ROOTPATH +
                                 "\" or its folder of data tables, whose files it would be "
                                 "mistaken for. Please choose a folder elsewhere, best on another "
                                 "drive.");
    EXPECT_EQ(Snapshot(), before);
    EXPECT_TRUE(QDir(Path("Files/Saved")).isEmpty());
  }
}

// After a restore the Options window stayed open with the values it showed before; its Save,
// the natural way out, wrote them over the restored options file.
TEST_F(BackupRestoreTest, RestoredSettingsAreNotOverwrittenByTheOpenOptionsWindow) {
  TQuillfer1& w = StartOnTwoEquations();
  WriteTable(Backup(Header::File), Header::Fields(),
             {EquationRecord(1, "Area", "l*w"), EquationRecord(2, "Volume", "l*w*h")});
  WriteTable(Backup("Options.CDS"), Options::Fields(),
             {{{Options::StrtEquation, "Volume"}, {Options::FontSize, 30}}});
  // The equation file, once more as this folder's variables and links stay, the options file.
  Dialogs.Answers.assign(3, TModalResult::mrYes);
  Press(false);
  auto shown = TakeDialogs();
  EXPECT_TRUE(TakeReport(shown).endsWith(
      "\nThe restored settings take effect when Quillfer starts again."));
  const QByteArray restored = FileBytes(Path(Options::File));
  TSetOptions1& o = *OptionsWindow(w);
  ASSERT_TRUE(o.isVisible());
  QTest::mouseClick(o.SaveBtn, Qt::LeftButton);
  shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].Text, RestoredSettingsKept());
  EXPECT_FALSE(o.isVisible());
  EXPECT_EQ(FileBytes(Path(Options::File)), restored);
  QTest::mouseClick(EquationsTab(w).QuitBtn(), Qt::LeftButton);
  CloseWindow();
  EXPECT_EQ(FileBytes(Path(Options::File)), restored) << "nor does closing write the bounds";
  Restart();
  EXPECT_EQ(Work().Values.START_EQUATN, QStringLiteral("Volume"));
  EXPECT_EQ(Work().Values.FONT_SIZE, 30);
}

const QString kChildTest =
    QStringLiteral("BackupRestoreTest.ChildOfTheCrashTestsStopsItsBackupOrRestoreWhereItIsTold");
const QString kChildBackup = QStringLiteral("QF_CHILD_BACKUP");  // the folder of the backup
const QString kChildStop = QStringLiteral("QF_CHILD_STOP");      // the backup's copy it ends before
const QString kChildStep = QStringLiteral("QF_CHILD_STEP");      // the restore's step it ends at
// The step of the backup's commit it ends at.
const QString kChildBackupStep = QStringLiteral("QF_CHILD_BACKUP_STEP");
// The step the restore's child is given to end while its report is up, the restore done.
constexpr int kReportUp = 100;

// The child's part of the crash tests below: a backup, or a restore answering Yes for the three
// record files, from the working folder it is given, ended where it is told.
TEST_F(BackupRestoreTest, ChildOfTheCrashTestsStopsItsBackupOrRestoreWhereItIsTold) {
  if (!EnterChildFolder()) GTEST_SKIP() << "run by the crash tests only";
  const QString backup = qEnvironmentVariable(kChildBackup.toLatin1().constData());
  const QString stopAt = qEnvironmentVariable(kChildStop.toLatin1().constData());
  Restart();
  if (!stopAt.isEmpty()) {
    const QString stop = QDir::cleanPath(QDir(backup).filePath(stopAt));
    TFileCommit::WriteHook = [stop](const QString& target) {
      if (QDir::cleanPath(target) == stop) _exit(9);
    };
    Press(true, backup);
  } else if (qEnvironmentVariableIsSet(kChildBackupStep.toLatin1().constData())) {
    const int crashAt = qEnvironmentVariableIntValue(kChildBackupStep.toLatin1().constData());
    TFileCommit::StepHook = [crashAt](int step) {
      if (step == crashAt) _exit(9);
    };
    Press(true, backup);
  } else {
    const int crashAt = qEnvironmentVariableIntValue(kChildStep.toLatin1().constData());
    TFileCommit::StepHook = [crashAt](int step) {
      if (step == crashAt) _exit(9);
    };
    Dialogs.WhileShown = [crashAt](const QString& text) {
      if (crashAt == kReportUp && text.startsWith(QLatin1String("Restore from"))) _exit(9);
    };
    Dialogs.Answers.assign(3, TModalResult::mrYes);
    Press(false, backup);
  }
  _exit(0);
}

// After a crash during a restore, "*.restoring" files (9-50 MB) stayed beside the record files,
// and the next start neither removed them nor said that the restore had not happened.
class RestoreCrashTest : public BackupRestoreTest, public ::testing::WithParamInterface<int> {};

TEST_P(RestoreCrashTest, TheNextStartCompletesTheRestoreOrFindsItNotBegun) {
  ASSERT_TRUE(QDir().mkpath(Backup("Tables")));
  WriteTable(Backup(Header::File), Header::Fields(), {EquationRecord(7, "Alpha", "a")});
  WriteTable(Backup(Variables::File), Variables::Fields(), {VariableRecord(7, "Alpha", "a", 5)});
  WriteTable(Backup(Links::File), Links::Fields(), {});
  WriteTable(Backup("Tables/Alpha.cds"), DataTable::Fields({"a"}), {{{"a", 2.0}}});
  WriteTable(Backup("Tables/Area.cds"), DataTable::Fields({"l"}), {{{"l", 8.0}}});
  // Before the restore: the working folder's own files; after it: the backup's, Volume's table
  // aside.
  QMap<QString, QList<QVariantMap>> before, after;
  const QStringList files = {Header::File,      Variables::File,  Links::File,
                             "Files/Alpha.cds", "Files/Area.cds", "Files/Volume.cds"};
  Write({EquationRecord(1, "Area", "l*w"), EquationRecord(2, "Volume", "l*w*h")},
        {VariableRecord(1, "Area", "l", 2)}, {LinkRecord(1, 2, "w")},
        {{Options::StyleName, "Air.Style"}});
  ASSERT_TRUE(QDir().mkpath(Path("Files")));
  WriteTable(Path("Files/Area.cds"), DataTable::Fields({"l"}), {{{"l", 2.0}}});
  WriteTable(Path("Files/Volume.cds"), DataTable::Fields({"h"}), {{{"h", 3.0}}});
  for (const QString& f : files)
    if (QFile::exists(Path(f))) before[f] = ReadTable(Path(f));
  for (const QString f : {Header::File, Variables::File, Links::File})
    after[f] = ReadTable(Backup(f));
  after["Files/Alpha.cds"] = ReadTable(Backup("Tables/Alpha.cds"));
  // The backup's Area table belongs to no equation of the backup: it stays there, and this
  // folder's Area table goes aside with Volume's.

  const int crashAt = GetParam();
  ASSERT_NO_FATAL_FAILURE(RunChildTest(
      kChildTest, Path(""), {{kChildBackup, Backup()}, {kChildStep, QString::number(crashAt)}}));
  TQuillfer1& w = Restart();
  const bool done = crashAt >= 0;  // the journal was written: the restore is completed
  const auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 1u);
  const QString action = "a restore from \"" + Backup() + "\"";
  const QString report = "Restore from \"" + Backup() + "\": restored ";
  if (!done)
    EXPECT_EQ(shown[0].Text, "Quillfer was stopped during " + action +
                                 " before any file was changed: it did not happen, and its "
                                 "temporary files were removed.");
  else if (crashAt == kReportUp)
    EXPECT_TRUE(shown[0].Text.startsWith(report)) << shown[0].Text.toStdString();
  else
    EXPECT_TRUE(shown[0].Text.startsWith("Quillfer was stopped during " + action +
                                         ". It was completed now.\n" + report))
        << shown[0].Text.toStdString();
  for (const QString& f : files) {
    const auto& expected = done ? after : before;
    EXPECT_EQ(QFile::exists(Path(f)), expected.contains(f)) << f.toStdString();
    if (expected.contains(f)) {
      EXPECT_EQ(ReadTable(Path(f)), expected[f]) << f.toStdString();
    }
  }
  EXPECT_EQ(TreeNames(), done ? QStringList{"Alpha"} : QStringList({"Area", "Volume"}));
  // A completed restore kept every file it replaced or moved aside; one that did not happen
  // made no folder aside.
  const QStringList asideFolders = QDir(Path("Files")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  ASSERT_EQ(asideFolders.size(), done ? 1 : 0);
  if (done) {
    const QString aside = Path("Files/" + asideFolders[0]) + "/";
    for (const QString f : {Header::File, Variables::File, Links::File}) {
      const QString kept = aside + "Record files/" + f;
      ASSERT_TRUE(QFile::exists(kept)) << f.toStdString();
      QList<QVariantMap> expected = before[f];
      for (QVariantMap& r : expected) r.remove(Header::LastUpDated);
      EXPECT_EQ(Unstamped(kept), expected) << f.toStdString();
    }
    for (const QString f : {"Area.cds", "Volume.cds"})
      EXPECT_EQ(ReadTable(aside + f), before["Files/" + f]) << f.toStdString();
    // Its report, told by the next start, names where they went, with their count.
    EXPECT_TRUE(shown[0].Text.contains("The files it replaced or moved aside are kept in \"" +
                                       QDir::toNativeSeparators(aside) + "\" (5 files, "))
        << shown[0].Text.toStdString();
  }
  for (const QString& folder : {Path(""), Path("Files")})
    EXPECT_TRUE(QDir(folder)
                    .entryList({"*.qftmp", "*.qfjournal", "*.qfnote", "*.restoring"}, QDir::Files)
                    .isEmpty())
        << folder.toStdString();
  (void)w;
  CloseWindow();
  TakeDialogs();
  Restart();
  EXPECT_TRUE(TakeDialogs().empty()) << "told once";
}

// Before the journal, then each step: the three record files each moved aside and replaced,
// Alpha's table written and the two tables moved aside.
INSTANTIATE_TEST_SUITE_P(EveryStep, RestoreCrashTest, ::testing::Range(-1, 9));
INSTANTIATE_TEST_SUITE_P(ReportUp, RestoreCrashTest, ::testing::Values(kReportUp));

// A backup killed while it wrote left its copies ("*.qftmp", up to 45 MB) in the backup folder
// and its Tables/ folder for good, and the next start said nothing of it.
TEST_F(BackupRestoreTest, ABackupKilledWhileItWritesIsToldAndItsCopiesRemovedAtTheNextStart) {
  StartOnTwoEquations();
  CloseWindow();
  const QStringList written = {"EqtnHdr.cds", "Tables/Volume.cds"};
  for (const QString& stopAt : written) {
    SCOPED_TRACE(stopAt.toStdString());
    // Stopped before the copy of stopAt, once those before it lie in the backup folder.
    ASSERT_NO_FATAL_FAILURE(
        RunChildTest(kChildTest, Path(""), {{kChildBackup, Backup()}, {kChildStop, stopAt}}));
    ASSERT_TRUE(QFileInfo::exists(Backup("Tables"))) << "the child had made the folder of tables";
    Restart();
    const auto shown = TakeDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Text, "Quillfer was stopped during a backup into \"" + Backup() +
                                 "\" before any file was changed: it did not happen, and its "
                                 "temporary files were removed.");
    EXPECT_TRUE(QDir(Backup()).entryList({"*.qftmp"}, QDir::Files).isEmpty());
    // The folder of tables was the backup's own: it goes with its copies.
    EXPECT_FALSE(QFileInfo::exists(Backup("Tables")));
    EXPECT_TRUE(QDir(Path("")).entryList({"*.qfnote", "*.qfjournal"}, QDir::Files).isEmpty());
    CloseWindow();
    Restart();
    EXPECT_TRUE(TakeDialogs().empty()) << "told once";
    CloseWindow();
  }
}

// The child's part of the test below: a backup of a library whose folder cannot be written,
// into a folder that can.
TEST_F(BackupRestoreTest, ChildBacksUpALibraryOnAReadOnlyDisk) {
  if (!qEnvironmentVariableIsSet("QF_READ_ONLY") || !EnterChildFolder())
    GTEST_SKIP() << "run on a read-only folder only";
  Restart();
  const auto atStart = TakeDialogs();
  ASSERT_EQ(atStart.size(), 1u) << "the word on the folder";
  EXPECT_FALSE(atStart[0].Text.contains("Backup", Qt::CaseInsensitive))
      << "a backup can still be made";
  const QString backup = qEnvironmentVariable(kChildBackup.toLatin1().constData());
  Press(true, backup);
  const auto shown = TakeDialogs();
  EXPECT_TRUE(shown.empty()) << shown.front().Text.toStdString();
  // Where the backup folder cannot be written either (files cannot be made below a file), the
  // words are those of any write there.
  ExpectBackupBelowAFileRefused(QFileInfo(backup).path() + "/Blocked");
}

// A backup of a library on a read-only disk failed on a file of the program's own that it could
// not write there ("Cannot write \".../mxrqny9n-36arjcoczqjub.qfnote\". Permission denied") and
// backed up nothing, though a backup only reads the library. It is made whole, leaves nothing of
// its own behind, and restores the library.
TEST_F(BackupRestoreTest, ALibraryOnAReadOnlyDiskIsBackedUpAndRestoresFromThatBackup) {
  StartOnTwoEquations();
  CloseWindow();
  const QMap<QString, QByteArray> library = Snapshot();
  const QList<QVariantMap> area = ReadTable(Path("Files/Area.cds"));
  qputenv(kChildBackup.toLatin1().constData(), Backup().toLocal8Bit());
  const QString output = RunChildTestOnReadOnlyFolder(
      "BackupRestoreTest.ChildBacksUpALibraryOnAReadOnlyDisk", Path(""), Path(""));
  qunsetenv(kChildBackup.toLatin1().constData());
  if (output.isEmpty()) GTEST_SKIP() << "no read-only folder can be made here";
  EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
  EXPECT_EQ(Snapshot(), library);
  EXPECT_EQ(FilesBelow(Backup()), QStringList{"Backup files.txt"} + kBackupFiles);

  // The library changed since, then restored from that backup.
  WriteTable(Path("Files/Area.cds"), DataTable::Fields({"l", "w"}), {});
  Restart();
  TakeDialogs();
  RestoreEverything();
  EXPECT_EQ(ReadTable(Path("Files/Area.cds")), area);
}

// A backup of a library on a read-only disk keeps its journal in the backup folder. Killed
// there, before its journal or while it put its copies in place, it left them, its copies and
// the note of it there for good. The next backup into that folder completes or drops it, says
// so as a start says it, once, and leaves nothing of it behind.
TEST_F(BackupRestoreTest, TheNextBackupIntoAFolderSettlesWhatAKilledBackupLeftThere) {
  struct TCase {
    const char* Name;
    QString Stop;  // the copy it ends before, or else
    int Step;      // the step of its commit it ends at
    QString Told;
  };
  const QString action = "Quillfer was stopped during a backup into \"" + Backup() + "\"";
  const std::vector<TCase> cases = {
      {"before its journal", "Tables/Volume.cds", 0,
       action + " before any file was changed: it did not happen, and its temporary files were "
                "removed."},
      {"while its copies were put in place", QString(), 2, action + ". It was completed now."},
  };
  StartOnTwoEquations();
  CloseWindow();
  const QStringList leftovers = {"*" + TFileCommit::TemporarySuffix,
                                 "*" + TFileCommit::JournalSuffix, "*" + TFileCommit::NoteSuffix,
                                 "*" + TFileCommit::ToldSuffix};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    QDir(Backup()).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(Backup()));
    qputenv(kChildBackup.toLatin1().constData(), Backup().toLocal8Bit());
    if (c.Stop.isEmpty())
      qputenv(kChildBackupStep.toLatin1().constData(), QByteArray::number(c.Step));
    else
      qputenv(kChildStop.toLatin1().constData(), c.Stop.toLocal8Bit());
    const QString output = RunChildTestOnReadOnlyFolder(kChildTest, Path(""), Path(""));
    for (const QString& v : {kChildBackup, kChildBackupStep, kChildStop})
      qunsetenv(v.toLatin1().constData());
    if (output.isEmpty()) GTEST_SKIP() << "no read-only folder can be made here";
    ASSERT_FALSE(QDir(Backup()).entryList(leftovers, QDir::Files).isEmpty())
        << "the killed backup left its own files there: " << output.toStdString();

    Restart();
    TakeDialogs();
    // The word on the killed backup, then Yes to each copy it put in place.
    Dialogs.Answers.assign(kBackupFiles.size(), TModalResult::mrYes);
    Dialogs.Answers.push_front(TModalResult::mrOk);
    Press(true);
    Dialogs.Answers.clear();
    auto shown = TakeDialogs();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[0].Text, c.Told);
    EXPECT_EQ(FilesBelow(Backup()), QStringList{"Backup files.txt"} + kBackupFiles);
    EXPECT_EQ(ReadTable(Backup("Tables/Area.cds")), ReadTable(Path("Files/Area.cds")));

    Dialogs.Answers.assign(kBackupFiles.size(), TModalResult::mrYes);
    Press(true);
    Dialogs.Answers.clear();
    shown = TakeDialogs();
    for (const auto& s : shown)
      EXPECT_FALSE(s.Text.startsWith("Quillfer was stopped")) << "told once";
    EXPECT_EQ(FilesBelow(Backup()), QStringList{"Backup files.txt"} + kBackupFiles);
    CloseWindow();
  }
}

TEST_F(BackupRestoreTest, CopiesLeftByARestoreOfAnEarlierVersionAreRemovedWithAMessage) {
  Write({EquationRecord(1, "Area", "l*w")});
  ASSERT_TRUE(QDir().mkpath(Path("Files")));
  for (const char* name : {"EqtnHdr.cds.restoring", "Files/Area.cds.restoring"})
    WriteTable(Path(name), DataTable::Fields({"x"}), {});
  Restart();
  const auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(
      shown[0].Text.startsWith("A restore was cut short. The 2 copies it had not put in "
                               "place yet were removed"));
  EXPECT_FALSE(QFile::exists(Path("EqtnHdr.cds.restoring")));
  EXPECT_FALSE(QFile::exists(Path("Files/Area.cds.restoring")));
}

}  // namespace
}  // namespace quillfer
