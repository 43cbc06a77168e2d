// Our own tethering for peers on a local network: a manager finds other managers by UDP
// datagrams, pairs with them over TCP after both sides proved they know the same password, and
// carries the streams its app profiles send to the profiles of paired managers. Addresses and
// ports come from the caller, so a program can stay on one network adapter and tests on the
// loopback address. Everything runs on the thread that owns the objects, driven by its event
// loop; the signals are the events the program handles.
//
// What travels: every datagram is one JSON object; every TCP message is a 32-bit big-endian
// length and a JSON object, and a stream follows its announcing message as raw bytes.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>

#include "engine/runtime/exceptions.h"

class QIODevice;
class QTcpServer;
class QTimer;
class QUdpSocket;

namespace quillfer {

// A socket that cannot be bound.
class ELanError : public engine::Exception {
 public:
  explicit ELanError(const QString& message) : engine::Exception(message.toStdU16String()) {}
  const char16_t* ClassName() const override { return u"ELanError"; }
};

// A text that came from another peer, fit to be shown: every character that is not printable
// (line breaks among them) becomes a blank, and it is cut to maxLength characters.
QString PrintableText(const QString& text, int maxLength = 200);

// Where a manager listens and whom discovery asks.
struct TLanEndpoint {
  QHostAddress Address = QHostAddress(QHostAddress::LocalHost);  // the adapter to bind to
  quint16 DiscoveryPort = 0;  // UDP port of discovery; 0 takes any free port
  quint16 StreamPort = 0;     // TCP port of pairing and streams; 0 takes any free port
  // Where discovery requests go, in order; empty asks no one.
  QList<QPair<QHostAddress, quint16>> DiscoveryTargets;
  int DiscoveryTimeoutMs = 1500;  // how long discovery waits for answers
};

// A manager that answered discovery or paired with this one.
struct TTetheringManagerInfo {
  QString ManagerIdentifier;
  QString ManagerText;
  QHostAddress Address;
  // The UDP port of that manager alone, where it takes answers to its discovery and notices.
  quint16 NoticePort = 0;
  quint16 StreamPort = 0;
};

// An app profile of a paired manager.
struct TTetheringProfileInfo {
  QString ProfileIdentifier;
  QString ManagerIdentifier;
  QString ProfileText;
};

// A stream that arrived whole: its description, its bytes (open for reading, valid during the
// event only) and who sent it.
struct TRemoteResource {
  QString Hint;
  QIODevice* Stream = nullptr;
  qint64 Size = 0;
  QHostAddress SenderAddress;
  QString SenderManagerIdentifier;
  QString SenderManagerText;
  QString SenderProfileText;
};

class TTetheringAppProfile;

class TTetheringManager : public QObject {
  Q_OBJECT
 public:
  explicit TTetheringManager(QObject* parent = nullptr);
  // Tells paired managers that this one goes away.
  ~TTetheringManager() override;

  QString Text;  // the manager text others see
  // What a remote manager must answer when it pairs with this one.
  QString Password;
  // Asked for this manager's answer when it pairs with remoteManager; leaves the text empty
  // when no answer is set.
  std::function<void(const TTetheringManagerInfo& remoteManager, QString& password)>
      OnRequestManagerPassword;
  // The largest stream accepted; a larger announced size is refused before anything is written.
  qint64 MaxStreamBytes = 256LL * 1024 * 1024;
  // Folder of the files that hold streams while they arrive; empty takes the system's.
  QString IncomingFolder;
  // Asked before a stream from a paired manager is taken: why it is not taken now, or empty.
  // A paired manager sends one stream at a time whatever this answers.
  std::function<QString(const QString& managerIdentifier, qint64 size)> OnStreamAnnounced;
  // A remote manager that gave a wrong password is refused for a pause once it has failed
  // PairingFailuresAllowed times in a row; the pause starts at PairingPauseMs and doubles with
  // every further failure, up to an hour.
  int PairingFailuresAllowed = 5;
  qint64 PairingPauseMs = 30000;

  // Binds the sockets; raises ELanError when it cannot. Does nothing while enabled.
  void Enable(const TLanEndpoint& endpoint);
  bool Enabled() const { return FEnabled; }
  // Tells paired managers that this one goes away, then closes the sockets.
  void Disable();
  // The ports bound (the free ones taken when 0 was asked for). Several copies of the program
  // on one machine share the discovery port; each has a notice port of its own.
  quint16 DiscoveryPort() const;
  quint16 NoticePort() const;
  quint16 StreamPort() const;
  QString Identifier() const { return FIdentifier; }

