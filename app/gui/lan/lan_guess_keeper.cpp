#include "app/gui/lan/lan_guess_keeper.h"

#include "app/gui/lan/lan_settings.h"
#include "app/platform/gui/guessing_history.h"
#include "app/platform/gui/tethering.h"

namespace quillfer {

namespace {

// A burst of guesses is written once, this long after its first.
constexpr int kWriteAfterMs = 5000;

}  // namespace

TLanGuessKeeper::TLanGuessKeeper(TTetheringManager& manager) : QObject(&manager) {
  manager.RestoreGuessingHistory(GuessingHistoryOf(ReadGuessingHistory()));
  FTimer.setSingleShot(true);
  FTimer.setInterval(kWriteAfterMs);
  connect(&FTimer, &QTimer::timeout, this, &TLanGuessKeeper::Write);
  // The history is taken at once: when the manager goes, the keeper no longer may ask it.
  connect(&manager, &TTetheringManager::GuessingHistoryChanged, this, [this, &manager] {
    FUnwritten = GuessingHistoryText(manager.GuessingHistory());
    if (!FTimer.isActive()) FTimer.start();
  });
}

TLanGuessKeeper::~TLanGuessKeeper() { Write(); }

void TLanGuessKeeper::Write() {
  if (FUnwritten.isEmpty()) return;
  SaveGuessingHistory(FUnwritten);
  FUnwritten.clear();
}

}  // namespace quillfer
