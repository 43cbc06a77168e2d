// Pairing between LAN managers, asking and answering, the managers paired, and the limits on it:
// the order managers are asked in, the work asked and done, wrong passwords and the addresses
// that paired with the password. The manager owns one, hands it the conversations that ask to
// pair, and hears of its news by signals.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "app/platform/gui/guess_limits.h"
#include "app/platform/gui/guessing_history.h"
#include "app/platform/gui/tethering.h"

class QTcpSocket;

namespace quillfer {

class TSpake2;
class TTetherDiscovery;
class TTetherSession;

// What is kept of a paired manager.
struct TPairedManager {
  TTetheringManagerInfo Info;
  QList<TTetheringProfileInfo> Profiles;
  QByteArray SendToken;  // shown when this manager tells the paired one that it goes away
  QByteArray SendKey;    // the key of the pairing whose token that is, which seals what is sent
  // What the paired one may show and seal with: its latest pairings, since two copies that find
  // each other at once pair twice, each side keeping the pairing that ended last for it.
  struct TAccepted {
    QByteArray Token;
    QByteArray Key;
    QByteArray Name;  // under which a connection asks for the key
  };
  QList<TAccepted> Accepted;
  bool Accepts(const QByteArray& token) const;
};

// What pairing needs of its manager beyond what the manager shows everyone.
struct TPairingHost {
  // A conversation on that socket, counted among the manager's connections.
  std::function<TTetherSession*(QTcpSocket* socket)> NewSession;
  // Where this manager's connections start from (the endpoint's address).
  std::function<QHostAddress()> OwnAddress;
  // This manager's profiles as a pairing message carries them.
  std::function<QJsonObject()> OwnProfiles;
};

class TTetherPairing : public QObject {
  Q_OBJECT
 public:
  // owner: the manager whose identity, texts, passwords and limits pairing uses; discovery
  // lists the managers paired and remembers where they paired.
  TTetherPairing(const TTetheringManager& owner, TTetherDiscovery& discovery, TPairingHost host);

  // See the manager's methods of the same names.
  void PairManager(const TTetheringManagerInfo& manager);
  void UnPairManager(const TTetheringManagerInfo& manager);
  QList<TTetheringManagerInfo> PairedManagers() const;
  QList<TTetheringProfileInfo> RemoteProfiles() const;
  const TPairedManager* FindPaired(const QString& managerIdentifier) const;
  // The key a paired manager's connection from that address asks for by the pairing's name;
  // empty when there is none.
  QByteArray ConnectionKey(const QString& managerIdentifier, const QHostAddress& address,
                           const QByteArray& pairingName) const;
  // Tells paired managers that this one goes away, forgets them and the pairings still waiting.
  void Leave();
  // A manager said it goes away: a paired one, from its own address and with its token, is
  // forgotten.
  void TakeShutdownNotice(const QString& managerIdentifier, const QHostAddress& sender,
                          const QByteArray& token);

  // A connection's first message asked to pair.
  void AnswerPairing(TTetherSession* session, const QHostAddress& address,
                     const QJsonObject& message);

  qint64 PairingPauseLeftMs(const QHostAddress& address) const;
  bool IsTrusted(const QHostAddress& address) const;
  QStringList TrustedAddresses() const;
  void TrustAddresses(const QStringList& addresses);
  TGuessingHistory GuessingHistory() const;
  void RestoreGuessingHistory(const TGuessingHistory& history);

 signals:
  // See the manager's signals of the same names.
  void EndProfilesDiscovery(const QList<TTetheringProfileInfo>& profiles);
  void PairingsUnanswered(int count);
  void PairingWorkDeclined(int count);
  void PairingsInProgress(int waiting, int unanswered);
  void RemoteManagerShutdown(const QString& managerIdentifier);
  void PairingRefused(const TTetheringManagerInfo& manager, const QString& reason);
  void AddressTrusted(const QHostAddress& address);
  void WrongPasswordGiven(const QHostAddress& address, int failures, qint64 pauseMs);
  void GuessingHistoryChanged();

