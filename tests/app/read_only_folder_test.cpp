// A working folder (or data folder) on a read-only disk: the records are shown and can be
// calculated, start-up says once in words that nothing can be saved there, and every action that
// writes says so without losing what was typed.
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <algorithm>
#include <functional>
#include <iostream>
#include <vector>

#include "app/core/workspace/data_folder.h"
#include "app/gui/equations_tab/record_navigator.h"
#include "app/gui/groups_window/groups_window.h"
#include "app/gui/main_window/main_window.h"
#include "app/platform/file_commit.h"
#include "child_process_support.h"
#include "current_equation_support.h"
#include "data_tab_support.h"
#include "drivers/data_tab_driver.h"
#include "drivers/equations_tab_driver.h"
#include "drivers/groups_window_driver.h"
#include "drivers/window_inside.h"
#include "records_test_support.h"

namespace quillfer {
namespace {

using namespace records;

QString Texts(const std::vector<TScriptedDialogs::TShown>& shown) {
  QStringList texts;
  for (const auto& s : shown) texts << s.Text;
  return texts.join(QStringLiteral("\n---\n"));
}

class ReadOnlyFolderTest : public CurrentEquationFixture {
 protected:
  // Area (with its 2-row data table) and Volume, with options naming the data folder.
  void WriteRecords(const QString& dataFolder) {
    Write({EquationRecord(1, "Area", "l*w", 6), EquationRecord(2, "Volume", "l*w*h", 0)},
          {VariableRecord(1, "Area", "l", 2), VariableRecord(1, "Area", "w", 3),
           VariableRecord(2, "Volume", "h", 4)},
          {},
          {{Options::StyleName, "Air.Style"},
           {Options::StrtEquation, "Area"},
           {Options::FilePath, dataFolder}});
    ASSERT_TRUE(QDir().mkpath(dataFolder));
    WriteTable(
        dataFolder + "Area.cds", DataTable::Fields({"l", "w"}),
        {{{"l", 2.0}, {"w", 3.0}, {"Result", 6.0}}, {{"l", 4.0}, {"w", 5.0}, {"Result", 20.0}}});
  }

  // Quit answered No: the save question is all that is shown, the window closes, and nothing
  // more is said once it is gone.
  void QuitAnsweringNo(TQuillfer1& w) {
    Dialogs.Answers.push_back(TModalResult::mrNo);
    Press(EquationsTab(w).QuitBtn());
    const auto shown = TakeDialogs();
    ASSERT_EQ(shown.size(), 1u) << Texts(shown).toStdString();
    EXPECT_EQ(shown[0].Buttons, mbYes | mbNo | mbCancel);
    EXPECT_FALSE(w.isVisible());
    CloseWindow();
    const auto after = TakeDialogs();
    EXPECT_TRUE(after.empty()) << Texts(after).toStdString();
  }

  // Runs the child test where readOnly cannot be written and checks it passed and left every
  // file below readOnly as it was, none added. Empty when no read-only folder can be made here.
  QString RunChildKeepingEveryFile(const char* child, const QString& readOnly) {
    const QMap<QString, QByteArray> before = FileBytesBelow(readOnly);
    const QString output =
        RunChildTestOnReadOnlyFolder(QString::fromLatin1(child), Path(""), readOnly);
    if (output.isEmpty()) return output;
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
    EXPECT_EQ(FileBytesBelow(readOnly), before) << "every file stays as it was, none is added";
    return output;
  }
};

// The child's part of the test below, in the folder it is given, where QF_READ_ONLY (the
// working folder or the data folder) cannot be written.
TEST_F(ReadOnlyFolderTest, ChildStartsSavesAndClosesWhereAFolderCannotBeWritten) {
  if (!EnterChildFolder()) GTEST_SKIP() << "run on a read-only folder only";
  const QString root = QDir::currentPath();
  const QString readOnly = qEnvironmentVariable("QF_READ_ONLY");
  ASSERT_FALSE(DataFolderUsable(readOnly)) << "the folder cannot be written";
  const bool workingFolder = SamePath(readOnly, root);
  const bool records = QFile::exists(root + "/" + Header::File);

  TQuillfer1& w = Restart();
  const TEquationsTabDriver eqTab(w);
  auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 1u) << Texts(shown).toStdString();
  EXPECT_EQ(shown[0].Text,
            workingFolder ? UnwritableFoldersMessage(root, QString())
                          : UnwritableFoldersMessage(QString(), WithTrailingDelimiter(readOnly)));
  EXPECT_FALSE(shown[0].Text.contains("Cannot")) << "no system text about the program's files";

