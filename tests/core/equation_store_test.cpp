// The equation store against a small model of every record: seeded random runs of what a user
// does to the current equation (header and variable edits, rows added and deleted, renames of
// linked variables, Save, drop, another equation made current or added, an equation deleted),
// interleaved with what else changes the records (a CSV import, a backup and a restore of it,
// equations received from a LAN peer), each step checked against the model's headers, variables
// and links, and the document against what it should show. A failing run prints its seed and its
// steps.
#include "app/core/equations/equation_store.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <tuple>

#include "app/core/backup/backup_restore.h"
#include "app/core/equations/equation_document.h"
#include "app/core/equations/equation_names.h"
#include "app/core/equations/link_store.h"
#include "app/core/equations/record_layouts.h"
#include "app/core/exchange/csv_exchange.h"
#include "app/core/exchange/csv_file.h"
#include "app/core/sharing/lan_merge.h"
#include "app/core/sharing/transfer_tables.h"
#include "app/core/workspace/work_host.h"
#include "app/core/workspace/workspace.h"
#include "app/platform/dialog_service.h"
#include "app/platform/file_commit.h"
#include "app/platform/table_file_format.h"
#include "app/platform/table_store.h"
#include "core/sum_engine.h"
#include "core/yes_dialogs.h"

namespace quillfer {
namespace {

using namespace records;

// -- the model

struct MVariable {
  QString Name;
  QString Description;
  std::optional<double> Value;
};

struct MEquation {
  QString Name;
  QString Description;
  QString Formula;
  std::map<qint64, MVariable> Variables;  // by record ID
};

struct MLink {
  qint64 Primary = 0;
  qint64 Secondary = 0;
  QString Field;
  bool operator<(const MLink& o) const {
    return std::tie(Primary, Secondary, Field) < std::tie(o.Primary, o.Secondary, o.Field);
  }
  bool operator==(const MLink& o) const {
    return std::tie(Primary, Secondary, Field) == std::tie(o.Primary, o.Secondary, o.Field);
  }
};

struct MFiles {
  std::map<qint64, MEquation> Equations;  // by header ID
  std::multiset<MLink> Links;
};

// The names a formula names: its runs of letters, digits and "_".
QStringList FormulaTokens(const QString& formula) {
  return formula.split(QRegularExpression(QStringLiteral("[^A-Za-z0-9_]+")), Qt::SkipEmptyParts);
}

std::optional<double> ValueOf(const QString& text, bool& ok) {
  ok = true;
  if (text.trimmed().isEmpty()) return std::nullopt;
  const double v = text.toDouble(&ok);
  return v;
}

// -- what the tables and files hold, in the model's terms

MFiles FromContent(const TTableFileContent& headers, const TTableFileContent& variables,
                   const TTableFileContent& links, QStringList& odd) {
  const auto at = [](const TTableFileContent& c, const QString& field) {
    for (int f = 0; f < c.FieldDefs.size(); ++f)
      if (c.FieldDefs[f].Name == field) return f;
    return -1;
  };
  MFiles files;
  for (const auto& row : headers.Rows) {
    MEquation& e = files.Equations[row[at(headers, Header::ID)].toLongLong()];
    e.Name = row[at(headers, Header::FileName)].toString();
    e.Description = row[at(headers, Header::FileDesc)].toString();
    e.Formula = row[at(headers, Header::Equation)].toString();
  }
  for (const auto& row : variables.Rows) {
    const qint64 owner = row[at(variables, Variables::LinkID)].toLongLong();
    const auto e = files.Equations.find(owner);
    const QString file = row[at(variables, Variables::FileName)].toString();
    if (e == files.Equations.end() || e->second.Name != file) {
      odd << QStringLiteral("variable %1 of %2/%3 has no header")
                 .arg(row[at(variables, Variables::ID)].toLongLong())
                 .arg(file)
                 .arg(owner);
      continue;
    }
    const QVariant value = row[at(variables, Variables::VarValue)];
    e->second.Variables[row[at(variables, Variables::ID)].toLongLong()] = {
        row[at(variables, Variables::VarName)].toString(),
        row[at(variables, Variables::VarDesc)].toString(),
        value.isNull() ? std::nullopt : std::optional<double>(value.toDouble())};
  }
  for (const auto& row : links.Rows)
    files.Links.insert({row[at(links, Links::PrimaryID)].toLongLong(),
                        row[at(links, Links::SecondaryID)].toLongLong(),
                        row[at(links, Links::ComFieldNam)].toString()});
  return files;
}

QString Describe(const MFiles& f) {
  QString s;
  for (const auto& [id, e] : f.Equations) {
    s += QStringLiteral("  #%1 %2 [%3] {%4}:").arg(id).arg(e.Name, e.Description, e.Formula);
    for (const auto& [vid, v] : e.Variables)
      s += QStringLiteral(" %1=%2(%3,%4)")
               .arg(vid)
               .arg(v.Name, v.Description,
                    v.Value ? QString::number(*v.Value) : QStringLiteral("-"));
    s += QLatin1Char('\n');
  }
  for (const MLink& l : f.Links)
    s += QStringLiteral("  link %1<-%2 %3\n").arg(l.Primary).arg(l.Secondary).arg(l.Field);
  return s;
}

bool operator==(const MVariable& a, const MVariable& b) {
  return a.Name == b.Name && a.Description == b.Description && a.Value == b.Value;
}
bool operator==(const MEquation& a, const MEquation& b) {
  return a.Name == b.Name && a.Description == b.Description && a.Formula == b.Formula &&
         a.Variables == b.Variables;
}

// -- a run

const QStringList kEquationNames = {"Area", "Vol", "Pipe", "Flow", "", "Files"};
const QStringList kVariableNames = {"a", "b", "x", "r", "h"};
const QStringList kValues = {"1", "2.5", "", "-3"};
const QStringList kDescriptions = {"", "side", "height"};

class TRun {
 public:
  // away: a folder outside the working folder for backups, imported files and transfers.
  TRun(const QString& folder, const QString& away, unsigned seed) : FRandom(seed), FAway(away) {
    SetDialogService(&FDialogs);
    W.SetRoot(folder);
    W.CreateFolders();
    W.OpenHeaderTables();
    W.OpenVariableTables();
    W.OpenLinkTable();
    Store.New(Doc);
    Expected = {TVariableRow{}};
  }
  ~TRun() { SetDialogService(nullptr); }
  TRun(const TRun&) = delete;
  TRun& operator=(const TRun&) = delete;

