// What the work asked of a pairing conversation under guessing costs one core: the wait of a
// newcomer that knows the password, and a stranger's cost per guess, at the first and the
// highest default bits.
#include <benchmark/benchmark.h>

#include <QByteArray>

#include "app/platform/gui/pairing_work.h"
#include "app/platform/gui/tethering.h"
#include "bench/app/bench_support.h"

namespace quillfer {
namespace {

void BM_PairingWork(benchmark::State& state) {
  const int bits = static_cast<int>(state.range(0));
  quint8 round = 0;
  for (auto _ : state) {
    // A new challenge each time: the cost of one draw varies widely around its mean.
    const QByteArray challenge(16, static_cast<char>(round++));
    const QByteArray answer = SolvePairingWork(challenge, bits);
    if (bench::Failed(state, !PairingWorkSolves(challenge, answer, bits),
                      "the answer does not solve the challenge"))
      break;
  }
}
BENCHMARK(BM_PairingWork)
    ->Arg(TLanLimits().GuessWorkBits)
    ->Arg(TLanLimits().MaxGuessWorkBits)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(16);

}  // namespace
}  // namespace quillfer
