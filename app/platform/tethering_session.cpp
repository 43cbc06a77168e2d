/*
 * Exchanges JSON messages over a TCP socket, each framed by a four-byte big-endian length and,
 * once Seal was called, sealed and opened by a TSealedChannel. After ExpectBody the read side
 * switches to body mode and streams the next bytes into a sink; SendBody and the socket's
 * bytesWritten signal count an outgoing body down to OnBodySent. A single-shot deadline and a
 * periodic progress check both abort the socket when they trip. Every failure ends in Closed,
 * which runs once, calls OnClosed and schedules deletion; Finish silences the callbacks and closes
 * gracefully instead.
 */
#include "app/platform/tethering_session.h"

#include <QIODevice>
#include <QJsonDocument>
#include <QNetworkProxy>
#include <QTcpSocket>
#include <QtEndian>
#include <algorithm>
#include <utility>

namespace quillfer {

TTetherSession::TTetherSession(QTcpSocket* socket, QObject* parent)
    : QObject(parent), Socket(socket) {
  // The session owns the socket from here, so deleting the session deletes it.
  Socket->setParent(this);
  // Peers talk directly on the local network, never through a proxy.
  Socket->setProxy(QNetworkProxy::NoProxy);
  connect(Socket, &QTcpSocket::readyRead, this, &TTetherSession::Read);
  connect(Socket, &QTcpSocket::disconnected, this, &TTetherSession::Closed);
  // An error and a disconnect may both arrive; Closed ignores every call after the first.
  connect(Socket, &QTcpSocket::errorOccurred, this, &TTetherSession::Closed);
  connect(Socket, &QTcpSocket::bytesWritten, this, [this](qint64 n) {
    // Capped at what is left of the body, so FSendLeft never goes below zero and OnBodySent fires
    // once per body.
    const qint64 body = std::min(n, FSendLeft);
    FSendLeft -= body;
    FMovedInInterval += body;
    if (body > 0 && FSendLeft == 0) {
      FProgress.stop();
      if (OnBodySent) OnBodySent();
    }
  });
  FDeadline.setSingleShot(true);
  connect(&FDeadline, &QTimer::timeout, this, [this] {
    Socket->abort();
    Closed();
  });
  connect(&FProgress, &QTimer::timeout, this, &TTetherSession::CheckProgress);
}

TTetherSession::~TTetherSession() {
  // Taken out before the call, so the callback runs at most once and finds OnGone already cleared.
  if (const auto gone = std::exchange(OnGone, nullptr)) gone();
}

void TTetherSession::Send(const QJsonObject& message) {
  QByteArray body = QJsonDocument(message).toJson(QJsonDocument::Compact);
  if (FChannel) body = FChannel->Seal(body);
  QByteArray frame(4, Qt::Uninitialized);
  // Example: a 10-byte sealed body is preceded by the bytes 00 00 00 0A.
  qToBigEndian<quint32>(static_cast<quint32>(body.size()), frame.data());
  Socket->write(frame + body);
}

void TTetherSession::Seal(const QByteArray& ke, bool asker) {
  FChannel = std::make_unique<TSealedChannel>(ke, asker);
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
  FProgress.start(std::max(1, intervalMs));
}

void TTetherSession::CheckProgress() {
  // What was still to move when the interval began: the bytes that moved since, and those left.
  const qint64 left = (FInBody ? FBodyLeft : FSendLeft) + FMovedInInterval;
  const qint64 needed = std::min(FMinBytes, left);
  // Example: FMinBytes 1000, 300 body bytes left and 200 moved: left is 500, needed 500, and 200 <
  // 500 aborts. With a minimum of 0, at least one byte must still move each interval.
  if (left > 0 && FMovedInInterval < std::max<qint64>(1, needed)) {
    Socket->abort();
    Closed();
    return;
  }
  FMovedInInterval = 0;
}

// Called from OnMessage, the running Read loop sends the bytes after that message straight to the
// sink. An empty body finishes at once, calling OnBodyDone before this returns.
void TTetherSession::ExpectBody(qint64 size, QIODevice* sink, std::function<void(qint64)> onBytes) {
  FBodyLeft = size;
  FSink = sink;
  FOnBytes = std::move(onBytes);
  FInBody = true;
  if (size == 0) FinishBody();
}

void TTetherSession::SendBody(const QByteArray& bytes) {
  // Counted before the write, so the bytesWritten handler finds it.
  FSendLeft += bytes.size();
  Socket->write(bytes);
}

qint64 TTetherSession::BodyLeftToSend() const { return FSendLeft; }

void TTetherSession::Detach() {
  FDeadline.stop();
  FProgress.stop();
  // The callbacks stay set, but no socket signal reaches this session any more; the socket is
  // still its child.
  disconnect(Socket, nullptr, this, nullptr);
}

void TTetherSession::Finish(int closeMs) {
  FFinishing = true;
  // Cleared first, so neither the disconnect nor the deadline that follows reports to the caller.
  OnClosed = nullptr;
  OnMessage = nullptr;
  FProgress.stop();
  Socket->disconnectFromHost();
  // Already unconnected means no disconnected signal will come, so the session goes now; otherwise
  // the deadline aborts a peer slow to close.
  if (Socket->state() == QAbstractSocket::UnconnectedState)
    deleteLater();
  else
    FDeadline.start(closeMs);
}

void TTetherSession::Read() {
  FBuffer += Socket->readAll();
  // Once finishing, whatever else arrives is not read.
  while (!FBuffer.isEmpty() && !FFinishing && !FClosed) {
    if (FInBody) {
      // Only as many bytes as the body still needs go to the sink; what follows is read as framed
      // messages again.
      const qint64 n = std::min<qint64>(FBodyLeft, FBuffer.size());
      if (FSink->write(FBuffer.constData(), n) != n) {
        Socket->abort();
        Closed();
        return;
      }
      FBuffer.remove(0, static_cast<qsizetype>(n));
      FBodyLeft -= n;
      FMovedInInterval += n;
      if (FOnBytes) FOnBytes(n);
      if (FBodyLeft == 0) FinishBody();
      continue;
    }
    if (FBuffer.size() < 4) return;
    const quint32 length = qFromBigEndian<quint32>(FBuffer.constData());
    // Checked before waiting for the body, so an announced length above the limit is never
    // buffered.
    if (length > kMaxTetherMessageBytes) {
      Socket->abort();
      Closed();
      return;
    }
    if (FBuffer.size() < 4 + static_cast<qsizetype>(length)) return;
    QByteArray body = FBuffer.mid(4, length);
    FBuffer.remove(0, 4 + static_cast<qsizetype>(length));
    QByteArray plain;
    if (FChannel && !FChannel->Open(body, plain)) {
      Socket->abort();
      Closed();
      return;
    }
    const QJsonDocument doc = QJsonDocument::fromJson(FChannel ? plain : body);
    if (!doc.isObject()) {
      Socket->abort();
      Closed();
      return;
    }
    // Copied, so a handler that clears or replaces OnMessage does not destroy the function that is
    // running; without a handler the remaining frames stay buffered until the next read.
    const auto handler = OnMessage;
    if (!handler) return;
    handler(doc.object());
  }
}

void TTetherSession::FinishBody() {
  FInBody = false;
  FProgress.stop();
  if (OnBodyDone) OnBodyDone();
}

void TTetherSession::Closed() {
  if (FClosed) return;
  FClosed = true;
  if (const auto closed = std::exchange(OnClosed, nullptr)) closed();
  OnMessage = nullptr;
  FDeadline.stop();
  FProgress.stop();
  deleteLater();
}

}  // namespace quillfer
