#include "app/gui/main_window/application.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QLocale>

#include "app/gui/lan/lan_sharing.h"
#include "app/gui/main_window/main_window.h"
#include "app/platform/gui/widget_dialogs.h"
#include "engine/engine_startup.h"

namespace quillfer {

void NameApplication() { QApplication::setApplicationName(QStringLiteral("Quillfer")); }

TLanEndpoint LanEndpointFromArguments(const QStringList& arguments) {
  // The program's own discovery port on a network.
  constexpr quint16 kDiscoveryPort = 27364;
  QCommandLineParser parser;
  const QCommandLineOption address(QStringLiteral("lan-address"), QString(), QStringLiteral("a"));
  const QCommandLineOption port(QStringLiteral("lan-port"), QString(), QStringLiteral("p"));
  const QCommandLineOption peer(QStringLiteral("lan-peer"), QString(), QStringLiteral("a:p"));
  parser.addOptions({address, port, peer});
  parser.parse(arguments);
  TLanEndpoint endpoint;
  endpoint.Address = parser.isSet(address) ? QHostAddress(parser.value(address))
                                           : QHostAddress(QHostAddress::AnyIPv4);
  endpoint.DiscoveryPort =
      parser.isSet(port) ? static_cast<quint16>(parser.value(port).toUInt()) : kDiscoveryPort;
  if (!parser.isSet(peer))
    endpoint.DiscoveryTargets.append({QHostAddress::Broadcast, endpoint.DiscoveryPort});
  for (const QString& target : parser.values(peer)) {
    const int colon = target.lastIndexOf(QLatin1Char(':'));
    if (colon > 0)
      endpoint.DiscoveryTargets.append(
          {QHostAddress(target.left(colon)), static_cast<quint16>(target.mid(colon + 1).toUInt())});
  }
  return endpoint;
}

int RunApplication(QApplication& app) {
  // The engine's tables exist before any translator is made. It writes numbers with the decimal
  // mark the window shows (the C library may lack the user's locale where Qt has it).
  engine::EngineStartup(QLocale().decimalPoint() == QStringLiteral(",") ? u',' : u'.');
  NameApplication();
  UseWidgetDialogs();
  int rc = 0;
  {
    TQuillfer1 window;
    // Another copy works on this folder: it was said, and this one ends without touching it.
    if (window.Workspace().FOLDERBUSY_FLG) {
      rc = 1;
    } else {
      window.LanSharing().LanSettings.Endpoint =
          LanEndpointFromArguments(QApplication::arguments());
      window.show();
      rc = app.exec();
    }
  }  // the window closes its tables, writing back what changed
  engine::EngineShutdown();
  return rc;
}

}  // namespace quillfer