  // One random step; false once a check failed (the reason is in Failure).
  bool Step() {
    // Now and then an import, a backup, a restore or a merge.
    const int pick = Pick(104);
    if (pick == 100) return Import();
    if (pick == 101) return Backup();
    if (pick == 102) return Restore();
    if (pick == 103) return Merge();
    if (pick < 10) return EditHeader();
    if (pick < 32) return EditCell();
    if (pick < 42) return Rename();
    if (pick < 47) return AddRow();
    if (pick < 53) return DeleteRow();
    if (pick < 71) return Save();
    if (pick < 75) return Drop();
    if (pick < 83) return Move();
    if (pick < 87) return Add();
    if (pick < 90) return DeleteEquation();
    if (pick < 96) return Link();
    return DeleteOther();
  }

  // The record files, read anew, hold what the model holds.
  bool FilesHoldTheModel() {
    QStringList odd;
    const auto read = [this](const QString& file) {
      const QString path = W.RecordFilePath(file);
      return QFile::exists(path) ? ReadTableFile(path) : TTableFileContent{};
    };
    const MFiles files =
        FromContent(read(Header::File), read(Variables::File), read(Links::File), odd);
    return Compare(files, odd, QStringLiteral("the files"));
  }

  std::vector<std::string> Steps;
  std::string Failure;

 private:
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(FRandom); }
  template <class T>
  const T& Any(const QList<T>& list) {
    return list[Pick(static_cast<int>(list.size()))];
  }
  void Log(const QString& step) { Steps.push_back(step.toStdString()); }
  bool Fail(const QString& why) {
    Failure = why.toStdString();
    return false;
  }
  qint64 CurrentID() {
    const TTableStore& h = W.Header();
    if (h.State() == TDataSetState::dsInsert || h.IsEmpty()) return 0;
    return h.AsInteger(Header::ID);
  }

  bool Compare(const MFiles& found, const QStringList& odd, const QString& where) {
    if (!odd.isEmpty()) return Fail(QStringLiteral("%1: %2").arg(where, odd.join("; ")));
    if (found.Equations != M.Equations || found.Links != M.Links)
      return Fail(
          QStringLiteral("%1 hold\n%2but the model\n%3").arg(where, Describe(found), Describe(M)));
    return true;
  }

  // After every step: the tables hold the model, and the document shows what it should.
  bool Check() {
    QStringList odd;
    const MFiles tables = FromContent(W.Header().PostedContent(), W.Variables().PostedContent(),
                                      W.Links().PostedContent(), odd);
    if (!Compare(tables, odd, QStringLiteral("the tables"))) return false;
    if (Doc.Variables().Rows() != Expected) {
      QString rows;
      for (const TVariableRow& r : Doc.Variables().Rows())
        rows += QStringLiteral("[%1 %2 %3 %4]").arg(r.ID).arg(r.Name, r.Description, r.Value);
      QString expected;
      for (const TVariableRow& r : Expected)
        expected += QStringLiteral("[%1 %2 %3 %4]").arg(r.ID).arg(r.Name, r.Description, r.Value);
      return Fail(QStringLiteral("the document's rows %1, expected %2").arg(rows, expected));
    }
    for (const auto& [field, value] : ExpectedHeader)
      if (Doc.HeaderValue(field).toString() != value)
        return Fail(QStringLiteral("the document's %1 is \"%2\", expected \"%3\"")
                        .arg(field, Doc.HeaderValue(field).toString(), value));
    if (Doc.IsNew() != (W.Header().State() == TDataSetState::dsInsert))
      return Fail(QStringLiteral("the document is new: %1").arg(int(Doc.IsNew())));
    if (Doc.Modified() != Modified)
      return Fail(QStringLiteral("the document is modified: %1, expected %2")
                      .arg(int(Doc.Modified()))
                      .arg(int(Modified)));
    // Other records are read and written by key: no table is left showing some records only.
    for (const TTableStore* t : {&W.Header(), &W.Variables(), &W.Links()})
      if (!t->Filter().isEmpty())
        return Fail(QStringLiteral("a table was left filtered: %1").arg(t->Filter()));
    return true;
  }

