#include "app/lan_merge.h"

#include <QDateTime>
#include <QFile>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QTreeWidget>

#include "app/core/equations/equation_names.h"
#include "app/core/equations/record_layouts.h"
#include "app/data_table_file.h"
#include "app/main_window.h"
#include "app/platform/app_exceptions.h"
#include "app/platform/file_commit.h"
#include "app/platform/peer_text.h"
#include "app/platform/table_store.h"
#include "app/share_tab.h"
#include "app/transfer_tables.h"

namespace quillfer {

using namespace records;

namespace {

// FileName's position in Transfer.cds and Transfer2.cds; the fields after it are copied by
// position, in the order peers agree on.
constexpr int kNameField = 1;

int FieldOf(const TTableFileContent& table, const QString& name) {
  for (int i = 0; i < table.FieldDefs.size(); ++i)
    if (table.FieldDefs[i].Name == name) return i;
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

// How two names compare for a clash: after the clean-up, and as the file system compares the
// names of their data tables.
QString ClashKey(const QString& name) {
  const QString clean = CleanName(name);
  return FileNameCase() == Qt::CaseInsensitive ? clean.toCaseFolded() : clean;
}

TTableFileContent ReadTransferTable(const QString& path, const QVector<TFieldDef>& layout) {
  if (path.isEmpty()) return TTableFileContent{layout, 1, {}};
  return ReadTableFile(path, [&](const QVector<TFieldDef>& fields) {
    if (!transfer::SameLayout(fields, layout))
      throw EDatabaseError(
          QStringLiteral("\"%1\" does not have the layout of a transfer table.").arg(path));
  });
}

}  // namespace

TLanMerge::TLanMerge(TQuillfer1& window, QHash<QString, QString> files)
    : W(window), FFiles(std::move(files)) {}

void TLanMerge::ReadTransfer() {
  FHeaders = ReadTransferTable(FFiles.value(transfer::Headers), Header::Fields());
  FVariables = ReadTransferTable(FFiles.value(transfer::Variables), Variables::Fields());
  FLinks = ReadTransferTable(FFiles.value(transfer::Links), transfer::LinkFields());
  for (int i = 0; i < static_cast<int>(FVariables.Rows.size()); ++i)
    FVariablesOf[FVariables.Rows[i][kNameField].toString()].push_back(i);
}

void TLanMerge::CollectTakenNames() {
  const TTableStore& header = *W.ClientDataSet1;
  for (int r = 1; r <= header.RecordCount(); ++r)
    FTakenNames.insert(ClashKey(header.StoredValue(r, Header::FileName).toString()));
  const TTableStore& variables = *W.ClientDataSet2;
  for (int r = 1; r <= variables.RecordCount(); ++r)
    FTakenVariables.insert({variables.StoredValue(r, Variables::FileName).toString(),
                            variables.StoredValue(r, Variables::VarName).toString()});
}

QString TLanMerge::UniqueEquationName(const QString& name) const {
  return FirstFreeEquationName(name, [&](const QString& candidate) {
    return FTakenNames.contains(ClashKey(candidate)) ||
           QFile::exists(W.FILE_PATH + candidate + DataTable::Extension);
  });
}

bool TLanMerge::MergeReceivedHeader(const QVector<QVariant>& row, TReceived& received) {
  received.Name = row[kNameField].toString();
  const auto refuse = [&](const QString& why) {
    FOutcome.Refused << QStringLiteral("\"%1\" (%2)").arg(PrintableText(received.Name), why);
    return false;
  };
  const QString clean = CleanName(received.Name);
  if (const QString fault = EquationNameFault(clean); !fault.isEmpty()) return refuse(fault);
  received.Table = FFiles.value(received.Name + DataTable::Extension);
  if (!received.Table.isEmpty()) {
    // The received table is read through once, one record at a time: a table from someone else
    // is never held in memory whole.
    try {
      CheckTableFile(received.Table, [](const QVector<TFieldDef>& fields) {
        if (!IsDataTableLayout(fields)) throw EDatabaseError(QString());
      });
    } catch (const EDatabaseError&) {
      return refuse(QStringLiteral("its data table is not a data table"));
    }
  }
  received.NewName = UniqueEquationName(clean);
  if (const QString fault = EquationNameFault(received.NewName); !fault.isEmpty())
    return refuse(fault);
  TTableStore& header = *W.ClientDataSet1;
  header.Append();
  header.SetValue(Header::FileName, received.NewName);
  for (int i = kNameField + 1; i < row.size(); ++i) header.SetValue(i, row[i]);
  header.Post();
  received.NewID = header.AsInteger(Header::ID);
  FTakenNames.insert(ClashKey(received.NewName));
  FNewIDs.insert(received.Name, received.NewID);
  FOutcome.Added
      << (received.NewName == received.Name
              ? PrintableText(received.Name)
              : QStringLiteral("%1 as %2").arg(PrintableText(received.Name), received.NewName));
  return true;
}

void TLanMerge::MergeReceivedVariables(const TReceived& received) {
  TTableStore& variables = *W.ClientDataSet2;
  for (const int r : FVariablesOf.value(received.Name)) {
    const QVector<QVariant>& row = FVariables.Rows[r];
    const QPair<QString, QString> key(received.NewName,
                                      row[FieldOf(FVariables, Variables::VarName)].toString());
    if (FTakenVariables.contains(key)) continue;
    FTakenVariables.insert(key);
    variables.Append();
    variables.SetValue(Variables::FileName, received.NewName);
    for (int i = kNameField + 1; i < row.size(); ++i) variables.SetValue(i, row[i]);
    variables.SetValue(Variables::LinkID, received.NewID);
    variables.Post();
  }
}

void TLanMerge::MoveReceivedDataTable(const TReceived& received, TFileCommit& commit) {
  if (received.Table.isEmpty()) return;
  AdoptReceivedDataTable(received.Table);
  commit.Move(received.Table, W.FILE_PATH + received.NewName + DataTable::Extension);
}

void TLanMerge::MergeReceivedLinks() {
  TTableStore& links = *W.ClientDataSet3;
  // The first link added takes the last position of the equation tree as it will be.
  qint64 treeIndex = W.ClientDataSet1->RecordCount() - 1;
  const int primaryField = FieldOf(FLinks, transfer::PrimaryName),
            secondaryField = FieldOf(FLinks, transfer::SecondaryName),
            fieldField = FieldOf(FLinks, Links::ComFieldNam),
            levelField = FieldOf(FLinks, Links::TreeLevel);
  QSet<QString> added;  // primary, secondary and field of the links added
  for (const QVector<QVariant>& row : FLinks.Rows) {
    // A received name stands only for an equation of this transfer, never for one of this
    // peer's own, whether or not one of that name exists.
    const qint64 primary = FNewIDs.value(row[primaryField].toString());
    const qint64 secondary = FNewIDs.value(row[secondaryField].toString());
    if (primary == 0 || secondary == 0 || primary == secondary) {
      ++FOutcome.DroppedLinks;
      continue;
    }
    const QString field = row[fieldField].toString();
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
  ReadTransfer();
  TTableStore& header = *W.ClientDataSet1;
  TTableStore& variables = *W.ClientDataSet2;
  if (!W.ClientDataSet3->Active()) W.OpenMatchFile();
  TTableStore& links = *W.ClientDataSet3;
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
    QSet<QString> tables;  // the data tables the transfer's equations name
    for (const QVector<QVariant>& row : FHeaders.Rows) {
      tables.insert(row[kNameField].toString() + DataTable::Extension);
      TReceived received;
      if (!MergeReceivedHeader(row, received)) continue;
      MergeReceivedVariables(received);
      FReceived.push_back(received);
    }
    QStringList entries = FFiles.keys();
    entries.sort();
    for (const QString& entry : entries)
      if (!transfer::IsTransferTable(entry) && !tables.contains(entry))
        FOutcome.Refused << QStringLiteral("\"%1\" (it belongs to no equation that was sent)")
                                .arg(PrintableText(entry));
    header.BeforePost = headerStamp;
    MergeReceivedLinks();
  }
  // The slots of the merge's names: the first 50 equations stored.
  for (QString& slot : W.WKOLD_ARR) slot.clear();
  for (QString& slot : W.WKNEW_ARR) slot.clear();
  for (std::size_t i = 0; i < FReceived.size() && i < 50; ++i) {
    W.WKOLD_ARR[i] = FReceived[i].Name;
    W.WKNEW_ARR[i] = FReceived[i].NewName;
  }

  TFileCommit commit(W.ROOTPATH);
  commit.WriteTable(header);
  commit.WriteTable(variables);
  commit.WriteTable(links);
  for (const TReceived& received : FReceived) MoveReceivedDataTable(received, commit);
  if (alsoCommit) alsoCommit(commit);
  commit.Commit();
  rollback.Release();
  restore.dismiss();
  restoreViews();
  ShowMerged();
  return FOutcome;
}

void TLanMerge::ShowMerged() {
  // The second views look names and IDs up in the files, which hold the new equations now.
  for (TTableStore* view : {W.ClientDataSet1b, W.ClientDataSet2b}) {
    view->Close();
    view->Open();
  }
  W.ClientDataSet2b->SetIndexFieldNames(Variables::Index);
  // The lists and the tree show the new equations; the current one stays current and its views
  // are not filled again.
  W.LoadCMBFILE();
  W.TreeView1->clearSelection();
  W.FRMOPTNS_FLG = false;
  W.GetMatchData(2);
  W.SelectCurrentEquation();
  if (W.ShareTab1) W.ShareTab1->FollowRecords();
}

}  // namespace quillfer
