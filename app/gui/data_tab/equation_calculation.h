// Calculation on the Equations tab: Go, Derivative and Integral through a new translator per
// press, the input checks that guard Go, and the variable grid's handlers.
#pragma once

#include <QString>
#include <QStringList>

namespace quillfer {

class TQuillfer1;
class TSelectionKeeper;
class TVariableRows;

class TEquationCalculation {
 public:
  explicit TEquationCalculation(TQuillfer1& window);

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

 private:
  TVariableRows& Rows() const;
  int RowCount() const;
  void NewTranslator();
  void MarkEmptyComment();
  void EditHeader();
  void ShowCommentEnd();
  int SpinValue() const;
  // The stored name of the current equation's record `record` (when 0, of the one named
  // `name`); a null text when it has none.
  QString StoredVariableName(qint64 record, const QString& name) const;
  // The equations whose results links give the current equation's variable of that stored name.
  QStringList Suppliers(const QString& stored) const;
  void OpenLinks() const;

  TQuillfer1& W;
  TSelectionKeeper* FOperatorTarget;  // the equation box's selection the operator list replaces
};

}  // namespace quillfer
