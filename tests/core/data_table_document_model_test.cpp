// Seeded random sequences of what a user does to an equation's data table, applied to the open
// data table without a window and to a small model of the rows and of the table file: inserting,
// typing into cells, posting, cancelling and deleting rows, Calculate (with the results of a
// linked equation), changing the variables and rebuilding the table for them, saving the
// equation, closing and reopening; between them a backup and its restore, a CSV import and
// equations received from a LAN peer, each with a table named like this one. After every step the
// table and its file hold what the model says: every posted row is in the file at once, as a
// program stopped there would leave it, a restore puts back what the backup held, an import or a
// merge never touches the open table, and the data folder holds no file but the tables (and the
// folders a restore keeps what it replaced in). A failure prints the seed and the steps.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "app/core/backup/backup_restore.h"
#include "app/core/data_tables/data_table_document.h"
#include "app/core/engine_door/equation_engine.h"
#include "app/core/equations/equation_document.h"
#include "app/core/equations/record_layouts.h"
#include "app/core/exchange/csv_exchange.h"
#include "app/core/exchange/csv_file.h"
#include "app/core/sharing/lan_merge.h"
#include "app/core/sharing/transfer_tables.h"
#include "app/core/workspace/work_host.h"
#include "app/core/workspace/workspace.h"
#include "app/platform/table_file_format.h"
#include "app/platform/table_store.h"
#include "core/sum_engine.h"
#include "core/yes_dialogs.h"

namespace quillfer {
namespace {

using namespace records;
using TValue = std::optional<double>;

using TSumEngine = TModelSumEngine;

struct TModelVariable {
  qint64 ID = 0;
  QString Name;
  TValue Value;
};
struct TModelColumn {
  qint64 Owner = 0;
  QString Name;
};
struct TModelRow {
  std::map<qint64, TValue> Values;  // by the owner of the column
  TValue Result;
};
using TModelRows = std::map<qint64, TModelRow>;  // by ID

enum class TPending { None, Insert, Edit };

struct TModel {
  std::vector<TModelVariable> Variables;
  TValue Total;  // the equation's stored result
  std::vector<TModelColumn> Columns;
  TModelRows Rows;  // posted; the file holds the same
  qint64 NextID = 2;
  TPending Pending = TPending::None;
  qint64 EditID = 0;
  TModelRow Buffer;
  qint64 NextVariableID = 100;
  int SetAside = 0;
  QStringList Others;  // the tables of other equations that imports and merges made
  int Restores = 0;  // restores that replaced files: each keeps them in a folder of the data folder