  // The document shows the stored equation the header table stands on (or a new one).
  void ExpectStored() {
    Modified = false;
    Expected.clear();
    ExpectedHeader.clear();
    const qint64 id = CurrentID();
    if (id != 0) {
      const MEquation& e = M.Equations.at(id);
      ExpectedHeader = {{Header::FileName, e.Name},
                        {Header::FileDesc, e.Description},
                        {Header::Equation, e.Formula}};
      // In the variable file's order: by name, then as stored.
      std::vector<std::pair<QString, qint64>> order;
      for (const auto& [vid, v] : e.Variables) order.push_back({v.Name, vid});
      std::sort(order.begin(), order.end());
      for (const auto& [name, vid] : order) {
        const MVariable& v = e.Variables.at(vid);
        Expected.push_back(
            {vid, v.Name, v.Description, v.Value ? QString::number(*v.Value) : QString()});
      }
    }
    if (Expected.empty()) Expected.emplace_back();
  }
  // Whether the stored value texts read back as the model's: the table writes its own text.
  void TakeValueTexts() {
    const auto& rows = Doc.Variables().Rows();
    if (rows.size() != Expected.size()) return;
    for (size_t r = 0; r < rows.size(); ++r) {
      bool ok = false;
      const double shown = rows[r].Value.toDouble(&ok);
      const double wanted = Expected[r].Value.toDouble();
      if (ok && !Expected[r].Value.isEmpty() && shown == wanted) Expected[r].Value = rows[r].Value;
    }
  }
  bool Shown() {
    ExpectStored();
    TakeValueTexts();
    return Check();
  }

  // -- the steps

  bool EditHeader() {
    const int which = Pick(3);
    if (which == 0) {
      const QString name = Any(kEquationNames);
      Log(QStringLiteral("name := \"%1\"").arg(name));
      Set(Header::FileName, name);
    } else if (which == 1) {
      const QString d = Any(kDescriptions);
      Log(QStringLiteral("description := \"%1\"").arg(d));
      Set(Header::FileDesc, d);
    } else {
      QStringList names;
      for (int n = Pick(3) + 1; n > 0; --n) names << Any(kVariableNames);
      const QString formula = names.join(Pick(2) ? "+" : "*");
      Log(QStringLiteral("formula := \"%1\"").arg(formula));
      Set(Header::Equation, formula);
    }
    return Check();
  }
  void Set(const QString& field, const QString& value) {
    if (Doc.HeaderValue(field).toString() != value) Modified = true;
    Doc.SetHeaderValue(field, value);
    ExpectedHeader[field] = value;
  }

  bool EditCell() {
    const int row = Pick(static_cast<int>(Expected.size()));
    const int column = Pick(3);
    // Now and then a value that is no number.
    const QString text = column == 0   ? Any(kVariableNames)
                         : column == 1 ? Any(kDescriptions)
                         : Pick(10)    ? Any(kValues)
                                       : QStringLiteral("abc");
    return SetCell(row, column, text);
  }
  bool SetCell(int row, int column, const QString& text) {
    Log(QStringLiteral("cell %1,%2 := \"%3\"").arg(row).arg(column).arg(text));
    TVariableRow& r = Expected[static_cast<size_t>(row)];
    QString& cell = column == 0 ? r.Name : column == 1 ? r.Description : r.Value;
    if (cell != text) Modified = true;
    cell = text;
    Doc.Variables().setData(Doc.Variables().index(row, column), text);
    return Check();
  }

  // Another name typed over a stored variable's row.
  bool Rename() {
    std::vector<int> stored;
    for (size_t r = 0; r < Expected.size(); ++r)
      if (Expected[r].ID > 0) stored.push_back(static_cast<int>(r));
    if (stored.empty()) return true;
    const int row = stored[static_cast<size_t>(Pick(static_cast<int>(stored.size())))];
    const QString name = Any(kVariableNames);
    Log(QStringLiteral("rename row %1 (#%2) to %3").arg(row).arg(Expected[row].ID).arg(name));
    if (Expected[row].Name != name) Modified = true;
    Expected[row].Name = name;
    Doc.Variables().setData(Doc.Variables().index(row, 0), name);
    return Check();
  }

  bool AddRow() {
    Log(QStringLiteral("add row"));
    Doc.Variables().insertRows(Doc.Variables().rowCount(), 1);
    Expected.emplace_back();
    Modified = true;
    return Check();
  }

