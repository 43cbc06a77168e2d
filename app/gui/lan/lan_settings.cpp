#include "app/gui/lan/lan_settings.h"

#include <QCryptographicHash>
#include <QSettings>
#include <algorithm>

#include "app/platform/spake2.h"

namespace quillfer {

namespace {

const QString kPairedAddresses = QStringLiteral("LAN/PairedAddresses");
const QString kPairedUnder = QStringLiteral("LAN/PairedUnder");

// Names the password the kept pairings were made under, without revealing it: a hash of the
// pairing scalar under a label of its own.
QString PasswordTag(const QString& password) {
  QCryptographicHash hash(QCryptographicHash::Sha256);
  hash.addData(QByteArrayLiteral("Quillfer LAN pairings kept under"));
  hash.addData(TSpake2::PasswordScalar(password));
  return QString::fromLatin1(hash.result().toHex());
}

}  // namespace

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
  // Pairings made under another password (or by a build that did not say which) are not kept.
  if (settings.value(kPairedUnder).toString() == PasswordTag(lan.Password))
    lan.PairedAddresses = settings.value(kPairedAddresses).toStringList();
  else
    lan.PairedAddresses.clear();
}

void SaveLanPassword(TLanSettings& lan, const QString& password) {
  lan.Password = password;
  lan.PasswordChosen = true;
  QSettings settings(QStringLiteral("Quillfer"), QStringLiteral("Quillfer"));
  settings.setValue(QStringLiteral("LAN/Password"), password);
  if (settings.value(kPairedUnder).toString() == PasswordTag(password)) return;
  lan.PairedAddresses.clear();
  settings.remove(kPairedAddresses);
  settings.remove(kPairedUnder);
}

void RememberPairedAddress(TLanSettings& lan, const QString& address) {
  lan.PairedAddresses.removeAll(address);
  lan.PairedAddresses.append(address);
  while (lan.PairedAddresses.size() > std::max(1, lan.PairedAddressesKept))
    lan.PairedAddresses.removeFirst();
  QSettings settings(QStringLiteral("Quillfer"), QStringLiteral("Quillfer"));
  settings.setValue(kPairedAddresses, lan.PairedAddresses);
  settings.setValue(kPairedUnder, PasswordTag(lan.Password));
}

}  // namespace quillfer
