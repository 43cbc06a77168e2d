#include "app/platform/dialog_service.h"

#include <QScopeGuard>
#include <functional>
#include <utility>

namespace quillfer {

namespace {

// Without a window there is no one to ask: every question stays unanswered, every choice of a
// file or folder empty.
class TNoDialogService final : public TDialogService {
 public:
  TModalResult MessageDlg(const QString&, TMsgDlgType, TMsgDlgButtons) override {
    return TModalResult::mrNone;
  }
  void ShowException(const QString&) override {}
  void ShowModal(QDialog&) override {}
  QString GetOpenFileName(const QString&) override { return QString(); }
  QString GetExistingDirectory(const QString&) override { return QString(); }
  QString GetOpenFileNameIn(const QString&, const QString&, int&) override { return QString(); }
  QString GetSaveFileName(const QString&, const QString&, const QString&) override {
    return QString();
  }
};

TDialogService* gInstalled = nullptr;
TDialogService* gDefault = nullptr;
std::function<bool()> gModalWindowOpen;
int gOpen = 0;  // calls of the service that have not returned yet

TDialogService& Installed() {
  static TNoDialogService none;
  if (gInstalled) return *gInstalled;
  return gDefault ? *gDefault : none;
}

// Runs one call of the service, counted as open while it runs.
template <typename F>
auto Open(F&& call) {
  ++gOpen;
  const auto counted = qScopeGuard([] { --gOpen; });
  return call();
}

// Hands every call to the service in use, counting it as open while it runs.
class TCountingDialogService final : public TDialogService {
 public:
  TModalResult MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons) override {
    return Open([&] { return Installed().MessageDlg(text, type, buttons); });
  }
  void ShowException(const QString& message) override {
    Open([&] { Installed().ShowException(message); });
  }
  void ShowModal(QDialog& dialog) override {
    Open([&] { Installed().ShowModal(dialog); });
  }
  QString GetOpenFileName(const QString& filter) override {
    return Open([&] { return Installed().GetOpenFileName(filter); });
  }
  QString GetExistingDirectory(const QString& title) override {
    return Open([&] { return Installed().GetExistingDirectory(title); });
  }
  QString GetOpenFileNameIn(const QString& filter, const QString& folder,
                            int& filterIndex) override {
    return Open([&] { return Installed().GetOpenFileNameIn(filter, folder, filterIndex); });
  }
  QString GetSaveFileName(const QString& proposed, const QString& filter,
                          const QString& defaultSuffix) override {
    return Open([&] { return Installed().GetSaveFileName(proposed, filter, defaultSuffix); });
  }
};

}  // namespace

TDialogService& Dialogs() {
  static TCountingDialogService counting;
  return counting;
}

bool ModalOpen() { return gOpen > 0 || (gModalWindowOpen && gModalWindowOpen()); }

void SetDialogService(TDialogService* service) { gInstalled = service; }

void SetDefaultDialogService(TDialogService* service, std::function<bool()> modalWindowOpen) {
  gDefault = service;
  gModalWindowOpen = std::move(modalWindowOpen);
}

}  // namespace quillfer
