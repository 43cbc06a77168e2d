// Program start-up: starts the engine, creates the windows in their order, runs the event loop.
#pragma once

#include <QString>
#include <QStringList>

class QApplication;

namespace quillfer {

// Names the program "Quillfer" for its dialogs without a display name: Qt's window systems add
// a set display name to every window title that does not end with it, which would repeat it
// after "Quillfer - " and the equation's name.
void NameApplication();

// Where the program looks for LAN peers: every adapter and a broadcast on the program's port,
// unless the command line names an address (--lan-address), a discovery port (--lan-port) and
// the peers to ask (--lan-peer address:port, repeatable), as tests on one machine do.
struct TLanEndpoint;
TLanEndpoint LanEndpointFromArguments(const QStringList& arguments);

// What the command line asks of a start: the program (Run), or only its usage said (--help, -h),
// which is also said, as an error, after an option or argument the program does not take.
struct TCommandLineCheck {
  bool Run = false;
  int ExitCode = 0;  // when it does not run: 0 for the help asked for, 2 for a wrong command line
  QString Text;      // the usage, after the error when there is one
};
TCommandLineCheck CheckCommandLine(const QStringList& arguments);

int RunApplication(QApplication& app);

}  // namespace quillfer
