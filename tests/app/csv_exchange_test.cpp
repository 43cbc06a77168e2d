// Export and import of an equation with its data table through the main window's handlers.
#include "app/gui/data_tab/csv_exchange.h"

#include <unistd.h>

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QStorageInfo>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <limits>

#include "app/core/equations/equation_names.h"
#include "app/core/equations/record_layouts.h"
#include "app/gui/equations_tab/variable_grid.h"
#include "app/gui/main_window/main_window.h"
#include "app/platform/app_exceptions.h"
#include "app/platform/file_commit.h"
#include "app_fixture.h"
#include "child_process_support.h"
#include "data_tab_support.h"
#include "drivers/data_tab_driver.h"
#include "drivers/equations_tab_driver.h"
#include "drivers/window_inside.h"
#include "drivers/window_shell_driver.h"
#include "record_builders.h"
#include "records_test_support.h"

namespace quillfer {
namespace {

using namespace records;

// The example equation Shift exported in full.
const QByteArray kShiftFile =
    "QUILLFER1\r\n"
    "\"FileName\",\"FileDesc\",\"Equation\",\"EqntTotl\",\"EqtnComt\",\r\n"
    "\"Shift\",\"Offset\",\"r+1.5\",\"3.5\",\"r+1.5\"\r\n"
    "\"r\",\"Result\",\r\n"
    "\"2\",\"3.5\"\r\n"
    "\"1\",\"2.5\"\r\n";

class CsvExchangeTest : public DataTabFixture {
 protected:
  // Starts with the equation Shift (description `description`, formula r+1.5, result 3.5, a
  // comment, one variable r = 2) and its data table of two rows, r = 2 with Result 3.5 and
  // r = 1 with Result 2.5; Shift is the current equation.
  TQuillfer1& StartWithShift(const QString& description = QStringLiteral("Offset")) {
    WriteTable(
        Path(Header::File), Header::Fields(),
        {EquationRecord(1, "Shift", "r+1.5", 3.5,
                        {{Header::FileDesc, description}, {Header::EqtnComt, "r+1.5 = 3.5\r\n"}})});
    WriteTable(Path(Variables::File), Variables::Fields(), {VariableRecord(1, "Shift", "r", 2)});
    QDir().mkpath(Path("Files"));
    const QDateTime made = QDateTime::currentDateTime();
    WriteTable(Path("Files/Shift.cds"), DataTable::Fields({"r"}),
               {{{"ID", 1}, {"r", 2.0}, {"Result", 3.5}, {"Date", made}},
                {{"ID", 2}, {"r", 1.0}, {"Result", 2.5}, {"Date", made}}});
    return Started();
  }

  // Starts with the equation Other (formula 2*x, a picture, one variable x) and no data table.
  TQuillfer1& StartWithOther() {
    WriteTable(
        Path(Header::File), Header::Fields(),
        {EquationRecord(1, "Other", "2*x", 0,
                        {{Header::FileDesc, "twice"}, {Header::EqtnIcon, PngBytes(5, Qt::red)}})});
    WriteTable(Path(Variables::File), Variables::Fields(), {VariableRecord(1, "Other", "x", 4)});
    return Started();
  }

  TQuillfer1& Started() {
    TQuillfer1& w = StartWindow();
    // The first paint makes the first equation current.
    for (int i = 0; i < 300 && !Shell(w).Painted(); ++i) QTest::qWait(10);
    EXPECT_TRUE(Shell(w).Painted()) << "the window was never painted";
    return w;
  }

  void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }

  // Exports the current equation to `path`, answering Yes and choosing that file.
  void Export(const QString& path) {
    Dialogs.Answers.push_back(TModalResult::mrYes);
    Dialogs.SaveFiles.push_back(path);
    DataTab(*Window).ExportBtn()->click();
    TakeDialogs();
  }

  void Import(const QString& path) {
    Dialogs.OpenFiles.push_back(path);
    DataTab(*Window).ImportBtn()->click();
  }

