// A started main window whose equations carry data tables written beforehand, a translator that
// calculates each row from the values it was given, and readers of what the data grid shows.
#pragma once

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <functional>
#include <memory>

#include "app/core/engine_door/equation_engine.h"
#include "drivers/data_tab_driver.h"
#include "drivers/window_inside.h"
#include "drivers/window_shell_driver.h"
#include "tree_test_support.h"

namespace quillfer {

// A translator that calculates a row from its variables: by default their sum, written with a
// point. Every translator made and every calculation is counted.
class TRowEngine : public TEquationEngine {
 public:
  using TRule = std::function<QString(const QMap<QString, double>&)>;
  TRowEngine(TRule rule, int* made, int* calculated)
      : FRule(std::move(rule)), FCalculated(calculated) {
    ++*made;
  }
  bool Add(const QString& name, double value) override {
    if (Values.contains(name)) return false;
    Values[name] = value;
    return true;
  }
  bool SetValue(const QString& name, double value) override {
    if (!Values.contains(name)) return false;
    Values[name] = value;
    return true;
  }
  void CheckSyntax(const QString&) override {}
  QString Calculate(const QString&) override {
    ++*FCalculated;
    return FRule(Values);
  }
  QString Derivative(const QString&, const QString&) override { return {}; }
  QString Integral(const QString&, const QString&) override { return {}; }
  QMap<QString, double> Values;

 private:
  TRule FRule;
  int* FCalculated;
};

// Input to a grid as a user gives it, by mouse and keys.
namespace grid_input {

// A click on a cell of a grid.
inline void ClickCell(QTableView* view, int row, int column) {
  const QModelIndex cell = view->model()->index(row, column);
  view->scrollTo(cell);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
}
// Opens the cell's editor as a user does, by a click on the cell and F2; null when none opens.
inline QLineEdit* OpenEditor(QTableView* view, int row, int column) {
  ClickCell(view, row, column);
  QTest::keyClick(view, Qt::Key_F2);
  // An editor closed before waits, hidden, for its deletion.
  for (QLineEdit* editor : view->viewport()->findChildren<QLineEdit*>())
    if (editor->isVisible()) return editor;
  return nullptr;
}
// Replaces the text of a cell by typing: F2 on the cell, everything selected, the text, Enter.
inline void TypeIntoCell(QTableView* view, int row, int column, const QString& text) {
  QLineEdit* editor = OpenEditor(view, row, column);
  ASSERT_NE(editor, nullptr) << "no editor at " << row << ", " << column;
  QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
  if (text.isEmpty())
    QTest::keyClick(editor, Qt::Key_Delete);
  else
    QTest::keyClicks(editor, text);
  QTest::keyClick(editor, Qt::Key_Return);
  QApplication::processEvents();
}

// Picks an entry of a drop-down list with the keyboard: Home, then Down until its text.
inline void ChooseSortColumn(QComboBox* list, const QString& name) {
  const int target = list->findText(name);
  ASSERT_GE(target, 0) << name.toStdString();
  list->setFocus();
  QTest::keyClick(list, Qt::Key_Home);
  for (int i = 0; i < target; ++i) QTest::keyClick(list, Qt::Key_Down);
  QApplication::processEvents();
  ASSERT_EQ(list->currentText(), name);
}

}  // namespace grid_input

// The question of the Data tab when the variables no longer match the table's columns.
inline QString AdjustQuestion(const QString& name) {
  return QStringLiteral(
             "Do you want to Adjust Grid and Data Below to reflect Variable Changes to - ") +
         name + QStringLiteral(" ?");
}

// A data-table row of field names and values.
inline QVariantMap Row(std::initializer_list<std::pair<const char*, QVariant>> values) {
  QVariantMap row;
  for (const auto& [name, value] : values) row[QString::fromLatin1(name)] = value;
  return row;
}

class DataTabFixture : public TreeFixture {
 protected:
  // The data table of the equation `name` with the given variable columns and rows.
  void WriteData(const QString& name, const QStringList& columns, const QList<QVariantMap>& rows) {
    ASSERT_TRUE(QDir().mkpath(Path("Files")));
    WriteTable(DataPath(name), records::DataTable::Fields(columns), rows);
  }
  QString DataPath(const QString& name) const { return Path("Files/" + name + ".cds"); }
  // Every row calculates by `rule` (the sum of the values when none is given).
  void UseRowEngine(TRowEngine::TRule rule = {}) {
    if (!rule)
      rule = [](const QMap<QString, double>& values) {
        double sum = 0;
        for (double v : values) sum += v;
        return QString::number(sum, 'g', 15);
      };
    Inside(*Window).Translators().Factory = [this, rule]() -> std::unique_ptr<TEquationEngine> {
      return std::make_unique<TRowEngine>(rule, &TranslatorsMade, &RowsCalculated);
    };
  }
  QAbstractItemModel* Grid() const { return DataTab(*Window).StrGrid2()->model(); }
  int Column(const QString& name) const {
    for (int c = 0; c < Grid()->columnCount(); ++c)
      if (Grid()->headerData(c, Qt::Horizontal).toString() == name) return c;
    ADD_FAILURE() << "no column " << name.toStdString();
    return -1;
  }
  QString Cell(int row, const QString& column) const {
    return Grid()->index(row, Column(column)).data().toString();
  }
  // The texts of one column, top to bottom.
  QStringList ColumnTexts(const QString& column) const {
    QStringList texts;
    for (int r = 0; r < Grid()->rowCount(); ++r) texts << Cell(r, column);
    return texts;
  }
  void Select(int row, int column = 1) {
    DataTab(*Window).StrGrid2()->setCurrentIndex(Grid()->index(row, column));
  }
  int SelectedRow() const { return DataTab(*Window).StrGrid2()->currentIndex().row(); }
  // The stored values of one column of a table file, in stored order.
  QList<QVariant> FileColumn(const QString& path, const QString& column) const {
    QList<QVariant> values;
    for (const QVariantMap& row : ReadTable(path)) values << row.value(column);
    return values;
  }

  // -- what a user does, by mouse and keys

  // A click on the caption of the main window's tab.
  void ClickTab(int index) {
    Shell(*Window).ClickTab(index);
    QApplication::processEvents();
  }
  static void ClickButton(QAbstractButton* button) {
    ASSERT_TRUE(button->isVisible() && button->isEnabled()) << button->text().toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
  }
  static void ClickCell(QTableView* view, int row, int column) {
    grid_input::ClickCell(view, row, column);
  }
  static QLineEdit* OpenEditor(QTableView* view, int row, int column) {
    return grid_input::OpenEditor(view, row, column);
  }
  static void TypeIntoCell(QTableView* view, int row, int column, const QString& text) {
    grid_input::TypeIntoCell(view, row, column, text);
  }
  void ChooseSortColumn(const QString& name) {
    grid_input::ChooseSortColumn(DataTab(*Window).CMBSORT(), name);
  }

  int TranslatorsMade = 0;
  int RowsCalculated = 0;
};

}  // namespace quillfer
