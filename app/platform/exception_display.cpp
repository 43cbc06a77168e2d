#include "app/platform/exception_display.h"

#include <QScopeGuard>
#include <QString>
#include <exception>

#include "app/platform/app_exceptions.h"
#include "app/platform/dialog_service.h"

namespace quillfer {

namespace {
int gRunning = 0;
}  // namespace

int HandlersRunning() { return gRunning; }

void RunHandler(const std::function<void()>& handler) {
  ++gRunning;
  const auto running = qScopeGuard([] { --gRunning; });
  QString message;
  try {
    handler();
    return;
  } catch (const EAbort&) {
    return;  // the user stopped the work; nothing to tell
  } catch (const engine::Exception& e) {
    message = MessageOf(e);
  } catch (const std::exception& e) {
    message = QString::fromUtf8(e.what());
  } catch (...) {
    message = QStringLiteral("Unknown exception");
  }
  // Shown outside the catch so that a failing display cannot rethrow into the handler's caller.
  try {
    Dialogs().ShowException(message);
  } catch (...) {
  }
}

}  // namespace quillfer