  // Asks the discovery targets; EndManagersDiscovery follows after the time-out.
  void DiscoverManagers();
  // Starts pairing; EndProfilesDiscovery follows once every pairing under way has ended.
  void PairManager(const TTetheringManagerInfo& manager);
  void UnPairManager(const TTetheringManagerInfo& manager);

  const QList<TTetheringManagerInfo>& RemoteManagers() const { return FRemoteManagers; }
  QList<TTetheringManagerInfo> PairedManagers() const;
  // The profiles of the paired managers, in pairing order.
  QList<TTetheringProfileInfo> RemoteProfiles() const;
  bool IsPaired(const QString& managerIdentifier) const;
  // The bytes announced by the streams that are arriving now.
  qint64 BytesInFlight() const { return FBytesInFlight; }
  // How long pairing from that address stays refused; 0 when it is not.
  qint64 PairingPauseLeftMs(const QHostAddress& address) const;

 signals:
  void EndManagersDiscovery(const QList<TTetheringManagerInfo>& managers);
  void EndProfilesDiscovery(const QList<TTetheringProfileInfo>& profiles);
  void RemoteManagerShutdown(const QString& managerIdentifier);
  // A stream sent by SendStream was taken whole, or failed with a reason (printable text).
  void StreamSent(bool ok, const QString& reason);
  // Pairing asked by this manager was refused by the remote one, with its reason (printable).
  void PairingRefused(const TTetheringManagerInfo& manager, const QString& reason);
  // A remote manager at that address gave a wrong password when it asked to pair; `failures`
  // counts its wrong passwords in a row, `pauseMs` is how long it is refused from now on.
  void WrongPasswordGiven(const QHostAddress& address, int failures, qint64 pauseMs);

 private:
  friend class TTetheringAppProfile;
  struct TPaired;
  class TSession;

  void Register(TTetheringAppProfile* profile);
  void Unregister(TTetheringAppProfile* profile);
  bool SendStream(const TTetheringProfileInfo& target, const QString& description, QByteArray data,
                  const TTetheringAppProfile* from);

  void ReadDatagrams(QUdpSocket* socket);
  void AcceptConnection();
  void EndDiscovery();
  void PairingEnded();
  QByteArray ProofOf(const QByteArray& nonce, const QString& password) const;
  QString AnswerFor(const TTetheringManagerInfo& remote) const;
  void AddPaired(const TTetheringManagerInfo& info, const QList<TTetheringProfileInfo>& profiles,
                 const QByteArray& sendToken, const QByteArray& acceptToken);
  TPaired* FindPaired(const QString& managerIdentifier) const;
  void HandleResourceMessage(TSession* session, const QJsonObject& message);

  QString FIdentifier;
  bool FEnabled = false;
  TLanEndpoint FEndpoint;
  QUdpSocket* FUdp = nullptr;      // the discovery port: requests from others arrive here
  QUdpSocket* FNotices = nullptr;  // this manager's own port: its requests, answers, notices
  QTcpServer* FServer = nullptr;
  QTimer* FDiscoveryTimer = nullptr;
  bool FDiscovering = false;  // answers to a discovery are taken
  QList<TTetheringManagerInfo> FRemoteManagers;
  QList<std::shared_ptr<TPaired>> FPaired;
  QList<TTetheringAppProfile*> FProfiles;
  int FPairingsUnderWay = 0;
  qint64 FBytesInFlight = 0;
  QSet<QString> FReceivingFrom;  // managers whose stream is arriving now
  // Wrong passwords in a row per address, and until when (ms since the epoch) it is refused.
  struct TFailures {
    int Count = 0;
    qint64 RefusedUntil = 0;
  };
  QHash<QString, TFailures> FFailures;
  // Returns the pause that now applies to the address.
  qint64 CountWrongPassword(const QHostAddress& address);
};

class TTetheringAppProfile : public QObject {
  Q_OBJECT
 public:
  explicit TTetheringAppProfile(TTetheringManager& manager, QObject* parent = nullptr);
  ~TTetheringAppProfile() override;

  QString Text;  // the profile text others see
  QString Identifier() const { return FIdentifier; }

  // Whether the profile's manager is paired, so that streams can go to it.
  bool Connect(const TTetheringProfileInfo& profile) const;
  // Sends the rest of `stream` with the description to the remote profile; the bytes are
  // read at once, so the stream may be freed on return. False when the profile's manager is
  // not paired; the manager's StreamSent tells how the sending ended.
  bool SendStream(const TTetheringProfileInfo& profile, const QString& description,
                  QIODevice& stream);

 signals:
  void ResourceReceived(const TRemoteResource& resource);

 private:
  friend class TTetheringManager;
  TTetheringManager* FManager;  // cleared when the manager goes first
  QString FIdentifier;
};

}  // namespace quillfer
