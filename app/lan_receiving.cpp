/*
 * Receives transfers over the LAN. ResourceReceived stores each incoming archive in a new folder
 * and queues it as an arrival. AnswerArrivals then asks the user about the queued arrivals one at
 * a time. A yes extracts the archive and merges it: CheckTransfer validates the transfer, the
 * record files are snapshotted, and Merge appends headers, calling back into the window for
 * variables, data tables and links. If the merge throws, RollBack rewrites the snapshotted files
 * and deletes the copied data tables. FTransfer and FTransferVariables are store objects that are
 * reused for reading each transfer's tables.
 */
#include "app/lan_receiving.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QTreeWidget>
#include <vector>

#include "app/current_equation.h"
#include "app/data_table_file.h"
#include "app/date_texts.h"
#include "app/equation_names.h"
#include "app/main_window.h"
#include "app/platform/app_exceptions.h"
#include "app/platform/dialog_service.h"
#include "app/platform/exception_display.h"
#include "app/platform/table_store.h"
#include "app/platform/tethering.h"
#include "app/platform/zip_archive.h"
#include "app/record_layouts.h"
#include "app/transfer_tables.h"

namespace quillfer {

using namespace records;

namespace {

// StoreArchive copies the stream in chunks of this size (1024 * 1024 bytes).
constexpr qint64 kCopyBufferSize = 1024 * 1024;

// Used as part of the filter on names admitted from the archive during extraction.
bool IsTransferTable(const QString& name) {
  return name == transfer::Headers || name == transfer::Variables || name == transfer::Links;
}

// A data table: its name is an equation's name with ".cds".
bool IsDataTableName(const QString& name) {
  if (!name.endsWith(DataTable::Extension)) return false;
  // "Area.cds" passes only when "Area" draws no fault from EquationNameFault; a name without
  // ".cds" never passes.
  return EquationNameFault(name.chopped(DataTable::Extension.size())).isEmpty();
}

// A data table's layout: ID, a float column per variable, Result and Date.
bool IsDataTableLayout(const QVector<TFieldDef>& fields) {
  // At least ID, Result and Date are required, and there may be no float columns between them. For
  // ID, x, y, Result, Date (size 5), Result is at 3, Date at 4, and fields 1..2 must be float.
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

// Closes a table without writing it back.
void Discard(TTableStore& table) {
  table.SetFileName(QString());
  table.Close();
}

// These are the three record files whose bytes MergeReceivedHeaders snapshots and RollBack writes
// back.
QStringList RecordFiles(const TQuillfer1& w) {
  return {w.ROOTPATH + w.FILE_DELIM + Header::File, w.ROOTPATH + w.FILE_DELIM + Variables::File,
          w.ROOTPATH + w.FILE_DELIM + Links::File};
}

}  // namespace

TLanReceiving::TLanReceiving(TQuillfer1& window)
    : W(window),
      FTransfer(std::make_unique<TTableStore>()),
      FTransferVariables(std::make_unique<TTableStore>()) {}

TLanReceiving::~TLanReceiving() = default;

void TLanReceiving::StoreArchive(const TRemoteResource& resource, const QString& path) {
  QFile out(path);
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw EInOutError(QStringLiteral("\"%1\" cannot be created: %2").arg(path, out.errorString()));
  std::vector<char> buffer(kCopyBufferSize);
  qint64 total = 0;
  bool ok = true;
  for (;;) {
    const qint64 n = resource.Stream->read(buffer.data(), kCopyBufferSize);
    // A negative read marks a failure, and zero ends the stream; both stop the loop.
    if (n < 0) ok = false;
    if (n <= 0) break;
    total += n;
    // The total is checked before the chunk is written, so the file never grows past
    // W.LAN_MAXBYTES.
    if (total > W.LAN_MAXBYTES || out.write(buffer.data(), n) != n) {
      ok = false;
      break;
    }
  }
  out.close();
  // A stream that ended short of, or ran past, the size announced also fails; for example, an
  // announced 3 MiB that stops at 2 MiB. The partial file is deleted first.
  if (!ok || total != resource.Size) {
    QFile::remove(path);
    throw EInOutError(QStringLiteral("The data sent by %1 could not be stored.")
                          .arg(resource.SenderAddress.toString()));
  }
}

QString TLanReceiving::FreshFolder() const {
  const QString stem =
      W.RVCD_FPATH + QStringLiteral("Received-") + FlopDate(QDateTime::currentDateTime());
  QString folder = stem;
  // If a folder with that name exists, -1, -2, ... are appended until the name is free, so two
  // arrivals with the same date text get separate folders.
  for (int k = 1; QFileInfo::exists(folder); ++k)
    folder = stem + QLatin1Char('-') + QString::number(k);
  return folder + QLatin1Char('/');
}

QString TLanReceiving::RefusalOfStream(const QString& managerIdentifier, qint64 size) const {
  // A sender whose earlier arrival is still queued is refused outright.
  for (const TArrival& a : FArrivals)
    if (a.ManagerIdentifier == managerIdentifier)
      return QStringLiteral("a transfer from you still waits for an answer");
  // The queued bytes, plus the bytes still in flight, plus this stream are measured against
  // W.LAN_HELDBYTES. For example, 30 + 10 + 20 = 60 against a limit of 50 is refused.
  if (HeldBytes() + W.TethMangr1->BytesInFlight() + size > W.LAN_HELDBYTES)
    return QStringLiteral("the receiver holds too many waiting transfers");
  return QString();
}

qint64 TLanReceiving::HeldBytes() const {
  qint64 held = 0;
  for (const TArrival& a : FArrivals) held += a.Size;
  return held;
}

void TLanReceiving::ResourceReceived(const TRemoteResource& resource) {
  TArrival arrival;
  arrival.Folder = FreshFolder();
  // The description skips the hint's first four characters; both texts go through PrintableText
  // before the question shows them.
  arrival.Description = PrintableText(resource.Hint.mid(4));
  arrival.Sender = PrintableText(resource.SenderProfileText.isEmpty() ? resource.SenderManagerText
                                                                      : resource.SenderProfileText);
  arrival.Address = resource.SenderAddress;
  arrival.ManagerIdentifier = resource.SenderManagerIdentifier;
  arrival.Size = resource.Size;
  if (!QDir().mkpath(arrival.Folder))
    throw EInOutError(QStringLiteral("\"%1\" cannot be created.").arg(arrival.Folder));
  try {
    StoreArchive(resource, arrival.Folder + transfer::Archive);
  } catch (...) {
    QDir(arrival.Folder).removeRecursively();
    throw;
  }
  FArrivals.push_back(arrival);
  // The question is asked once the network has let go of the stream; while another question
  // is open, this arrival waits its turn behind it.
  if (FArrivals.size() == 1)
    QTimer::singleShot(0, &W, [this] {
      // FAsking keeps a second loop from starting while a question is already open.
      if (!FAsking) RunHandler([this] { AnswerArrivals(); });
    });
}

void TLanReceiving::AnswerArrivals() {
  FAsking = true;
  while (!FArrivals.empty()) {
    // The arrival is copied because the queue can gain entries while the question is open, and the
    // front is popped afterwards.
    const TArrival arrival = FArrivals.front();
    const auto done = [&] {
      QDir(arrival.Folder).removeRecursively();
      FArrivals.pop_front();
    };
    try {
      Answer(arrival);
    } catch (...) {
      // A failing arrival is still deleted and dequeued, and the rest are rescheduled before the
      // rethrow, so one bad transfer does not strand the queue.
      done();
      FAsking = false;
      // The next in line is asked about once this failure has been shown.
      if (!FArrivals.empty())
        QTimer::singleShot(0, &W, [this] {
          if (!FAsking) RunHandler([this] { AnswerArrivals(); });
        });
      throw;
    }
    done();
  }
  FAsking = false;
}

void TLanReceiving::Answer(const TArrival& arrival) {
  // The tables of an earlier transfer are not read again.
  Discard(*FTransfer);
  Discard(*FTransferVariables);
  // Any answer but Yes leaves the records untouched; AnswerArrivals still deletes the arrival's
  // folder.
  if (Dialogs().MessageDlg(QStringLiteral("Do You want to Add this Data ") + arrival.Description +
                               QStringLiteral(" just Sent ?") + QStringLiteral("\n\nSent by ") +
                               arrival.Sender + QStringLiteral(" from ") +
                               arrival.Address.toString(),
                           TMsgDlgType::mtWarning, mbYes | mbNo) != TModalResult::mrYes)
    return;
  FFolder = arrival.Folder + QStringLiteral("Extracted/");
  // Extraction is capped in entry count and total bytes, and it admits only the three transfer
  // tables and names shaped like data tables.
  TZipLimits limits;
  limits.MaxEntries = kMaxArchiveEntries;
  limits.MaxBytes = kMaxExtractedBytes;
  limits.NameExpected = [](const QString& name) {
    return IsTransferTable(name) || IsDataTableName(name);
  };
  ExtractZip(arrival.Folder + transfer::Archive, FFolder, limits);
  // Without the headers table there is nothing to merge, so the user gets a warning and the
  // arrival is dropped without error.
  if (!QFile::exists(FFolder + transfer::Headers)) {
    Dialogs().MessageDlg(QStringLiteral("The data sent by ") + arrival.Sender +
                             QStringLiteral(" holds no equations (it has no ") + transfer::Headers +
                             QStringLiteral("); nothing was added."),
                         TMsgDlgType::mtWarning, mbOK);
    return;
  }
  try {
    W.MergeReceivedHeaders();
  } catch (...) {
    Discard(*FTransfer);
    Discard(*FTransferVariables);
    throw;
  }
  // FDroppedLinks is the count left by MergeReceivedLinks for this merge.
  if (FDroppedLinks > 0)
    Dialogs().MessageDlg(
        QStringLiteral("%1 received link(s) were not added: each joins an equation that was not "
                       "sent with the others, or an equation to itself.")
            .arg(FDroppedLinks),
        TMsgDlgType::mtInformation, mbOK);
}

void TLanReceiving::CheckTransfer() {
  // Every check runs before the snapshot is taken. Any name that fails RequireEquationName throws
  // into MergeReceivedHeaders outside its try, with nothing yet changed.
  transfer::OpenTransferHeaders(*FTransfer, FFolder + transfer::Headers);
  for (FTransfer->First(); !FTransfer->Eof(); FTransfer->Next())
    RequireEquationName(FTransfer->AsString(Header::FileName));
  FTransfer->Close();
  // When present, the variables and links tables are opened with their transfer openers and closed
  // again, so an open that throws stops the merge here.
  for (const auto& [name, open] : {std::pair{transfer::Variables, &transfer::OpenTransferVariables},
                                   std::pair{transfer::Links, &transfer::OpenTransferLinks}}) {
    if (!QFile::exists(FFolder + name)) continue;
    open(*FTransfer, FFolder + name);
    FTransfer->Close();
  }
}

void TLanReceiving::MergeReceivedHeaders() {
  FDroppedLinks = 0;
  CheckTransfer();
  FNewNames.clear();
  FMovedTables.clear();
  FSnapshot.clear();
  for (const QString& path : RecordFiles(W)) {
    QFile file(path);
    // Only readable files are snapshotted; a file that is absent now gets no entry, and RollBack
    // leaves it deleted.
    if (file.open(QIODevice::ReadOnly)) FSnapshot.insert(path, file.readAll());
  }
  // The receiver's current equation stays current once the files are opened again.
  FKept = W.Current->ID();
  try {
    Merge();
  } catch (...) {
    RollBack();
    throw;
  }
  // Only a merge that went through shows the merged files (and opens the current data table).
  W.Current->Moved();
}

void TLanReceiving::Merge() {
  // The window's first 50 stored equations fill these slots with their old and new names; the
  // others get no slot.
  for (QString& slot : W.WKOLD_ARR) slot.clear();
  for (QString& slot : W.WKNEW_ARR) slot.clear();
  std::size_t usedSlots = 0;
  TTableStore& header = *W.ClientDataSet1;
  TTableStore& view = *W.ClientDataSet1b;
  if (!view.Active()) view.Open();
  // Every equation is visited, whatever group the equation lists show.
  FGroupFilter = header.Filter();
  header.SetFilter(QString());
  transfer::OpenTransferHeaders(*FTransfer, FFolder + transfer::Headers);
  // The transfer is read unfiltered, so every header row is visited.
  FTransfer->SetFiltered(false);
  for (FTransfer->First(); !FTransfer->Eof(); FTransfer->Next()) {
    const QString name = FTransfer->AsString(Header::FileName);
    const QString newName = W.UniqueEquationName(name);
    RequireEquationName(newName);
    // When a header already bears the name chosen, nothing is appended. The variables and data
    // table below then go to the record the view finds under that name.
    if (!header.AnyRecordHolds(Header::FileName, newName)) {
      header.Append();
      header.SetValue(Header::FileName, newName);
      if (usedSlots < 50) {
        W.WKOLD_ARR[usedSlots] = name;
        W.WKNEW_ARR[usedSlots] = newName;
        ++usedSlots;
      }
      FNewNames.insert(name, newName);
      // Fields are copied by position from the third field on; the first two are not copied from
      // the transfer.
      for (int i = 2; i < FTransfer->FieldDefs().size(); ++i)
        header.SetValue(i, FTransfer->Value(i));
      header.Post();
      // The second view learns the new name, so that the next one does not take it.
      view.Close();
      header.SaveToFile();
      view.Open();
    }
    // If the view cannot find the name, this equation's variables and data table are skipped.
    if (!view.Locate(Header::FileName, {newName})) continue;
    const qint64 id = view.AsInteger(Header::ID);
    W.MergeReceivedVariables(name, newName, id);
    AdoptReceivedDataTable(FFolder + name + DataTable::Extension);
    W.MoveReceivedDataTable(FFolder + name + DataTable::Extension,
                            W.FILE_PATH + newName + DataTable::Extension);
  }
  FTransfer->Close();
  // The group filter goes back before the final save, and the header file is reopened through the
  // window before FKept is located.
  header.SetFilter(FGroupFilter);
  header.SaveToFile();
  header.Close();
  view.Close();
  W.OpenHeaderFile();
  if (FKept != 0) W.ClientDataSet1->Locate(Header::ID, {FKept});
  // Links come last because they look up every new name in FNewNames and in the view.
  W.MergeReceivedLinks();
}

void TLanReceiving::MergeReceivedVariables(const QString& oldName, const QString& newName,
                                           qint64 newID) {
  const QString path = FFolder + transfer::Variables;
  if (!QFile::exists(path)) return;
  TTableStore& received = *FTransferVariables;
  transfer::OpenTransferVariables(received, path);
  // Only the rows sent under the sender's name are read, not the rows under the new name.
  received.SetFilter(FieldEquals(Variables::FileName, oldName));
  received.SetFiltered(true);
  TTableStore& variables = *W.ClientDataSet2;
  const QString filter = variables.Filter();
  // The table is unfiltered so that the duplicate check sees every equation's variables.
  variables.SetFilter(QString());
  for (received.First(); !received.Eof(); received.Next()) {
    // A variable already stored under newName with the same VarName is kept, and the received row
    // is skipped.
    if (variables.Locate(Variables::FileName + QLatin1Char(';') + Variables::VarName,
                         {newName, received.Value(Variables::VarName)}))
      continue;
    variables.Append();
    variables.SetValue(Variables::FileName, newName);
    for (int i = 2; i < received.FieldDefs().size(); ++i) variables.SetValue(i, received.Value(i));
    variables.SetValue(Variables::LinkID, newID);
    variables.Post();
  }
  received.Close();
  variables.SetFilter(filter);
  // The variables are saved at once, and the second variables view is reopened so it reads the
  // saved file.
  variables.SaveToFile();
  W.ClientDataSet2b->Close();
  W.ClientDataSet2b->Open();
}

void TLanReceiving::MoveReceivedDataTable(const QString& source, const QString& destination) {
  // Nothing happens when no table came for this equation or a file of the destination name exists,
  // so an existing data table is never overwritten.
  if (!QFile::exists(source) || QFile::exists(destination)) return;
  // The received file is read through once, holding one record at a time, and then copied as
  // it is: a table from someone else is never held in memory whole.
  CheckTableFile(source, [&](const QVector<TFieldDef>& fields) {
    if (!IsDataTableLayout(fields))
      throw EDatabaseError(QStringLiteral("\"%1\" is not a data table.").arg(source));
  });
  if (!QFile::copy(source, destination))
    throw EInOutError(QStringLiteral("\"%1\" cannot be written.").arg(destination));
  // The copy is listed before the source is deleted, so RollBack can remove it if a later step
  // throws.
  FMovedTables.append(destination);
  QFile::remove(source);
}

void TLanReceiving::MergeReceivedLinks() {
  const QString path = FFolder + transfer::Links;
  if (!QFile::exists(path)) return;
  // New links number on from the last top-level item: with 7 items the first gets 6, then 7, 8.
  qint64 treeIndex = W.TreeView1->topLevelItemCount() - 1;
  transfer::OpenTransferLinks(*FTransfer, path);
  TTableStore& view = *W.ClientDataSet1b;
  if (!view.Active()) view.Open();
  // The view is indexed by name for idOf's lookups and set back to ID at the end.
  view.SetIndexFieldNames(Header::FileName);
  if (!W.ClientDataSet3->Active()) W.OpenMatchFile();
  TTableStore& links = *W.ClientDataSet3;
  links.SetFilter(QString());
  // The ID under which an equation of this transfer was stored; 0 for any other name, so that
  // a received link never joins equations of this peer's own.
  const auto idOf = [&](const QString& received) -> qint64 {
    const auto stored = FNewNames.constFind(received);
    if (stored == FNewNames.constEnd()) return 0;
    return view.Locate(Header::FileName, {*stored}) ? view.AsInteger(Header::ID) : 0;
  };
  FDroppedLinks = 0;
  for (FTransfer->First(); !FTransfer->Eof(); FTransfer->Next()) {
    const qint64 primary = idOf(FTransfer->AsString(transfer::PrimaryName));
    const qint64 secondary = idOf(FTransfer->AsString(transfer::SecondaryName));
    // A link is dropped when either end is not an equation of this transfer, or both ends are the
    // same stored equation.
    if (primary == 0 || secondary == 0 || primary == secondary) {
      ++FDroppedLinks;
      continue;
    }
    const QVariant field = FTransfer->Value(Links::ComFieldNam);
    // A link with the same primary, secondary and field already stored is skipped without counting
    // as dropped.
    if (links.Locate(QStringLiteral("PrimaryID;SecondaryID;ComFieldNam"),
                     {primary, secondary, field}))
      continue;
    links.Append();
    links.SetValue(Links::PrimaryID, primary);
    links.SetValue(Links::SecondaryID, secondary);
    links.SetValue(Links::ComFieldNam, field);
    links.SetValue(Links::TreeLevel, FTransfer->Value(Links::TreeLevel));
    links.SetValue(Links::TreeIndex, treeIndex++);
    links.Post();
  }
  links.SaveToFile();
  links.Close();
  FTransfer->Close();
  W.TreeView1->clearSelection();
  view.SetIndexFieldNames(Header::ID);
  W.FRMOPTNS_FLG = false;
  W.GetMatchData(2);
}

void TLanReceiving::RollBack() {
  Discard(*FTransfer);
  Discard(*FTransferVariables);
  // Closing writes what the merge changed; the bytes from before it go back over that.
  for (TTableStore* t : {W.ClientDataSet1, W.ClientDataSet1b, W.ClientDataSet2, W.ClientDataSet2b,
                         W.ClientDataSet3}) {
    try {
      // Close errors are swallowed so that every record file still gets restored.
      t->Close();
    } catch (...) {
    }
  }
  for (const QString& path : RecordFiles(W)) {
    // Each file is deleted and rewritten from its snapshot, so a file that did not exist before
    // the merge stays deleted.
    QFile::remove(path);
    if (!FSnapshot.contains(path)) continue;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(FSnapshot.value(path));
  }
  // Data tables copied in by this merge are deleted again.
  for (const QString& table : FMovedTables) QFile::remove(table);
  // The group filter goes back before the header file is reopened.
  W.ClientDataSet1->SetFilter(FGroupFilter);
  W.OpenHeaderFile();
  W.OpenVariableFile();
  W.OpenMatchFile();
  // The files are as they were before the merge, and so is the current equation; only the
  // rebuilt lists and tree need to select it again.
  if (FKept != 0) W.ClientDataSet1->Locate(Header::ID, {FKept});
  W.SelectCurrentEquation();
}

}  // namespace quillfer
