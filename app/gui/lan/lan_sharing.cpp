// LAN sharing: the network's components and their events, and the steps of sending and
// receiving, which the sending and receiving classes do.
#include "app/gui/lan/lan_sharing.h"

#include <QDateTime>
#include <QHash>
#include <QTime>
#include <QTimer>
#include <memory>
#include <utility>

#include "app/gui/equations_tab/user_edit.h"
#include "app/gui/lan/earlier_send_waits.h"
#include "app/gui/lan/lan_guess_keeper.h"
#include "app/gui/lan/lan_receiving.h"
#include "app/gui/lan/lan_sending.h"
#include "app/gui/lan/left_out_summary.h"
#include "app/gui/lan/wrong_password_tally.h"
#include "app/gui/options_window/lan_password_dialog.h"
#include "app/gui/options_window/share_tab.h"
#include "app/gui/shell/window_services.h"
#include "app/platform/dialog_service.h"
#include "app/platform/exception_display.h"
#include "app/platform/gui/spake2.h"
#include "app/platform/peer_text.h"

namespace quillfer {

TLanSharing::TLanSharing(QWidget& window, TLanSharingParts parts)
    : QObject(&window), FWindowWidget(window), P(parts) {
  setObjectName(QStringLiteral("LanSharing"));
  ReadLanSettings(LanSettings);
  TethMangr1 = new TTetheringManager;
  TethMangr1->setObjectName(QStringLiteral("TethMangr1"));
  TetheringAppProfile1 = new TTetheringAppProfile(*TethMangr1);
  TetheringAppProfile1->setObjectName(QStringLiteral("TetheringAppProfile1"));
  // Peers paired in earlier runs are heard as paired ones while strangers guess, and strangers
  // who guessed in earlier runs find their pauses and the network's allowance as they left them.
  TethMangr1->TrustAddresses(LanSettings.PairedAddresses);
  new TLanGuessKeeper(*TethMangr1);
  ShareTab1 = new TShareTab(P.Workspace, P.Current, P.Equations);
  ShareTab1->setObjectName(QStringLiteral("ShareTab1"));
  FLanSending = std::make_unique<TLanSending>(TLanSendingParts{.Workspace = P.Workspace,
                                                               .Window = P.Window,
                                                               .Share = *ShareTab1,
                                                               .Manager = *TethMangr1,
                                                               .Profile = *TetheringAppProfile1,
                                                               .Settings = LanSettings,
                                                               .ProfileText = ProfileText});
  ConnectSharePage();
  FUserEdit = new TUserEdit(P.Document, P.Current, this);
  FLanReceiving =
      new TLanReceiving(*this, P.Workspace, P.Window, *TethMangr1, LanSettings, *FUserEdit);
  TethMangr1->OnRequestManagerPassword = [this](const TTetheringManagerInfo&, QString& password) {
    TethMangr1RequestManagerPassword(password);
  };
  ConnectNetwork();
  ConnectPairingNews();
  ConnectGuessNews();
}

TLanSharing::~TLanSharing() {
  // The Share page is the options window's child once that window shows it.
  if (ShareTab1 && !ShareTab1->parent()) delete ShareTab1;
  delete TetheringAppProfile1;
  delete TethMangr1;  // tells the paired peers that this one goes away
}

void TLanSharing::FollowRecords() {
  if (ShareTab1) ShareTab1->FollowRecords();
}

void TLanSharing::ConnectSharePage() {
  connect(ShareTab1, &TShareTab::LinksToList, this, &TLanSharing::LinksToList);
  connect(ShareTab1, &TShareTab::CurrentToSelect, this, &TLanSharing::CurrentToSelect);
  connect(ShareTab1, &TShareTab::ConnectRequested, this, [this] {
    if (EnsureLanPassword()) FindList();
  });
  connect(ShareTab1, &TShareTab::SendRequested, this, [this] {
    if (EnsureLanPassword()) FLanSending->SendTickedEquations();
  });
  connect(ShareTab1, &TShareTab::PasswordTyped, this, &TLanSharing::SetLanPassword);
  connect(FLanSending.get(), &TLanSending::LinkTableNeeded, this, &TLanSharing::LinkTableNeeded);
}

void TLanSharing::ConnectNetwork() {
  connect(TethMangr1, &TTetheringManager::EndManagersDiscovery, this,
          [this](const QList<TTetheringManagerInfo>& managers) {
            RunHandler([&] { TethMangr1EndManagersDiscovery(managers); });
          });
  // Peers pair and leave in bursts (copies that start or close together): the user list is made
  // anew once for all the news that came at once, not once for each.
  const auto relistLater =
      [this, pending = std::make_shared<bool>(false)](void (TLanSharing::*handler)()) {
        if (std::exchange(*pending, true)) return;
        QTimer::singleShot(0, this, [this, pending, handler] {
          *pending = false;
          RunHandler([this, handler] { (this->*handler)(); });
        });
      };
  connect(TethMangr1, &TTetheringManager::EndProfilesDiscovery, this,
          [relistLater] { relistLater(&TLanSharing::TethMangr1EndProfilesDiscovery); });
  connect(TethMangr1, &TTetheringManager::RemoteManagerShutdown, this,
          [relistLater] { relistLater(&TLanSharing::TethMangr1RemoteManagerShutdown); });
  connect(TethMangr1, &TTetheringManager::StreamSent, this,
          [this](bool ok, const QString& reason, const QString& transfer) {
            FLanSending->StreamSent(ok, reason, transfer);
          });
  connect(TethMangr1, &TTetheringManager::ReportReceived, this,
          [this](const QString&, const QString& transfer, const QString& text) {
            FLanSending->ReportReceived(transfer, text);
          });
  TethMangr1->OnStreamAnnounced = [this](const QString& managerIdentifier,
                                         const QHostAddress& address, qint64 size) {
    return FLanReceiving->RefusalOfStream(managerIdentifier, address, size);
  };
  // A transfer refused here is told in the status bar: many of them from a peer must not pile
  // up questions. One refused because the peer's earlier send waits for this user tells of a
  // wait that the answer ends: the answer takes its place, while it is still the line shown.
  auto waitsTold = std::make_shared<QHash<QString, QString>>();  // by the sending manager
  connect(
      TethMangr1, &TTetheringManager::StreamRefused, this,
      [this, waitsTold](const QString& managerIdentifier, const QHostAddress& address,
                        const QString& reason) {
        QString sender = address.toString();
        for (const TTetheringProfileInfo& p : TethMangr1->RemoteProfiles())
          if (p.ManagerIdentifier == managerIdentifier)
            sender = PrintableText(p.ProfileText) + QStringLiteral(" at ") + sender;
        const QString at = QTime::currentTime().toString();
        // The reason was worded for the sender; the one this user must answer is told as
        // theirs.
        if (!IsEarlierSendWaiting(reason))
          return emit StatusChanged(
              QStringLiteral("A transfer from %1 was refused (%2) at %3.").arg(sender, reason, at));
        const QString line = QStringLiteral("A transfer from %1 was refused at %2: %3.")
                                 .arg(sender, at, kEarlierSendWaitsHere);
        waitsTold->insert(managerIdentifier, line);
        emit StatusChanged(line);
      });
  connect(FLanReceiving, &TLanReceiving::Answered, this,
          [this, waitsTold](const QString& managerIdentifier, const QString& sender) {
            const QString told = waitsTold->take(managerIdentifier);
            if (!told.isEmpty() && P.Window.StatusText() == told)
              emit StatusChanged(QStringLiteral("You answered the transfer from %1.").arg(sender));
          });
  connect(TetheringAppProfile1, &TTetheringAppProfile::ResourceReceived, this,
          [this](const TRemoteResource& resource) {
            RunHandler([&] { TetheringAppProfile1ResourceReceived(resource); });
          });
}

void TLanSharing::ConnectPairingNews() {
  // A refused pairing is told in the status bar, as a refused transfer is: this copy asked it by
  // itself, at start-up or for Connect, and the user list shows who did pair; a question would
  // take the input from whatever the user is doing, once for every copy on the network.
  // Those refused while a search's pairings go on are counted with the others left out.
  auto progress = std::make_shared<QString>();         // empty between searches
  auto leftOut = std::make_shared<TLeftOutSummary>();  // by the latest pairings to end
  connect(TethMangr1, &TTetheringManager::PairingRefused, this,
          [this, progress, leftOut](const TTetheringManagerInfo& manager, const QString& reason) {
            const QString line = QStringLiteral("The LAN User at %1 did not pair with you: %2.")
                                     .arg(manager.Address.toString(), reason);
            emit StatusChanged(line);
            if (progress->isEmpty()) return;
            leftOut->CountRefusal(reason);
            leftOut->Told = line;
          });
  // An answer under a known peer's identity from elsewhere may be a stranger's: the user hears
  // of it, whichever of the two proves the password.
  connect(TethMangr1, &TTetheringManager::ManagerAtNewAddress, this,
          [this](const TTetheringManagerInfo& manager, const QHostAddress& known,
                 const QString& profileText) {
            emit StatusChanged(QStringLiteral("An answer as %1 came from a new address, %2 (it "
                                              "paired from %3 before).")
                                   .arg(profileText, manager.Address.toString(), known.toString()));
          });
  // Answers made up by a stranger may crowd out a peer: the user hears that some were dropped.
  connect(TethMangr1, &TTetheringManager::DiscoveryAnswersDropped, this, [this](int count) {
    emit StatusChanged(
        QStringLiteral("%1 answer(s) to the search for LAN users were not taken: too "
                       "many came, or too many from one address. If a user is "
                       "missing, press Connect to search again.")
            .arg(count));
  });
  // Pairings held up by managers a stranger made up take seconds: the user sees them go on, and
  // what was dropped, from the start. Once they ended, the progress gives way to what is left
  // to tell, refusals among it; a wrong password told meanwhile stays.
  const auto tellLeftOut = [this, leftOut] {
    emit StatusChanged(leftOut->Short());
    emit StatusTipChanged(leftOut->Full());
  };
  connect(
      TethMangr1, &TTetheringManager::PairingsInProgress, this,
      [this, progress, leftOut, tellLeftOut](int waiting, int unanswered) {
        const bool first = waiting > 0 && progress->isEmpty();
        if (first) {
          *leftOut = {};
          emit StatusTipChanged(QString());
        }
        const bool mine = first || P.Window.StatusText() == *progress ||
                          (!leftOut->Told.isEmpty() && P.Window.StatusText() == leftOut->Told);
        if (waiting == 0) progress->clear();
        if (!mine) return;
        // A single refusal is told in its own line: it says why.
        if (waiting == 0 && leftOut->Refused + leftOut->Declined == 1 && leftOut->Unanswered == 0)
          return emit StatusChanged(leftOut->Told);
        if (waiting == 0 && !leftOut->Empty()) return tellLeftOut();
        const int dropped = TethMangr1->DroppedAnswers();
        QString text;
        if (waiting > 0) {
          text = QStringLiteral("Pairing with the LAN users found: %1 to go").arg(waiting);
          if (unanswered > 0) text += QStringLiteral(", %1 did not answer in time").arg(unanswered);
          text += QLatin1Char('.');
        }
        if (dropped > 0)
          text += (text.isEmpty() ? QString() : QStringLiteral(" ")) +
                  QStringLiteral(
                      "%1 answer(s) to the search for LAN users were not taken: "
                      "too many came, or too many from one address.")
                      .arg(dropped);
        if (waiting == 0 && dropped > 0)
          text += QStringLiteral(" If a user is missing, press Connect to search again.");
        emit StatusChanged(text);
        if (waiting > 0) *progress = text;
      });
  // Managers that answered the search but never answered pairing, or asked for more work than a
  // copy does for strangers, may be made up by a stranger to hold a real user back: the user
  // hears of them, both counts together when both come.
  connect(TethMangr1, &TTetheringManager::PairingsUnanswered, this,
          [leftOut, tellLeftOut](int count) {
            leftOut->Unanswered = count;
            tellLeftOut();
          });
  connect(TethMangr1, &TTetheringManager::PairingWorkDeclined, this,
          [leftOut, tellLeftOut](int count) {
            leftOut->Declined += count;
            tellLeftOut();
          });
  connect(TethMangr1, &TTetheringManager::AddressTrusted, this,
          [this](const QHostAddress& address) {
            RememberPairedAddress(LanSettings, address.toString());
          });
}

void TLanSharing::ConnectGuessNews() {
  // Someone guessing is told in the status bar, with the totals of the last minute, where it
  // stays. A message interrupts the user once for a burst of guesses, and never while the last
  // one waits for an answer: a stranger guessing from many addresses must not lock the window.
  // The last wrong password told, while the status bar still shows it, and where it came from.
  struct TToldGuess {
    QString Text;
    QHostAddress From;
  };
  auto told = std::make_shared<TToldGuess>();
  connect(TethMangr1, &TTetheringManager::WrongPasswordGiven, this,
          [this, told, tally = std::make_shared<TWrongPasswordTally>()](
              const QHostAddress& address, int failures, qint64 pauseMs) {
            const qint64 now = QDateTime::currentMSecsSinceEpoch();
            const bool warn = tally->Count(address.toString(), now);
            const QString what = QStringLiteral(
                                     "A LAN User at %1 gave a wrong password when pairing (%2 "
                                     "in a row)")
                                     .arg(address.toString())
                                     .arg(failures);
            const QString pause =
                pauseMs > 0 ? QStringLiteral(" Pairing from there is refused for %1 seconds.")
                                  .arg((pauseMs + 999) / 1000)
                            : QString();
            const QString totals = QLatin1Char(' ') + tally->Totals(now);
            *told = {what + QStringLiteral(" at %1.").arg(QTime::currentTime().toString()) + pause +
                         totals,
                     address};
            emit StatusChanged(told->Text);
            if (!warn) return;
            // Shown once the network's handler ended.
            QTimer::singleShot(0, this, [text = what + QLatin1Char('.') + pause, tally] {
              Dialogs().MessageDlg(text + QStringLiteral(" Further wrong passwords are counted "
                                                         "in the status bar."),
                                   TMsgDlgType::mtWarning, mbOK);
              tally->Answered();
            });
          });
  // Once that address pairs with the password (the user mended the other copy's), the warning
  // no longer holds: left in the status bar it would read as a pairing still failing.
  connect(
      TethMangr1, &TTetheringManager::EndProfilesDiscovery, this,
      [this, told](const QList<TTetheringProfileInfo>& profiles) {
        if (told->Text.isEmpty() || P.Window.StatusText() != told->Text) return;
        for (const TTetheringProfileInfo& p : profiles) {
          if (!p.Address.isEqual(told->From, QHostAddress::TolerantConversion)) continue;
          const QString from = told->From.toString();
          *told = {};
          return emit StatusChanged(QStringLiteral("Paired with the LAN User at %1.").arg(from));
        }
      });
}

// Errors of the network reach the user here, so that they never stop the start-up.
// Until the user chose a password the copy neither asks nor answers pairing: the old shared
// one is known to everyone. The first Connect or Send asks for it.
void TLanSharing::FindList() {
  if (!LanSettings.PasswordChosen) {
    emit StatusChanged(
        QStringLiteral("Choose a LAN password (Connect on the Share tab) to pair "
                       "with other users on the LAN."));
    return;
  }
  RunHandler([this] { FLanSending->FindList(); });
}
bool TLanSharing::EnsureLanPassword() {
  if (LanSettings.PasswordChosen) return true;
  TLanPasswordDialog dialog(&FWindowWidget);
  Dialogs().ShowModal(dialog);
  if (dialog.result() != QDialog::Accepted) return false;
  SetLanPassword(dialog.Password());
  return true;
}

void TLanSharing::SetLanPassword(const QString& password) {
  const bool changed = TSpake2::PasswordScalar(password) != LanPasswordKey(LanSettings);
  SaveLanPassword(LanSettings, password);
  TethMangr1->Password = password;
  TethMangr1->PasswordKey = LanSettings.PasswordKey;
  // Pairings made under another password are not the user's: they pair anew, with work.
  TethMangr1->TrustAddresses(LanSettings.PairedAddresses);
  if (changed) {
    const QList<TTetheringManagerInfo> paired = TethMangr1->PairedManagers();
    for (const TTetheringManagerInfo& m : paired) TethMangr1->UnPairManager(m);
    ListRemoteUsers();
  }
  emit StatusChanged(QStringLiteral("The LAN password was set."));
}

void TLanSharing::ListRemoteUsers() { FLanSending->ListRemoteUsers(); }
bool TLanSharing::Connected() const { return FLanSending->Connected(); }
void TLanSharing::OfferWaitingTransfers() {
  RunHandler([this] { FLanReceiving->OfferWaitingTransfers(); });
}

void TLanSharing::TethMangr1EndManagersDiscovery(const QList<TTetheringManagerInfo>& managers) {
  FLanSending->EndManagersDiscovery(managers);
}
void TLanSharing::TethMangr1EndProfilesDiscovery() { ListRemoteUsers(); }
void TLanSharing::TethMangr1RemoteManagerShutdown() { ListRemoteUsers(); }
void TLanSharing::TethMangr1RequestManagerPassword(QString& password) {
  password = LanSettings.Password;
}
void TLanSharing::TetheringAppProfile1ResourceReceived(const TRemoteResource& resource) {
  FLanReceiving->ResourceReceived(resource);
}

}  // namespace quillfer
