// The password exchange of LAN pairing checked against its defining equations (RFC 9382,
// SPAKE2-P256-SHA256-HKDF-HMAC), each value recomputed here from libcrypto's own calls, and the
// sealing that follows it.
#include <gtest/gtest.h>
#include <openssl/bn.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/kdf.h>
#include <openssl/obj_mac.h>

#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <QtEndian>
#include <memory>

#include "app/platform/gui/spake2.h"

namespace quillfer {
namespace {

// The group and a few plain operations on it, written for the test with libcrypto.
struct TCurve {
  EC_GROUP* G = EC_GROUP_new_by_curve_name(NID_X9_62_prime256v1);
  BN_CTX* Ctx = BN_CTX_new();
  ~TCurve() {
    BN_CTX_free(Ctx);
    EC_GROUP_free(G);
  }
  EC_POINT* Decode(const QByteArray& bytes) const {
    EC_POINT* p = EC_POINT_new(G);
    if (!EC_POINT_oct2point(G, p, reinterpret_cast<const unsigned char*>(bytes.constData()),
                            static_cast<size_t>(bytes.size()), Ctx)) {
      EC_POINT_free(p);
      return nullptr;
    }
    return p;
  }
  QByteArray Encode(const EC_POINT* p) const {
    unsigned char out[65];
    const size_t n = EC_POINT_point2oct(G, p, POINT_CONVERSION_UNCOMPRESSED, out, 65, Ctx);
    return QByteArray(reinterpret_cast<const char*>(out), static_cast<qsizetype>(n));
  }
  // a*P + b*Q
  QByteArray Combine(const QByteArray& a, const QByteArray& q, const QByteArray& b) const {
    BIGNUM* na = BN_bin2bn(reinterpret_cast<const unsigned char*>(a.constData()), 32, nullptr);
    BIGNUM* nb = BN_bin2bn(reinterpret_cast<const unsigned char*>(b.constData()), 32, nullptr);
    EC_POINT* pq = Decode(q);
    EC_POINT* r = EC_POINT_new(G);
    EC_POINT_mul(G, r, na, pq, nb, Ctx);
    const QByteArray out = Encode(r);
    EC_POINT_free(r);
    EC_POINT_free(pq);
    BN_free(na);
    BN_free(nb);
    return out;
  }
  // scalar * (a*P) for a point given by a scalar: x*y*P
  QByteArray Product(const QByteArray& x, const QByteArray& y) const {
    BIGNUM* nx = BN_bin2bn(reinterpret_cast<const unsigned char*>(x.constData()), 32, nullptr);
    BIGNUM* ny = BN_bin2bn(reinterpret_cast<const unsigned char*>(y.constData()), 32, nullptr);
    BIGNUM* xy = BN_new();
    BN_mod_mul(xy, nx, ny, EC_GROUP_get0_order(G), Ctx);
    EC_POINT* r = EC_POINT_new(G);
    EC_POINT_mul(G, r, xy, nullptr, nullptr, Ctx);
    const QByteArray out = Encode(r);
    EC_POINT_free(r);
    BN_free(xy);
    BN_free(nx);
    BN_free(ny);
    return out;
  }
};

QByteArray Scalar(const char* hex) { return QByteArray::fromHex(hex); }

QByteArray LengthPrefixed(const QByteArray& part) {
  char length[8];
  qToLittleEndian<quint64>(static_cast<quint64>(part.size()), length);
  return QByteArray(length, 8) + part;
}

QByteArray Sha256(const QByteArray& data) {
  unsigned char out[32];
  unsigned int n = 0;
  EVP_Digest(data.constData(), static_cast<size_t>(data.size()), out, &n, EVP_sha256(), nullptr);
  return QByteArray(reinterpret_cast<const char*>(out), 32);
}

QByteArray HkdfNoSalt(const QByteArray& key, const QByteArray& info, int length) {
  EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_HKDF, nullptr);
  QByteArray out(length, '\0');
  size_t n = static_cast<size_t>(length);
  EVP_PKEY_derive_init(ctx);
  EVP_PKEY_CTX_set_hkdf_md(ctx, EVP_sha256());
  EVP_PKEY_CTX_set1_hkdf_key(ctx, reinterpret_cast<const unsigned char*>(key.constData()),
                             static_cast<int>(key.size()));
  EVP_PKEY_CTX_add1_hkdf_info(ctx, reinterpret_cast<const unsigned char*>(info.constData()),
                              static_cast<int>(info.size()));
  EVP_PKEY_derive(ctx, reinterpret_cast<unsigned char*>(out.data()), &n);
  EVP_PKEY_CTX_free(ctx);
  return out;
}

QByteArray Hmac(const QByteArray& key, const QByteArray& data) {
  unsigned char out[32];
  unsigned int n = 0;
  HMAC(EVP_sha256(), key.constData(), static_cast<int>(key.size()),
       reinterpret_cast<const unsigned char*>(data.constData()), static_cast<size_t>(data.size()),
       out, &n);
  return QByteArray(reinterpret_cast<const char*>(out), static_cast<qsizetype>(n));
}

TEST(LanPairingCryptoTest, MAndNAreThePointsOfTheRfcOnP256) {
  TCurve curve;
  for (const QByteArray& point : {TSpake2::PointM(), TSpake2::PointN()}) {
    EC_POINT* p = curve.Decode(point);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(EC_POINT_is_on_curve(curve.G, p, curve.Ctx), 1);
    EXPECT_FALSE(EC_POINT_is_at_infinity(curve.G, p));
    EC_POINT_free(p);
  }
  EXPECT_EQ(TSpake2::PointM().toHex(),
            "02886e2f97ace46e55ba9dd7242579f2993b64e16ef3dcab95afd497333d8fa12f");
  EXPECT_EQ(TSpake2::PointN().toHex(),
            "03d8bbd6c639c62937b04d997f38c3770719c629d7014d49a24b4f98baa1292b49");
}

// The RFC's own published vectors: with its w, x and y, both sides make its shares, agree on its
// Ke and send its confirmations, which the other side takes.
TEST(LanPairingCryptoTest, ThePublishedVectorsOfTheRfcComeOutByteForByte) {
  QFile file(QStringLiteral(QF_TEST_SOURCE_DIR "/app/data/rfc9382_p256_vectors.tsv"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
  QStringList columns;
  int vectors = 0;
  while (!file.atEnd()) {
    const QString line = QString::fromLatin1(file.readLine()).trimmed();
    if (line.isEmpty() || line.startsWith('#')) continue;
    const QStringList cells = line.split('\t');
    if (columns.isEmpty()) {
      columns = cells;
      continue;
    }
    ASSERT_EQ(cells.size(), columns.size()) << line.toStdString();
    const auto cell = [&](const char* name) {
      const QString value = cells.value(columns.indexOf(QLatin1String(name)));
      return value == "-" ? QByteArray() : value.toLatin1();
    };
    SCOPED_TRACE(cell("A").toStdString() + "/" + cell("B").toStdString());
    const QByteArray w = QByteArray::fromHex(cell("w"));
    TSpake2 a(TSpake2::TRole::A, w);
    TSpake2 b(TSpake2::TRole::B, w);
    EXPECT_EQ(a.Share(QByteArray::fromHex(cell("x"))).toHex(), cell("pA"));
    EXPECT_EQ(b.Share(QByteArray::fromHex(cell("y"))).toHex(), cell("pB"));
    ASSERT_TRUE(a.Finish(QByteArray::fromHex(cell("pB")), cell("A"), cell("B")));
    ASSERT_TRUE(b.Finish(QByteArray::fromHex(cell("pA")), cell("A"), cell("B")));
    EXPECT_EQ(a.Ke().toHex(), cell("Ke"));
    EXPECT_EQ(b.Ke().toHex(), cell("Ke"));
    EXPECT_EQ(a.OwnConfirmation().toHex(), cell("cA"));
    EXPECT_EQ(b.OwnConfirmation().toHex(), cell("cB"));
    EXPECT_TRUE(a.PeerConfirmationIs(QByteArray::fromHex(cell("cB"))));
    EXPECT_TRUE(b.PeerConfirmationIs(QByteArray::fromHex(cell("cA"))));
    ++vectors;
  }
  EXPECT_EQ(vectors, 4);
}

// With fixed x and y, every value of the exchange is what the RFC's equations give.
TEST(LanPairingCryptoTest, TheExchangeFollowsItsDefiningEquations) {
  TCurve curve;
  const QByteArray w = TSpake2::PasswordScalar("0864");
  const QByteArray x = Scalar("d1232c8e8693d02368976c174e2088851b8365d0d79a9eee709c6a05a2fad539");
  const QByteArray y = Scalar("717a72348b182d2f7b0c7e8be3d2d2ab8ae8d8b7d8e15d7a0ce4e7cbdc8e6f0f");
  TSpake2 a(TSpake2::TRole::A, w), b(TSpake2::TRole::B, w);
  const QByteArray pA = a.Share(x), pB = b.Share(y);
  // pA = x*P + w*M, pB = y*P + w*N
  EXPECT_EQ(pA, curve.Combine(x, TSpake2::PointM(), w));
  EXPECT_EQ(pB, curve.Combine(y, TSpake2::PointN(), w));
  ASSERT_TRUE(a.Finish(pB, "server", "client"));
  ASSERT_TRUE(b.Finish(pA, "server", "client"));
  // K = h*x*(pB - w*N) = h*y*(pA - w*M) = x*y*P (h = 1)
  EXPECT_EQ(a.SharedPoint(), curve.Product(x, y));
  EXPECT_EQ(b.SharedPoint(), a.SharedPoint());
  // TT = len(A)||A||len(B)||B||len(pA)||pA||len(pB)||pB||len(K)||K||len(w)||w
  const QByteArray tt = LengthPrefixed("server") + LengthPrefixed("client") + LengthPrefixed(pA) +
                        LengthPrefixed(pB) + LengthPrefixed(a.SharedPoint()) + LengthPrefixed(w);
  EXPECT_EQ(a.Transcript(), tt);
  EXPECT_EQ(b.Transcript(), tt);
  // Ke || Ka = Hash(TT); KcA || KcB = KDF(Ka, nil, "ConfirmationKeys" || AAD, 32)
  EXPECT_EQ(a.Ke() + a.Ka(), Sha256(tt));
  EXPECT_EQ(a.KcA() + a.KcB(), HkdfNoSalt(a.Ka(), "ConfirmationKeys", 32));
  EXPECT_EQ(b.KcA() + b.KcB(), a.KcA() + a.KcB());
  // cA = MAC(KcA, TT), cB = MAC(KcB, TT); each side takes the other's.
  EXPECT_EQ(a.OwnConfirmation(), Hmac(a.KcA(), tt));
  EXPECT_EQ(b.OwnConfirmation(), Hmac(a.KcB(), tt));
  EXPECT_TRUE(a.PeerConfirmationIs(b.OwnConfirmation()));
  EXPECT_TRUE(b.PeerConfirmationIs(a.OwnConfirmation()));
  EXPECT_FALSE(a.PeerConfirmationIs(a.OwnConfirmation()));
}

// Other passwords, other identities or a share that is not a point: no agreement.
TEST(LanPairingCryptoTest, OnlyTheSamePasswordAndIdentitiesAgree) {
  struct TCase {
    const char* PasswordB;
    const char* IdB;
    bool Agree;
  };
  for (const TCase& c : {TCase{"0864", "client", true}, TCase{"0865", "client", false},
                         TCase{"086", "client", false}, TCase{"0864", "mallory", false}}) {
    SCOPED_TRACE(c.PasswordB);
    TSpake2 a(TSpake2::TRole::A, TSpake2::PasswordScalar("0864"));
    TSpake2 b(TSpake2::TRole::B, TSpake2::PasswordScalar(c.PasswordB));
    const QByteArray pA = a.Share(), pB = b.Share();
    ASSERT_TRUE(a.Finish(pB, "server", "client"));
    ASSERT_TRUE(b.Finish(pA, "server", c.IdB));
    EXPECT_EQ(a.PeerConfirmationIs(b.OwnConfirmation()), c.Agree);
    EXPECT_EQ(b.PeerConfirmationIs(a.OwnConfirmation()), c.Agree);
    EXPECT_EQ(a.Ke() == b.Ke(), c.Agree);
  }
  TSpake2 a(TSpake2::TRole::A, TSpake2::PasswordScalar("0864"));
  a.Share();
  QByteArray notAPoint = a.Share();
  notAPoint[64] = static_cast<char>(notAPoint[64] ^ 1);
  EXPECT_FALSE(a.Finish(notAPoint, "server", "client"));
  EXPECT_FALSE(a.Finish(QByteArray(1, '\0'), "server", "client"));  // the identity
  EXPECT_FALSE(a.Finish("garbage", "server", "client"));
  EXPECT_TRUE(a.OwnConfirmation().isEmpty());
}

// Sealed frames open only on the other side, in order, unchanged.
TEST(LanPairingCryptoTest, SealedFramesOpenOnlyInOrderAndUnchanged) {
  const QByteArray ke = QByteArray::fromHex("00112233445566778899aabbccddeeff");
  TSealedChannel asker(ke, true), answerer(ke, false);
  const QByteArray first = asker.Seal("first"), second = asker.Seal("second");
  EXPECT_FALSE(first.contains("first"));
  QByteArray plain;
  EXPECT_FALSE(asker.Open(first, plain));      // a side's own frame, sent back to it
  EXPECT_FALSE(answerer.Open(second, plain));  // out of order
  ASSERT_TRUE(answerer.Open(first, plain));
  EXPECT_EQ(plain, "first");
  EXPECT_FALSE(answerer.Open(first, plain));  // replayed
  QByteArray changed = second;
  changed[0] = static_cast<char>(changed[0] ^ 1);
  EXPECT_FALSE(answerer.Open(changed, plain));
  ASSERT_TRUE(answerer.Open(second, plain));
  EXPECT_EQ(plain, "second");
  ASSERT_TRUE(asker.Open(answerer.Seal("back"), plain));
  EXPECT_EQ(plain, "back");
  TSealedChannel other(QByteArray(16, 'k'), false);
  EXPECT_FALSE(other.Open(asker.Seal("x"), plain));
}

// A connection that follows a pairing has keys of its own: its frames open only on its other
// side, not on another connection of the same pairing, under another pairing's key, or under
// the pairing conversation's own keys.
TEST(LanPairingCryptoTest, ConnectionFramesOpenOnlyOnTheirOwnConnection) {
  const QByteArray ke = QByteArray::fromHex("00112233445566778899aabbccddeeff");
  const QByteArray otherKe = QByteArray::fromHex("ffeeddccbbaa99887766554433221100");
  const QByteArray mine(16, 'a'), theirs(16, 'b'), later(16, 'c');
  const auto opener = TSealedChannel::ForConnection(ke, mine, theirs, true);
  const auto answerer = TSealedChannel::ForConnection(ke, mine, theirs, false);
  const QByteArray frame = opener->Seal("announce");
  QByteArray plain;
  EXPECT_FALSE(TSealedChannel::ForConnection(ke, mine, later, false)->Open(frame, plain));
  EXPECT_FALSE(TSealedChannel::ForConnection(otherKe, mine, theirs, false)->Open(frame, plain));
  EXPECT_FALSE(TSealedChannel(ke, false).Open(frame, plain));
  EXPECT_FALSE(opener->Open(frame, plain));
  ASSERT_TRUE(answerer->Open(frame, plain));
  EXPECT_EQ(plain, "announce");
  ASSERT_TRUE(opener->Open(answerer->Seal("accepted"), plain));
  EXPECT_EQ(plain, "accepted");
  // The name a connection asks for its pairing by tells keys apart and is not the key.
  EXPECT_EQ(TSealedChannel::PairingName(ke), TSealedChannel::PairingName(ke));
  EXPECT_NE(TSealedChannel::PairingName(ke), TSealedChannel::PairingName(otherKe));
  EXPECT_FALSE(TSealedChannel::PairingName(ke).contains(ke));
}

}  // namespace
}  // namespace quillfer