  // The header record of that name; empty when there is none.
  QVariantMap HeaderNamed(const QString& name) {
    for (const QVariantMap& h : ReadTable(Path(Header::File)))
      if (h[Header::FileName].toString() == name) return h;
    return {};
  }

  QList<QVariantMap> VariablesOf(const QString& name) {
    QList<QVariantMap> found;
    for (const QVariantMap& v : ReadTable(Path(Variables::File)))
      if (v[Variables::FileName].toString() == name) found << v;
    return found;
  }

  // The bytes of the record files and of every data table, to show that nothing changed.
  QList<QByteArray> Snapshot() {
    QList<QByteArray> files{FileBytes(Path(Header::File)), FileBytes(Path(Variables::File))};
    for (const QString& table : QDir(Path("Files")).entryList(QDir::Files, QDir::Name))
      files << table.toUtf8() << FileBytes(Path("Files/" + table));
    return files;
  }
};

TEST_F(CsvExchangeTest, ExportOfTheExampleGivesExactlyItsLinesWhateverTheUserLocale) {
  TQuillfer1& w = StartWithShift();
  ASSERT_EQ(DataTab(w).Memo2()->toPlainText(), QStringLiteral("r+1.5"));
  Dialogs.Answers.push_back(TModalResult::mrYes);
  Dialogs.SaveFiles.push_back(Path("Shift.Txt"));
  DataTab(w).ExportBtn()->click();

  const auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].Text,
            QStringLiteral("Do you want to Create a Text CSV (Comma Separated) for - Shift ?"));
  EXPECT_EQ(shown[0].Type, TMsgDlgType::mtWarning);
  EXPECT_EQ(shown[0].Buttons, TMsgDlgButtons(mbYes | mbNo));
  ASSERT_EQ(Dialogs.SaveFileAsks.size(), 1u);
  EXPECT_EQ(Dialogs.SaveFileAsks[0].Proposed, Work().FILE_PATH + "Shift");
  EXPECT_EQ(Dialogs.SaveFileAsks[0].Filter, TCsvExchange::FileFilter());
  EXPECT_EQ(Dialogs.SaveFileAsks[0].DefaultSuffix, QStringLiteral("Txt"));
  EXPECT_EQ(FileBytes(Path("Shift.Txt")), kShiftFile);

  // A user locale with a decimal comma writes the same file, which replaces the old one.
  const QLocale previous;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  WriteFile(Path("Shift.Txt"), "an older, longer file that is replaced whole\r\n\r\n\r\n\r\n\r\n");
  Export(Path("Shift.Txt"));
  QLocale::setDefault(previous);
  EXPECT_EQ(FileBytes(Path("Shift.Txt")), kShiftFile);
}

TEST_F(CsvExchangeTest, ExportStopsAtNoOrACancelledDialog) {
  TQuillfer1& w = StartWithShift();
  Dialogs.Answers.push_back(TModalResult::mrNo);
  DataTab(w).ExportBtn()->click();
  EXPECT_TRUE(Dialogs.SaveFileAsks.empty()) << "No ends the press before the dialog";
  TakeDialogs();

  Dialogs.Answers.push_back(TModalResult::mrYes);
  Dialogs.SaveFiles.push_back(QString());
  DataTab(w).ExportBtn()->click();
  TakeDialogs();
  EXPECT_TRUE(QDir(Path(".")).entryList({"*.Txt", "*.csv"}, QDir::Files).isEmpty());
}

