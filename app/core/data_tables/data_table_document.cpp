#include "app/core/data_tables/data_table_document.h"

#include <QDateTime>
#include <QFile>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <utility>

#include "app/core/data_tables/row_calculation.h"
#include "app/core/equations/equation_names.h"
#include "app/core/equations/record_layouts.h"
#include "app/core/workspace/damaged_file.h"
#include "app/core/workspace/record_file_repair.h"
#include "app/core/workspace/workspace.h"
#include "app/platform/app_exceptions.h"
#include "app/platform/exception_display.h"
#include "app/platform/file_commit.h"
#include "app/platform/older_seal_renewal.h"
#include "app/platform/row_progress.h"
#include "app/platform/table_store.h"

namespace quillfer {

using namespace records;

namespace {

// Whether the table's order is decided by a column that a run writes: such a run walks the
// records in ID order, so that no record moves past the walk.
bool OrderUses(const TTableStore& table, int column) {
  if (column < 0) return false;
  const QString name = table.FieldDefs()[column].Name;
  for (const QString& part : table.IndexFieldNames().split(QLatin1Char(';'), Qt::SkipEmptyParts))
    if (part.trimmed().compare(name, Qt::CaseInsensitive) == 0) return true;
  return false;
}

// Puts the table's order back when the scope ends, however it ends.
class TOrderKept {
 public:
  explicit TOrderKept(TTableStore& table) : FTable(table), FOrder(table.IndexFieldNames()) {}
  ~TOrderKept() {
    RunHandler([this] {
      if (FTable.Active() && FTable.IndexFieldNames() != FOrder) FTable.SetIndexFieldNames(FOrder);
    });
  }
  TOrderKept(const TOrderKept&) = delete;
  TOrderKept& operator=(const TOrderKept&) = delete;

