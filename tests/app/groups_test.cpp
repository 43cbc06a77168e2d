#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "app/core/equations/date_texts.h"
#include "app/core/equations/record_layouts.h"
#include "app/gui/groups_window/groups_window.h"
#include "app/gui/main_window/main_window.h"
#include "app/gui/shell/screen_area.h"
#include "app/platform/text_fit.h"
#include "app_fixture.h"
#include "drivers/equations_tab_driver.h"
#include "drivers/groups_window_driver.h"
#include "drivers/window_shell_driver.h"
#include "records_test_support.h"

namespace quillfer {
namespace {

using namespace records;

const QStringList kDefaultsWritten = {"Algebra", "Linear Algebra", "Geometry",  "Trigonometry",
                                      "Math",    "Physics",        "Astronomy", "Biology",
                                      "Work",    "Medicine",       "Geology",   "Business"};
const QStringList kDefaultsByName = {"Algebra",  "Astronomy", "Biology",        "Business",
                                     "Geology",  "Geometry",  "Linear Algebra", "Math",
                                     "Medicine", "Physics",   "Trigonometry",   "Work"};

const QString kRenameInUse = QStringLiteral(
    "This Group is being used in Brannock. Cannot Rename this Group. Move its Equations to "
    "another Group first.");

// A name typed for a group and the message that refuses it.
struct TNameFault {
  const char* Name;
  const char* Group;  // the group edited; none: a new group is added
  QString Typed;
  QString Message;
  // The name shown once refused: a group in use shows its stored name again; none: as typed.
  const char* Shown = nullptr;
};

class GroupsTest : public AppTest {
 protected:
  TGroup1& Groups() { return *GroupsWindow(*Window); }
  QStringList GroupList() const {
    QStringList names;
    for (int i = 0; i < EquationsTab(*Window).CMBGROUP()->count(); ++i)
      names << EquationsTab(*Window).CMBGROUP()->itemText(i);
    return names;
  }
  QStringList StoredNames() {
    QStringList names;
    for (const QVariantMap& r : ReadTable(Path(records::Groups::File)))
      names << r[records::Groups::Name].toString();
    return names;
  }
  // Shows the groups window and makes the group of that name the current one, as a click on
  // its row in the grid does.
  void ChooseGroup(const QString& name) {
    QTest::mouseClick(EquationsTab(*Window).GrpBtn(), Qt::LeftButton);
    const auto found = Groups().Grid1->findItems(name, Qt::MatchExactly);
    ASSERT_FALSE(found.isEmpty()) << name.toStdString();
    Groups().Grid1->setCurrentCell(found.first()->row(), 1);
    ASSERT_EQ(Groups().Edit1->text(), name);
  }
  // Saved equations with their groups.
  void Equations(const QList<QPair<QString, QString>>& nameAndGroup) {
    QList<QVariantMap> records;
    for (const auto& [name, group] : nameAndGroup)
      records << QVariantMap{{Header::FileName, name}, {Header::GroupName, group}};
    WriteTable(Path(Header::File), Header::Fields(), records);
  }
};

// A window manager places a window that does not say where it goes once it is on screen,
// wherever it finds room: the window is then moved into the screen's free area. Where the user
// moves it later, it stays.
TEST_F(GroupsTest, TheWindowManagersPlacementIsMovedIntoTheFreeAreaTheUsersIsKept) {
  const QRect area(0, 0, 1600, 1000);
  SetScreenArea([area] { return area; });
  StartWindow();
  QTest::mouseClick(EquationsTab(*Window).GrpBtn(), Qt::LeftButton);
  TGroup1& g = Groups();
  ASSERT_TRUE(g.isVisible());
  g.move(2, 795);  // placed by the window manager, its bottom below the screen's
  QCoreApplication::processEvents();
  EXPECT_TRUE(area.contains(g.frameGeometry())) << g.x() << "," << g.y() << " " << g.height();
  ASSERT_TRUE(g.isActiveWindow());

  g.move(2, 900);  // the user drags it partly off the screen
  QCoreApplication::processEvents();
  EXPECT_EQ(g.pos(), QPoint(2, 900));
}

TEST_F(GroupsTest, FirstStartWritesTheDefaultGroupsAndListsThemByName) {
  TQuillfer1& w = StartWindow();
  const auto stored = ReadTable(Path(records::Groups::File));
  ASSERT_EQ(stored.size(), kDefaultsWritten.size());
  for (int i = 0; i < stored.size(); ++i) {
    EXPECT_EQ(stored[i][records::Groups::ID].toInt(), i + 1) << "written in the listed order";
    EXPECT_EQ(stored[i][records::Groups::Name].toString(), kDefaultsWritten[i]);
    EXPECT_EQ(stored[i][records::Groups::Description].toString(),
              kDefaultsWritten[i] + " Description");
    EXPECT_FALSE(stored[i][records::Groups::DateCreated].toString().isEmpty());
  }
  EXPECT_EQ(GroupList(), kDefaultsByName);
  EXPECT_EQ(EquationsTab(w).CMBGROUP()->currentText(), QStringLiteral("Algebra"));
  EXPECT_EQ(Work().Header().AsString(Header::GroupName), QStringLiteral("Algebra"))
      << "the first equation takes the selected group";
}

TEST_F(GroupsTest, LaterStartListsTheStoredGroupsByNameWithTheFirstSelected) {
  Equations({{"Area", "Zoo"}});
  WriteTable(Path(records::Groups::File), records::Groups::Fields(),
             {{{records::Groups::Name, "Zoo"}}, {{records::Groups::Name, "Art"}}});
  TQuillfer1& w = StartWindow();
  EXPECT_EQ(GroupList(), QStringList({"Art", "Zoo"}));
  EXPECT_EQ(EquationsTab(w).CMBGROUP()->currentText(), QStringLiteral("Art"));
  EXPECT_EQ(StoredNames(), QStringList({"Zoo", "Art"})) << "no defaults are added";
}

TEST_F(GroupsTest, AddedGroupIsSavedStampedAndListedKeepingTheSelectedGroup) {
  Equations({{"Orbit", "Physics"}});
  TQuillfer1& w = StartWindow();
  const TEquationsTabDriver eqTab(w);
  eqTab.CMBGROUP()->setCurrentText("Physics");  // as choosing the equation selects its group
  eqTab.GrpBtn()->click();
  EXPECT_TRUE(Groups().isVisible());
  EXPECT_FALSE(Groups().isModal());
  EXPECT_EQ(Groups().windowTitle(), QStringLiteral("Group Maintenance"));
  EXPECT_TRUE(Groups().Grid1->isColumnHidden(0)) << "the ID column is hidden";

  Groups().AddBtn->click();
  EXPECT_EQ(Groups().ClientDataSet1->AsString(records::Groups::DateCreated).size(), 14)
      << "a new record is stamped with a FlopDate text";
  EXPECT_EQ(Groups().Grid1->rowCount(), 13) << "the grid shows the record being added";
  Groups().Edit1->setText("Chemistry");
  Groups().Edit2->setText("Chemistry Description");
  Dialogs.OpenFiles.push_back(Path("Bmps/flask.png"));
  QTest::mouseDClick(Groups().Edit3, Qt::LeftButton);
  EXPECT_EQ(Groups().Edit3->text(), Path("Bmps/flask.png"));
  const QDateTime before = QDateTime::currentDateTime();
  Groups().SavBtn->click();
  const QDateTime after = QDateTime::currentDateTime();

  QVariantMap saved;
  for (const QVariantMap& r : ReadTable(Path(records::Groups::File)))
    if (r[records::Groups::Name] == "Chemistry") saved = r;
  ASSERT_FALSE(saved.isEmpty());
  EXPECT_EQ(saved[records::Groups::Description].toString(),
            QStringLiteral("Chemistry Description"));
  EXPECT_EQ(saved[records::Groups::IconPath].toString(), Path("Bmps/flask.png"));
  const QString stamp = saved[records::Groups::DateCreated].toString();
  EXPECT_TRUE(stamp == LocaleDateTime(before) || stamp == LocaleDateTime(after))
      << "the time of the save, as the locale writes it: " << stamp.toStdString();
  EXPECT_EQ(Groups().Edit1->text(), QStringLiteral("Chemistry")) << "still the current group";
  EXPECT_EQ(Groups().Label4->text(), stamp);
  EXPECT_EQ(GroupList().indexOf("Chemistry"), 4) << "by name, after Business";
  EXPECT_EQ(eqTab.CMBGROUP()->currentText(), QStringLiteral("Physics"))
      << "the next equation save must not move the equation to another group";
}

TEST_F(GroupsTest, EditedGroupIsSavedWithTheTimeOfThatSave) {
  TQuillfer1& w = StartWindow();
  ChooseGroup("Math");
  Groups().EdtBtn->click();
  EXPECT_EQ(Groups().ClientDataSet1->State(), TDataSetState::dsEdit);
  Groups().Edit1->setText("Mathematics");
  Groups().Edit2->setText("Numbers");
  const QDateTime before = QDateTime::currentDateTime();
  Groups().SavBtn->click();
  const QDateTime after = QDateTime::currentDateTime();
  ChooseGroup("Mathematics");
  const QString stamp = Groups().Label4->text();
  EXPECT_TRUE(stamp == LocaleDateTime(before) || stamp == LocaleDateTime(after))
      << stamp.toStdString();
  const QStringList names = StoredNames();
  EXPECT_TRUE(names.contains("Mathematics"));
  EXPECT_FALSE(names.contains("Math"));
  EXPECT_EQ(names.size(), 12) << "edited in place";
  EXPECT_TRUE(GroupList().contains("Mathematics"));
  EXPECT_FALSE(GroupList().contains("Math"));
  EXPECT_EQ(Groups().ClientDataSet1->State(), TDataSetState::dsBrowse);
  (void)w;
}

TEST_F(GroupsTest, EditingACellOfTheGridEditsThatGroup) {
  StartWindow();
  ChooseGroup("Work");
  const int row = Groups().Grid1->currentRow();
  Groups().Grid1->item(row, 2)->setText("Jobs and tasks");  // Description
  EXPECT_EQ(Groups().ClientDataSet1->State(), TDataSetState::dsEdit);
  EXPECT_EQ(Groups().Edit2->text(), QStringLiteral("Jobs and tasks"));
  Groups().SavBtn->click();
  QStringList work;
  for (const QVariantMap& r : ReadTable(Path(records::Groups::File)))
    if (r[records::Groups::Name] == "Work") work << r[records::Groups::Description].toString();
  EXPECT_EQ(work, QStringList({"Jobs and tasks"}));
}

// A deletion reached the file only when the window's table closed: a crash with the window
// open brought the group back.
TEST_F(GroupsTest, DeletedGroupLeavesTheListAndTheFileAtOnce) {
  StartWindow();
  ChooseGroup("Geology");
  Dialogs.Answers.push_back(TModalResult::mrNo);
  QTest::mouseClick(Groups().DeltBtn, Qt::LeftButton);
  EXPECT_TRUE(GroupList().contains("Geology"));
  EXPECT_TRUE(StoredNames().contains("Geology"));

  Dialogs.Answers.push_back(TModalResult::mrYes);
  QTest::mouseClick(Groups().DeltBtn, Qt::LeftButton);
  const auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1].Text, QStringLiteral("Do you want to Delete this Group - Geology ?"));
  EXPECT_EQ(shown[1].Type, TMsgDlgType::mtWarning);
  EXPECT_EQ(shown[1].Buttons, unsigned(mbYes | mbNo));
  EXPECT_FALSE(GroupList().contains("Geology")) << "the list offers no group that is gone";
  ASSERT_TRUE(Groups().isVisible());
  EXPECT_FALSE(StoredNames().contains("Geology")) << "the file is written with the window open";
  EXPECT_EQ(StoredNames().size(), 11);
  Groups().close();
  EXPECT_FALSE(StoredNames().contains("Geology"));
  EXPECT_EQ(StoredNames().size(), 11);
}