TEST_F(CsvExchangeTest, ImportOfTheExampleGivesItsEquationVariablesAndRowsAndMakesItCurrent) {
  TQuillfer1& w = StartWithOther();
  const TEquationsTabDriver eqTab(w);
  WriteFile(Path("Shift.Txt"), kShiftFile);
  Import(Path("Shift.Txt"));

  const QVariantMap header = HeaderNamed("Shift");
  ASSERT_FALSE(header.isEmpty());
  EXPECT_EQ(header[Header::FileDesc].toString(), QStringLiteral("Offset"));
  EXPECT_EQ(header[Header::Equation].toString(), QStringLiteral("r+1.5"));
  EXPECT_EQ(header[Header::EqntTotl].toDouble(), 3.5) << "the file's result";
  EXPECT_EQ(header[Header::EqtnComt].toString(), QStringLiteral("r+1.5"));
  EXPECT_FALSE(header[Header::DateCreated].toString().isEmpty());
  EXPECT_FALSE(header[Header::EqtnIcon].toByteArray().isEmpty()) << "the picture shown";

  // Result is the table's result column, not a variable.
  const auto variables = VariablesOf("Shift");
  ASSERT_EQ(variables.size(), 1);
  EXPECT_EQ(variables[0][Variables::VarName].toString(), QStringLiteral("r"));
  EXPECT_EQ(variables[0][Variables::VarDesc].toString(), QStringLiteral("r Description"));
  EXPECT_EQ(variables[0][Variables::VarValue].toDouble(), 2.0) << "the first row's value";
  EXPECT_EQ(variables[0][Variables::LinkID], header[Header::ID]);

  EXPECT_EQ(FieldNames(Path("Files/Shift.cds")), (QStringList{"ID", "r", "Result", "Date"}));
  const auto rows = ReadTable(Path("Files/Shift.cds"));
  ASSERT_EQ(rows.size(), 2);
  const std::vector<std::pair<double, double>> expected{{2, 3.5}, {1, 2.5}};
  for (int k = 0; k < 2; ++k) {
    EXPECT_EQ(rows[k]["ID"].toLongLong(), k + 1);
    EXPECT_EQ(rows[k]["r"].toDouble(), expected[static_cast<size_t>(k)].first);
    EXPECT_EQ(rows[k]["Result"].toDouble(), expected[static_cast<size_t>(k)].second);
    EXPECT_FALSE(rows[k]["Date"].isNull());
  }

  EXPECT_EQ(eqTab.Edit2()->text(), QStringLiteral("Shift"));
  EXPECT_EQ(eqTab.CMBFILE()->currentText(), QStringLiteral("Shift"));
  ASSERT_EQ(eqTab.StrGrid1()->rowCount(), 1);
  EXPECT_EQ(eqTab.StrGrid1()->Text(0, 0), QStringLiteral("r"));
  EXPECT_TRUE(HeaderNamed("Other")[Header::FileDesc] == QStringLiteral("twice"));
}

// The equation made by an import holds what its table's first row mirrors, so that saving it
// right away changes no row of the table.
TEST_F(CsvExchangeTest, SavingAnImportedEquationChangesNoRowOfItsTable) {
  TQuillfer1& w = StartWithOther();
  WriteFile(Path("Shift.Txt"), kShiftFile);
  ClickTab(1);
  Dialogs.OpenFiles.push_back(Path("Shift.Txt"));
  ClickButton(DataTab(w).ImportBtn());
  ASSERT_EQ(EquationsTab(w).Edit2()->text(), QStringLiteral("Shift"));
  const auto imported = ReadTable(Path("Files/Shift.cds"));
  ASSERT_EQ(imported.size(), 2);
  ClickTab(0);
  ClickButton(EquationsTab(w).SaveBtn());
  TakeDialogs();
  EXPECT_EQ(ReadTable(Path("Files/Shift.cds")), imported);
  EXPECT_EQ(HeaderNamed("Shift")[Header::EqntTotl].toDouble(), 3.5);
  ASSERT_EQ(VariablesOf("Shift").size(), 1);
  EXPECT_EQ(VariablesOf("Shift")[0][Variables::VarValue].toDouble(), 2.0);
}

const char* const kImportCrashFolder = "QF_IMPORT_CRASH_FOLDER";
const char* const kImportCrashStep = "QF_IMPORT_CRASH_STEP";

