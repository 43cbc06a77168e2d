// How LAN managers find each other: requests on the discovery port, answers on each manager's
// own port, and the notices that come there from managers that go away. The manager owns one and
// hears of its news by signals.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include "app/platform/gui/tethering.h"

class QJsonObject;
class QNetworkDatagram;
class QTimer;
class QUdpSocket;

namespace quillfer {

class TTetherDiscovery : public QObject {
  Q_OBJECT
 public:
  // owner: the manager whose identity, texts and stream port the answers carry.
  TTetherDiscovery(const TTetheringManager& owner, const TLanLimits& limits);

  // Binds the discovery port and this manager's own port; raises ELanError when it cannot.
  void Bind(const TLanEndpoint& endpoint);
  // Closes both ports; the managers found are forgotten.
  void Close();
  quint16 DiscoveryPort() const;
  quint16 NoticePort() const;
  // Sends a datagram from this manager's own port.
  void SendNotice(const QByteArray& datagram, const QHostAddress& address, quint16 port);
  void Flush();

  // Asks the endpoint's targets; Ended follows after its time-out.
  void Discover();
  // The managers found by the latest discovery, and those paired since.
  QList<TTetheringManagerInfo>& Managers() { return FRemoteManagers; }
  const QList<TTetheringManagerInfo>& Managers() const { return FRemoteManagers; }
  int DroppedAnswers() const { return FDroppedAnswers; }

  // Where a manager paired last, and what it was listed as: an answer under its identity from
  // elsewhere is told (ManagerAtNewAddress).
  struct TKnownPlace {
    QHostAddress Address;
    QString ProfileText;
  };
  void RememberPlace(const QString& managerIdentifier, const TKnownPlace& place);
  const TKnownPlace* KnownPlace(const QString& managerIdentifier) const;

 signals:
  void AnswersDropped(int count);  // comes just before Ended
  void Ended(const QList<TTetheringManagerInfo>& managers);
  void ManagerAtNewAddress(const TTetheringManagerInfo& manager, const QHostAddress& knownAddress,
                           const QString& profileText);
  // A manager said it goes away, from that address with that token; whether it is a paired one
  // is for the owner to judge.
  void ShutdownNoticed(const QString& managerIdentifier, const QHostAddress& sender,
                       const QByteArray& token);

 private:
  void End();
  void ReadDatagrams(QUdpSocket* socket);
  void Answer(const QJsonObject& message, const QNetworkDatagram& datagram);
  void TakeAnswer(const QJsonObject& message, const QHostAddress& sender);

  const TTetheringManager& FOwner;
  const TLanLimits& FLimits;
  TLanEndpoint FEndpoint;
  QUdpSocket* FUdp = nullptr;      // the discovery port: requests from others arrive here
  QUdpSocket* FNotices = nullptr;  // this manager's own port: its requests, answers, notices
  QTimer* FTimer = nullptr;
  bool FDiscovering = false;   // answers to a discovery are taken
  QByteArray FDiscoveryNonce;  // what answers to the discovery under way repeat
  int FDroppedAnswers = 0;     // answers to it not taken
  QList<TTetheringManagerInfo> FRemoteManagers;
  // Discovery answers sent lately, per address (when each went).
  QHash<QString, QList<qint64>> FAnswersSent;
  QHash<QString, TKnownPlace> FKnownPlaces;
  QSet<QString> FToldMoves;  // identity and address already told in this discovery
};

}  // namespace quillfer
