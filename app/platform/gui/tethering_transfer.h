// Streams and reports between paired LAN managers, sent and received. The manager owns one: it
// hands over the messages of sealed connections that announce a stream or a report, and gives
// the places a stream holds among the connections; the transfer tells how its streams and
// reports went by signals.
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

#include "app/platform/gui/tethering.h"

class QJsonObject;

namespace quillfer {

class TTetherPairing;
struct TPairedManager;

class TTetherTransfer : public QObject {
  Q_OBJECT
 public:
  // pairing: whom streams and reports go between.
  TTetherTransfer(TTetheringManager& manager, const TTetherPairing& pairing);

  // A paired manager's sealed connection announced a stream to one of this manager's profiles.
  void TakeResource(TTetherSession* session, const QHostAddress& address, const QString& managerId,
                    const QJsonObject& message);
  // A paired manager's sealed connection reports how a transfer sent to it ended.
  void TakeReport(TTetherSession* session, const QString& managerId, const QJsonObject& message);
  // See TTetheringManager::SendReport and TTetheringAppProfile::SendStream.
  bool SendReport(const QString& managerIdentifier, const QString& transferIdentifier,
                  const QString& text);
  bool SendStream(const TTetheringProfileInfo& target, const QString& description, QByteArray data,
                  const TTetheringAppProfile* from, QString* transferIdentifier);
  // The bytes of the streams arriving now that have arrived so far.
  qint64 BytesInFlight() const { return FBytesInFlight; }

 signals:
  // See the manager's signals of the same names.
  void StreamSent(bool ok, const QString& reason, const QString& transferIdentifier);
  void StreamRefused(const QString& managerIdentifier, const QHostAddress& address,
                     const QString& reason);
  void ReportReceived(const QString& managerIdentifier, const QString& transferIdentifier,
                      const QString& text);

 private:
  // A connection of this manager's own, with the time its first answer has.
  TTetherSession* NewConnection();
  // Sends `first` to a paired manager on that connection, from the endpoint's own address,
  // sealed by the key of the pairing: this side names the pairing and draws its number, the
  // other side answers with its own, and both seal from there. The other side's answers go to
  // `answered`; whatever it says instead of opening goes to `unsealed`.
  void SendSealed(TTetherSession* session, const TPairedManager& to, const QJsonObject& first,
                  std::function<void(const QJsonObject&)> answered,
                  std::function<void(const QJsonObject&)> unsealed);

  TTetheringManager& FManager;
  const TTetherPairing& FPairing;
  qint64 FBytesInFlight = 0;
  QSet<QString> FReceivingFrom;  // managers whose stream is arriving now
  // Transfers sent that may still be reported on, oldest first.
  QStringList FAwaitingReports;
};

}  // namespace quillfer
