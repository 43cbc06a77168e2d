#include "app/core/equations/equation_store.h"

#include <QDateTime>
#include <set>

#include "app/core/equations/equation_document.h"
#include "app/core/equations/equation_names.h"
#include "app/core/equations/equation_picture.h"
#include "app/core/equations/equation_text.h"
#include "app/core/equations/record_layouts.h"
#include "app/core/equations/variable_links.h"
#include "app/core/workspace/workspace.h"
#include "app/platform/file_commit.h"
#include "app/platform/table_store.h"
#include "app/platform/text_fit.h"

namespace quillfer {

using namespace records;

namespace {

bool Editing(const TTableStore& t) {
  return t.State() == TDataSetState::dsEdit || t.State() == TDataSetState::dsInsert;
}

// The header fields the user edits; the ID and the stamps are the table's.
const QLatin1String kEditedFields[] = {Header::FileName, Header::FileDesc, Header::Equation,
                                       Header::EqntTotl, Header::EqtnComt, Header::EqtnIcon,
                                       Header::GroupName};

bool SameValue(const QVariant& a, const QVariant& b) {
  if (a.isNull() || b.isNull()) return a.isNull() == b.isNull();
  return a == b;
}

}  // namespace

TVariablesToStore ReadVariableRows(const std::vector<TVariableRow>& rows) {
  // The variable file keeps names of at most this many characters; a longer one would be cut
  // and the next save would no longer find its record.
  static const int nameLength = FieldSize(Variables::Fields(), Variables::VarName);
  // A description is never cut either; the grid refuses a longer one as it is typed.
  static const int descriptionLength = FieldSize(Variables::Fields(), Variables::VarDesc);
  TVariablesToStore read;
  for (size_t r = 0; r < rows.size(); ++r) {
    const TVariableRow& row = rows[r];
    TVariableToStore v{static_cast<int>(r), row.ID, row.Name, row.Description, row.Value};
    if (v.Name.trimmed().isEmpty()) continue;
    if (v.Name.size() > nameLength) {
      read.Fault = QStringLiteral("The Variable Name \"%1\" is longer than %2 characters.")
                       .arg(v.Name)
                       .arg(nameLength);
      return read;
    }
    if (!TextFits(v.Description, descriptionLength)) {
      read.Fault = TextTooLongMessage(QStringLiteral("The Description of %1").arg(v.Name),
                                      descriptionLength);
      return read;
    }
    if (!ReadValueText(v.ValueText, v.Value)) {
      read.Fault = ValueNotNumberMessage(v.Name, v.ValueText);
      return read;
    }
    read.Rows.push_back(v);
  }
  return read;
}

// -- loading

std::vector<TVariableRow> TEquationStore::StoredRows(qint64 id, const QString& name) {
  std::vector<TVariableRow> rows;
  const TTableStore& variables = W.Variables();
  if (!variables.Active()) return rows;
  // Read by key as stored, in the file's order: the table's cursor, filter and a pending edit
  // stay.
  for (const QVariantList& v :
       variables.OrderedRecordsWhere(Variables::LinkID, id,
                                     {Variables::FileName, Variables::ID, Variables::VarName,
                                      Variables::VarDesc, Variables::VarValue}))
    if (v[0].toString() == name)
      rows.push_back({v[1].toLongLong(), v[2].toString(), v[3].toString(), ValueCellText(v[4])});
  return rows;
}

void TEquationStore::Load(TEquationDocument& document) {
  TTableStore& header = W.Header();
  const bool isNew = header.Active() && header.State() == TDataSetState::dsInsert;
  QVariantMap values;
  std::vector<TVariableRow> rows;
  if (header.Active() && (isNew || !header.IsEmpty())) {
    for (const TFieldDef& f : header.FieldDefs()) values.insert(f.Name, header.Value(f.Name));
    if (!isNew) rows = StoredRows(header.AsInteger(Header::ID), header.AsString(Header::FileName));
  }
  // An equation without variables still has a row to type into.
  if (rows.empty()) rows.emplace_back();
  document.TakeHeaderValues(values);
  document.Variables().Load(std::move(rows));
  document.Open(values.value(Header::FileName).toString(), isNew);
}

bool TEquationStore::Open(TEquationDocument& document, qint64 id) {
  TTableStore& header = W.Header();
  if (!header.Active()) return false;
  if (header.State() == TDataSetState::dsInsert) header.Cancel();
  const bool found = header.Locate(Header::ID, {id});
  Load(document);
  return found;
}

void TEquationStore::New(TEquationDocument& document) {
  TTableStore& header = W.Header();
  if (header.State() == TDataSetState::dsInsert) header.Cancel();
  header.Append();
  Load(document);
}

void TEquationStore::Drop(TEquationDocument& document) {
  TTableStore& header = W.Header();
  if (header.Active() && Editing(header)) header.Cancel();
  // Without any equation left the user begins a new one, as on the first run.
  if (header.Active() && header.IsEmpty()) header.Append();
  Load(document);
}

// -- Save

QString TEquationStore::NameFault(const QString& name, bool firstRun, QString& renamedFrom) {
  TTableStore& header = W.Header();
  // The stored headers, read by key: the record being edited is not among them.
  const TTableStore& others = header;
  const bool inserting = header.State() == TDataSetState::dsInsert;
  // A name stored before (when the check was less strict) stays its equation's name; only a new
  // or changed name is checked.
  const QVariant savedId = header.Value(Header::ID);
  const bool unchanged =
      !inserting && !savedId.isNull() && StoredEquationName(others, savedId.toLongLong()) == name;
  if (const QString fault = EquationNameFault(name); !fault.isEmpty() && !unchanged)
    return RefusedEquationNameMessage(name, fault);
  if (inserting) {
    if (!firstRun && UniqueEquationName(others, name) != name)
      return QStringLiteral(
          "Equation Name already Exists. Please enter new name or attach number to Name.");
    return QString();
  }
  if (savedId.isNull()) return QString();
  // A saved equation renamed to the name of another would share its variables and data table.
  if (NameTakenByAnother(others, name, savedId)) return NameOfAnotherEquationMessage(name);
  const QString stored = StoredEquationName(others, savedId.toLongLong());
  if (!stored.isNull() && stored != name) renamedFrom = stored;
  return QString();
}

QString TEquationStore::FormulaFault(const TEquationDocument& document,
                                     const std::vector<TVariableToStore>& rows) const {
  const TTableStore& header = W.Header();
  if (header.State() == TDataSetState::dsInsert || header.IsNull(Header::ID)) return QString();
  const std::vector<TTableVariable> stored =
      StoredVariablesOf(W.Variables(), header.AsInteger(Header::ID));
  std::vector<std::pair<QString, QString>> renamed;
  QStringList names;
  for (const TVariableToStore& v : rows) {
    names << v.Name;
    for (const TTableVariable& s : stored)
      if (s.ID == v.ID && s.Name != v.Name) renamed.emplace_back(s.Name, v.Name);
  }
  const QString formula = document.HeaderValue(Header::Equation).toString();
  const auto left = NamesLeftByRenames(formula, renamed, names);
  // The formula is the user's to change: it is never rewritten behind their back.
  return left.empty() ? QString() : FormulaNamesRenamedMessage(formula, left);
}

TSaveOutcome TEquationStore::Save(TEquationDocument& document, const TSaveRequest& request) {
  TSaveOutcome outcome;
  TTableStore& header = W.Header();
  TTableStore& variables = W.Variables();
  // The document's header values go into the record first: the checks read them there.
  TTableRollback rollback;
  for (TTableStore* t : {&header, &variables}) rollback.Keep(*t);
  for (TTableStore* t : request.ExtraTables) rollback.Keep(*t);
  // A copy: views of the header may take the record's values into the document as it changes.
  const QVariantMap values = document.HeaderValues();
  for (const QLatin1String field : kEditedFields) {
    const auto value = values.constFind(field);
    if (value == values.constEnd() || SameValue(*value, header.Value(field))) continue;
    if (!Editing(header)) header.Edit();
    header.SetValue(field, *value);
  }
  const QString name = header.AsString(Header::FileName);
  QString renamedFrom;
  const TVariablesToStore rows = ReadVariableRows(document.Variables().Rows());
  outcome.Fault = NameFault(name, request.FirstRun, renamedFrom);
  if (outcome.Fault.isEmpty()) outcome.Fault = rows.Fault;
  if (outcome.Fault.isEmpty()) outcome.Fault = FormulaFault(document, rows.Rows);
  // A refused Save leaves the header as it was: the document keeps the user's values.
  if (!outcome.Fault.isEmpty()) return outcome;

  // One Save, one commit: the header, the extra files and the variables reach their files all
  // together or not at all, and a Save that fails leaves the tables as they were, the typed
  // record still pending, so that the next Save writes everything again.
  TFileCommit commit(W.ROOTPATH);
  ShrinkPicture(header);
  const bool headerChanged = Editing(header) || header.Modified();
  outcome.GroupsLifted = Editing(header) && PostHeader(document);
  const QString saved = header.AsString(Header::FileName);
  const qint64 id = header.AsInteger(Header::ID);
  if (headerChanged) commit.WriteTable(header);
  if (!renamedFrom.isEmpty()) CarryOver(renamedFrom, saved, id);
  if (request.Extra) request.Extra(saved, renamedFrom, commit);
  QHash<QString, QString> renamed;
  const auto ids = StoreVariables(saved, id, rows.Rows, renamed);
  commit.WriteTable(variables);
  if (!renamed.isEmpty()) {
    TTableStore& links = W.Links();
    if (!links.Active()) W.OpenLinkTable();
    rollback.Keep(links);
    // A renamed variable keeps its links, in the same commit as the rename.
    if (RenameLinkedVariables(links, id, renamed)) commit.WriteTable(links);
  }
  commit.Commit();
  rollback.Release();

  for (const auto& [row, record] : ids) document.Variables().SetRecordID(row, record);
  QVariantMap stored;
  for (const TFieldDef& f : header.FieldDefs()) stored.insert(f.Name, header.Value(f.Name));
  document.TakeHeaderValues(stored);
  document.Identify(saved, false);
  document.Clear(TEditPart::Header);
  document.Clear(TEditPart::Variables);
  outcome.Saved = true;
  return outcome;
}

bool TEquationStore::PostHeader(const TEquationDocument& document) {
  TTableStore& header = W.Header();
  // Without a chosen group the equation keeps the one it has.
  if (!document.ChosenGroup().isNull()) header.SetValue(Header::GroupName, document.ChosenGroup());
  // A group view that would lose the saved equation shows every group again: the equation stays
  // current and in view, and the table's cursor never slips to another equation.
  const bool lifted = !header.EditedRecordPasses();
  if (lifted) header.SetFilterKeepingRecord(QString());
  header.Post();
  return lifted;
}

void TEquationStore::CarryOver(const QString& from, const QString& to, qint64 id) {
  // By key: the variable table's cursor and filter stay where they are.
  W.Variables().ReplaceWhere(Variables::LinkID, id, Variables::FileName, from, to,
                             {{Variables::LastUpDated, QDateTime::currentDateTime()}});
}

std::vector<std::pair<int, qint64>> TEquationStore::StoreVariables(
    const QString& name, qint64 id, const std::vector<TVariableToStore>& rows,
    QHash<QString, QString>& renamed) {
  std::vector<std::pair<int, qint64>> ids;
  TTableStore& variables = W.Variables();
  // A record left open by loading, or the empty one of a new file, holds nothing of the rows.
  variables.Cancel();
  // The equation's records, read and changed by key: the table's cursor and filter stay.
  struct TStored {
    qint64 ID = 0;
    QString Name;
    QVariant Description, Value;
  };
  std::vector<TStored> stored;
  for (const QVariantList& v :
       variables.RecordsWhere(Variables::LinkID, id,
                              {Variables::ID, Variables::FileName, Variables::VarName,
                               Variables::VarDesc, Variables::VarValue}))
    if (v[1].toString() == name) stored.push_back({v[0].toLongLong(), v[2].toString(), v[3], v[4]});
  // A row loaded from a record stores into it whatever name it has now (a renamed variable stays
  // its record, so that its data-table column follows it); a row without one takes the record of
  // its name that no other row keeps.
  const auto own = [&](const TVariableToStore& v) -> TStored* {
    if (v.ID <= 0) return nullptr;
    for (TStored& s : stored)
      if (s.ID == v.ID) return &s;
    return nullptr;
  };
  std::set<qint64> kept;
  for (const TVariableToStore& v : rows)
    if (own(v)) kept.insert(v.ID);
  const auto ofName = [&](const QString& variable) -> TStored* {
    for (TStored& s : stored)
      if (s.Name == variable && !kept.count(s.ID)) return &s;
    return nullptr;
  };
  const QVariantMap stamp{{Variables::LastUpDated, QDateTime::currentDateTime()}};
  for (const TVariableToStore& v : rows) {
    const QVariant value = v.ValueText.trimmed().isEmpty() ? QVariant() : QVariant(v.Value);
    // An empty description cell leaves the stored one as it was.
    const bool described = !v.Description.trimmed().isEmpty();
    TStored* record = own(v);
    if (!record) record = ofName(v.Name);
    if (!record) {
      variables.Append();
      variables.SetValue(Variables::FileName, name);
      variables.SetValue(Variables::LinkID, id);
      variables.SetValue(Variables::VarName, v.Name);
      if (described) variables.SetValue(Variables::VarDesc, v.Description);
      variables.SetValue(Variables::VarValue, value);
      variables.Post();
      // The newest record of the equation is the one just added.
      const std::vector<QVariantList> added =
          variables.RecordsWhere(Variables::LinkID, id, {Variables::ID});
      stored.push_back({added.back()[0].toLongLong(), v.Name,
                        described ? QVariant(v.Description) : QVariant(), value});
      record = &stored.back();
    } else {
      if (record->Name != v.Name) renamed.insert(record->Name, v.Name);
      // Each value that changed, with the time of the change.
      const auto set = [&](const QString& field, QVariant& held, const QVariant& to) {
        variables.ReplaceWhere(Variables::ID, record->ID, field, held, to, stamp);
        held = to;
      };
      QVariant heldName = record->Name;
      set(Variables::VarName, heldName, v.Name);
      record->Name = v.Name;
      if (described) set(Variables::VarDesc, record->Description, v.Description);
      set(Variables::VarValue, record->Value, value);
    }
    kept.insert(record->ID);
    ids.emplace_back(v.Row, record->ID);
  }
  return ids;
}

void TEquationStore::ShrinkPicture(TTableStore& header) {
  if (header.IsEmpty() && !Editing(header)) return;
  const QByteArray picture = header.Value(Header::EqtnIcon).toByteArray();
  if (const QByteArray small = SmallStoredPicture(picture); small.size() != picture.size()) {
    if (!Editing(header)) header.Edit();
    header.SetValue(Header::EqtnIcon, small);
  }
}

// -- deletions

void TEquationStore::DeleteEquation(
    qint64 id, const std::function<void(const QString& name, TFileCommit&)>& extra) {
  TTableStore& header = W.Header();
  TTableStore& variables = W.Variables();
  TTableStore& links = W.Links();
  if (!links.Active()) W.OpenLinkTable();
  // Found and deleted by key: the current equation, its edit and a new one being written stay
  // where they are, unless it is the one deleted.
  const std::optional<QVariant> stored = header.ValueWhere(Header::ID, id, Header::FileName);
  if (!stored) return;
  const QString name = stored->toString();
  // The equation, its variables, the links that feed it and its other files go together, or
  // nothing goes.
  TTableRollback rollback;
  for (TTableStore* t : {&header, &variables, &links}) rollback.Keep(*t);
  // Described, so that a Delete cut short is told as one at the next start, whether it was
  // completed then or had not begun: the user who confirmed it learns whether the equation is
  // still there, rather than finding it back, or gone, without a word.
  TFileCommit commit(W.ROOTPATH, QStringLiteral("the deletion of the equation \"%1\"").arg(name));
  variables.DeleteWhere(Variables::FileName, name);
  // The links that feed this equation: its sub items.
  links.DeleteWhere(Links::PrimaryID, id);
  if (extra) extra(name, commit);
  header.DeleteWhere(Header::ID, id);
  // Stored at once, so that the files never keep an equation whose other files were moved, and
  // so that the name is free again for the next equation. A pending edit is not posted.
  for (TTableStore* t : {&header, &variables, &links}) commit.WriteTable(*t);
  commit.Commit();
  rollback.Release();
}

bool TEquationStore::DeleteVariable(TEquationDocument& document, int row) {
  TVariableRows& rows = document.Variables();
  if (row < 0 || row >= rows.rowCount()) return false;
  const TTableStore& header = W.Header();
  const bool saved = header.Active() && header.State() != TDataSetState::dsInsert &&
                     !header.IsEmpty() && !header.IsNull(Header::ID);
  const qint64 record = rows.Row(row).ID;
  const QString name = rows.Row(row).Name;
  const bool edited = document.Has(TEditPart::Variables);
  // The row goes from the document first: whatever the files say, the user deleted it.
  if (rows.rowCount() == 1)
    rows.Assign({TVariableRow{}});  // the only row is emptied: there is a row to type into
  else
    rows.removeRows(row, 1);
  if (!saved) return false;
  // The files lose the variable as the document does: no change is left for Save.
  if (!edited) document.Clear(TEditPart::Variables);
  const qint64 id = header.AsInteger(Header::ID);
  TTableStore& variables = W.Variables();
  if (!variables.Active()) return false;
  // Found and deleted by key among the equation's stored variables: the variable table's cursor
  // and filter stay.
  const QString equation = header.AsString(Header::FileName);
  qint64 doomed = 0;
  QString stored;
  for (const QVariantList& v : variables.RecordsWhere(
           Variables::LinkID, id, {Variables::ID, Variables::FileName, Variables::VarName})) {
    if (v[1].toString() != equation) continue;
    if (record > 0 ? v[0].toLongLong() != record : v[2].toString() != name) continue;
    doomed = v[0].toLongLong();
    stored = v[2].toString();
    break;
  }
  if (doomed == 0) return false;
  TTableRollback rollback;
  rollback.Keep(variables);
  variables.DeleteWhere(Variables::ID, doomed);
  // The deletion is stored at once, so that no later save of another equation carries it; the
  // links that fed the variable go in the same commit, so that none names a variable that is
  // gone.
  TFileCommit commit(W.ROOTPATH);
  commit.WriteTable(variables);
  TTableStore& links = W.Links();
  if (!links.Active()) W.OpenLinkTable();
  rollback.Keep(links);
  const bool unlinked = DeleteVariableLinks(links, id, stored);
  if (unlinked) commit.WriteTable(links);
  commit.Commit();
  rollback.Release();
  return unlinked;
}

}  // namespace quillfer
