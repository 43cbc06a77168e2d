// How LAN managers find each other: requests on the discovery port, answers on each manager's
// own, and notices of managers that go away.
#include "app/platform/gui/tethering_wire.h"

namespace quillfer {

using namespace tether;

// -- discovery

void TTetheringManager::DiscoverManagers() {
  if (!FEnabled) return;
  FRemoteManagers.clear();
  FDroppedAnswers = 0;
  FDiscoveryNonce = RandomBytes();
  FToldMoves.clear();
  QJsonObject request{{"type", "discover"},
                      {"manager", ManagerMessage(FIdentifier, Text, NoticePort(), StreamPort())},
                      {"nonce", Hex(FDiscoveryNonce)}};
  const qsizetype bare = Datagram(request).size();
  request.insert("pad", QString(std::max<qsizetype>(0, kDiscoveryRequestBytes - bare - 9), ' '));
  for (const auto& [address, port] : FEndpoint.DiscoveryTargets)
    FNotices->writeDatagram(Datagram(request), address, port);
  FDiscovering = true;
  FDiscoveryTimer->start(FEndpoint.DiscoveryTimeoutMs);
}

void TTetheringManager::EndDiscovery() {
  // Answers that came in time but wait unread count too.
  ReadDatagrams(FNotices);
  FDiscovering = false;
  if (FDroppedAnswers > 0) emit DiscoveryAnswersDropped(FDroppedAnswers);
  emit EndManagersDiscovery(FRemoteManagers);
}

void TTetheringManager::ReadDatagrams(QUdpSocket* socket) {
  // Requests come to the discovery port; answers and notices to this manager's own port.
  const bool own = socket == FNotices;
  while (socket && socket->hasPendingDatagrams()) {
    const QNetworkDatagram datagram = socket->receiveDatagram(kMaxTetherMessageBytes);
    const QJsonDocument doc = QJsonDocument::fromJson(datagram.data());
    if (!doc.isObject()) continue;
    const QJsonObject message = doc.object();
    const QString type = message.value("type").toString();
    const QHostAddress sender = NormalAddress(datagram.senderAddress());
    if (type == "discover" && !own) {
      if (message.value("manager").toObject().value("id").toString() == FIdentifier) continue;
      const QByteArray answer =
          Datagram({{"type", "manager"},
                    {"manager", ManagerMessage(FIdentifier, Text, NoticePort(), StreamPort())},
                    {"nonce", message.value("nonce").toString().left(64)}});
      // The sender may be forged: the answer is no larger than the request, and an address is
      // answered a few times a second at most, whatever it sends.
      if (answer.size() > datagram.data().size()) continue;
      const qint64 now = Now();
      QList<qint64>& sent = FAnswersSent[AddressKey(sender)];
      sent.removeIf([now](qint64 t) { return t <= now - 1000; });
      if (sent.size() >= Limits.DiscoveryAnswersPerSecond) continue;
      sent.append(now);
      if (FAnswersSent.size() > 4096)
        FAnswersSent.removeIf([now](const QHash<QString, QList<qint64>>::iterator& it) {
          return it.value().isEmpty() || it.value().back() <= now - 1000;
        });
      FUdp->writeDatagram(answer, datagram.senderAddress(),
                          static_cast<quint16>(datagram.senderPort()));
    } else if (type == "manager" && own && FDiscovering) {
      TakeDiscoveryAnswer(message, sender);
    } else if (type == "shutdown" && own) {
      // Only a paired manager, from its own address and with its token, takes itself away.
      const QString id = message.value("id").toString();
      TPaired* paired = FindPaired(id);
      if (!paired || paired->Info.Address != sender ||
          !paired->Accepts(FromHex(message.value("token"))))
        continue;
      Forget(id);
    }
  }
}

void TTetheringManager::TakeDiscoveryAnswer(const QJsonObject& message,
                                            const QHostAddress& sender) {
  // Only an answer to this copy's own request counts, and only so many: answers made up by a
  // stranger cannot make this copy open connections without end.
  if (FDiscoveryNonce.isEmpty() || FromHex(message.value("nonce")) != FDiscoveryNonce) return;
  const TTetheringManagerInfo info = ManagerOf(message, sender);
  if (info.ManagerIdentifier.isEmpty() || info.ManagerIdentifier == FIdentifier) return;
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
  if (fromThere >= Limits.MaxDiscoveredPerAddress) {
    ++FDroppedAnswers;
    return;
  }
  // The list is full: an address that holds fewer answers than another takes the place of
  // that address's last, so that answers made up by a stranger cannot hide another address.
  if (FRemoteManagers.size() >= Limits.MaxDiscovered) {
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
  const auto known = FKnownPlaces.constFind(info.ManagerIdentifier);
  const QString move = info.ManagerIdentifier + '@' + AddressKey(info.Address);
  if (known != FKnownPlaces.constEnd() && known->Address != info.Address &&
      !FToldMoves.contains(move)) {
    FToldMoves.insert(move);
    emit ManagerAtNewAddress(info, known->Address, known->ProfileText);
  }
}

}  // namespace quillfer
