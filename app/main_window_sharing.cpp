// The main window's part in LAN sharing: its sharing components and their events, and the
// steps of sending and receiving, which the sending and receiving classes do.
#include <QComboBox>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <memory>

#include "app/lan_receiving.h"
#include "app/lan_sending.h"
#include "app/main_window.h"
#include "app/platform/dialog_service.h"
#include "app/platform/exception_display.h"
#include "app/share_tab.h"

namespace quillfer {

void TQuillfer1::CreateSharing() {
  // The pairing password and the transfer cap are settings of this user ("LAN/Password",
  // "LAN/MaxBytes"); without them the defaults of the fields hold.
  const QSettings settings(QStringLiteral("Quillfer"), QStringLiteral("Quillfer"));
  // Each setting falls back to the field's current value, so a missing key changes nothing.
  LAN_PASSWORD = settings.value(QStringLiteral("LAN/Password"), LAN_PASSWORD).toString();
  LAN_MAXBYTES = settings.value(QStringLiteral("LAN/MaxBytes"), LAN_MAXBYTES).toLongLong();
  TethMangr1 = new TTetheringManager;
  // The profile is built on the manager, so the manager has to exist first.
  TetheringAppProfile1 = new TTetheringAppProfile(*TethMangr1);
  ShareTab1 = new TShareTab(*this);
  // Both sharing classes hold this window by reference and are made before any handler below can
  // reach them.
  FLanSending = std::make_unique<TLanSending>(*this);
  FLanReceiving = std::make_unique<TLanReceiving>(*this);
  // Fills the asked-for password with LAN_PASSWORD when the manager asks, so a value changed after
  // start-up is the one given.
  TethMangr1->OnRequestManagerPassword = [this](const TTetheringManagerInfo&, QString& password) {
    TethMangr1RequestManagerPassword(password);
  };
  // Routed through RunHandler like FindList, so an error while handling the discovered managers
  // reaches the user instead of leaving the slot.
  connect(TethMangr1, &TTetheringManager::EndManagersDiscovery, this,
          [this](const QList<TTetheringManagerInfo>& managers) {
            RunHandler([&] { TethMangr1EndManagersDiscovery(managers); });
          });
  // The end of profile discovery and a remote shutdown both end in ListRemoteUsers, which redraws
  // the list of peers.
  connect(TethMangr1, &TTetheringManager::EndProfilesDiscovery, this,
          Guarded(this, &TQuillfer1::TethMangr1EndProfilesDiscovery));
  connect(TethMangr1, &TTetheringManager::RemoteManagerShutdown, this,
          Guarded(this, &TQuillfer1::TethMangr1RemoteManagerShutdown));
  // Only a failed send is reported; a successful one shows nothing.
  connect(TethMangr1, &TTetheringManager::StreamSent, this, [](bool ok, const QString& reason) {
    if (!ok)
      Dialogs().ShowException(QStringLiteral("The Equations could not be sent: ") + reason + '.');
  });
  // Asked when a stream is announced: a non-empty return is the reason it is refused, and an empty
  // one takes it, under the per-peer and held-bytes limits of RefusalOfStream.
  TethMangr1->OnStreamAnnounced = [this](const QString& managerIdentifier, qint64 size) {
    return FLanReceiving->RefusalOfStream(managerIdentifier, size);
  };
  // Wrong passwords are told on both sides; the messages wait for the network's handler to
  // end, and one stays open at a time, so that a peer that keeps guessing cannot pile them up.
  const auto warning = std::make_shared<bool>(false);
  const auto warn = [this, warning](const QString& text) {
    // While a warning waits or is open, further ones are dropped, not queued.
    if (*warning) return;
    *warning = true;
    // Posted with a zero delay, so the dialog opens after the network's handler returns; the flag
    // clears only when the dialog is dismissed.
    QTimer::singleShot(0, this, [text, warning] {
      Dialogs().MessageDlg(text, TMsgDlgType::mtWarning, mbOK);
      *warning = false;
    });
  };
  connect(TethMangr1, &TTetheringManager::PairingRefused, this,
          [warn](const TTetheringManagerInfo& manager, const QString& reason) {
            warn(QStringLiteral("The LAN User at %1 did not pair with you: %2.")
                     .arg(manager.Address.toString(), reason));
          });
  connect(TethMangr1, &TTetheringManager::WrongPasswordGiven, this,
          [warn](const QHostAddress& address, int failures, qint64 pauseMs) {
            QString text = QStringLiteral(
                               "A LAN User at %1 gave a wrong password when pairing "
                               "(%2 in a row).")
                               .arg(address.toString())
                               .arg(failures);
            if (pauseMs > 0)
              text += QStringLiteral(" Pairing from there is refused for %1 seconds.")
                          .arg((pauseMs + 999) / 1000);
            warn(text);
          });
  // An arrived resource goes through TetheringAppProfile1ResourceReceived to FLanReceiving, which
  // stores it and queues the question to the user.
  connect(TetheringAppProfile1, &TTetheringAppProfile::ResourceReceived, this,
          [this](const TRemoteResource& resource) {
            RunHandler([&] { TetheringAppProfile1ResourceReceived(resource); });
          });
}

// Errors of the network reach the user here, so that they never stop the start-up.
void TQuillfer1::FindList() {
  RunHandler([this] { FLanSending->FindList(); });
}
void TQuillfer1::ListRemoteUsers() { FLanSending->ListRemoteUsers(); }
void TQuillfer1::SendTickedEquations() { FLanSending->SendTickedEquations(); }
bool TQuillfer1::PrepareHdrFile() { return FLanSending->PrepareHdrFile(); }
void TQuillfer1::PrepareDtlFile() { FLanSending->PrepareDtlFile(); }
void TQuillfer1::PrepareMtchFile() { FLanSending->PrepareMtchFile(); }
void TQuillfer1::CreateZipFile(const QString& WrkZipPath) {
  FLanSending->CreateZipFile(WrkZipPath);
}
void TQuillfer1::SendZipFile(const QString& WrkZipFile) { FLanSending->SendZipFile(WrkZipFile); }
// The merge steps all act on the transfer extracted into ReceivedFolder(), which is empty before
// the first one.
void TQuillfer1::MergeReceivedHeaders() { FLanReceiving->MergeReceivedHeaders(); }
void TQuillfer1::MergeReceivedVariables(const QString& oldName, const QString& newName,
                                        qint64 newID) {
  FLanReceiving->MergeReceivedVariables(oldName, newName, newID);
}
void TQuillfer1::MoveReceivedDataTable(const QString& source, const QString& destination) {
  FLanReceiving->MoveReceivedDataTable(source, destination);
}
void TQuillfer1::MergeReceivedLinks() { FLanReceiving->MergeReceivedLinks(); }
QString TQuillfer1::ReceivedFolder() const { return FLanReceiving->ReceivedFolder(); }

void TQuillfer1::TethMangr1EndManagersDiscovery(const QList<TTetheringManagerInfo>& managers) {
  FLanSending->EndManagersDiscovery(managers);
}
void TQuillfer1::TethMangr1EndProfilesDiscovery() { ListRemoteUsers(); }
void TQuillfer1::TethMangr1RemoteManagerShutdown() { ListRemoteUsers(); }
// Answers the manager's password request with this user's LAN_PASSWORD, read at CreateSharing from
// the settings.
void TQuillfer1::TethMangr1RequestManagerPassword(QString& password) { password = LAN_PASSWORD; }
void TQuillfer1::TetheringAppProfile1ResourceReceived(const TRemoteResource& resource) {
  FLanReceiving->ResourceReceived(resource);
}

}  // namespace quillfer
