#include "app/platform/gui/tethering_session.h"

#include <QElapsedTimer>
#include <QIODevice>
#include <QJsonDocument>
#include <QNetworkProxy>
#include <QTcpSocket>
#include <QtEndian>
#include <algorithm>
#include <utility>

namespace quillfer {

namespace {

// A sealed connection sends its stream in parts of this size at most, and keeps no more than
// about kOutgoingBytes waiting in the socket.
constexpr qsizetype kStreamPartBytes = 32 * 1024;
constexpr qint64 kOutgoingBytes = 256 * 1024;
// What a part costs beyond its bytes: its length, its kind and its tag.
constexpr qint64 kPartOverhead = 4 + 1 + 16;
constexpr char kMessageFrame = 'm';
constexpr char kStreamFrame = 'b';

const QString kFrameFailed = QStringLiteral(
    "a frame failed its check: changed, replayed, out of order or sealed for another pairing");
const QString kTooSlow =
    QStringLiteral("the transfer moved too slowly to finish in reasonable time and was ended");
const QString kFrameMisplaced =
    QStringLiteral("a frame came where it did not belong (the stream broke its announced size)");

}  // namespace

TTetherSession::TTetherSession(QTcpSocket* socket, QObject* parent)
    : QObject(parent), Socket(socket) {
  Socket->setParent(this);
  // Peers talk directly on the local network, never through a proxy.
  Socket->setProxy(QNetworkProxy::NoProxy);
  connect(Socket, &QTcpSocket::readyRead, this, &TTetherSession::Read);
  connect(Socket, &QTcpSocket::disconnected, this, &TTetherSession::Closed);
  connect(Socket, &QTcpSocket::errorOccurred, this, &TTetherSession::Closed);
  connect(Socket, &QTcpSocket::bytesWritten, this, [this](qint64 n) {
    const qint64 body = std::min(n, FSendLeft);
    FSendLeft -= body;
    FMovedInInterval += body;
    if (body > 0 && FSendLeft == 0) {
      FProgress.stop();
      FRecheckTimer.stop();
      emit BodySent();
      return;
    }
    PumpBody();
  });
  FDeadline.setSingleShot(true);
  connect(&FDeadline, &QTimer::timeout, this, [this] {
    Socket->abort();
    Closed();
  });
  connect(&FProgress, &QTimer::timeout, this, &TTetherSession::CheckProgress);
  FRecheckTimer.setSingleShot(true);
  connect(&FRecheckTimer, &QTimer::timeout, this, &TTetherSession::CheckProgress);
}

TTetherSession::~TTetherSession() { emit Gone(); }

void TTetherSession::Send(const QJsonObject& message) {
  QByteArray body = QJsonDocument(message).toJson(QJsonDocument::Compact);
  if (FFramed) body.prepend(kMessageFrame);
  if (FChannel) body = FChannel->Seal(body);
  QByteArray frame(4, Qt::Uninitialized);
  qToBigEndian<quint32>(static_cast<quint32>(body.size()), frame.data());
  Socket->write(frame + body);
}

void TTetherSession::Seal(const QByteArray& ke, bool asker) {
  FChannel = std::make_unique<TSealedChannel>(ke, asker);
}

void TTetherSession::SealConnection(std::unique_ptr<TSealedChannel> channel) {
  FChannel = std::move(channel);
  FFramed = true;
}

void TTetherSession::SetDeadline(int ms) {
  if (ms > 0)
    FDeadline.start(ms);
  else
    FDeadline.stop();
}

void TTetherSession::WatchProgress(int intervalMs, qint64 minBytes) {
  FMinBytes = minBytes;
  FMovedInInterval = 0;
  FRecheck = false;
  FIntervalMs = std::max(1, intervalMs);
  FIntervalClock.start();
  FProgress.start(FIntervalMs);
}

void TTetherSession::CheckProgress() {
  // What waits to go out is handed to the network first: the program may have been too busy to.
  Socket->flush();
  // An interval the program itself spent held up for the most part says nothing of the peer:
  // a fresh one starts.
  if (FIntervalClock.elapsed() > FIntervalMs * 3 / 2) {
    FRecheck = false;
    FMovedInInterval = 0;
    FIntervalClock.restart();
    return;
  }
  // What was still to move when the interval began: the bytes that moved since, and those left.
  const qint64 left = (FInBody ? FBodyLeft : FSendLeft) + FMovedInInterval;
  const qint64 needed = std::min(FMinBytes, left);
  if (left > 0 && FMovedInInterval < std::max<qint64>(1, needed)) {
    // The program itself may have been held up past the interval, its timer coming before it
    // looked at the socket again: the verdict waits until it has (a timer due later than now
    // comes after the next look), taking in what arrived meanwhile.
    if (!std::exchange(FRecheck, true)) {
      FRecheckTimer.start(1);
      return;
    }
    EndBody(kTooSlow);
    return;
  }
  FRecheck = false;
  FMovedInInterval = 0;
  FIntervalClock.restart();
}

void TTetherSession::EndBody(const QString& why) {
  // Both sides hear why: the other side by a message while the connection still carries one.
  FFailure = why;
  const bool tell = std::exchange(FTellBroken, false);
  if (FFramed && FInBody) Send({{"type", "refused"}, {"reason", why}});
  Finish(1000);
  if (tell) emit Broken();
}

void TTetherSession::ExpectBody(qint64 size, QIODevice* sink) {
  FBodyLeft = size;
  FSink = sink;
  FInBody = true;
  if (size == 0) FinishBody();
}

void TTetherSession::SendBody(const QByteArray& bytes) {
  if (!FFramed) return;  // a stream travels sealed or not at all
  const qint64 parts = (bytes.size() + kStreamPartBytes - 1) / kStreamPartBytes;
  FSendLeft += bytes.size() + parts * kPartOverhead;
  FOutBody = bytes;
  FOutSealed = 0;
  PumpBody();
}

void TTetherSession::PumpBody() {
  while (FOutSealed < FOutBody.size() && Socket->bytesToWrite() < kOutgoingBytes &&
         Socket->state() == QAbstractSocket::ConnectedState) {
    QByteArray part = FOutBody.mid(FOutSealed, kStreamPartBytes);
    FOutSealed += part.size();
    part.prepend(kStreamFrame);
    const QByteArray sealed = FChannel->Seal(part);
    QByteArray frame(4, Qt::Uninitialized);
    qToBigEndian<quint32>(static_cast<quint32>(sealed.size()), frame.data());
    Socket->write(frame + sealed);
  }
  if (FOutSealed >= FOutBody.size()) {
    FOutBody = QByteArray();
    FOutSealed = 0;
  }
}

qint64 TTetherSession::BodyLeftToSend() const { return FSendLeft; }

void TTetherSession::Detach() {
  FDeadline.stop();
  FProgress.stop();
  FRecheckTimer.stop();
  disconnect(Socket, nullptr, this, nullptr);
}

void TTetherSession::Drop() {
  Socket->abort();
  Closed();
}

void TTetherSession::Finish(int closeMs) {
  FFinishing = true;
  FTellBroken = false;
  OnMessage = nullptr;
  FProgress.stop();
  FRecheckTimer.stop();
  Socket->disconnectFromHost();
  if (Socket->state() == QAbstractSocket::UnconnectedState)
    deleteLater();
  else
    FDeadline.start(closeMs);
}

void TTetherSession::Read() {
  FBuffer += Socket->readAll();
  // Once finishing, whatever else arrives is not read.
  while (!FBuffer.isEmpty() && !FFinishing && !FClosed) {
    if (FBuffer.size() < 4) return;
    const quint32 length = qFromBigEndian<quint32>(FBuffer.constData());
    if (length > kMaxTetherMessageBytes) {
      Socket->abort();
      Closed();
      return;
    }
    if (FBuffer.size() < 4 + static_cast<qsizetype>(length)) return;
    QByteArray body = FBuffer.mid(4, length);
    FBuffer.remove(0, 4 + static_cast<qsizetype>(length));
    QByteArray plain;
    if (FChannel && !FChannel->Open(body, plain)) return Fail(kFrameFailed);
    if (FFramed ? !TakeFrame(plain) : !Message(FChannel ? plain : body)) return;
  }
}

bool TTetherSession::TakeFrame(const QByteArray& plain) {
  const char kind = plain.isEmpty() ? '\0' : plain[0];
  if (kind == kMessageFrame && !FInBody) return Message(plain.mid(1));
  const qint64 n = plain.size() - 1;
  if (kind != kStreamFrame || !FInBody || n <= 0 || n > FBodyLeft) {
    Fail(kFrameMisplaced);
    return false;
  }
  if (FSink->write(plain.constData() + 1, n) != n) {
    Socket->abort();
    Closed();
    return false;
  }
  FBodyLeft -= n;
  FMovedInInterval += n;
  emit BodyBytes(n);
  if (FBodyLeft == 0) FinishBody();
  return true;
}

bool TTetherSession::Message(const QByteArray& json) {
  const QJsonDocument doc = QJsonDocument::fromJson(json);
  if (!doc.isObject()) {
    Socket->abort();
    Closed();
    return false;
  }
  const auto handler = OnMessage;
  if (!handler) return false;
  handler(doc.object());
  return true;
}

void TTetherSession::Fail(const QString& why) {
  FFailure = why;
  Socket->abort();
  Closed();
}

void TTetherSession::FinishBody() {
  FInBody = false;
  FProgress.stop();
  FRecheckTimer.stop();
  emit BodyDone();
}

void TTetherSession::Closed() {
  if (FClosed) return;
  FClosed = true;
  if (std::exchange(FTellBroken, false)) emit Broken();
  OnMessage = nullptr;
  FDeadline.stop();
  FProgress.stop();
  FRecheckTimer.stop();
  deleteLater();
}

}  // namespace quillfer
