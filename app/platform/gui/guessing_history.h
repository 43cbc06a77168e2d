// What the limits on pairing guesses know of the wrong passwords lately, in a form kept across
// restarts: a restart must give a guesser no fresh allowance. Addresses and times only, never a
// secret.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

namespace quillfer {

struct TGuessingHistory {
  // Wrong passwords in a row from one address, until when it is refused and when the latest
  // came (ms since the epoch).
  struct TAddress {
    QString Address;
    int Count = 0;
    qint64 RefusedUntil = 0;
    qint64 LastAt = 0;
  };
  QList<TAddress> Addresses;
  QList<qint64> Recent;  // when the latest wrong passwords came, from any address, oldest first
  qint64 GlobalPauseUntil = 0;
};

// The history as a small JSON text.
QByteArray GuessingHistoryText(const TGuessingHistory& history);
// The history a text holds; empty when the text is damaged. What is absurd in a readable text
// is left for the manager to judge (TTetheringManager::RestoreGuessingHistory).
TGuessingHistory GuessingHistoryOf(const QByteArray& text);

}  // namespace quillfer
