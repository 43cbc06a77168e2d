#include "app/gui/equations_tab/current_equation.h"

#include "app/core/equations/record_layouts.h"
#include "app/platform/table_store.h"

namespace quillfer {

using namespace records;

TCurrentEquation::TCurrentEquation(TTableStore& header, QObject* parent)
    : QObject(parent), FHeader(header) {}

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
  if (IsNew()) FHeader.Cancel();
  const bool found = FHeader.Locate(field, {value});
  Moved();
  return found;
}

void TCurrentEquation::Moved() { emit Changed(); }

}  // namespace quillfer