  bool DeleteRow() {
    const int row = Pick(static_cast<int>(Expected.size()));
    const TVariableRow gone = Expected[static_cast<size_t>(row)];
    const qint64 id = CurrentID();
    // A row without a record deletes the stored variable of its name: only when one at most
    // bears it, so that the model knows which.
    if (id != 0 && gone.ID == 0) {
      int same = 0;
      for (const auto& [vid, v] : M.Equations.at(id).Variables) same += v.Name == gone.Name;
      if (same > 1) return true;
    }
    Log(QStringLiteral("delete row %1 (%2 #%3)").arg(row).arg(gone.Name).arg(gone.ID));
    const bool wasModified = Modified;
    // The only row is emptied; emptying an empty one changes nothing.
    const bool changed = Expected.size() > 1 || !(gone == TVariableRow{});
    Store.DeleteVariable(Doc, row);
    if (Expected.size() == 1)
      Expected[0] = TVariableRow{};
    else
      Expected.erase(Expected.begin() + row);
    if (id == 0) {
      Modified = Modified || changed;
      return Check();
    }
    Modified = wasModified;
    MEquation& e = M.Equations.at(id);
    auto record = e.Variables.end();
    if (gone.ID > 0)
      record = e.Variables.find(gone.ID);
    else
      for (auto v = e.Variables.begin(); v != e.Variables.end(); ++v)
        if (v->second.Name == gone.Name) record = v;
    if (record != e.Variables.end()) {
      const QString stored = record->second.Name;
      e.Variables.erase(record);
      for (auto l = M.Links.begin(); l != M.Links.end();)
        l = l->Primary == id && l->Field == stored ? M.Links.erase(l) : std::next(l);
    }
    return Check();
  }

  bool Save() {
    Log(QStringLiteral("Save"));
    const qint64 id = CurrentID();
    const QString name = ExpectedHeader.count(Header::FileName)
                             ? ExpectedHeader.at(Header::FileName)
                             : Doc.HeaderValue(Header::FileName).toString();
    // The outcome the model expects.
    bool refused = false;
    QString leftName;
    const QString storedName = id ? M.Equations.at(id).Name : QString();
    if (!EquationNameFault(name).isEmpty() && !(id && storedName == name)) refused = true;
    for (const auto& [eid, e] : M.Equations)
      if (eid != id && e.Name == name && !FirstRun) refused = true;
    std::vector<const TVariableRow*> named;
    for (const TVariableRow& r : Expected)
      if (!r.Name.trimmed().isEmpty()) named.push_back(&r);
    for (const TVariableRow* r : named) {
      bool ok = true;
      ValueOf(r->Value, ok);
      if (!ok) refused = true;
    }
    if (!refused && id) {
      QStringList names;
      for (const TVariableRow* r : named) names << r->Name;
      const QStringList tokens =
          FormulaTokens(ExpectedHeader.count(Header::Equation) ? ExpectedHeader.at(Header::Equation)
                                                               : M.Equations.at(id).Formula);
      for (const TVariableRow* r : named) {
        const auto v = M.Equations.at(id).Variables.find(r->ID);
        if (v == M.Equations.at(id).Variables.end() || v->second.Name == r->Name) continue;
        if (!names.contains(v->second.Name) && tokens.contains(v->second.Name)) {
          refused = true;
          leftName = v->second.Name;
        }
      }
    }

    const TSaveOutcome outcome = Store.Save(Doc, TSaveRequest{FirstRun, {}, {}});
    if (outcome.Saved == refused)
      return Fail(QStringLiteral("Save stored: %1, the model expected it refused: %2 (%3)")
                      .arg(int(outcome.Saved))
                      .arg(int(refused))
                      .arg(outcome.Fault));
    if (refused) {
      if (!leftName.isEmpty() && !outcome.Fault.contains(leftName))
        return Fail(
            QStringLiteral("the refusal does not name %1: %2").arg(leftName, outcome.Fault));
      return Check();
    }
    FirstRun = false;

    // The header.
    const qint64 saved = Doc.HeaderValue(Header::ID).toLongLong();
    if (id && saved != id) return Fail(QStringLiteral("the equation's ID changed"));
    if (!id && M.Equations.count(saved)) return Fail(QStringLiteral("a new ID was used before"));
    MEquation& e = M.Equations[saved];
    e.Name = name;
    if (ExpectedHeader.count(Header::FileDesc)) e.Description = ExpectedHeader.at(Header::FileDesc);
    if (ExpectedHeader.count(Header::Equation)) e.Formula = ExpectedHeader.at(Header::Equation);

    // The variables: a row's own record, else the record of its name no other row keeps, else
    // a new one.
    const auto& shown = Doc.Variables().Rows();
    std::set<qint64> kept;
    for (const TVariableRow* r : named)
      if (r->ID > 0 && e.Variables.count(r->ID)) kept.insert(r->ID);
    std::map<QString, QString> renamed;
    for (const TVariableRow* r : named) {
      qint64 record = 0;
      if (r->ID > 0 && e.Variables.count(r->ID)) {
        record = r->ID;
      } else {
        // The first of that name in the file's order (by ID among equal names), unless another
        // row keeps it.
        for (const auto& [vid, v] : e.Variables)
          if (v.Name == r->Name) {
            if (!kept.count(vid)) record = vid;
            break;
          }
      }
      const size_t at = static_cast<size_t>(r - Expected.data());
      const qint64 given = shown[at].ID;
      if (record == 0) {
        if (given <= 0) return Fail(QStringLiteral("row %1 was given no record").arg(at));
        for (const auto& [eid, other] : M.Equations)
          if (other.Variables.count(given))
            return Fail(
                QStringLiteral("row %1 was given the record %2 of another").arg(at).arg(given));
        record = given;
        e.Variables[record] = {};
      } else if (given != record) {
        return Fail(
            QStringLiteral("row %1 stands for %2, expected %3").arg(at).arg(given).arg(record));
      } else if (e.Variables[record].Name != r->Name) {
        renamed[e.Variables[record].Name] = r->Name;
      }
      kept.insert(record);
      MVariable& v = e.Variables[record];
      v.Name = r->Name;
      if (!r->Description.trimmed().isEmpty()) v.Description = r->Description;
      bool ok = true;
      v.Value = ValueOf(r->Value, ok);
      Expected[at].ID = record;
    }
    std::multiset<MLink> links;
    for (MLink l : M.Links) {
      if (l.Primary == saved && renamed.count(l.Field)) l.Field = renamed.at(l.Field);
      links.insert(l);
    }
    M.Links = links;
    Modified = false;
    return Check();
  }