// A refused new name for a group in use stayed in the grid row and the name box while the file
// kept the old one.
TEST_F(GroupsTest, RefusedRenameOfAGroupInUseShowsTheStoredNameAgain) {
  Equations({{"Orbit", "Physics"}});
  StartWindow();
  ChooseGroup("Physics");
  QTest::mouseClick(Groups().EdtBtn, Qt::LeftButton);
  Groups().Edit1->selectAll();
  QTest::keyClicks(Groups().Edit1, "Phys2");
  Groups().Edit2->selectAll();
  QTest::keyClicks(Groups().Edit2, "Stars and planets");
  QTest::mouseClick(Groups().SavBtn, Qt::LeftButton);
  const auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].Text, kRenameInUse);
  EXPECT_EQ(Groups().Edit1->text(), QStringLiteral("Physics"));
  EXPECT_TRUE(Groups().Grid1->findItems("Phys2", Qt::MatchExactly).isEmpty());
  EXPECT_FALSE(Groups().Grid1->findItems("Physics", Qt::MatchExactly).isEmpty());
  EXPECT_EQ(Groups().Edit2->text(), QStringLiteral("Stars and planets")) << "nothing else lost";

  // What else was typed is stored with the next Save.
  QTest::mouseClick(Groups().SavBtn, Qt::LeftButton);
  EXPECT_TRUE(TakeDialogs().empty());
  QStringList descriptions;
  for (const QVariantMap& r : ReadTable(Path(records::Groups::File)))
    if (r[records::Groups::Name].toString() == "Physics")
      descriptions << r[records::Groups::Description].toString();
  EXPECT_EQ(descriptions, QStringList{"Stars and planets"});
  EXPECT_FALSE(StoredNames().contains("Phys2"));
}

