#include "app/core/sharing/lan_merge.h"

#include <QDateTime>
#include <QFile>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <limits>
#include <memory>

#include "app/core/data_tables/data_columns.h"
#include "app/core/equations/equation_names.h"
#include "app/core/equations/equation_picture.h"
#include "app/core/equations/record_layouts.h"
#include "app/core/sharing/transfer_tables.h"
#include "app/core/workspace/data_folder.h"
#include "app/core/workspace/work_host.h"
#include "app/core/workspace/workspace.h"
#include "app/platform/app_exceptions.h"
#include "app/platform/file_commit.h"
#include "app/platform/peer_text.h"
#include "app/platform/table_store.h"
#include "app/platform/text_fit.h"

namespace quillfer {

using namespace records;

namespace {

// FileName's position in Transfer.cds and Transfer2.cds; the fields after it are copied by
// position, in the order peers agree on.
constexpr int kNameField = 1;

int FieldOf(const QVector<TFieldDef>& fields, const QString& name) {
  for (int i = 0; i < fields.size(); ++i)
    if (fields[i].Name == name) return i;
  throw EDatabaseError(QStringLiteral("A transfer table has no field \"%1\".").arg(name));
}

// A data table: ID, a float column per variable, Result and Date.
bool IsDataTableLayout(const QVector<TFieldDef>& fields) {
  if (fields.size() < 3 || fields.front().Name != DataTable::ID ||
      fields.front().DataType != TFieldType::ftAutoInc)
    return false;
  const TFieldDef& result = fields[fields.size() - 2];
  const TFieldDef& date = fields.back();
  if (result.Name != DataTable::Result || result.DataType != TFieldType::ftFloat ||
      date.Name != DataTable::Date || date.DataType != TFieldType::ftDateTime)
    return false;
  for (int i = 1; i < fields.size() - 2; ++i)
    if (fields[i].DataType != TFieldType::ftFloat) return false;
  return true;
}

// A received name as it is stored and compared: what peer texts may not hold removed.
QString CleanName(const QString& name) { return PrintableText(name, EquationNameLength() * 2); }

// A received variable or group name as it is stored and compared: cleaned as every peer text,
// then cut to what its field keeps.
QString CleanFieldText(const QString& text, const QVector<TFieldDef>& fields,
                       const QString& field) {
  return CutToFit(PrintableText(text, std::numeric_limits<int>::max()).trimmed(),
                  FieldSize(fields, field));
}

// A received text field as it is stored: cleaned as names are, so that no description,
// equation, comment or date can reverse, hide or break what the lists show; a memo keeps its
// line breaks. Other values are kept as they came.
QVariant CleanReceivedValue(const QVariant& value, const TFieldDef& field) {
  if (value.isNull()) return value;
  if (field.DataType == TFieldType::ftString)
    return CutToFit(PrintableText(value.toString(), std::numeric_limits<int>::max()), field.Size);
  if (field.DataType == TFieldType::ftMemo)
    return PrintableLines(value.toString(), std::numeric_limits<int>::max());
  return value;
}

// What is read of a received table: its values, and the changes appended to it, which are
// held while its records are read.
TTableReadLimits ReceivedLimits() {
  TTableReadLimits limits;
  limits.MaxValueBytes = TLanMerge::kMaxValueBytes;
  limits.MaxChangeBytes = TLanMerge::kMaxChangeBytes;
  return limits;
}

// A transfer table opened to be read one record at a time; none when it was not sent.
std::unique_ptr<TTableFileReader> OpenTransferTable(const QString& path,
                                                    const QVector<TFieldDef>& layout) {
  if (path.isEmpty()) return nullptr;
  return std::make_unique<TTableFileReader>(
      path,
      [&](const QVector<TFieldDef>& fields) {
        if (!transfer::SameLayout(fields, layout))
          throw EDatabaseError(
              QStringLiteral("\"%1\" does not have the layout of a transfer table.").arg(path));
      },
      ReceivedLimits());
}

// The rows a received data table holds at most, known from its head and its changes before
// any record is read.
qint64 ReceivedRows(const QString& path) {
  return TTableFileReader(path, {}, ReceivedLimits()).RowCount();
}

// Reads a received data table through once, one record at a time.
void CheckReceivedDataTable(const QString& path) {
  CheckTableFile(
      path,
      [](const QVector<TFieldDef>& fields) {
        if (!IsDataTableLayout(fields)) throw EDatabaseError(QString());
      },
      ReceivedLimits());
}

// Refuses a table that declares more records than a transfer of that many equations holds.
void CheckRecordCount(const TTableFileReader* reader, const QString& table, qint64 most,
                      int equations) {
  if (reader && reader->RowCount() > most)
    throw ETransferRefused{QStringLiteral("its %1 holds %2 records, more than a transfer of %3 "
                                          "equation(s) needs (at most %4)")
                               .arg(table)
                               .arg(reader->RowCount())
                               .arg(equations)
                               .arg(most)};
}

// The memory a received value holds.
qint64 ValueBytes(const QVariant& v) {
  if (v.typeId() == QMetaType::QString) return 2 * static_cast<qint64>(v.toString().size());
  if (v.typeId() == QMetaType::QByteArray) return v.toByteArray().size();
  return 16;
}

// The most memory the received equations may hold: far more than any user's equations take.
constexpr qint64 kMaxHeldBytes = 128LL * 1024 * 1024;

// A received comment cut to the length kept, without splitting a character that takes two.
QString CutComment(const QString& comment) {
  qsizetype length = TLanMerge::kCommentLength;
  if (comment.size() <= length) return comment;
  if (comment.at(length - 1).isHighSurrogate()) --length;
  return comment.left(length);
}

}  // namespace

TLanMerge::TLanMerge(TWorkspace& workspace, TWorkHost& host, QHash<QString, QString> files)
    : FWork(workspace), FHost(host), FFiles(std::move(files)), FTakenNames(workspace.FILE_PATH) {}

void TLanMerge::ReadTransfer() {
  FRead = true;
  FHeaders = TTableFileContent{Header::Fields(), 1, {}};
  // The record counts are checked before any record is read: a table of millions of empty
  // records unpacks from a few kilobytes.
  const auto headers = OpenTransferTable(FFiles.value(transfer::Headers), Header::Fields());
  const int equations = headers ? headers->RowCount() : 0;
  CheckRecordCount(headers.get(), transfer::Headers, kMaxEquations, equations);
  FEquations = equations;
  CheckRecordCounts();
  if (!headers) return;
  const int comment = FieldOf(FHeaders.FieldDefs, Header::EqtnComt);
  qint64 held = 0;
  QVector<QVariant> row;
  while (headers->Next(row)) {
    if (!row[comment].isNull()) row[comment] = CutComment(row[comment].toString());
    for (const QVariant& v : row) held += ValueBytes(v);
    if (held > kMaxHeldBytes)
      throw ETransferRefused{
          QStringLiteral("its equations hold more than %1 MB of texts and pictures")
              .arg(kMaxHeldBytes / (1024 * 1024))};
    FHeaders.Rows.push_back(row);
  }
}

void TLanMerge::CheckRecordCounts() const {
  const qint64 most = static_cast<qint64>(std::max(1, FEquations)) * kMaxRowsPerEquation;
  CheckRecordCount(OpenTransferTable(FFiles.value(transfer::Variables), Variables::Fields()).get(),
                   transfer::Variables, most, FEquations);
  CheckRecordCount(OpenTransferTable(FFiles.value(transfer::Links), transfer::LinkFields()).get(),
                   transfer::Links, most, FEquations);
}

qint64 TLanMerge::MostBytesOf(const QString& table) const {
  const QVector<TFieldDef> layout =
      table == transfer::Links ? transfer::LinkFields() : Variables::Fields();
  // A field's presence byte, then a text's length and characters or a number's eight bytes.
  qint64 record = 0;
  for (const TFieldDef& f : layout)
    record += 1 + (f.DataType == TFieldType::ftString ? 4 + 2 * f.Size : 8);
  // The table's head: its field definitions and counts, generously.
  constexpr qint64 kHead = 4096;
  return kHead + static_cast<qint64>(std::max(1, FEquations)) * kMaxRowsPerEquation * record;
}

void TLanMerge::AddFiles(const QHash<QString, QString>& files) {
  for (auto it = files.cbegin(); it != files.cend(); ++it)
    (transfer::IsTransferTable(it.key()) ? FFiles : FTables).insert(it.key(), it.value());
  CheckRecordCounts();
}

QSet<QString> TLanMerge::NamedTables() const {
  QSet<QString> tables;
  for (const QVector<QVariant>& row : FHeaders.Rows)
    tables.insert(row[kNameField].toString() + DataTable::Extension);
  return tables;
}

void TLanMerge::CollectTakenNames() {
  // Names here clash after the clean-up that received names pass.
  const TTableStore& header = FWork.Header();
  for (int r = 1; r <= header.RecordCount(); ++r)
    FTakenNames.Add(CleanName(header.StoredValue(r, Header::FileName).toString()));
  // The groups here, as the groups file holds them.
  if (const QString file = FWork.ROOTPATH + FWork.FILE_DELIM + Groups::File; QFile::exists(file)) {
    // A groups file that cannot be read names no group: received equations join none.
    try {
      TTableFileReader reader(file);
      const int name = FieldOf(reader.FieldDefs(), Groups::Name);
      QVector<QVariant> row;
      while (reader.Next(row)) FGroups.insert(row[name].toString());
    } catch (const EDatabaseError&) {
      FGroups.clear();
    }
  }
  const TTableStore& variables = FWork.Variables();
  for (int r = 1; r <= variables.RecordCount(); ++r)
    FTakenVariables.insert({variables.StoredValue(r, Variables::FileName).toString(),
                            variables.StoredValue(r, Variables::VarName).toString()});
}

bool TLanMerge::MergeReceivedHeader(const QVector<QVariant>& row, TReceived& received) {
  received.Name = row[kNameField].toString();
  const auto refuse = [&](const QString& why) {
    FOutcome.Refused << QStringLiteral("\"%1\" (%2)").arg(PrintableText(received.Name), why);
    return false;
  };
  const QString clean = CleanName(received.Name);
  if (const QString fault = EquationNameFault(clean); !fault.isEmpty()) return refuse(fault);
  received.Table = FTables.value(received.Name + DataTable::Extension);
  if (!received.Table.isEmpty()) {
    // The rows a table declares are known from its head, before any is read.
    qint64 rows = 0;
    try {
      rows = ReceivedRows(received.Table);
    } catch (const EDatabaseError&) {
      return refuse(QStringLiteral("its data table is not a data table"));
    }
    if (FDataRows + rows > kMaxDataRows)
      return refuse(QStringLiteral("its data table holds %1 rows, and the data tables of one "
                                   "transfer may hold %2 rows in all")
                        .arg(rows)
                        .arg(kMaxDataRows));
    // The received table is read through once, one record at a time: a table from someone else
    // is never held in memory whole.
    try {
      CheckReceivedDataTable(received.Table);
    } catch (const EDatabaseError&) {
      return refuse(QStringLiteral("its data table is not a data table"));
    }
  }
  // The values of its removed variables, checked as its table is; one that is not a data table
  // is left out.
  for (auto it = FTables.cbegin(); it != FTables.cend(); ++it) {
    if (it.key() == received.Name + DataTable::Extension ||
        TableEquation(it.key()) != received.Name)
      continue;
    try {
      const qint64 rows = ReceivedRows(it.value());
      if (FDataRows + rows > kMaxDataRows) throw EDatabaseError(QString());
      CheckReceivedDataTable(it.value());
      FDataRows += rows;
      received.Kept << it.value();
    } catch (const EDatabaseError&) {
      FOutcome.Refused << QStringLiteral("\"%1\" (not a data table of its equation)")
                              .arg(PrintableText(it.key()));
    }
  }
  received.NewName = FTakenNames.Free(clean, QStringLiteral("LAN"));
  if (const QString fault = EquationNameFault(received.NewName); !fault.isEmpty())
    return refuse(fault);
  TTableStore& header = FWork.Header();
  header.Append();
  header.SetValue(Header::FileName, received.NewName);
  const int picture = FieldOf(FHeaders.FieldDefs, Header::EqtnIcon),
            group = FieldOf(FHeaders.FieldDefs, Header::GroupName);
  for (int i = kNameField + 1; i < row.size(); ++i) {
    QVariant value = row[i];
    // A picture is kept small, as one picked here is: a few kilobytes may declare a picture
    // of gigabytes.
    if (i == picture && !value.isNull()) value = ReceivedPicture(value.toByteArray());
    // An equation joins a group only when there is one of that name here.
    if (i == group && !value.isNull()) {
      const QString name = CleanFieldText(value.toString(), FHeaders.FieldDefs, Header::GroupName);
      value = FGroups.contains(name) ? QVariant(name) : QVariant();
    }
    if (i < FHeaders.FieldDefs.size()) value = CleanReceivedValue(value, FHeaders.FieldDefs[i]);
    header.SetValue(i, value);
  }
  header.Post();
  if (!received.Table.isEmpty()) FDataRows += ReceivedRows(received.Table);
  received.NewID = header.AsInteger(Header::ID);
  FTakenNames.Add(received.NewName);
  FNewIDs.insert(received.Name, received.NewID);
  FOutcome.Added
      << (received.NewName == received.Name
              ? PrintableText(received.Name)
              : QStringLiteral("%1 as %2").arg(PrintableText(received.Name), received.NewName));
  return true;
}

void TLanMerge::MergeReceivedVariables() {
  const auto reader = OpenTransferTable(FFiles.value(transfer::Variables), Variables::Fields());
  if (!reader) return;
  QHash<QString, std::vector<std::size_t>> stored;  // received name -> its equations stored
  for (std::size_t i = 0; i < FReceived.size(); ++i) stored[FReceived[i].Name].push_back(i);
  const int varName = FieldOf(reader->FieldDefs(), Variables::VarName);
  TTableStore& variables = FWork.Variables();
  QVector<QVariant> row;
  while (reader->Next(row)) {
    const auto it = stored.constFind(row[kNameField].toString());
    if (it == stored.cend()) continue;
    // Names are compared as they are stored: two that differ only past the cut, or in what
    // the clean-up removes, are one name, and only the first is kept.
    const QString name =
        CleanFieldText(row[varName].toString(), reader->FieldDefs(), Variables::VarName);
    for (const std::size_t r : *it) {
      const TReceived& received = FReceived[r];
      const QPair<QString, QString> key(received.NewName, name);
      if (name.isEmpty() || FTakenVariables.contains(key)) {
        ++FOutcome.DroppedVariables;
        continue;
      }
      FTakenVariables.insert(key);
      variables.Append();
      variables.SetValue(Variables::FileName, received.NewName);
      for (int i = kNameField + 1; i < row.size(); ++i)
        variables.SetValue(
            i, i == varName ? QVariant(name) : CleanReceivedValue(row[i], reader->FieldDefs()[i]));
      variables.SetValue(Variables::LinkID, received.NewID);
      variables.Post();
    }
  }
}

void TLanMerge::MoveReceivedDataTable(const TReceived& received, TFileCommit& commit) {
  if (received.Table.isEmpty()) return;
  AdoptReceivedDataTable(received.Table);
  commit.Move(received.Table, FWork.FILE_PATH + received.NewName + DataTable::Extension);
}

void TLanMerge::MoveKeptValues(const TReceived& received, TFileCommit& commit) {
  int k = 1;
  for (const QString& kept : received.Kept) {
    QString target;
    do {
      target = FWork.FILE_PATH + received.NewName + QLatin1Char('@') + QString::number(k++) +
               DataTable::Extension;
    } while (QFile::exists(target));
    AdoptReceivedDataTable(kept);
    commit.Move(kept, target);
  }
}

void TLanMerge::MergeReceivedLinks() {
  const auto reader = OpenTransferTable(FFiles.value(transfer::Links), transfer::LinkFields());
  if (!reader) return;
  TTableStore& links = FWork.Links();
  // The first link added takes the last position of the equation tree as it will be.
  qint64 treeIndex = FWork.Header().RecordCount() - 1;
  const QVector<TFieldDef>& fields = reader->FieldDefs();
  const int primaryField = FieldOf(fields, transfer::PrimaryName),
            secondaryField = FieldOf(fields, transfer::SecondaryName),
            fieldField = FieldOf(fields, Links::ComFieldNam),
            levelField = FieldOf(fields, Links::TreeLevel);
  QSet<QString> added;  // primary, secondary and field of the links added
  QVector<QVariant> row;
  while (reader->Next(row)) {
    // A received name stands only for an equation of this transfer, never for one of this
    // peer's own, whether or not one of that name exists.
    const qint64 primary = FNewIDs.value(row[primaryField].toString());
    const qint64 secondary = FNewIDs.value(row[secondaryField].toString());
    if (primary == 0 || secondary == 0 || primary == secondary) {
      ++FOutcome.DroppedLinks;
      continue;
    }
    // The receiving variable as its received name was stored.
    const QString field = CleanFieldText(row[fieldField].toString(), fields, Links::ComFieldNam);
    const QString key = QStringLiteral("%1/%2/%3").arg(primary).arg(secondary).arg(field);
    if (added.contains(key)) continue;
    added.insert(key);
    links.Append();
    links.SetValue(Links::PrimaryID, primary);
    links.SetValue(Links::SecondaryID, secondary);
    links.SetValue(Links::ComFieldNam, field);
    links.SetValue(Links::TreeLevel, row[levelField]);
    links.SetValue(Links::TreeIndex, treeIndex++);
    links.Post();
  }
}

TMergeOutcome TLanMerge::MergeReceivedHeaders(const std::function<void(TFileCommit&)>& alsoCommit) {
  if (!FRead) ReadTransfer();
  TTableStore& header = FWork.Header();
  TTableStore& variables = FWork.Variables();
  if (!FWork.Links().Active()) FWork.OpenLinkTable();
  TTableStore& links = FWork.Links();
  const qint64 kept = header.IsEmpty() ? 0 : header.AsInteger(Header::ID);

  // Every record is visited and every new one joins the view, whatever group or equation the
  // views show; the filters, the stamp and the views come back however the merge ends.
  const QString headerFilter = header.Filter(), variableFilter = variables.Filter(),
                linkFilter = links.Filter();
  const auto headerStamp = header.BeforePost;
  const auto restoreViews = [&] {
    header.BeforePost = headerStamp;
    header.SetFilter(headerFilter);
    variables.SetFilter(variableFilter);
    links.SetFilter(linkFilter);
    if (kept != 0) header.Locate(Header::ID, {kept});
  };
  auto restore = qScopeGuard(restoreViews);
  TTableRollback rollback;
  rollback.Keep(header);
  rollback.Keep(variables);
  rollback.Keep(links);
  {
    // The views show the current equation all along; they are not moved to each new record.
    const QSignalBlocker blockHeader(header), blockVariables(variables), blockLinks(links);
    header.SetFilter(QString());
    variables.SetFilter(QString());
    links.SetFilter(QString());
    CollectTakenNames();
    // The names are checked here against every name at once; the usual check of a posted
    // header walks every equation for each one.
    header.BeforePost = [](TTableStore& t) {
      t.SetValue(Header::LastUpDated, QDateTime::currentDateTime());
    };
    for (const QVector<QVariant>& row : FHeaders.Rows) {
      TReceived received;
      if (MergeReceivedHeader(row, received)) FReceived.push_back(received);
    }
    header.BeforePost = headerStamp;
    MergeReceivedVariables();
    MergeReceivedLinks();
  }
  TFileCommit commit(FWork.ROOTPATH);
  commit.WriteTable(header);
  commit.WriteTable(variables);
  commit.WriteTable(links);
  for (const TReceived& received : FReceived) {
    MoveReceivedDataTable(received, commit);
    MoveKeptValues(received, commit);
  }
  if (alsoCommit) alsoCommit(commit);
  commit.Commit();
  rollback.Release();
  restore.dismiss();
  restoreViews();
  ShowMerged();
  return FOutcome;
}

void TLanMerge::ShowMerged() {
  // The lists and the tree show the new equations; the current one stays current and its views
  // are not filled again.
  FHost.EquationsAdded();
}

}  // namespace quillfer
