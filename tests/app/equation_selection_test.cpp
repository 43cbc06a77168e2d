/*
 * Tests that choosing a saved equation loads it into the equations tab and that Save keeps the
 * group and picture the user chose. SelectionTest::Start writes two header records and their
 * variable records and starts the window. It then fills CMBFILE and CMBGROUP by hand, with no name
 * chosen and "Misc" as the group, so any load that shows a group has to change the selection.
 * Tests choose names with ChooseEntry, answer dialogs from the Dialogs queues, and check the
 * widgets and the Work header dataset.
 */
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "app/core/equations/record_layouts.h"
#include "app/gui/equations_tab/variable_grid.h"
#include "app/gui/main_window/main_window.h"
#include "app/platform/gui/field_binding.h"
#include "app_fixture.h"
#include "drivers/equations_tab_driver.h"
#include "drivers/window_inside.h"
#include "records_test_support.h"

namespace quillfer {
namespace {

using namespace records;

// Two saved equations, Area with a picture, a group and a comment, and Volume.
class SelectionTest : public AppTest {
 protected:
  TQuillfer1& Start() {
    // Area has a 5×5 red PNG, the group Geometry and the creation time 20240305070809. Volume's
    // picture bytes are no image, which checks that an unreadable picture leaves the picture
    // empty.
    WriteTable(Path(Header::File), Header::Fields(),
               {{{Header::ID, 1},
                 {Header::FileName, "Area"},
                 {Header::FileDesc, "circle"},
                 {Header::Equation, "pi*r^2"},
                 {Header::EqtnComt, "pi*r^2 = 12.56"},
                 {Header::EqtnIcon, PngBytes(5, Qt::red)},
                 {Header::GroupName, "Geometry"},
                 {Header::DateCreated, "20240305070809"}},
                {{Header::ID, 2},
                 {Header::FileName, "Volume"},
                 {Header::Equation, "a*h"},
                 {Header::EqtnIcon, QByteArray("not a picture")},
                 {Header::GroupName, "Physics"}}});
    // Area has the single variable r = 2.5, and Volume has a = 3 and h = 4, so loading Volume
    // gives two grid rows.
    WriteTable(Path(Variables::File), Variables::Fields(),
               {{{Variables::FileName, "Area"},
                 {Variables::LinkID, 1},
                 {Variables::VarName, "r"},
                 {Variables::VarValue, 2.5}},
                {{Variables::FileName, "Volume"},
                 {Variables::LinkID, 2},
                 {Variables::VarName, "a"},
                 {Variables::VarValue, 3}},
                {{Variables::FileName, "Volume"},
                 {Variables::LinkID, 2},
                 {Variables::VarName, "h"},
                 {Variables::VarValue, 4}}});
    TQuillfer1& w = StartWindow();
    const TEquationsTabDriver eqTab(w);
    // The lists that the equation tree and the groups window fill.
    eqTab.CMBFILE()->addItems({"Area", "Volume"});
    eqTab.CMBGROUP()->addItems({"Geometry", "Physics", "Misc"});
    // Index -1 leaves no name chosen. Group index 2 is "Misc", which neither equation has, so a
    // loaded group shows as a change.
    eqTab.CMBFILE()->setCurrentIndex(-1);
    eqTab.CMBGROUP()->setCurrentIndex(2);
    return w;
  }
  // Reads through the fixture's Window, so Start must have run first.
  QString GridCell(int row, int column) const {
    return EquationsTab(*Window).StrGrid1()->Text(row, column);
  }
};

TEST_F(SelectionTest, ChoosingAnEquationLoadsItAndClearsTheUnsavedTypingFlag) {
  TQuillfer1& w = Start();
  const TEquationsTabDriver eqTab(w);
  // Index 1 of the name list is Volume.
  ChooseEntry(eqTab.CMBFILE(), 1);
  EXPECT_EQ(eqTab.Edit2()->text(), QStringLiteral("Volume"));
  ASSERT_EQ(eqTab.StrGrid1()->rowCount(), 2);
  EXPECT_EQ(GridCell(1, 0), QStringLiteral("h"));
  EXPECT_TRUE(eqTab.Image1()->pixmap().isNull())
      << "an unreadable picture leaves the picture empty";

  QTest::keyClicks(eqTab.Edit3(), "typed");
  ASSERT_TRUE(Inside(w).Document()->Modified());
  // Leaving Volume asks about the typing; No drops it.
  Dialogs.Answers.push_back(TModalResult::mrNo);
  ChooseEntry(eqTab.CMBFILE(), 0);
  const auto asked = TakeDialogs();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].Text, QStringLiteral("Do you want to Save the changes to Volume first? No "
                                          "drops them, Cancel goes back to them."));
  EXPECT_FALSE(Inside(w).Document()->Modified());
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Quillfer - Area"));
  EXPECT_EQ(eqTab.Edit2()->text(), QStringLiteral("Area"));
  EXPECT_EQ(eqTab.Edit3()->text(), QStringLiteral("circle"));
  EXPECT_EQ(MemoText(eqTab.Memo1()), QStringLiteral("pi*r^2 = 12.56"));
  EXPECT_EQ(eqTab.Image1()->pixmap().size(), QSize(5, 5));
  ASSERT_EQ(eqTab.StrGrid1()->rowCount(), 1);
  EXPECT_EQ(GridCell(0, 0), QStringLiteral("r"));
  EXPECT_EQ(GridCell(0, 2), QStringLiteral("2.5"));
  // The creation time 20240305070809 shows as month/day/year, two spaces, then the time:
  // "03/05/2024  07:08:09".
  EXPECT_EQ(eqTab.Label6()->text(), QStringLiteral("03/05/2024  07:08:09"));
  EXPECT_EQ(eqTab.CMBGROUP()->currentText(), QStringLiteral("Geometry"));
}

