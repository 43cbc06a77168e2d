// The LAN settings of this user, read from the user's settings ("LAN/Password", "LAN/MaxBytes",
// "LAN/HandshakeMs", ...) rather than the options file, whose record layout peers and backups
// rely on. Without a setting the default below holds.
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include "app/platform/gui/tethering.h"

namespace quillfer {

struct TLanSettings {
  // The pairing password peers must know; empty when only its key was kept.
  QString Password = QStringLiteral("0864");
  // What pairing needs of it, kept in the user's settings instead of the password
  // ("LAN/PasswordKey"); a password in clear of older settings is turned into it.
  QByteArray PasswordKey;
  // Whether the user chose the password (a "LAN/Password" setting exists); until then the first
  // Connect or Send asks for one.
  bool PasswordChosen = false;
  qint64 MaxBytes = 256LL * 1024 * 1024;  // the largest transfer taken
  // The most that the transfers waiting for an answer hold together.
  qint64 HeldBytes = 1024LL * 1024 * 1024;
  int WaitPerAddress = 3;  // how many transfers from one address may wait for an answer at once
  TLanLimits Limits;       // deadlines and caps of the network
  // Where this peer listens and whom discovery asks: the loopback address with free ports and
  // no one to ask, until the program's start-up names the network.
  TLanEndpoint Endpoint;
  // Addresses that paired with the password, newest last ("LAN/PairedAddresses"): a peer paired
  // before is heard after a restart while strangers guess. Addresses only, no secret.
  QStringList PairedAddresses;
  int PairedAddressesKept = 256;  // the oldest beyond them are forgotten
};

// Reads the settings the user has over the values given.
void ReadLanSettings(TLanSettings& lan);
// The key pairing works from: of the password when known, else the one kept.
QByteArray LanPasswordKey(const TLanSettings& lan);
// Keeps the key of the password the user chose in the user's settings.
void SaveLanPassword(TLanSettings& lan, const QString& password);
// Adds an address that paired to the user's settings, the oldest forgotten past
// PairedAddressesKept.
void RememberPairedAddress(TLanSettings& lan, const QString& address);

// The network's guessing history kept in the user's settings ("LAN/GuessingHistory"), as
// GuessingHistoryText writes it; empty when none is kept.
QByteArray ReadGuessingHistory();
void SaveGuessingHistory(const QByteArray& text);

}  // namespace quillfer
