/*
 * Builds a list model of group names from two sources: the groups table's names, cached by record
 * key in FFileGroups, and the group role of each library row. The constructor and Follow connect
 * change signals to Update. Update gathers every non-empty name either source holds. It removes
 * the rows in FListed that are no longer held, then inserts the missing names in order through
 * Offer. Names added through Offer alone are not in FListed, so Update leaves them. ReadGroups
 * dereferences FGroups, so it runs only after Follow has set it.
 */
#include "app/core/equations/group_list.h"

#include <algorithm>

#include "app/core/equations/equation_library.h"
#include "app/core/equations/record_layouts.h"
#include "app/platform/table_store.h"

namespace quillfer {

using namespace records;

namespace {

// The groups file's name order: letter case ignored, then told apart.
bool NameBefore(const QString& a, const QString& b) {
  // With case folded, "Apple" and "apple" compare equal, so the case-sensitive compare decides:
  // 'A' sorts before 'a', and "Apple" comes first.
  const int folded = QString::compare(a, b, Qt::CaseInsensitive);
  return folded != 0 ? folded < 0 : QString::compare(a, b) < 0;
}

}  // namespace

TGroupList::TGroupList(const QAbstractItemModel& library, QObject* parent)
    : QStringListModel(parent), FLibrary(library) {
  // Any insert, removal, edit or reset in the library runs a full Update.
  for (const auto change : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
    connect(&library, change, this, &TGroupList::Update);
  connect(&library, &QAbstractItemModel::dataChanged, this, &TGroupList::Update);
  connect(&library, &QAbstractItemModel::modelReset, this, &TGroupList::Update);
  Update();
}

void TGroupList::Follow(const TTableStore& groups) {
  FGroups = &groups;
  connect(&groups, &TTableStore::RecordsReplaced, this, [this] {
    ReadGroups();
    Update();
  });
  connect(&groups, &TTableStore::RecordStored, this, [this](qint64 key) {
    const std::optional<QVariant> name = FGroups->ValueWhere(Groups::ID, key, Groups::Name);
    // insert replaces the name stored under the key, so a renamed group loses its old name at this
    // Update unless the library still uses it.
    if (name) FFileGroups.insert(key, name->toString());
    Update();
  });
  connect(&groups, &TTableStore::RecordErased, this, [this](qint64 key) {
    FFileGroups.remove(key);
    Update();
  });
  ReadGroups();
  Update();
}

void TGroupList::ReadGroups() {
  // A closed table has not lost its groups: the window that shows it was only closed.
  if (!FGroups->Active()) return;
  // Cleared before reading again, so records erased while no signal came drop out.
  FFileGroups.clear();
  for (const QVariantList& g : FGroups->StoredRecords({Groups::ID, Groups::Name}))
    FFileGroups.insert(g[0].toLongLong(), g[1].toString());
}

int TGroupList::PlaceOf(const QString& name) const {
  const QStringList names = stringList();
  int at = 0;
  while (at < names.size() && NameBefore(names[at], name)) ++at;
  return at;
}

void TGroupList::Offer(const QString& name) {
  // contains is case-sensitive, so "beta" and "Beta" each get a row.
  if (name.isEmpty() || stringList().contains(name)) return;
  const int at = PlaceOf(name);
  insertRows(at, 1);
  setData(index(at), name);
}

void TGroupList::Update() {
  QSet<QString> held;
  for (const QString& name : std::as_const(FFileGroups))
    if (!name.isEmpty()) held.insert(name);
  for (int r = 0; r < FLibrary.rowCount(); ++r)
    if (QString group = FLibrary.index(r, 0).data(TEquationLibrary::GroupRole).toString();
        !group.isEmpty())
      held.insert(group);
  // Collected first, so FListed is not changed while it is iterated.
  QStringList gone;
  for (const QString& name : std::as_const(FListed))
    if (!held.contains(name)) gone << name;
  for (const QString& name : std::as_const(gone)) {
    FListed.remove(name);
    // The row may be missing from the list, so removal happens only when indexOf finds it.
    if (const int row = static_cast<int>(stringList().indexOf(name)); row >= 0) removeRows(row, 1);
  }
  // In name order: the first group listed in an empty list is the first by name, which the
  // list then shows chosen.
  QStringList names = held.values();
  std::sort(names.begin(), names.end(), NameBefore);
  for (const QString& name : std::as_const(names)) {
    Offer(name);
    // This also marks a name first added by Offer, so it can go once nothing holds it.
    FListed.insert(name);
  }
}

}  // namespace quillfer
