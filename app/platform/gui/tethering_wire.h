// What the parts of the LAN manager share: the limits of what peers send, the words they are
// told and the messages of the wire. Only the manager's own files include it.
#pragma once

#include <QDateTime>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkDatagram>
#include <QNetworkProxy>
#include <QPointer>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryFile>
#include <QTimer>
#include <QUdpSocket>
#include <QUuid>
#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

#include "app/platform/gui/lan_address.h"
#include "app/platform/gui/pairing_work.h"
#include "app/platform/gui/spake2.h"
#include "app/platform/gui/tethering.h"
#include "app/platform/gui/tethering_session.h"

namespace quillfer {
namespace tether {

// The longest stream description taken.
constexpr int kMaxDescriptionLength = 1024;
// What is kept of a peer's own texts, and of its profiles: enough for any real peer.
constexpr int kMaxPeerTextLength = 1024;
constexpr int kMaxProfilesKept = 16;
// The longest report on a transfer taken, and how many sent transfers wait for one.
constexpr int kMaxReportLength = 4000;
constexpr int kMaxAwaitingReports = 64;
// How much longer a pairing conversation may last when work is asked of the asker.
constexpr int kPairingWorkMs = 10000;
// How long this copy works for another's pairing at most, counted in the time a manager asked
// to pair has to answer: a made-up manager that asks for work holds a pairing place no longer.
constexpr int kPairingWorkBudgetMs = 5000;
// A discovery request is padded to this size, and an answer is never larger than the request it
// answers: a request with a forged sender cannot make a copy send more than it was sent.
constexpr int kDiscoveryRequestBytes = 512;
// The receive buffer of the port answers come to: a few thousand answers.
constexpr int kNoticeBufferBytes = 4 * 1024 * 1024;

// What a peer of an older build, which paired by showing a hash of the password, is told; and
// what this side's user is told of such a peer.
inline const QString kOlderAsker = QStringLiteral(
    "this copy of Quillfer pairs by a safer handshake than yours; install the same build on "
    "both computers");
inline const QString kOlderAnswerer = QStringLiteral(
    "it runs an older build of Quillfer, which pairs by an unsafe handshake; install the same "
    "build on both computers");
// Likewise for a peer of a build that sends its transfers unsealed after pairing.
inline const QString kUnsealedAsker = QStringLiteral(
    "this copy of Quillfer takes transfers only sealed by the pairing's key; install the same "
    "build on both computers");
inline const QString kUnsealedAnswerer = QStringLiteral(
    "it runs an older build of Quillfer, which sends transfers unsealed; install the same build "
    "on both computers");
// What a pairing says of the connections that follow it.
inline const QString kSealedTransfers = QStringLiteral("sealed");

inline qint64 Now() { return QDateTime::currentMSecsSinceEpoch(); }

// Tokens, transfer names and the numbers that open a connection.
constexpr int kRandomBytes = 16;

inline QByteArray RandomBytes() {
  QByteArray bytes(kRandomBytes, Qt::Uninitialized);
  QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
  return bytes;
}

inline QString Hex(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex()); }
inline QByteArray FromHex(const QJsonValue& value) {
  return QByteArray::fromHex(value.toString().left(256).toLatin1());
}

inline QJsonObject ProfilesMessage(const QList<TTetheringProfileInfo>& profiles) {
  QJsonArray list;
  for (const TTetheringProfileInfo& p : profiles)
    list.append(QJsonObject{{"id", p.ProfileIdentifier}, {"text", p.ProfileText}});
  return QJsonObject{{"profiles", list}};
}

inline QList<TTetheringProfileInfo> ProfilesOf(const QJsonObject& message,
                                               const QString& managerId) {
  QList<TTetheringProfileInfo> profiles;
  for (const QJsonValue& v : message.value("profiles").toArray()) {
    if (profiles.size() == kMaxProfilesKept) break;
    const QJsonObject p = v.toObject();
    TTetheringProfileInfo info;
    info.ProfileIdentifier = p.value("id").toString().left(kMaxPeerTextLength);
    info.ManagerIdentifier = managerId;
    info.ProfileText = p.value("text").toString().left(kMaxPeerTextLength);
    profiles.append(info);
  }
  return profiles;
}

inline TTetheringManagerInfo ManagerOf(const QJsonObject& message, const QHostAddress& address) {
  const QJsonObject m = message.value("manager").toObject();
  TTetheringManagerInfo info;
  info.ManagerIdentifier = m.value("id").toString().left(kMaxPeerTextLength);
  info.ManagerText = m.value("text").toString().left(kMaxPeerTextLength);
  info.NoticePort = static_cast<quint16>(m.value("noticePort").toInt());
  info.StreamPort = static_cast<quint16>(m.value("streamPort").toInt());
  info.Address = NormalAddress(address);
  return info;
}

// The same manager at the same place: a second pairing under an identity must come from where
// the first did.
inline bool SamePlace(const TTetheringManagerInfo& a, const TTetheringManagerInfo& b) {
  return a.Address == b.Address && a.StreamPort == b.StreamPort && a.NoticePort == b.NoticePort;
}

inline QJsonObject ManagerMessage(const QString& id, const QString& text, quint16 noticePort,
                                  quint16 streamPort) {
  return QJsonObject{{"id", id},
                     {"text", text},
                     {"noticePort", static_cast<int>(noticePort)},
                     {"streamPort", static_cast<int>(streamPort)}};
}

inline QJsonObject OwnProfilesMessage(const QList<TTetheringAppProfile*>& profiles) {
  QList<TTetheringProfileInfo> list;
  for (const TTetheringAppProfile* p : profiles) {
    TTetheringProfileInfo info;
    info.ProfileIdentifier = p->Identifier();
    info.ProfileText = p->Text;
    list.append(info);
  }
  return ProfilesMessage(list);
}

inline QByteArray Datagram(const QJsonObject& message) {
  return QJsonDocument(message).toJson(QJsonDocument::Compact);
}

inline QString SecondsText(qint64 ms) { return QString::number((ms + 999) / 1000); }

// Connects from the endpoint's own address where it names one: the other side then sees this
// manager where it listens and answers discovery, not at whatever source the route picks.
inline void ConnectFromOwnAddress(QTcpSocket* socket, const QHostAddress& own,
                                  const QHostAddress& to, quint16 port) {
  if (!own.isNull() && own != QHostAddress(QHostAddress::Any) &&
      own != QHostAddress(QHostAddress::AnyIPv4) && own != QHostAddress(QHostAddress::AnyIPv6))
    socket->bind(own, 0);
  socket->connectToHost(to, port);
}

// What a paired peer is told when connections from its address that have not said what they
// want fill the places kept for them.
inline const QString kTooManySilent = QStringLiteral(
    "too many connections from your address have not said what they want; try again in a "
    "moment");

// Tells the other side why it is refused and ends the conversation.
inline void Refuse(TTetherSession* session, const QString& reason, int closeMs) {
  session->Send({{"type", "refused"}, {"reason", reason}});
  session->Finish(closeMs);
}

// What the opener of a connection is told when it ends before its answer: why it was ended here,
// if it was.
inline QString ClosedReason(const TTetherSession* session) {
  return session->Failure().isEmpty() ? QStringLiteral("connection closed") : session->Failure();
}

}  // namespace tether

}  // namespace quillfer
