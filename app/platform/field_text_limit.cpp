#include "app/platform/field_text_limit.h"

#include <QLineEdit>

#include "app/platform/dialog_service.h"

namespace quillfer {

QString FieldTextFault(const QString& what, const QString& text, int size) {
  if (size <= 0 || text.size() <= size) return QString();
  return QStringLiteral(
             "The %1 can hold at most %2 characters; this text has %3. It was not taken.")
      .arg(what)
      .arg(size)
      .arg(text.size());
}

QString LeftWholeCharacters(const QString& text, int count) {
  if (count >= text.size()) return text;
  if (count <= 0) return QString();
  // A cut right after a high surrogate would keep half of a character.
  if (text.at(count - 1).isHighSurrogate() && text.at(count).isLowSurrogate()) --count;
  return text.left(count);
}

TFieldTextGuard::TFieldTextGuard(QLineEdit* edit, QString what, int size)
    : QObject(edit), FEdit(edit), FWhat(std::move(what)), FSize(size) {
  // The guard refuses with a message; a length limit of the edit would cut pasted text silently.
  edit->setMaxLength(32767);
  FAccepted = edit->text();
  FCursor = edit->cursorPosition();
  // A user's edit is announced before the change itself, so FAccepted still holds the text
  // before it then. What the edit shows counts, not the text announced: a refused edit is
  // announced as changed after it was undone.
  connect(edit, &QLineEdit::textChanged, this, [this] {
    if (FEdit) FAccepted = FEdit->text();
  });
  connect(edit, &QLineEdit::cursorPositionChanged, this, [this](int, int now) {
    if (FEdit && FEdit->text() == FAccepted) FCursor = now;
  });
  connect(edit, &QLineEdit::textEdited, this, &TFieldTextGuard::Edited);
}

void TFieldTextGuard::Edited(const QString& text) {
  // A text already too long (put in by the program) may still be shortened.
  if (!FEdit || text.size() <= FSize || text.size() <= FAccepted.size()) return;
  const QString fault = FieldTextFault(FWhat, text, FSize);
  const QString before = FAccepted;
  const int cursor = FCursor;
  FEdit->setText(before);
  FEdit->setCursorPosition(cursor);
  Dialogs().MessageDlg(fault, TMsgDlgType::mtWarning, mbOK);
}

}  // namespace quillfer
