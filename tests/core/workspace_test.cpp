// The workspace without a window: its folders, the opening of the record files, the stamps of
// new and posted records, and the options values.
#include "app/core/workspace/workspace.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "app/core/equations/equation_names.h"
#include "app/core/equations/record_layouts.h"
#include "app/platform/table_store.h"

namespace quillfer {
namespace {

using namespace records;

class WorkspaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // If the temporary folder could not be made, the test stops here, before Work is given a root
    // that does not exist.
    ASSERT_TRUE(Folder.isValid());
    Work.SetRoot(Folder.path());
  }

  // A header file holding the named equations, written as a run of the program leaves it.
  void WriteHeaderFile(const QStringList& names) {
    // A second workspace on the same root writes the file, so the fixture's Work is still unopened
    // when the test body starts.
    TWorkspace writer;
    writer.SetRoot(Folder.path());
    writer.OpenHeaderTables();
    for (const QString& name : names) {
      writer.Header().Append();
      writer.Header().SetValue(Header::FileName, name);
      // Each name is posted as its own record, and the file is saved once at the end.
      writer.Header().Post();
    }
    writer.Header().SaveToFile();
  }

  QTemporaryDir Folder;
  TWorkspace Work;
};

TEST_F(WorkspaceTest, TheFoldersLieInTheWorkingFolderAndAreMadeWhenMissing) {
  const QString root = Folder.path();
  // The paths and option defaults are already in place right after SetRoot, before any folder
  // exists on disk.
  EXPECT_EQ(Work.ROOTPATH, root);
  EXPECT_EQ(Work.FILE_PATH, root + "/Files/");
  EXPECT_EQ(Work.STYLE_PATH, root + "/Styles/");
  EXPECT_EQ(Work.RVCD_FPATH, root + "/RecdFiles/");
  EXPECT_EQ(Work.SEND_FPATH, root + "/SendFiles/");
  EXPECT_EQ(Work.DFLTICON_PATH, root + "/Bmps/quillferIC.Ico");
  EXPECT_EQ(Work.Values.ICON_PATH, Work.DFLTICON_PATH);
  EXPECT_EQ(Work.Values.STYLE_NAME, "Air.Style");
  EXPECT_EQ(Work.Values.TREEITEM_HEIGHT, 120);
  EXPECT_EQ(Work.Values.MULTPLYFONT.toInt(), 5);
  EXPECT_EQ(Work.RecordFilePath(Header::File), root + "/EqtnHdr.cds");

  // All five folders are made here, including Bmps, where the default icon path points.
  Work.CreateFolders();
  for (const char* folder : {"Styles", "Bmps", "Files", "RecdFiles", "SendFiles"})
    EXPECT_TRUE(QDir(root).exists(folder)) << folder;
}

TEST_F(WorkspaceTest, AnEmptyFolderIsTheFirstRunAndClosingWritesNoRecordFile) {
  // True marks a first run, because the root holds no header file yet.
  EXPECT_TRUE(Work.OpenHeaderTables());
  Work.OpenVariableTables();
  Work.OpenLinkTable();
  EXPECT_TRUE(Work.Header().Active());
  EXPECT_TRUE(Work.Header().IsEmpty());
  // The first run's unposted record is dropped at close, as a run closed without Save.
  Work.Header().Append();
  Work.Header().SetValue(Header::FileName, QStringLiteral("First Equation"));
  // Cancel drops the unposted record, so closing has nothing to write.
  Work.Header().Cancel();
  Work.CloseTables();
  // None of the three record files (header, variables or links) exists after close.
  for (const QLatin1String file : {Header::File, Variables::File, Links::File})
    EXPECT_FALSE(QFile::exists(Work.RecordFilePath(file))) << file.data();
}

TEST_F(WorkspaceTest, AnExistingHeaderFileIsNoFirstRunAndOpensInNameOrder) {
  WriteHeaderFile({"Beta", "Alpha"});
  // False because WriteHeaderFile left a header file behind. Beta was written first, yet Alpha
  // comes first after opening.
  EXPECT_FALSE(Work.OpenHeaderTables());
  ASSERT_EQ(Work.Header().RecordCount(), 2);
  Work.Header().First();
  EXPECT_EQ(Work.Header().AsString(Header::FileName), "Alpha");
}

