#include "app/gui/shell/selection_keeper.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace quillfer {

TSelectionKeeper::TSelectionKeeper(QLineEdit* edit, QComboBox* list)
    : QObject(edit), FEdit(edit), FList(list) {
  edit->installEventFilter(this);
  list->installEventFilter(this);
}

bool TSelectionKeeper::FocusInList() const {
  const QWidget* focus = QApplication::focusWidget();
  return focus && FList && (focus == FList || focus->window() == FList->view()->window());
}

int TSelectionKeeper::Start() const {
  if (FKept) return FStart;
  return FEdit->hasSelectedText() ? FEdit->selectionStart() : FEdit->cursorPosition();
}

int TSelectionKeeper::Length() const {
  if (FKept) return FLength;
  return static_cast<int>(FEdit->selectedText().size());
}

bool TSelectionKeeper::OpenOnKey(QEvent* event) {
  auto* key = static_cast<QKeyEvent*>(event);
  switch (key->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
      return false;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
    case Qt::Key_F4:
      FList->showPopup();
      return true;
    default:
      break;
  }
  if (key->text().isEmpty() || !key->text().at(0).isPrint()) return false;
  // A typed letter opens the list at the first entry it starts.
  FList->showPopup();
  QKeyEvent again(QEvent::KeyPress, key->key(), key->modifiers(), key->text());
  QCoreApplication::sendEvent(FList->view(), &again);
  return true;
}

bool TSelectionKeeper::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FList && event->type() == QEvent::KeyPress) return OpenOnKey(event);
  // Runs before the edit's own handling, which drops the selection on the way out.
  if (watched == FEdit && event->type() == QEvent::FocusOut && FocusInList()) {
    FStart = FEdit->hasSelectedText() ? FEdit->selectionStart() : FEdit->cursorPosition();
    FLength = static_cast<int>(FEdit->selectedText().size());
    FKept = true;
  } else if (watched == FEdit && event->type() == QEvent::FocusIn && FKept) {
    FKept = false;
    // Back from the list: the user sees the selection again, and it is still the one to replace.
    if (FLength > 0)
      FEdit->setSelection(FStart, FLength);
    else
      FEdit->setCursorPosition(FStart);
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace quillfer
