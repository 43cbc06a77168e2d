/*
 * Calls MayHaveEnded once the event loop returns after any change to the document or the current
 * equation. Pending is empty when the document passes LanMerge, and otherwise gives the document's
 * reason.
 */
#include "app/gui/equations_tab/user_edit.h"

#include "app/core/equations/equation_document.h"
#include "app/gui/shell/current_equation.h"

namespace quillfer {

TUserEdit::TUserEdit(TEquationDocument& document, TCurrentEquation& current, QObject* parent)
    : QObject(parent), FDocument(document) {
  // Queued, so that the views have been filled first.
  connect(&FDocument, &TEquationDocument::Changed, this, &TUserEdit::MayHaveEnded,
          Qt::QueuedConnection);
  connect(&current, &TCurrentEquation::Changed, this, &TUserEdit::MayHaveEnded,
          Qt::QueuedConnection);
}

QString TUserEdit::Pending() const {
  return FDocument.Pass(TOutsideAction::LanMerge) ? QString() : FDocument.Why();
}

}  // namespace quillfer
