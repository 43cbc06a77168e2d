// Actions from outside the user's edit (moving to another equation, a restore, the Data tab's
// navigator) take what the user typed whole, ask, or wait: a typed value is never dropped, and
// an edit left behind is never written by the Save of another equation.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QToolButton>

#include "app/gui/equations_tab/record_navigator.h"
#include "app/gui/options_window/options_window.h"
#include "current_equation_support.h"
#include "drivers/data_tab_driver.h"
#include "drivers/equations_tab_driver.h"
#include "drivers/options_window_driver.h"
#include "drivers/window_inside.h"
#include "records_test_support.h"

namespace quillfer {
namespace {

using namespace records;

class EditGateTest : public CurrentEquationFixture {
 protected:
  // Area (1) and Volume (2), each with its variables and a data table of one row.
  TQuillfer1& StartOnTwoEquations() {
    Write({EquationRecord(1, "Area", "l*w"), EquationRecord(2, "Volume", "l*w*h")},
          {VariableRecord(1, "Area", "l", 2), VariableRecord(1, "Area", "w", 5),
           VariableRecord(2, "Volume", "h", 3)},
          {}, {{Options::StrtEquation, "Area"}});
    TQuillfer1& w = Restart();
    w.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
    return w;
  }
  // Each key goes where the keyboard focus is when it is pressed, as a user's keys do.
  static void Keys(const QString& text) {
    for (const QChar c : text) {
      QWidget* focus = QApplication::focusWidget();
      ASSERT_NE(focus, nullptr) << "no widget takes the keys";
      QTest::keyClick(focus, c.toLatin1());
    }
  }
  static void Key(Qt::Key key) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr) << "no widget takes the keys";
    QTest::keyClick(focus, key);
    QApplication::processEvents();
  }
  void PressNavigator(TNavigateBtn which) {
    QToolButton* b = DataTab(*Window).BindNavigator1()->Button(which);
    ASSERT_TRUE(b->isEnabled()) << b->toolTip().toStdString();
    QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
    QApplication::processEvents();
  }
  QString DataCell(int row, const QString& column) const {
    const QAbstractItemModel* m = DataTab(*Window).StrGrid2()->model();
    for (int c = 0; c < m->columnCount(); ++c)
      if (m->headerData(c, Qt::Horizontal).toString() == column)
        return m->index(row, c).data().toString();
    ADD_FAILURE() << "no column " << column.toStdString();
    return QString();
  }
  QList<QVariantMap> DataFile(const QString& name) const {
    return ReadTable(Path("Files/" + name + ".cds"));
  }
  static QString Description(const QList<QVariantMap>& headers, const QString& name) {
    for (const QVariantMap& h : headers)
      if (h.value(Header::FileName).toString() == name) return h.value(Header::FileDesc).toString();
    ADD_FAILURE() << "no header " << name.toStdString();
    return QString();
  }
  // Types a description into Edit3 after a click on it, as a user does.
  void TypeDescription(const QString& text) {
    QLineEdit* edit = EquationsTab(*Window).Edit3();
    QTest::mouseClick(edit, Qt::LeftButton, {}, edit->rect().center());
    TypeInto(edit, text);
  }
};

// The question of an action that would leave the changes to an equation behind.
QString LeaveQuestion(const QString& name) {
  return "Do you want to Save the changes to " + name +
         " first? No drops them, Cancel goes back to them.";
}

// Rows typed one after another through Insert, Tab between cells, and Post each land in their
// own new row.
TEST_F(EditGateTest, EachInsertedAndPostedRowKeepsItsOwnValues) {
  TQuillfer1& w = StartOnTwoEquations();
  ClickTab(1);
  ASSERT_EQ(DataTab(w).StrGrid2()->model()->rowCount(), 1) << "the mirror row";
  const QList<std::pair<QString, QString>> typed = {{"25", "16"}, {"7", "8"}, {"1.5", "4"}};
  for (const auto& [l, width] : typed) {
    PressNavigator(TNavigateBtn::nbInsert);
    Keys(l);
    Key(Qt::Key_Tab);
    Keys(width);
    Key(Qt::Key_Tab);
    PressNavigator(TNavigateBtn::nbPost);
  }
  ASSERT_EQ(DataTab(w).StrGrid2()->model()->rowCount(), 4);
  EXPECT_EQ(DataCell(0, "l"), "2") << "the first row stays as it was";
  EXPECT_EQ(DataCell(0, "w"), "5");
  for (int r = 0; r < typed.size(); ++r) {
    EXPECT_EQ(DataCell(r + 1, "l"), typed[r].first) << "row " << r + 1;
    EXPECT_EQ(DataCell(r + 1, "w"), typed[r].second) << "row " << r + 1;
  }
  // Closing writes the table.
  CloseWindow();
  const auto rows = DataFile("Area");
  ASSERT_EQ(rows.size(), 4);
  EXPECT_EQ(rows[3]["l"], QVariant(1.5));
  EXPECT_EQ(rows[3]["w"], QVariant(4.0));
}