  if (records) {
    // The user's equations and table, as stored.
    EXPECT_EQ(TreeNames(), QStringList({"Area", "Volume"}));
    EXPECT_EQ(eqTab.Edit2()->text(), "Area");
    EXPECT_EQ(Cell(eqTab.StrGrid1(), 1, 2), "3");
    EXPECT_EQ(Inside(w).OpenTable()->Table().FileName(),
              WithTrailingDelimiter(workingFolder ? root + "/Files" : readOnly) + "Area.cds");
    EXPECT_EQ(Inside(w).OpenTable()->Table().RecordCount(), 2)
        << "the user's rows, not a fresh table";
    // Looking at the table writes nothing, so nothing is refused.
    ClickTab(1);
    EXPECT_EQ(DataTab(w).StrGrid2()->model()->rowCount(), 2);
    ClickTab(0);
    shown = TakeDialogs();
    EXPECT_TRUE(shown.empty()) << Texts(shown).toStdString();
    TypeCell(1, 2, "7");
  } else {
    // A first start: an equation to type, and the groups to choose from.
    EXPECT_EQ(eqTab.Edit2()->text(), "First Equation");
    EXPECT_GT(eqTab.CMBGROUP()->count(), 0);
    Add("Area", {{"l", "2"}, {"w", "7"}});
  }

  // Save says in words that nothing was saved; what was typed stays.
  Press(eqTab.SaveBtn());
  shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 1u) << Texts(shown).toStdString();
  EXPECT_TRUE(shown[0].Text.contains("cannot be written to")) << shown[0].Text.toStdString();
  EXPECT_TRUE(shown[0].Text.contains("nothing was saved")) << shown[0].Text.toStdString();
  EXPECT_TRUE(shown[0].Text.contains(QDir::toNativeSeparators(readOnly)))
      << shown[0].Text.toStdString();
  EXPECT_FALSE(shown[0].Text.contains(TFileCommit::TemporarySuffix)) << "the user's file is named";
  EXPECT_EQ(eqTab.Edit2()->text(), "Area");
  EXPECT_EQ(Cell(eqTab.StrGrid1(), 1, 2), "7") << "the typed value stays in the window";

  if (workingFolder) {
    // A new group: refused in words, and still there to be saved later.
    QTest::mouseClick(eqTab.GrpBtn(), Qt::LeftButton);
    TGroup1& groups = *GroupsWindow(w);
    QTest::mouseClick(groups.AddBtn, Qt::LeftButton);
    QTest::keyClicks(groups.Edit1, "Optics");
    QTest::mouseClick(groups.SavBtn, Qt::LeftButton);
    shown = TakeDialogs();
    ASSERT_EQ(shown.size(), 1u) << Texts(shown).toStdString();
    EXPECT_EQ(shown[0].Text, WriteFailureMessage(root + "/" + Groups::File, QString(), 0));
    EXPECT_EQ(groups.Edit1->text(), "Optics");
    groups.close();
    shown = TakeDialogs();
    ASSERT_EQ(shown.size(), 1u) << "closing tells once more that it was not saved";
    EXPECT_EQ(shown[0].Text, WriteFailureMessage(root + "/" + Groups::File, QString(), 0));
  }

  // Quit: the question about the changes, dropped, and nothing more (the window's bounds are
  // not kept).
  QuitAnsweringNo(w);
}

