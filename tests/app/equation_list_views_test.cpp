// The equation tree and the three equation lists are views of one model of the saved equations:
// after a Save, a Delete or a Sort they show its equations in its order, and the header table's
// cursor, which is the current equation, stays where it stood.
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include "app/core/equations/equation_library.h"
#include "app/gui/shell/current_equation.h"
#include "app/gui/sort_window/sort_window.h"
#include "app/platform/table_store.h"
#include "drivers/equations_tab_driver.h"
#include "drivers/graphs_tab_driver.h"
#include "tree_test_support.h"

namespace quillfer {
namespace {

using namespace records;

QVariantMap Made(const char* created, const char* group) {
  return {{Header::DateCreated, created}, {Header::GroupName, group}};
}

class EquationListViewsTest : public TreeFixture {
 protected:
  // Five equations whose name, creation and group orders differ; Cone takes Edge's result.
  TQuillfer1& OpenLibrary() {
    Write({EquationRecord(1, "Base", "b", 0, Made("20240301000000", "Math")),
           EquationRecord(2, "Area", "r", 0, Made("20230101000000", "Math")),
           EquationRecord(3, "Cone", "c", 0, Made("20250101000000", "Solid")),
           EquationRecord(4, "disc", "d", 0, Made("20220101000000", "Math")),
           EquationRecord(5, "Edge", "e", 0, Made("20210101000000", "Solid"))},
          {VariableRecord(1, "Base", "b", 2), VariableRecord(2, "Area", "r", 3),
           VariableRecord(3, "Cone", "r", 1), VariableRecord(4, "disc", "d", 2),
           VariableRecord(5, "Edge", "e", 0)},
          {LinkRecord(3, 5, "r")});
    TQuillfer1& w = Open();
    EquationsTab(w).CMBGROUP()->addItems({"Math", "Solid"});
    return w;
  }
  const TEquationOrder& Model() const {
    const auto* order =
        qobject_cast<const TEquationOrder*>(EquationsTab(*Window).CMBFILE()->model());
    EXPECT_NE(order, nullptr) << "the equation list shows the equation model";
    return *order;
  }
  // The model's equations in its order, as "ID name".
  QStringList ModelRows() const {
    const TEquationOrder& order = Model();
    QStringList rows;
    for (int r = 0; r < order.rowCount(); ++r)
      rows << QString::number(order.IDAt(r)) + QLatin1Char(' ') +
                  order.index(r, 0).data().toString();
    return rows;
  }
  // What the tree and each list show, in the same form.
  std::vector<QStringList> Shown() const {
    QStringList tree;
    for (int i = 0; i < EquationsTab(*Window).TreeView1()->topLevelItemCount(); ++i)
      tree << QString::number(tree_item::ID(Top(i))) + QLatin1Char(' ') + tree_item::Name(Top(i));
    std::vector<QStringList> shown{tree};
    for (const QComboBox* list : {EquationsTab(*Window).CMBFILE(), GraphsTab(*Window).CMBXAXIS(),
                                  GraphsTab(*Window).CMBYAXIS()}) {
      QStringList entries;
      for (int i = 0; i < list->count(); ++i)
        entries << list->itemData(i, TEquationLibrary::IDRole).toString() + QLatin1Char(' ') +
                       list->itemText(i);
      shown.push_back(entries);
    }
    return shown;
  }
  void ExpectViewsShowTheModel(const char* step, const QStringList& names) {
    SCOPED_TRACE(step);
    QApplication::processEvents();
    const QStringList rows = ModelRows();
    QStringList modelNames;
    for (const QString& row : rows) modelNames << row.section(QLatin1Char(' '), 1);
    EXPECT_EQ(modelNames, names);
    for (const QStringList& view : Shown()) EXPECT_EQ(view, rows);
  }
  // The header table's cursor: its position and the ID of its record.
  std::pair<int, qint64> Cursor() const {
    return {Work().Header().RecNo(), Work().Header().AsInteger(Header::ID)};
  }
  void Sort(QRadioButton* TSortSelct1::*choice, const char* group = nullptr) {
    Dialogs.Modals.push_back([=](QDialog& dialog) {
      auto& s = static_cast<TSortSelct1&>(dialog);
      QRadioButton* button = s.*choice;
      QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
      s.CMBGROUP2->setCurrentIndex(group ? s.CMBGROUP2->findText(group) : 0);
      QTest::mouseClick(s.SortBtn, Qt::LeftButton);
    });
    QTest::mouseClick(EquationsTab(*Window).SortBtn(), Qt::LeftButton);
  }
  void Retype(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
  }
};

TEST_F(EquationListViewsTest, SortsShowTheModelsOrderAndLeaveTheHeaderCursorWhereItStood) {
  TQuillfer1& w = OpenLibrary();
  ExpectViewsShowTheModel("start", {"Area", "Base", "Cone", "disc", "Edge"});
  const auto cursor = Cursor();
  ASSERT_EQ(EquationsTab(w).Current()->Name(), "Area");
  const struct {
    const char* Step;
    QRadioButton* TSortSelct1::*Choice;
    const char* Group;
    QStringList Names;
  } sorts[] = {
      {"by date", &TSortSelct1::RDSORT2, nullptr, {"Edge", "disc", "Area", "Base", "Cone"}},
      {"by entry", &TSortSelct1::RDSORT3, nullptr, {"Base", "Area", "Cone", "disc", "Edge"}},
      {"one group", &TSortSelct1::RDSORT4, "Math", {"Base", "Area", "disc"}},
      {"by name", &TSortSelct1::RDSORT1, nullptr, {"Area", "Base", "Cone", "disc", "Edge"}},
  };
  for (const auto& s : sorts) {
    Sort(s.Choice, s.Group);
    ExpectViewsShowTheModel(s.Step, s.Names);
    EXPECT_EQ(Cursor(), cursor) << s.Step;
    EXPECT_EQ(EquationsTab(w).CMBFILE()->currentText(), "Area") << s.Step;
  }
}

TEST_F(EquationListViewsTest, SaveAndDeleteChangeOneRowOfEachViewAndTheHeaderStaysOnTheEquation) {
  TQuillfer1& w = OpenLibrary();
  const TEquationsTabDriver eqTab(w);
  Sort(&TSortSelct1::RDSORT2);
  ExpectViewsShowTheModel("by date", {"Edge", "disc", "Area", "Base", "Cone"});

  // The model tells its views of each equation saved or deleted, never of all at once.
  const QAbstractItemModel& library = *Model().sourceModel();
  QSignalSpy changed(&library, &QAbstractItemModel::dataChanged);
  QSignalSpy inserted(&library, &QAbstractItemModel::rowsInserted);
  QSignalSpy removed(&library, &QAbstractItemModel::rowsRemoved);
  QSignalSpy reset(&library, &QAbstractItemModel::modelReset);

  // A new name keeps the date order; the header table stays on the saved equation.
  const qint64 area = eqTab.Current()->ID();
  Retype(eqTab.Edit2(), "Zone");
  QTest::mouseClick(eqTab.SaveBtn(), Qt::LeftButton);
  ASSERT_TRUE(Dialogs.Shown.empty()) << Dialogs.Shown.front().Text.toStdString();
  ExpectViewsShowTheModel("a new name", {"Edge", "disc", "Zone", "Base", "Cone"});
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(inserted.count() + removed.count() + reset.count(), 0);
  EXPECT_EQ(Cursor().second, area);
  EXPECT_EQ(GraphsTab(w).CMBYAXIS()->currentText(), "Zone");

  // Another equation deleted: the cursor stays on the current one.
  const auto cursor = Cursor();
  ArrowTo("Base");
  Dialogs.Answers.push_back(TModalResult::mrYes);
  QTest::mouseClick(eqTab.DeleteBtn2(), Qt::LeftButton);
  ASSERT_EQ(Dialogs.Shown.size(), 1u);
  Dialogs.Shown.clear();
  ExpectViewsShowTheModel("another deleted", {"Edge", "disc", "Zone", "Cone"});
  EXPECT_EQ(removed.count(), 1);
  EXPECT_EQ(changed.count() + inserted.count() + reset.count(), 1);
  EXPECT_EQ(Cursor().second, cursor.second);
  EXPECT_EQ(eqTab.Current()->Name(), "Zone");

  // The current equation deleted: the one after it in the lists is current.
  ASSERT_NE(eqTab.TreeView1()->currentItem(), nullptr);
  ASSERT_EQ(tree_item::Name(eqTab.TreeView1()->currentItem()), "Zone");
  Dialogs.Answers.push_back(TModalResult::mrYes);
  QTest::mouseClick(eqTab.DeleteBtn2(), Qt::LeftButton);
  ASSERT_EQ(Dialogs.Shown.size(), 1u);
  Dialogs.Shown.clear();
  ExpectViewsShowTheModel("the current one deleted", {"Edge", "disc", "Cone"});
  EXPECT_EQ(eqTab.Current()->Name(), "Cone");
  EXPECT_EQ(eqTab.CMBFILE()->currentText(), "Cone");
  EXPECT_EQ(tree_item::Name(eqTab.TreeView1()->currentItem()), "Cone");
}

}  // namespace
}  // namespace quillfer
