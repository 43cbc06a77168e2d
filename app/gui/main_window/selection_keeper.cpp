#include "app/gui/main_window/selection_keeper.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>

namespace quillfer {

TSelectionKeeper::TSelectionKeeper(QLineEdit* edit, QComboBox* list)
    : QObject(edit), FEdit(edit), FList(list) {
  edit->installEventFilter(this);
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

bool TSelectionKeeper::eventFilter(QObject* watched, QEvent* event) {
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