// The child's part of the test below: edits of the data table where its file cannot be written.
// Each step that tries to write the table says once that it was refused; the value stays shown.
TEST_F(ReadOnlyFolderTest, ChildTellsEachRefusedDataTableWriteOnce) {
  if (!EnterChildFolder()) GTEST_SKIP() << "run on a read-only folder only";
  const QString table = QDir::currentPath() + "/Files/Area.cds";
  TQuillfer1& w = Restart();
  const TDataTabDriver dataTab(w);
  TakeDialogs();  // start-up's word on the folder
  ClickTab(1);
  ASSERT_EQ(Inside(w).OpenTable()->Table().FileName(), table);
  QAbstractItemModel* grid = dataTab.StrGrid2()->model();
  int l = -1;
  for (int c = 0; c < grid->columnCount(); ++c)
    if (grid->headerData(c, Qt::Horizontal).toString() == "l") l = c;
  ASSERT_GE(l, 0);
  struct TStep {
    const char* Name;
    std::function<void()> Act;
    size_t Refusals;
  };
  const std::vector<TStep> steps = {
      {"typed and ended by Return",
       [&] { grid_input::TypeIntoCell(dataTab.StrGrid2(), 0, l, "9"); }, 0},
      {"another row clicked", [&] { grid_input::ClickCell(dataTab.StrGrid2(), 1, l); }, 1},
      {"the Equations tab chosen", [&] { ClickTab(0); }, 1},
      {"the Data tab chosen again", [&] { ClickTab(1); }, 1},
  };
  for (const TStep& step : steps) {
    SCOPED_TRACE(step.Name);
    step.Act();
    QApplication::processEvents();
    const auto shown = TakeDialogs();
    ASSERT_EQ(shown.size(), step.Refusals) << Texts(shown).toStdString();
    for (const auto& s : shown) {
      EXPECT_TRUE(s.Text.contains("cannot be written to")) << s.Text.toStdString();
      EXPECT_TRUE(s.Text.contains(QDir::toNativeSeparators(table))) << s.Text.toStdString();
    }
    EXPECT_EQ(grid->index(0, l).data().toString(), "9") << "the typed value stays";
  }
  // Quit asks once more; Yes leaves without the edit, and nothing is tried once the window is
  // gone.
  Dialogs.Answers.push_back(TModalResult::mrYes);
  Press(EquationsTab(w).QuitBtn());
  const auto asked = TakeDialogs();
  ASSERT_EQ(asked.size(), 1u) << Texts(asked).toStdString();
  EXPECT_FALSE(w.isVisible());
  CloseWindow();
  EXPECT_TRUE(TakeDialogs().empty());
}

// A refused write of the data table was told three times for one click on another row.
TEST_F(ReadOnlyFolderTest, ARefusedDataTableWriteIsToldOncePerStep) {
  WriteRecords(Path("Files") + "/");
  const QString output = RunChildKeepingEveryFile(
      "ReadOnlyFolderTest.ChildTellsEachRefusedDataTableWriteOnce", Path(""));
  if (output.isEmpty()) GTEST_SKIP() << "no read-only folder can be made here";
}

