#include "app/gui/lan/lan_settings.h"

#include <QSettings>

namespace quillfer {

void ReadLanSettings(TLanSettings& lan) {
  const QSettings settings(QStringLiteral("Quillfer"), QStringLiteral("Quillfer"));
  const auto setting = [&settings](const char* key, auto fallback) {
    return settings.value(QLatin1String(key), fallback).template value<decltype(fallback)>();
  };
  lan.Password = setting("LAN/Password", lan.Password);
  lan.MaxBytes = setting("LAN/MaxBytes", lan.MaxBytes);
  lan.Limits.HandshakeMs = setting("LAN/HandshakeMs", lan.Limits.HandshakeMs);
  lan.Limits.ProgressIntervalMs = setting("LAN/ProgressIntervalMs", lan.Limits.ProgressIntervalMs);
  lan.Limits.MinBytesPerInterval =
      setting("LAN/MinBytesPerInterval", lan.Limits.MinBytesPerInterval);
  lan.Limits.ReplyMs = setting("LAN/ReplyMs", lan.Limits.ReplyMs);
}

}  // namespace quillfer
