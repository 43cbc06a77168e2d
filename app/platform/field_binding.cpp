/*
 * Binds a line edit, memo or label to one field of a TTableStore: the control is refreshed when
 * the record or that field changes, and an edit or memo writes its text back when it loses focus.
 * Memo text is kept with CRLF breaks and shown with LF.
 */
#include "app/platform/field_binding.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "app/platform/exception_display.h"
#include "app/platform/table_store.h"

namespace quillfer {

QString MemoText(const QPlainTextEdit* memo) {
  QString text = memo->toPlainText();
  text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
  return text;
}

void SetMemoText(QPlainTextEdit* memo, const QString& text) {
  QString shown = text;
  shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  // A lone CR left after the CRLF pass becomes LF too, so "a\rb" shows as two lines.
  shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  memo->setPlainText(shown);
}

TFieldLink::TFieldLink(TTableStore* table, QString field, QLineEdit* edit)
    : QObject(edit), FTable(table), FField(std::move(field)), FEdit(edit) {
  Connect(edit);
}

TFieldLink::TFieldLink(TTableStore* table, QString field, QPlainTextEdit* memo)
    : QObject(memo), FTable(table), FField(std::move(field)), FMemo(memo) {
  Connect(memo);
}

TFieldLink::TFieldLink(TTableStore* table, QString field, QLabel* label)
    : QObject(label), FTable(table), FField(std::move(field)), FLabel(label) {
  // A label has no focus-out to watch: it only follows the table and never writes back.
  Connect(nullptr);
}

void TFieldLink::Connect(QWidget* control) {
  if (control) control->installEventFilter(this);
  connect(FTable, &TTableStore::RecordChanged, this, &TFieldLink::Refresh);
  connect(FTable, &TTableStore::FieldChanged, this, [this](const QString& field) {
    // Field names match regardless of case.
    if (field.compare(FField, Qt::CaseInsensitive) == 0) Refresh();
  });
}

QString TFieldLink::FieldText() const {
  // An inactive table or an unknown field shows empty text.
  if (!FTable->Active() || FTable->FieldIndex(FField) < 0) return QString();
  return FLabel ? FTable->DisplayText(FField) : FTable->AsString(FField);
}

QString TFieldLink::ControlText() const {
  if (FEdit) return FEdit->text();
  if (FMemo) return MemoText(FMemo);
  return QString();
}

void TFieldLink::Refresh() {
  // WriteBack does nothing while this flag is set.
  FRefreshing = true;
  const QString text = FieldText();
  if (FEdit) FEdit->setText(text);
  if (FMemo) SetMemoText(FMemo, text);
  if (FLabel) FLabel->setText(text);
  FRefreshing = false;
}

void TFieldLink::WriteBack() {
  if (FLabel || FRefreshing || !FTable->Active()) return;
  // Compare as the memo shows it, so that the line breaks alone never count as a change.
  QString field = FieldText();
  field.replace(QLatin1String("\r\n"), QLatin1String("\n"))
      .replace(QLatin1Char('\r'), QLatin1Char('\n'));
  QString shown = ControlText();
  shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  if (field == shown) return;
  const QString text = ControlText();
  // Run under RunHandler, so a failing Edit or SetValue is shown to the user rather than thrown
  // out of the event filter.
  RunHandler([this, text] {
    if (FTable->State() == TDataSetState::dsBrowse) FTable->Edit();
    FTable->SetValue(FField, text);
  });
}

bool TFieldLink::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut) WriteBack();
  // The event is never consumed; the focus change goes on as usual.
  return QObject::eventFilter(watched, event);
}

}  // namespace quillfer
