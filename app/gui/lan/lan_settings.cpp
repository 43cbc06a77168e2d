/*
 * Keeps the LAN pairing settings in the user's QSettings under "Quillfer". ReadLanSettings loads
 * the pairing key, turns a clear password into that key, reads the network limits, and keeps the
 * paired addresses only when they are tagged with the current password's hash. The save functions
 * write the key, the paired addresses with their tag, and the guessing history. Each write path
 * ends in KeepPrivate, so the settings file stays readable by its owner only.
 */
#include "app/gui/lan/lan_settings.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSettings>
#include <algorithm>

#include "app/platform/gui/spake2.h"

namespace quillfer {

namespace {

const QString kPairedAddresses = QStringLiteral("LAN/PairedAddresses");
const QString kPairedUnder = QStringLiteral("LAN/PairedUnder");
const QString kClearPassword = QStringLiteral("LAN/Password");  // kept by older builds
const QString kPasswordKey = QStringLiteral("LAN/PasswordKey");
const QString kGuessingHistory = QStringLiteral("LAN/GuessingHistory");
constexpr int kPasswordKeyBytes = 32;

// Names the password the kept pairings were made under: a hash of its pairing key under a
// label of its own.
QString PasswordTag(const TLanSettings& lan) {
  QCryptographicHash hash(QCryptographicHash::Sha256);
  hash.addData(QByteArrayLiteral("Quillfer LAN pairings kept under"));
  hash.addData(LanPasswordKey(lan));
  return QString::fromLatin1(hash.result().toHex());
}

// The settings hold what pairs this copy: only the user reads them.
void KeepPrivate(QSettings& settings) {
  settings.sync();
  // The sync runs first so that the file exists before its permissions are set; when no file backs
  // the settings, the permissions are left alone.
  if (QFile::exists(settings.fileName()))
    QFile::setPermissions(settings.fileName(), QFile::ReadOwner | QFile::WriteOwner);
}

void StorePasswordKey(QSettings& settings, const TLanSettings& lan) {
  settings.setValue(kPasswordKey, QString::fromLatin1(lan.PasswordKey.toHex()));
  settings.remove(kClearPassword);
  KeepPrivate(settings);
}

}  // namespace

QByteArray LanPasswordKey(const TLanSettings& lan) {
  // With Password empty, the kept key is used as it is; otherwise the key is derived from Password
  // on each call, so changing Password changes both the key and PasswordTag.
  return lan.Password.isEmpty() ? lan.PasswordKey : TSpake2::PasswordScalar(lan.Password);
}

void ReadLanSettings(TLanSettings& lan) {
  QSettings settings(QStringLiteral("Quillfer"), QStringLiteral("Quillfer"));
  // The fallback's type decides the conversion, so an int limit stays int and MaxBytes stays
  // qint64; a missing key yields the value already held.
  const auto setting = [&settings](const char* key, auto fallback) {
    return settings.value(QLatin1String(key), fallback).template value<decltype(fallback)>();
  };
  const QByteArray key = QByteArray::fromHex(settings.value(kPasswordKey).toString().toLatin1());
  // A stored key that does not decode to exactly 32 bytes is ignored, and the clear password or
  // the unchosen state applies.
  if (key.size() == kPasswordKeyBytes) {
    lan.PasswordChosen = true;
    lan.Password.clear();
    lan.PasswordKey = key;
  } else if (settings.contains(kClearPassword)) {
    // Older settings: the password in clear becomes its key.
    lan.PasswordChosen = true;
    lan.Password = settings.value(kClearPassword).toString();
    lan.PasswordKey = TSpake2::PasswordScalar(lan.Password);
    // The derived key replaces the clear password in the settings, so the next read takes the
    // first branch.
    StorePasswordKey(settings, lan);
  } else {
    lan.PasswordChosen = false;
  }
  lan.MaxBytes = setting("LAN/MaxBytes", lan.MaxBytes);
  lan.Limits.HandshakeMs = setting("LAN/HandshakeMs", lan.Limits.HandshakeMs);
  lan.Limits.ProgressIntervalMs = setting("LAN/ProgressIntervalMs", lan.Limits.ProgressIntervalMs);
  lan.Limits.MinBytesPerInterval =
      setting("LAN/MinBytesPerInterval", lan.Limits.MinBytesPerInterval);
  lan.Limits.ReplyMs = setting("LAN/ReplyMs", lan.Limits.ReplyMs);
  // Pairings made under another password (or by a build that did not say which) are not kept.
  if (settings.value(kPairedUnder).toString() == PasswordTag(lan))
    lan.PairedAddresses = settings.value(kPairedAddresses).toStringList();
  else
    lan.PairedAddresses.clear();
  KeepPrivate(settings);
}

void SaveLanPassword(TLanSettings& lan, const QString& password) {
  lan.Password = password;
  lan.PasswordKey = TSpake2::PasswordScalar(password);
  lan.PasswordChosen = true;
  QSettings settings(QStringLiteral("Quillfer"), QStringLiteral("Quillfer"));
  // Saving the same password keeps the pairings; a different one clears them in both the struct
  // and the settings.
  if (settings.value(kPairedUnder).toString() != PasswordTag(lan)) {
    lan.PairedAddresses.clear();
    settings.remove(kPairedAddresses);
    settings.remove(kPairedUnder);
  }
  StorePasswordKey(settings, lan);
}

void RememberPairedAddress(TLanSettings& lan, const QString& address) {
  lan.PairedAddresses.removeAll(address);
  lan.PairedAddresses.append(address);
  // Re-adding an address moves it to the end. With 256 kept, a 257th new address drops the oldest
  // one. max(1, ...) keeps at least the newest address.
  while (lan.PairedAddresses.size() > std::max(1, lan.PairedAddressesKept))
    lan.PairedAddresses.removeFirst();
  QSettings settings(QStringLiteral("Quillfer"), QStringLiteral("Quillfer"));
  settings.setValue(kPairedAddresses, lan.PairedAddresses);
  settings.setValue(kPairedUnder, PasswordTag(lan));
  KeepPrivate(settings);
}

QByteArray ReadGuessingHistory() {
  // A missing value converts to an empty string, so an empty array is returned.
  return QSettings(QStringLiteral("Quillfer"), QStringLiteral("Quillfer"))
      .value(kGuessingHistory)
      .toString()
      .toUtf8();
}

void SaveGuessingHistory(const QByteArray& text) {
  QSettings settings(QStringLiteral("Quillfer"), QStringLiteral("Quillfer"));
  settings.setValue(kGuessingHistory, QString::fromUtf8(text));
  KeepPrivate(settings);
}

}  // namespace quillfer
