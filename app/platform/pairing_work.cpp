/*
 * Proof of work for pairing: an answer is 8 bytes which, appended to a challenge, give a SHA-256
 * digest starting with a given number of zero bits. PairingWorkSolves checks an answer, and
 * SolvePairingWork searches by counting up from zero. SolvePairingWorkAside runs that search on a
 * detached thread under a time budget and posts the answer to the context object's thread. The
 * thread and the context's destroyed handler share a mutex-guarded pointer, so the answer is
 * handed over only while the context lives.
 */
#include "app/platform/pairing_work.h"

#include <openssl/sha.h>

#include <QElapsedTimer>
#include <QMetaObject>
#include <QObject>
#include <QtEndian>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

namespace quillfer {

namespace {

bool LeadingZeroBits(const unsigned char* digest, int bits) {
  int i = 0;
  for (; bits >= 8; bits -= 8, ++i)
    if (digest[i] != 0) return false;
  // Example: bits 12 needs digest[0] zero, then digest[1] >> 4 zero.
  return bits == 0 || (digest[i] >> (8 - bits)) == 0;
}

}  // namespace

bool PairingWorkSolves(const QByteArray& challenge, const QByteArray& answer, int bits) {
  // Other answer lengths and bit counts outside 0 to 256 are rejected, so the 32-byte digest is
  // never read past its end.
  if (answer.size() != 8 || bits < 0 || bits > 256) return false;
  const QByteArray input = challenge + answer;
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(input.constData()),
         static_cast<size_t>(input.size()), digest);
  return LeadingZeroBits(digest, bits);
}

QByteArray SolvePairingWork(const QByteArray& challenge, int bits,
                            const std::function<bool()>& stop) {
  QByteArray input = challenge + QByteArray(8, '\0');
  unsigned char* counter = reinterpret_cast<unsigned char*>(input.data()) + challenge.size();
  unsigned char digest[SHA256_DIGEST_LENGTH];
  for (quint64 n = 0;; ++n) {
    // The stop is asked now and then: a hash costs far less than the question.
    if ((n & 0xFFFF) == 0 && stop && stop()) return {};
    qToBigEndian<quint64>(n, counter);
    SHA256(reinterpret_cast<const unsigned char*>(input.constData()),
           static_cast<size_t>(input.size()), digest);
    // The answer is the counter's 8 big-endian bytes; bits 0 returns eight zero bytes at once. A
    // found answer is never empty, so an empty result means stopped.
    if (LeadingZeroBits(digest, bits)) return input.right(8);
  }
}

void SolvePairingWorkAside(QObject* context, const QByteArray& challenge, int bits, int budgetMs,
                           std::function<void(const QByteArray& answer)> done) {
  // The context is cleared under the lock when it goes, so the thread never posts to a dead
  // object; the thread stops early once it is gone.
  struct TTarget {
    std::mutex Lock;
    QObject* Context = nullptr;
    std::atomic<bool> Gone = false;
  };
  auto target = std::make_shared<TTarget>();
  target->Context = context;
  QObject::connect(context, &QObject::destroyed, [target] {
    const std::lock_guard<std::mutex> hold(target->Lock);
    target->Context = nullptr;
    target->Gone = true;
  });
  std::thread([target, challenge, bits, budgetMs, done = std::move(done)] {
    QElapsedTimer clock;
    clock.start();
    const QByteArray answer = SolvePairingWork(challenge, bits, [&target, &clock, budgetMs] {
      return target->Gone.load() || clock.hasExpired(budgetMs);
    });
    const std::lock_guard<std::mutex> hold(target->Lock);
    // A stopped or timed-out search, or a context already gone, delivers nothing: done is then
    // never called.
    if (answer.isEmpty() || !target->Context) return;
    QMetaObject::invokeMethod(
        target->Context, [answer, done] { done(answer); }, Qt::QueuedConnection);
  }).detach();
}

}  // namespace quillfer