// Post takes the value still being typed into a cell, as do Insert, Delete and Calculate.
TEST_F(EditGateTest, PostTakesTheValueBeingTyped) {
  TQuillfer1& w = StartOnTwoEquations();
  ClickTab(1);
  PressNavigator(TNavigateBtn::nbInsert);
  Keys("25");
  Key(Qt::Key_Tab);
  Keys("16");
  PressNavigator(TNavigateBtn::nbPost);
  EXPECT_EQ(Inside(w).OpenTable()->Table().State(), TDataSetState::dsBrowse);
  EXPECT_EQ(DataCell(1, "l"), "25");
  EXPECT_EQ(DataCell(1, "w"), "16") << "the 16 being typed is kept";

  // Insert while typing keeps the typed value in the row it was typed into.
  PressNavigator(TNavigateBtn::nbInsert);
  Keys("3");
  Key(Qt::Key_Tab);
  Keys("9");
  PressNavigator(TNavigateBtn::nbInsert);
  EXPECT_EQ(DataCell(2, "w"), "9");
  PressNavigator(TNavigateBtn::nbCancel);
  CloseWindow();
  const auto rows = DataFile("Area");
  ASSERT_EQ(rows.size(), 3);
  EXPECT_EQ(rows[1]["w"], QVariant(16.0));
  EXPECT_EQ(rows[2]["l"], QVariant(3.0));
  EXPECT_EQ(rows[2]["w"], QVariant(9.0));
}

// A click on another equation while the description of this one is typed and not saved asks
// what to do with it. No drops it: the Save of the other equation writes nothing of it.
TEST_F(EditGateTest, MovingAwayAsksAndNoDropsTheTypingForGood) {
  TQuillfer1& w = StartOnTwoEquations();
  const TEquationsTabDriver eqTab(w);
  TypeDescription("typed for Area");
  Dialogs.Answers.push_back(TModalResult::mrNo);
  ClickTreeItem(2);
  auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 1u) << "moving away asks";
  EXPECT_EQ(shown[0].Text, LeaveQuestion("Area"));
  EXPECT_EQ(shown[0].Buttons, mbYes | mbNo | mbCancel);
  ASSERT_EQ(eqTab.Current()->Name(), QStringLiteral("Volume"));
  EXPECT_FALSE(Inside(w).Document()->Modified());
  Press(eqTab.SaveBtn());
  EXPECT_EQ(Description(ReadTable(Path(Header::File)), "Area"), QString())
      << "the typing left behind is not written by Volume's Save";
  ClickTreeItem(1);
  EXPECT_TRUE(TakeDialogs().empty()) << "nothing was left to ask about";
  EXPECT_EQ(eqTab.Edit3()->text(), QString()) << "Area shows what is stored";
}

// Yes saves the typing whole, with Save's checks, before moving; Cancel stays with it.
TEST_F(EditGateTest, MovingAwaySavesOnYesAndStaysOnCancel) {
  TQuillfer1& w = StartOnTwoEquations();
  const TEquationsTabDriver eqTab(w);
  TypeDescription("kept");
  Dialogs.Answers.push_back(TModalResult::mrCancel);
  ClickTreeItem(2);
  EXPECT_EQ(TakeDialogs().size(), 1u);
  EXPECT_EQ(eqTab.Current()->Name(), QStringLiteral("Area")) << "Cancel stays";
  EXPECT_EQ(eqTab.Edit3()->text(), QStringLiteral("kept"));
  EXPECT_EQ(eqTab.CMBFILE()->currentText(), QStringLiteral("Area")) << "the lists show Area again";
  EXPECT_TRUE(Inside(w).Document()->Modified());

  // The same from the equation list.
  Dialogs.Answers.push_back(TModalResult::mrYes);
  ChooseInList(eqTab.CMBFILE(), "Volume");
  EXPECT_EQ(TakeDialogs().size(), 1u);
  EXPECT_EQ(eqTab.Current()->Name(), QStringLiteral("Volume"));
  EXPECT_EQ(Description(ReadTable(Path(Header::File)), "Area"), QStringLiteral("kept"));
}