// The child's part of the test below: Quit with changes that cannot be saved. A refused save is
// told once and the window stays with the changes shown; the user leaves by answering so, and
// nothing is tried or told once the window is gone.
TEST_F(ReadOnlyFolderTest, ChildQuitsAsTheUserAnswersWhenNothingCanBeSaved) {
  if (!EnterChildFolder()) GTEST_SKIP() << "run on a read-only folder only";
  const QString folder = QDir::currentPath();
  const QString table = folder + "/Files/Area.cds";
  // One Quit: the answer given to the message that asks (none: no question is expected), the
  // messages shown and whether the window stays.
  struct TQuit {
    TModalResult Answer;
    size_t Shown;
    bool Stays;
  };
  struct TCase {
    const char* Name;
    bool Variable;  // the value of w typed on the Equations tab
    bool DataCell;  // a value typed into the Data tab's grid, ended by Return, the tab still shown
    std::vector<TQuit> Quits;
  };
  const std::vector<TCase> cases = {
      // The question, then the save's refusal; the second Quit leaves without writing.
      {"Yes then No",
       true,
       false,
       {{TModalResult::mrYes, 2, true}, {TModalResult::mrNo, 1, false}}},
      {"No", true, false, {{TModalResult::mrNo, 1, false}}},
      // The table's refusal asks whether to quit without the edit.
      {"a Data-tab edit, stay then quit",
       false,
       true,
       {{TModalResult::mrNo, 1, true}, {TModalResult::mrYes, 1, false}}},
      // No drops the table's edit with the equation's: nothing is tried.
      {"both, Yes then No",
       true,
       true,
       {{TModalResult::mrYes, 2, true}, {TModalResult::mrNo, 1, false}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TQuillfer1& w = Restart();
    TakeDialogs();  // start-up's word on the folder
    if (c.Variable) TypeCell(1, 2, "7");
    QAbstractItemModel* grid = DataTab(w).StrGrid2()->model();
    int l = -1;
    if (c.DataCell) {
      ClickTab(1);
      for (int col = 0; col < grid->columnCount(); ++col)
        if (grid->headerData(col, Qt::Horizontal).toString() == "l") l = col;
      ASSERT_GE(l, 0);
      grid_input::TypeIntoCell(DataTab(w).StrGrid2(), 0, l, "9");
    }
    auto shown = TakeDialogs();
    ASSERT_TRUE(shown.empty()) << Texts(shown).toStdString();
    for (const TQuit& quit : c.Quits) {
      SCOPED_TRACE(static_cast<int>(quit.Answer));
      Dialogs.Answers.push_back(quit.Answer);
      Press(EquationsTab(w).QuitBtn());
      shown = TakeDialogs();
      ASSERT_EQ(shown.size(), quit.Shown) << Texts(shown).toStdString();
      EXPECT_NE(shown.front().Buttons, mbOK) << "the first message asks";
      Dialogs.Answers.clear();
      for (const auto& s : shown)
        EXPECT_FALSE(s.Text.contains("Cannot")) << "the system's words: " << s.Text.toStdString();
      // A refusal names the file and says that nothing was saved.
      if (quit.Stays) {
        const QString& refusal = shown.back().Text;
        EXPECT_TRUE(refusal.contains("cannot be written to")) << refusal.toStdString();
        EXPECT_TRUE(refusal.contains("nothing was saved")) << refusal.toStdString();
        EXPECT_TRUE(refusal.contains(QDir::toNativeSeparators(folder))) << refusal.toStdString();
      }
      ASSERT_EQ(w.isVisible(), quit.Stays);
      if (!quit.Stays) break;
      if (c.Variable) {
        EXPECT_EQ(Cell(EquationsTab(w).StrGrid1(), 1, 2), "7") << "the typed value stays";
      }
      if (c.DataCell) {
        EXPECT_EQ(grid->index(0, l).data().toString(), "9") << "the edit stays";
      }
    }
    CloseWindow();
    shown = TakeDialogs();
    EXPECT_TRUE(shown.empty()) << "nothing is written once the window is gone: "
                               << Texts(shown).toStdString();
  }
}

// Quit with unsaved changes where the folder cannot be written gave four messages, the last a raw
// system one after the window had closed.
TEST_F(ReadOnlyFolderTest, QuitWhereNothingCanBeSavedTellsOnceAndLosesNothingUnasked) {
  WriteRecords(Path("Files") + "/");
  const QString output = RunChildKeepingEveryFile(
      "ReadOnlyFolderTest.ChildQuitsAsTheUserAnswersWhenNothingCanBeSaved", Path(""));
  if (output.isEmpty()) GTEST_SKIP() << "no read-only folder can be made here";
}

// The child's part of the test below: the current equation deleted where its files cannot be
// written. The refusal leaves the equation, its table open on the Data tab, as it was.
TEST_F(ReadOnlyFolderTest, ChildKeepsTheOpenTableWhenADeleteIsRefused) {
  if (!EnterChildFolder()) GTEST_SKIP() << "run on a read-only folder only";
  TQuillfer1& w = Restart();
  TakeDialogs();  // start-up's word on the folder
  ClickTreeItem(1);
  Dialogs.Answers.push_back(TModalResult::mrYes);
  Press(EquationsTab(w).DeleteBtn2());
  const auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 2u) << Texts(shown).toStdString();  // the question, then the refusal
  EXPECT_TRUE(shown[1].Text.contains("cannot be written to")) << shown[1].Text.toStdString();
  EXPECT_TRUE(shown[1].Text.contains("nothing was saved")) << shown[1].Text.toStdString();
  EXPECT_EQ(TreeNames(), QStringList({"Area", "Volume"}));
  EXPECT_EQ(EquationsTab(w).Edit2()->text(), "Area");
  // The Data tab showed no columns and a greyed navigator until a restart.
  ClickTab(1);
  EXPECT_TRUE(Inside(w).OpenTable()->Table().Active());
  EXPECT_EQ(Inside(w).OpenTable()->Table().FileName(), QDir::currentPath() + "/Files/Area.cds");
  QAbstractItemModel* grid = DataTab(w).StrGrid2()->model();
  EXPECT_EQ(grid->rowCount(), 2) << "the user's rows";
  QStringList columns;
  for (int c = 0; c < grid->columnCount(); ++c)
    columns << grid->headerData(c, Qt::Horizontal).toString();
  EXPECT_TRUE(columns.contains("l") && columns.contains("w")) << columns.join(' ').toStdString();
  EXPECT_TRUE(DataTab(w).BindNavigator1()->Button(TNavigateBtn::nbNext)->isEnabled());
  ClickTab(0);
  CloseWindow();
  const auto after = TakeDialogs();
  EXPECT_TRUE(after.empty()) << Texts(after).toStdString();
}

// Delete answered Yes where the folder cannot be written was refused in words, but the Data tab
// then showed the current equation without its table.
TEST_F(ReadOnlyFolderTest, ARefusedDeleteLeavesTheOpenDataTableAsItWas) {
  WriteRecords(Path("Files") + "/");
  const QString output = RunChildKeepingEveryFile(
      "ReadOnlyFolderTest.ChildKeepsTheOpenTableWhenADeleteIsRefused", Path(""));
  if (output.isEmpty()) GTEST_SKIP() << "no read-only folder can be made here";
}

struct TReadOnlyCase {
  const char* Name;
  bool Records;
  bool DataFolderOnly;  // the working folder can be written, the data folder outside it cannot
};

class ReadOnlyFolderCaseTest : public ReadOnlyFolderTest,
                               public ::testing::WithParamInterface<TReadOnlyCase> {};

// On a read-only disk every start showed the system's words about the program's own files one
// after another ("Unable to create directory .../Styles", "Cannot create file .../Groups.cds.
// Read-only file system", "Cannot load picture ...") and then a window without the user's
// equations; the window bounds kept at the exit were refused in the same words.
TEST_P(ReadOnlyFolderCaseTest, AStartSaysOnceThatNothingCanBeSavedAndShowsTheRecords) {
  const TReadOnlyCase& c = GetParam();
  QTemporaryDir outside;
  ASSERT_TRUE(outside.isValid());
  const QString dataFolder = c.DataFolderOnly ? outside.path() + "/" : Path("Files") + "/";
  if (c.Records) WriteRecords(dataFolder);
  const QString readOnly = c.DataFolderOnly ? outside.path() : Path("");
  const QString output = RunChildKeepingEveryFile(
      "ReadOnlyFolderTest.ChildStartsSavesAndClosesWhereAFolderCannotBeWritten", readOnly);
  if (output.isEmpty()) GTEST_SKIP() << "no read-only folder can be made here";
  EXPECT_FALSE(c.DataFolderOnly && QFile::exists(Path("Files/Area.cds")))
      << "no fresh table is made in the default folder";
}

INSTANTIATE_TEST_SUITE_P(Folders, ReadOnlyFolderCaseTest,
                         ::testing::Values(TReadOnlyCase{"EmptyWorkingFolder", false, false},
                                           TReadOnlyCase{"WorkingFolderWithRecords", true, false},
                                           TReadOnlyCase{"DataFolderOutside", true, true}),
                         [](const ::testing::TestParamInfo<TReadOnlyCase>& info) {
                           return info.param.Name;
                         });

// The child's part of the test below: a Data-tab edit whose write was refused when its tab was
// left, and an edit of the equation, both pending; then one step that would store them. Each step
// is told once, by the table's refusal: the equation's part of the step would write the same
// table, so the step stops there and the window stays with both edits. No at Quit still leaves
// without a word more.
TEST_F(ReadOnlyFolderTest, ChildTellsOneStepOverARefusedTableOnce) {
  if (!EnterChildFolder()) GTEST_SKIP() << "run on a read-only folder only";
  struct TCase {
    const char* Name;
    bool LeaveDataTab;  // the table's edit is written (and refused) on leaving its tab first
    bool Quit;          // the step is Quit answered Yes; else the Save button
  };
  const std::vector<TCase> cases = {
      {"left tab, Save", true, false},
      {"left tab, Quit then Yes", true, true},
      {"table still shown, Quit then Yes", false, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TQuillfer1& w = Restart();
    const TEquationsTabDriver eqTab(w);
    const TDataTabDriver dataTab(w);
    TakeDialogs();  // start-up's word on the folder
    const QString table = QDir::toNativeSeparators(Inside(w).OpenTable()->Table().FileName());
    QAbstractItemModel* grid = dataTab.StrGrid2()->model();
    int l = -1;
    const auto typeIntoTable = [&] {
      ClickTab(1);
      for (int col = 0; col < grid->columnCount(); ++col)
        if (grid->headerData(col, Qt::Horizontal).toString() == "l") l = col;
      ASSERT_GE(l, 0);
      grid_input::TypeIntoCell(dataTab.StrGrid2(), 0, l, "9");
    };
    if (c.LeaveDataTab) {
      // Another row, then the Equations tab: each write refused once.
      typeIntoTable();
      grid_input::ClickCell(dataTab.StrGrid2(), 1, l);
      ClickTab(0);
      const auto refused = TakeDialogs();
      ASSERT_EQ(refused.size(), 2u) << Texts(refused).toStdString();
      for (const auto& r : refused) EXPECT_TRUE(r.Text.contains(table)) << r.Text.toStdString();
      TypeCell(1, 2, "7");
    } else {
      TypeCell(1, 2, "7");
      typeIntoTable();
    }
    auto shown = TakeDialogs();
    ASSERT_TRUE(shown.empty()) << Texts(shown).toStdString();

    if (c.Quit) {
      Dialogs.Answers.push_back(TModalResult::mrYes);
      Press(eqTab.QuitBtn());
    } else {
      Press(eqTab.SaveBtn());
    }
    shown = TakeDialogs();
    Dialogs.Answers.clear();
    ASSERT_EQ(shown.size(), c.Quit ? 2u : 1u) << Texts(shown).toStdString();
    const QString& refusal = shown.back().Text;
    EXPECT_TRUE(refusal.contains(table)) << "the table's refusal: " << refusal.toStdString();
    EXPECT_TRUE(refusal.contains("nothing was saved")) << refusal.toStdString();
    ASSERT_TRUE(w.isVisible());
    EXPECT_EQ(Cell(eqTab.StrGrid1(), 1, 2), "7") << "the equation's edit stays";
    EXPECT_EQ(grid->index(0, l).data().toString(), "9") << "the table's edit stays";

    // No leaves without the edits and without a word more, now and once the window is gone.
    QuitAnsweringNo(w);
  }
}

class ReadOnlyStepTest : public ReadOnlyFolderTest, public ::testing::WithParamInterface<bool> {};

// With a Data-tab edit refused and an equation edit pending, Save and Quit's Yes told two
// refusals for one step: the table's write, then the Save's commit that writes the same table (or
// the equation file beside it).
TEST_P(ReadOnlyStepTest, AStepOverARefusedTableIsToldOnce) {
  const bool dataFolderOnly = GetParam();
  QTemporaryDir outside;
  ASSERT_TRUE(outside.isValid());
  WriteRecords(dataFolderOnly ? outside.path() + "/" : Path("Files") + "/");
  const QString readOnly = dataFolderOnly ? outside.path() : Path("");
  const QByteArray equations = FileBytes(Path(Header::File));
  const QString output = RunChildKeepingEveryFile(
      "ReadOnlyFolderTest.ChildTellsOneStepOverARefusedTableOnce", readOnly);
  if (output.isEmpty()) GTEST_SKIP() << "no read-only folder can be made here";
  EXPECT_EQ(FileBytes(Path(Header::File)), equations) << "the step stopped before the equation";
}

INSTANTIATE_TEST_SUITE_P(Folders, ReadOnlyStepTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "DataFolderOutside" : "WorkingFolder";
                         });

// The child's part of the tests below: one record file or data table is damaged where the
// working folder cannot be written. Every message is printed for the parent to check.
TEST_F(ReadOnlyFolderTest, ChildStartsWithADamagedFileItCannotSetAside) {
  if (!EnterChildFolder()) GTEST_SKIP() << "run on a read-only folder only";
  const QString root = QDir::currentPath();
  std::vector<TScriptedDialogs::TShown> all;
  const auto take = [&] {
    auto shown = TakeDialogs();
    for (const auto& s : shown) std::cout << "SHOWN: " << s.Text.toStdString() << "\n";
    all.insert(all.end(), shown.begin(), shown.end());
    return shown;
  };
  TQuillfer1& w = Restart();
  const auto atStart = take();
  const QString damaged = QStringLiteral("could not be set aside or replaced");
  ASSERT_EQ(std::count_if(atStart.begin(), atStart.end(),
                          [&](const auto& s) { return s.Text.contains(damaged); }),
            1)
      << Texts(atStart).toStdString();
  EXPECT_EQ(std::count_if(
                atStart.begin(), atStart.end(),
                [&](const auto& s) { return s.Text == UnwritableFoldersMessage(root, QString()); }),
            1)
      << "the usual word on the folder too: " << Texts(atStart).toStdString();
  // What of a record file still reads is shown though it cannot be repaired there.
  EXPECT_EQ(TreeNames(), QStringList({"Area", "Volume"}));
  // The Data tab asks nothing of a table it could not open, and raises nothing.
  ClickTab(1);
  ClickTab(0);
  EXPECT_TRUE(take().empty());
  // Nothing was changed: Quit asks nothing and writes nothing.
  Press(EquationsTab(w).QuitBtn());
  EXPECT_TRUE(take().empty());
  EXPECT_FALSE(w.isVisible());
  CloseWindow();
  take();
  for (const auto& s : all) {
    EXPECT_FALSE(s.Text.contains("Cannot")) << s.Text.toStdString();
    EXPECT_FALSE(s.Text.contains("closed dataset")) << s.Text.toStdString();
  }
}

class DamagedFileOnReadOnlyFolderTest : public ReadOnlyFolderTest,
                                        public ::testing::WithParamInterface<const char*> {};

// A record file or data table cut short, on a read-only folder: the only message was the raw
// "Cannot rename ... to ....damaged", and the start stopped there (no word on the folder, an
// empty window, a data tab that failed on a closed table). The file is now named with what is
// wrong and left as it is, and the program goes on.
TEST_P(DamagedFileOnReadOnlyFolderTest, TheFileIsToldLeftAsItIsAndTheStartGoesOn) {
  WriteRecords(Path("Files") + "/");
  WriteTable(Path(Groups::File), Groups::Fields(), {{{Groups::Name, "Physics"}}});
  WriteTable(Path(Links::File), Links::Fields(), {LinkRecord(2, 1, "h")});  // Area's result
  const QString file = Path(GetParam());
  QByteArray bytes = FileBytes(file);
  ASSERT_GT(bytes.size(), 6);
  bytes.chop(6);
  QFile cut(file);
  ASSERT_TRUE(cut.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(cut.write(bytes), bytes.size());
  cut.close();
  const QString output = RunChildKeepingEveryFile(
      "ReadOnlyFolderTest.ChildStartsWithADamagedFileItCannotSetAside", Path(""));
  if (output.isEmpty()) GTEST_SKIP() << "no read-only folder can be made here";
  EXPECT_TRUE(output.contains(
      QStringLiteral("SHOWN: The file \"%1\" cannot be read (it is cut short). It could not be "
                     "set aside or replaced, because its folder cannot be written: it was left "
                     "as it is.")
          .arg(QDir::toNativeSeparators(file))))
      << output.toStdString();
}

// The equations' file with its head (its columns and counts) wiped, on a read-only folder: the
// window showed no equation, though the records could all be read. They are shown, and the user
// is told that the repair could not be stored.
TEST_F(ReadOnlyFolderTest, ADamagedHeadShowsTheRecordsItKeepsWithoutStoringTheRepair) {
  WriteRecords(Path("Files") + "/");
  const QString file = Path(Header::File);
  QByteArray bytes = FileBytes(file);
  const qint64 name = bytes.indexOf(QByteArray("\0F\0i\0l\0e\0N\0a\0m\0e", 16));
  ASSERT_GT(name, 6);
  bytes.replace(6, name + 16 - 6, QByteArray(name + 16 - 6, '\0'));
  QFile damaged(file);
  ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(damaged.write(bytes), bytes.size());
  damaged.close();
  const QString output = RunChildKeepingEveryFile(
      "ReadOnlyFolderTest.ChildStartsWithADamagedFileItCannotSetAside", Path(""));
  if (output.isEmpty()) GTEST_SKIP() << "no read-only folder can be made here";
  EXPECT_TRUE(output.contains(
      QStringLiteral("SHOWN: The file \"%1\" cannot be read (the head of the file, which lists its "
                     "columns, is damaged). It could not be set aside or replaced, because its "
                     "folder cannot be written: it was left as it is. Every one of its records was "
                     "found whole and is shown, for this run only: the repair could not be "
                     "stored.")
          .arg(QDir::toNativeSeparators(file))))
      << output.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedFileOnReadOnlyFolderTest,
                         ::testing::Values("EqtnHdr.cds", "EqtnDtl.cds", "EqtnMtch.cds",
                                           "Groups.cds", "Options.cds", "Files/Area.cds"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           QString name = QString::fromLatin1(info.param);
                           name.remove(QRegularExpression(QStringLiteral("[^A-Za-z]")));
                           return name.toStdString();
                         });

}  // namespace
}  // namespace quillfer
