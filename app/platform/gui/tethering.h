// Our own tethering for peers on a local network: a manager finds other managers by UDP
// datagrams, pairs with them over TCP after both sides proved they know the same password, and
// carries the streams its app profiles send to the profiles of paired managers. Addresses and
// ports come from the caller, so a program can stay on one network adapter and tests on the
// loopback address. Everything runs on the thread that owns the objects, driven by its event
// loop; the signals are the events the program handles.
//
// What travels: every datagram is one JSON object; every TCP message is a 32-bit big-endian
// length and a JSON object, and a stream follows its announcing message as raw bytes.
// Discovery: "discover" with a number, padded to at least the size of its answer, answered by
// "manager" repeating it (a few times a second per address at most). Pairing is SPAKE2 (see
// spake2.h): "pair" with the asker's share (while many wrong passwords come, answered first by
// "work", a challenge the asker solves and sends with "pair" again), "exchange" with the answerer's
// share and confirmation, "confirm" with the asker's confirmation; from there on the conversation
// is sealed: "paired" and "confirmed" carry each side's profiles and token, and that the side seals
// its transfers ("refused" at any step). Every later connection between paired managers starts with
// "open" (the opener's name of the pairing and its number) answered by "open" (the other's number);
// from there every frame is sealed by keys of that connection (TSealedChannel::ForConnection),
// marked as a message or a part of a stream. A stream: "resource", "accepted", the parts, then
// "stored" once the receiver keeps it ("refused" otherwise). A report on a transfer once its
// receiver answered: "report", "noted". Leaving: "shutdown" with the token.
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
#include <QStringList>
#include <functional>
#include <memory>

#include "app/platform/gui/guessing_history.h"
#include "app/platform/peer_text.h"
#include "engine/runtime/exceptions.h"

class QIODevice;
class QTcpServer;
class QTcpSocket;
class QTimer;
class QUdpSocket;

