#include "app/gui/lan/lan_receiving.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QScopeGuard>
#include <QSet>
#include <vector>

#include "app/core/equations/date_texts.h"
#include "app/core/equations/record_layouts.h"
#include "app/core/sharing/lan_merge.h"
#include "app/core/sharing/transfer_tables.h"
#include "app/core/workspace/data_folder.h"
#include "app/core/workspace/workspace.h"
#include "app/gui/equations_tab/user_edit.h"
#include "app/gui/lan/earlier_send_waits.h"
#include "app/gui/lan/lan_settings.h"
#include "app/gui/shell/long_work.h"
#include "app/gui/shell/window_services.h"
#include "app/gui/shell/window_work_host.h"
#include "app/platform/app_exceptions.h"
#include "app/platform/dialog_service.h"
#include "app/platform/exception_display.h"
#include "app/platform/file_commit.h"
#include "app/platform/gui/tethering.h"
#include "app/platform/name_list.h"
#include "app/platform/peer_text.h"
#include "app/platform/zip_archive.h"

namespace quillfer {

namespace {

constexpr qint64 kCopyBufferSize = 1024 * 1024;
const QString kFolderStem = QStringLiteral("Received-");
// The note beside a kept archive: who sent it and how to tell them the outcome. A folder
// without it holds a transfer that was never kept whole.
const QString kNote = QStringLiteral("Arrival.json");
const QString kExtracted = QStringLiteral("Extracted");
// How often the question looks again while the user is busy.
constexpr int kWaitPollMs = 250;

// A transfer of thousands of faulty names is told in short.
QString Joined(const QStringList& parts) { return NameList(parts, QStringLiteral("; ")); }

}  // namespace

TLanReceiving::TLanReceiving(QObject& parent, TWorkspace& workspace, TWindowServices& window,
                             TTetheringManager& manager, const TLanSettings& settings,
                             TUserEdit& edit)
    : QObject(&parent),
      FWork(workspace),
      FWindow(window),
      FManager(manager),
      FSettings(settings),
      FEdit(edit) {
  FWait.setInterval(kWaitPollMs);
  connect(&FWait, &QTimer::timeout, this, &TLanReceiving::TryToAsk);
  connect(&FEdit, &TUserEdit::MayHaveEnded, this, &TLanReceiving::TryToAsk, Qt::QueuedConnection);
}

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
    if (n < 0) ok = false;
    if (n <= 0) break;
    total += n;
    if (total > FSettings.MaxBytes || out.write(buffer.data(), n) != n) {
      ok = false;
      break;
    }
  }
  ok = ok && out.flush();
  out.close();
  if (!ok || total != resource.Size)
    throw EInOutError(QStringLiteral("The data sent by %1 could not be stored.")
                          .arg(resource.SenderAddress.toString()));
}

QString TLanReceiving::FreshFolder() const {
  const QString stem = FWork.RVCD_FPATH + kFolderStem + FlopDate(QDateTime::currentDateTime());
  QString folder = stem;
  for (int k = 1; QFileInfo::exists(folder); ++k)
    folder = stem + QLatin1Char('-') + QString::number(k);
  return folder + QLatin1Char('/');
}

void TLanReceiving::SaveNote(const TArrival& arrival) const {
  const QJsonObject note{
      {"description", arrival.Description},     {"sender", arrival.Sender},
      {"address", arrival.Address.toString()},  {"manager", arrival.ManagerIdentifier},
      {"transfer", arrival.TransferIdentifier}, {"size", static_cast<double>(arrival.Size)}};
  QSaveFile file(arrival.Folder + kNote);
  if (!file.open(QIODevice::WriteOnly) ||
      file.write(QJsonDocument(note).toJson(QJsonDocument::Compact)) < 0 || !file.commit())
    throw EInOutError(
        QStringLiteral("\"%1\" cannot be written: %2").arg(file.fileName(), file.errorString()));
}

bool TLanReceiving::ReadNote(const QString& folder, TArrival& arrival) {
  QFile file(folder + kNote);
  if (file.size() > 64 * 1024 || !file.open(QIODevice::ReadOnly)) return false;
  const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
  if (!doc.isObject() || !QFile::exists(folder + transfer::Archive)) return false;
  const QJsonObject note = doc.object();
  arrival.Folder = folder;
  arrival.Description = PrintableText(note.value("description").toString());
  arrival.Sender = PrintableText(note.value("sender").toString());
  arrival.Address = QHostAddress(note.value("address").toString());
  arrival.ManagerIdentifier = note.value("manager").toString();
  arrival.TransferIdentifier = note.value("transfer").toString();
  arrival.Size = QFileInfo(folder + transfer::Archive).size();
  arrival.Earlier = true;
  return true;
}