TEST_F(GroupsTest, GroupInUseByAnEquationCannotBeDeleted) {
  Equations({{"Orbit", "Physics"}, {"Area", "Geometry"}});
  StartWindow();
  // A sort by group hides the equation that uses the group; it still counts.
  Work().Header().SetFilter("[GroupName] = 'Geometry'");
  ChooseGroup("Physics");
  Groups().DeltBtn->click();
  auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].Text,
            QStringLiteral("This Group is being used in Brannock. Cannot Delete this Group."));
  EXPECT_EQ(shown[0].Buttons, unsigned(mbOK));
  EXPECT_TRUE(GroupList().contains("Physics"));

  // A group chosen for an equation and not saved yet is in use as well.
  ChooseGroup("Math");
  Work().Header().Edit();
  Work().Header().SetValue(Header::GroupName, "Math");
  Groups().DeltBtn->click();
  shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].Text,
            QStringLiteral("This Group is being used in Brannock. Cannot Delete this Group."));

  // Once the equation moved to another group, the group can go.
  Work().Header().SetFilter(QString());
  ASSERT_EQ(
      Work().Header().ReplaceWhere(Header::FileName, QStringLiteral("Orbit"), Header::GroupName,
                                   QStringLiteral("Physics"), QStringLiteral("Astronomy")),
      1);
  ChooseGroup("Physics");
  Dialogs.Answers.push_back(TModalResult::mrYes);
  Groups().DeltBtn->click();
  shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].Text, QStringLiteral("Do you want to Delete this Group - Physics ?"));
  EXPECT_FALSE(GroupList().contains("Physics"));
}

