#include "app/gui/equations_tab/current_equation.h"

#include "app/core/equations/record_layouts.h"
#include "app/platform/table_store.h"

namespace quillfer {

using namespace records;

TCurrentEquation::TCurrentEquation(TTableStore& header, TTableStore& variablesView, QObject* parent)
    : QObject(parent), FHeader(header), FVariablesView(variablesView) {
  connect(&FHeader, &TTableStore::RecordChanged, this, &TCurrentEquation::HeaderMoved);
  // The view of the stored variables takes the records anew when they were written (a Save, not
  // a Save that failed); a look-up that only moves its cursor changes nothing the views show.
  connect(&FVariablesView, &TTableStore::RecordsReplaced, this, [this] {
    if (FHolds > 0) FReplaced = true;
  });
}

void TCurrentEquation::Start() { FStarted = true; }

bool TCurrentEquation::Exists() const {
  return FHeader.Active() && (FHeader.State() == TDataSetState::dsInsert || !FHeader.IsEmpty());
}

bool TCurrentEquation::IsNew() const {
  return FHeader.Active() && FHeader.State() == TDataSetState::dsInsert;
}

qint64 TCurrentEquation::ID() const {
  if (!Exists() || IsNew()) return 0;
  return FHeader.AsInteger(Header::ID);
}

QString TCurrentEquation::Name() const {
  return Exists() ? FHeader.AsString(Header::FileName) : QString();
}

QString TCurrentEquation::Formula() const {
  return Exists() ? FHeader.AsString(Header::Equation) : QString();
}

bool TCurrentEquation::Choose(qint64 id) { return ChooseBy(Header::ID, id); }

bool TCurrentEquation::ChooseName(const QString& name) { return ChooseBy(Header::FileName, name); }

bool TCurrentEquation::ChooseBy(const QString& field, const QVariant& value) {
  if (!FHeader.Active()) return false;
  const THold hold(*this);
  if (IsNew()) FHeader.Cancel();
  return FHeader.Locate(field, {value});
}

TCurrentEquation::THold::THold(TCurrentEquation& current) : FCurrent(current) {
  if (FCurrent.FHolds++ > 0) return;
  FCurrent.FReplaced = false;
}

TCurrentEquation::THold::~THold() {
  if (--FCurrent.FHolds == 0) FCurrent.Settle();
}

TCurrentEquation::TShown TCurrentEquation::Now() const {
  TShown shown;
  shown.Exists = Exists();
  shown.New = IsNew();
  if (shown.Exists && !shown.New) {
    const int recNo = FHeader.RecNo();
    const int fields = static_cast<int>(FHeader.FieldDefs().size());
    shown.Stored.reserve(fields);
    for (int f = 0; f < fields; ++f) shown.Stored.push_back(FHeader.StoredValue(recNo, f));
  }
  return shown;
}

void TCurrentEquation::HeaderMoved() {
  if (FHolds > 0) {
    if (!FHeader.Active()) FReplaced = true;
    return;
  }
  Settle();
}

void TCurrentEquation::Settle() {
  const bool replaced = FReplaced;
  FReplaced = false;
  if (!FStarted) return;
  TShown now = Now();
  // Records replaced or written over (a restore, a Save that stored variables and not the
  // header) may differ from what the views show however the header record reads.
  if (now == FShown && !replaced) return;
  FShown = std::move(now);
  emit Changed();
}

}  // namespace quillfer
