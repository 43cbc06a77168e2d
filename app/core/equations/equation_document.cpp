#include "app/core/equations/equation_document.h"

namespace quillfer {

TGatePolicy GatePolicy(TOutsideAction action) {
  switch (action) {
    case TOutsideAction::Add:
    case TOutsideAction::Move:
    case TOutsideAction::Import:
    case TOutsideAction::Restore:
    // Each replaces the equation shown: the changes would be posted half or lost.
    case TOutsideAction::Delete:
    // Deleting another equation writes the record files at once, which must not take half an
    // edit with them.
    case TOutsideAction::Quit:
      // The window never closes over the changes in silence, and never traps the user either:
      // they are saved, dropped, or the window stays.
      return TGatePolicy::Ask;
    case TOutsideAction::LanMerge:
      // Nobody is there to answer a question that arrived from outside.
      return TGatePolicy::Wait;
    case TOutsideAction::Save:
    case TOutsideAction::Tab:
    case TOutsideAction::DataRow:
    case TOutsideAction::Calculate:
    case TOutsideAction::Options:
      break;
  }
  return TGatePolicy::Keep;
}

TEquationDocument::TEquationDocument(QObject* parent)
    : QObject(parent), FVariables(new TVariableRows(this)) {
  connect(FVariables, &TVariableRows::Edited, this, [this] { Mark(TEditPart::Variables); });
}

void TEquationDocument::SetHeaderValue(const QString& field, const QVariant& value) {
  QVariant& held = FHeader[field];
  // An empty field and an empty text are the same to the user.
  if (held.isNull() || value.isNull() ? held.toString() == value.toString() : held == value) return;
  held = value;
  Mark(TEditPart::Header);
}

void TEquationDocument::Open(const QString& name, bool isNew) {
  const bool same = FName == name && FNew == isNew && !Modified();
  FName = name;
  FNew = isNew;
  FParts &= static_cast<unsigned>(TEditPart::DataTable);
  if (!same) emit Changed();
}

void TEquationDocument::Identify(const QString& name, bool isNew) {
  if (FName == name && FNew == isNew) return;
  FName = name;
  FNew = isNew;
  emit Changed();
}

void TEquationDocument::SetParts(unsigned parts) {
  if (parts == FParts) return;
  FParts = parts;
  emit Changed();
}

void TEquationDocument::Mark(TEditPart part) { SetParts(FParts | static_cast<unsigned>(part)); }

void TEquationDocument::Clear(TEditPart part) { SetParts(FParts & ~static_cast<unsigned>(part)); }

QString TEquationDocument::Why() const {
  if (FNew) return QStringLiteral("the new equation is saved or left");
  if (Modified()) return QStringLiteral("the changes to %1 are saved or left").arg(FName);
  return QString();
}

QString TEquationDocument::SaveQuestion() const {
  if (FNew)
    return QStringLiteral(
        "Do you want to Save the new equation first? No drops it, Cancel goes back to it.");
  return QStringLiteral(
             "Do you want to Save the changes to %1 first? No drops them, Cancel goes back to "
             "them.")
      .arg(FName);
}

TDocumentWrites TEquationDocument::Writes() const {
  TDocumentWrites writes;
  // Save stores the equation whole: its header, its variables and its data table's first row.
  if (Modified() || FNew) writes = {true, true, true};
  if (Has(TEditPart::DataTable)) writes.DataTable = true;
  return writes;
}

void TEquationDocument::AddInputCommit(std::function<bool()> step) {
  FInputCommits.push_back(std::move(step));
}

bool TEquationDocument::CommitInput() {
  for (const auto& step : FInputCommits)
    if (!step()) return false;
  return true;
}

bool TEquationDocument::Pass(TOutsideAction action) {
  const TGatePolicy policy = GatePolicy(action);
  // Work from outside never takes what is half typed: it waits until the user ends it.
  if (policy == TGatePolicy::Wait) return Why().isEmpty();
  if (!CommitInput()) return false;
  switch (policy) {
    case TGatePolicy::Keep:
    case TGatePolicy::Wait:
      return true;
    case TGatePolicy::Ask:
      break;
  }
  // A new equation nobody typed into is left without a question, as before.
  if (!Modified()) return true;
  const TAnswer answer = Ask ? Ask(SaveQuestion()) : TAnswer::Stay;
  switch (answer) {
    case TAnswer::Save:
      // A Save refused by its checks has said why; the edit stays, and so does the user.
      return Commit && Commit() && !Modified();
    case TAnswer::Drop:
      if (Drop) Drop();
      Clear(TEditPart::Header);
      Clear(TEditPart::Variables);
      return true;
    case TAnswer::Stay:
      break;
  }
  return false;
}

TEditFlag::operator bool() const {
  for (const TEditPart part : FParts)
    if (FDocument.Has(part)) return true;
  return false;
}

TEditFlag& TEditFlag::operator=(bool on) {
  if (on) {
    FDocument.Mark(FParts.front());
  } else {
    for (const TEditPart part : FParts) FDocument.Clear(part);
  }
  return *this;
}

}  // namespace quillfer
