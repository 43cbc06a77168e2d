#include "app/gui/main_window/application.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QLocale>
#include <cstdio>

#include "app/core/workspace/workspace.h"
#include "app/gui/lan/lan_sharing.h"
#include "app/gui/main_window/main_window.h"
#include "app/platform/gui/widget_dialogs.h"
#include "engine/engine_startup.h"

namespace quillfer {

void NameApplication() { QApplication::setApplicationName(QStringLiteral("Quillfer")); }

namespace {

// The program's own discovery port on a network.
constexpr quint16 kDiscoveryPort = 27364;

// The program's own options; Qt's (-platform, -style, ...) are taken off by QApplication before.
struct TProgramOptions {
  QCommandLineOption Help{{QStringLiteral("h"), QStringLiteral("help")},
                          QStringLiteral("Show this help and end.")};
  QCommandLineOption Address{QStringLiteral("lan-address"),
                             QStringLiteral("Share on this address only (default: every adapter)."),
                             QStringLiteral("address")};
  QCommandLineOption Port{
      QStringLiteral("lan-port"),
      QStringLiteral("Find peers on this port (default: %1).").arg(kDiscoveryPort),
      QStringLiteral("port")};
  QCommandLineOption Peer{QStringLiteral("lan-peer"),
                          QStringLiteral("Ask this peer instead of a broadcast; repeatable."),
                          QStringLiteral("address:port")};
};

// Parses the arguments with the program's options; false when they hold one it does not know.
bool Parse(QCommandLineParser& parser, const TProgramOptions& options,
           const QStringList& arguments) {
  parser.setApplicationDescription(QStringLiteral("Quillfer, a calculator for named equations."));
  parser.addOptions({options.Help, options.Address, options.Port, options.Peer});
  return parser.parse(arguments);
}

}  // namespace

TCommandLineCheck CheckCommandLine(const QStringList& arguments) {
  const TProgramOptions options;
  QCommandLineParser parser;
  TCommandLineCheck check;
  if (!Parse(parser, options, arguments)) {
    check.ExitCode = 2;
    check.Text = parser.errorText() + QLatin1Char('\n') + parser.helpText();
  } else if (!parser.positionalArguments().isEmpty()) {
    check.ExitCode = 2;
    check.Text =
        QStringLiteral("Unexpected argument '%1'.\n").arg(parser.positionalArguments()[0]) +
        parser.helpText();
  } else if (parser.isSet(options.Help)) {
    check.Text = parser.helpText();
  } else {
    check.Run = true;
  }
  return check;
}

TLanEndpoint LanEndpointFromArguments(const QStringList& arguments) {
  const TProgramOptions options;
  QCommandLineParser parser;
  Parse(parser, options, arguments);
  const QCommandLineOption& address = options.Address;
  const QCommandLineOption& port = options.Port;
  const QCommandLineOption& peer = options.Peer;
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
  // Asked only for the usage, or given an option it does not know: it says so and ends before
  // it makes or opens anything in the folder.
  const TCommandLineCheck check = CheckCommandLine(QApplication::arguments());
  if (!check.Run) {
    std::fputs(check.Text.toLocal8Bit().constData(), check.ExitCode == 0 ? stdout : stderr);
    return check.ExitCode;
  }
  // The engine's tables exist before any translator is made. It writes numbers with the decimal
  // mark the window shows (the C library may lack the user's locale where Qt has it).
  engine::EngineStartup(QLocale().decimalPoint() == QStringLiteral(",") ? u',' : u'.');
  NameApplication();
  UseWidgetDialogs();
  int rc = 0;
  {
    // Outlives the window: controls bound to its tables may still write to them as they go (a
    // focus leaving an edit).
    TWorkspace workspace;
    TQuillfer1 window(workspace);
    // Another copy works on this folder: it was said, and this one ends without touching it.
    if (workspace.FOLDERBUSY_FLG) {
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
