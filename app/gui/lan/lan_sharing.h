// LAN sharing as the main window holds it: the network's manager and profile, the LAN settings,
// the Share page, and the sending and receiving sides, with the handlers of the network's events.
// What it needs of the window around it goes out as signals (status text, the share tree's links,
// the link table) or through the window's services; the window only owns it.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

#include "app/gui/lan/lan_settings.h"
#include "app/platform/gui/tethering.h"

class QComboBox;
class QWidget;

namespace quillfer {

class TCurrentEquation;
class TEquationDocument;
class TLanReceiving;
class TLanSending;
class TShareTab;
class TUserEdit;
class TWindowServices;
class TWorkspace;

// What the sharing works with: the user's work, the edit that a merge must wait for, the
// equation list the share tree shows in its order, and the window's services.
struct TLanSharingParts {
  TWorkspace& Workspace;
  TEquationDocument& Document;
  TCurrentEquation& Current;
  const QComboBox& Equations;
  TWindowServices& Window;
};

class TLanSharing : public QObject {
  Q_OBJECT
 public:
  // window: the main window, which owns this and parents its questions.
  TLanSharing(QWidget& window, TLanSharingParts parts);
  // Tells the paired peers that this one goes away.
  ~TLanSharing() override;

  TTetheringManager* TethMangr1 = nullptr;               // finds and pairs with LAN peers
  TTetheringAppProfile* TetheringAppProfile1 = nullptr;  // sends and receives transfers
  // The Share page (LAN users, Connect, Send, share tree); the options window shows it, and
  // link look-ups add to its tree while it fills. Null once a window that took it as a child
  // has deleted it.
  QPointer<TShareTab> ShareTab1;
  // The LAN settings, read from the user's settings at creation (lan_settings.h).
  TLanSettings LanSettings;
  // This program's name among LAN peers: "QuillferApp1:", the user's name and a number.
  QString ProfileText;

  // Starts looking for LAN peers; errors of the network reach the user here, so that they never
  // stop the start-up.
  void FindList();
  void ListRemoteUsers();  // the users of the paired peers into the Share page's list
  // Start-up: transfers received before the program last ended are offered again.
  void OfferWaitingTransfers();
  // Asks for a LAN password while the user never chose one; false when the user cancelled.
  bool EnsureLanPassword();
  // The LAN password from now on, kept in the user's settings.
  void SetLanPassword(const QString& password);
  bool Connected() const;  // the last connection to a LAN peer succeeded
  // The equations were saved, renamed, deleted or received: the Share page's tree follows.
  void FollowRecords();

  void TethMangr1EndManagersDiscovery(const QList<TTetheringManagerInfo>& managers);
  void TethMangr1EndProfilesDiscovery();
  void TethMangr1RemoteManagerShutdown();
  void TethMangr1RequestManagerPassword(QString& password);
  void TetheringAppProfile1ResourceReceived(const TRemoteResource& resource);

 signals:
  // The status bar's text and its tool tip.
  void StatusChanged(const QString& text);
  void StatusTipChanged(const QString& toolTip);
  // The share tree was filled with the equations: the links go under them (AddToTreeView).
  void LinksToList();
  // The main lists and tree are to select the current equation again.
  void CurrentToSelect();
  // A sending needs the link table open.
  void LinkTableNeeded();

 private:
  void ConnectSharePage();
  void ConnectNetwork();
  void ConnectPairingNews();
  void ConnectGuessNews();

  QWidget& FWindowWidget;
  TLanSharingParts P;
  std::unique_ptr<TLanSending> FLanSending;
  TUserEdit* FUserEdit = nullptr;
  TLanReceiving* FLanReceiving = nullptr;
};

}  // namespace quillfer