// Cancel keeps the edit; every later click on another equation asks again.
TEST_F(EditGateTest, AfterCancelTheNextClickOnAnotherEquationAsksAgain) {
  TQuillfer1& w = StartOnTwoEquations();
  TypeCell(0, 2, QStringLiteral("9"));
  for (int attempt = 0; attempt < 2; ++attempt) {
    Dialogs.Answers.push_back(TModalResult::mrCancel);
    ClickTreeItem(2);
    ASSERT_EQ(TakeDialogs().size(), 1u) << "click " << attempt + 1 << " asks";
    QApplication::processEvents();
    ASSERT_EQ(EquationsTab(w).Current()->Name(), QStringLiteral("Area"));
  }
  Dialogs.Answers.push_back(TModalResult::mrNo);
  ClickTreeItem(2);
  ASSERT_EQ(TakeDialogs().size(), 1u);
  EXPECT_EQ(EquationsTab(w).Current()->Name(), QStringLiteral("Volume"));
}

// The tree shows which equation the typing belongs to: after Cancel its highlight is back on
// the equation being edited, not on the one clicked.
TEST_F(EditGateTest, CancelPutsTheTreeHighlightBackOnTheEquationEdited) {
  TQuillfer1& w = StartOnTwoEquations();
  const TEquationsTabDriver eqTab(w);
  QTreeWidgetItem* area = Top(0);
  ASSERT_EQ(tree_item::Name(area), QStringLiteral("Area"));
  TypeDescription("kept");
  QList<QTreeWidgetItem*> whileAsked;
  Dialogs.WhileShown = [&](const QString&) { whileAsked = eqTab.TreeView1()->selectedItems(); };
  Dialogs.Answers.push_back(TModalResult::mrCancel);
  ClickTreeItem(2);
  Dialogs.WhileShown = nullptr;
  ASSERT_EQ(TakeDialogs().size(), 1u);
  ASSERT_EQ(whileAsked.size(), 1);
  EXPECT_EQ(tree_item::Name(whileAsked[0]), QStringLiteral("Volume")) << "the click selects";
  QApplication::processEvents();
  EXPECT_EQ(eqTab.Current()->Name(), QStringLiteral("Area"));
  EXPECT_EQ(eqTab.TreeView1()->currentItem(), area);
  EXPECT_EQ(eqTab.TreeView1()->selectedItems(), QList<QTreeWidgetItem*>{area});
  EXPECT_EQ(eqTab.Edit3()->text(), QStringLiteral("kept"));
}

// Add would post the changes of the equation shown by appending the new one: it asks first.
// Cancel stays with the typing; No drops it for good.
TEST_F(EditGateTest, AddAsksAboutTheChangesOfTheEquationShown) {
  TQuillfer1& w = StartOnTwoEquations();
  const TEquationsTabDriver eqTab(w);
  TypeDescription("typed for Area");
  Dialogs.Answers.push_back(TModalResult::mrCancel);
  Press(eqTab.ClearBtn());
  auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].Text, LeaveQuestion("Area"));
  EXPECT_FALSE(eqTab.Current()->IsNew()) << "Cancel stays";
  EXPECT_EQ(eqTab.Edit3()->text(), QStringLiteral("typed for Area"));

  Dialogs.Answers.push_back(TModalResult::mrNo);
  Press(eqTab.ClearBtn());
  EXPECT_EQ(TakeDialogs().size(), 1u);
  EXPECT_TRUE(eqTab.Current()->IsNew());
  TypeInto(eqTab.Edit2(), "Pipe");
  TypeInto(eqTab.Edit1(), "d");
  TypeCell(0, 0, "d");
  TypeCell(0, 2, "2");
  Press(eqTab.SaveBtn());
  EXPECT_TRUE(TakeDialogs().empty());
  EXPECT_EQ(Description(ReadTable(Path(Header::File)), "Area"), QString())
      << "the typing dropped is not written by the next Save";
}