TEST_F(GroupsTest, DeleteNamesTheStoredGroupNotTheTypedName) {
  Equations({{"Orbit", "Physics"}});
  StartWindow();
  ChooseGroup("Physics");
  Groups().EdtBtn->click();
  Groups().Edit1->setText("Unused");
  QFocusEvent out(QEvent::FocusOut);
  QCoreApplication::sendEvent(Groups().Edit1, &out);  // the typed name reaches the record
  Groups().DeltBtn->click();
  const auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].Text,
            QStringLiteral("This Group is being used in Brannock. Cannot Delete this Group."));
}

// Equations hold their group by name: a group without a name, or a second one of the same name
// in any letter case, was stored without a word, and renaming a group left the equations that
// use it in a group that no longer exists.
TEST_F(GroupsTest, EmptyDuplicateAndInUseNamesAreRefusedWithAMessage) {
  Equations({{"Orbit", "Physics"}});
  StartWindow();
  const QByteArray before = FileBytes(Path(records::Groups::File));
  const std::vector<TNameFault> cases = {
      {"empty new group", nullptr, "", "Please enter a Name for the Group."},
      {"blank new group", nullptr, "   ", "Please enter a Name for the Group."},
      {"a second Physics", nullptr, "physics",
       "A Group named \"physics\" already exists. Please enter another Name."},
      {"Math renamed to another group's name", "Math", "ALGEBRA",
       "A Group named \"ALGEBRA\" already exists. Please enter another Name."},
      {"Math emptied", "Math", "", "Please enter a Name for the Group."},
      {"a group in use renamed", "Physics", "Astrophysics", kRenameInUse},
  };
  for (const TNameFault& c : cases) {
    SCOPED_TRACE(c.Name);
    if (c.Group) {
      ChooseGroup(c.Group);
      QTest::mouseClick(Groups().EdtBtn, Qt::LeftButton);
    } else {
      QTest::mouseClick(EquationsTab(*Window).GrpBtn(), Qt::LeftButton);
      QTest::mouseClick(Groups().AddBtn, Qt::LeftButton);
    }
    Groups().Edit1->selectAll();
    QTest::keyClick(Groups().Edit1, Qt::Key_Delete);
    QTest::keyClicks(Groups().Edit1, c.Typed);
    QTest::mouseClick(Groups().SavBtn, Qt::LeftButton);
    const auto shown = TakeDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Text, c.Message);
    EXPECT_EQ(shown[0].Buttons, unsigned(mbOK));
    EXPECT_NE(Groups().ClientDataSet1->State(), TDataSetState::dsBrowse)
        << "the record stays as typed, to be corrected";
    Groups().ClientDataSet1->Cancel();
    EXPECT_EQ(FileBytes(Path(records::Groups::File)), before);
    EXPECT_EQ(GroupList(), kDefaultsByName);
  }
  EXPECT_EQ(ReadTable(Path(Header::File)).value(0)[Header::GroupName].toString(),
            QStringLiteral("Physics"));

  // A group nobody uses takes a new name, also one that differs only in letter case.
  ChooseGroup("Work");
  QTest::mouseClick(Groups().EdtBtn, Qt::LeftButton);
  Groups().Edit1->selectAll();
  QTest::keyClicks(Groups().Edit1, "WORK");
  QTest::mouseClick(Groups().SavBtn, Qt::LeftButton);
  EXPECT_TRUE(StoredNames().contains("WORK"));
  EXPECT_FALSE(StoredNames().contains("Work"));
}

}  // namespace
}  // namespace quillfer

