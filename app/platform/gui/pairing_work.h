// Work a stranger's pairing conversation costs while many wrong passwords reach this copy: a
// number whose SHA-256 hash with a random challenge starts with a given count of zero bits.
// Finding one takes about 2^bits hashes, checking it one; so guesses cost the guesser time on
// its own processor, while a newcomer that knows the password pays once.
#pragma once

#include <QByteArray>
#include <functional>

class QObject;

namespace quillfer {

// The most zero bits a copy asks for, and so the most this copy works for when asked (a second
// or two): a peer that asks more is no copy of this program.
constexpr int kMaxPairingWorkBits = 22;

// Whether `answer` solves the challenge for that many bits.
bool PairingWorkSolves(const QByteArray& challenge, const QByteArray& answer, int bits);
// Finds an answer (8 bytes); empty when `stop` turns true first.
QByteArray SolvePairingWork(const QByteArray& challenge, int bits,
                            const std::function<bool()>& stop = {});
// Solves on a thread of its own for at most budgetMs and hands the answer to `done` on the
// thread of `context`, unless `context` is gone by then or the budget ran out.
void SolvePairingWorkAside(QObject* context, const QByteArray& challenge, int bits, int budgetMs,
                           std::function<void(const QByteArray& answer)> done);
// How many works run aside now.
int PairingWorksAside();

}  // namespace quillfer