QString TLanReceiving::RefusalOfStream(const QString& managerIdentifier,
                                       const QHostAddress& address, qint64 size) const {
  int fromThere = 0;
  for (const TArrival& a : FArrivals) {
    if (a.ManagerIdentifier == managerIdentifier) return kEarlierSendWaits;
    fromThere += a.Address == address ? 1 : 0;
  }
  if (fromThere >= FSettings.WaitPerAddress)
    return QStringLiteral("%1 transfers from your address already wait for an answer")
        .arg(fromThere);
  if (HeldBytes() + FManager.BytesInFlight() + size > FSettings.HeldBytes)
    return QStringLiteral("the receiver holds too many waiting transfers");
  return QString();
}

qint64 TLanReceiving::HeldBytes() const {
  qint64 held = 0;
  for (const TArrival& a : FArrivals) held += a.Size;
  return held;
}

void TLanReceiving::ResourceReceived(const TRemoteResource& resource) {
  const auto refuse = [&](const QString& reason) {
    if (resource.Refusal) *resource.Refusal = reason;
  };
  // Others from the same peer or address may have been kept while this one arrived.
  if (const QString reason =
          RefusalOfStream(resource.SenderManagerIdentifier, resource.SenderAddress, 0);
      !reason.isEmpty())
    return refuse(reason);
  // A declined archive is kept until the next arrival.
  QFile::remove(FWork.RVCD_FPATH + transfer::Archive);
  TArrival arrival;
  arrival.Folder = FreshFolder();
  arrival.Description = PrintableText(resource.Hint.mid(4));
  arrival.Sender = PrintableText(resource.SenderProfileText.isEmpty() ? resource.SenderManagerText
                                                                      : resource.SenderProfileText);
  arrival.Address = resource.SenderAddress;
  arrival.ManagerIdentifier = resource.SenderManagerIdentifier;
  arrival.TransferIdentifier = resource.TransferIdentifier;
  arrival.Size = resource.Size;
  try {
    if (!QDir().mkpath(arrival.Folder))
      throw EInOutError(QStringLiteral("\"%1\" cannot be created.").arg(arrival.Folder));
    StoreArchive(resource, arrival.Folder + transfer::Archive);
    // Written last: a folder with its note holds a whole transfer.
    SaveNote(arrival);
  } catch (...) {
    QDir(arrival.Folder).removeRecursively();
    refuse(QStringLiteral("the receiver could not store it"));
    throw;
  }
  FArrivals.push_back(arrival);
  // The question is asked once the network has let go of the stream.
  QTimer::singleShot(0, this, &TLanReceiving::TryToAsk);
}

void TLanReceiving::OfferWaitingTransfers() {
  QDir folder(FWork.RVCD_FPATH);
  // Streams cut short by the end of the program.
  for (const QString& part : folder.entryList({QStringLiteral("stream-*.part")}, QDir::Files))
    folder.remove(part);
  int unreadable = 0;
  QStringList kept = folder.entryList({kFolderStem + QLatin1Char('*')}, QDir::Dirs, QDir::Name);
  for (const QString& name : kept) {
    const QString path = folder.filePath(name) + QLatin1Char('/');
    bool queued = false;
    for (const TArrival& a : FArrivals) queued = queued || a.Folder == path;
    if (queued) continue;
    // An extraction that the end of the program cut short is made again on Yes.
    QDir(path + kExtracted).removeRecursively();
    TArrival arrival;
    if (ReadNote(path, arrival)) {
      FArrivals.push_back(arrival);
      continue;
    }
    // A folder without a note held a transfer that was never kept whole (or that was merged,
    // its note going with the merge): nothing in it waits for the user.
    if (QFile::exists(path + kNote)) ++unreadable;
    QDir(path).removeRecursively();
  }
  if (unreadable > 0)
    Dialogs().MessageDlg(QStringLiteral("%1 transfer(s) received before Quillfer was last closed "
                                        "could not be read and were removed.")
                             .arg(unreadable),
                         TMsgDlgType::mtWarning, mbOK);
  QTimer::singleShot(0, this, &TLanReceiving::TryToAsk);
}

QString TLanReceiving::WaitReason() const {
  if (!FWindow.Started()) return QStringLiteral("the window is shown");
  // Not inside another action, nor under its question or window: what the action holds could
  // change under it.
  if (ModalOpen() || HandlersRunning() > 0 || TLongWork::Running())
    return QStringLiteral("the action under way ends");
  return FEdit.Pending();
}

