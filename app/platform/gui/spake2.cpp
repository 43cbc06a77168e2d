/*
 * Runs a SPAKE2 password exchange on P-256 with OpenSSL and the AES-256-GCM channel its key opens.
 * TSpake2 needs Share before Finish. Share fixes the own scalar and blinded share. Finish unblinds
 * the peer's share, derives the shared point, builds the transcript and splits its hash into Ke
 * and confirmation keys; the confirmation methods work only after Finish succeeds. TSealedChannel
 * derives one key per direction and puts a message counter into each nonce, so messages must be
 * opened in the order they were sealed. Library failures throw std::runtime_error, while peer
 * input that fails a check returns false.
 */
#include "app/platform/gui/spake2.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/obj_mac.h>
#include <openssl/params.h>

#include <QtEndian>
#include <stdexcept>
#include <utility>

namespace quillfer {

namespace {

// Sizes in bytes: a P-256 scalar, the GCM tag appended to every sealed message, and the GCM nonce,
// whose last 8 bytes carry the message counter.
constexpr int kScalarBytes = 32;
constexpr int kTagBytes = 16;
constexpr int kNonceBytes = 12;

// The points of RFC 9382 for P-256, compressed.
constexpr const char* kM = "02886e2f97ace46e55ba9dd7242579f2993b64e16ef3dcab95afd497333d8fa12f";
constexpr const char* kN = "03d8bbd6c639c62937b04d997f38c3770719c629d7014d49a24b4f98baa1292b49";

[[noreturn]] void Fail(const char* what) {
  throw std::runtime_error(std::string("libcrypto failed: ") + what);
}

// Lets unique_ptr free each OpenSSL object with its own function. BIGNUMs use BN_clear_free, so
// scalars and the password number are zeroed when released.
template <typename T, void (*Free)(T*)>
struct TFree {
  void operator()(T* p) const { Free(p); }
};
using TGroup = std::unique_ptr<EC_GROUP, TFree<EC_GROUP, EC_GROUP_free>>;
using TPoint = std::unique_ptr<EC_POINT, TFree<EC_POINT, EC_POINT_free>>;
using TBn = std::unique_ptr<BIGNUM, TFree<BIGNUM, BN_clear_free>>;
using TBnCtx = std::unique_ptr<BN_CTX, TFree<BN_CTX, BN_CTX_free>>;
using TKdf = std::unique_ptr<EVP_KDF, TFree<EVP_KDF, EVP_KDF_free>>;
using TKdfCtx = std::unique_ptr<EVP_KDF_CTX, TFree<EVP_KDF_CTX, EVP_KDF_CTX_free>>;
using TMac = std::unique_ptr<EVP_MAC, TFree<EVP_MAC, EVP_MAC_free>>;
using TMacCtx = std::unique_ptr<EVP_MAC_CTX, TFree<EVP_MAC_CTX, EVP_MAC_CTX_free>>;
using TCipherCtx = std::unique_ptr<EVP_CIPHER_CTX, TFree<EVP_CIPHER_CTX, EVP_CIPHER_CTX_free>>;

TGroup Group() {
  TGroup g(EC_GROUP_new_by_curve_name(NID_X9_62_prime256v1));
  if (!g) Fail("P-256");
  return g;
}

TPoint PointFromHex(const EC_GROUP* g, const char* hex, BN_CTX* ctx) {
  TPoint p(EC_POINT_hex2point(g, hex, nullptr, ctx));
  if (!p) Fail("point");
  return p;
}

// Asks for the size first with a null buffer, then writes; a size of 0 or a short write throws.
// Shares and K use the uncompressed form, 65 bytes on P-256.
QByteArray Encode(const EC_GROUP* g, const EC_POINT* p, BN_CTX* ctx,
                  point_conversion_form_t form = POINT_CONVERSION_UNCOMPRESSED) {
  const size_t n = EC_POINT_point2oct(g, p, form, nullptr, 0, ctx);
  QByteArray out(static_cast<qsizetype>(n), Qt::Uninitialized);
  if (n == 0 ||
      EC_POINT_point2oct(g, p, form, reinterpret_cast<unsigned char*>(out.data()), n, ctx) != n)
    Fail("point encoding");
  return out;
}

TBn BnFrom(const QByteArray& bytes) {
  TBn bn(BN_bin2bn(reinterpret_cast<const unsigned char*>(bytes.constData()),
                   static_cast<int>(bytes.size()), nullptr));
  if (!bn) Fail("number");
  return bn;
}

// Writes a number as exactly 32 big-endian bytes, left-padded with zeros. A number that needs more
// than 32 bytes makes BN_bn2binpad fail, which throws.
QByteArray BytesOf(const BIGNUM* bn) {
  QByteArray out(kScalarBytes, Qt::Uninitialized);
  if (BN_bn2binpad(bn, reinterpret_cast<unsigned char*>(out.data()), kScalarBytes) != kScalarBytes)
    Fail("number encoding");
  return out;
}

QByteArray Sha256(const QByteArray& data) {
  QByteArray out(32, Qt::Uninitialized);
  unsigned int n = 0;
  if (!EVP_Digest(data.constData(), static_cast<size_t>(data.size()),
                  reinterpret_cast<unsigned char*>(out.data()), &n, EVP_sha256(), nullptr))
    Fail("SHA-256");
  return out;
}

// HKDF-SHA256 through the provider interface. Key, salt and info are passed as octet strings, and
// the single derive call gives `length` bytes.
QByteArray Hkdf(const QByteArray& key, const QByteArray& salt, const QByteArray& info, int length) {
  TKdf kdf(EVP_KDF_fetch(nullptr, "HKDF", nullptr));
  if (!kdf) Fail("HKDF");
  TKdfCtx ctx(EVP_KDF_CTX_new(kdf.get()));
  if (!ctx) Fail("HKDF");
  char digest[] = "SHA256";
  OSSL_PARAM params[] = {
      OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0),
      OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_KEY, const_cast<char*>(key.constData()),
                                        static_cast<size_t>(key.size())),
      OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SALT, const_cast<char*>(salt.constData()),
                                        static_cast<size_t>(salt.size())),
      OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_INFO, const_cast<char*>(info.constData()),
                                        static_cast<size_t>(info.size())),
      OSSL_PARAM_construct_end()};
  QByteArray out(length, Qt::Uninitialized);
  if (EVP_KDF_derive(ctx.get(), reinterpret_cast<unsigned char*>(out.data()),
                     static_cast<size_t>(length), params) != 1)
    Fail("HKDF");
  return out;
}