// The child's part: Shift.Txt of the folder it is given imported there, the process ended at the
// commit's step it is given.
TEST_F(CsvExchangeTest, ChildOfTheImportCrashTestStopsItsImportAtTheStepItIsGiven) {
  if (!qEnvironmentVariableIsSet(kImportCrashFolder)) GTEST_SKIP() << "run by a crash test only";
  const QString folder = QDir::cleanPath(qEnvironmentVariable(kImportCrashFolder));
  ASSERT_TRUE(QDir::setCurrent(folder));
  TQuillfer1& w = Started();
  ClickTab(1);
  const int crashAt = qEnvironmentVariableIntValue(kImportCrashStep);
  TFileCommit::StepHook = [crashAt](int step) {
    if (step == crashAt) _exit(9);
  };
  Dialogs.OpenFiles.push_back(folder + "/Shift.Txt");
  ClickButton(DataTab(w).ImportBtn());
  _exit(0);
}

// An Import cut short was told at the next start as a save of files the user never named ("The
// save was completed now (imp.cds, EqtnHdr.cds, EqtnDtl.cds)"), or not at all when it had not
// begun. It is told as the import, whichever way it ended.
TEST_F(CsvExchangeTest, TheNextStartTellsWhetherTheImportCutShortHappened) {
  const QString stopped = QStringLiteral("Quillfer was stopped during the import of \"%1\"")
                              .arg(QDir::toNativeSeparators(QDir::cleanPath(Path("Shift.Txt"))));
  const struct {
    int CrashAt;
    QString Told;
    bool Imported;
  } cases[] = {{-1,
                stopped + " before any file was changed: it did not happen, and its temporary "
                          "files were removed.",
                false},
               {1, stopped + ". It was completed now.", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.CrashAt);
    StartWithOther();
    CloseWindow();
    WriteFile(Path("Shift.Txt"), kShiftFile);
    ASSERT_NO_FATAL_FAILURE(RunChildTest(
        QStringLiteral("CsvExchangeTest.ChildOfTheImportCrashTestStopsItsImportAtTheStepItIsGiven"),
        Path("."),
        {{kImportCrashFolder, Path(".")}, {kImportCrashStep, QString::number(c.CrashAt)}}));
    Started();
    const auto shown = TakeDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Text, c.Told);
    EXPECT_EQ(HeaderNamed("Shift").isEmpty(), !c.Imported);
    EXPECT_EQ(QFile::exists(Path("Files/Shift.cds")), c.Imported);
    CloseWindow();
    QFile::remove(Path("Files/Shift.cds"));
  }
}

// Export writes the rows as the Data tab shows them, in the order the user chose there.
TEST_F(CsvExchangeTest, ExportWritesTheRowsInTheOrderTheGridShows) {
  TQuillfer1& w = StartWithShift();
  ClickTab(1);
  const auto exported = [&] {
    Dialogs.Answers.push_back(TModalResult::mrYes);
    Dialogs.SaveFiles.push_back(Path("Shift.Txt"));
    ClickButton(DataTab(w).ExportBtn());
    TakeDialogs();
    return FileBytes(Path("Shift.Txt"));
  };
  const QByteArray top = kShiftFile.left(kShiftFile.indexOf("\"2\",\"3.5\""));
  ChooseSortColumn("r");
  EXPECT_EQ(ColumnTexts("r"), (QStringList{"1", "2"}));
  EXPECT_EQ(exported(), top + "\"1\",\"2.5\"\r\n\"2\",\"3.5\"\r\n");
  EXPECT_EQ(ColumnTexts("r"), (QStringList{"1", "2"})) << "the grid stays as it was";
  ChooseSortColumn("Date");
  EXPECT_EQ(exported(), kShiftFile);
}