void TLanReceiving::TryToAsk() {
  if (FAsking || FArrivals.empty()) {
    if (FArrivals.empty()) FWait.stop();
    return;
  }
  if (const QString reason = WaitReason(); !reason.isEmpty()) {
    // Told when the wait begins or its reason changes, so that a later notice (a refused
    // transfer) stays.
    if (!FWait.isActive() || FWaitReason != reason)
      FWindow.ShowStatus(QStringLiteral("Equations sent by %1 wait until %2.")
                             .arg(FArrivals.front().Sender, reason));
    FWaitReason = reason;
    if (!FWait.isActive()) FWait.start();
    return;
  }
  FWait.stop();
  if (!FWaitReason.isEmpty()) FWindow.ShowStatus(QString());
  FWaitReason.clear();
  RunHandler([this] { AnswerArrivals(); });
}

void TLanReceiving::AnswerArrivals() {
  FAsking = true;
  const auto asked = qScopeGuard([this] {
    FAsking = false;
    // The next in line is asked about once this one has ended, however it ended.
    if (!FArrivals.empty()) QTimer::singleShot(0, this, &TLanReceiving::TryToAsk);
  });
  const TArrival arrival = FArrivals.front();
  const auto done = [&] {
    QDir(arrival.Folder).removeRecursively();
    FArrivals.pop_front();
    emit Answered(arrival.ManagerIdentifier, arrival.Sender);
  };
  try {
    Answer(arrival);
  } catch (...) {
    done();
    throw;
  }
  done();
}

void TLanReceiving::Answer(const TArrival& arrival) {
  QString question = QStringLiteral("Do You want to Add this Data ") + arrival.Description +
                     QStringLiteral(" just Sent ?") + QStringLiteral("\n\nSent by ") +
                     arrival.Sender + QStringLiteral(" from ") + arrival.Address.toString();
  if (arrival.Earlier)
    question += QStringLiteral("\n(It arrived before Quillfer was last closed.)");
  if (Dialogs().MessageDlg(question, TMsgDlgType::mtWarning, mbYes | mbNo) != TModalResult::mrYes) {
    // What was declined stays where the received archive always was, for the user to look
    // into, until the next arrival takes its place.
    const QString kept = FWork.RVCD_FPATH + transfer::Archive;
    QFile::remove(kept);
    QFile::rename(arrival.Folder + transfer::Archive, kept);
    Report(arrival, QStringLiteral("did not add the equations you sent."));
    return;
  }
  try {
    Merge(arrival);
  } catch (const engine::Exception& e) {
    Report(arrival, QStringLiteral("could not add the equations you sent: ") +
                        QString::fromStdU16String(e.Message()));
    throw;
  }
}