QByteArray HmacSha256(const QByteArray& key, const QByteArray& data) {
  TMac mac(EVP_MAC_fetch(nullptr, "HMAC", nullptr));
  if (!mac) Fail("HMAC");
  TMacCtx ctx(EVP_MAC_CTX_new(mac.get()));
  char digest[] = "SHA256";
  OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
                         OSSL_PARAM_construct_end()};
  QByteArray out(32, Qt::Uninitialized);
  size_t n = 0;
  if (!ctx ||
      EVP_MAC_init(ctx.get(), reinterpret_cast<const unsigned char*>(key.constData()),
                   static_cast<size_t>(key.size()), params) != 1 ||
      EVP_MAC_update(ctx.get(), reinterpret_cast<const unsigned char*>(data.constData()),
                     static_cast<size_t>(data.size())) != 1 ||
      EVP_MAC_final(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &n, 32) != 1)
    Fail("HMAC");
  return out;
}

// A part of the transcript: its length as 8 bytes little-endian, then the part.
void Append(QByteArray& tt, const QByteArray& part) {
  // Length-prefixing keeps the transcript unambiguous. Parts "ab" then "c" and parts "a" then "bc"
  // give different bytes.
  char length[8];
  qToLittleEndian<quint64>(static_cast<quint64>(part.size()), length);
  tt.append(length, 8);
  tt.append(part);
}

}  // namespace

// Holds the OpenSSL state of one exchange. The group and number context are made per instance, and
// Scalar stays empty until Share.
struct TSpake2::TState {
  TGroup G = Group();
  TBnCtx Ctx{BN_CTX_new()};
  TBn Scalar;  // x for A, y for B
};

TSpake2::TSpake2(TRole role, const QByteArray& w)
    : F(std::make_unique<TState>()), FRole(role), FW(w) {
  if (!F->Ctx) Fail("context");
}

TSpake2::~TSpake2() = default;

// 48 bytes are 384 bits against a 256-bit order, so the bias left after reduction is near 2^-128.
// Salt and info are fixed, so the same password always gives the same 32-byte w on both sides.
QByteArray TSpake2::PasswordScalar(const QString& password) {
  // 48 bytes reduced modulo the order, so that the scalar is as good as uniform.
  const QByteArray wide = Hkdf(password.toUtf8(), QByteArrayLiteral("Quillfer LAN pairing"),
                               QByteArrayLiteral("SPAKE2-P256-SHA256-HKDF-HMAC password"), 48);
  const TGroup g = Group();
  TBnCtx ctx(BN_CTX_new());
  TBn w(BN_new());
  const TBn value = BnFrom(wide);
  if (!ctx || !w || !BN_nnmod(w.get(), value.get(), EC_GROUP_get0_order(g.get()), ctx.get()))
    Fail("password scalar");
  return BytesOf(w.get());
}

QByteArray TSpake2::PointM() { return QByteArray::fromHex(kM); }
QByteArray TSpake2::PointN() { return QByteArray::fromHex(kN); }