  bool Drop() {
    Log(QStringLiteral("drop"));
    Store.Drop(Doc);
    return Shown();
  }
  // The gate's answer No before the document is left.
  void Leave() {
    if (Doc.Modified() || Doc.IsNew()) Store.Drop(Doc);
  }

  bool Move() {
    if (M.Equations.empty()) return true;
    auto e = M.Equations.begin();
    std::advance(e, Pick(static_cast<int>(M.Equations.size())));
    Log(QStringLiteral("move to #%1").arg(e->first));
    Leave();
    if (!Store.Open(Doc, e->first)) return Fail(QStringLiteral("the equation was not found"));
    if (CurrentID() != e->first) return Fail(QStringLiteral("the header moved elsewhere"));
    return Shown();
  }

  bool Add() {
    Log(QStringLiteral("add equation"));
    Leave();
    Store.New(Doc);
    return Shown();
  }

  // An equation that supplies no other, chosen by ID; 0 for none. `other`: not the current one.
  qint64 FreeEquation(bool other) {
    std::vector<qint64> free;
    for (const auto& [id, e] : M.Equations) {
      bool supplies = false;
      for (const MLink& l : M.Links) supplies = supplies || l.Secondary == id;
      if (!supplies && !(other && id == CurrentID())) free.push_back(id);
    }
    return free.empty() ? 0 : free[static_cast<size_t>(Pick(static_cast<int>(free.size())))];
  }
  void DeleteFromModel(qint64 id) {
    M.Equations.erase(id);
    for (auto l = M.Links.begin(); l != M.Links.end();)
      l = l->Primary == id ? M.Links.erase(l) : std::next(l);
  }

  bool DeleteEquation() {
    const qint64 id = FreeEquation(false);
    if (id == 0) return true;
    Log(QStringLiteral("delete equation #%1").arg(id));
    Leave();
    Store.DeleteEquation(id);
    DeleteFromModel(id);
    Store.Load(Doc);
    if (!Shown()) return false;
    // With no equation left the user begins a new one.
    if (W.Header().IsEmpty()) Store.New(Doc);
    return Shown();
  }

  // Another equation deleted while the current one (saved or new) has an edit pending: the
  // current equation stays current, its edit as it was, and none of it reaches the tables.
  bool DeleteOther() {
    const qint64 id = FreeEquation(true);
    if (id == 0) return true;
    Log(QStringLiteral("delete other equation #%1").arg(id));
    const qint64 current = CurrentID();
    const bool isNew = Doc.IsNew();
    Store.DeleteEquation(id);
    DeleteFromModel(id);
    if (CurrentID() != current || Doc.IsNew() != isNew)
      return Fail(
          QStringLiteral("the current equation #%1 became #%2").arg(current).arg(CurrentID()));
    return Check();
  }

  // Match: another equation's result feeds a variable of a saved equation.
  bool Link() {
    if (M.Equations.size() < 2) return true;
    auto p = M.Equations.begin();
    std::advance(p, Pick(static_cast<int>(M.Equations.size())));
    auto s = M.Equations.begin();
    std::advance(s, Pick(static_cast<int>(M.Equations.size())));
    if (p == s || p->second.Variables.empty()) return true;
    auto v = p->second.Variables.begin();
    std::advance(v, Pick(static_cast<int>(p->second.Variables.size())));
    const MLink link{p->first, s->first, v->second.Name};
    // A link made already is deleted, as Delete on its tree item does.
    if (M.Links.count(link)) return Unlink(link);
    return MakeLink(link);
  }
  bool MakeLink(const MLink& link) {
    if (M.Links.count(link)) return true;
    Log(QStringLiteral("link %1<-%2 %3").arg(link.Primary).arg(link.Secondary).arg(link.Field));
    TLinkStore(W).Match(link.Primary, link.Secondary, link.Field, 1, 0);
    M.Links.insert(link);
    return Check();
  }
  bool Unlink(const MLink& link) {
    Log(QStringLiteral("unlink %1<-%2 %3").arg(link.Primary).arg(link.Secondary).arg(link.Field));
    if (!TLinkStore(W).Unlink(link.Primary, link.Secondary, link.Field))
      return Fail(QStringLiteral("a stored link was not found to delete"));
    M.Links.erase(M.Links.find(link));
    return Check();
  }

