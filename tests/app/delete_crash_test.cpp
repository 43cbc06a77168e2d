// A Delete the user confirmed is written in one commit: a crash at any moment after it is decided
// leaves the equation gone at the next start, with its data table set aside; a crash before it
// leaves the equation and its table where they were.
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <iostream>

#include "app/core/workspace/folder_lock.h"
#include "app/platform/file_commit.h"
#include "child_process_support.h"
#include "current_equation_support.h"
#include "drivers/equations_tab_driver.h"
#include "records_test_support.h"

namespace quillfer {
namespace {

using namespace records;

const char* const kCrashFolder = "QF_DELETE_CRASH_FOLDER";
const char* const kCrashStep = "QF_DELETE_CRASH_STEP";

// Area and Other, each saved through the window, so that the record files carry change blocks
// after their records and Area has its data table.
class DeleteCrashTest : public CurrentEquationFixture {
 protected:
  void SetUp() override {
    CurrentEquationFixture::SetUp();
    WriteAreaAndOther();
    Restart();
    for (const qint64 id : {2, 1}) {
      ClickTreeItem(id);
      Press(EquationsTab(*Window).SaveBtn());
    }
    CloseWindow();
  }
  void TearDown() override {
    TFileCommit::StepHook = nullptr;
    TFileCommit::AppendHook = nullptr;
    CurrentEquationFixture::TearDown();
  }

  // The stored equations and variables by name, then the data tables in Files.
  QStringList Files() const {
    QStringList files;
    for (const QVariantMap& r : ReadTable(Path(Header::File)))
      files << r[Header::FileName].toString();
    for (const QVariantMap& r : ReadTable(Path(Variables::File)))
      files << r[Variables::FileName].toString() + "/" + r[Variables::VarName].toString();
    files << QDir(Path("Files")).entryList({"*.cds"}, QDir::Files, QDir::Name);
    return files;
  }

  // Runs the child below, which deletes Area and ends itself at crashAt.
  // The next start tells told, once, and shows Area only when the cut Delete did not happen.
  void ExpectTheNextStartTells(const QString& told, bool areaStays) {
    Restart();
    const auto shown = TakeDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Text, told);
    EXPECT_EQ(TreeNames().contains("Area"), areaStays);
    CloseWindow();
  }

