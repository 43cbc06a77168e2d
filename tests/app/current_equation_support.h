// A started main window driven as a user drives it (clicks on items, cells, buttons and tabs,
// keys in edits and lists), and checks that every view shows the header table's current
// equation. Shared by the model-based test and the fixed sequences beside it.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>
#include <map>
#include <memory>

#include "app/core/equations/date_texts.h"
#include "app/gui/shell/current_equation.h"
#include "app/gui/sort_window/sort_window.h"
#include "core/sum_engine.h"
#include "drivers/data_tab_driver.h"
#include "drivers/equations_tab_driver.h"
#include "drivers/graphs_tab_driver.h"
#include "drivers/window_inside.h"
#include "drivers/window_shell_driver.h"
#include "tree_test_support.h"

namespace quillfer {

// A translator whose result is the sum of the values it was given, so that every result tells
// which values it was calculated from; written as the window shows a number.
class TSumEngine : public TModelSumEngine {
 public:
  QString Calculate(const QString&) override { return QString::number(Sum()); }
};

class CurrentEquationFixture : public TreeFixture {
 protected:
  // Starts the window over the files in the folder, with the summing translator.
  TQuillfer1& Restart() {
    if (Window) CloseWindow();
    TQuillfer1& w = Open();
    Inside(w).Translators().Factory = [] { return std::make_unique<TSumEngine>(); };
    return w;
  }

  // Area (r = 1, h = 2, r+h = 3) and Other (k = 4), written as stored files.
  void WriteAreaAndOther() {
    Write({EquationRecord(1, "Area", "r+h", 3), EquationRecord(2, "Other", "k", 4)},
          {VariableRecord(1, "Area", "h", 2), VariableRecord(1, "Area", "r", 1),
           VariableRecord(2, "Other", "k", 4)});
  }

  // -- input as a user gives it
  // Near the left edge, where a radio button's indicator takes clicks however wide it is.
  static void Press(QAbstractButton* button) {
    QTest::mouseClick(button, Qt::LeftButton, {},
                      QPoint(std::min(8, button->width() / 2), button->height() / 2));
  }
  void ClickTab(int index) { Shell(*Window).ClickTab(index); }
  // Moves the list's selection to the entry with the arrow keys, as a user does.
  static void ChooseInList(QComboBox* list, const QString& name) {
    const int target = list->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    ASSERT_GE(target, 0) << name.toStdString() << " is not in the list";
    for (int guard = 0; list->currentIndex() != target && guard < 100; ++guard)
      QTest::keyClick(list, list->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
    ASSERT_EQ(list->currentIndex(), target);
  }
  void ClickTreeItem(qint64 id) {
    for (int i = 0; i < EquationsTab(*Window).TreeView1()->topLevelItemCount(); ++i)
      if (tree_item::ID(Top(i)) == id) {
        EquationsTab(*Window).TreeView1()->scrollToItem(Top(i));
        Click(Top(i));
        return;
      }
    ADD_FAILURE() << "no tree item for ID " << id;
  }
  void ClickCell(int row, int column) {
    TVariableGrid* grid = EquationsTab(*Window).StrGrid1();
    grid->scrollTo(grid->model()->index(row, column));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(grid->model()->index(row, column)).center());
  }
  // Clicks the cell, opens its editor with F2, replaces its text and commits it with Enter.
  void TypeCell(int row, int column, const QString& text) {
    TVariableGrid* grid = EquationsTab(*Window).StrGrid1();
    ClickCell(row, column);
    // Editors closed before are deleted first, so that only the one F2 opens is found.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTest::keyClick(grid, Qt::Key_F2);
    const QRect rect = grid->visualRect(grid->model()->index(row, column));
    QLineEdit* editor = nullptr;
    for (QLineEdit* e : grid->viewport()->findChildren<QLineEdit*>())
      if (e->isVisible() && e->geometry().intersects(rect)) editor = e;
    ASSERT_NE(editor, nullptr) << "no cell editor opened";
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    // The editor commits and closes itself from the event loop.
    QCoreApplication::processEvents();
    ASSERT_EQ(Cell(grid, row, column), text) << "the cell took the typed text";
  }
  static void TypeInto(QLineEdit* edit, const QString& text) {
    TWindowDriver::TypeInto(edit, text);
  }
  void TypeRowCount(int n) {
    QSpinBox* spin = EquationsTab(*Window).SpinBox1();
    // The grid follows the spin box only when its value changes.
    if (spin->value() == n)
      TypeInto(spin->findChild<QLineEdit*>(), QString::number(n == 1 ? 2 : 1));
    TypeInto(spin->findChild<QLineEdit*>(), QString::number(n));
  }