namespace quillfer {
namespace {

class GroupChecksTest : public GroupsTest {
 protected:
  // A click on the grid's row of the group of that name, as a user leaves the record.
  void ClickRow(const QString& name) {
    const auto found = Groups().Grid1->findItems(name, Qt::MatchExactly);
    ASSERT_FALSE(found.isEmpty()) << name.toStdString();
    QTableWidget* grid = Groups().Grid1;
    const QModelIndex cell = grid->model()->index(found.first()->row(), 1);
    // The grid lays out its rows on its next turn after a refill; then it scrolls to the row.
    QCoreApplication::processEvents();
    grid->scrollTo(cell);
    ASSERT_TRUE(grid->viewport()->rect().contains(grid->visualRect(cell).center()));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
  }
  // Types into the edit as a user does, so that leaving it writes the text into the record.
  void Retype(QLineEdit* edit, const QString& text) {
    QApplication::setActiveWindow(edit->window());
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
  }
};

// The name checks ran only inside Save: a refused rename of a group in use was stored by
// clicking another grid row, a refused duplicate by pressing Add, and Add then Add stored a group
// with no name.
TEST_F(GroupChecksTest, TheNameChecksHoldHoweverTheRecordIsLeft) {
  Equations({{"Orbit", "Physics"}});
  StartWindow();
  const QByteArray before = FileBytes(Path(records::Groups::File));
  const std::vector<TNameFault> faults = {
      {"a group in use renamed", "Physics", "Astrophysics", kRenameInUse, "Physics"},
      {"a second Algebra", nullptr, "algebra",
       "A Group named \"algebra\" already exists. Please enter another Name."},
      {"a group without a name", nullptr, "", "Please enter a Name for the Group."},
  };
  enum TWay { kAnotherRow, kAdd, kClose };
  for (const TWay way : {kAnotherRow, kAdd, kClose}) {
    for (const TNameFault& f : faults) {
      SCOPED_TRACE(std::string(f.Name) + " left by " +
                   (way == kAnotherRow ? "another row"
                    : way == kAdd      ? "Add"
                                       : "closing"));
      QTest::mouseClick(EquationsTab(*Window).GrpBtn(), Qt::LeftButton);
      if (f.Group) {
        ClickRow(f.Group);
        QTest::mouseClick(Groups().EdtBtn, Qt::LeftButton);
      } else {
        QTest::mouseClick(Groups().AddBtn, Qt::LeftButton);
      }
      Retype(Groups().Edit1, f.Typed);
      if (way == kAnotherRow) ClickRow("Work");
      if (way == kAdd) QTest::mouseClick(Groups().AddBtn, Qt::LeftButton);
      if (way == kClose) Groups().close();
      const auto shown = TakeDialogs();
      // A new group left empty and closed holds nothing to lose: it goes without a word.
      const bool nothingTyped = way == kClose && f.Typed.isEmpty();
      ASSERT_EQ(shown.size(), nothingTyped ? 0u : 1u);
      if (!nothingTyped) {
        EXPECT_TRUE(shown[0].Text.startsWith(f.Message)) << shown[0].Text.toStdString();
      }
      if (way == kClose) {
        if (!nothingTyped) {
          EXPECT_TRUE(shown[0].Text.endsWith("The changes to the Group were not saved."));
        }
      } else {
        EXPECT_NE(Groups().ClientDataSet1->State(), TDataSetState::dsBrowse)
            << "the record stays as typed, to be corrected";
        EXPECT_EQ(Groups().Edit1->text(), f.Shown ? QString(f.Shown) : f.Typed);
        Groups().ClientDataSet1->Cancel();
        Groups().close();
      }
      EXPECT_EQ(FileBytes(Path(records::Groups::File)), before);
      EXPECT_EQ(GroupList(), kDefaultsByName);
    }
  }
  // A sound group typed and left by closing the window is kept.
  QTest::mouseClick(EquationsTab(*Window).GrpBtn(), Qt::LeftButton);
  QTest::mouseClick(Groups().AddBtn, Qt::LeftButton);
  Retype(Groups().Edit1, "Chemistry");
  Groups().close();
  EXPECT_TRUE(StoredNames().contains("Chemistry"));
}

// Group names over 20 characters were cut ("Electrical Engineering I" and "...II" then clashed).
TEST_F(GroupChecksTest, ANameLongerThanTheFieldIsRefusedWhereItIsTyped) {
  StartWindow();
  const QString message = TextTooLongMessage("The Name of a Group", 20);
  QTest::mouseClick(EquationsTab(*Window).GrpBtn(), Qt::LeftButton);
  QTest::mouseClick(Groups().AddBtn, Qt::LeftButton);
  Retype(Groups().Edit1, "Electrical Engineering I");
  const auto typed = TakeDialogs();
  ASSERT_EQ(typed.size(), 4u) << "each key past the twentieth is refused with the message";
  EXPECT_EQ(typed[0].Text, message);
  EXPECT_EQ(Groups().Edit1->text(), QStringLiteral("Electrical Engineeri"));
  Groups().ClientDataSet1->Cancel();

  // A name typed into a grid cell is refused whole, and the cell shows the stored name again.
  ClickRow("Work");
  QTableWidget* grid = Groups().Grid1;
  const int row = grid->currentRow();
  grid->editItem(grid->item(row, 1));
  auto* editor = grid->viewport()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(editor, "Electrical Engineering II");
  QTest::keyClick(editor, Qt::Key_Return);
  QCoreApplication::processEvents();
  const auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].Text, TextTooLongMessage("The Name", 20));
  EXPECT_EQ(grid->item(row, 1)->text(), QStringLiteral("Work"));
  Groups().close();
  EXPECT_TRUE(StoredNames().contains("Work"));
}