QByteArray TSpake2::Share(const QByteArray& scalar) {
  const EC_GROUP* g = F->G.get();
  BN_CTX* ctx = F->Ctx.get();
  // An empty argument draws a fresh secret scalar. A given scalar is used as it is, so the share
  // then depends only on it and w.
  if (scalar.isEmpty()) {
    F->Scalar.reset(BN_new());
    // A scalar of [1, order): never the identity.
    do {
      if (!F->Scalar || !BN_priv_rand_range(F->Scalar.get(), EC_GROUP_get0_order(g)))
        Fail("random scalar");
    } while (BN_is_zero(F->Scalar.get()));
  } else {
    F->Scalar = BnFrom(scalar);
  }
  // Role A blinds with M and role B with N. Finish removes the other role's blind, so the two
  // sides must hold different roles.
  const TPoint blind = PointFromHex(g, FRole == TRole::A ? kM : kN, ctx);
  const TBn w = BnFrom(FW);
  TPoint share(EC_POINT_new(g));
  // share = scalar*P + w*blind
  if (!share || !EC_POINT_mul(g, share.get(), F->Scalar.get(), blind.get(), w.get(), ctx))
    Fail("share");
  FOwnShare = Encode(g, share.get(), ctx);
  return FOwnShare;
}

bool TSpake2::Finish(const QByteArray& peerShare, const QByteArray& idA, const QByteArray& idB) {
  const EC_GROUP* g = F->G.get();
  BN_CTX* ctx = F->Ctx.get();
  if (!F->Scalar || FOwnShare.isEmpty()) return false;
  TPoint peer(EC_POINT_new(g));
  // The peer's share must parse, lie on the curve and not be the identity. A share failing any of
  // these is the peer's fault, so it returns false instead of throwing.
  if (!peer ||
      !EC_POINT_oct2point(g, peer.get(), reinterpret_cast<const unsigned char*>(peerShare.data()),
                          static_cast<size_t>(peerShare.size()), ctx) ||
      EC_POINT_is_on_curve(g, peer.get(), ctx) != 1 || EC_POINT_is_at_infinity(g, peer.get()))
    return false;
  // K = scalar * (peer - w*blind), the blind being the other side's (N for A, M for B); the
  // cofactor of P-256 is 1.
  const TPoint blind = PointFromHex(g, FRole == TRole::A ? kN : kM, ctx);
  const TBn w = BnFrom(FW);
  TPoint unblinded(EC_POINT_new(g));
  TPoint k(EC_POINT_new(g));
  if (!unblinded || !k || !EC_POINT_mul(g, unblinded.get(), nullptr, blind.get(), w.get(), ctx) ||
      !EC_POINT_invert(g, unblinded.get(), ctx) ||
      !EC_POINT_add(g, unblinded.get(), unblinded.get(), peer.get(), ctx) ||
      !EC_POINT_mul(g, k.get(), nullptr, unblinded.get(), F->Scalar.get(), ctx))
    Fail("shared point");
  // An identity K is treated as a failed exchange, like a bad share.
  if (EC_POINT_is_at_infinity(g, k.get())) return false;
  FK = Encode(g, k.get(), ctx);
  // Shares go in by role, not by sender, so both sides build the same bytes: A's share, then B's.
  const QByteArray pA = FRole == TRole::A ? FOwnShare : peerShare;
  const QByteArray pB = FRole == TRole::A ? peerShare : FOwnShare;
  FTranscript.clear();
  for (const QByteArray& part : {idA, idB, pA, pB, FK, FW}) Append(FTranscript, part);
  const QByteArray hash = Sha256(FTranscript);
  // The 32-byte hash splits in two. The first 16 bytes are Ke, the session key. The last 16 are
  // Ka, from which HKDF with no salt draws 32 bytes, split into one 16-byte confirmation key per
  // role.
  FKe = hash.left(16);
  FKa = hash.mid(16);
  const QByteArray kc = Hkdf(FKa, QByteArray(), QByteArrayLiteral("ConfirmationKeys"), 32);
  FKcA = kc.left(16);
  FKcB = kc.mid(16);
  return true;
}

// Empty until Finish succeeds. Each side MACs the whole transcript with its own role's key, so A's
// and B's confirmations use different keys.
QByteArray TSpake2::OwnConfirmation() const {
  if (FTranscript.isEmpty()) return {};
  return HmacSha256(FRole == TRole::A ? FKcA : FKcB, FTranscript);
}

bool TSpake2::PeerConfirmationIs(const QByteArray& mac) const {
  if (FTranscript.isEmpty()) return false;
  const QByteArray expected = HmacSha256(FRole == TRole::A ? FKcB : FKcA, FTranscript);
  // CRYPTO_memcmp takes the same time whatever the bytes hold; a MAC of another length fails
  // before it.
  return mac.size() == expected.size() &&
         CRYPTO_memcmp(mac.constData(), expected.constData(), static_cast<size_t>(mac.size())) == 0;
}

