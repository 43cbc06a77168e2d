// LAN sharing, the sending side: finding peers and pairing with those of this program, listing
// their users, and sending the ticked equations with their variables, links and data tables as
// one zip archive.
#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include "app/platform/gui/tethering.h"

namespace quillfer {

class TShareTab;
class TTableStore;
class TWindowServices;
class TWorkspace;
struct TLanSettings;

// What the sending works with.
struct TLanSendingParts {
  TWorkspace& Workspace;    // the equations sent, and the folders written and sent from
  TWindowServices& Window;  // the status bar tells how a sending goes
  TShareTab& Share;         // the LAN users, Send and the ticked equations
  TTetheringManager& Manager;
  TTetheringAppProfile& Profile;
  const TLanSettings& Settings;
  const QString& ProfileText;  // this program's name among LAN peers
};

// The manager text of this program and the mark of its profile texts.
inline constexpr QLatin1String kManagerText{"Quillfer"};
inline constexpr QLatin1String kProfileMark{"QuillferApp1"};

class TLanSending : public QObject {
  Q_OBJECT
 public:
  explicit TLanSending(TLanSendingParts parts);
  ~TLanSending() override;

  // Starts the network on first use, then unpairs everyone and looks for peers anew.
  void FindList();
  // Pairs with every manager of this program that answered.
  void EndManagersDiscovery(const QList<TTetheringManagerInfo>& managers);
  // Lists the users of the paired peers and connects to them.
  void ListRemoteUsers();

  // The Send button: the question, the three tables, the archive and the sending. The ticked
  // equations are read by their IDs when Send is pressed, under the names they bear then.
  void SendTickedEquations();
  bool PrepareHdrFile();
  void PrepareDtlFile();
  void PrepareMtchFile();
  void CreateZipFile(const QString& WrkZipPath);
  void SendZipFile(const QString& WrkZipFile);

  // How a sending ended, and what its receiver later told about it.
  void StreamSent(bool ok, const QString& reason, const QString& transferIdentifier);
  void ReportReceived(const QString& transferIdentifier, const QString& text);

  // The last connection to a LAN peer succeeded.
  bool Connected() const { return CONNECTED_FLG; }

 signals:
  // A sending needs the link table, which is not open.
  void LinkTableNeeded();

 private:
  // The remote profile of the chosen LAN user; empty when none is chosen.
  TTetheringProfileInfo ChosenProfile() const;

  TLanSendingParts P;
  bool CONNECTED_FLG = false;
  TTableStore* FTransfer;  // the transfer table being written
  QList<qint64> FTicked;   // the IDs of the ticked equations, in tree order
  // The equations written into this transfer: ID and the name they bear now.
  QList<QPair<qint64, QString>> FSent;
  QHash<QString, QString> FSentTo;  // transfer -> the LAN user it went to, as listed
};

}  // namespace quillfer
