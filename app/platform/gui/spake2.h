// Pairing by password without giving the password away: SPAKE2 as RFC 9382 gives it
// (SPAKE2-P256-SHA256-HKDF-HMAC, no additional data), made of OpenSSL's libcrypto calls, and the
// AES-256-GCM sealing of what a pairing conversation says once both sides proved the password.
//
// A stranger who answers, or who listens, sees shares that fit every password equally; each
// conversation tests one password at most, and only by the confirmation its other side checks.
#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

namespace quillfer {

class TSpake2 {
 public:
  enum class TRole { A, B };  // A starts the exchange (the asker), B answers it

  // w is the password's scalar (PasswordScalar).
  TSpake2(TRole role, const QByteArray& w);
  ~TSpake2();
  TSpake2(const TSpake2&) = delete;
  TSpake2& operator=(const TSpake2&) = delete;

  // The password's scalar w: HKDF-SHA256 of the password, reduced modulo the group order, as
  // 32 big-endian bytes.
  static QByteArray PasswordScalar(const QString& password);
  // The points M and N of the RFC, compressed.
  static QByteArray PointM();
  static QByteArray PointN();

  // This side's share (pA or pB, uncompressed): w*M + x*P for A, w*N + y*P for B. The random
  // scalar is drawn unless `scalar` (32 big-endian bytes) gives it.
  QByteArray Share(const QByteArray& scalar = QByteArray());
  // Takes the other side's share and the two sides' identities (A's, B's); false (and no keys)
  // when the share is not a point of the group other than the identity.
  bool Finish(const QByteArray& peerShare, const QByteArray& idA, const QByteArray& idB);

  // After Finish: the transcript TT, the shared point K (uncompressed), the keys Ke and Ka, the
  // confirmation keys, this side's confirmation and whether the other's is right.
  const QByteArray& Transcript() const { return FTranscript; }
  const QByteArray& SharedPoint() const { return FK; }
  const QByteArray& Ke() const { return FKe; }
  const QByteArray& Ka() const { return FKa; }
  const QByteArray& KcA() const { return FKcA; }
  const QByteArray& KcB() const { return FKcB; }
  QByteArray OwnConfirmation() const;
  bool PeerConfirmationIs(const QByteArray& mac) const;

 private:
  struct TState;
  std::unique_ptr<TState> F;
  TRole FRole;
  QByteArray FW, FOwnShare, FTranscript, FK, FKe, FKa, FKcA, FKcB;
};

// The frames of one conversation sealed by AES-256-GCM: a key for each direction (from the
// exchange's Ke, told apart by the direction), a counter as the nonce of each frame, so that a
// frame cannot be changed, replayed, dropped or reordered without the next Open failing.
class TSealedChannel {
 public:
  // asker: whether this side started the exchange.
  TSealedChannel(const QByteArray& ke, bool asker);
  // A connection that follows a pairing (a transfer, a report): keys of its own for each
  // direction, from the pairing's Ke and the random numbers both sides drew for this connection,
  // so that no frame of another connection, or of another pairing, opens in it. opener: whether
  // this side opened the connection.
  static std::unique_ptr<TSealedChannel> ForConnection(const QByteArray& ke,
                                                       const QByteArray& openerNonce,
                                                       const QByteArray& answererNonce,
                                                       bool opener);
  // The name under which a connection asks for a pairing's key: it tells the key apart from
  // others and gives nothing of it away.
  static QByteArray PairingName(const QByteArray& ke);

  QByteArray Seal(const QByteArray& plain);
  // Empty and false when the frame was not sealed by the other side as its next one.
  bool Open(const QByteArray& sealed, QByteArray& plain);

 private:
  TSealedChannel(QByteArray sendKey, QByteArray receiveKey);
  QByteArray FSendKey, FReceiveKey;
  quint64 FSent = 0, FReceived = 0;
};

}  // namespace quillfer