TEST_F(CsvExchangeTest, ImportUnderAnExistingNameIsRefusedAndTakesTheNextFreeImpName) {
  // Quotes and commas in the description travel through export and import whole.
  const QString description = QStringLiteral("Offset, \"plain\"");
  TQuillfer1& w = StartWithShift(description);
  Export(Path("Shift.Txt"));
  // A data table left without its equation is not taken over.
  QFile::copy(Path("Files/Shift.cds"), Path("Files/ShiftIMP2.cds"));
  const QByteArray shiftTable = FileBytes(Path("Files/Shift.cds"));
  const QByteArray loneTable = FileBytes(Path("Files/ShiftIMP2.cds"));

  Import(Path("Shift.Txt"));
  Import(Path("Shift.Txt"));
  EXPECT_EQ(EquationsTab(w).Edit2()->text(), QStringLiteral("ShiftIMP3"));
  for (const char* name : {"ShiftIMP1", "ShiftIMP3"}) {
    const QVariantMap header = HeaderNamed(name);
    ASSERT_FALSE(header.isEmpty()) << name;
    EXPECT_EQ(header[Header::FileDesc].toString(), description) << name;
    EXPECT_EQ(ReadTable(Path(QStringLiteral("Files/%1.cds").arg(QLatin1String(name)))).size(), 2)
        << name;
  }
  EXPECT_TRUE(HeaderNamed("ShiftIMP2").isEmpty());

  // Shift itself, its variables, its table and the lone table are as they were.
  EXPECT_EQ(HeaderNamed("Shift")[Header::FileDesc].toString(), description);
  ASSERT_EQ(VariablesOf("Shift").size(), 1);
  EXPECT_EQ(VariablesOf("Shift")[0][Variables::VarValue].toDouble(), 2.0);
  EXPECT_EQ(FileBytes(Path("Files/Shift.cds")), shiftTable);
  EXPECT_EQ(FileBytes(Path("Files/ShiftIMP2.cds")), loneTable);
}

TEST_F(CsvExchangeTest, FaultyFileIsRefusedNamingItsLineAndChangesNothing) {
  struct TCase {
    QByteArray Bytes;
    QString Message;
  };
  const QByteArray top = kShiftFile.left(kShiftFile.indexOf("\"r\",\"Result\""));
  const std::vector<TCase> cases{
      {top + "\"r\",\"Result\",\r\n\"2\",\"3.5\"\r\n\"1\",\"2,5\"\r\n",
       "Cannot import \"Bad.Txt\", line 6: the value \"2,5\" of \"Result\" is not a number. "
       "Nothing was changed."},
      {top + "\"r\",\"Result\",\r\n\"2\",\"3.5\",\"9\"\r\n\"1\",\"2.5\"\r\n",
       "Cannot import \"Bad.Txt\", line 5: the row has 3 values where line 4 names 2 columns. "
       "Nothing was changed."},
      {top + "\"r\xE9\",\"Result\",\r\n\"2\",\"3.5\"\r\n",
       "Cannot import \"Bad.Txt\", line 4: the text is not UTF-8. Nothing was changed."},
      {"QUILLFER1\r\n\"r\",\"Result\",\r\n\"2\",\"3.5\"\r\n",
       "Cannot import \"Bad.Txt\", line 2: the names of the equation's fields must begin with "
       "\"FileName\". Nothing was changed."},
      {top + "\"r\",\"Result\",\r\n\"2\",\"3.5\r\n\"1\",\"2.5\"\r\n",
       "Cannot import \"Bad.Txt\", line 5: a quote inside a value is not doubled, or a value "
       "goes on after its closing quote. Nothing was changed."},
      // Every line passed but the last: what was read so far is dropped. An infinity reads
      // back only as Export writes it.
      {top + "\"r\",\"Result\",\r\n\"2\",\"3.5\"\r\n\"1\",\"2.5\"\r\n\"Inf\",\"1\"\r\n",
       "Cannot import \"Bad.Txt\", line 7: the value \"Inf\" of \"r\" is not a number. Nothing was "
       "changed."},
      {top + "\"r\",\"Result\",\r\n\"2\",\"NaN\"\r\n",
       "Cannot import \"Bad.Txt\", line 5: the value \"NaN\" of \"Result\" is not a number. "
       "Nothing was changed."},
      {kShiftFile.left(kShiftFile.indexOf("\"Shift\",\"Offset\"")) +
           "\"Shift\",\"Offset\",\"r+1.5\",\"-infinity\",\"r+1.5\"\r\n\"r\",\"Result\",\r\n",
       "Cannot import \"Bad.Txt\", line 3: the result \"-infinity\" is not a number. Nothing was "
       "changed."},
      // A spreadsheet set to another language separates by ';' or tabs, quoted or not.
      {QByteArray(kShiftFile).replace("\",\"", "\";\""),
       "Cannot import \"Bad.Txt\", line 2: the file uses ';' between values; Quillfer reads and "
       "writes ',' between values. Nothing was changed."},
      {QByteArray(kShiftFile).replace("\",\"", "\t").replace("\"", ""),
       "Cannot import \"Bad.Txt\", line 2: the file uses tabs between values; Quillfer reads and "
       "writes ',' between values. Nothing was changed."},
  };
  TQuillfer1& w = StartWithOther();
  const QList<QByteArray> before = Snapshot();
  for (const TCase& c : cases) {
    WriteFile(Path("Bad.Txt"), c.Bytes);
    Import(Path("Bad.Txt"));
    const auto shown = TakeDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Text, c.Message);
    EXPECT_EQ(shown[0].Buttons, TMsgDlgButtons(mbOK));
    EXPECT_EQ(Snapshot(), before) << c.Message.toStdString();
    EXPECT_EQ(Work().Header().RecordCount(), 1);
    EXPECT_EQ(EquationsTab(w).Edit2()->text(), QStringLiteral("Other"));
  }
}