// -- sealing

TSealedChannel::TSealedChannel(const QByteArray& ke, bool asker) {
  // Both sides derive both keys. The asker sends with the asker key and the answerer with the
  // other, so each side's send key is the peer's receive key.
  const QByteArray fromAsker = Hkdf(ke, QByteArray(), QByteArrayLiteral("Quillfer asker"), 32);
  const QByteArray fromAnswerer =
      Hkdf(ke, QByteArray(), QByteArrayLiteral("Quillfer answerer"), 32);
  FSendKey = asker ? fromAsker : fromAnswerer;
  FReceiveKey = asker ? fromAnswerer : fromAsker;
}

TSealedChannel::TSealedChannel(QByteArray sendKey, QByteArray receiveKey)
    : FSendKey(std::move(sendKey)), FReceiveKey(std::move(receiveKey)) {}

std::unique_ptr<TSealedChannel> TSealedChannel::ForConnection(const QByteArray& ke,
                                                              const QByteArray& openerNonce,
                                                              const QByteArray& answererNonce,
                                                              bool opener) {
  // Salting with both nonces gives each connection its own keys from the same Ke whenever the
  // nonces differ, so both counters can start again at zero.
  const QByteArray salt = openerNonce + answererNonce;
  const QByteArray fromOpener = Hkdf(ke, salt, QByteArrayLiteral("Quillfer connection opener"), 32);
  const QByteArray fromAnswerer =
      Hkdf(ke, salt, QByteArrayLiteral("Quillfer connection answerer"), 32);
  return std::unique_ptr<TSealedChannel>(opener ? new TSealedChannel(fromOpener, fromAnswerer)
                                                : new TSealedChannel(fromAnswerer, fromOpener));
}

// Both sides derive the same 16-byte name from the same Ke, under an info string of its own.
QByteArray TSealedChannel::PairingName(const QByteArray& ke) {
  return Hkdf(ke, QByteArray(), QByteArrayLiteral("Quillfer pairing name"), 16);
}

namespace {

// Four zero bytes, then the counter as 8 big-endian bytes; counter 1 gives 00000000
// 0000000000000001.
QByteArray Nonce(quint64 counter) {
  QByteArray nonce(kNonceBytes, '\0');
  qToBigEndian<quint64>(counter, nonce.data() + 4);
  return nonce;
}

}  // namespace

QByteArray TSealedChannel::Seal(const QByteArray& plain) {
  // The send counter moves on with every Seal, so each message has its own nonce under the send
  // key.
  const QByteArray nonce = Nonce(FSent++);
  TCipherCtx ctx(EVP_CIPHER_CTX_new());
  // The output is the ciphertext, as long as the plaintext, followed by the 16-byte tag; no
  // associated data is added.
  QByteArray out(plain.size() + kTagBytes, Qt::Uninitialized);
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  int n = 0, last = 0;
  if (!ctx ||
      EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr,
                         reinterpret_cast<const unsigned char*>(FSendKey.constData()),
                         reinterpret_cast<const unsigned char*>(nonce.constData())) != 1 ||
      EVP_EncryptUpdate(ctx.get(), o, &n, reinterpret_cast<const unsigned char*>(plain.data()),
                        static_cast<int>(plain.size())) != 1 ||
      EVP_EncryptFinal_ex(ctx.get(), o + n, &last) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagBytes, o + plain.size()) != 1)
    Fail("AES-256-GCM");
  return out;
}

bool TSealedChannel::Open(const QByteArray& sealed, QByteArray& plain) {
  plain.clear();
  if (sealed.size() < kTagBytes) return false;
  // Opening expects the next message in sealing order. A message that is dropped, reordered or
  // replayed fails the tag check.
  const QByteArray nonce = Nonce(FReceived);
  const qsizetype length = sealed.size() - kTagBytes;
  TCipherCtx ctx(EVP_CIPHER_CTX_new());
  QByteArray out(length, Qt::Uninitialized);
  QByteArray tag = sealed.right(kTagBytes);
  int n = 0, last = 0;
  if (!ctx ||
      EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr,
                         reinterpret_cast<const unsigned char*>(FReceiveKey.constData()),
                         reinterpret_cast<const unsigned char*>(nonce.constData())) != 1 ||
      EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &n,
                        reinterpret_cast<const unsigned char*>(sealed.constData()),
                        static_cast<int>(length)) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagBytes, tag.data()) != 1 ||
      EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(out.data()) + n, &last) != 1)
    return false;
  // The counter advances only on success, so a damaged or forged message leaves the channel
  // waiting for the genuine one.
  ++FReceived;
  plain = out;
  return true;
}

}  // namespace quillfer
