#include "app/gui/lan/lan_settings.h"

#include <QSettings>
#include <algorithm>

namespace quillfer {

void ReadLanSettings(TLanSettings& lan) {
  const QSettings settings(QStringLiteral("Quillfer"), QStringLiteral("Quillfer"));
  const auto setting = [&settings](const char* key, auto fallback) {
    return settings.value(QLatin1String(key), fallback).template value<decltype(fallback)>();
  };
  lan.PasswordChosen = settings.contains(QStringLiteral("LAN/Password"));
  lan.Password = setting("LAN/Password", lan.Password);
  lan.MaxBytes = setting("LAN/MaxBytes", lan.MaxBytes);
  lan.Limits.HandshakeMs = setting("LAN/HandshakeMs", lan.Limits.HandshakeMs);
  lan.Limits.ProgressIntervalMs = setting("LAN/ProgressIntervalMs", lan.Limits.ProgressIntervalMs);
  lan.Limits.MinBytesPerInterval =
      setting("LAN/MinBytesPerInterval", lan.Limits.MinBytesPerInterval);
  lan.Limits.ReplyMs = setting("LAN/ReplyMs", lan.Limits.ReplyMs);
  lan.PairedAddresses = setting("LAN/PairedAddresses", lan.PairedAddresses);
}

void SaveLanPassword(TLanSettings& lan, const QString& password) {
  lan.Password = password;
  lan.PasswordChosen = true;
  QSettings settings(QStringLiteral("Quillfer"), QStringLiteral("Quillfer"));
  settings.setValue(QStringLiteral("LAN/Password"), password);
}

void RememberPairedAddress(TLanSettings& lan, const QString& address) {
  lan.PairedAddresses.removeAll(address);
  lan.PairedAddresses.append(address);
  while (lan.PairedAddresses.size() > std::max(1, lan.PairedAddressesKept))
    lan.PairedAddresses.removeFirst();
  QSettings settings(QStringLiteral("Quillfer"), QStringLiteral("Quillfer"));
  settings.setValue(QStringLiteral("LAN/PairedAddresses"), lan.PairedAddresses);
}

}  // namespace quillfer