// A restore replaces the equation being typed: it first asks what to do with the typing.
// Cancel restores nothing and keeps the typing.
TEST_F(EditGateTest, RestoreAsksFirstAndCancelKeepsTheTyping) {
  TQuillfer1& w = StartOnTwoEquations();
  const TEquationsTabDriver eqTab(w);
  QTemporaryDir backup;
  WriteTable(backup.filePath(Header::File), Header::Fields(), {EquationRecord(7, "Alpha", "a")});
  WriteTable(backup.filePath(Variables::File), Variables::Fields(),
             {VariableRecord(7, "Alpha", "a", 1)});
  WriteTable(backup.filePath(Links::File), Links::Fields(), {});
  const QByteArray headers = FileBytes(Path(Header::File));
  TypeDescription("not saved yet");
  TSetOptions1& o = *OptionsWindow(w);
  QTest::mouseClick(eqTab.OptnBtn(), Qt::LeftButton);
  QTabBar* bar = o.TabControl1->tabBar();
  QTest::mouseClick(bar, Qt::LeftButton, {},
                    bar->tabRect(o.TabControl1->indexOf(o.TabItemBackup)).center());
  Press(o.RDBACKREST2);
  Dialogs.Folders.push_back(backup.path());
  Dialogs.Answers.push_back(TModalResult::mrCancel);
  QTest::mouseClick(o.BackRestBtn, Qt::LeftButton);
  auto shown = TakeDialogs();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown[0].Text, LeaveQuestion("Area"));
  EXPECT_EQ(eqTab.Current()->Name(), QStringLiteral("Area"));
  EXPECT_EQ(eqTab.Edit3()->text(), QStringLiteral("not saved yet"));
  EXPECT_EQ(FileBytes(Path(Header::File)), headers) << "nothing was restored";

  // Yes saves the typing first, then the restore goes on.
  Dialogs.Folders.push_back(backup.path());
  Dialogs.Answers = {TModalResult::mrYes, TModalResult::mrYes, TModalResult::mrYes,
                     TModalResult::mrYes};
  QTest::mouseClick(o.BackRestBtn, Qt::LeftButton);
  shown = TakeDialogs();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown[0].Text, LeaveQuestion("Area"));
  EXPECT_EQ(eqTab.Current()->Name(), QStringLiteral("Alpha"));
  EXPECT_FALSE(Inside(w).Document()->Modified());
}

// Quit over a new equation typed and not saved asked nothing the user could act on: the window
// refused to close with an OK button only, and no road led to dropping the equation. Quit asks
// as every action that leaves the typing behind: Cancel stays, No drops it and closes, and Yes
// saves it first.
TEST_F(EditGateTest, QuitAsksAboutANewEquationAndNoDropsItAndCloses) {
  TQuillfer1& w = StartOnTwoEquations();
  const TEquationsTabDriver eqTab(w);
  const QString newQuestion = QStringLiteral(
      "Do you want to Save the new equation first? No drops it, Cancel goes back to it.");
  Press(eqTab.ClearBtn());
  TypeInto(eqTab.Edit2(), "Pipe");
  Dialogs.Answers.push_back(TModalResult::mrCancel);
  QTest::mouseClick(eqTab.QuitBtn(), Qt::LeftButton);
  auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].Text, newQuestion);
  EXPECT_EQ(shown[0].Buttons, mbYes | mbNo | mbCancel);
  ASSERT_TRUE(w.isVisible()) << "Cancel stays";
  EXPECT_TRUE(eqTab.Current()->IsNew());
  EXPECT_EQ(eqTab.Edit2()->text(), QStringLiteral("Pipe"));

  Dialogs.Answers.push_back(TModalResult::mrNo);
  QTest::mouseClick(eqTab.QuitBtn(), Qt::LeftButton);
  EXPECT_EQ(TakeDialogs().size(), 1u);
  EXPECT_FALSE(w.isVisible()) << "No drops the new equation and closes";
  CloseWindow();
  QStringList names;
  for (const QVariantMap& h : ReadTable(Path(Header::File)))
    names << h.value(Header::FileName).toString();
  EXPECT_EQ(names, QStringList({"Area", "Volume"})) << "the dropped equation is not stored";
}

// Yes saves the typing with Save's checks and then closes; a Save its checks refuse keeps the
// window open with the typing.
TEST_F(EditGateTest, QuitSavesOnYesAndStaysWhenTheSaveIsRefused) {
  TQuillfer1& w = StartOnTwoEquations();
  const TEquationsTabDriver eqTab(w);
  Press(eqTab.ClearBtn());
  TypeInto(eqTab.Edit2(), "Area");
  Dialogs.Answers.push_back(TModalResult::mrYes);
  QTest::mouseClick(eqTab.QuitBtn(), Qt::LeftButton);
  auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1].Text, QStringLiteral("Equation Name already Exists. Please enter new name "
                                          "or attach number to Name."));
  ASSERT_TRUE(w.isVisible()) << "the refused Save keeps the window";

  TypeDescription("kept");
  TypeInto(eqTab.Edit2(), "Pipe");
  Dialogs.Answers.push_back(TModalResult::mrYes);
  QTest::mouseClick(eqTab.QuitBtn(), Qt::LeftButton);
  EXPECT_EQ(TakeDialogs().size(), 1u);
  EXPECT_FALSE(w.isVisible());
  CloseWindow();
  EXPECT_EQ(Description(ReadTable(Path(Header::File)), "Pipe"), QStringLiteral("kept"));
}

}  // namespace
}  // namespace quillfer
