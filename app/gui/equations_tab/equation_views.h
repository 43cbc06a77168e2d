// The controls of the main window that show the current equation, brought to it whenever it
// moves: caption, equation lists, tree selection, picture, variable grid and the chart's
// variable lists, dates and results, the Data tab's memo and table, the group and the print
// window's preview.
#pragma once

#include <QObject>
#include <QtGlobal>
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
class TEquationLinks;
class TEquationSelection;
class TPrntEqtn1;

// The main window's caption: "Quillfer", and "Quillfer - " + the name once an equation is current.
QString WindowCaption(const QString& equationName);

// The views of the current equation.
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
};

class TEquationViews : public QObject {
  Q_OBJECT
 public:
  // The links fill the Data tab's memo with the formulas linked to the current equation.
  TEquationViews(TCurrentEquation& current, TEquationSelection& selection, TEquationLinks& links,
                 TEquationViewsParts parts)
      : FCurrent(current), FSelection(selection), FLinks(links), P(std::move(parts)) {}

  // Shows the current equation in every view; change handlers stay quiet meanwhile.
  void Follow();
  // Only the lists and the tree select the current equation (after they were refilled).
  void SelectInLists();

 signals:
  // The grid and the chart's lists are to show the saved equation's variables as stored.
  void StoredVariablesNeeded();
  // The Data tab is to open the data table of the equation of that name.
  void DataTableNeeded(const QString& name);

 private:
  TCurrentEquation& FCurrent;
  TEquationSelection& FSelection;
  TEquationLinks& FLinks;
  TEquationViewsParts P;
};

}  // namespace quillfer