  // -- what else changes the records

  // The records that the file of the variables holds for one equation, by ID.
  std::map<qint64, MVariable> StoredVariablesOf(qint64 id) {
    QStringList odd;
    const MFiles tables = FromContent(W.Header().PostedContent(), W.Variables().PostedContent(),
                                      W.Links().PostedContent(), odd);
    const auto e = tables.Equations.find(id);
    return e == tables.Equations.end() ? std::map<qint64, MVariable>{} : e->second.Variables;
  }
  // Whether the stored variables are those expected, each once, whatever their IDs.
  static bool SameVariables(const std::map<qint64, MVariable>& stored,
                            std::vector<MVariable> expected) {
    if (stored.size() != expected.size()) return false;
    for (const auto& [vid, v] : stored) {
      const auto it = std::find(expected.begin(), expected.end(), v);
      if (it == expected.end()) return false;
      expected.erase(it);
    }
    return true;
  }
  static QString VariablesText(const std::vector<MVariable>& variables) {
    QStringList texts;
    for (const MVariable& v : variables)
      texts << QStringLiteral("%1(%2,%3)")
                   .arg(v.Name, v.Description,
                        v.Value ? QString::number(*v.Value) : QStringLiteral("-"));
    return texts.join(' ');
  }
  // The user ends an edit the way the gate's No does; with no equation left a new one stays.
  void EndEdit() {
    Leave();
    ExpectStored();
    TakeValueTexts();
  }
  // After the records were replaced or another equation made current: the views show it.
  bool Follow() {
    if (W.Header().IsEmpty())
      Store.New(Doc);
    else
      Store.Load(Doc);
    return Shown();
  }

  // A CSV file of an equation and its table, imported: a new equation of a free name, made
  // current, its variables valued as the table's first row.
  bool Import() {
    static const QStringList bases = {"Area", "Vol", "Imp", "Flow"};
    const QString base = Any(bases);
    QStringList names;
    for (int n = Pick(3) + 1; n > 0; --n) {
      const QString name = Any(kVariableNames);
      if (!names.contains(name)) names << name;
    }
    const QString description = Any(kDescriptions);
    const QString formula = names.join('+');
    const int rows = Pick(3);
    TTableStore table;
    table.SetFieldDefs(DataTable::Fields(names));
    table.CreateDataSet();
    std::vector<std::optional<double>> first(static_cast<size_t>(names.size()), 0.0);
    for (int r = 0; r < rows; ++r) {
      table.Append();
      for (int v = 0; v < names.size(); ++v) {
        const double value = Pick(7) - 2;
        table.SetValue(names[v], value);
        if (r == 0) first[static_cast<size_t>(v)] = value;
      }
      table.SetValue(DataTable::Result, 1.0);
      table.Post();
    }
    TCsvHeader head;
    head.Names = QStringList{Header::FileName, Header::FileDesc, Header::Equation, Header::EqntTotl,
                             Header::EqtnComt};
    head.Values = {base, description, formula, 2.0, QVariant()};
    const QString path = FAway + QStringLiteral("/%1.csv").arg(base);
    SaveCsvFile(path, CsvFileText(head, table));
    Log(QStringLiteral("import %1.csv: %2, %3 row(s)").arg(base, names.join(',')).arg(rows));
    EndEdit();
    const bool wasNew = W.Header().State() == TDataSetState::dsInsert;
    FDialogs.Shown.clear();
    TCsvTransfer csv(W, Doc, FDataTable, FHost,
                     TCsvSources{{}, {}, [] { return std::make_unique<TModelSumEngine>(); }});
    const QString name = csv.ReadCsvFile(path);
    if (name.isEmpty())
      return Fail(QStringLiteral("the import was refused: %1").arg(FDialogs.Shown.join(" | ")));
    if (wasNew != FDialogs.Shown.contains(QStringLiteral(
                      "The new Equation you are entering has not been Saved and will be dropped "
                      "by the Import. Do you want to continue ?")))
      return Fail(QStringLiteral("asked %1").arg(FDialogs.Shown.join(" | ")));
    if (!name.startsWith(base)) return Fail(QStringLiteral("imported as %1").arg(name));
    for (const auto& [id, e] : M.Equations)
      if (e.Name.compare(name, Qt::CaseInsensitive) == 0)
        return Fail(QStringLiteral("imported as %1, the name of #%2").arg(name).arg(id));
    const qint64 id = CurrentID();
    if (id == 0 || M.Equations.count(id))
      return Fail(QStringLiteral("the header stands on #%1 after the import").arg(id));
    std::vector<MVariable> expected;
    for (int v = 0; v < names.size(); ++v)
      expected.push_back(
          {names[v], names[v] + QStringLiteral(" Description"), first[static_cast<size_t>(v)]});
    const std::map<qint64, MVariable> stored = StoredVariablesOf(id);
    if (!SameVariables(stored, expected))
      return Fail(QStringLiteral("the imported variables are not %1").arg(VariablesText(expected)));
    M.Equations[id] = {name, description, formula, stored};
    return Follow();
  }