  void RunDeleteChild(int crashAt) {
    RunChildTest(QStringLiteral("DeleteCrashTest.ChildOfTheCrashTest*"), Path("."),
                 {{kCrashFolder, Path(".")}, {kCrashStep, QString::number(crashAt)}});
  }
};

// The child's part: Area chosen in the tree, deleted with a click on Delete and confirmed, the
// process ended at the commit's step it is given.
TEST_F(DeleteCrashTest, ChildOfTheCrashTestStopsItsDeleteAtTheStepItIsGiven) {
  if (!qEnvironmentVariableIsSet(kCrashFolder)) GTEST_SKIP() << "run by DeleteCrashStepTest only";
  ASSERT_TRUE(QDir::setCurrent(qEnvironmentVariable(kCrashFolder)));
  Restart();
  ClickTreeItem(1);
  const int crashAt = qEnvironmentVariableIntValue(kCrashStep);
  if (crashAt >= 100) {
    TFileCommit::AppendHook = [crashAt](int phase) {
      if (phase == crashAt - 100) _exit(9);
    };
  } else {
    TFileCommit::StepHook = [crashAt](int step) {
      if (step == crashAt) _exit(9);
    };
  }
  Dialogs.Answers = {TModalResult::mrYes};
  Press(EquationsTab(*Window).DeleteBtn2());
  _exit(0);
}

// The child's part: a start that is stopped while its first message is shown, before the user
// has answered it.
TEST_F(DeleteCrashTest, ChildOfTheCrashTestIsStoppedAtTheMessageOfItsStart) {
  if (!qEnvironmentVariableIsSet(kCrashFolder)) GTEST_SKIP() << "run by DeleteCrashTest only";
  ASSERT_TRUE(QDir::setCurrent(qEnvironmentVariable(kCrashFolder)));
  Dialogs.WhileShown = [](const QString&) { _exit(9); };
  Restart();
  _exit(0);
}

class DeleteCrashStepTest : public DeleteCrashTest, public ::testing::WithParamInterface<int> {};

TEST_P(DeleteCrashStepTest, TheNextStartFindsTheEquationWhollyThereOrWhollyGone) {
  const int crashAt = GetParam();
  ASSERT_NO_FATAL_FAILURE(RunDeleteChild(crashAt));

  Restart();
  TakeDialogs();
  if (crashAt < 0) {
    EXPECT_EQ(Files(), QStringList({"Area", "Other", "Area/h", "Area/r", "Other/k", "Area.cds",
                                    "Other.cds"}));
  } else {
    EXPECT_EQ(Files(), QStringList({"Other", "Other/k", "Area@1.cds", "Other.cds"}));
    EXPECT_EQ(TreeNames(), QStringList({"Other"}));
  }
  EXPECT_TRUE(QDir(Path(".")).entryList({"*.qftmp", "*.qfjournal"}).isEmpty());
}

// A Delete cut before its journal (it did not happen: Area is still there for the next case) and
// one cut inside its steps, with what the next start tells of each.
struct TCutDelete {
  int CrashAt;
  QString Told;
};
std::vector<TCutDelete> CutDeletes() {
  const QString stopped =
      QStringLiteral("Quillfer was stopped during the deletion of the equation \"Area\"");
  return {{-1, stopped + " before any file was changed: it did not happen, and its temporary "
                         "files were removed."},
          {2, stopped + ". It was completed now."}};
}

// A Delete cut short was told at the next start as a save of files the user never named ("The
// save was completed now (Area@1.cds, EqtnHdr.cds, ...)"), or not at all when it had not begun:
// the user who had confirmed it could not tell whether the equation was meant to be gone.
TEST_F(DeleteCrashTest, TheNextStartTellsWhetherTheDeleteCutShortHappened) {
  for (const TCutDelete& c : CutDeletes()) {
    SCOPED_TRACE(c.CrashAt);
    ASSERT_NO_FATAL_FAILURE(RunDeleteChild(c.CrashAt));
    ASSERT_NO_FATAL_FAILURE(ExpectTheNextStartTells(c.Told, c.CrashAt < 0));
  }
}

// A start that completed a Delete cut short, or removed its pieces, and was itself stopped before
// its message was answered left the files right but told nobody: no later start said whether the
// equation was meant to be gone.
TEST_F(DeleteCrashTest, WhatAStartStoppedAtItsMessageFoundIsToldByTheNextUntilAnswered) {
  for (const TCutDelete& c : CutDeletes()) {
    SCOPED_TRACE(c.CrashAt);
    ASSERT_NO_FATAL_FAILURE(RunDeleteChild(c.CrashAt));
    ASSERT_NO_FATAL_FAILURE(
        RunChildTest(QStringLiteral("DeleteCrashTest.ChildOfTheCrashTestIsStoppedAtTheMessage*"),
                     Path("."), {{kCrashFolder, Path(".")}}));
    ASSERT_NO_FATAL_FAILURE(ExpectTheNextStartTells(c.Told, c.CrashAt < 0));
    // Answered: the start after tells nothing.
    Restart();
    EXPECT_TRUE(TakeDialogs().empty());
    CloseWindow();
  }
}

// The child's part of the test below: a start where the working folder cannot be written, its
// messages printed for the parent to check.
TEST_F(DeleteCrashTest, ChildStartsWhereNothingCanBeWritten) {
  if (!EnterChildFolder()) GTEST_SKIP() << "run on a read-only folder only";
  Restart();
  for (const auto& s : TakeDialogs()) std::cout << "SHOWN: " << s.Text.toStdString() << "\n";
  CloseWindow();
}

// A Delete cut short inside its steps, found by a start where nothing can be written, was told
// as a save of files the user never named ("Quillfer was stopped while saving, and the save could
// not be completed now (Area@1.cds, ...)"). It is told as the deletion it is, which the next start
// that can write completes.
TEST_F(DeleteCrashTest, ADeleteThatCannotBeCompletedNowIsNamedAsTheDeletion) {
  ASSERT_NO_FATAL_FAILURE(RunDeleteChild(2));
  // The stopped copy left its lock, which a start where nothing can be written cannot take over.
  ASSERT_TRUE(QFile::exists(Path(TFolderLock::FileName)));
  const QString output = RunChildTestOnReadOnlyFolder(
      QStringLiteral("DeleteCrashTest.ChildStartsWhereNothingCanBeWritten"), Path("."), Path("."));
  if (!output.isEmpty()) {
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
    const QString files = QStringLiteral("Area@1.cds, EqtnHdr.cds, EqtnDtl.cds, EqtnMtch.cds");
    EXPECT_TRUE(output.contains(
        QStringLiteral("\nSHOWN: Quillfer was stopped during the deletion of the equation "
                       "\"Area\". It could not be completed now (%1), and will be tried again "
                       "at the next start.\n")
            .arg(files)))
        << output.toStdString();
    EXPECT_FALSE(output.contains("stopped while saving")) << output.toStdString();
  }
  Restart();
  const auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].Text, CutDeletes()[1].Told);
  EXPECT_EQ(TreeNames(), QStringList({"Other"}));
  if (output.isEmpty()) GTEST_SKIP() << "no read-only folder can be made here";
}

// Before the journal, before each step (the table set aside, then the record files), and after
// them all with the journal still there.
INSTANTIATE_TEST_SUITE_P(EveryStep, DeleteCrashStepTest,
                         ::testing::Values(-1, 0, 1, 2, 3, 4, 100, 101, 102));

}  // namespace
}  // namespace quillfer