  // Add, the name, the formula (the variables' names joined by "+" when empty), the variables'
  // names and values typed in; Save when asked.
  void Add(const QString& name, const std::vector<std::pair<QString, QString>>& variables,
           QString formula = QString()) {
    TQuillfer1& w = *Window;
    const TEquationsTabDriver eqTab(w);
    Press(eqTab.ClearBtn());
    TypeInto(eqTab.Edit2(), name);
    if (formula.isEmpty()) {
      QStringList names;
      for (const auto& v : variables) names << v.first;
      formula = names.join(QLatin1Char('+'));
    }
    TypeInto(eqTab.Edit1(), formula);
    TypeRowCount(static_cast<int>(variables.size()));
    for (int r = 0; r < static_cast<int>(variables.size()); ++r) {
      TypeCell(r, 0, variables[static_cast<size_t>(r)].first);
      TypeCell(r, 2, variables[static_cast<size_t>(r)].second);
    }
  }
  void AddAndSave(const QString& name, const std::vector<std::pair<QString, QString>>& variables) {
    Add(name, variables);
    Press(EquationsTab(*Window).SaveBtn());
  }
  // Delete Row on the grid's row, answered `answer` when asked.
  void DeleteRow(int row, TModalResult answer = TModalResult::mrYes) {
    ClickCell(row, 0);
    Dialogs.Answers.push_back(answer);
    Press(EquationsTab(*Window).DeleteBtn());
  }

  // Sort with the order's radio button (1 to 4), a search text and, for the order by group, the
  // group chosen in the sort window's list (empty: "All Groups"), through the sort window.
  void Sort(int order, const QString& search, const QString& group = QString()) {
    TQuillfer1& w = *Window;
    Dialogs.Modals.push_back([order, search, group](QDialog& d) {
      auto& s = static_cast<TSortSelct1&>(d);
      QRadioButton* radio[] = {s.RDSORT1, s.RDSORT2, s.RDSORT3, s.RDSORT4};
      Press(radio[order - 1]);
      ChooseInList(s.CMBGROUP2, group.isEmpty() ? TSortSelct1::AllGroups() : group);
      TypeInto(s.Edit1, search);
      Press(s.SortBtn);
    });
    Press(EquationsTab(w).SortBtn());
  }

  // -- what the views show
  static QString Cell(const TVariableGrid* grid, int row, int column) {
    return grid->Text(row, column);
  }
  static QStringList ListTexts(const QListWidget* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
    return texts;
  }

  // Every view shows the header table's current record, the saved equation `id`, with these
  // variables (name and value as typed).
  void ExpectViewsShow(qint64 id, const QString& name, const QString& formula,
                       const std::vector<std::pair<QString, double>>& variables,
                       const QString& created) {
    TQuillfer1& w = *Window;
    const TEquationsTabDriver eqTab(w);
    const TGraphsTabDriver graphsTab(w);
    SCOPED_TRACE("views of " + name.toStdString());
    EXPECT_EQ(eqTab.Current()->ID(), id);
    EXPECT_EQ(Work().Header().AsInteger(records::Header::ID), id) << "header cursor";
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Quillfer - ") + name);
    for (QComboBox* list : {eqTab.CMBFILE(), graphsTab.CMBXAXIS(), graphsTab.CMBYAXIS()})
      EXPECT_EQ(list->currentText(), name) << list->objectName().toStdString();
    QTreeWidgetItem* item = eqTab.TreeView1()->currentItem();
    EXPECT_TRUE(item && tree_item::ID(item) == id && item->isSelected()) << "tree selection";
    EXPECT_EQ(eqTab.Edit2()->text(), name);
    EXPECT_EQ(eqTab.Edit1()->text(), formula);
    EXPECT_EQ(DataTab(w).Memo2()->toPlainText().section(QLatin1Char('\n'), 0, 0), formula)
        << "Data memo";
    QStringList gridNames, chartNames;
    ASSERT_EQ(eqTab.StrGrid1()->rowCount(), static_cast<int>(variables.size())) << "grid rows";
    for (int r = 0; r < eqTab.StrGrid1()->rowCount(); ++r) {
      const auto& [varName, value] = variables[static_cast<size_t>(r)];
      EXPECT_EQ(Cell(eqTab.StrGrid1(), r, 0), varName) << "grid row " << r;
      EXPECT_EQ(Cell(eqTab.StrGrid1(), r, 2).toDouble(), value) << "grid row " << r;
      chartNames << varName;
    }
    chartNames << QStringLiteral("Result");
    EXPECT_EQ(ListTexts(graphsTab.ListBox1()), chartNames);
    EXPECT_EQ(ListTexts(graphsTab.ListBox2()), chartNames);
    EXPECT_EQ(eqTab.Label6()->text(), SetupDate(created));
  }
};

}  // namespace quillfer
