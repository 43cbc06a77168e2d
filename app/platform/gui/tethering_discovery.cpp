// How LAN managers find each other: requests on the discovery port, answers on each manager's
// own, and notices of managers that go away.
#include "app/platform/gui/tethering_discovery.h"

#include "app/platform/gui/tethering_wire.h"

namespace quillfer {

using namespace tether;

TTetherDiscovery::TTetherDiscovery(const TTetheringManager& owner, const TLanLimits& limits)
    : FOwner(owner), FLimits(limits) {
  FTimer = new QTimer(this);
  FTimer->setSingleShot(true);
  connect(FTimer, &QTimer::timeout, this, &TTetherDiscovery::End);
}

void TTetherDiscovery::Bind(const TLanEndpoint& endpoint) {
  FEndpoint = endpoint;
  // Closes what was bound and tells which port could not be taken.
  const auto refusal = [&](QUdpSocket* socket, const char* what, quint16 port) {
    const QString error = socket->errorString();
    Close();
    return ELanError(QStringLiteral("Cannot %1 LAN peers on %2 port %3: %4")
                         .arg(QLatin1String(what), endpoint.Address.toString())
                         .arg(port)
                         .arg(error));
  };
  FUdp = new QUdpSocket(this);
  FUdp->setProxy(QNetworkProxy::NoProxy);
  if (!FUdp->bind(endpoint.Address, endpoint.DiscoveryPort,
                  QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint))
    throw refusal(FUdp, "listen for", endpoint.DiscoveryPort);
  // The discovery port may be shared by several copies on one machine, and a datagram sent to
  // a shared port reaches only one of them: answers and notices go to a port of this copy's
  // own instead. It is told as the stream port is: the two are what this copy takes for peers.
  FNotices = new QUdpSocket(this);
  FNotices->setProxy(QNetworkProxy::NoProxy);
  if (!FNotices->bind(endpoint.Address, 0)) throw refusal(FNotices, "accept", endpoint.StreamPort);
  // Answers to discovery come in bursts, many of them made up perhaps: room for a burst while
  // the event loop is busy, so that a peer's answer is not lost behind them.
  FNotices->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, kNoticeBufferBytes);
  connect(FUdp, &QUdpSocket::readyRead, this, [this] { ReadDatagrams(FUdp); });
  connect(FNotices, &QUdpSocket::readyRead, this, [this] { ReadDatagrams(FNotices); });
}

void TTetherDiscovery::Close() {
  FRemoteManagers.clear();
  FTimer->stop();
  FDiscovering = false;
  delete FUdp;
  FUdp = nullptr;
  delete FNotices;
  FNotices = nullptr;
}

quint16 TTetherDiscovery::DiscoveryPort() const { return FUdp ? FUdp->localPort() : 0; }
quint16 TTetherDiscovery::NoticePort() const { return FNotices ? FNotices->localPort() : 0; }

void TTetherDiscovery::SendNotice(const QByteArray& datagram, const QHostAddress& address,
                                  quint16 port) {
  if (FNotices) FNotices->writeDatagram(datagram, address, port);
}

void TTetherDiscovery::Flush() {
  if (FNotices) FNotices->flush();
}

void TTetherDiscovery::RememberPlace(const QString& managerIdentifier, const TKnownPlace& place) {
  if (FKnownPlaces.size() >= 4096 && !FKnownPlaces.contains(managerIdentifier))
    FKnownPlaces.clear();
  FKnownPlaces.insert(managerIdentifier, place);
}

const TTetherDiscovery::TKnownPlace* TTetherDiscovery::KnownPlace(
    const QString& managerIdentifier) const {
  const auto known = FKnownPlaces.constFind(managerIdentifier);
  return known == FKnownPlaces.constEnd() ? nullptr : &*known;
}

void TTetherDiscovery::Discover() {
  FRemoteManagers.clear();
  FDroppedAnswers = 0;
  FDiscoveryNonce = RandomBytes();
  FToldMoves.clear();
  QJsonObject request{{"type", "discover"},
                      {"manager", ManagerMessage(FOwner.Identifier(), FOwner.Text, NoticePort(),
                                                 FOwner.StreamPort())},
                      {"nonce", Hex(FDiscoveryNonce)}};
  const qsizetype bare = Datagram(request).size();
  request.insert("pad", QString(std::max<qsizetype>(0, kDiscoveryRequestBytes - bare - 9), ' '));
  for (const auto& [address, port] : FEndpoint.DiscoveryTargets)
    FNotices->writeDatagram(Datagram(request), address, port);
  FDiscovering = true;
  FTimer->start(FEndpoint.DiscoveryTimeoutMs);
}