namespace quillfer {

// A socket that cannot be bound.
class ELanError : public engine::Exception {
 public:
  explicit ELanError(const QString& message) : engine::Exception(message.toStdU16String()) {}
  const char16_t* ClassName() const override { return u"ELanError"; }
};

// Where a manager listens and whom discovery asks.
struct TLanEndpoint {
  QHostAddress Address = QHostAddress(QHostAddress::LocalHost);  // the adapter to bind to
  quint16 DiscoveryPort = 0;  // UDP port of discovery; 0 takes any free port
  quint16 StreamPort = 0;     // TCP port of pairing and streams; 0 takes any free port
  // Where discovery requests go, in order; empty asks no one.
  QList<QPair<QHostAddress, quint16>> DiscoveryTargets;
  int DiscoveryTimeoutMs = 1500;  // how long discovery waits for answers
};

// What a peer, paired or not, may hold of this manager, and for how long. A slow or silent
// peer holds nothing for long, and no peer or address holds more than its share.
struct TLanLimits {
  // A connection must send its first message, and a pairing or a report end, within this.
  int HandshakeMs = 5000;
  // A stream must move at least MinBytesPerInterval (or what is left of it) in every interval,
  // on the sending and on the receiving side, however long it runs in all.
  int ProgressIntervalMs = 10000;
  qint64 MinBytesPerInterval = 32 * 1024;
  // A stream must also move at the rate that carries its announced size in this time: a peer
  // that announces much and sends little holds no place for long. A stream ended for it is told
  // on both sides.
  qint64 LongestTransferMs = 10LL * 60 * 1000;
  // How long a sender waits for the receiver's answer once its last byte went out.
  int ReplyMs = 60000;
  // A connection must send its first message within this (or HandshakeMs when shorter): a peer
  // of this program does so at once.
  int IdentifyMs = 1000;
  // Connections not yet shown to come from a paired manager (strangers, pairings under way,
  // sealed connections before their stream is taken), in all and from one address. A connection
  // beyond them is closed at once, unless, all being taken, another address holds more than its
  // own: then the oldest of that address's is closed in its place. Connections from addresses
  // that paired with the password have as many places again, apart from strangers'.
  int MaxUnpaired = 32;
  int MaxUnpairedPerAddress = 8;
  // Streams arriving at once, in all and from one address (one per paired manager always).
  int MaxStreams = 8;
  int MaxStreamsPerAddress = 2;
  // Managers paired from one address. Copies on one machine share its address, and a copy that
  // was killed never said it went: before a manager that proved the password is refused for this,
  // the pairings of its address are checked, and those whose manager no longer listens where it
  // paired are ended.
  int MaxPairedPerAddress = 16;
  // Managers one discovery takes, in all and from one address, and pairings asked at once, in
  // all and of one address. Pairings go round the addresses: each address in turn, those with
  // fewer answers first.
  // Past MaxDiscovered, an address with fewer answers takes the place of the last answer of the
  // address with the most. Managers paired before (in this run, or from an address that paired
  // in an earlier one) are asked first.
  // Answers are small: many addresses of one answer each cannot fill the list before a peer's.
  int MaxDiscovered = 1024;
  int MaxDiscoveredPerAddress = 16;
  // Many at once, each with a short limit for its first answer: a few hundred made-up managers
  // that accept and stay silent hold the search a few seconds, not half a minute.
  int MaxPairingsAtOnce = 64;
  int MaxPairingsPerAddress = 1;
  // How long a manager asked to pair has for its first answer (or HandshakeMs when shorter):
  // one that accepts and stays silent holds a pairing place no longer. A copy answers at once.
  int PairingAnswerMs = 1000;
  // Work other managers ask before they pair (pairing_work.h). A manager not paired before that
  // asks for work waits until every manager that did not ask had its turn; works run this many
  // at once; and from a discovery's pairings until they all ended, the work done for managers
  // not paired before is at most this many hashes as expected (2^bits each): past it, such a
  // manager is given up. Made-up managers that all ask for work cost a few seconds of a core or
  // two, whatever their number.
  int MaxWorksAtOnce = 2;
  qint64 StrangerWorkHashes = 1LL << 24;
  // Wrong passwords from one address in a row before it is refused for a pause; the pause
  // starts at PairingPauseMs and doubles with every further failure, up to an hour.
  int PairingFailuresAllowed = 5;
  qint64 PairingPauseMs = 30000;
  // Wrong passwords from all addresses together within FailureWindowMs; beyond them, for
  // GlobalPauseMs, the network's allowance is spent: an address that gave a wrong password
  // meanwhile is refused, and one that never did (nor paired) is heard only after it showed
  // work (pairing_work.h) of GuessWorkBits, one bit more for every further allowance's worth of
  // wrong passwords, up to MaxGuessWorkBits. A stranger guessing from many
  // addresses then pays that work for every guess, while a newcomer that knows the password
  // pays it once and is never locked out. An address that paired before pays nothing. The work
  // takes a core a fraction of a second at first and a second or two at the most (a few in
  // unlucky draws), well within the wait a newcomer may have.
  int GlobalFailuresAllowed = 20;
  qint64 FailureWindowMs = 60000;
  qint64 GlobalPauseMs = 60000;
  // While it is spent, an address that gave fewer than PairingFailuresAllowed wrong passwords
  // (a user who mistyped) is heard, with work, this long after its latest.
  qint64 MistakePauseMs = 5000;
  int GuessWorkBits = 18;
  int MaxGuessWorkBits = 22;
  // A password is guessed once per pairing conversation: it counts as wrong from the moment the
  // conversation is given its exchange (or, asking, from the moment the other side's
  // confirmation fails) until the right confirmation clears it. Addresses with wrong passwords
  // are remembered up to this many, the longest quiet forgotten first.
  int FailingAddressesKept = 256;
  // Discovery answers sent to one address within a second.
  int DiscoveryAnswersPerSecond = 4;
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

// An app profile of a paired manager, with where its manager was paired: streams to it go
// there, and nowhere else, should another peer claim that manager's identity later.
struct TTetheringProfileInfo {
  QString ProfileIdentifier;
  QString ManagerIdentifier;
  QString ProfileText;
  QHostAddress Address;
  quint16 StreamPort = 0;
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
  // The sender's name for this transfer, under which a report about it goes back; empty from
  // senders that do not take reports.
  QString TransferIdentifier;
  // The handler sets it to refuse the stream after all (it could not be kept); the sender is
  // told the reason.
  QString* Refusal = nullptr;
};

class TSpake2;
class TTetherDiscovery;
class TTetherPairing;
class TTetherTransfer;
class TTetheringAppProfile;
class TTetherSession;

class TTetheringManager : public QObject {
  Q_OBJECT
 public:
  explicit TTetheringManager(QObject* parent = nullptr);
  // Tells paired managers that this one goes away.
  ~TTetheringManager() override;

