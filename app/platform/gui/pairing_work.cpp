#include "app/platform/gui/pairing_work.h"

#include <openssl/crypto.h>
#include <openssl/sha.h>

#include <QElapsedTimer>
#include <QMetaObject>
#include <QObject>
#include <QtEndian>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace quillfer {

namespace {

bool LeadingZeroBits(const unsigned char* digest, int bits) {
  int i = 0;
  for (; bits >= 8; bits -= 8, ++i)
    if (digest[i] != 0) return false;
  return bits == 0 || (digest[i] >> (8 - bits)) == 0;
}

// The threads solving aside. When the program ends, those still running are told to stop and
// waited for (a few milliseconds), so that none hashes on while the libraries it uses are taken
// down. The crypto library is started first, so that its own clean-up at exit comes after.
struct TSolvers {
  std::mutex Lock;
  std::condition_variable Idle;
  int Running = 0;
  std::atomic<bool> Ending = false;
  TSolvers() { OPENSSL_init_crypto(0, nullptr); }
  ~TSolvers() {
    Ending = true;
    std::unique_lock<std::mutex> hold(Lock);
    Idle.wait_for(hold, std::chrono::seconds(2), [this] { return Running == 0; });
  }
};

TSolvers& Solvers() {
  static TSolvers solvers;
  return solvers;
}

}  // namespace

bool PairingWorkSolves(const QByteArray& challenge, const QByteArray& answer, int bits) {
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
    if (LeadingZeroBits(digest, bits)) return input.right(8);
  }
}

namespace {

// Where a work run aside hands its answer: a child of the context, so that it goes with the context
// whatever connections the context's owner cut first (an owner going away may cut them all); the
// thread stops early once it is gone and never posts to it after.
struct TSolveTarget {
  std::mutex Lock;
  QObject* Receiver = nullptr;
  std::atomic<bool> Gone = false;
};

class TSolveReceiver : public QObject {
 public:
  TSolveReceiver(QObject* context, std::shared_ptr<TSolveTarget> target)
      : QObject(context), FTarget(std::move(target)) {
    FTarget->Receiver = this;
  }
  ~TSolveReceiver() override {
    const std::lock_guard<std::mutex> hold(FTarget->Lock);
    FTarget->Receiver = nullptr;
    FTarget->Gone = true;
  }

 private:
  const std::shared_ptr<TSolveTarget> FTarget;
};

}  // namespace

int PairingWorksAside() {
  TSolvers& solvers = Solvers();
  const std::lock_guard<std::mutex> hold(solvers.Lock);
  return solvers.Running;
}

void SolvePairingWorkAside(QObject* context, const QByteArray& challenge, int bits, int budgetMs,
                           std::function<void(const QByteArray& answer)> done) {
  auto target = std::make_shared<TSolveTarget>();
  new TSolveReceiver(context, target);
  TSolvers& solvers = Solvers();
  {
    const std::lock_guard<std::mutex> hold(solvers.Lock);
    ++solvers.Running;
  }
  std::thread([&solvers, target, challenge, bits, budgetMs, done = std::move(done)] {
    QElapsedTimer clock;
    clock.start();
    const QByteArray answer =
        SolvePairingWork(challenge, bits, [&solvers, &target, &clock, budgetMs] {
          return solvers.Ending.load() || target->Gone.load() || clock.hasExpired(budgetMs);
        });
    {
      const std::lock_guard<std::mutex> hold(target->Lock);
      if (!answer.isEmpty() && target->Receiver && !solvers.Ending.load())
        QMetaObject::invokeMethod(
            target->Receiver, [answer, done] { done(answer); }, Qt::QueuedConnection);
    }
    const std::lock_guard<std::mutex> hold(solvers.Lock);
    --solvers.Running;
    solvers.Idle.notify_all();
  }).detach();
}

}  // namespace quillfer