void TTetherDiscovery::End() {
  // Answers that came in time but wait unread count too.
  ReadDatagrams(FNotices);
  FDiscovering = false;
  if (FDroppedAnswers > 0) emit AnswersDropped(FDroppedAnswers);
  emit Ended(FRemoteManagers);
}

void TTetherDiscovery::ReadDatagrams(QUdpSocket* socket) {
  // Requests come to the discovery port; answers and notices to this manager's own port.
  const bool own = socket == FNotices;
  while (socket && socket->hasPendingDatagrams()) {
    const QNetworkDatagram datagram = socket->receiveDatagram(kMaxTetherMessageBytes);
    const QJsonDocument doc = QJsonDocument::fromJson(datagram.data());
    if (!doc.isObject()) continue;
    const QJsonObject message = doc.object();
    const QString type = message.value("type").toString();
    const QHostAddress sender = NormalAddress(datagram.senderAddress());
    if (type == "discover" && !own)
      Answer(message, datagram);
    else if (type == "manager" && own && FDiscovering)
      TakeAnswer(message, sender);
    else if (type == "shutdown" && own)
      emit ShutdownNoticed(message.value("id").toString(), sender, FromHex(message.value("token")));
  }
}

void TTetherDiscovery::Answer(const QJsonObject& message, const QNetworkDatagram& datagram) {
  if (message.value("manager").toObject().value("id").toString() == FOwner.Identifier()) return;
  const QByteArray answer =
      Datagram({{"type", "manager"},
                {"manager", ManagerMessage(FOwner.Identifier(), FOwner.Text, NoticePort(),
                                           FOwner.StreamPort())},
                {"nonce", message.value("nonce").toString().left(64)}});
  // The sender may be forged: the answer is no larger than the request, and an address is
  // answered a few times a second at most, whatever it sends.
  if (answer.size() > datagram.data().size()) return;
  const qint64 now = Now();
  QList<qint64>& sent = FAnswersSent[AddressKey(NormalAddress(datagram.senderAddress()))];
  sent.removeIf([now](qint64 t) { return t <= now - 1000; });
  if (sent.size() >= FLimits.DiscoveryAnswersPerSecond) return;
  sent.append(now);
  if (FAnswersSent.size() > 4096)
    FAnswersSent.removeIf([now](const QHash<QString, QList<qint64>>::iterator& it) {
      return it.value().isEmpty() || it.value().back() <= now - 1000;
    });
  FUdp->writeDatagram(answer, datagram.senderAddress(),
                      static_cast<quint16>(datagram.senderPort()));
}

void TTetherDiscovery::TakeAnswer(const QJsonObject& message, const QHostAddress& sender) {
  // Only an answer to this copy's own request counts, and only so many: answers made up by a
  // stranger cannot make this copy open connections without end.
  if (FDiscoveryNonce.isEmpty() || FromHex(message.value("nonce")) != FDiscoveryNonce) return;
  const TTetheringManagerInfo info = ManagerOf(message, sender);
  if (info.ManagerIdentifier.isEmpty() || info.ManagerIdentifier == FOwner.Identifier()) return;
  int fromThere = 0;
  for (TTetheringManagerInfo& m : FRemoteManagers) {
    // Answers under one identity from several places are all kept: the one that proves the
    // password when paired wins, so that a forged answer cannot hide the real peer.
    if (m.ManagerIdentifier == info.ManagerIdentifier && SamePlace(m, info)) {
      m = info;
      return;
    }
    if (m.Address == info.Address) ++fromThere;
  }
  if (fromThere >= FLimits.MaxDiscoveredPerAddress) {
    ++FDroppedAnswers;
    return;
  }
  // The list is full: an address that holds fewer answers than another takes the place of
  // that address's last, so that answers made up by a stranger cannot hide another address.
  if (FRemoteManagers.size() >= FLimits.MaxDiscovered) {
    ++FDroppedAnswers;
    QHash<QString, int> held;
    for (const TTetheringManagerInfo& m : FRemoteManagers) ++held[AddressKey(m.Address)];
    qsizetype last = -1;
    int most = fromThere + 1;
    for (qsizetype i = FRemoteManagers.size() - 1; i >= 0; --i)
      if (const int n = held.value(AddressKey(FRemoteManagers[i].Address)); n > most) {
        most = n;
        last = i;
      }
    if (last < 0) return;
    FRemoteManagers.removeAt(last);
  }
  FRemoteManagers.append(info);
  const TKnownPlace* known = KnownPlace(info.ManagerIdentifier);
  const QString move = info.ManagerIdentifier + '@' + AddressKey(info.Address);
  if (known && known->Address != info.Address && !FToldMoves.contains(move)) {
    FToldMoves.insert(move);
    emit ManagerAtNewAddress(info, known->Address, known->ProfileText);
  }
}

}  // namespace quillfer
