#include "app/gui/equations_tab/user_edit.h"

#include "app/core/equations/equation_document.h"
#include "app/gui/equations_tab/current_equation.h"
#include "app/gui/main_window/main_window.h"

namespace quillfer {

TUserEdit::TUserEdit(TQuillfer1& window) : QObject(&window), W(window) {
  // Queued, so that the views have been filled first.
  connect(W.Document, &TEquationDocument::Changed, this, &TUserEdit::MayHaveEnded,
          Qt::QueuedConnection);
  connect(W.Current, &TCurrentEquation::Changed, this, &TUserEdit::MayHaveEnded,
          Qt::QueuedConnection);
}

QString TUserEdit::Pending() const {
  return W.Document->Pass(TOutsideAction::LanMerge) ? QString() : W.Document->Why();
}

}  // namespace quillfer
