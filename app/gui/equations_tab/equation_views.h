// The controls of the main window that show the current equation, brought to it whenever it
// moves: caption, equation lists, tree selection, picture, variable grid and the chart's
// variable lists, dates and results, the Data tab's memo and table, the group and the print
// window's preview.
#pragma once

#include <QtGlobal>
#include <functional>
#include <utility>

class QComboBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QString;
class QTreeWidget;
class QWidget;

namespace quillfer {

class TCurrentEquation;
class TEquationSelection;
class TPrntEqtn1;

// The main window's caption: "Quillfer", and "Quillfer - " + the name once an equation is current.
QString WindowCaption(const QString& equationName);

// The views of the current equation, and the window's steps that fill the others.
struct TEquationViewsParts {
  QWidget& Frame;  // the window, whose caption names the equation
  // The lists that hold the equation names.
  QComboBox& CMBFILE;
  QComboBox& CMBXAXIS;
  QComboBox& CMBYAXIS;
  QTreeWidget& TreeView1;
  int& TREE_INDEX;  // position of the current equation in the list and the tree
  QLabel& Image1;
  QListWidget& ListBox1;  // the chart's X and Y variables
  QListWidget& ListBox2;
  QLabel& Label6;   // the date the equation was created
  QLabel& Label10;  // the result of the latest row calculation
  QPlainTextEdit& Memo2;
  TPrntEqtn1& PrntEqtn1;
  std::function<void()> LoadVariables;  // the grid and the chart's lists as stored
  std::function<void(qint64)> ListLinkedEquations;
  std::function<void(const QString&)> OpenDataTable;
};

class TEquationViews {
 public:
  TEquationViews(TCurrentEquation& current, TEquationSelection& selection,
                 TEquationViewsParts parts)
      : FCurrent(current), FSelection(selection), P(std::move(parts)) {}

  // Shows the current equation in every view; change handlers stay quiet meanwhile.
  void Follow();
  // Only the lists and the tree select the current equation (after they were refilled).
  void SelectInLists();

 private:
  TCurrentEquation& FCurrent;
  TEquationSelection& FSelection;
  TEquationViewsParts P;
};

}  // namespace quillfer