TEST_F(CsvExchangeTest, FileWithoutTheMarkerIsImportedOnlyAfterYes) {
  TQuillfer1& w = StartWithOther();
  WriteFile(Path("Foreign.csv"), "Made by hand\r\n" + kShiftFile.mid(kShiftFile.indexOf('\n') + 1));
  const QList<QByteArray> before = Snapshot();
  for (const TModalResult answer : {TModalResult::mrNo, TModalResult::mrYes}) {
    Dialogs.Answers.push_back(answer);
    Import(Path("Foreign.csv"));
    const auto shown = TakeDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Text,
              QStringLiteral("This File was not Created by Quillfer. Do you want to continue ?"));
    EXPECT_EQ(shown[0].Buttons, TMsgDlgButtons(mbYes | mbNo));
    if (answer == TModalResult::mrNo) {
      EXPECT_EQ(Snapshot(), before);
    }
  }
  EXPECT_EQ(EquationsTab(w).Edit2()->text(), QStringLiteral("Foreign"));
  EXPECT_EQ(ReadTable(Path("Files/Foreign.cds")).size(), 2);
}

TEST_F(CsvExchangeTest, NameThatCannotNameAnEquationIsRefusedAndChangesNothing) {
  StartWithOther();
  // A.cds is the file that holds a data table while it is restructured.
  WriteFile(Path("A.Txt"), kShiftFile);
  const QList<QByteArray> before = Snapshot();
  Import(Path("A.Txt"));
  const auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].Text, RefusedEquationNameMessage("A", EquationNameFault("A")));
  EXPECT_FALSE(EquationNameFault("A").isEmpty());
  EXPECT_EQ(Snapshot(), before);
}

