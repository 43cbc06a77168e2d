// Streams and reports between paired LAN managers, sent and received, and the app profiles
// they go between.
#include "app/platform/gui/tethering_transfer.h"

#include "app/platform/gui/tethering_pairing.h"
#include "app/platform/gui/tethering_wire.h"

namespace quillfer {

using namespace tether;

// Both are kept by reference, so the manager and the pairing must outlive the transfer.
TTetherTransfer::TTetherTransfer(TTetheringManager& manager, const TTetherPairing& pairing)
    : FManager(manager), FPairing(pairing) {}

void TTetherTransfer::TakeResource(TTetherSession* session, const QHostAddress& address,
                                   const QString& managerId, const QJsonObject& message) {
  // The handshake time also serves as the close wait of every refusal and finish on this
  // connection.
  const int close = FManager.Limits.HandshakeMs;
  const auto refuse = [session, close](const QString& reason) { Refuse(session, reason, close); };
  // The pairing may have ended since the connection opened.
  const TPairedManager* paired = FPairing.FindPaired(managerId);
  // The address is compared after NormalAddress, so a paired identifier coming from any address
  // other than the one it paired from is refused.
  if (!paired || paired->Info.Address != NormalAddress(address))
    return refuse(QStringLiteral("not paired"));
  // A paired peer's stream that is refused is told on both sides.
  const auto tell = [&](const QString& reason) {
    // Checks before the description only refuse; from here on a refusal is also reported locally
    // through StreamRefused.
    refuse(reason);
    emit StreamRefused(managerId, address, reason);
  };
  TTetheringAppProfile* target = nullptr;
  // The loop does not stop at a match, so the last profile with that identifier wins; each profile
  // gets a fresh UUID, so normally one matches.
  for (TTetheringAppProfile* p : FManager.FProfiles)
    if (p->Identifier() == message.value("profile").toString()) target = p;
  if (!target) return refuse(QStringLiteral("no such profile"));
  const QString description = message.value("description").toString();
  if (description.size() > kMaxDescriptionLength)
    return tell(QStringLiteral("description too long"));
  const QJsonValue sizeValue = message.value("size");
  // A missing or non-numeric size reads as -1, and strings fail isDouble, so "10" as text is
  // refused; 1.5 fails the floor test while 10.0 passes.
  const double announced = sizeValue.toDouble(-1);
  if (!sizeValue.isDouble() || announced < 0 || announced != std::floor(announced))
    return tell(QStringLiteral("the announced size is not a number of bytes"));
  // The check is made on the double before the cast, so a huge announced value such as 1e30 is
  // refused instead of overflowing qint64.
  if (announced > static_cast<double>(FManager.MaxStreamBytes))
    return tell(QStringLiteral("stream larger than %1 bytes").arg(FManager.MaxStreamBytes));
  const qint64 size = static_cast<qint64>(announced);
  const QString key = AddressKey(address);
  // One stream per peer at a time: the identifier enters FReceivingFrom below and leaves only
  // through release.
  if (FReceivingFrom.contains(managerId))
    return tell(QStringLiteral("a transfer from you is under way"));
  if (FManager.FStreamsAt.value(key) >= FManager.Limits.MaxStreamsPerAddress)
    return tell(QStringLiteral("too many transfers from your address are under way"));
  // The owner's hook can veto the stream by returning a non-empty reason, which is told to both
  // sides.
  if (FManager.OnStreamAnnounced)
    if (const QString reason = FManager.OnStreamAnnounced(managerId, address, size);
        !reason.isEmpty())
      return tell(reason);
  // At the global limit the stream is taken only when EndStreamForNewcomer returns true for this
  // address key.
  if (FManager.FStreams >= FManager.Limits.MaxStreams && !FManager.EndStreamForNewcomer(key))
    return tell(QStringLiteral("the receiver takes too many transfers at once"));

  TRemoteResource resource;
  resource.Hint = description;
  resource.Size = size;
  resource.SenderAddress = paired->Info.Address;
  resource.SenderManagerIdentifier = managerId;
  resource.SenderManagerText = paired->Info.ManagerText;
  // The transfer name is cut to 64 characters, the same cut TakeReport applies, so a report on it
  // matches.
  resource.TransferIdentifier = message.value("transfer").toString().left(64);
  // SenderProfileText stays empty when no listed profile of the peer matches "from".
  for (const TTetheringProfileInfo& p : paired->Profiles)
    if (p.ProfileIdentifier == message.value("from").toString())
      resource.SenderProfileText = p.ProfileText;

  const QString folder =
      FManager.IncomingFolder.isEmpty() ? QDir::tempPath() : FManager.IncomingFolder;
  // Shared because the Broken and BodyDone handlers both hold the file; it lives until the last of
  // them is gone.
  auto file = std::make_shared<QTemporaryFile>(folder + QStringLiteral("/stream-XXXXXX.part"));
  if (!file->open()) return tell(QStringLiteral("cannot store the stream"));
  // Guarded because the target profile can be destroyed while its stream arrives; the hand-off
  // then emits nothing.
  QPointer<TTetheringAppProfile> receiver(target);
  // Until the stream is handed on or dropped, it holds a place among the streams, its peer's
  // one transfer at a time, and the bytes it brought so far.
  FManager.Hold(session, TTetheringManager::TSlot::Stream, key);
  FReceivingFrom.insert(managerId);
  // The handlers are tied to the session, which may outlive this transfer, so they reach it only
  // through this guard.
  QPointer<TTetherTransfer> self(this);
  // BodyBytes adds to this count; release subtracts it from FBytesInFlight, and the manager's
  // session record shares it.
  auto received = std::make_shared<qint64>(0);
  FManager.FSessions[session].StartedAt = Now();
  FManager.FSessions[session].Received = received;
  // The flag makes release run once, whether the stream ends by Broken or by BodyDone.
  auto released = std::make_shared<bool>(false);
  const auto release = [self, session, managerId, received, released] {
    if (*released || !self) return;
    *released = true;
    self->FReceivingFrom.remove(managerId);
    self->FBytesInFlight -= *received;
    self->FManager.Hold(session, TTetheringManager::TSlot::None);
  };
  // A stream that breaks off, stalls or drips is dropped with its file: nothing of it stays.
  // One whose frame failed its check is told.
  // What the opening of the connection told on a break gives way to this.
  disconnect(session, &TTetherSession::Broken, nullptr, nullptr);
  // FFailure is set only when this side ended the stream for what the peer sent; a plain
  // disconnect removes the file without StreamRefused.
  connect(session, &TTetherSession::Broken, session,
          [self, session, file, release, managerId, address] {
            file->remove();
            release();
            if (self && !session->Failure().isEmpty())
              emit self->StreamRefused(managerId, address, session->Failure());
          });
  // Mutable because the handler fills in the resource's Stream and Refusal before handing it on.
  connect(session, &TTetherSession::BodyDone, session,
          [self, session, file, resource, receiver, release, managerId, address, close]() mutable {
            // Broken is cut first, so closing the session after the hand-off does not run the
            // removal path a second time.
            QObject::disconnect(session, &TTetherSession::Broken, nullptr, nullptr);
            // The receiver may run a nested event loop, so the timers and socket signals are
            // stopped before the hand-off.
            session->Detach();
            file->flush();
            // The receiver reads from the start, with every written byte flushed to the file.
            file->seek(0);
            QString refusal;
            resource.Stream = file.get();
            // refusal lives on this handler's stack, so only a slot that runs within the emit can
            // fill it.
            resource.Refusal = &refusal;
            if (receiver) emit receiver->ResourceReceived(resource);
            // The file is gone after the hand-off: the receiver must take what it needs during the
            // signal.
            file->remove();
            release();
            if (!refusal.isEmpty()) {
              Refuse(session, refusal, close);
              if (self) emit self->StreamRefused(managerId, address, PrintableText(refusal));
              return;
            }
            session->Send({{"type", "stored"}});
            session->Finish(close);
          });
  // Any message that reaches the session during or after the stream ends the conversation.
  session->OnMessage = [session, close](const QJsonObject&) { session->Finish(close); };
  // The handshake deadline gives way to the progress watch for as long as the stream runs.
  session->SetDeadline(0);
  session->WatchProgress(FManager.Limits.ProgressIntervalMs, FManager.MinBytesPerIntervalFor(size));
  session->Send({{"type", "accepted"}});
  connect(session, &TTetherSession::BodyBytes, session, [self, received](qint64 n) {
    *received += n;
    if (self) self->FBytesInFlight += n;
  });
  // Every handler is connected before this line because a size of 0 emits BodyDone at once,
  // handing on an empty file.
  session->ExpectBody(size, file.get());
}

void TTetherTransfer::TakeReport(TTetherSession* session, const QString& managerId,
                                 const QJsonObject& message) {
  const TPairedManager* paired = FPairing.FindPaired(managerId);
  const QString transfer = message.value("transfer").toString().left(64);
  // Only a report on a transfer this manager sent, and only one, is heard. The transfer's name
  // is known to its receiver alone, which may have paired anew since (after a restart).
  if (paired && !transfer.isEmpty() && FAwaitingReports.removeOne(transfer)) {
    session->Send({{"type", "noted"}});
    emit ReportReceived(paired->Info.ManagerIdentifier, transfer,
                        PrintableText(message.value("text").toString(), kMaxReportLength));
  }
  session->Finish(FManager.Limits.HandshakeMs);
}

TTetherSession* TTetherTransfer::NewConnection() {
  // The session takes the new socket as its child and deletes itself when done.
  auto* session = FManager.NewSession(new QTcpSocket);
  session->SetDeadline(FManager.Limits.HandshakeMs);
  return session;
}

void TTetherTransfer::SendSealed(TTetherSession* session, const TPairedManager& to,
                                 const QJsonObject& first,
                                 std::function<void(const QJsonObject&)> answered,
                                 std::function<void(const QJsonObject&)> unsealed) {
  // Key and nonce are copied into the handlers, which do not refer to the TPairedManager.
  const QByteArray ke = to.SendKey;
  const QByteArray nonce = RandomBytes();
  connect(session->Socket, &QTcpSocket::connected, session,
          [session, own = FManager.FIdentifier, ke, nonce] {
            session->Send({{"type", "open"},
                           {"manager", own},
                           {"pairing", Hex(TSealedChannel::PairingName(ke))},
                           {"nonce", Hex(nonce)}});
          });
  // An answer that is not "open", or whose nonce does not decode to kRandomBytes bytes, goes to
  // unsealed.
  session->OnMessage = [session, ke, nonce, first, answered, unsealed](const QJsonObject& message) {
    const QByteArray theirs = FromHex(message.value("nonce"));
    if (message.value("type").toString() != "open" || theirs.size() != kRandomBytes)
      return unsealed(message);
    // Both nonces enter the channel, so each connection is sealed differently under the same
    // pairing key.
    session->SealConnection(TSealedChannel::ForConnection(ke, nonce, theirs, true));
    // The handler is replaced before `first` is sent, so the reply goes to answered.
    session->OnMessage = answered;
    session->Send(first);
  };
  ConnectFromOwnAddress(session->Socket, FManager.FEndpoint.Address, to.Info.Address,
                        to.Info.StreamPort);
}

// True only means the connection was started; the outcome is not reported.
bool TTetherTransfer::SendReport(const QString& managerIdentifier,
                                 const QString& transferIdentifier, const QString& text) {
  const TPairedManager* paired = FPairing.FindPaired(managerIdentifier);
  if (!FManager.FEnabled || !paired || transferIdentifier.isEmpty()) return false;
  TTetherSession* session = NewConnection();
  const QJsonObject report{
      {"type", "report"}, {"transfer", transferIdentifier}, {"text", text.left(kMaxReportLength)}};
  // The same handler serves both answers: whatever the other side says, the conversation just
  // finishes.
  const auto done = [session, close = FManager.Limits.HandshakeMs](const QJsonObject&) {
    session->Finish(close);
  };
  SendSealed(session, *paired, report, done, done);
  return true;
}

// -- streams this manager sends

bool TTetherTransfer::SendStream(const TTetheringProfileInfo& target, const QString& description,
                                 QByteArray data, const TTetheringAppProfile* from,
                                 QString* transferIdentifier) {
  const TPairedManager* paired = FPairing.FindPaired(target.ManagerIdentifier);
  if (!FManager.FEnabled || !paired) return false;
  // A profile listed from one place is sent to there only.
  if (target.StreamPort != 0 && (paired->Info.Address != NormalAddress(target.Address) ||
                                 paired->Info.StreamPort != target.StreamPort))
    return false;
  // A fresh random name per send lets the sender match the later report to this transfer.
  const QString transfer = Hex(RandomBytes());
  if (transferIdentifier) *transferIdentifier = transfer;
  TTetherSession* session = NewConnection();
  // The size is sent as a JSON double; the receiver refuses any value that is not a whole number.
  const QJsonObject announce{
      {"type", "resource"},         {"profile", target.ProfileIdentifier},
      {"from", from->Identifier()}, {"description", description},
      {"transfer", transfer},       {"size", static_cast<double>(data.size())}};
  // Finish silences Broken, so each send reports StreamSent once, either here or in the answer
  // handlers.
  connect(session, &TTetherSession::Broken, this,
          [this, session, transfer] { emit StreamSent(false, ClosedReason(session), transfer); });
  const TLanLimits limits = FManager.Limits;
  const auto answered = [this, session, data, transfer, limits](const QJsonObject& message) {
    const QString type = message.value("type").toString();
    if (type == "accepted") {
      // The stream must keep moving; once all of it left, the receiver's answer has a while.
      session->SetDeadline(data.isEmpty() ? limits.ReplyMs : 0);
      // Once every part was handed to the network, the receiver has ReplyMs to answer.
      connect(session, &TTetherSession::BodySent, session,
              [session, limits] { session->SetDeadline(limits.ReplyMs); });
      session->WatchProgress(limits.ProgressIntervalMs,
                             FManager.MinBytesPerIntervalFor(data.size()));
      session->SendBody(data);
      return;
    }
    session->Finish(limits.HandshakeMs);
    // "received" is what receivers said before they kept streams for a later answer.
    if (type == "stored" || type == "received") {
      // Beyond kMaxAwaitingReports names the oldest is dropped, and a late report on it is no
      // longer heard.
      FAwaitingReports.append(transfer);
      while (FAwaitingReports.size() > kMaxAwaitingReports) FAwaitingReports.removeFirst();
      emit StreamSent(true, QString(), transfer);
    } else {
      emit StreamSent(false, PrintableText(message.value("reason").toString()), transfer);
    }
  };
  // Nothing is sent unless sealed: a refusal before the connection is sealed ends the sending.
  const auto unsealed = [this, session, transfer,
                         close = FManager.Limits.HandshakeMs](const QJsonObject& message) {
    session->Finish(close);
    emit StreamSent(false,
                    message.value("type").toString() == "refused"
                        ? PrintableText(message.value("reason").toString())
                        : QStringLiteral("the receiver did not open a sealed connection"),
                    transfer);
  };
  SendSealed(session, *paired, announce, answered, unsealed);
  return true;
}

TTetheringAppProfile::TTetheringAppProfile(TTetheringManager& manager, QObject* parent)
    : QObject(parent),
      FManager(&manager),
      FIdentifier(QUuid::createUuid().toString(QUuid::WithoutBraces)) {
  // The profile joins its manager at once; the destructor leaves it only while the manager pointer
  // is still set.
  FManager->Register(this);
}

TTetheringAppProfile::~TTetheringAppProfile() {
  if (FManager) FManager->Unregister(this);
}

bool TTetheringAppProfile::Connect(const TTetheringProfileInfo& profile) const {
  // Only that manager's profiles are looked at: connecting to each of many listed users stays
  // cheap.
  const TPairedManager* paired =
      FManager ? FManager->FPairing->FindPaired(profile.ManagerIdentifier) : nullptr;
  if (!paired) return false;
  // True only when the manager is paired and lists that exact profile identifier.
  return std::any_of(paired->Profiles.begin(), paired->Profiles.end(),
                     [&](const TTetheringProfileInfo& p) {
                       return p.ProfileIdentifier == profile.ProfileIdentifier;
                     });
}

bool TTetheringAppProfile::SendStream(const TTetheringProfileInfo& profile,
                                      const QString& description, QIODevice& stream,
                                      QString* transferIdentifier) {
  // The whole device is read into memory before sending; false when the profile has no manager.
  return FManager &&
         FManager->SendStream(profile, description, stream.readAll(), this, transferIdentifier);
}

}  // namespace quillfer