void TLanReceiving::Merge(const TArrival& arrival) {
  // Unpacked only now, and only what the merge reads: first the equations, then, once the
  // sizes the archive announces are found to fit them, the variables, the links and the data
  // tables the equations name. Nothing unpacked outlives the merge, so that a notice after it
  // waits with the archive alone.
  const QString extracted = arrival.Folder + kExtracted;
  const auto removeExtracted = [&] { QDir(extracted).removeRecursively(); };
  auto dropExtracted = qScopeGuard(removeExtracted);
  removeExtracted();
  const QString archive = arrival.Folder + transfer::Archive;
  TZipLimits limits;
  limits.MaxEntries = kMaxArchiveEntries;
  limits.MaxBytes = kMaxExtractedBytes;
  limits.NameExpected = [](const QString& name) { return name == transfer::Headers; };
  QHash<QString, QString> files;
  QStringList refused;
  for (const TExtractedEntry& e :
       ExtractZip(archive, extracted + QStringLiteral("/Tables"), limits))
    if (e.Refusal.isEmpty())
      files.insert(e.Name, e.Path);
    else if (e.Name == transfer::Headers)
      refused << QStringLiteral("\"%1\" (%2)").arg(PrintableText(e.Name), e.Refusal);
  const auto refuseAll = [&](const QString& what) {
    removeExtracted();
    Dialogs().MessageDlg(QStringLiteral("The data sent by ") + arrival.Sender +
                             QStringLiteral(" was not added: ") + what + QLatin1Char('.'),
                         TMsgDlgType::mtWarning, mbOK);
    Report(arrival, QStringLiteral("did not add the equations you sent: ") + what + '.');
  };
  if (!files.contains(transfer::Headers)) {
    removeExtracted();
    Dialogs().MessageDlg(QStringLiteral("The data sent by ") + arrival.Sender +
                             QStringLiteral(" holds no equations (it has no ") + transfer::Headers +
                             QStringLiteral("); nothing was added."),
                         TMsgDlgType::mtWarning, mbOK);
    Report(arrival, QStringLiteral("found no equations in what you sent."));
    return;
  }
  TWindowWorkHost host(FWindow);
  TLanMerge merge(FWork, host, files);
  QSet<QString> named;
  QHash<QString, QString> tables;
  // A fault found in an unpacked file is told under the name it was sent with: the copy
  // unpacked here is nothing the user knows.
  const auto sentNames = [&](const engine::Exception& e) {
    QString text = QString::fromStdU16String(e.Message());
    for (const QHash<QString, QString>* unpacked : {&files, &tables})
      for (auto it = unpacked->cbegin(); it != unpacked->cend(); ++it)
        text.replace(it.value(), PrintableText(it.key()));
    text.replace(extracted, QStringLiteral("the received archive"));
    while (text.endsWith(QLatin1Char('.'))) text.chop(1);
    return text;
  };
  try {
    merge.ReadTransfer();
    // A table of millions of empty records is refused before it is unpacked.
    for (const TZipEntry& e : ZipEntries(archive))
      if ((e.Name == transfer::Variables || e.Name == transfer::Links) &&
          e.Size > merge.MostBytesOf(e.Name))
        throw ETransferRefused{QStringLiteral("its %1 unpacks to %2 bytes, more than its "
                                              "equations need (at most %3)")
                                   .arg(e.Name)
                                   .arg(e.Size)
                                   .arg(merge.MostBytesOf(e.Name))};
    named = merge.NamedTables();
    limits.NameExpected = [&named](const QString& name) {
      return name == transfer::Variables || name == transfer::Links || named.contains(name) ||
             named.contains(TableEquation(name) + records::DataTable::Extension);
    };
    for (const TExtractedEntry& e :
         ExtractZip(archive, extracted + QStringLiteral("/Data"), limits))
      if (e.Refusal.isEmpty())
        tables.insert(e.Name, e.Path);
      else if (e.Name == transfer::Headers)
        continue;  // unpacked above
      // A table left out only because no equation names it.
      else if (e.Refusal == QLatin1String("not expected") &&
               e.Name.endsWith(records::DataTable::Extension))
        refused << QStringLiteral("\"%1\" (it belongs to no equation that was sent)")
                       .arg(PrintableText(e.Name));
      else
        refused << QStringLiteral("\"%1\" (%2)").arg(PrintableText(e.Name), e.Refusal);
    merge.AddFiles(tables);
  } catch (const ETransferRefused& e) {
    return refuseAll(e.What);
  } catch (const EDatabaseError& e) {
    return refuseAll(sentNames(e));
  }
  // The transfer counts as answered with the merge's own commit: a start after a crash finds it
  // merged and no longer waiting, or waiting and not merged.
  TMergeOutcome outcome;
  try {
    outcome = merge.MergeReceivedHeaders(
        [&](TFileCommit& commit) { commit.Remove(arrival.Folder + kNote); });
  } catch (const EDatabaseError& e) {
    return refuseAll(sentNames(e));
  }
  outcome.Refused = refused + outcome.Refused;
  removeExtracted();
  dropExtracted.dismiss();

  QStringList told;
  if (!outcome.Refused.isEmpty())
    told << QStringLiteral("These were not added: ") + Joined(outcome.Refused) + QLatin1Char('.');
  if (outcome.DroppedLinks > 0)
    told << QStringLiteral(
                "%1 received link(s) were not added: each joins an equation that was not "
                "sent with the others, or an equation to itself.")
                .arg(outcome.DroppedLinks);
  if (outcome.DroppedVariables > 0)
    told << QStringLiteral(
                "%1 received variable(s) were not added: each name, without the characters that "
                "cannot be shown and cut to %2 characters, is empty or repeats another of its "
                "equation.")
                .arg(outcome.DroppedVariables)
                .arg(records::FieldSize(records::Variables::Fields(), records::Variables::VarName));
  if (!told.isEmpty())
    Dialogs().MessageDlg(told.join(QStringLiteral("\n\n")), TMsgDlgType::mtInformation, mbOK);

  QString report = outcome.Added.isEmpty() ? QStringLiteral("added none of the equations you sent.")
                                           : QStringLiteral("added %1 equation(s): %2.")
                                                 .arg(outcome.Added.size())
                                                 .arg(Joined(outcome.Added));
  if (!outcome.Refused.isEmpty())
    report += QStringLiteral(" Not added: ") + Joined(outcome.Refused) + QLatin1Char('.');
  if (outcome.DroppedLinks > 0)
    report += QStringLiteral(" %1 link(s) not added.").arg(outcome.DroppedLinks);
  if (outcome.DroppedVariables > 0)
    report += QStringLiteral(" %1 variable(s) not added.").arg(outcome.DroppedVariables);
  Report(arrival, report);
}

void TLanReceiving::Report(const TArrival& arrival, const QString& text) const {
  // A sender that is not paired now (it went away, or this copy started anew and has not found
  // it yet) is not told.
  FManager.SendReport(arrival.ManagerIdentifier, arrival.TransferIdentifier, text);
}

}  // namespace quillfer
