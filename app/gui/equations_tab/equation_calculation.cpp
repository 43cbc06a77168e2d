#include "app/gui/equations_tab/equation_calculation.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTextCursor>
#include <vector>

#include "app/core/engine_door/equation_engine.h"
#include "app/core/equations/equation_document.h"
#include "app/core/equations/equation_names.h"
#include "app/core/equations/equation_store.h"
#include "app/core/equations/equation_text.h"
#include "app/core/equations/record_layouts.h"
#include "app/core/equations/variable_links.h"
#include "app/core/equations/variable_rows.h"
#include "app/core/workspace/workspace.h"
#include "app/gui/equations_tab/equation_links.h"
#include "app/gui/equations_tab/number_label.h"
#include "app/gui/equations_tab/variable_grid.h"
#include "app/gui/shell/current_equation.h"
#include "app/gui/shell/selection_keeper.h"
#include "app/gui/shell/translator_keeper.h"
#include "app/platform/app_exceptions.h"
#include "app/platform/dialog_service.h"
#include "app/platform/file_commit.h"
#include "app/platform/gui/field_binding.h"
#include "app/platform/table_store.h"
#include "app/platform/text_fit.h"

namespace quillfer {

namespace {
const QString kCRLF = QStringLiteral("\r\n");
const QString kCR = QStringLiteral("\r");
}  // namespace

TEquationCalculation::TEquationCalculation(TWorkspace& workspace, TEquationDocument& document,
                                           TCurrentEquation& current, TEquationLinks& links,
                                           const TEquationCalculationParts& parts)
    : FWork(workspace),
      FDocument(document),
      FCurrent(current),
      FLinks(links),
      P(parts),
      FOperatorTarget(new TSelectionKeeper(&P.Edit1, &P.CMBOPER)) {}

TVariableRows& TEquationCalculation::Rows() const { return FDocument.Variables(); }

int TEquationCalculation::RowCount() const { return Rows().rowCount(); }

QString TEquationCalculation::Cell(int row, int column) const {
  return Rows().index(row, column).data().toString();
}

int TEquationCalculation::SpinValue() const { return P.SpinBox1.value(); }

bool TEquationCalculation::StripBlanks() {
  P.Edit1.setText(WithoutBlanks(P.Edit1.text()));
  return true;
}

bool TEquationCalculation::VariableNamesUnique() {
  QStringList names;
  for (int r = 0; r < RowCount(); ++r) names << Cell(r, 0);
  return NamesUnique(names);
}

bool TEquationCalculation::ParenthesesBalanced(const QString& text) {
  return CountParentheses(text, P.NOLFPARN, P.NORGPARN);
}

int TEquationCalculation::VariableUsed(const QString& name) const {
  return SubstringPosition(P.Edit1.text(), name);
}

TEquationEngine& TEquationCalculation::NewTranslator() { return P.Translators.Renew(); }

void TEquationCalculation::EditHeader() {
  if (FWork.Header().State() == TDataSetState::dsBrowse) FWork.Header().Edit();
  // The result and the comment are the equation's until Save stores them.
  FDocument.Mark(TEditPart::Header);
}

void TEquationCalculation::MarkEmptyComment() {
  if (P.Memo1.toPlainText().isEmpty()) SetMemoText(&P.Memo1, QStringLiteral(">") + kCRLF);
}

void TEquationCalculation::Go() {
  StripBlanks();
  Rows().Resize(SpinValue());
  if (!VariableNamesUnique()) {
    Dialogs().MessageDlg(QStringLiteral("All Variables must have a Unique Name."),
                         TMsgDlgType::mtWarning, mbOK);
    return;
  }
  const QString equation = P.Edit1.text();
  if (!ParenthesesBalanced(equation)) {
    Dialogs().MessageDlg(
        QStringLiteral("The Number of Right Parenthesis must equal Number of Left Parenthesis."),
        TMsgDlgType::mtWarning, mbOK);
    return;
  }
  // Cut the variable list back to the rows before the first empty name after row 0.
  int n = SpinValue();
  const int rows = RowCount();
  if (SpinValue() <= rows) {
    for (int r = 1; r <= rows; ++r) {
      if (r == rows || Cell(r, 0).isEmpty()) {
        n = r;
        break;
      }
    }
    if (n < rows) P.SpinBox1.setValue(n);
  }
  if (equation.isEmpty()) return;
  // A value that is not a number would be calculated as some other number: refuse it.
  std::vector<double> values;
  for (int r = 0; r < RowCount(); ++r) {
    double value = 0.0;
    if (!ReadValueText(Cell(r, 2), value)) {
      Dialogs().MessageDlg(ValueNotNumberMessage(Cell(r, 0), Cell(r, 2)), TMsgDlgType::mtWarning,
                           mbOK);
      return;
    }
    values.push_back(value);
  }

  TEquationEngine& translator = NewTranslator();
  for (int r = 0; r < RowCount(); ++r) translator.Add(Cell(r, 0), values[r]);

  try {
    translator.CheckSyntax(equation);
    const QString s = translator.Calculate(equation);
    // The engine writes reals with the locale's separator; the number is read with a point,
    // so that a comma locale does not lose the fraction.
    QString pointed = s;
    pointed.replace(EngineDecimalSeparator(), QLatin1Char('.'));
    const double r = ReadNumber(pointed);
    EditHeader();
    const QString old = P.Memo1.toPlainText().isEmpty() ? QString() : MemoText(&P.Memo1);
    // The newest result comes first, the earlier comment follows.
    FWork.Header().SetValue(records::Header::EqtnComt,
                            equation + QStringLiteral(" = ") + s + kCRLF + old);
    MarkEmptyComment();
    FWork.Header().SetValue(records::Header::EqntTotl, r);
    // A number shows in full as far as the label has room; any other result as its text.
    double whole = 0;
    if (ReadFiniteNumber(pointed, whole))
      P.Label4.SetNumber(r);
    else
      P.Label4.SetPlainText(ResultLabelText(s, r));
  } catch (const engine::Exception& e) {
    // The memo is the stored comment: the error goes on top and the history stays below it.
    const QString history = MemoText(&P.Memo1);
    SetMemoText(&P.Memo1, QStringLiteral("ERROR: ") + MessageOf(e) +
                              (history.isEmpty() ? QString() : kCRLF + history));
  }
}

bool TEquationCalculation::FormulaGiven(const QString& what) {
  if (!WithoutBlanks(P.Edit1.text()).isEmpty()) return true;
  Dialogs().MessageDlg(
      QStringLiteral("There is no Equation to ") + what + QStringLiteral(": type one first."),
      TMsgDlgType::mtWarning, mbOK);
  return false;
}

void TEquationCalculation::DeclareVariables(TEquationEngine& translator) {
  // Every name of the grid is the user's variable, also one that would read as a constant.
  for (int r = 0; r < RowCount(); ++r)
    if (!Cell(r, 0).isEmpty()) translator.Declare(Cell(r, 0));
}

QString TEquationCalculation::IntegrationVariable() const {
  // The variable typed first: stored rows by the order their records were made (Save stores
  // the rows in the order typed, and loads them sorted by name), then the rows not yet stored,
  // in the grid's order.
  int first = -1;
  for (int r = 0; r < RowCount(); ++r) {
    if (Cell(r, 0).isEmpty()) continue;
    const qint64 id = Rows().Row(r).ID;
    if (first < 0) {
      first = r;
      continue;
    }
    const qint64 firstID = Rows().Row(first).ID;
    if (id > 0 && (firstID == 0 || id < firstID)) first = r;
  }
  return Cell(first < 0 ? 0 : first, 0);
}

void TEquationCalculation::Derivative() {
  if (!FormulaGiven(QStringLiteral("differentiate"))) return;
  EditHeader();
  const QString old = P.Memo1.toPlainText().isEmpty() ? QString() : MemoText(&P.Memo1);
  MarkEmptyComment();
  TEquationEngine& translator = NewTranslator();
  DeclareVariables(translator);
  const QString equation = P.Edit1.text();
  QString t = kCR + equation + kCR;
  for (int r = 0; r < RowCount(); ++r) {
    const QString name = Cell(r, 0);
    if (VariableUsed(name) > 0)
      t += QStringLiteral("Derivative for ") + name + QStringLiteral("  d") + name +
           QStringLiteral(" = ") + translator.Derivative(equation, name) + kCR;
  }
  FWork.Header().SetValue(records::Header::EqtnComt, old + t);
  ShowCommentEnd();
}

void TEquationCalculation::Integral() {
  if (!FormulaGiven(QStringLiteral("integrate"))) return;
  EditHeader();
  const QString prefix = P.Memo1.toPlainText().isEmpty() ? QString() : MemoText(&P.Memo1) + kCRLF;
  MarkEmptyComment();
  TEquationEngine& translator = NewTranslator();
  DeclareVariables(translator);
  const QString variable = IntegrationVariable();
  const QString result = translator.Integral(P.Edit1.text(), variable);
  FWork.Header().SetValue(records::Header::EqtnComt, prefix + QStringLiteral("Integral for ") +
                                                         variable + QStringLiteral(" = ") + result);
  ShowCommentEnd();
}

void TEquationCalculation::ShowCommentEnd() {
  // Derivative and Integral add their text at the end of the comment: scroll it into view.
  QTextCursor end = P.Memo1.textCursor();
  end.movePosition(QTextCursor::End);
  P.Memo1.setTextCursor(end);
  P.Memo1.ensureCursorVisible();
}

void TEquationCalculation::InsertOperator() {
  if (P.CMBOPER.count() == 0 || P.CMBOPER.currentIndex() < 0) return;
  const QString t = P.Edit1.text();
  const int start = FOperatorTarget->Start();
  const int length = FOperatorTarget->Length();
  const QString entry = P.CMBOPER.currentText();
  const QString text = t.left(start) + entry + t.mid(start + length);
  // The formula is never shortened to make room: the operator is refused instead.
  static const int size = records::FieldSize(records::Header::Fields(), records::Header::Equation);
  if (!TextFits(text, size)) {
    Dialogs().MessageDlg(TextTooLongMessage(QStringLiteral("The Equation"), size),
                         TMsgDlgType::mtWarning, mbOK);
    P.Edit1.setFocus(Qt::OtherFocusReason);
    return;
  }
  P.Edit1.setText(text);
  // The user goes on typing the formula: the keyboard returns to it, after the operator.
  FOperatorTarget->Forget();
  // The closed list may leave its popup the active window: the formula's window takes it back.
  P.Edit1.window()->activateWindow();
  P.Edit1.setFocus(Qt::OtherFocusReason);
  P.Edit1.setCursorPosition(start + static_cast<int>(entry.size()));
}

void TEquationCalculation::FollowSpinBox() { Rows().Resize(SpinValue()); }

void TEquationCalculation::SelectCell(int row) {
  // Only the user's choice of a row comes here (the grid's CellChosen): loading another
  // equation's rows chooses none, and Match still links the row chosen in the receiving one.
  if (row < 0 || row >= RowCount()) return;
  P.CURFIELD = Cell(row, 0);
  P.CURFIELD_ID = FCurrent.ID();
}

void TEquationCalculation::DeleteRow() {
  const int current = P.StrGrid1.currentRow();
  if (current < 0 || current >= RowCount()) return;
  const QString name = Cell(current, 0);
  if (VariableUsed(name) > 0) {
    Dialogs().MessageDlg(
        QStringLiteral("Deleting this Variable will prevent Equation from Calculating."),
        TMsgDlgType::mtWarning, mbOK);
    return;
  }
  // Links give the variable's stored name the results of other equations; they go with it.
  const qint64 record = Rows().Row(current).ID;
  const QString stored = FCurrent.ID() != 0 ? StoredVariableName(record, name) : QString();
  const QStringList suppliers = stored.isNull() ? QStringList() : Suppliers(stored);
  QString question =
      QStringLiteral("Do you want to Delete this Variable - ") + name + QStringLiteral(" ?");
  if (!suppliers.isEmpty())
    question += QStringLiteral("\n\nIt takes the Result of %1 by a link, which is deleted with it.")
                    .arg(suppliers.join(QStringLiteral(", ")));
  if (Dialogs().MessageDlg(question, TMsgDlgType::mtWarning, mbYes | mbNo) == TModalResult::mrNo)
    return;
  // The document's row goes; of a saved equation its stored record goes too (the row's own, its
  // name perhaps typed over, else the one of its name), with the links it takes.
  const qint64 id = FCurrent.ID();
  const bool unlinked = TEquationStore(FWork).DeleteVariable(FDocument, current);
  if (id != 0) {
    // The chart offers the variables stored.
    for (QListWidget* list : {&P.ListBox1, &P.ListBox2})
      for (QListWidgetItem* item : list->findItems(name, Qt::MatchExactly | Qt::MatchCaseSensitive))
        delete item;
  }
  // The grid shows the rows left and the spin box counts them. The row chosen for Match is gone.
  if (unlinked) {
    FLinks.GetMatchData();
    FLinks.ListLinkedEquations(id);
    emit SelectionNeeded();
  }
  if (P.CURFIELD == name) {
    P.CURFIELD.clear();
    P.CURFIELD_ID = 0;
  }
}

QString TEquationCalculation::StoredVariableName(qint64 record, const QString& name) const {
  for (const TTableVariable& v : StoredVariablesOf(FWork.Variables(), FCurrent.ID()))
    if (record > 0 ? v.ID == record : v.Name == name) return v.Name;
  return QString();
}

QStringList TEquationCalculation::Suppliers(const QString& stored) {
  OpenLinks();
  QStringList names;
  for (const TVariableLink& link : LinksOf(FWork.Links(), FCurrent.ID())) {
    if (link.Field != stored) continue;
    const QString supplier = StoredEquationName(FWork.Header(), link.SecondaryID);
    if (!supplier.isNull() && !names.contains(supplier)) names << supplier;
  }
  return names;
}

void TEquationCalculation::OpenLinks() {
  if (!FWork.Links().Active()) emit MatchFileNeeded();
}

void TEquationCalculation::DescriptionTyped() { FDocument.Mark(TEditPart::Header); }

}  // namespace quillfer