  // The record files copied into a backup folder; the model remembers what they held.
  bool Backup() {
    Log(QStringLiteral("backup"));
    FDialogs.Shown.clear();
    QDir().mkpath(BackupFolder());
    TBackupRestore backup(W, Doc, FDataTable, FHost);
    backup.BackupFiles(BackupFolder());
    for (const QString& shown : FDialogs.Shown)
      if (!shown.startsWith(QStringLiteral("File: ")))
        return Fail(QStringLiteral("the backup said %1").arg(shown));
    FBackedUp = M;
    return Check();
  }

  // The backup put back: the records are those it held, whatever changed since.
  bool Restore() {
    if (!FBackedUp) return Backup();
    Log(QStringLiteral("restore"));
    EndEdit();
    FDialogs.Shown.clear();
    TBackupRestore backup(W, Doc, FDataTable, FHost);
    backup.RestoreFiles(BackupFolder());
    if (FDialogs.Shown.isEmpty() ||
        !FDialogs.Shown.back().startsWith(QStringLiteral("Restore from ")) ||
        (FDialogs.Shown.back().contains(QStringLiteral("no file was restored")) &&
         !FDialogs.Shown.back().contains(QStringLiteral("Already as in the backup"))))
      return Fail(QStringLiteral("the restore said %1").arg(FDialogs.Shown.join(" | ")));
    M = *FBackedUp;
    if (!W.Header().Active() || !W.Variables().Active() || !W.Links().Active())
      return Fail(QStringLiteral("a record table is closed after the restore"));
    return Follow();
  }
  QString BackupFolder() const { return FAway + QStringLiteral("/backup"); }

  // Some of the equations, as a peer that holds copies of them sends them: each is stored under
  // a free name with the variables it was sent, and the links between them follow.
  bool Merge() {
    if (M.Equations.empty()) return true;
    // The merge waits for the user's edit to end.
    if (!Doc.Pass(TOutsideAction::LanMerge)) EndEdit();
    if (!Doc.Pass(TOutsideAction::LanMerge)) return true;
    std::vector<qint64> sent;
    for (const auto& [id, e] : M.Equations)
      if (Pick(2) || sent.empty()) sent.push_back(id);
    Log(QStringLiteral("merge %1 equation(s) from a peer").arg(sent.size()));
    const QString folder = FAway + QStringLiteral("/transfer%1").arg(++FTransfers);
    QDir().mkpath(folder);
    TTableFileContent headers{Header::Fields(), 1, {}}, variables{Variables::Fields(), 1, {}},
        links{transfer::LinkFields(), 1, {}};
    qint32 row = 0;
    for (const qint64 id : sent) {
      const MEquation& e = M.Equations.at(id);
      headers.Rows.push_back({++row, e.Name, e.Description, e.Formula, QVariant(), QVariant(),
                              QVariant(), QVariant(), QVariant(), QVariant()});
      for (const auto& [vid, v] : e.Variables)
        variables.Rows.push_back({++row, e.Name, id, v.Name, v.Description,
                                  v.Value ? QVariant(*v.Value) : QVariant(), QVariant(),
                                  QVariant()});
    }
    for (const MLink& l : M.Links)
      links.Rows.push_back({++row, M.Equations.at(l.Primary).Name, M.Equations.at(l.Secondary).Name,
                            l.Field, 0, QVariant(), QVariant()});
    QHash<QString, QString> files;
    for (const auto& [name, content] : {std::pair{QString(transfer::Headers), &headers},
                                        std::pair{QString(transfer::Variables), &variables},
                                        std::pair{QString(transfer::Links), &links}}) {
      WriteTableFile(folder + '/' + name, *content);
      files.insert(name, folder + '/' + name);
    }
    const qint64 current = CurrentID();
    TLanMerge merge(W, FHost, files);
    const TMergeOutcome outcome = merge.MergeReceivedHeaders({});
    if (!outcome.Refused.isEmpty())
      return Fail(QStringLiteral("refused %1").arg(outcome.Refused.join(", ")));
    if (outcome.Added.size() != static_cast<qsizetype>(sent.size()))
      return Fail(QStringLiteral("added %1").arg(outcome.Added.join(", ")));
    if (CurrentID() != current) return Fail(QStringLiteral("the current equation changed"));
    // Every name here was taken: each comes under a new one.
    std::map<qint64, qint64> newIDs;  // sent -> stored
    QStringList odd;
    const MFiles tables = FromContent(W.Header().PostedContent(), W.Variables().PostedContent(),
                                      W.Links().PostedContent(), odd);
    int dropped = 0;
    for (size_t k = 0; k < sent.size(); ++k) {
      const MEquation& e = M.Equations.at(sent[k]);
      const QString prefix = e.Name + QStringLiteral(" as ");
      if (!outcome.Added[static_cast<qsizetype>(k)].startsWith(prefix))
        return Fail(QStringLiteral("%1 added as %2").arg(e.Name, outcome.Added[k]));
      const QString name = outcome.Added[static_cast<qsizetype>(k)].mid(prefix.size());
      qint64 stored = 0;
      for (const auto& [id, t] : tables.Equations)
        if (t.Name == name && !M.Equations.count(id)) stored = id;
      if (stored == 0) return Fail(QStringLiteral("no equation %1 was stored").arg(name));
      // A name repeated within the equation comes once, its first record's.
      std::vector<MVariable> expected;
      QStringList seen;
      for (const auto& [vid, v] : e.Variables) {
        if (seen.contains(v.Name)) {
          ++dropped;
          continue;
        }
        seen << v.Name;
        expected.push_back(v);
      }
      const std::map<qint64, MVariable>& variablesStored = tables.Equations.at(stored).Variables;
      if (!SameVariables(variablesStored, expected))
        return Fail(
            QStringLiteral("%1 holds other variables than %2").arg(name, VariablesText(expected)));
      newIDs[sent[k]] = stored;
      M.Equations[stored] = {name, e.Description, e.Formula, variablesStored};
    }
    if (outcome.DroppedVariables != dropped)
      return Fail(QStringLiteral("%1 variables dropped, expected %2")
                      .arg(outcome.DroppedVariables)
                      .arg(dropped));
    int droppedLinks = 0;
    std::set<MLink> added;
    for (const MLink& l : M.Links) {
      if (!newIDs.count(l.Primary) || !newIDs.count(l.Secondary)) {
        ++droppedLinks;
        continue;
      }
      added.insert({newIDs.at(l.Primary), newIDs.at(l.Secondary), l.Field});
    }
    if (outcome.DroppedLinks != droppedLinks)
      return Fail(QStringLiteral("%1 links dropped, expected %2")
                      .arg(outcome.DroppedLinks)
                      .arg(droppedLinks));
    for (const MLink& l : added) M.Links.insert(l);
    return Check();
  }