// A name as long as the field takes that clashes gives up its end to the suffix: the import
// goes ahead under a name that is stored whole.
TEST_F(CsvExchangeTest, LongNameThatClashesIsCutToMakeRoomForTheSuffix) {
  TQuillfer1& w = StartWithOther();
  const QString longest(EquationNameLength(), 'L');
  WriteFile(Path(longest + ".Txt"), kShiftFile);
  const QString cut = longest.left(EquationNameLength() - 4);
  for (const QString& name : {longest, cut + "IMP1", cut + "IMP2"}) {
    Import(Path(longest + ".Txt"));
    EXPECT_TRUE(TakeDialogs().empty()) << name.toStdString();
    EXPECT_EQ(EquationsTab(w).Edit2()->text(), name);
    ASSERT_FALSE(HeaderNamed(name).isEmpty()) << name.toStdString();
    EXPECT_EQ(ReadTable(Path("Files/" + name + ".cds")).size(), 2) << name.toStdString();
  }
  EXPECT_EQ(HeaderNamed(longest)[Header::FileName].toString(), longest) << "the first is kept";
}

TEST_F(CsvExchangeTest, CancelledOpenDialogReadsNothing) {
  StartWithOther();
  const QList<QByteArray> before = Snapshot();
  Import(QString());
  EXPECT_EQ(Snapshot(), before);
}

// Export writes text; a table file of the program (a data table, a record file) chosen in the
// save dialog is refused rather than written over.
TEST_F(CsvExchangeTest, ExportNeverWritesOverATableFile) {
  TQuillfer1& w = StartWithShift();
  const QList<QByteArray> before = Snapshot();
  for (const QString& target : {Work().FILE_PATH + "Shift.cds", Path("EqtnHdr.CDS")}) {
    SCOPED_TRACE(target.toStdString());
    Dialogs.Answers.push_back(TModalResult::mrYes);
    Dialogs.SaveFiles.push_back(target);
    DataTab(w).ExportBtn()->click();
    const auto shown = TakeDialogs();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_TRUE(shown[1].Text.contains("is a table file of Quillfer and is not written over"))
        << shown[1].Text.toStdString();
    EXPECT_EQ(Snapshot(), before);
  }
}

// The child's part of the test below: an export from the working folder it is given onto a disk
// too small for it.
TEST_F(CsvExchangeTest, ChildOnASmallDiskExportsMoreThanItsRoom) {
  if (!EnterChildFolder()) GTEST_SKIP() << "run on a small disk only";
  const QString target = qEnvironmentVariable("QF_SMALL_DISK") + "/Shift.Txt";
  ASSERT_EQ(QStorageInfo(QFileInfo(target).path()).bytesTotal(), 2 << 20);
  TQuillfer1& w = Started();
  Dialogs.Answers.push_back(TModalResult::mrYes);
  Dialogs.SaveFiles.push_back(target);
  DataTab(w).ExportBtn()->click();
  const auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 2u) << "the question, then the failure";
  EXPECT_TRUE(shown[1].IsException) << "the export did not fail";
  EXPECT_EQ(shown[1].Text, "The disk holding \"" + QDir::toNativeSeparators(target) +
                               "\" is full: nothing was saved. Every file is as it was before the "
                               "action. Please make room on it and try again.");
  EXPECT_FALSE(QFile::exists(target));
  CloseWindow();
}

