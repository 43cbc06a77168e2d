// One running copy per working folder.
#include "app/core/workspace/folder_lock.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QPushButton>

#include "app/core/workspace/workspace.h"
#include "app/gui/main_window/main_window.h"
#include "child_process_support.h"
#include "current_equation_support.h"
#include "drivers/equations_tab_driver.h"
#include "records_test_support.h"

namespace quillfer {
namespace {

using namespace records;

using FolderLockTest = CurrentEquationFixture;

// The bytes of every file of the working folder and its subfolders but the lock file.
QMap<QString, QByteArray> Files(const QString& root) {
  QMap<QString, QByteArray> bytes;
  for (const QString& folder : {root, root + "/Files", root + "/Styles", root + "/Bmps"})
    for (const QString& name : QDir(folder).entryList(QDir::Files))
      if (name != TFolderLock::FileName)
        bytes[folder + "/" + name] = FileBytes(folder + "/" + name);
  return bytes;
}

// Nothing stopped a second copy on the same folder (a double click on the launcher was enough);
// a Save in each gave two equations the same ID and one disappeared.
TEST_F(FolderLockTest, ASecondCopyOnTheFolderIsRefusedAndTouchesNoFile) {
  Write({EquationRecord(1, "Area", "l*w")}, {VariableRecord(1, "Area", "l", 2)}, {},
        {{Options::StyleName, "Air.Style"}});
  Restart();
  const QMap<QString, QByteArray> before = Files(Path(""));
  {
    TWorkspace secondWork;
    TQuillfer1 second(secondWork);
    second.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(secondWork.FOLDERBUSY_FLG);
    const auto shown = TakeDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Text, SecondCopyMessage(Work().ROOTPATH));
    EXPECT_FALSE(secondWork.Header().Active()) << "it reads no record file";
    second.close();
  }
  EXPECT_TRUE(TakeDialogs().empty()) << "closing it asks and writes nothing";
  EXPECT_EQ(Files(Path("")), before);

  // The first copy goes on working and holds the folder until it ends.
  AddAndSave("Volume", {{"h", "3"}});
  EXPECT_EQ(ReadTable(Path(Header::File)).size(), 2);
  CloseWindow();
  EXPECT_FALSE(QFile::exists(Path(TFolderLock::FileName)));
  Restart();
  EXPECT_FALSE(Work().FOLDERBUSY_FLG);
  EXPECT_TRUE(TakeDialogs().empty());
}

// The child's part of the test below: a copy started in the folder it is given, which ends
// without closing, its lock taken.
TEST_F(FolderLockTest, ChildOfTheCrashTestStartsAndEndsWithoutClosing) {
  if (!EnterChildFolder()) GTEST_SKIP() << "run by the crash test only";
  StartWindow();
  if (QFile::exists(QDir::current().filePath(TFolderLock::FileName))) _exit(9);
  _exit(1);
}

TEST_F(FolderLockTest, ALockLeftByACopyThatCrashedDoesNotKeepTheFolderLocked) {
  Write({EquationRecord(1, "Area", "l*w")});
  ASSERT_NO_FATAL_FAILURE(
      RunChildTest(QStringLiteral("FolderLockTest.ChildOfTheCrashTestStartsAndEndsWithoutClosing"),
                   Path(""), {}));
  ASSERT_TRUE(QFile::exists(Path(TFolderLock::FileName))) << "the crashed copy left its lock";
  TQuillfer1& w = Restart();
  EXPECT_FALSE(Work().FOLDERBUSY_FLG);
  EXPECT_TRUE(TakeDialogs().empty());
  EXPECT_EQ(EquationsTab(w).Edit2()->text(), QStringLiteral("Area"));
}

}  // namespace
}  // namespace quillfer
