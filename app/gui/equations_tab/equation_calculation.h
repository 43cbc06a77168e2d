// Calculation on the Equations tab: Go, Derivative and Integral through a new translator per
// press, the input checks that guard Go, and the variable grid's handlers.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QSpinBox;

namespace quillfer {

class TCurrentEquation;
class TEquationDocument;
class TEquationEngine;
class TEquationLinks;
class TNumberLabel;
class TSelectionKeeper;
class TVariableGrid;
class TVariableRows;
class TWorkspace;
struct TTranslatorKeeper;

// The controls and values of the window that calculation reads and sets.
struct TEquationCalculationParts {
  QLineEdit& Edit1;       // the formula
  QComboBox& CMBOPER;     // operators inserted into the formula
  QSpinBox& SpinBox1;     // the variable rows' count
  QPlainTextEdit& Memo1;  // the comment: results and notes
  TNumberLabel& Label4;   // the result
  TVariableGrid& StrGrid1;
  QListWidget& ListBox1;
  QListWidget& ListBox2;  // the chart's variable lists
  int& NOLFPARN;
  int& NORGPARN;  // the parentheses counted by the last check
  QString& CURFIELD;
  qint64& CURFIELD_ID;             // the grid row Match links to, and its equation
  TTranslatorKeeper& Translators;  // makes each press's translator and keeps the latest
};

class TEquationCalculation : public QObject {
  Q_OBJECT
 public:
  // Delete Row lists anew the links that went with the variable.
  TEquationCalculation(TWorkspace& workspace, TEquationDocument& document,
                       TCurrentEquation& current, TEquationLinks& links,
                       const TEquationCalculationParts& parts);

  void Go();
  void Derivative();
  void Integral();
  void InsertOperator();
  void FollowSpinBox();
  void SelectCell(int row);
  void DeleteRow();
  void DescriptionTyped();

  bool StripBlanks();
  bool VariableNamesUnique();
  bool ParenthesesBalanced(const QString& text);
  int VariableUsed(const QString& name) const;

  // The text of a cell of the document's variable rows; empty outside them.
  QString Cell(int row, int column) const;

 signals:
  // The lists and the tree are to select the current equation again.
  void SelectionNeeded();
  // The link table is to be opened, or made when missing.
  void MatchFileNeeded();

 private:
  TVariableRows& Rows() const;
  int RowCount() const;
  // A new translator for this press, replacing and releasing the previous one.
  TEquationEngine& NewTranslator();
  void MarkEmptyComment();
  void EditHeader();
  void ShowCommentEnd();
  // False, after saying so, when the formula is empty: there is nothing to `what`.
  bool FormulaGiven(const QString& what);
  void DeclareVariables(TEquationEngine& translator);
  // The variable Integral integrates by: the first one the user typed, stored or not.
  QString IntegrationVariable() const;
  int SpinValue() const;
  // The stored name of the current equation's record `record` (when 0, of the one named
  // `name`); a null text when it has none.
  QString StoredVariableName(qint64 record, const QString& name) const;
  // The equations whose results links give the current equation's variable of that stored name.
  QStringList Suppliers(const QString& stored);
  void OpenLinks();

  TWorkspace& FWork;
  TEquationDocument& FDocument;
  TCurrentEquation& FCurrent;
  TEquationLinks& FLinks;
  TEquationCalculationParts P;
  TSelectionKeeper* FOperatorTarget;  // the equation box's selection the operator list replaces
};

}  // namespace quillfer
