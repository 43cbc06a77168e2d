/*
 * Keeps each equation's data table as a file named FILE_PATH plus the name plus Extension. It
 * checks a name and the grid's variables before a table is made, then builds or reopens the table,
 * following a renamed equation's file. It binds the table's columns to variable record IDs and
 * writes the mirror row with the grid's values and the equation total. GridVariables and
 * StoredVariables supply the IDs that OwnColumns and WriteMirrorRow bind. SetAside moves a table
 * out of the way as name@k. When a TFileCommit is given, writes and moves go through it rather
 * than straight to disk.
 */
#include "app/data_table_file.h"

#include <QDateTime>
#include <QFile>
#include <QStringList>
#include <QTableWidget>
#include <algorithm>

#include "app/core/equations/equation_names.h"
#include "app/core/equations/record_layouts.h"
#include "app/current_equation.h"
#include "app/grid_variables.h"
#include "app/main_window.h"
#include "app/platform/app_exceptions.h"
#include "app/platform/file_commit.h"
#include "app/platform/table_file_format.h"
#include "app/platform/table_store.h"

namespace quillfer {

using records::DataTable::Extension;

// The match is exact and case-sensitive; -1 means no column has the name.
int DataColumnOf(const TTableStore& table, const QString& name) {
  const auto& defs = table.FieldDefs();
  for (int i = 0; i < defs.size(); ++i)
    if (defs[i].Name == name) return i;
  return -1;
}

void PostAndClose(TTableStore& table) {
  if (table.Active()) table.CheckBrowseMode();
  table.Close();
}

void AdoptReceivedDataTable(const QString& path) { ClearFieldOwners(path); }

std::vector<int> RecordsInIDOrder(const TTableStore& table) {
  const int records = table.RecordCount();
  std::vector<int> order(static_cast<size_t>(records));
  // Record numbers start at 1, and the order starts as the table's own: 1 to records.
  for (int r = 0; r < records; ++r) order[static_cast<size_t>(r)] = r + 1;
  const int id = table.FieldIndex(records::DataTable::ID);
  // A table without ID, or one already ordered by ID, keeps that order.
  if (id < 0 || table.IndexFieldNames() == records::DataTable::ID) return order;
  // ids is indexed by record number; slot 0 is unused.
  std::vector<qint64> ids(static_cast<size_t>(records) + 1, 0);
  for (int r = 1; r <= records; ++r)
    ids[static_cast<size_t>(r)] = table.StoredValue(r, id).toLongLong();
  // A table opened in the order of its file stands in ID order already.
  if (std::is_sorted(ids.begin() + 1, ids.end())) return order;
  // IDs 7, 3 and 5 at records 1, 2 and 3 give the order 2, 3, 1. stable_sort keeps equal IDs in
  // table order.
  std::stable_sort(order.begin(), order.end(), [&ids](int a, int b) {
    return ids[static_cast<size_t>(a)] < ids[static_cast<size_t>(b)];
  });
  return order;
}

// After CheckStartUpDataFolder, FILE_PATH ends in '/', so the name is joined straight on.
QString TDataTableFile::PathOf(const QString& name) const { return W.FILE_PATH + name + Extension; }

void TDataTableFile::CheckCreate(const QString& name) const {
  // The equation is stored already (Save checked its name); only its table's file is at stake.
  if (const QString fault = EquationFileNameFault(name); !fault.isEmpty())
    throw EEquationName(RefusedEquationNameMessage(name, fault));
  const TGridVariables grid = ReadGridVariables(W.StrGrid1);
  // A grid that cannot be read refuses the table with the grid's own fault text.
  if (!grid.Fault.isEmpty()) throw EConvertError(grid.Fault);
  // Two columns of one name could not tell their variables apart.
  for (size_t i = 0; i < grid.Rows.size(); ++i)
    for (size_t k = 0; k < i; ++k)
      if (grid.Rows[k].Name == grid.Rows[i].Name)
        throw EConvertError(
            QStringLiteral("The Variable Name \"%1\" is given twice.").arg(grid.Rows[i].Name));
}

std::vector<TTableVariable> TDataTableFile::StoredVariables() const {
  std::vector<TTableVariable> stored;
  // A new or not yet stored equation has no stored variables.
  if (W.Current->IsNew() || !W.Current->Exists()) return stored;
  TTableStore& view = *W.ClientDataSet2b;
  if (!view.Active()) {
    // A view without a file gives an empty list rather than an error.
    if (view.FileName().isEmpty() || !QFile::exists(view.FileName())) return stored;
    view.Open();
  }
  // The view's filter is put back: others walk it with filters of their own.
  const QString filter = view.Filter();
  const bool filtered = view.Filtered();
  view.SetFilter(FieldEquals(records::Variables::FileName, W.Current->Name()) +
                 QStringLiteral(" And ") +
                 FieldEquals(records::Variables::LinkID, W.Current->ID()));
  view.SetFiltered(true);
  for (int recNo = 1; recNo <= view.RecordCount(); ++recNo)
    stored.push_back({view.StoredValue(recNo, records::Variables::ID).toLongLong(),
                      view.StoredValue(recNo, records::Variables::VarName).toString()});
  view.SetFilter(filter);
  view.SetFiltered(filtered);
  return stored;
}

std::vector<TTableVariable> TDataTableFile::GridVariables() const {
  std::vector<TTableVariable> variables;
  std::vector<bool> named;
  for (int r = 0; r < W.StrGrid1->rowCount(); ++r) {
    const QTableWidgetItem* item = W.StrGrid1->item(r, 0);
    const QString name = item ? item->text() : QString();
    // Rows with a blank name are skipped, so the list can be shorter than the grid.
    if (name.trimmed().isEmpty()) continue;
    variables.push_back({GridVariableID(W.StrGrid1, r), name});
  }
  // Rows without a record of their own: the stored one of their name, unless a row keeps it.
  std::vector<TTableVariable> stored;
  // Stored variables are read once, and only when some row has ID 0.
  for (const TTableVariable& v : variables)
    if (v.ID == 0) {
      stored = StoredVariables();
      break;
    }
  for (TTableVariable& v : variables) {
    if (v.ID != 0) continue;
    // Example: rows A (ID 4) and B (ID 0) with stored A = 4 and B = 9 give B the ID 9. Had row A
    // held 9, B would keep 0. Only the first stored record of the name is tried.
    for (const TTableVariable& s : stored) {
      if (s.Name != v.Name) continue;
      const bool kept = std::any_of(variables.begin(), variables.end(),
                                    [&s](const TTableVariable& o) { return o.ID == s.ID; });
      if (!kept) v.ID = s.ID;
      break;
    }
  }
  return variables;
}

void TDataTableFile::OwnColumns(TTableStore& table) const {
  // The stored records are the current equation's: another equation's table is left alone.
  if (table.FileName() != PathOf(W.Current->Name())) return;
  OwnBoundColumns(table, StoredVariables());
}

void TDataTableFile::WriteMirrorRow(TTableStore& table) const {
  const TGridVariables grid = ReadGridVariables(W.StrGrid1);
  if (!grid.Fault.isEmpty()) throw EConvertError(grid.Fault);
  const std::vector<TTableVariable> variables = GridVariables();
  OwnBoundColumns(table, variables);
  const std::vector<int> bound = BoundColumns(table.FieldDefs(), variables);
  table.CheckBrowseMode();
  // The mirror row is the record whose ID is MirrorRowID. It is appended the first time and edited
  // afterwards.
  if (!table.Locate(records::DataTable::ID, {MirrorRowID})) {
    table.Append();
    table.SetValue(records::DataTable::ID, MirrorRowID);
  } else {
    table.Edit();
  }
  // GridVariables and ReadGridVariables read the same named rows in the same order.
  for (size_t v = 0; v < variables.size() && v < grid.Rows.size(); ++v) {
    // A variable without a bound column writes nothing.
    if (bound[v] < 0) continue;
    const TGridVariable& row = grid.Rows[v];
    // A blank value text stores null rather than 0.
    table.SetValue(bound[v], row.ValueText.trimmed().isEmpty() ? QVariant() : QVariant(row.Value));
  }
  const int result = DataColumnOf(table, records::DataTable::Result);
  // Result takes the equation's total from the header record.
  if (result >= 0) table.SetValue(result, W.ClientDataSet1->Value(records::Header::EqntTotl));
  table.Post();
}

void TDataTableFile::Release(const QString& path) {
  TTableStore& table = *W.ClientDataSet5;
  // Only a table open on that path is closed; one open on any other path is left open.
  if (table.FileName() == path) PostAndClose(table);
}

void TDataTableFile::CreateDataTable(const QString& name, TFileCommit* commit,
                                     const QString& renamedFrom) {
  CheckCreate(name);
  TTableStore& table = *W.ClientDataSet5;
  const QString path = PathOf(name);
  // A renamed equation's table follows it, unless the new name already has a table.
  QString source = path;
  // The old name's table is taken only when all four hold: a commit is given, the old name is a
  // valid file name, the new path has no file, and the old file exists.
  if (commit && !renamedFrom.isEmpty() && EquationFileNameFault(renamedFrom).isEmpty() &&
      !QFile::exists(path) && QFile::exists(PathOf(renamedFrom)))
    source = PathOf(renamedFrom);
  // Another equation's table is closed with its changes saved.
  if (table.FileName() != source || !QFile::exists(source)) PostAndClose(table);
  table.SetFileName(source);
  // With no file yet, the columns come from the grid's variables. Column v + 1 is owned by
  // variable v's ID, since column 0 is ID.
  if (!QFile::exists(source)) {
    const std::vector<TTableVariable> variables = GridVariables();
    QStringList columns;
    for (const TTableVariable& v : variables) columns << v.Name;
    QVector<TFieldDef> fields = records::DataTable::Fields(columns);
    for (size_t v = 0; v < variables.size(); ++v)
      fields[static_cast<int>(v) + 1].Owner = variables[v].ID;
    table.SetFieldDefs(fields);
    table.CreateDataSet();
  } else if (!table.Active()) {
    table.Open();
    // The file is opened under its own path, then given the new path, so OwnColumns compares it
    // against the current equation's name.
    table.SetFileName(path);
    OwnColumns(table);
  }
  // From here the table carries the current name's path, so any save writes under that name.
  table.SetFileName(path);
  table.SetIndexFieldNames(records::DataTable::Index);
  WriteMirrorRow(table);
  // Without a commit the table is saved at once. With one, the commit writes the table and removes
  // the old file.
  if (!commit) {
    table.SaveToFile();
    return;
  }
  commit->WriteTable(table);
  if (source != path) commit->Remove(source);
}

QString TDataTableFile::AsidePath(const QString& name) const {
  // The first free k from 1 is taken: with name@1 and name@2 present, name@3 is chosen.
  for (int k = 1;; ++k) {
    const QString target = W.FILE_PATH + name + QLatin1Char('@') + QString::number(k) + Extension;
    if (!QFile::exists(target)) return target;
  }
}

void TDataTableFile::SetAside(const QString& name, TFileCommit* commit) {
  // An invalid name has no table file to move.
  if (!EquationFileNameFault(name).isEmpty()) return;
  const QString source = PathOf(name);
  // The table is closed first, with its changes posted, so its file can be moved.
  Release(source);
  if (!QFile::exists(source)) return;
  // An earlier equation of the same name may have left its table aside already: each keeps its
  // own copy, name@1, name@2, ...
  if (commit)
    commit->Move(source, AsidePath(name));
  else
    QFile::rename(source, AsidePath(name));
}

}  // namespace quillfer
