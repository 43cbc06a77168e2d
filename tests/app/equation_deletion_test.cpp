/*
 * Tests deleting equations from the equations tab, by the tree's Delete button and by the Delete
 * key, against three equations written as record tables under a test directory. SetUp writes the
 * header, variable and link tables and one empty data table per equation. Start opens the window,
 * and Item finds tree items by name. Stored reads one field column back from disk, and OnlyDialog
 * takes the single dialog shown. Each test selects a tree item, queues the answer to the
 * confirmation in Dialogs.Answers before deleting, then checks the dialog text, the stored
 * records, the table files and the tree.
 */
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include "app/core/equations/equation_names.h"
#include "app/core/equations/record_layouts.h"
#include "app/gui/equations_tab/equation_tree_item.h"
#include "app/gui/equations_tab/variable_grid.h"
#include "app/gui/main_window/main_window.h"
#include "app_fixture.h"
#include "drivers/equations_tab_driver.h"
#include "records_test_support.h"

namespace quillfer {
namespace {

using namespace records;

// Expected text when the selected equation's result feeds a variable of another equation; the
// delete is refused without asking for confirmation.
const QString kInUse = QStringLiteral(
    "This Equation Result is used by another equation variable and will prevent Equation from "
    "Calculating properly.");

// Expected confirmation, built around the name of the item about to go: Confirmation("Box") gives
// "... below it - Box ?".
QString Confirmation(const QString& name) {
  return QStringLiteral("Do you want to Delete this Item and Sub Items below it - ") + name +
         QStringLiteral(" ?");
}

// Area (1) feeds its result into the variable a of Volume (2); Box (3) stands alone. The tree
// shows Area, Box and Volume with Area linked below Volume.
class DeletionTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // The Files directory must exist before the per-equation data tables are written into it.
    ASSERT_TRUE(QDir().mkpath(Path("Files")));
    QList<QVariantMap> headers;
    QList<QVariantMap> variables;
    // Each equation gets one header record keyed by Id, one variable record per variable with
    // VarValue 1 and LinkID set to that Id, and a row-less data table Files/<Name>.cds whose
    // fields are its variable names.
    const struct {
      int Id;
      const char* Name;
      QStringList Variables;
    } equations[] = {{1, "Area", {"r"}}, {2, "Volume", {"a", "h"}}, {3, "Box", {"w"}}};
    for (const auto& e : equations) {
      headers << QVariantMap{{Header::ID, e.Id}, {Header::FileName, e.Name}};
      for (const QString& v : e.Variables)
        variables << QVariantMap{{Variables::FileName, e.Name},
                                 {Variables::LinkID, e.Id},
                                 {Variables::VarName, v},
                                 {Variables::VarValue, 1}};
      WriteTable(Path(QStringLiteral("Files/%1.cds").arg(e.Name)), DataTable::Fields(e.Variables),
                 {});
    }
    WriteTable(Path(Header::File), Header::Fields(), headers);
    WriteTable(Path(Variables::File), Variables::Fields(), variables);
    // The single link has primary 2 (Volume), secondary 1 (Area) and field "a" at tree level 1; it
    // puts Area under Volume in the tree and makes Area's result in use.
    WriteTable(Path(Links::File), Links::Fields(),
               {{{Links::PrimaryID, 2},
                 {Links::SecondaryID, 1},
                 {Links::ComFieldNam, "a"},
                 {Links::TreeLevel, 1}}});
  }

