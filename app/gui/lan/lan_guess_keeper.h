// Keeps the network's guessing history (TTetheringManager::GuessingHistory) in the user's
// settings, so that a restart of this copy gives a guesser no fresh allowance: read back when
// the keeper starts, written a few seconds after a change (never once per guess) and when the
// manager goes.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QTimer>

namespace quillfer {

class TTetheringManager;

class TLanGuessKeeper : public QObject {
 public:
  // The keeper belongs to the manager and goes with it.
  explicit TLanGuessKeeper(TTetheringManager& manager);
  ~TLanGuessKeeper() override;

 private:
  void Write();

  QTimer FTimer;
  QByteArray FUnwritten;  // the latest history not written yet; empty when none
};

}  // namespace quillfer