  std::set<qint64> Forgotten;  // owners of columns that no record owns any more
  // A variable without a column takes a column of its name that no record owns.
  void TakeForgotten() {
    for (TModelColumn& c : Columns) {
      if (!Forgotten.count(c.Owner)) continue;
      const auto named = std::find_if(Variables.begin(), Variables.end(),
                                      [&c](const TModelVariable& v) { return v.Name == c.Name; });
      if (named == Variables.end() || ColumnOf(named->ID)) continue;
      for (auto& [id, r] : Rows) {
        const auto value = r.Values.find(c.Owner);
        if (value == r.Values.end()) continue;
        r.Values[named->ID] = value->second;
        r.Values.erase(value);
      }
      c.Owner = named->ID;
    }
  }
  const TModelColumn* ColumnOf(qint64 owner) const {
    for (const TModelColumn& c : Columns)
      if (c.Owner == owner) return &c;
    return nullptr;
  }
  int ColumnIndex(qint64 owner) const {  // in the table: ID comes first
    for (size_t c = 0; c < Columns.size(); ++c)
      if (Columns[c].Owner == owner) return static_cast<int>(c) + 1;
    return -1;
  }
  bool ColumnsDiffer() const {
    for (const TModelVariable& v : Variables) {
      const TModelColumn* c = ColumnOf(v.ID);
      const bool named = std::any_of(Columns.begin(), Columns.end(), [&](const TModelColumn& o) {
        return o.Name == v.Name && Forgotten.count(o.Owner);
      });
      if (!c ? !named : c->Name != v.Name) return true;
    }
    return false;
  }
  QStringList Layout() const {
    QStringList names{DataTable::ID};
    for (const TModelColumn& c : Columns) names << c.Name;
    return names << DataTable::Result << DataTable::Date;
  }
  void PostPending() {
    if (Pending == TPending::Insert) Rows[NextID++] = Buffer;
    if (Pending == TPending::Edit) Rows[EditID] = Buffer;
    Pending = TPending::None;
  }
  void WriteMirror() {
    // A column of a record the equation no longer has is the table's own from the equation's
    // next write on, and then goes to a variable of its name that has none.
    for (const TModelColumn& c : Columns)
      if (std::none_of(Variables.begin(), Variables.end(),
                       [&c](const TModelVariable& v) { return v.ID == c.Owner; }))
        Forgotten.insert(c.Owner);
    TakeForgotten();
    TModelRow& row = Rows[MirrorRowID];
    for (const TModelVariable& v : Variables)
      if (ColumnOf(v.ID)) row.Values[v.ID] = v.Value;
    row.Result = Total;
  }
  TEquationValues Values() const {
    TEquationValues values;
    for (const TModelVariable& v : Variables) {
      values.Variables.push_back({v.ID, v.Name});
      values.Values.push_back(v.Value);
    }
    values.Result = Total ? QVariant(*Total) : QVariant();
    values.Stored = values.Variables;
    return values;
  }
};

QString Text(const TValue& v) { return v ? QString::number(*v, 'g', 15) : QStringLiteral("-"); }
TValue ValueOf(const QVariant& v) { return v.isNull() ? TValue() : TValue(v.toDouble()); }

// A table's rows by ID, each as "column=value" texts, as the model or a table shows them.
using TShown = std::map<qint64, QStringList>;

TShown Shown(const TModel& model) {
  TShown shown;
  for (const auto& [id, row] : model.Rows) {
    QStringList& texts = shown[id];
    for (const TModelColumn& c : model.Columns) {
      const auto v = row.Values.find(c.Owner);
      texts << c.Name + "=" + Text(v == row.Values.end() ? TValue() : v->second);
    }
    texts << "Result=" + Text(row.Result);
  }
  return shown;
}

TShown Shown(const QVector<TFieldDef>& fields, const std::vector<QVector<QVariant>>& rows) {
  TShown shown;
  for (const QVector<QVariant>& values : rows) {
    QStringList& texts = shown[values[0].toLongLong()];
    for (int f = 1; f + 1 < fields.size(); ++f)
      texts << fields[f].Name + "=" + Text(ValueOf(values[f]));
  }
  return shown;
}

std::string Describe(const TShown& shown) {
  std::string text;
  for (const auto& [id, texts] : shown)
    text += std::to_string(id) + ": " + texts.join(' ').toStdString() + "\n";
  return text;
}

class DataTableDocumentModel : public ::testing::Test {
 protected:
  static constexpr int kDependentRows = 4;