TEST_F(WorkspaceTest, ARecordAppendedThroughAnotherTableIsStampedThereAndTheTableStays) {
  WriteHeaderFile({"Alpha"});
  Work.OpenHeaderTables();
  Work.Header().First();
  // The group for a new record comes from this callback, so Physics lands in the new record's
  // GroupName.
  Work.NewRecordGroup = [] { return std::optional<QString>(QStringLiteral("Physics")); };
  // A table of the header's layout that takes the header's stamps, as a LAN send's does.
  TTableStore view;
  view.SetFieldDefs(Header::Fields());
  view.CreateDataSet();
  // The view calls the workspace's handlers, so the stamps go into the view's own record and not
  // into Work's header table.
  view.OnNewRecord = [this](TTableStore& t) { Work.HeaderNewRecord(t); };
  view.BeforePost = [this](TTableStore& t) { Work.HeaderBeforePost(t); };
  view.Append();
  view.SetValue(Header::FileName, QStringLiteral("Gamma"));
  const QString created = view.AsString(Header::DateCreated);
  // The creation stamp is exactly fourteen digits and nothing else.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{14}$")).match(created).hasMatch())
      << created.toStdString();
  EXPECT_EQ(view.AsString(Header::GroupName), "Physics");
  // Only the header table's own new records take the default picture.
  EXPECT_TRUE(view.IsNull(Header::EqtnIcon));
  view.Post();
  // Posting adds a last-update stamp that reads as a valid date-time.
  EXPECT_TRUE(view.Value(Header::LastUpDated).toDateTime().isValid());
  // Work's header still sits on Alpha with no group, which shows the view's append left that table
  // alone.
  EXPECT_EQ(Work.Header().AsString(Header::FileName), "Alpha");
  EXPECT_TRUE(Work.Header().IsNull(Header::GroupName));
}

TEST_F(WorkspaceTest, AHeaderTakingTheNameOfAnotherEquationIsNotPosted) {
  WriteHeaderFile({"Alpha", "Beta"});
  Work.OpenHeaderTables();
  // Locate moves the cursor to Beta, and renaming Beta to Alpha clashes with the record already
  // named Alpha.
  ASSERT_TRUE(Work.Header().Locate(Header::FileName, {QStringLiteral("Beta")}));
  Work.Header().Edit();
  Work.Header().SetValue(Header::FileName, QStringLiteral("Alpha"));
  // Post throws EEquationName rather than posting a second record with the same name.
  EXPECT_THROW(Work.Header().Post(), EEquationName);
}

TEST_F(WorkspaceTest, APostThatChangesNothingKeepsTheTimeOfTheLastUpdate) {
  WriteHeaderFile({"Alpha"});
  Work.OpenHeaderTables();
  Work.Header().First();
  // This is the stamp set when WriteHeaderFile posted the record.
  const QVariant stamped = Work.Header().Value(Header::LastUpDated);
  Work.Header().Edit();
  // The name is set to the value it already holds, so no field changes and the post keeps
  // LastUpDated as it was.
  Work.Header().SetValue(Header::FileName, QStringLiteral("Alpha"));
  Work.Header().Post();
  EXPECT_EQ(Work.Header().Value(Header::LastUpDated), stamped);
}

TEST_F(WorkspaceTest, OptionsValuesSurviveARecordAndANullFieldKeepsTheDefault) {
  Work.Values.STYLE_NAME = QStringLiteral("Dark.style");
  Work.Values.START_EQUATN = QStringLiteral("Ohm");
  Work.Values.FONT_NAME = QStringLiteral("Courier");
  Work.Values.FONT_SIZE = 11;
  Work.Values.FONT_COLOR = 0xFF102030u;
  Work.Values.LOCAL_USER = QStringLiteral("ada");
  Work.Values.WINLEFT = 10;
  Work.Values.WINTOP = 20;
  Work.Values.WINHEIGHT = 500;
  Work.Values.WINWIDTH = 600;
  Work.Values.RUNQKSTRT_FLG = true;
  // The options table is built in memory and the values are written into one new record. Nothing
  // is saved to a file here.
  Work.Options().CreateDataSet();
  Work.Options().Append();
  Work.WriteOptions(Work.Options());
  Work.Options().Post();

  TWorkspace read;
  read.SetRoot(Folder.path());
  // A second workspace reads the record, so every value checked below must have passed through the
  // table.
  read.ReadOptions(Work.Options());
  const TOptionValues& v = read.Values;
  EXPECT_EQ(v.STYLE_NAME, "Dark.style");
  EXPECT_EQ(v.START_EQUATN, "Ohm");
  EXPECT_EQ(v.FONT_NAME, "Courier");
  EXPECT_EQ(v.FONT_SIZE, 11);
  EXPECT_EQ(v.FONT_COLOR, 0xFF102030u);
  EXPECT_EQ(v.LOCAL_USER, "ada");
  EXPECT_EQ(v.WINLEFT, 10);
  EXPECT_EQ(v.WINTOP, 20);
  EXPECT_EQ(v.WINHEIGHT, 500);
  EXPECT_EQ(v.WINWIDTH, 600);
  EXPECT_TRUE(v.RUNQKSTRT_FLG);
  // TREEITEM_HEIGHT was never set, so it keeps its default of 120.
  EXPECT_EQ(v.TREEITEM_HEIGHT, 120);

  Work.Options().Edit();
  Work.Options().SetValue(Options::FontSize, QVariant());
  Work.Options().Post();
  TWorkspace defaults;
  defaults.SetRoot(Folder.path());
  defaults.Values.FONT_SIZE = 14;
  defaults.ReadOptions(Work.Options());
  // The null FontSize field leaves the reader's value untouched. The result is 14, set before
  // reading, not the 11 posted earlier.
  EXPECT_EQ(defaults.Values.FONT_SIZE, 14);
}

}  // namespace
}  // namespace quillfer
