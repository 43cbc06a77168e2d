// A dialog service for model-based tests: every question is answered Yes, as by a user who goes
// along with everything, and every text shown is kept.
#pragma once

#include <QString>
#include <QStringList>

#include "app/platform/dialog_service.h"

namespace quillfer {

class TYesDialogs : public TDialogService {
 public:
  TModalResult MessageDlg(const QString& text, TMsgDlgType, TMsgDlgButtons buttons) override {
    Shown << text;
    return (buttons & mbYes) ? TModalResult::mrYes : TModalResult::mrOk;
  }
  void ShowException(const QString& message) override { Shown << message; }
  void ShowModal(QDialog&) override {}
  QString GetOpenFileName(const QString&) override { return {}; }
  QString GetExistingDirectory(const QString&) override { return {}; }
  QString GetOpenFileNameIn(const QString&, const QString&, int&) override { return {}; }
  QString GetSaveFileName(const QString&, const QString&, const QString&) override { return {}; }
  QStringList Shown;
};

}  // namespace quillfer