  // Tests call this before Item, which reads the tree of the fixture's Window; the count check is
  // non-fatal, so the window is returned even when it fails.
  TQuillfer1& Start() {
    // The equation tree lists Area, Box and Volume, with Area linked under Volume.
    TQuillfer1& w = StartWindow();
    EXPECT_EQ(EquationsTab(w).TreeView1()->topLevelItemCount(), 3);
    return w;
  }
  // The top-level item of that equation, or the first item linked under one.
  QTreeWidgetItem* Item(const QString& name) const {
    // Top-level items are searched first, so "Area" finds the top-level Area rather than the copy
    // linked under Volume; only one level of children is searched, and nullptr means no match.
    QTreeWidget* tree = EquationsTab(*Window).TreeView1();
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
      if (tree_item::Name(tree->topLevelItem(i)) == name) return tree->topLevelItem(i);
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
      for (int j = 0; j < tree->topLevelItem(i)->childCount(); ++j)
        if (tree_item::Name(tree->topLevelItem(i)->child(j)) == name)
          return tree->topLevelItem(i)->child(j);
    return nullptr;
  }
  // Reads the table from disk, so assertions see what was written rather than the model's state;
  // values come in the file's record order.
  QStringList Stored(const QString& file, QLatin1String field) const {
    QStringList values;
    for (const QVariantMap& record : ReadTable(Path(file))) values << record[field].toString();
    return values;
  }
  // Takes every dialog shown since the last take and expects exactly one; with none it returns an
  // empty string, so the caller's comparison fails instead of indexing an empty list.
  QString OnlyDialog() {
    const auto shown = TakeDialogs();
    EXPECT_EQ(shown.size(), 1u);
    return shown.empty() ? QString() : shown[0].Text;
  }
};

// Area's result feeds Volume's variable a, so the delete shows kInUse and leaves the tree and the
// stored header untouched.
TEST_F(DeletionTest, EquationWhoseResultIsInUseCannotBeDeleted) {
  TQuillfer1& w = Start();
  const TEquationsTabDriver eqTab(w);
  eqTab.TreeView1()->setCurrentItem(Item("Area"));
  eqTab.DeleteBtn2()->click();
  EXPECT_EQ(OnlyDialog(), kInUse);
  EXPECT_EQ(eqTab.TreeView1()->topLevelItemCount(), 3);
  EXPECT_EQ(Stored(Header::File, Header::FileName), (QStringList{"Area", "Volume", "Box"}));
}

TEST_F(DeletionTest, TopLevelEquationGoesWithItsVariablesLinksItemAndTable) {
  TQuillfer1& w = Start();
  const TEquationsTabDriver eqTab(w);
  QFile older(Path("Files/Volume@1.cds"));
  ASSERT_TRUE(older.open(QIODevice::WriteOnly));
  older.write("an equation deleted before");
  older.close();
  // The table's bytes are read before the delete so the moved copy can be compared with them.
  const QByteArray table = FileBytes(Path("Files/Volume.cds"));

  eqTab.TreeView1()->setCurrentItem(Item("Volume"));
  // The answer is queued before the click because the confirmation is asked during the click
  // itself.
  Dialogs.Answers.push_back(TModalResult::mrYes);
  eqTab.DeleteBtn2()->click();
  EXPECT_EQ(OnlyDialog(), Confirmation("Volume"));
  EXPECT_EQ(Stored(Header::File, Header::FileName), (QStringList{"Area", "Box"}))
      << "the deletion is stored at once";
  EXPECT_EQ(Stored(Variables::File, Variables::VarName), (QStringList{"r", "w"}));
  // The only link had Volume as its primary, so the links table is left empty.
  EXPECT_TRUE(ReadTable(Path(Links::File)).isEmpty());
  EXPECT_FALSE(QFile::exists(Path("Files/Volume.cds")));
  // The table of the Volume deleted before keeps its copy; this one takes the next number.
  EXPECT_EQ(FileBytes(Path("Files/Volume@1.cds")), QByteArray("an equation deleted before"));
  EXPECT_EQ(FileBytes(Path("Files/Volume@2.cds")), table);
  ASSERT_EQ(eqTab.TreeView1()->topLevelItemCount(), 2);
  EXPECT_EQ(Item("Volume"), nullptr);
  EXPECT_EQ(eqTab.CMBFILE()->findText("Volume"), -1);

  // The grid shows the equation that is now current, not the deleted one's variables.
  const QString current = Work().Header().AsString(Header::FileName);
  EXPECT_EQ(eqTab.Edit2()->text(), current);
  EXPECT_EQ(eqTab.CMBFILE()->currentText(), current);
  ASSERT_EQ(eqTab.StrGrid1()->rowCount(), 1);
  EXPECT_EQ(eqTab.StrGrid1()->Text(0, 0), current == "Area" ? "r" : "w");

  // Nothing uses Area any more, and the name Volume is free again.
  eqTab.TreeView1()->setCurrentItem(Item("Area"));
  Dialogs.Answers.push_back(TModalResult::mrYes);
  eqTab.DeleteBtn2()->click();
  EXPECT_EQ(OnlyDialog(), Confirmation("Area"));
  EXPECT_EQ(Stored(Header::File, Header::FileName), (QStringList{"Box"}));
  // With both records gone, UniqueEquationName returns "Volume" unchanged, so no stored header
  // still holds that name.
  EXPECT_EQ(UniqueEquationName(Work().Header(), "Volume"), QStringLiteral("Volume"));
}

