// One TCP conversation of the tethering: length-framed JSON messages, sealed once a pairing's
// key is agreed, and on a sealed connection the parts of a stream after its announcing message. A
// conversation never lasts on its own: each step has a deadline, and a stream must keep moving (a
// least number of bytes in every interval), so that a peer that stalls or drips holds no socket for
// long, whatever size it announced.
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

#include "app/platform/gui/spake2.h"

class QIODevice;
class QTcpSocket;

namespace quillfer {

// The largest control message read; anything longer ends the conversation.
inline constexpr quint32 kMaxTetherMessageBytes = 64 * 1024;

class TTetherSession : public QObject {
  Q_OBJECT
 public:
  // Takes the socket; the session deletes itself once the conversation has ended.
  TTetherSession(QTcpSocket* socket, QObject* parent);
  ~TTetherSession() override;

  QTcpSocket* const Socket;
  // Takes each message read: the conversation's next step, which may put the step after it in
  // its place while it runs.
  std::function<void(const QJsonObject&)> OnMessage;

  void Send(const QJsonObject& message);
  // From now on every message is sealed by the key a pairing agreed, both ways; a message that
  // does not open ends the conversation.
  void Seal(const QByteArray& ke, bool asker);
  // From now on everything, messages and stream bytes alike, travels in frames sealed by the
  // channel, each marked as a message or a part of the stream; a frame that does not open, or
  // comes where its kind does not belong, ends the conversation and Failure tells why.
  void SealConnection(std::unique_ptr<TSealedChannel> channel);
  bool Sealed() const { return FChannel != nullptr; }
  // Why the conversation was ended on this side for what the other side sent; empty when it
  // was not.
  const QString& Failure() const { return FFailure; }
  // The conversation ends unless its next step comes within ms (from now); a later call sets
  // the deadline anew, 0 removes it.
  void SetDeadline(int ms);
  // The conversation ends when fewer than minBytes (or the bytes still to come, when fewer)
  // move in either direction during an interval of intervalMs.
  void WatchProgress(int intervalMs, qint64 minBytes);
  // The next `size` bytes of the stream (in sealed parts) go to `sink`, each part told by
  // BodyBytes; BodyDone follows once they all arrived.
  void ExpectBody(qint64 size, QIODevice* sink);
  // Sends the stream in sealed parts after the messages (nothing on a connection that is not
  // sealed); the progress watch counts them as they leave.
  void SendBody(const QByteArray& bytes);
  // Bytes of SendBody not yet handed to the network.
  qint64 BodyLeftToSend() const;
  // No more reading, closing or deadline: what arrived is being handed on, which may run a
  // nested event loop.
  void Detach();
  // Ends the conversation at once, as when it broke off.
  void Drop();
  // Ends a stream arriving for that reason: the other side is told while the connection still
  // carries a message, Failure tells it here, and Broken follows.
  void EndBody(const QString& why);
  // Ends the conversation; Broken comes no more. What was written still goes out: the session
  // goes once the socket has closed, or after closeMs when the other side does not close.
  void Finish(int closeMs);

 signals:
  // A part of the stream announced by ExpectBody arrived, of n bytes.
  void BodyBytes(qint64 n);
  // The bytes announced by ExpectBody all arrived.
  void BodyDone();
  // The connection ended (closed, broken, too slow or past its deadline) before Finish; told
  // once at most.
  void Broken();
  // Every byte of SendBody was handed to the network.
  void BodySent();
  // Once when the session goes, whatever ended it: where its owner gives back what the session
  // held.
  void Gone();

 private:
  void Read();
  // Takes one opened frame of a sealed connection; false when it broke the rules.
  bool TakeFrame(const QByteArray& plain);
  // Hands a message on; false when it was none.
  bool Message(const QByteArray& json);
  void FinishBody();
  void Closed();
  void Fail(const QString& why);
  void CheckProgress();
  // Seals and writes further parts of the stream while little waits to go out.
  void PumpBody();

  QByteArray FBuffer;
  std::unique_ptr<TSealedChannel> FChannel;
  bool FFramed = false;  // messages and stream parts in marked frames
  QString FFailure;
  QByteArray FOutBody;  // the stream being sent in sealed parts, and how far it went
  qint64 FOutSealed = 0;
  bool FFinishing = false;
  bool FClosed = false;
  bool FInBody = false;
  qint64 FBodyLeft = 0;
  QIODevice* FSink = nullptr;
  bool FTellBroken = true;  // Broken is still to come should the connection end
  qint64 FSendLeft = 0;
  QTimer FDeadline;
  QTimer FProgress;
  qint64 FMinBytes = 0;
  qint64 FMovedInInterval = 0;
  int FIntervalMs = 1;
  QElapsedTimer FIntervalClock;  // since the interval being watched began
  QTimer FRecheckTimer;   // the verdict on a short interval, after the next look at the socket
  bool FRecheck = false;  // that verdict is due
};

}  // namespace quillfer