// After a restore into another folder (the groups file is not in a backup), opening an equation
// whose group was missing left the list on the previous equation's group, and Save moved the
// equation into it.
TEST_F(GroupChecksTest, AnEquationKeepsAGroupTheListDoesNotOffer) {
  Equations({{"Area", "Geometry"}, {"Orbit", "Celestial Mechanics"}});
  TQuillfer1& w = StartWindow();
  const TEquationsTabDriver eqTab(w);
  for (int i = 0; i < 300 && !Shell(w).Painted(); ++i) QTest::qWait(10);
  ASSERT_EQ(eqTab.Edit2()->text(), QStringLiteral("Area"));
  EXPECT_EQ(eqTab.CMBGROUP()->currentText(), QStringLiteral("Geometry"));
  eqTab.CMBFILE()->setFocus();
  QTest::keyClick(eqTab.CMBFILE(), Qt::Key_Down);
  ASSERT_EQ(eqTab.Edit2()->text(), QStringLiteral("Orbit"));
  EXPECT_EQ(eqTab.CMBGROUP()->currentText(), QStringLiteral("Celestial Mechanics"));
  QTest::mouseClick(eqTab.SaveBtn(), Qt::LeftButton);
  EXPECT_EQ(ReadTable(Path(Header::File)).value(1)[Header::GroupName].toString(),
            QStringLiteral("Celestial Mechanics"));
  // A group saved in the groups window refills the list; the equation's group stays offered.
  QTest::mouseClick(eqTab.GrpBtn(), Qt::LeftButton);
  QTest::mouseClick(Groups().AddBtn, Qt::LeftButton);
  Retype(Groups().Edit1, "Chemistry");
  QTest::mouseClick(Groups().SavBtn, Qt::LeftButton);
  EXPECT_TRUE(GroupList().contains("Celestial Mechanics"));
  EXPECT_EQ(eqTab.CMBGROUP()->currentText(), QStringLiteral("Celestial Mechanics"));
  EXPECT_FALSE(StoredNames().contains("Celestial Mechanics")) << "the groups file is not changed";
}

}  // namespace
}  // namespace quillfer