TEST_F(SelectionTest, ChoosingAnotherEquationDropsANewOneThatWasNeverSaved) {
  TQuillfer1& w = Start();
  const TEquationsTabDriver eqTab(w);
  // ClearBtn starts a new equation that is never saved.
  eqTab.ClearBtn()->click();
  eqTab.Edit2()->setText("Draft");
  ChooseEntry(eqTab.CMBFILE(), 1);
  EXPECT_EQ(eqTab.Edit2()->text(), QStringLiteral("Volume"));
  // Two records remain, so the unsaved "Draft" was dropped without a question and without being
  // stored.
  EXPECT_EQ(Work().Header().RecordCount(), 2);
  EXPECT_FALSE(Work().Header().Locate(Header::FileName, {"Draft"}));
}

TEST_F(SelectionTest, ChosenGroupAndPictureAreStoredBySave) {
  TQuillfer1& w = Start();
  const TEquationsTabDriver eqTab(w);
  ChooseEntry(eqTab.CMBFILE(), 1);
  ASSERT_EQ(Work().Header().State(), TDataSetState::dsBrowse)
      << "showing the loaded equation's group is no edit; only the user's choice is";
  const int geometry = eqTab.CMBGROUP()->findText(QStringLiteral("Geometry"));
  ASSERT_GE(geometry, 0);
  // setCurrentIndex alone does not emit activated, so the test emits it to act as the user's
  // choice; only that choice puts the header into edit.
  eqTab.CMBGROUP()->setCurrentIndex(geometry);
  emit eqTab.CMBGROUP()->activated(geometry);
  EXPECT_EQ(Work().Header().State(), TDataSetState::dsEdit);

  // Writes a 7×7 blue PNG and queues its path as the answer of the open-file dialog that a double
  // click on the picture opens.
  const QString picture = Path("blue.png");
  QFile file(picture);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(PngBytes(7, Qt::blue));
  file.close();
  Dialogs.OpenFiles.push_back(picture);
  QTest::mouseDClick(eqTab.Image1(), Qt::LeftButton);
  EXPECT_EQ(eqTab.Image1()->pixmap().size(), QSize(7, 7));
  eqTab.SaveBtn()->click();

  // Choosing Area and then Volume again reloads Volume from the stored records, so the picture and
  // group checked below come from the save.
  ChooseEntry(eqTab.CMBFILE(), 0);
  ChooseEntry(eqTab.CMBFILE(), 1);
  EXPECT_EQ(eqTab.Image1()->pixmap().size(), QSize(7, 7));
  EXPECT_EQ(eqTab.CMBGROUP()->currentText(), QStringLiteral("Geometry"));
  EXPECT_EQ(Work().Header().AsString(Header::GroupName), QStringLiteral("Geometry"));
}

TEST_F(SelectionTest, CancelledPictureDialogChangesNothing) {
  TQuillfer1& w = Start();
  const TEquationsTabDriver eqTab(w);
  ChooseEntry(eqTab.CMBFILE(), 0);
  eqTab.SaveBtn()->click();
  ASSERT_EQ(Work().Header().State(), TDataSetState::dsBrowse);
  // An empty path stands for a cancelled dialog; the 5×5 picture of Area and the browse state must
  // stay.
  Dialogs.OpenFiles.push_back(QString());
  QTest::mouseDClick(eqTab.Image1(), Qt::LeftButton);
  EXPECT_EQ(eqTab.Image1()->pixmap().size(), QSize(5, 5));
  EXPECT_EQ(Work().Header().State(), TDataSetState::dsBrowse);
}

// A group the list lacked left the previous equation's group selected, and Save moved the
// equation into it.
TEST_F(SelectionTest, GroupItemIsSelectedByItsExactNameAndAGroupNotListedIsOffered) {
  TQuillfer1& w = Start();
  const TEquationsTabDriver eqTab(w);
  const int listed = eqTab.CMBGROUP()->count();
  // "Physics" is listed, so it is selected by its exact name and nothing is added.
  EquationsTab(w).Tab()->SelectGroupItem("Physics");
  EXPECT_EQ(eqTab.CMBGROUP()->currentText(), QStringLiteral("Physics"));
  EXPECT_EQ(eqTab.CMBGROUP()->count(), listed);
  // "Phys" is only a prefix of "Physics" and is not listed, so it is added, placed before
  // "Physics" in name order, and selected.
  EquationsTab(w).Tab()->SelectGroupItem("Phys");
  EXPECT_EQ(eqTab.CMBGROUP()->currentText(), QStringLiteral("Phys"));
  EXPECT_EQ(eqTab.CMBGROUP()->itemText(eqTab.CMBGROUP()->currentIndex() + 1),
            QStringLiteral("Physics"))
      << "offered in name order";
  // Selecting "Physics" and then "Phys" again adds no second "Phys", so the count is the listed
  // number plus one.
  EquationsTab(w).Tab()->SelectGroupItem("Physics");
  EquationsTab(w).Tab()->SelectGroupItem("Phys");
  EXPECT_EQ(eqTab.CMBGROUP()->count(), listed + 1) << "offered once";
}

}  // namespace
}  // namespace quillfer
