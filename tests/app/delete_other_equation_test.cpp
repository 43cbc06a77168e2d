// Deleting an equation other than the one being edited: the edit is settled first, as moving to
// another equation settles it, and nothing of it reaches the files without the user's Save.
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <map>

#include "current_equation_support.h"
#include "drivers/equations_tab_driver.h"
#include "drivers/window_inside.h"
#include "records_test_support.h"

namespace quillfer {
namespace {

using namespace records;

QString Confirmation(const QString& name) {
  return QStringLiteral("Do you want to Delete this Item and Sub Items below it - ") + name +
         QStringLiteral(" ?");
}
// Asked when a, the equation shown, holds unsaved edits and another equation is about to go.
const QString kSaveChangesToA = QStringLiteral(
    "Do you want to Save the changes to a first? No drops them, Cancel goes back to them.");
// Asked instead of kSaveChangesToA when the equation shown is new and has never been saved.
const QString kSaveNew = QStringLiteral(
    "Do you want to Save the new equation first? No drops it, Cancel goes back to it.");

// Three saved equations a, b, c (the tree in that order); a is shown at start.
class DeleteOtherEquationTest : public CurrentEquationFixture {
 protected:
  // Called at the start of every case, so each case begins from the same files. It writes a, b and
  // c, with descriptions old, bee and sea and one variable each (r=3, p=4, q=5). It then restarts
  // the window and checks that a (ID 1) is current and that the tree lists a, b, c.
  TQuillfer1& Start() {
    Write({EquationRecord(1, "a", "r", 0, {{Header::FileDesc, "old"}}),
           EquationRecord(2, "b", "p", 0, {{Header::FileDesc, "bee"}}),
           EquationRecord(3, "c", "q", 0, {{Header::FileDesc, "sea"}})},
          {VariableRecord(1, "a", "r", 3), VariableRecord(2, "b", "p", 4),
           VariableRecord(3, "c", "q", 5)});
    TQuillfer1& w = Restart();
    EXPECT_EQ(EquationsTab(w).Current()->ID(), 1);
    EXPECT_EQ(TreeNames(), QStringList({"a", "b", "c"}));
    return w;
  }
  // The descriptions in the stored header file, keyed by equation name. A repeated name keeps the
  // last row read.
  std::map<QString, QString> StoredDescriptions() const {
    std::map<QString, QString> descriptions;
    for (const QVariantMap& r : ReadTable(Path(Header::File)))
      descriptions[r.value(Header::FileName).toString()] = r.value(Header::FileDesc).toString();
    return descriptions;
  }
  // Keyed by variable name alone. This is enough here because r, p and q each belong to one
  // equation.
  std::map<QString, double> StoredValues() const {
    std::map<QString, double> values;
    for (const QVariantMap& r : ReadTable(Path(Variables::File)))
      values[r.value(Variables::VarName).toString()] = r.value(Variables::VarValue).toDouble();
    return values;
  }
  // TakeDialogs empties what was recorded, so each call returns only the dialogs shown since the
  // previous call.
  QStringList DialogTexts() {
    QStringList texts;
    for (const auto& shown : TakeDialogs()) texts << shown.Text;
    return texts;
  }
};

// a's description is edited to "typed" and its grid value to 55. The tree's selection is then
// moved to b without opening it, and Delete is pressed. The first answer confirms deleting b, and
// the second settles a's edit.
TEST_F(DeleteOtherEquationTest, PendingEditIsSettledByTheUsersAnswerBeforeAnotherGoes) {
  const struct {
    const char* Case;
    TModalResult Answer;  // to the question about the pending edit
    bool Deleted;         // b is gone
    bool Saved;           // a's edit is on disk
    bool EditShown;       // a's edit is still on screen
  } cases[] = {
      {"cancel", TModalResult::mrCancel, false, false, true},
      {"no", TModalResult::mrNo, true, false, false},
      {"yes", TModalResult::mrYes, true, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    TQuillfer1& w = Start();
    const TEquationsTabDriver eqTab(w);
    TypeInto(eqTab.Edit3(), QStringLiteral("typed"));
    TypeCell(0, 2, QStringLiteral("55"));
    // Clicking a's own item keeps a shown. The arrow then moves only the tree's selection, so b
    // becomes the target while a stays current.
    ClickTreeItem(1);
    ArrowTo(QStringLiteral("b"));
    EXPECT_TRUE(DialogTexts().isEmpty()) << "moving the selection asks nothing";
    // The answers are taken in order: Yes to the confirmation, then the case's answer to the
    // question about a's edit.
    Dialogs.Answers = {TModalResult::mrYes, c.Answer};
    Press(eqTab.DeleteBtn2());
    EXPECT_EQ(DialogTexts(), QStringList({Confirmation("b"), kSaveChangesToA}));

    EXPECT_EQ(TreeNames(), c.Deleted ? QStringList({"a", "c"}) : QStringList({"a", "b", "c"}));
    // Traced per case. "yes" stores typed and r=55 and drops b. "no" keeps old and r=3 and drops
    // b. "cancel" leaves all three equations as written.
    std::map<QString, QString> descriptions{{"a", c.Saved ? "typed" : "old"}, {"c", "sea"}};
    std::map<QString, double> values{{"r", c.Saved ? 55 : 3}, {"q", 5}};
    if (!c.Deleted) {
      descriptions["b"] = "bee";
      values["p"] = 4;
    }
    EXPECT_EQ(StoredDescriptions(), descriptions);
    EXPECT_EQ(StoredValues(), values);
    // The tree shows what is stored.
    ASSERT_NE(Parts(Top(0)), nullptr);
    EXPECT_EQ(Parts(Top(0))->DescriptionLabel->text(), c.Saved ? "typed" : "old");
    // a stays the equation shown, with the edit as the answer left it.
    EXPECT_EQ(eqTab.Current()->ID(), 1);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Quillfer - a"));
    EXPECT_EQ(eqTab.Edit3()->text(), c.EditShown ? "typed" : "old");
    EXPECT_EQ(Cell(eqTab.StrGrid1(), 0, 2).toDouble(), c.EditShown ? 55 : 3);
    // The document counts as modified only when the edit is still on screen but was not saved,
    // which is the cancel case alone.
    EXPECT_EQ(Inside(w).Document()->Modified(), c.EditShown && !c.Saved);
    if (c.Deleted) {
      EXPECT_EQ(tree_item::ID(eqTab.TreeView1()->currentItem()), 1) << "the tree selects a again";
    }
    CloseWindow();
  }
}

// A new equation n with variable z=7 is added but never saved, and moving to c is refused. The
// Delete key on the tree then targets b, and the question about n decides both the delete and n's
// fate.
TEST_F(DeleteOtherEquationTest, UnsavedNewEquationIsAskedAboutNotDropped) {
  const struct {
    const char* Case;
    TModalResult Answer;
    bool Deleted;
    bool Saved;
  } cases[] = {
      {"cancel", TModalResult::mrCancel, false, false},
      {"yes", TModalResult::mrYes, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    TQuillfer1& w = Start();
    const TEquationsTabDriver eqTab(w);
    Add(QStringLiteral("n"), {{"z", "7"}});
    // Going to another equation is refused: the new one stays.
    Dialogs.Answers = {TModalResult::mrCancel};
    ClickTreeItem(3);
    EXPECT_EQ(DialogTexts(), QStringList({kSaveNew}));
    ASSERT_EQ(eqTab.Edit2()->text(), "n");
    ArrowTo(QStringLiteral("b"));
    Dialogs.Answers = {TModalResult::mrYes, c.Answer};
    // The Delete key on the tree raises the same two questions as the Delete button.
    QTest::keyClick(eqTab.TreeView1(), Qt::Key_Delete);
    EXPECT_EQ(DialogTexts(), QStringList({Confirmation("b"), kSaveNew}));

    QStringList stored;
    for (const QVariantMap& r : ReadTable(Path(Header::File)))
      stored << r.value(Header::FileName).toString();
    // Stored rows follow file order. b is put back at index 1 when it was not deleted, and n is
    // appended when saved. For example, "yes" gives a, c, n.
    QStringList expected{"a", "c"};
    if (!c.Deleted) expected.insert(1, "b");
    if (c.Saved) expected << "n";
    EXPECT_EQ(stored, expected);
    EXPECT_EQ(eqTab.Edit2()->text(), "n") << "the new equation is still shown";
    EXPECT_EQ(Cell(eqTab.StrGrid1(), 0, 0), "z");
    // n is still new after Cancel and is no longer new once saved.
    EXPECT_EQ(eqTab.Current()->IsNew(), !c.Saved);
    CloseWindow();
  }
}

}  // namespace
}  // namespace quillfer
