/*
 * Ties edits, memos and labels to one field of a table's current record. Table signals call
 * Refresh, which copies the field into the control. Losing focus calls WriteBack, which compares
 * both sides in the memo's shown form, refuses text longer than the field and writes the rest,
 * starting an edit when the table is browsing. The field side keeps CR LF breaks; the memo keeps
 * bare LF, with long lines broken.
 */
#include "app/platform/gui/field_binding.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <utility>

#include "app/platform/dialog_service.h"
#include "app/platform/exception_display.h"
#include "app/platform/table_store.h"
#include "app/platform/text_fit.h"

namespace quillfer {

QString MemoText(const QPlainTextEdit* memo) {
  QString text = memo->toPlainText();
  // The memo gives bare LF breaks and the field keeps CR LF, so each LF becomes CR LF.
  text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
  return text;
}

namespace {
// A text with the memo's own line breaks, its long lines broken.
QString AsShown(QString text) {
  // CR LF is replaced first, then any lone CR, so a CR LF pair becomes one break, not two.
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"))
      .replace(QLatin1Char('\r'), QLatin1Char('\n'));
  // A first pass only looks for a line over the limit; text without one is returned as it is, with
  // no second copy.
  qsizetype run = 0;
  bool longLine = false;
  for (const QChar c : std::as_const(text)) {
    run = c == QLatin1Char('\n') ? 0 : run + 1;
    if (run > kMemoLineLength) {
      longLine = true;
      break;
    }
  }
  if (!longLine) return text;
  QString shown;
  shown.reserve(text.size() + text.size() / kMemoLineLength + 1);
  run = 0;
  for (const QChar c : std::as_const(text)) {
    if (c == QLatin1Char('\n')) {
      run = 0;
    } else if (++run > kMemoLineLength && !c.isLowSurrogate()) {
      // With the limit of 1000, the 1001st character of a line gets a break before it and becomes
      // the first of the next line, so run restarts at 1. A low surrogate is never cut from its
      // high one: the break then falls after the pair.
      shown.append(QLatin1Char('\n'));
      run = 1;
    }
    shown.append(c);
  }
  return shown;
}
}  // namespace

void SetMemoText(QPlainTextEdit* memo, const QString& text) { memo->setPlainText(AsShown(text)); }

TFieldLink::TFieldLink(TTableStore* table, QString field, QLineEdit* edit)
    : QObject(edit), FTable(table), FField(std::move(field)), FEdit(edit) {
  Connect(edit);
}

int TFieldLink::Size() const {
  const int f = FTable->FieldIndex(FField);
  if (f < 0) return 0;
  const TFieldDef& def = FTable->FieldDefs()[f];
  // Only string fields have a length limit; any other type, or a field the table lacks, gives 0
  // (no limit).
  return def.DataType == TFieldType::ftString ? def.Size : 0;
}

TFieldLink::TFieldLink(TTableStore* table, QString field, QPlainTextEdit* memo)
    : QObject(memo), FTable(table), FField(std::move(field)), FMemo(memo) {
  Connect(memo);
}

TFieldLink::TFieldLink(TTableStore* table, QString field, QLabel* label)
    : QObject(label), FTable(table), FField(std::move(field)), FLabel(label) {
  // A record's text is shown as it stands, never read as markup.
  label->setTextFormat(Qt::PlainText);
  Connect(nullptr);
}

void TFieldLink::Connect(QWidget* control) {
  if (control) control->installEventFilter(this);
  if (FEdit) connect(FEdit, &QLineEdit::textEdited, this, &TFieldLink::Typed);
  // setPlainText in Refresh also fires textChanged; FRefreshing filters that out, so Typed comes
  // only from the user.
  if (FMemo)
    connect(FMemo, &QPlainTextEdit::textChanged, this, [this] {
      if (!FRefreshing) emit Typed();
    });
  connect(FTable, &TTableStore::RecordChanged, this, &TFieldLink::Refresh);
  connect(FTable, &TTableStore::FieldChanged, this, [this](const QString& field) {
    if (field.compare(FField, Qt::CaseInsensitive) == 0) Refresh();
  });
}

QString TFieldLink::FieldText() const {
  if (!FTable->Active() || FTable->FieldIndex(FField) < 0) return QString();
  return FLabel ? FTable->DisplayText(FField) : FTable->AsString(FField);
}

QString TFieldLink::ControlText() const {
  if (FEdit) return FEdit->text();
  if (FMemo) return MemoText(FMemo);
  return QString();
}

void TFieldLink::Refresh() {
  FRefreshing = true;
  const QString text = FieldText();
  // A control that already shows the text keeps its selection, caret and scroll position.
  if (FEdit && FEdit->text() != text) FEdit->setText(text);
  // The memo holds the AsShown form, so comparing in that form keeps a refresh from resetting it
  // each time.
  if (FMemo && FMemo->toPlainText() != AsShown(text)) SetMemoText(FMemo, text);
  if (FLabel) FLabel->setText(text);
  FRefreshing = false;
}

bool TFieldLink::WriteBack() {
  if (FLabel || FRefreshing || !FTable->Active()) return true;
  // Compare as the memo shows it, so that the line breaks alone never count as a change.
  const QString text = ControlText();
  if (AsShown(FieldText()) == AsShown(text)) return true;
  // The table would cut it; the control keeps it so that the user can shorten it.
  if (!TextFits(text, Size())) {
    Dialogs().MessageDlg(TextTooLongMessage(QStringLiteral("The ") + FField, Size()),
                         TMsgDlgType::mtWarning, mbOK);
    return false;
  }
  bool written = false;
  RunHandler([this, text, &written] {
    if (FTable->State() == TDataSetState::dsBrowse) FTable->Edit();
    FTable->SetValue(FField, text);
    written = true;
  });
  return written;
}

bool TFieldLink::Modified() const {
  if (FLabel || !FTable->Active()) return false;
  return AsShown(FieldText()) != AsShown(ControlText());
}

bool TFieldLink::eventFilter(QObject* watched, QEvent* event) {
  // The event is passed on, not consumed, so the control still gets its focus-out.
  if (event->type() == QEvent::FocusOut) WriteBack();
  return QObject::eventFilter(watched, event);
}

}  // namespace quillfer