  QString Text;  // the manager text others see
  // What a remote manager must answer when it pairs with this one.
  QString Password;
  // The password's pairing scalar (TSpake2::PasswordScalar), all pairing needs of it: when set
  // it stands for Password, and for an empty answer of OnRequestManagerPassword.
  QByteArray PasswordKey;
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
  std::function<QString(const QString& managerIdentifier, const QHostAddress& address, qint64 size)>
      OnStreamAnnounced;
  TLanLimits Limits;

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

  // Asks the discovery targets; EndManagersDiscovery follows after the time-out. Only answers
  // that repeat this request's own number count.
  void DiscoverManagers();
  // Starts pairing (or queues it while too many are under way); EndProfilesDiscovery follows
  // each pairing that succeeds and once every pairing asked has ended.
  void PairManager(const TTetheringManagerInfo& manager);
  void UnPairManager(const TTetheringManagerInfo& manager);

  const QList<TTetheringManagerInfo>& RemoteManagers() const;
  QList<TTetheringManagerInfo> PairedManagers() const;
  // The profiles of the paired managers, in pairing order.
  QList<TTetheringProfileInfo> RemoteProfiles() const;
  bool IsPaired(const QString& managerIdentifier) const;
  // Answers to the latest discovery that were not taken (see DiscoveryAnswersDropped).
  int DroppedAnswers() const;
  // The bytes of the streams arriving now that have arrived so far.
  qint64 BytesInFlight() const;
  // Connections open now: those not yet shown to come from a paired manager, and all.
  int UnpairedConnections() const { return FUnpaired + FKnown; }
  int Connections() const { return static_cast<int>(FSessions.size()) - FDropped; }
  // How long pairing from that address stays refused; 0 when it is not.
  qint64 PairingPauseLeftMs(const QHostAddress& address) const;
  // The bytes a stream of that size must move in every progress interval.
  qint64 MinBytesPerIntervalFor(qint64 size) const;

  // Addresses that paired with the password. The program keeps them across restarts and gives
  // them back here: an address given is heard as one that paired in this run, and one not
  // given no longer is (the password changed).
  QStringList TrustedAddresses() const;
  void TrustAddresses(const QStringList& addresses);

  // What the limits on guessing know now: wrong passwords per address, the network's lately,
  // pauses. The program keeps it across restarts (GuessingHistoryChanged tells when to), so
  // that a restart gives a guesser no fresh allowance. Addresses and times only, no secret.
  TGuessingHistory GuessingHistory() const;
  // Takes a kept history back, with what this run knows already. Entries no run of this copy
  // could have left (times far ahead, pauses beyond the longest) are left out.
  void RestoreGuessingHistory(const TGuessingHistory& history);

  // Tells a paired manager how a transfer it sent ended (text of a few lines at most); false
  // when that manager is not paired now.
  bool SendReport(const QString& managerIdentifier, const QString& transferIdentifier,
                  const QString& text);

 signals:
  void EndManagersDiscovery(const QList<TTetheringManagerInfo>& managers);
  // Answers to the discovery that ends now were not taken (too many, or too many from one
  // address); comes just before EndManagersDiscovery.
  void DiscoveryAnswersDropped(int count);
  void EndProfilesDiscovery(const QList<TTetheringProfileInfo>& profiles);
  // Managers asked to pair that never answered in time (made up, or gone); comes just before
  // the EndProfilesDiscovery that follows the last pairing asked.
  void PairingsUnanswered(int count);
  // Managers not paired before that asked for more work than was left to do for such managers,
  // and were given up; comes with PairingsUnanswered.
  void PairingWorkDeclined(int count);
  // Pairings asked are under way: how many have not ended yet, and how many of those that ended
  // never answered. Told as they start and as each ends; `waiting` is 0 once all ended (just
  // before PairingsUnanswered).
  void PairingsInProgress(int waiting, int unanswered);
  void RemoteManagerShutdown(const QString& managerIdentifier);
  // A stream sent by SendStream was taken whole, or failed with a reason (printable text).
  void StreamSent(bool ok, const QString& reason, const QString& transferIdentifier);
  // A paired manager's stream was refused here, with the reason it was told (printable).
  void StreamRefused(const QString& managerIdentifier, const QHostAddress& address,
                     const QString& reason);
  // A paired manager told how a transfer this one sent ended (printable text).
  void ReportReceived(const QString& managerIdentifier, const QString& transferIdentifier,
                      const QString& text);
  // Pairing asked by this manager was refused by the remote one, with its reason (printable).
  void PairingRefused(const TTetheringManagerInfo& manager, const QString& reason);
  // A discovery answer came under the identity of a manager paired before, from another
  // address than the one it paired from (knownAddress); profileText is what it was listed as.
  void ManagerAtNewAddress(const TTetheringManagerInfo& manager, const QHostAddress& knownAddress,
                           const QString& profileText);
  // An address paired with the password for the first time (see TrustedAddresses).
  void AddressTrusted(const QHostAddress& address);
  // A remote manager at that address gave a wrong password when it asked to pair; `failures`
  // counts its wrong passwords in a row, `pauseMs` is how long it is refused from now on.
  void WrongPasswordGiven(const QHostAddress& address, int failures, qint64 pauseMs);
  // What GuessingHistory holds changed.
  void GuessingHistoryChanged();