 private:
  TTableStore& FTable;
  const QString FOrder;
};

}  // namespace

namespace {

// Runs a write of the table's own file; a failure is told in words, naming that file. The rows
// stay in the table, to be written by the next change or save.
template <typename Write>
void WriteOwnFile(const TTableStore& table, Write write) {
  try {
    write();
  } catch (const EInOutError& e) {
    throw EInOutError(WriteFailureMessage(table.FileName(), MessageOf(e), 0));
  }
}

// Whether a stored value is none or one that a number column takes (as the table converts it).
bool ReadsAsNumber(const QVariant& value) {
  if (value.isNull()) return true;
  bool ok = false;
  if (value.typeId() == QMetaType::QString)
    value.toString().trimmed().toDouble(&ok);
  else
    value.toDouble(&ok);
  return ok;
}

}  // namespace

void PostAndClose(TTableStore& table) {
  if (table.Active()) table.CheckBrowseMode();
  WriteOwnFile(table, [&table] { table.Close(); });
}

void SaveDataTableFile(TTableStore& table) {
  WriteOwnFile(table, [&table] { table.SaveToFile(); });
}

int DataColumnOf(const TTableStore& table, const QString& name) {
  const auto& defs = table.FieldDefs();
  for (int i = 0; i < defs.size(); ++i)
    if (defs[i].Name == name) return i;
  return -1;
}

TDataTableDocument::TDataTableDocument(TWorkspace& workspace, QObject* parent)
    : QObject(parent),
      FWorkspace(workspace),
      FTable(new TTableStore(this)),
      FDependent(new TTableStore(this)) {
  FTable->OnNewRecord = [](TTableStore& table) {
    const int date = DataColumnOf(table, DataTable::Date);
    if (date >= 0) table.SetValue(date, QDateTime::currentDateTime());
  };
  // Whatever posted or deleted a row (the grid, the navigator, a calculation), the file holds
  // it once the table is back to browsing.
  connect(FTable, &TTableStore::RecordChanged, this, [this] {
    if (FHolds == 0) RunHandler([this] { WriteIfPosted(); });
  });
}

TDataTableDocument::~TDataTableDocument() = default;

QString TDataTableDocument::PathOf(const QString& name) const {
  return FWorkspace.FILE_PATH + name + DataTable::Extension;
}

void TDataTableDocument::WriteIfPosted() {
  TTableStore& table = *FTable;
  if (FWritesHeld > 0) return;
  if (!table.Active() || table.State() != TDataSetState::dsBrowse || !table.Modified()) return;
  // Only the file this document opened: a table being made or moved is written by its maker.
  if (FPath.isEmpty() || table.FileName() != FPath) return;
  const int changes = table.ChangeCount();
  WriteOwnFile(table, [&] { table.WritePosted(FPath); });
  table.MarkSaved(changes);
}

void TDataTableDocument::Save() { WriteIfPosted(); }

TDataTableDocument::THold::THold(TDataTableDocument& document) : FDocument(document) {
  ++FDocument.FHolds;
}

TDataTableDocument::THold::~THold() { --FDocument.FHolds; }

// -- life

void TDataTableDocument::Open(const QString& name, const std::function<TEquationValues()>& values) {
  TTableStore& table = *FTable;
  PostAndClose(table);
  FPath.clear();
  table.SetIndexFieldNames(QString());
  const QString path = PathOf(name);
  table.SetFileName(path);
  if (!QFile::exists(path) || !OpenOrSetAside(name)) Create(name, values());
  table.Open();
  FPath = path;
}

bool TDataTableDocument::OpenOrSetAside(const QString& name) {
  // Its message is kept where the next start reads it until it is answered.
  std::optional<TRecordFileRepair> repair =
      quillfer::OpenOrSetAside(*FTable, {}, {}, FWorkspace.ROOTPATH);
  if (!repair) {
    // Only a table that is quick to write is sealed anew at its open; a larger one at its save.
    RenewOlderSeal(*FTable, FWorkspace.ROOTPATH, SealRunsWanted);
    return true;
  }
  // Only what is damaged was lost: the table opened on the rows that read (on a read-only folder
  // from memory, its file left as it is; an edit's write is refused there as any other).
  if (repair->KeptReadablePart()) {
    ReportRepair(repair);
    return true;
  }
  // On a read-only folder a file of which nothing reads stays as it is and nothing of it is
  // opened, as a newer Quillfer's table: no new table can be written in its place.
  if (repair->LeftAsItIs())
    throw EFileLeftAsItIs(DamagedFileLeftMessage(
        repair->File, repair->Reason,
        QStringLiteral("The equation \"%1\" is shown without its data table.").arg(name)));
  // The equation keeps its variables: a new table is made from them, and its saves work again.
  repair->Instead =
      QStringLiteral("A new, empty data table was made for the equation \"%1\".").arg(name);
  ReportRepair(repair);
  FUnreadable = repair->File;
  return false;
}

void TDataTableDocument::Close() {
  PostAndClose(*FTable);
  FTable->SetFileName(QString());
  FPath.clear();
}

void TDataTableDocument::CloseAtEnd() {
  {
    const THold once(*this);  // the post on the way writes nothing of its own
    try {
      PostAndClose(*FTable);
    } catch (...) {
      Drop();
      throw;
    }
  }
  FTable->SetFileName(QString());
  FPath.clear();
}

void TDataTableDocument::Drop() {
  TTableStore& table = *FTable;
  {
    const THold quiet(*this);
    if (table.State() == TDataSetState::dsEdit || table.State() == TDataSetState::dsInsert)
      table.Cancel();
    // A table without a file name closes without writing.
    table.SetFileName(QString());
    table.Close();
  }
  FPath.clear();
}

bool TDataTableDocument::Release(const QString& path) {
  if (FTable->FileName() != path) return false;
  const bool open = FTable->Active();
  PostAndClose(*FTable);
  FPath.clear();
  return open;
}

void TDataTableDocument::Reopen(const QString& path) {
  if (FTable->Active() || FTable->FileName() != path || !QFile::exists(path)) return;
  FTable->Open();
  FPath = path;
}

void TDataTableDocument::Create(const QString& name, const TEquationValues& values,
                                TFileCommit* commit, const QString& renamedFrom) {
  const THold held(*this);
  TTableStore& table = *FTable;
  const QString path = PathOf(name);
  // A renamed equation's table follows it, unless the new name already has a table.
  QString source = path;
  if (commit && !renamedFrom.isEmpty() && !QFile::exists(path) &&
      QFile::exists(PathOf(renamedFrom)))
    source = PathOf(renamedFrom);
  // Another equation's table is closed with its changes saved.
  if (table.FileName() != source || !QFile::exists(source)) {
    PostAndClose(table);
    FPath.clear();
  }
  table.SetFileName(source);
  bool owned = false;
  // A file of which nothing read was told already; it keeps its place until the new table is
  // written over it.
  const bool told = std::exchange(FUnreadable, QString()) == source;
  if (QFile::exists(source) && !table.Active() && !told) owned = OpenOrSetAside(name);
  if (!table.Active()) {
    QStringList columns;
    for (const TTableVariable& v : values.Variables) columns << v.Name;
    QVector<TFieldDef> fields = DataTable::Fields(columns);
    for (size_t v = 0; v < values.Variables.size(); ++v)
      fields[static_cast<int>(v) + 1].Owner = values.Variables[v].ID;
    table.SetFieldDefs(fields);
    table.CreateDataSet();
  } else if (owned) {
    OwnBoundColumns(table, values.Stored);
  }
  table.SetFileName(path);
  table.SetIndexFieldNames(DataTable::Index);
  WriteMirrorRow(values);
  if (!commit) {
    SaveDataTableFile(table);
    FPath = path;
    return;
  }
  commit->WriteTable(table);
  if (source != path) commit->Remove(source);
  FPath = path;
}

void TDataTableDocument::WriteMirrorRow(const TEquationValues& values) {
  TTableStore& table = *FTable;
  OwnBoundColumns(table, values.Variables);
  const std::vector<int> bound = BoundColumns(table.FieldDefs(), values.Variables);
  table.CheckBrowseMode();
  if (!table.Locate(DataTable::ID, {MirrorRowID})) {
    table.Append();
    table.SetValue(DataTable::ID, MirrorRowID);
  } else {
    table.Edit();
  }
  for (size_t v = 0; v < values.Variables.size() && v < values.Values.size(); ++v) {
    if (bound[v] < 0) continue;
    const std::optional<double>& value = values.Values[v];
    table.SetValue(bound[v], value ? QVariant(*value) : QVariant());
  }
  const int result = DataColumnOf(table, DataTable::Result);
  if (result >= 0) table.SetValue(result, values.Result);
  table.Post();
}

void TDataTableDocument::KeepMirrorRowAsData() {
  TTableStore& table = *FTable;
  if (!table.Locate(DataTable::ID, {MirrorRowID})) return;
  QVector<QVariant> row(table.FieldDefs().size());
  for (int f = 0; f < row.size(); ++f) row[f] = table.Value(f);
  table.Append();
  // The copy keeps the row's date (the time of the restructure's copy); only the number is its
  // own.
  for (int f = 0; f < row.size(); ++f)
    if (table.FieldDefs()[f].Name != DataTable::ID) table.SetValue(f, row[f]);
  table.Post();
}

// -- rows

void TDataTableDocument::Insert() { FTable->Append(); }

void TDataTableDocument::Edit() { FTable->Edit(); }

void TDataTableDocument::Post() {
  {
    const THold once(*this);
    FTable->Post();
  }
  WriteIfPosted();
}

void TDataTableDocument::Cancel() {
  {
    const THold once(*this);
    FTable->Cancel();
  }
  WriteIfPosted();
}

void TDataTableDocument::Delete() {
  {
    const THold once(*this);
    FTable->Delete();
  }
  WriteIfPosted();
}

void TDataTableDocument::SetCell(int column, const QVariant& value) {
  TTableStore& table = *FTable;
  if (table.State() == TDataSetState::dsBrowse) table.Edit();
  table.SetValue(column, value);
}

void TDataTableDocument::MoveTo(int recNo) {
  {
    // The step writes once after the table has moved: each record change on the way would try
    // (and, where the file cannot be written, say so) once more.
    const THold once(*this);
    FTable->MoveTo(recNo);
  }
  WriteIfPosted();
}

// -- calculation

std::vector<std::pair<QString, int>> TDataTableDocument::VariableColumns(
    const std::vector<TTableVariable>& variables) const {
  const std::vector<int> bound = BoundColumns(FTable->FieldDefs(), variables);
  std::vector<std::pair<QString, int>> columns;
  for (size_t v = 0; v < variables.size(); ++v) columns.emplace_back(variables[v].Name, bound[v]);
  return columns;
}

void TDataTableDocument::CopyDependentResults(const std::vector<TDependentLink>& links) {
  const TTableStore& headers = FWorkspace.Header();
  TTableStore& table = *FTable;
  TTableStore& dependent = *FDependent;
  {
    const THold held(*this);
    for (const TDependentLink& link : links) {
      if (link.Column < 0) continue;
      const QString supplier = StoredEquationName(headers, link.SecondaryID);
      if (supplier.isNull()) continue;
      dependent.Close();
      dependent.SetIndexFieldNames(QString());
      dependent.SetFileName(PathOf(supplier));
      dependent.Open();
      const int source = DataColumnOf(dependent, DataTable::Result);
      if (source < 0 || dependent.FieldIndex(DataTable::ID) < 0) continue;
      // Rows pair in the order they were made, in both tables: a sort of the grid changes
      // nothing of what is copied where.
      dependent.SetIndexFieldNames(DataTable::ID);
      const TOrderKept ordered(table);
      if (table.IndexFieldNames() != DataTable::ID) table.SetIndexFieldNames(DataTable::ID);
      for (table.First(), dependent.First(); !table.Eof() && !dependent.Eof();
           table.Next(), dependent.Next()) {
        const QVariant v = dependent.Value(source);
        if (v.isNull()) continue;
        table.Edit();
        table.SetValue(link.Column, v);
        table.Post();
      }
    }
    dependent.Close();
  }
  WriteIfPosted();
}

TRowOutcome TDataTableDocument::CalculateCurrent(
    TEquationEngine& engine, const QString& formula,
    const std::vector<std::pair<QString, int>>& variables) {
  TTableStore& table = *FTable;
  TRowCalculation row(engine, table, formula, variables);
  TRowOutcome outcome;
  outcome.Finite = row.CalculateRecord(table);
  outcome.Text = row.Text();
  outcome.Result = row.Result();
  outcome.Values = row.ValuesText();
  WriteIfPosted();
  return outcome;
}

TCalculationOutcome TDataTableDocument::Calculate(
    TEquationEngine& engine, const QString& formula,
    const std::vector<std::pair<QString, int>>& variables,
    const std::function<void(int done, int total)>& step) {
  TTableStore& table = *FTable;
  TCalculationOutcome outcome;
  if (!table.Active()) return outcome;
  // A row being typed is calculated with the others.
  table.CheckBrowseMode();
  if (table.IsEmpty()) return outcome;
  {
    const THold held(*this);
    const TOrderKept ordered(table);
    if (OrderUses(table, DataColumnOf(table, DataTable::Result)))
      table.SetIndexFieldNames(DataTable::ID);
    const int total = table.RecordCount();
    // One translator for the run: the formula is read once, each row gives only its values.
    TRowCalculation row(engine, table, formula, variables);
    // The table's listeners hear of the run once, at its end, not at every row.
    QSignalBlocker quiet(table);
    // The run leaves the table on the record it was on, the one the user chose in the grid,
    // before the order is put back.
    const auto back = qScopeGuard([&table, at = table.RecNo()] {
      RunHandler([&] {
        if (table.Active() && at > 0 && at <= table.RecordCount()) table.MoveTo(at);
      });
    });
    try {
      for (table.First(); !table.Eof() && !table.IsEmpty(); table.Next()) {
        if (!row.CalculateRecord(table) && outcome.Failed++ == 0) {
          outcome.FirstFailedID = table.AsInteger(DataTable::ID);
          outcome.FirstFailedValues = row.ValuesText();
          outcome.FirstFailedText = row.Text();
        }
        ++outcome.Done;
        outcome.LastText = row.Text();
        outcome.LastResult = row.Result();
        if (step) step(outcome.Done, total);
      }
    } catch (const EAbort&) {
      // Stopped by the user: the rows calculated keep their results.
      outcome.Stopped = true;
    } catch (...) {
      // The rows before the one that failed keep their results, in the file too.
      quiet.unblock();
      RunHandler([this] { WriteIfPosted(); });
      emit table.RecordChanged();
      throw;
    }
  }
  WriteIfPosted();
  emit table.RecordChanged();
  return outcome;
}

// -- variables against columns

bool TDataTableDocument::VariablesChanged(const std::vector<TTableVariable>& variables) const {
  return ColumnsDiffer(FTable->FieldDefs(), variables);
}

QString TDataTableDocument::AsidePath(const QString& name) const {
  for (int k = 1;; ++k) {
    const QString target =
        FWorkspace.FILE_PATH + name + QLatin1Char('@') + QString::number(k) + DataTable::Extension;
    if (!QFile::exists(target)) return target;
  }
}

TRestructureOutcome TDataTableDocument::Restructure(
    const QString& name, const TEquationValues& values,
    const std::function<void(int part, int parts)>& step) {
  TTableStore& table = *FTable;
  table.CheckBrowseMode();
  const TRestructure plan = RestructuredLayout(table.FieldDefs(), values.Variables);
  TRestructureOutcome outcome;
  // The values of removed variables go to no other variable: the table as it was is kept.
  for (const int dropped : plan.Dropped)
    if (table.FieldHoldsValues(dropped)) outcome.Removed << table.FieldDefs()[dropped].Name;
  // A text column becomes a number column: a text that reads as no number has no place in it.
  for (const int converted : plan.Converted)
    for (int recNo = 1; recNo <= table.RecordCount(); ++recNo) {
      if (!ReadsAsNumber(table.StoredValue(recNo, converted))) {
        outcome.NotNumbers << table.FieldDefs()[converted].Name;
        break;
      }
      if (recNo % RowsPerReport == 0) ReportRows(recNo, table.RecordCount());
    }
  if (!outcome.Removed.isEmpty() || !outcome.NotNumbers.isEmpty())
    outcome.KeptCopy = AsidePath(name);
  const THold held(*this);
  const TTableStore::TSnapshot before = table.Snapshot();
  TTableRollback rollback;
  rollback.Keep(table);
  // Every old row becomes a row of the new table with its number, its result and the values of
  // every variable the equation still has, wherever its column stood and whatever it is named
  // now; its date is the time of the copy, as a row made now has. The old table lives on in
  // memory only, so that no file of the data folder (the table of an equation named A among
  // them) is taken for it.
  QVector<QVariant> fill(plan.Fields.size());
  for (int f = 0; f < plan.Fields.size(); ++f)
    if (plan.Fields[f].Name == DataTable::Date) fill[f] = QDateTime::currentDateTime();
  if (step) step(0, 3);
  table.Restructure(plan.Fields, plan.From, fill);
  KeepMirrorRowAsData();
  WriteMirrorRow(values);
  TFileCommit commit(FWorkspace.ROOTPATH);
  if (step) step(1, 3);
  if (!outcome.KeptCopy.isEmpty())
    commit.WriteSealed(outcome.KeptCopy, [&before](TSealedTarget& temporary) {
      TTableStore::WriteSnapshot(before, temporary);
    });
  if (step) step(2, 3);
  commit.WriteTable(table);
  if (step) step(3, 3);
  commit.Commit();
  rollback.Release();
  FPath = table.FileName();
  return outcome;
}

}  // namespace quillfer