  // A working folder holding the supplying equation Dep (in the header file) and its table.
  void StartFolder(QRandomGenerator& random) {
    Folder.emplace(TempBase() + QStringLiteral("/dtdoc-XXXXXX"));
    ASSERT_TRUE(Folder->isValid());
    {
      TWorkspace writer;
      writer.SetRoot(Folder->path());
      writer.CreateFolders();
      writer.OpenHeaderTables();
      writer.Header().Append();
      writer.Header().SetValue(Header::FileName, QStringLiteral("Dep"));
      writer.Header().Post();
      DependentID = writer.Header().AsInteger(Header::ID);
      // The equation whose table is open: a restore puts back the tables of stored equations.
      writer.Header().Append();
      writer.Header().SetValue(Header::FileName, QStringLiteral("Main"));
      writer.Header().Post();
      writer.Header().SaveToFile();
      writer.CloseTables();
    }
    Work.emplace();
    Work->SetRoot(Folder->path());
    Work->OpenHeaderTables();
    TTableStore dep;
    dep.SetFileName(Work->FILE_PATH + QStringLiteral("Dep.cds"));
    dep.SetFieldDefs(DataTable::Fields({QStringLiteral("d")}));
    dep.CreateDataSet();
    DependentResults.clear();
    for (int r = 0; r < kDependentRows; ++r) {
      dep.Append();
      const TValue result = random.bounded(4) == 0 ? TValue() : TValue(random.bounded(6) - 1);
      DependentResults.push_back(result);
      dep.SetValue(DataTable::Result, result ? QVariant(*result) : QVariant());
      dep.Post();
    }
    dep.Close();
    RootEntries = QDir(Folder->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
  }

  static QString TempBase() {
    // Every posted row is written whole to the disk: a memory disk keeps thousands of runs fast.
    return QDir(QStringLiteral("/dev/shm")).exists() &&
                   QFileInfo(QStringLiteral("/dev/shm")).isWritable()
               ? QStringLiteral("/dev/shm")
               : QDir::tempPath();
  }

  // The variable and link files, which only the actions that store equations need (opened
  // for every run, closing them would take most of its time).
  void OpenRecordTables() {
    if (Work->Variables().Active()) return;
    Work->OpenVariableTables();
    Work->OpenLinkTable();
  }

  QString MainPath() const { return Work->FILE_PATH + QStringLiteral("Main.cds"); }

  // The model and the document agree; an empty text when they do.
  std::string Check(TDataTableDocument& doc, const TModel& model, bool open) {
    std::string why;
    const auto differ = [&why](const std::string& what) { why += what + "\n"; };
    // The file: every posted row, nothing pending.
    if (!QFile::exists(MainPath())) return "the table file is missing";
    const TTableFileContent file = ReadTableFile(MainPath());
    QStringList fileColumns;
    for (const TFieldDef& f : file.FieldDefs) fileColumns << f.Name;
    if (fileColumns != model.Layout())
      differ("file columns " + fileColumns.join(',').toStdString() + " instead of " +
             model.Layout().join(',').toStdString());
    else if (Shown(file.FieldDefs, file.Rows) != Shown(model))
      differ("the file holds\n" + Describe(Shown(file.FieldDefs, file.Rows)) + "instead of\n" +
             Describe(Shown(model)));
    // The data folder holds the tables and the copies kept of them, nothing temporary.
    QStringList expected{QStringLiteral("Dep.cds"), QStringLiteral("Main.cds")};
    for (int k = 1; k <= model.SetAside; ++k) expected << QStringLiteral("Main@%1.cds").arg(k);
    expected << model.Others;
    expected.sort();
    QStringList files = QDir(Work->FILE_PATH).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    const qsizetype asides = files.removeIf(
        [](const QString& f) { return f.startsWith(QStringLiteral("Before restore ")); });
    files.sort();
    if (files != expected) differ("the data folder holds " + files.join(',').toStdString());
    if (asides != model.Restores)
      differ(std::to_string(asides) + " folders of what restores replaced");
    QStringList root = QDir(Folder->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    // The record files are written by the actions that store equations.
    for (const QLatin1String& record : {Header::File, Variables::File, Links::File})
      if (!RootEntries.contains(record)) root.removeOne(record);
    if (root != RootEntries) differ("the working folder holds " + root.join(',').toStdString());
    if (!open) return why;
    // The open table.
    TTableStore& table = doc.Table();
    if (doc.Path() != MainPath()) differ("the path is " + doc.Path().toStdString());
    if (!table.Active()) return why + "the table is not open";
    QStringList columns;
    for (const TFieldDef& f : table.FieldDefs()) columns << f.Name;
    if (columns != model.Layout())
      differ("table columns " + columns.join(',').toStdString());
    else {
      std::vector<QVector<QVariant>> rows;
      for (int r = 1; r <= table.RecordCount(); ++r) {
        QVector<QVariant> values;
        for (int f = 0; f < columns.size(); ++f) values << table.StoredValue(r, f);
        rows.push_back(values);
      }
      if (Shown(table.FieldDefs(), rows) != Shown(model))
        differ("the table holds\n" + Describe(Shown(table.FieldDefs(), rows)));
    }
    const TDataSetState state = table.State();
    const TPending pending = state == TDataSetState::dsInsert ? TPending::Insert
                             : state == TDataSetState::dsEdit ? TPending::Edit
                                                              : TPending::None;
    if (pending != model.Pending) differ("the table's state differs");
    if (doc.VariablesChanged(model.Values().Variables) != model.ColumnsDiffer())
      differ("VariablesChanged differs");
    return why;
  }

  void SetUp() override { SetDialogService(&Dialogs); }
  void TearDown() override { SetDialogService(nullptr); }

  std::optional<QTemporaryDir> Folder;
  std::optional<QTemporaryDir> Away;  // backups, files to import and transfers
  TYesDialogs Dialogs;
  TWorkHost Host;
  TEquationDocument Edit;  // nothing is edited: the gates let every action pass
  std::optional<TWorkspace> Work;
  qint64 DependentID = 0;
  std::vector<TValue> DependentResults;
  QStringList RootEntries;
};

int Below(QRandomGenerator& random, qint64 n) {
  return static_cast<int>(random.bounded(static_cast<quint32>(n)));
}

TValue RandomValue(QRandomGenerator& random) {
  static const double kValues[] = {0, 1, 2, 3, 5, 8, 0.5, -4};
  if (random.bounded(6) == 0) return TValue();
  return kValues[random.bounded(8)];
}

// The sequences are shared among shards that ctest runs side by side; each keeps its seed.
constexpr int kModelShards = 8;

class DataTableDocumentRandomModel : public DataTableDocumentModel,
                                     public ::testing::WithParamInterface<int> {};

TEST_P(DataTableDocumentRandomModel, RandomSequencesKeepTheTableAndItsFileAsTheModelSays) {
  const int sequences = 3000;
  const int steps = 24;
  const QStringList names{"a", "b", "c", "d", "e", "f"};
  for (int seed = 1 + GetParam(); seed <= sequences; seed += kModelShards) {
    QRandomGenerator random(static_cast<quint32>(seed));
    StartFolder(random);
    if (HasFatalFailure()) return;
    TModel model;
    model.Variables = {{11, "a", 1.0}, {12, "b", TValue()}};
    model.Total = 4.0;
    TDataTableDocument doc(*Work);
    Away.emplace(TempBase() + QStringLiteral("/dtaway-XXXXXX"));
    std::optional<TModel> backedUp;
    QStringList done;
    const auto fail = [&](const std::string& why) {
      ADD_FAILURE() << "seed " << seed << ", steps:\n  " << done.join("\n  ").toStdString() << "\n"
                    << why;
    };
    doc.Open(QStringLiteral("Main"), [&model] { return model.Values(); });
    for (const TModelVariable& v : model.Variables) model.Columns.push_back({v.ID, v.Name});
    model.WriteMirror();
    done << "open Main";
    bool open = true;
    std::string why = Check(doc, model, open);
    for (int step = 0; step < steps && why.empty(); ++step) {
      TTableStore& table = doc.Table();
      int kind = static_cast<int>(random.bounded(13));
      // Now and then a backup, a restore, an import or a merge instead.
      if (random.bounded(18) == 0) kind = 13 + static_cast<int>(random.bounded(4));
      if (!open && kind != 12) continue;
      switch (kind) {
        case 0:
          doc.Insert();
          model.PostPending();
          model.Pending = TPending::Insert;
          model.Buffer = TModelRow();
          done << "insert";
          break;
        case 1:
        case 2: {  // a value typed into a cell of the current row
          if (model.Columns.empty()) break;
          if (model.Pending == TPending::None) {
            if (table.IsEmpty()) break;
            model.Pending = TPending::Edit;
            model.EditID = table.AsInteger(DataTable::ID);
            model.Buffer = model.Rows.at(model.EditID);
          }
          const TModelColumn& column =
              model.Columns[Below(random, static_cast<qint64>(model.Columns.size()))];
          const TValue value = RandomValue(random);
          doc.SetCell(model.ColumnIndex(column.Owner), value ? QVariant(*value) : QVariant());
          model.Buffer.Values[column.Owner] = value;
          done << "type " + Text(value) + " into " + column.Name;
          break;
        }
        case 3: {  // another row chosen
          if (table.IsEmpty()) break;
          model.PostPending();
          const int recNo = 1 + Below(random, table.RecordCount());
          doc.MoveTo(recNo);
          done << QStringLiteral("choose row %1").arg(recNo);
          break;
        }
        case 4:
          doc.Post();
          model.PostPending();
          done << "post";
          break;
        case 5:
          doc.Cancel();
          model.Pending = TPending::None;
          done << "cancel";
          break;
        case 6: {
          if (model.Pending == TPending::Insert) {
            model.Pending = TPending::None;
          } else {
            if (model.Pending == TPending::Edit) model.Pending = TPending::None;
            if (table.IsEmpty()) break;
            model.Rows.erase(table.AsInteger(DataTable::ID));
          }
          doc.Delete();
          done << "delete";
          break;
        }
        case 7: {  // Calculate, with or without the linked equation's results
          const bool dependents = random.bounded(2) == 0;
          model.PostPending();
          // The link names variable b (ID 12) while the equation has it.
          const std::vector<TTableVariable> variables = model.Values().Variables;
          int target = -1;
          for (size_t v = 0; v < variables.size(); ++v)
            if (variables[v].ID == 12) target = doc.VariableColumns(variables)[v].second;
          if (dependents) {
            doc.CopyDependentResults({{DependentID, target}, {DependentID + 99, 1}});
            const qint64 owner = target > 0 ? model.Columns[target - 1].Owner : 0;
            auto row = model.Rows.begin();
            for (size_t d = 0; target > 0 && d < DependentResults.size() && row != model.Rows.end();
                 ++d, ++row)
              if (DependentResults[d]) row->second.Values[owner] = DependentResults[d];
          }
          TSumEngine engine;
          const TCalculationOutcome outcome =
              doc.Calculate(engine, QStringLiteral("sum"), doc.VariableColumns(variables));
          int failed = 0;
          for (auto& [id, row] : model.Rows) {
            double sum = 0;
            for (const TModelVariable& v : model.Variables) {
              const auto value = row.Values.find(v.ID);
              if (model.ColumnOf(v.ID) && value != row.Values.end() && value->second)
                sum += *value->second;
            }
            row.Result = sum == TSumEngine::kFailing ? TValue() : TValue(sum);
            failed += sum == TSumEngine::kFailing;
          }
          if (outcome.Done != static_cast<int>(model.Rows.size()) || outcome.Failed != failed)
            why += "Calculate counted " + std::to_string(outcome.Done) + " rows, " +
                   std::to_string(outcome.Failed) + " failed\n";
          done << (dependents ? "calculate with dependents" : "calculate");
          break;
        }
        case 8: {  // a variable changed on the Equations tab
          const int change = static_cast<int>(random.bounded(4));
          if (change == 0 && model.Variables.size() < 4) {
            QString name;
            do name = names[Below(random, names.size())];
            while (std::any_of(model.Variables.begin(), model.Variables.end(),
                               [&name](const TModelVariable& v) { return v.Name == name; }));
            model.Variables.push_back({model.NextVariableID++, name, RandomValue(random)});
            done << "add variable " + name;
          } else if (change == 1 && model.Variables.size() > 1) {
            const int v = Below(random, static_cast<qint64>(model.Variables.size()));
            done << "remove variable " + model.Variables[v].Name;
            model.Variables.erase(model.Variables.begin() + v);
          } else if (change == 2) {
            TModelVariable& v =
                model.Variables[Below(random, static_cast<qint64>(model.Variables.size()))];
            const QString name = names[Below(random, names.size())];
            if (std::any_of(model.Variables.begin(), model.Variables.end(),
                            [&name](const TModelVariable& o) { return o.Name == name; }))
              break;
            done << "rename " + v.Name + " to " + name;
            v.Name = name;
          } else {
            TModelVariable& v =
                model.Variables[Below(random, static_cast<qint64>(model.Variables.size()))];
            v.Value = RandomValue(random);
            model.Total = RandomValue(random);
            done << "value of " + v.Name + " " + Text(v.Value) + ", result " + Text(model.Total);
          }
          break;
        }
        case 9: {  // the table rebuilt for the variables
          model.PostPending();
          model.TakeForgotten();
          const TRestructureOutcome outcome =
              doc.Restructure(QStringLiteral("Main"), model.Values());
          QStringList removed;
          std::vector<TModelColumn> columns;
          for (const TModelVariable& v : model.Variables) columns.push_back({v.ID, v.Name});
          for (const TModelColumn& c : model.Columns) {
            const bool kept =
                std::any_of(model.Variables.begin(), model.Variables.end(),
                            [&c](const TModelVariable& v) { return v.ID == c.Owner; });
            const bool held = std::any_of(model.Rows.begin(), model.Rows.end(), [&c](auto& r) {
              const auto v = r.second.Values.find(c.Owner);
              return v != r.second.Values.end() && v->second.has_value();
            });
            if (!kept && held) removed << c.Name;
          }
          for (auto& [id, row] : model.Rows) {
            std::map<qint64, TValue> values;
            for (const TModelColumn& c : columns)
              if (row.Values.count(c.Owner)) values[c.Owner] = row.Values[c.Owner];
            row.Values = values;
          }
          model.Columns = columns;
          // The old mirror row stays as a row of its own; the equation gets a new one.
          if (model.Rows.count(MirrorRowID)) model.Rows[model.NextID++] = model.Rows[MirrorRowID];
          model.WriteMirror();
          if (!removed.isEmpty()) ++model.SetAside;
          if (outcome.Removed != removed)
            why += "Restructure names removed " + outcome.Removed.join(',').toStdString() + "\n";
          done << "restructure";
          break;
        }
        case 10:  // the equation saved: its values into the mirror row
          model.PostPending();
          doc.Create(QStringLiteral("Main"), model.Values());
          model.WriteMirror();
          done << "save the equation";
          break;
        case 11:
          doc.Close();
          model.PostPending();
          open = false;
          done << "close";
          break;
        case 12:
          if (open) break;
          doc.Open(QStringLiteral("Main"), [&model] { return model.Values(); });
          open = true;
          done << "reopen";
          break;
        case 13: {  // a backup of the record files and the tables
          TBackupRestore backup(*Work, Edit, doc.Table(), Host);
          backup.BackupFiles(Away->path());
          // What is still being typed is not part of the backup.
          backedUp = model;
          backedUp->Pending = TPending::None;
          done << "backup";
          break;
        }
        case 14: {  // the backup restored, the table opened again as the views show it
          if (!backedUp) break;
          TBackupRestore backup(*Work, Edit, doc.Table(), Host);
          Dialogs.Shown.clear();
          backup.RestoreFiles(Away->path());
          // A restore that found every file as the backup has it keeps nothing aside, and makes
          // no folder for it.
          const bool keptAside = !Dialogs.Shown.isEmpty() &&
                                 Dialogs.Shown.back().contains(QStringLiteral(
                                     "\nThe files it replaced or moved aside are kept in "));
          const int restores = model.Restores + (keptAside ? 1 : 0);
          // The copies kept of the table's old layouts belong to Main, as its table does: those
          // of the backup come back, and those made since stay. Their count never fell since.
          const int kept = model.SetAside;
          model = *backedUp;
          model.Restores = restores;
          model.SetAside = kept;
          doc.Open(QStringLiteral("Main"), [&model] { return model.Values(); });
          done << "restore";
          if (Dialogs.Shown.isEmpty() || !Dialogs.Shown.back().startsWith("Restore from "))
            why += "the restore said " + Dialogs.Shown.join(" | ").toStdString() + "\n";
          break;
        }
        case 15: {  // a CSV file named like this equation imported as a new equation
          OpenRecordTables();
          const QString path = Away->path() + QStringLiteral("/import/Main.csv");
          QDir().mkpath(QFileInfo(path).path());
          TTableStore rows;
          rows.SetFieldDefs(DataTable::Fields({QStringLiteral("q")}));
          rows.CreateDataSet();
          const int count = Below(random, 3);
          for (int r = 0; r < count; ++r) {
            rows.Append();
            rows.SetValue(QStringLiteral("q"), static_cast<double>(r));
            rows.Post();
          }
          TCsvHeader head{{Header::FileName, Header::FileDesc, Header::Equation},
                          {QStringLiteral("Main"), QString(), QStringLiteral("q")}};
          SaveCsvFile(path, CsvFileText(head, rows));
          TCsvTransfer csv(*Work, Edit, doc.Table(), Host,
                           TCsvSources{{}, {}, [] { return std::make_unique<TSumEngine>(); }});
          const QString name = csv.ReadCsvFile(path);
          done << "import Main.csv as " + name;
          if (name.isEmpty() || name.compare("Main", Qt::CaseInsensitive) == 0)
            why += "imported as \"" + name.toStdString() + "\"\n";
          else if (ReadTableFile(Work->FILE_PATH + name + DataTable::Extension).Rows.size() !=
                   static_cast<size_t>(count))
            why += "the imported table does not hold the file's rows\n";
          model.Others << name + DataTable::Extension;
          break;
        }
        case 16: {  // an equation named like this one received from a LAN peer with its table
          OpenRecordTables();
          const QString folder = Away->path() + QStringLiteral("/transfer%1").arg(step);
          QDir().mkpath(folder);
          TTableFileContent headers{Header::Fields(), 1, {}};
          QVector<QVariant> header(Header::Fields().size());
          header[0] = 1;
          header[1] = QStringLiteral("Main");
          headers.Rows.push_back(header);
          WriteTableFile(folder + '/' + transfer::Headers, headers);
          TTableStore sent;
          sent.SetFileName(folder + QStringLiteral("/Main.cds"));
          sent.SetFieldDefs(DataTable::Fields({QStringLiteral("p")}));
          sent.CreateDataSet();
          const int count = 1 + Below(random, 3);
          for (int r = 0; r < count; ++r) {
            sent.Append();
            sent.SetValue(QStringLiteral("p"), 9.0);
            sent.Post();
          }
          sent.Close();
          TLanMerge merge(*Work, Host, {{transfer::Headers, folder + '/' + transfer::Headers}});
          merge.AddFiles({{QStringLiteral("Main.cds"), folder + QStringLiteral("/Main.cds")}});
          const TMergeOutcome outcome = merge.MergeReceivedHeaders({});
          const QString prefix = QStringLiteral("Main as ");
          const QString name = outcome.Added.size() == 1 && outcome.Added[0].startsWith(prefix)
                                   ? outcome.Added[0].mid(prefix.size())
                                   : QString();
          done << "merge Main from a peer as " + name;
          if (name.isEmpty()) {
            why += "merged " + outcome.Added.join(',').toStdString() + "\n";
            break;
          }
          if (ReadTableFile(Work->FILE_PATH + name + DataTable::Extension).Rows.size() !=
              static_cast<size_t>(count))
            why += "the received table does not hold the rows sent\n";
          model.Others << name + DataTable::Extension;
          break;
        }
      }
      if (why.empty()) why = Check(doc, model, open);
    }
    if (!why.empty()) {
      fail(why);
      return;
    }
    doc.Close();
    Work.reset();
    Folder.reset();
    Away.reset();
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, DataTableDocumentRandomModel, ::testing::Range(0, kModelShards));

// A rebuild gives the equation a new mirror row and keeps every row it had, the old mirror row
// among them with its values, under the next number.
TEST_F(DataTableDocumentModel, RebuildingAddsOneRowAndKeepsTheOldMirrorRow) {
  QRandomGenerator random(3);
  StartFolder(random);
  TModel model;
  model.Variables = {{11, "a", 1.0}};
  model.Total = 1.0;
  TDataTableDocument doc(*Work);
  doc.Open(QStringLiteral("Main"), [&model] { return model.Values(); });
  doc.Insert();
  doc.SetCell(1, 7.0);
  doc.Post();
  model.Variables = {{12, "b", 2.0}, {11, "a", 3.0}};
  model.Total = 5.0;
  // A second early: a stored date keeps its own precision.
  const QDateTime copied = QDateTime::currentDateTime().addSecs(-1);
  doc.Restructure(QStringLiteral("Main"), model.Values());
  const TTableFileContent file = ReadTableFile(MainPath());
  ASSERT_EQ(file.Rows.size(), 3u);
  // ID, b, a, Result, Date
  EXPECT_EQ(file.Rows[0][0].toLongLong(), MirrorRowID);
  EXPECT_EQ(file.Rows[0][1].toDouble(), 2.0);
  EXPECT_EQ(file.Rows[0][2].toDouble(), 3.0);
  EXPECT_EQ(file.Rows[0][3].toDouble(), 5.0);
  EXPECT_EQ(file.Rows[1][0].toLongLong(), 2);
  EXPECT_EQ(file.Rows[1][2].toDouble(), 7.0);
  EXPECT_EQ(file.Rows[2][0].toLongLong(), 3) << "the old mirror row takes the next number";
  EXPECT_TRUE(file.Rows[2][1].isNull());
  EXPECT_EQ(file.Rows[2][2].toDouble(), 1.0);
  EXPECT_EQ(file.Rows[2][3].toDouble(), 1.0);
  EXPECT_GE(file.Rows[2][4].toDateTime(), copied) << "a copied row is dated by the copy";
  EXPECT_EQ(doc.Table().RecordCount(), 3);
}

// The rows of a rebuilt table are copies made by the rebuild: each is dated by the copy, as a row
// made then would be, whatever date the old row had.
TEST_F(DataTableDocumentModel, RebuildingDatesEveryRowByTheCopy) {
  QRandomGenerator random(5);
  StartFolder(random);
  TModel model;
  model.Variables = {{11, "a", 1.0}};
  model.Total = 1.0;
  TDataTableDocument doc(*Work);
  doc.Open(QStringLiteral("Main"), [&model] { return model.Values(); });
  doc.Insert();
  doc.SetCell(1, 7.0);
  doc.Post();
  TTableStore& table = doc.Table();
  const QDateTime longAgo(QDate(2001, 2, 3), QTime(4, 5, 6));
  for (int recNo = 1; recNo <= table.RecordCount(); ++recNo) {
    table.MoveTo(recNo);
    table.Edit();
    table.SetValue(DataTable::Date, longAgo);
    table.Post();
  }
  model.Variables.push_back({12, "b", 2.0});
  // A second early: a stored date keeps its own precision.
  const QDateTime copied = QDateTime::currentDateTime().addSecs(-1);
  doc.Restructure(QStringLiteral("Main"), model.Values());
  const TTableFileContent file = ReadTableFile(MainPath());
  ASSERT_EQ(file.Rows.size(), 3u);
  const int date = static_cast<int>(file.FieldDefs.size()) - 1;
  ASSERT_EQ(file.FieldDefs[date].Name, DataTable::Date);
  for (const QVector<QVariant>& row : file.Rows) {
    EXPECT_GE(row[date].toDateTime(), copied) << "row " << row[0].toLongLong();
    EXPECT_LE(row[date].toDateTime(), QDateTime::currentDateTime().addSecs(1));
  }
}

// The rebuilt table keeps no copy of the old one under a name of the data folder: a file named
// like a table there may be another equation's (A.cds is the table of the equation A).
TEST_F(DataTableDocumentModel, RebuildingLeavesEveryOtherTableOfTheFolderAlone) {
  QRandomGenerator random(7);
  StartFolder(random);
  const QString other = Work->FILE_PATH + QStringLiteral("A.cds");
  {
    TTableStore a;
    a.SetFileName(other);
    a.SetFieldDefs(DataTable::Fields({QStringLiteral("z")}));
    a.CreateDataSet();
    a.Append();
    a.SetValue(QStringLiteral("z"), 42.0);
    a.Post();
    a.Close();
  }
  TModel model;
  model.Variables = {{11, "a", 1.0}};
  TDataTableDocument doc(*Work);
  doc.Open(QStringLiteral("Main"), [&model] { return model.Values(); });
  model.Variables.push_back({12, "b", 2.0});
  doc.Restructure(QStringLiteral("Main"), model.Values());
  const TTableFileContent a = ReadTableFile(other);
  ASSERT_EQ(a.Rows.size(), 1u);
  EXPECT_EQ(a.FieldDefs[1].Name, "z");
  EXPECT_EQ(a.Rows[0][1].toDouble(), 42.0);
  QStringList files = QDir(Work->FILE_PATH).entryList(QDir::Files);
  files.sort();
  EXPECT_EQ(files, QStringList({"A.cds", "Dep.cds", "Main.cds"}));
}

}  // namespace
}  // namespace quillfer