// An export larger than the free space said "Cannot write file ... Unknown error": no word of the
// disk, nor of what was saved.
TEST_F(CsvExchangeTest, AnExportOnAFullDiskSaysThatTheDiskIsFull) {
  StartWithShift();
  CloseWindow();
  // About 3 MB of text.
  QList<QVariantMap> rows;
  for (int r = 0; r < 150000; ++r) rows << QVariantMap{{"r", r + 0.25}, {"Result", r + 1.75}};
  WriteTable(Path("Files/Shift.cds"), DataTable::Fields({"r"}), rows);
  QTemporaryDir disk;
  const QString output = RunChildTestOnSmallDisk(
      "CsvExchangeTest.ChildOnASmallDiskExportsMoreThanItsRoom", Path(""), disk.path());
  if (output.isEmpty()) GTEST_SKIP() << "no small disk can be made here";
  EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

// A column that formulas could not use as a variable ("Unit Price") is refused at its line.
TEST_F(CsvExchangeTest, ImportRefusesNamesThatFormulasCannotUse) {
  if (!EngineCalculates()) GTEST_SKIP() << "the engine does not calculate yet";
  StartWithOther();
  const QList<QByteArray> before = Snapshot();
  QByteArray file = kShiftFile;
  file.replace("\"r\",\"Result\",", "\"Unit Price\",\"Result\",");
  WriteFile(Path("Price.Txt"), file);
  Import(Path("Price.Txt"));
  const auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].Text,
            "Cannot import \"Price.Txt\", line 4: \"Unit Price\" cannot name a variable of a "
            "formula. Nothing was changed.");
  EXPECT_EQ(Snapshot(), before);
}

// An import makes its equation the current one; a new equation being entered is not dropped
// without a question, and No keeps it.
TEST_F(CsvExchangeTest, ImportAsksBeforeDroppingANewEquationBeingEntered) {
  TQuillfer1& w = StartWithOther();
  const TEquationsTabDriver eqTab(w);
  WriteFile(Path("Shift.Txt"), kShiftFile);
  QTest::mouseClick(eqTab.ClearBtn(), Qt::LeftButton);
  QTest::keyClicks(eqTab.Edit2(), "Draft");
  for (const TModalResult answer : {TModalResult::mrNo, TModalResult::mrYes}) {
    Dialogs.Answers.push_back(answer);
    Import(Path("Shift.Txt"));
    const auto shown = TakeDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Text,
              "The new Equation you are entering has not been Saved and will be dropped by the "
              "Import. Do you want to continue ?");
    EXPECT_EQ(eqTab.Edit2()->text(), answer == TModalResult::mrNo ? "Draft" : "Shift");
    EXPECT_EQ(HeaderNamed("Shift").isEmpty(), answer == TModalResult::mrNo);
  }
}

// Every value a table can hold reads back: an infinity and a NaN stored by an older Calculate
// are exported as Export writes them and imported again, and a zero keeps its sign, on which
// 1/x depends.
TEST_F(CsvExchangeTest, InfinitiesNaNAndSignedZerosRoundTrip) {
  const double inf = std::numeric_limits<double>::infinity();
  StartWithShift();
  WriteTable(Path("Files/Shift.cds"), DataTable::Fields({"r"}),
             {{{"ID", 1}, {"r", 2.0}, {"Result", 3.5}},
              {{"ID", 2}, {"r", 0.0}, {"Result", inf}},
              {{"ID", 3}, {"r", -1.0}, {"Result", -inf}},
              {{"ID", 4}, {"r", -2.0}, {"Result", std::nan("")}},
              {{"ID", 5}, {"r", -0.0}, {"Result", -inf}}});
  Inside(*Window).OpenDataTable("Shift");
  Export(Path("Odd.Txt"));
  EXPECT_TRUE(FileBytes(Path("Odd.Txt"))
                  .endsWith("\"0\",\"inf\"\r\n\"-1\",\"-inf\"\r\n\"-2\",\"nan\"\r\n"
                            "\"-0\",\"-inf\"\r\n"));
  Import(Path("Odd.Txt"));
  TakeDialogs();
  const auto rows = ReadTable(Path("Files/Odd.cds"));
  ASSERT_EQ(rows.size(), 5);
  EXPECT_EQ(rows[1]["Result"].toDouble(), inf);
  EXPECT_EQ(rows[2]["Result"].toDouble(), -inf);
  EXPECT_TRUE(std::isnan(rows[3]["Result"].toDouble()));
  EXPECT_EQ(1 / rows[1]["r"].toDouble(), inf);
  EXPECT_EQ(1 / rows[4]["r"].toDouble(), -inf) << "-0 is read back as -0";
}

}  // namespace
}  // namespace quillfer