// Deleting the Area item linked under Volume removes only the link record; both equations, their
// variables and Area's table stay, and the confirmation names Area, not its parent.
TEST_F(DeletionTest, LinkedItemTakesOnlyItsLink) {
  TQuillfer1& w = Start();
  const TEquationsTabDriver eqTab(w);
  eqTab.TreeView1()->setCurrentItem(Item("Volume")->child(0));
  Dialogs.Answers.push_back(TModalResult::mrYes);
  eqTab.DeleteBtn2()->click();
  EXPECT_EQ(OnlyDialog(), Confirmation("Area"));
  EXPECT_TRUE(ReadTable(Path(Links::File)).isEmpty());
  EXPECT_EQ(Stored(Header::File, Header::FileName), (QStringList{"Area", "Volume", "Box"}));
  EXPECT_EQ(Stored(Variables::File, Variables::VarName), (QStringList{"r", "a", "h", "w"}));
  EXPECT_TRUE(QFile::exists(Path("Files/Area.cds")));
  EXPECT_EQ(eqTab.TreeView1()->topLevelItemCount(), 3);
  EXPECT_EQ(Item("Volume")->childCount(), 0);
}

// Answering mrNo to the confirmation leaves the tree, the header records and Box's table as they
// were.
TEST_F(DeletionTest, AnsweringNoDeletesNothing) {
  TQuillfer1& w = Start();
  const TEquationsTabDriver eqTab(w);
  eqTab.TreeView1()->setCurrentItem(Item("Box"));
  Dialogs.Answers.push_back(TModalResult::mrNo);
  eqTab.DeleteBtn2()->click();
  EXPECT_EQ(OnlyDialog(), Confirmation("Box"));
  EXPECT_EQ(eqTab.TreeView1()->topLevelItemCount(), 3);
  EXPECT_EQ(Stored(Header::File, Header::FileName), (QStringList{"Area", "Volume", "Box"}));
  EXPECT_TRUE(QFile::exists(Path("Files/Box.cds")));
}

// Regression: the Delete key skipped the in-use check, and the confirmation named the current
// equation instead of the one about to be deleted.
TEST_F(DeletionTest, DeleteKeyChecksAsTheButtonAndNamesTheEquationItDeletes) {
  TQuillfer1& w = Start();
  const TEquationsTabDriver eqTab(w);
  ChooseEntry(eqTab.CMBFILE(), 1);  // Box is the current equation
  ASSERT_EQ(eqTab.Edit2()->text(), QStringLiteral("Box"));
  // The key acts on the tree's selected item, not the current equation: Area is refused as in use
  // even though Box is current.
  eqTab.TreeView1()->setCurrentItem(Item("Area"));
  QTest::keyClick(eqTab.TreeView1(), Qt::Key_Delete);
  EXPECT_EQ(OnlyDialog(), kInUse);

  eqTab.TreeView1()->setCurrentItem(Item("Volume"));
  Dialogs.Answers.push_back(TModalResult::mrYes);
  // Volume is confirmed by its own name, then deleted from the stored records and the disk.
  QTest::keyClick(eqTab.TreeView1(), Qt::Key_Delete);
  EXPECT_EQ(OnlyDialog(), Confirmation("Volume"));
  EXPECT_EQ(Stored(Header::File, Header::FileName), (QStringList{"Area", "Box"}));
  EXPECT_FALSE(QFile::exists(Path("Files/Volume.cds")));
}

}  // namespace
}  // namespace quillfer