 public:
  // Three saved equations of two variables each, the first feeding the second's x, as a user
  // makes them; the run goes on from a new equation.
  bool Prologue() {
    std::vector<qint64> ids;
    for (const QString& name :
         {QStringLiteral("Area"), QStringLiteral("Vol"), QStringLiteral("Pipe")}) {
      if (!ids.empty() && !Add()) return false;
      Log(QStringLiteral("name, formula := %1, x*r").arg(name));
      Set(Header::FileName, name);
      Set(Header::Equation, QStringLiteral("x*r"));
      if (!SetCell(0, 0, "x") || !SetCell(0, 2, "2") || !AddRow() || !SetCell(1, 0, "r") ||
          !SetCell(1, 2, "3") || !Save())
        return false;
      ids.push_back(CurrentID());
    }
    return MakeLink({ids[1], ids[0], "x"}) && Add();
  }

 private:
  std::mt19937 FRandom;
  QString FAway;
  TYesDialogs FDialogs;
  TWorkHost FHost;
  TTableStore FDataTable;  // the open data table: none is open
  std::optional<MFiles> FBackedUp;
  int FTransfers = 0;
  TWorkspace W;
  TEquationStore Store{W};
  TEquationDocument Doc;
  MFiles M;
  bool FirstRun = true;
  bool Modified = false;
  std::vector<TVariableRow> Expected;
  std::map<QString, QString> ExpectedHeader;
};

// The runs are shared among shards that ctest runs side by side; each run keeps its seed.
constexpr int kStoreShards = 8;

class EquationStoreModelTest : public ::testing::TestWithParam<int> {};

TEST_P(EquationStoreModelTest, RandomEditsSavesAndMovesKeepEveryRecordAsTheModelHasIt) {
  // On tmpfs where there is one: every Save is a commit with its journal.
  const QString shm = QStringLiteral("/dev/shm");
  const QString base = QDir(shm).exists() ? shm + "/quillfer-store-XXXXXX" : QString();
  const int runs = qEnvironmentVariableIntValue("QF_STORE_RUNS") > 0
                       ? qEnvironmentVariableIntValue("QF_STORE_RUNS")
                       : 2000;
  for (int run = GetParam(); run < runs; run += kStoreShards) {
    const unsigned seed = 7919u * static_cast<unsigned>(run) + 17u;
    QTemporaryDir folder = base.isEmpty() ? QTemporaryDir() : QTemporaryDir(base);
    QTemporaryDir away = base.isEmpty() ? QTemporaryDir() : QTemporaryDir(base);
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(away.isValid());
    TRun r(folder.path(), away.path(), seed);
    bool ok = r.Prologue();
    for (int step = 0; step < 40 && ok; ++step) ok = r.Step();
    if (ok) {
      r.Steps.push_back("(the files read anew)");
      ok = r.FilesHoldTheModel();
    }
    if (!ok) {
      std::ostringstream steps;
      for (const std::string& s : r.Steps) steps << "  " << s << "\n";
      FAIL() << "seed " << seed << ": " << r.Failure << "\nsteps:\n" << steps.str();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, EquationStoreModelTest, ::testing::Range(0, kStoreShards));

}  // namespace
}  // namespace quillfer
