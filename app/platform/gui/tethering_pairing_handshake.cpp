// Pairing conversations, asking and answering: SPAKE2 shares and confirmations, the work a
// stranger is asked before its guess is taken, then, sealed, the profiles and tokens.
#include "app/platform/gui/tethering_pairing.h"
#include "app/platform/gui/tethering_wire.h"

namespace quillfer {

using namespace tether;

QString TTetherPairing::AnswerFor(const TTetheringManagerInfo& remote) const {
  QString answer;
  if (FOwner.OnRequestManagerPassword) FOwner.OnRequestManagerPassword(remote, answer);
  return answer;
}

QJsonObject TTetherPairing::OwnManager() const {
  return ManagerMessage(FOwner.Identifier(), FOwner.Text, FOwner.NoticePort(), FOwner.StreamPort());
}

// Pairing, asking side: this side's share; the other's share and confirmation, checked before
// anything else goes out (a stranger that answered discovery learns nothing that tests a
// password); this side's confirmation; then, sealed, the profiles and tokens.
void TTetherPairing::AskPairing(const TTetheringManagerInfo& manager) {
  auto* session = FHost.NewSession(new QTcpSocket);
  // A manager of this program answers at once; one that stays silent holds a place briefly.
  session->SetDeadline(std::min(FLimits.HandshakeMs, FLimits.PairingAnswerMs));
  const QByteArray acceptToken = RandomBytes();
  auto ended = std::make_shared<bool>(false);
  auto confirmed = std::make_shared<bool>(false);
  auto worked = std::make_shared<bool>(false);
  QPointer<TTetherPairing> self(this);
  const QHostAddress address = manager.Address;
  // Whether the pairing still holds its place among those running.
  auto holding = std::make_shared<bool>(true);
  const auto end = [self, session, ended, address, holding, close = FLimits.HandshakeMs] {
    if (*ended) return;
    *ended = true;
    session->Finish(close);
    if (self) self->PairingEnded(address, *holding);
  };
  auto answered = std::make_shared<bool>(false);
  connect(session, &TTetherSession::Broken, session, [self, ended, address, answered, holding] {
    if (*ended) return;
    *ended = true;
    if (!self) return;
    if (!*answered) ++self->FUnansweredPairings;
    self->PairingEnded(address, *holding);
  });
  // An address whose answers gave wrong passwords is not asked again for a while.
  if (const qint64 pause = PairingPauseLeftMs(address); pause > 0) {
    emit PairingRefused(manager, QStringLiteral("too many wrong passwords from there; try again "
                                                "in %1 s")
                                     .arg(SecondsText(pause)));
    QTimer::singleShot(0, session, end);
    return;
  }
  const QString answer = AnswerFor(manager);
  auto spake =
      std::make_shared<TSpake2>(TSpake2::TRole::A, answer.isEmpty() && !FOwner.PasswordKey.isEmpty()
                                                       ? FOwner.PasswordKey
                                                       : TSpake2::PasswordScalar(answer));
  const QByteArray share = spake->Share();
  connect(session->Socket, &QTcpSocket::connected, session, [=, this] {
    session->Send({{"type", "pair"}, {"manager", OwnManager()}, {"share", Hex(share)}});
  });
  session->OnMessage = [=, this](const QJsonObject& message) {
    const QString type = message.value("type").toString();
    // Asking for work is no answer yet: a made-up manager may ask it and fall silent.
    if (type != "work") *answered = true;
    session->SetDeadline(FLimits.HandshakeMs);
    const auto refuse = [&](const QString& reason, const QString& told) {
      session->Send({{"type", "refused"}, {"reason", reason}});
      emit PairingRefused(manager, told);
      end();
    };
    // The other side asks for work before it takes the guess: this side pays it once, aside,
    // and asks again.
    if (type == "work" && !*confirmed && !*worked) {
      const QByteArray challenge = FromHex(message.value("challenge"));
      const int bits = message.value("bits").toInt(-1);
      // No copy asks more than its own cap: a peer that does is none, and is not worked for.
      const int most =
          std::min(kMaxPairingWorkBits, std::max(FLimits.GuessWorkBits, FLimits.MaxGuessWorkBits));
      if (bits < 0 || bits > most || challenge.size() != kRandomBytes)
        return refuse(QStringLiteral("too much work asked"),
                      QStringLiteral("it asked for too much work before pairing"));
      const TWorkTurn turn = TurnForWork(manager, bits);
      if (turn == TWorkTurn::Never) return end();
      *worked = true;
      const int budget =
          std::min(FLimits.HandshakeMs, FLimits.PairingAnswerMs) + kPairingWorkBudgetMs;
      QPointer<TTetherSession> alive(session);
      auto started = std::make_shared<bool>(false);
      // Each work runs aside within its budget, several at once: a made-up manager's work
      // holds up no other pairing. Past the cores given to it, work waits for its turn.
      auto work = [=, this](const std::function<void()>& done) {
        if (!alive) return done();
        *started = true;
        session->SetDeadline(budget);
        connect(session, &QObject::destroyed, this, done);
        SolvePairingWorkAside(session, challenge, bits, budget,
                              [=, this](const QByteArray& answer) {
                                done();
                                session->SetDeadline(FLimits.HandshakeMs);
                                session->Send({{"type", "pair"},
                                               {"manager", OwnManager()},
                                               {"share", Hex(share)},
                                               {"work", Hex(answer)}});
                              });
      };
      if (turn == TWorkTurn::Later) {
        // Put off, it gives its place to the managers still waiting to be asked.
        *holding = false;
        FWorksPutOff.append(std::move(work));
        GivePlace(address);
      } else {
        QueueWork(std::move(work));
      }
      if (!*started) session->SetDeadline(kPairingWorkMs);
      return;
    }
    if (type == "exchange" && !*confirmed) {
      if (message.value("manager").toObject().value("id").toString() != manager.ManagerIdentifier)
        return refuse(QStringLiteral("not the manager asked"),
                      QStringLiteral("it answered under another identity"));
      if (!spake->Finish(FromHex(message.value("share")), FOwner.Identifier().toUtf8(),
                         manager.ManagerIdentifier.toUtf8()))
        return refuse(QStringLiteral("no valid share"),
                      QStringLiteral("it did not follow the pairing handshake"));
      if (!spake->PeerConfirmationIs(FromHex(message.value("confirm")))) {
        // Its confirmation tested one password against ours: counted like a wrong one given.
        CountWrongPassword(address, Now());
        return refuse(QStringLiteral("wrong password"), QStringLiteral("wrong password"));
      }
      if (FGuesses.ClearFailures(address)) emit GuessingHistoryChanged();
      session->Send({{"type", "confirm"}, {"confirm", Hex(spake->OwnConfirmation())}});
      session->Seal(spake->Ke(), true);
      *confirmed = true;
      return;
    }
    // A peer of an older build challenges for a hash of the password; it is not given one.
    if (type == "challenge") return refuse(kOlderAsker, kOlderAnswerer);
    bool paired = false;
    if (type == "paired" && *confirmed) {
      const TTetheringManagerInfo info = ManagerOf(message, session->Socket->peerAddress());
      if (info.ManagerIdentifier != manager.ManagerIdentifier) {
        return refuse(QStringLiteral("not the manager asked"),
                      QStringLiteral("it answered under another identity"));
      } else if (message.value("transfers").toString() != kSealedTransfers) {
        return refuse(kUnsealedAsker, kUnsealedAnswerer);
      } else if (const QString refusal = RefusalOfPairing(info); !refusal.isEmpty()) {
        return refuse(refusal, refusal);
      } else {
        AddPaired(info, ProfilesOf(message, info.ManagerIdentifier),
                  FromHex(message.value("token")), acceptToken, spake->Ke());
        QJsonObject done = FHost.OwnProfiles();
        done.insert("type", "confirmed");
        done.insert("token", Hex(acceptToken));
        done.insert("transfers", kSealedTransfers);
        session->Send(done);
        paired = true;
      }
    } else if (type == "refused") {
      emit PairingRefused(manager, PrintableText(message.value("reason").toString()));
    }
    end();
    // A user listed as soon as paired, whatever other pairings still wait.
    if (paired && self && FPairingsUnderWay > 0) emit EndProfilesDiscovery(RemoteProfiles());
  };
  ConnectFromOwnAddress(session->Socket, FHost.OwnAddress(), manager.Address, manager.StreamPort);
}

// Pairing, answering side: the asker's share; this side's share and confirmation, from which
// the asker can test one password (counted as a wrong one until its own confirmation proves
// it right); then, sealed, the profiles and tokens.
void TTetherPairing::AnswerPairing(TTetherSession* session, const QHostAddress& address,
                                   const QJsonObject& message) {
  const int close = FLimits.HandshakeMs;
  const auto refuse = [session, close](const QString& reason) { Refuse(session, reason, close); };
  if (!message.contains("share")) return refuse(kOlderAsker);
  if (const QString refusal = FGuesses.RefusalOfGuess(address); !refusal.isEmpty())
    return refuse(refusal);
  const int bits = FGuesses.WorkBitsFor(address);
  if (bits == 0) return TakeGuess(session, address, message);
  // The guess is taken once the asker showed the work, asked again with its share.
  const QByteArray challenge = RandomBytes();
  session->SetDeadline(FLimits.HandshakeMs + kPairingWorkMs);
  session->Send({{"type", "work"}, {"challenge", Hex(challenge)}, {"bits", bits}});
  session->OnMessage = [=, this](const QJsonObject& again) {
    if (again.value("type").toString() != "pair" || !again.contains("share") ||
        !PairingWorkSolves(challenge, FromHex(again.value("work")), bits))
      return refuse(QStringLiteral("no work shown"));
    if (const QString refusal = FGuesses.RefusalOfGuess(address); !refusal.isEmpty())
      return refuse(refusal);
    session->SetDeadline(close);
    TakeGuess(session, address, again);
  };
}

void TTetherPairing::TakeGuess(TTetherSession* session, const QHostAddress& address,
                               const QJsonObject& message) {
  const int close = FLimits.HandshakeMs;
  const auto refuse = [session, close](const QString& reason) { Refuse(session, reason, close); };
  const TTetheringManagerInfo remote = ManagerOf(message, address);
  auto spake = std::make_shared<TSpake2>(
      TSpake2::TRole::B,
      FOwner.PasswordKey.isEmpty() ? TSpake2::PasswordScalar(FOwner.Password) : FOwner.PasswordKey);
  const QByteArray share = spake->Share();
  if (!spake->Finish(FromHex(message.value("share")), remote.ManagerIdentifier.toUtf8(),
                     FOwner.Identifier().toUtf8()))
    return refuse(QStringLiteral("no valid share"));
  const qint64 at = Now();
  const int failures = FGuesses.FailuresOf(address) + 1;
  const qint64 pause = CountWrongPassword(address, at);
  // The guess is settled once: right when the asker's confirmation is, wrong otherwise (also
  // when the asker goes without one).
  auto open = std::make_shared<bool>(true);
  QPointer<TTetherPairing> self(this);
  const auto settle = [self, open, address, at, failures, pause](bool right) {
    if (!*open || !self) return;
    *open = false;
    if (!right) {
      emit self->WrongPasswordGiven(address, failures, pause);
      return;
    }
    self->FGuesses.TakeBack(address, at);
    self->Trust(address);
    emit self->GuessingHistoryChanged();
  };
  connect(session, &TTetherSession::Gone, session, [settle] { settle(false); });
  session->Send({{"type", "exchange"},
                 {"manager", QJsonObject{{"id", FOwner.Identifier()}}},
                 {"share", Hex(share)},
                 {"confirm", Hex(spake->OwnConfirmation())}});
  session->OnMessage = [=, this](const QJsonObject& reply) {
    if (reply.value("type").toString() != "confirm") {
      session->Finish(close);
      return;
    }
    if (!spake->PeerConfirmationIs(FromHex(reply.value("confirm")))) {
      refuse(QStringLiteral("wrong password"));
      settle(false);
      return;
    }
    settle(true);
    session->Seal(spake->Ke(), false);
    // Places of the address held by copies killed since they paired are given back first.
    QPointer<TTetherSession> still(session);
    const auto answer = [=, this] {
      if (still) AnswerProvenPeer(session, remote, spake);
    };
    if (!FindPaired(remote.ManagerIdentifier) &&
        PairedAt(remote.Address) >= FLimits.MaxPairedPerAddress) {
      // Nothing more is taken from the asker until it is answered.
      session->OnMessage = [session, close](const QJsonObject&) { session->Finish(close); };
      return ForgetGoneAt(remote.Address, answer);
    }
    answer();
  };
}

void TTetherPairing::AnswerProvenPeer(TTetherSession* session, const TTetheringManagerInfo& remote,
                                      const std::shared_ptr<TSpake2>& spake) {
  const int close = FLimits.HandshakeMs;
  const auto refuse = [session, close](const QString& reason) { Refuse(session, reason, close); };
  if (const QString refusal = RefusalOfPairing(remote); !refusal.isEmpty()) return refuse(refusal);
  const QByteArray acceptToken = RandomBytes();
  QJsonObject paired = FHost.OwnProfiles();
  paired.insert("type", "paired");
  paired.insert("manager", OwnManager());
  paired.insert("token", Hex(acceptToken));
  paired.insert("transfers", kSealedTransfers);
  session->Send(paired);
  session->OnMessage = [=, this](const QJsonObject& last) {
    if (last.value("type").toString() != "confirmed") return session->Finish(close);
    // A peer that would send its transfers unsealed is not paired.
    if (last.value("transfers").toString() != kSealedTransfers) return refuse(kUnsealedAsker);
    // Another pairing under this identity may have ended meanwhile.
    if (RefusalOfPairing(remote).isEmpty()) {
      AddPaired(remote, ProfilesOf(last, remote.ManagerIdentifier), FromHex(last.value("token")),
                acceptToken, spake->Ke());
      emit EndProfilesDiscovery(RemoteProfiles());
    }
    session->Finish(close);
  };
}

}  // namespace quillfer