 private:
  // -- the managers paired
  // Why a manager that proved the password may not be paired under its identity now; empty
  // when it may.
  QString RefusalOfPairing(const TTetheringManagerInfo& info) const;
  // ke: the key the pairing agreed, which seals the connections that follow it.
  void AddPaired(const TTetheringManagerInfo& info, const QList<TTetheringProfileInfo>& profiles,
                 const QByteArray& sendToken, const QByteArray& acceptToken, const QByteArray& ke);
  int PairedAt(const QHostAddress& address) const;
  // Ends the pairings from that address whose managers refuse connections where they paired
  // (gone without a word), then runs `then`; a manager that does not answer in time counts as
  // there.
  void ForgetGoneAt(const QHostAddress& address, std::function<void()> then);
  // Ends the pairing with that manager as when it said it went away.
  void Forget(const QString& managerIdentifier);
  // Whether that manager paired before where it answers now, in this run or (by its address)
  // in an earlier one.
  bool PairedBefore(const TTetheringManagerInfo& manager) const;

  // -- pairings asked, and the work they are asked
  void StartQueuedPairings();
  // heldPlace: the pairing still held its place among those running (see GivePlace).
  void PairingEnded(const QHostAddress& address, bool heldPlace = true);
  // A pairing under way gives its place among those running to the next waiting.
  void GivePlace(const QHostAddress& address);
  // A manager asked for work of that many bits: whether to work for it now, once the managers
  // still waiting to be asked were (a manager not paired before that asks for work waits behind
  // those that may not), or not at all (the work left for managers not paired before is less).
  enum class TWorkTurn { Now, Later, Never };
  TWorkTurn TurnForWork(const TTetheringManagerInfo& manager, int bits);
  // Starts the works put off for later once no pairing waits to be asked.
  void StartWorksPutOff();
  // Runs `work` once fewer works than the cores given to them run; `work` calls `done` once it
  // ends (it may call it more often).
  void QueueWork(std::function<void(const std::function<void()>& done)> work);
  void StartQueuedWork();

  // -- the conversations
  void AskPairing(const TTetheringManagerInfo& manager);
  // Answers a pairing request whose guess may be taken now.
  void TakeGuess(TTetherSession* session, const QHostAddress& address, const QJsonObject& message);
  // The asker proved the password: pairs it unless it may not be paired now.
  void AnswerProvenPeer(TTetherSession* session, const TTetheringManagerInfo& remote,
                        const std::shared_ptr<TSpake2>& spake);
  QString AnswerFor(const TTetheringManagerInfo& remote) const;
  // This manager as the other side of a pairing sees it.
  QJsonObject OwnManager() const;

  // -- guessing
  // Counts a wrong password from the address at that time, and tells so; returns the pause that
  // now applies to the address.
  qint64 CountWrongPassword(const QHostAddress& address, qint64 now);
  void Trust(const QHostAddress& address);

  const TTetheringManager& FOwner;
  const TLanLimits& FLimits;
  TTetherDiscovery& FDiscovery;
  const TPairingHost FHost;
  QList<std::shared_ptr<TPairedManager>> FPaired;
  // Work asked by the managers this copy pairs with: how many run now, and those waiting.
  int FWorksRunning = 0;
  QList<std::function<void(const std::function<void()>& done)>> FWorkQueue;
  // Pairings asked: those waiting for their turn, and those under way per address.
  QList<TTetheringManagerInfo> FPairingQueue;
  QHash<QString, int> FPairingsAt;
  int FPairingsRunning = 0;
  int FPairingsUnderWay = 0;  // running and waiting
  // Pairings started per address while some are under way: an address asked fewer times goes
  // first, so that many answers from a few addresses do not hold back another address.
  QHash<QString, int> FPairingsAskedAt;
  bool FPairingsScheduled = false;  // StartQueuedPairings is due
  int FUnansweredPairings = 0;      // of those under way, ended without a word from the other side
  // Work for managers not paired before while these pairings are under way: the hashes it may
  // take so far, how many such managers were given up, and the works put off until every
  // manager waiting was asked.
  qint64 FStrangerWorkDone = 0;
  int FWorkDeclined = 0;
  QList<std::function<void(const std::function<void()>& done)>> FWorksPutOff;
  TGuessLimits FGuesses;
};

}  // namespace quillfer
