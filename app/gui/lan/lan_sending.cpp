#include "app/gui/lan/lan_sending.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QScopeGuard>
#include <QSet>
#include <QTimer>
#include <QTreeWidget>

#include "app/core/equations/equation_names.h"
#include "app/core/equations/record_layouts.h"
#include "app/core/sharing/transfer_tables.h"
#include "app/core/workspace/data_folder.h"
#include "app/core/workspace/workspace.h"
#include "app/gui/lan/earlier_send_waits.h"
#include "app/gui/lan/lan_settings.h"
#include "app/gui/options_window/share_tab.h"
#include "app/gui/shell/window_services.h"
#include "app/platform/app_exceptions.h"
#include "app/platform/dialog_service.h"
#include "app/platform/peer_text.h"
#include "app/platform/table_store.h"
#include "app/platform/zip_archive.h"

namespace quillfer {

using namespace records;

namespace {

// Copies every field but the first (the ID) of the current record of `from` by position.
// The names of the fields after the ID, in their order.
QStringList FieldsAfterID(const TTableStore& table) {
  QStringList names;
  for (int i = 1; i < table.FieldDefs().size(); ++i) names << table.FieldDefs()[i].Name;
  return names;
}

// Stored values read by key (FieldsAfterID's fields) into the record being written.
void CopyAfterID(const QVariantList& values, TTableStore& to) {
  for (int i = 0; i < values.size(); ++i) to.SetValue(i + 1, values[i]);
}

}  // namespace

TLanSending::TLanSending(TLanSendingParts parts)
    : P(std::move(parts)), FTransfer(new TTableStore) {}

TLanSending::~TLanSending() { delete FTransfer; }

void TLanSending::FindList() {
  P.Share.CMBUSERS->clear();
  TTetheringManager& manager = P.Manager;
  if (!manager.Enabled()) {
    manager.Text = kManagerText;
    manager.Password = P.Settings.Password;
    manager.PasswordKey = LanPasswordKey(P.Settings);
    manager.MaxStreamBytes = P.Settings.MaxBytes;
    manager.Limits = P.Settings.Limits;
    manager.IncomingFolder = P.Workspace.RVCD_FPATH;
    P.Profile.Text = P.ProfileText;
    manager.Enable(P.Settings.Endpoint);
  }
  const QList<TTetheringManagerInfo> paired = manager.PairedManagers();
  for (auto it = paired.crbegin(); it != paired.crend(); ++it) manager.UnPairManager(*it);
  manager.DiscoverManagers();
}

void TLanSending::EndManagersDiscovery(const QList<TTetheringManagerInfo>& managers) {
  for (const TTetheringManagerInfo& m : managers)
    if (m.ManagerText == kManagerText) P.Manager.PairManager(m);
}

namespace {

// What an entry of the LAN user list stands for: the remote profile and where its manager was
// paired, so that a send goes there and nowhere else, and its text as shown without what tells
// it apart from another's.
QStringList EntryData(const TTetheringProfileInfo& p, const QString& text) {
  return {p.ProfileIdentifier, p.ManagerIdentifier, p.Address.toString(),
          QString::number(p.StreamPort), text};
}

}  // namespace

void TLanSending::ListRemoteUsers() {
  QComboBox& users = *P.Share.CMBUSERS;
  // The user chosen stays chosen while listed; the list is made anew as peers pair and leave.
  const QVariant chosen = users.currentData();
  users.clear();
  QList<TTetheringProfileInfo> listed;
  QStringList shown;
  for (const TTetheringProfileInfo& p : P.Manager.RemoteProfiles()) {
    if (p.ProfileText.left(12) != kProfileMark) continue;
    // A peer's text is shown on one line, cut, and without what could hide or reverse part of
    // it.
    shown.append(PrintableText(p.ProfileText));
    listed.append(p);
  }
  if (listed.isEmpty()) return;
  // Any peer that knows the password may take another's text: entries that would read the same
  // are told apart by where each peer is and, from one address, by the order they paired in, so
  // that the user picks the one meant. The texts are counted once for the whole list, so that
  // a list of many peers costs no more per entry than one of a few.
  QHash<QString, int> sameText, sameTextThere, seenThere;
  const auto there = [&](qsizetype i) {
    return shown[i] + QLatin1Char('@') + listed[i].Address.toString();
  };
  for (qsizetype i = 0; i < listed.size(); ++i) {
    ++sameText[shown[i]];
    ++sameTextThere[there(i)];
  }
  for (qsizetype i = 0; i < listed.size(); ++i) {
    QString text = shown[i];
    if (sameText.value(shown[i]) > 1) {
      const QString key = there(i);
      const int before = seenThere[key]++;
      QString place = listed[i].Address.toString();
      if (sameTextThere.value(key) > 1) place += QStringLiteral(", %1").arg(before + 1);
      const QString mark = QStringLiteral(" (at %1)").arg(place);
      text = text.left(std::max<qsizetype>(0, kPeerTextLength - mark.size())) + mark;
    }
    users.addItem(text, EntryData(listed[i], shown[i]));
  }
  users.setCurrentIndex(std::max(0, users.findData(chosen)));
  // Every listed user is connected in turn; the last one's outcome is the one kept.
  for (const TTetheringProfileInfo& p : listed) CONNECTED_FLG = P.Profile.Connect(p);
}

TTetheringProfileInfo TLanSending::ChosenProfile() const {
  const QComboBox& users = *P.Share.CMBUSERS;
  TTetheringProfileInfo profile;
  if (users.currentIndex() < 0) return profile;
  const QStringList ids = users.currentData().toStringList();
  if (ids.size() != 5) return profile;
  profile.ProfileIdentifier = ids[0];
  profile.ManagerIdentifier = ids[1];
  profile.Address = QHostAddress(ids[2]);
  profile.StreamPort = static_cast<quint16>(ids[3].toUInt());
  profile.ProfileText = ids[4];
  return profile;
}

void TLanSending::SendTickedEquations() {
  // Nobody to send to: say so before anything is written.
  if (ChosenProfile().ProfileIdentifier.isEmpty()) {
    Dialogs().MessageDlg(QStringLiteral("Please select a LAN User to send to."),
                         TMsgDlgType::mtWarning, mbOK);
    return;
  }
  FTicked.clear();
  for (const auto& [id, name] : P.Share.TickedEquations()) FTicked.append(id);
  if (!PrepareHdrFile()) return;
  PrepareDtlFile();
  PrepareMtchFile();
  CreateZipFile(P.Workspace.SEND_FPATH + transfer::Archive);
  SendZipFile(P.Workspace.SEND_FPATH + transfer::Archive);
}

bool TLanSending::PrepareHdrFile() {
  if (Dialogs().MessageDlg(
          QStringLiteral("Do you want to Send this Selected Equations to selected PC or Device ?"),
          TMsgDlgType::mtWarning, mbYes | mbNo) != TModalResult::mrYes)
    return false;
  const QString path = P.Workspace.SEND_FPATH + transfer::Headers;
  FTransfer->Close();
  QFile::remove(path);
  transfer::OpenTransferHeaders(*FTransfer, path);
  FTransfer->OnNewRecord = [this](TTableStore& t) { P.Workspace.HeaderNewRecord(t); };
  FTransfer->BeforePost = [this](TTableStore& t) { P.Workspace.HeaderBeforePost(t); };
  // What Save stored, read by key: the table's cursor, filter and a pending edit stay.
  const TTableStore& stored = P.Workspace.Header();
  const QStringList fields = FieldsAfterID(stored);
  const int nameAt = static_cast<int>(fields.indexOf(Header::FileName));
  QSet<qint64> written;
  FSent.clear();
  for (const qint64 id : FTicked) {
    if (written.contains(id)) continue;
    const auto found = stored.RecordsWhere(Header::ID, id, fields, Qt::CaseSensitive, 1);
    // An equation deleted since it was ticked is not sent.
    if (found.empty()) continue;
    written.insert(id);
    FSent.append({id, found.front().at(nameAt).toString()});
    FTransfer->Append();
    CopyAfterID(found.front(), *FTransfer);
    FTransfer->Post();
  }
  FTransfer->Close();
  FTransfer->OnNewRecord = nullptr;
  FTransfer->BeforePost = nullptr;
  return true;
}

void TLanSending::PrepareDtlFile() {
  const QString path = P.Workspace.SEND_FPATH + transfer::Variables;
  FTransfer->Close();
  QFile::remove(path);
  transfer::OpenTransferVariables(*FTransfer, path);
  FTransfer->OnNewRecord = [this](TTableStore& t) { P.Workspace.VariableNewRecord(t); };
  FTransfer->BeforePost = [this](TTableStore& t) { P.Workspace.VariableBeforePost(t); };
  // What Save stored, read by key: the table's cursor, filter and a pending edit stay.
  const TTableStore& stored = P.Workspace.Variables();
  FTransfer->SetIndexFieldNames(Variables::Index);
  const QStringList fields = FieldsAfterID(stored);
  const auto at = [&fields](QLatin1String field) {
    return static_cast<int>(fields.indexOf(field));
  };
  const int fileAt = at(Variables::FileName), linkAt = at(Variables::LinkID),
            nameAt = at(Variables::VarName);
  for (const auto& [id, name] : FSent) {
    for (const QVariantList& v : stored.RecordsWhere(Variables::LinkID, id, fields)) {
      if (FTransfer->Locate(Variables::Index, {v[fileAt], v[linkAt], v[nameAt]})) continue;
      FTransfer->Append();
      CopyAfterID(v, *FTransfer);
      FTransfer->Post();
    }
  }
  FTransfer->Close();
  FTransfer->OnNewRecord = nullptr;
  FTransfer->BeforePost = nullptr;
}

void TLanSending::PrepareMtchFile() {
  const QString path = P.Workspace.SEND_FPATH + transfer::Links;
  FTransfer->Close();
  QFile::remove(path);
  transfer::OpenTransferLinks(*FTransfer, path);
  if (!P.Workspace.Links().Active()) emit LinkTableNeeded();
  const TTableStore& links = P.Workspace.Links();
  const TTableStore& headers = P.Workspace.Header();
  // Read by key, in the link file's order: the link table's cursor and filter stay.
  const QStringList fields{Links::SecondaryID, Links::ComFieldNam, Links::TreeLevel,
                           Links::DateCreated, Links::LastUpDated};
  for (const auto& [id, name] : FSent) {
    if (!links.Active()) break;
    for (const QVariantList& link : links.OrderedRecordsWhere(Links::PrimaryID, id, fields)) {
      const QString primary = StoredEquationName(headers, id);
      const QString secondary = StoredEquationName(headers, link[0].toLongLong());
      // A link to an equation that is gone has no name to travel under.
      if (primary.isNull() || secondary.isNull()) continue;
      if (FTransfer->Locate(transfer::PrimaryName + QLatin1Char(';') + transfer::SecondaryName,
                            {primary, secondary}))
        continue;
      FTransfer->Append();
      FTransfer->SetValue(transfer::PrimaryName, primary);
      FTransfer->SetValue(transfer::SecondaryName, secondary);
      FTransfer->SetValue(Links::ComFieldNam, link[1]);
      FTransfer->SetValue(Links::TreeLevel, link[2]);
      FTransfer->SetValue(Links::DateCreated, link[3]);
      FTransfer->SetValue(Links::LastUpDated, link[4]);
      FTransfer->Post();
    }
  }
  FTransfer->SaveToFile();
  FTransfer->Close();
}

void TLanSending::CreateZipFile(const QString& WrkZipPath) {
  TZipWriter zip(WrkZipPath);
  for (const QLatin1String name : {transfer::Headers, transfer::Variables, transfer::Links})
    zip.Add(P.Workspace.SEND_FPATH + name, name);
  // Each header travels with its table, under the name it bears now.
  for (const auto& [id, name] : FSent) {
    const QString table = P.Workspace.FILE_PATH + name + DataTable::Extension;
    if (QFile::exists(table))
      transfer::AddTableWhole(zip, table, name + DataTable::Extension, P.Workspace.SEND_FPATH);
    // The values of its removed variables go with it, as its table does.
    for (const QString& kept : KeptValueTables(P.Workspace.FILE_PATH, name))
      transfer::AddTableWhole(zip, P.Workspace.FILE_PATH + kept, kept, P.Workspace.SEND_FPATH);
  }
  zip.Close();
}

void TLanSending::SendZipFile(const QString& WrkZipFile) {
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  const auto restore = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
  const TTetheringProfileInfo profile = ChosenProfile();
  const QString tail = kManagerText + QStringLiteral("^|^") + profile.ProfileText;
  if (!CONNECTED_FLG) CONNECTED_FLG = P.Profile.Connect(profile);
  QFile archive(WrkZipFile);
  if (!archive.open(QIODevice::ReadOnly))
    throw EInOutError(
        QStringLiteral("\"%1\" cannot be read: %2").arg(WrkZipFile, archive.errorString()));
  QString transfer;
  if (!P.Profile.SendStream(profile, QStringLiteral("File") + tail, archive, &transfer))
    throw EInOutError(QStringLiteral("The LAN User \"%1\" cannot be reached. Press Connect and "
                                     "send again.")
                          .arg(profile.ProfileText));
  FSentTo.insert(transfer, profile.ProfileText);
  P.Window.ShowStatus(QStringLiteral("Sending the Equations to %1 ...").arg(profile.ProfileText));
}

void TLanSending::StreamSent(bool ok, const QString& reason, const QString& transferIdentifier) {
  const QString user = FSentTo.value(transferIdentifier, QStringLiteral("the LAN User"));
  if (!ok) {
    FSentTo.remove(transferIdentifier);
    P.Window.ShowStatus(QString());
    if (IsEarlierSendWaiting(reason)) {
      Dialogs().ShowException(QStringLiteral("The Equations could not be sent: %1 has not yet "
                                             "accepted the Equations you sent earlier. Try again "
                                             "after they answer.")
                                  .arg(user));
      return;
    }
    Dialogs().ShowException(QStringLiteral("The Equations could not be sent: ") + reason + '.');
    return;
  }
  P.Window.ShowStatus(
      QStringLiteral("%1 has the Equations; its user has not answered yet.").arg(user));
}

void TLanSending::ReportReceived(const QString& transferIdentifier, const QString& text) {
  const auto it = FSentTo.constFind(transferIdentifier);
  if (it == FSentTo.constEnd()) return;
  const QString user = *it;
  FSentTo.erase(it);
  P.Window.ShowStatus(QString());
  // Shown once the network's handler has ended.
  QTimer::singleShot(0, &P.Share, [user, text] {
    Dialogs().MessageDlg(user + QLatin1Char(' ') + text, TMsgDlgType::mtInformation, mbOK);
  });
}

}  // namespace quillfer