 private:
  friend class TTetheringAppProfile;
  friend class TTetherTransfer;

  void Register(TTetheringAppProfile* profile);
  void Unregister(TTetheringAppProfile* profile);
  bool SendStream(const TTetheringProfileInfo& target, const QString& description, QByteArray data,
                  const TTetheringAppProfile* from, QString* transferIdentifier);

  TTetherSession* NewSession(QTcpSocket* socket);
  void AcceptConnection();
  // Ends the oldest connection not yet shown to come from a paired manager of the address that
  // holds the most of them, when that is more than the address `key` holds; whether one ended.
  bool DropForNewcomer(const QString& key);
  // Ends the slowest of the streams arriving from the addresses that hold the most of them
  // (the newest of equals), when that is more than the address `key` holds, and tells both
  // sides; whether one ended. An address that holds no stream so gets a place while others hog
  // them all.
  bool EndStreamForNewcomer(const QString& key);
  void HandleFirstMessage(TTetherSession* session, const QHostAddress& address,
                          const QJsonObject& message);
  void AnswerSealed(TTetherSession* session, const QHostAddress& address,
                    const QJsonObject& message);

  QString FIdentifier;
  bool FEnabled = false;
  TLanEndpoint FEndpoint;
  TTetherDiscovery* FDiscovery;  // finds other managers, hears them go
  TTetherPairing* FPairing;      // pairs with them, keeps those paired, limits guessing
  TTetherTransfer* FTransfer;    // streams and reports, sent and received
  QTcpServer* FServer = nullptr;
  QList<TTetheringAppProfile*> FProfiles;
  // Every conversation open now, with what it holds: nothing, a place among the connections
  // not yet shown to come from a paired manager, or a place among the streams arriving.
  // Known: an unpaired place kept for addresses that paired before; Refusing: a connection from
  // such an address beyond its places, told so once it has spoken.
  enum class TSlot { None, Unpaired, Known, Stream, Refusing };
  struct THeld {
    TSlot Slot = TSlot::None;
    QString Address;
    quint64 Since = 0;     // when it took its place, in the order places were taken
    bool Dropped = false;  // ended for a newcomer, its socket closed, the object not yet gone
    // A stream arriving: when it took its place, and the bytes it brought so far.
    qint64 StartedAt = 0;
    std::shared_ptr<const qint64> Received;
  };
  quint64 FHeldSince = 0;
  int FDropped = 0;
  QHash<TTetherSession*, THeld> FSessions;
  void Hold(TTetherSession* session, TSlot slot, const QString& address = QString());
  // Connections per address not yet shown to come from a paired manager, and streams arriving
  // per address.
  int FUnpaired = 0;
  QHash<QString, int> FUnpairedAt;
  int FKnown = 0;
  QHash<QString, int> FKnownAt;
  int FRefusing = 0;
  int FStreams = 0;
  QHash<QString, int> FStreamsAt;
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
  // not paired, or paired elsewhere than where the profile was listed; the manager's StreamSent
  // tells how the sending ended. transferIdentifier receives the transfer's name, under which
  // StreamSent and a later report name it.
  bool SendStream(const TTetheringProfileInfo& profile, const QString& description,
                  QIODevice& stream, QString* transferIdentifier = nullptr);

 signals:
  void ResourceReceived(const TRemoteResource& resource);

 private:
  friend class TTetheringManager;
  TTetheringManager* FManager;  // cleared when the manager goes first
  QString FIdentifier;
};

}  // namespace quillfer
