#include "app/gui/shell/current_equation.h"

#include <utility>

#include "app/core/equations/record_layouts.h"
#include "app/platform/table_store.h"

namespace quillfer {

using namespace records;

namespace {

bool Inserting(const TTableStore& t) { return t.Active() && t.State() == TDataSetState::dsInsert; }

QStringList FieldNames(const TTableStore& t) {
  QStringList names;
  for (const TFieldDef& f : t.FieldDefs()) names << f.Name;
  return names;
}

}  // namespace

TCurrentEquation::TCurrentEquation(TTableStore& header, TTableStore& variables, QObject* parent)
    : QObject(parent), FHeader(header), FVariables(variables) {
  connect(&FHeader, &TTableStore::RecordChanged, this, &TCurrentEquation::HeaderChanged);
  connect(&FHeader, &TTableStore::RecordsReplaced, this, &TCurrentEquation::HeaderChanged);
  // The variables decide nothing of which equation is current; outside an action, the views
  // show what was stored of the current one's.
  const auto variablesChanged = [this] {
    if (FHolds == 0 && !FSeating) Settle();
  };
  connect(&FVariables, &TTableStore::RecordChanged, this, variablesChanged);
  connect(&FVariables, &TTableStore::RecordsReplaced, this, variablesChanged);
}

void TCurrentEquation::Start() {
  FStarted = true;
  Reconcile(true);
}

void TCurrentEquation::ShowStored() {
  FShowStored = true;
  if (FHolds == 0) Settle();
}

bool TCurrentEquation::Holds(qint64 id) const {
  return id != 0 && FHeader.Active() && FHeader.ValueWhere(Header::ID, id, Header::ID).has_value();
}

qint64 TCurrentEquation::CursorID() const {
  if (!FHeader.Active() || FHeader.IsEmpty() || Inserting(FHeader)) return 0;
  return FHeader.AsInteger(Header::ID);
}

bool TCurrentEquation::Exists() const { return FNew ? Inserting(FHeader) : Holds(FID); }

bool TCurrentEquation::IsNew() const { return FNew && Inserting(FHeader); }

qint64 TCurrentEquation::ID() const { return Exists() && !FNew ? FID : 0; }

QVariant TCurrentEquation::StoredField(const QString& field) const {
  if (!Exists()) return {};
  // The new equation is the record being inserted; a saved one is read by key.
  if (FNew) return FHeader.Value(field);
  return FHeader.ValueWhere(Header::ID, FID, field).value_or(QVariant());
}

QString TCurrentEquation::Name() const { return StoredField(Header::FileName).toString(); }

QString TCurrentEquation::Formula() const { return StoredField(Header::Equation).toString(); }

bool TCurrentEquation::Choose(qint64 id) {
  if (!FHeader.Active() || !Holds(id)) return false;
  const THold hold(*this);
  if (Inserting(FHeader)) FHeader.Cancel();
  // The header record the edits show is the chosen one; one hidden by the header's filter
  // cannot be shown.
  FSeating = true;
  const bool found = FHeader.Locate(Header::ID, {id});
  FSeating = false;
  if (found) {
    FID = id;
    FNew = false;
  }
  return found;
}

bool TCurrentEquation::ChooseName(const QString& name) {
  if (!FHeader.Active()) return false;
  const std::optional<QVariant> id = FHeader.ValueWhere(Header::FileName, name, Header::ID);
  return id && Choose(id->toLongLong());
}

TCurrentEquation::THold::THold(TCurrentEquation& current) : FCurrent(current) { ++FCurrent.FHolds; }

TCurrentEquation::THold::~THold() {
  if (--FCurrent.FHolds == 0) FCurrent.Settle();
}

void TCurrentEquation::HeaderChanged() {
  if (FSeating) return;
  if (FHolds > 0) {
    // Which equation is current is decided at once (a Save of a new one has given it its ID);
    // the cursor is put back and the views told when the action ends.
    Reconcile(false);
    return;
  }
  Settle();
}

void TCurrentEquation::Reconcile(bool seat) {
  if (!FHeader.Active()) return;
  // A record appended is a new equation; a new one posted or dropped leaves the cursor on the
  // equation that is current now.
  if (Inserting(FHeader)) {
    FNew = true;
    FID = 0;
    return;
  }
  // Until the start-up has opened the files, the current equation is where it put the cursor;
  // an equation that is gone (deleted, or not among the records restored) leaves the one the
  // cursor went to.
  if (seat && FGoneID != 0 && !FNew && Holds(FGoneID)) FID = FGoneID;
  if (seat) FGoneID = 0;
  if (FNew || !FStarted || !Holds(FID)) {
    if (!seat && FHolds > 0 && FGoneID == 0 && !FNew && FStarted) FGoneID = FID;
    FNew = false;
    FID = CursorID();
    return;
  }
  if (!seat || CursorID() == FID) return;
  // A look-up moved the cursor: it goes back, so that the edits bound to the header record show
  // this equation again. When a filter hides it, the equation the filter left is current.
  FSeating = true;
  const bool back = FHeader.Locate(Header::ID, {FID});
  FSeating = false;
  if (!back) FID = CursorID();
}

TCurrentEquation::TShown TCurrentEquation::Now() const {
  TShown shown;
  shown.Exists = Exists();
  shown.New = IsNew();
  shown.ID = ID();
  if (shown.Exists && !shown.New) {
    shown.Header = FHeader.RecordsWhere(Header::ID, FID, FieldNames(FHeader), Qt::CaseSensitive, 1);
    if (FVariables.Active())
      shown.Variables = FVariables.RecordsWhere(Variables::LinkID, FID, FieldNames(FVariables));
  }
  return shown;
}

void TCurrentEquation::Settle() {
  Reconcile(true);
  if (!FStarted) return;
  const bool again = std::exchange(FShowStored, false);
  TShown now = Now();
  // A record written over (a restore, a Save that stored variables and not the header, an
  // import) differs from what the views show however the header record reads.
  if (now == FShown && !again) return;
  FShown = std::move(now);
  emit Changed();
}

}  // namespace quillfer
