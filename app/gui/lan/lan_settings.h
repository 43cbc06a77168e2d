// The LAN settings of this user, read from the user's settings ("LAN/Password", "LAN/MaxBytes",
// "LAN/HandshakeMs", ...) rather than the options file, whose record layout peers and backups
// rely on. Without a setting the default below holds.
#pragma once

#include <QString>
#include <QtGlobal>

#include "app/platform/tethering.h"

namespace quillfer {

struct TLanSettings {
  QString Password = QStringLiteral("0864");  // the pairing password peers must know
  qint64 MaxBytes = 256LL * 1024 * 1024;      // the largest transfer taken
  // The most that the transfers waiting for an answer hold together.
  qint64 HeldBytes = 1024LL * 1024 * 1024;
  int WaitPerAddress = 3;  // how many transfers from one address may wait for an answer at once
  TLanLimits Limits;       // deadlines and caps of the network
  // Where this peer listens and whom discovery asks: the loopback address with free ports and
  // no one to ask, until the program's start-up names the network.
  TLanEndpoint Endpoint;
};

// Reads the settings the user has over the values given.
void ReadLanSettings(TLanSettings& lan);

}  // namespace quillfer
