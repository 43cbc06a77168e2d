// Message dialogs and the default exception display go through one replaceable service, so
// that tests can answer the questions the program asks and see every message it shows.
#pragma once

#include <QString>
#include <functional>

class QDialog;

namespace quillfer {

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation };

enum TMsgDlgBtn : unsigned { mbYes = 1, mbNo = 2, mbOK = 4, mbCancel = 8 };
using TMsgDlgButtons = unsigned;

enum class TModalResult { mrNone, mrOk, mrCancel, mrYes, mrNo };

class TDialogService {
 public:
  virtual ~TDialogService() = default;
  // A modal message with the given buttons; answers the button pressed.
  virtual TModalResult MessageDlg(const QString& text, TMsgDlgType type,
                                  TMsgDlgButtons buttons) = 0;
  // Shows the message of an exception that reached an event handler (see RunHandler).
  virtual void ShowException(const QString& message) = 0;
  // Shows one of the program's own windows modally and returns once it is closed.
  virtual void ShowModal(QDialog& dialog) = 0;
  // The open-file dialog: the chosen file's path, or an empty text when cancelled. `filter`
  // lists the file types offered ("Pictures (*.png *.jpg)"); empty offers every file.
  virtual QString GetOpenFileName(const QString& filter) = 0;

  // -- options window: folder choice and the picture dialog
  // The folder-choice dialog with that title: the chosen folder, or an empty text when
  // cancelled.
  virtual QString GetExistingDirectory(const QString& title) = 0;
  // The open-file dialog opened in `folder` on the 1-based entry `filterIndex` of `filter`
  // (entries separated by ";;"); `filterIndex` receives the entry the dialog ended on. The
  // chosen file's path, or an empty text when cancelled.
  virtual QString GetOpenFileNameIn(const QString& filter, const QString& folder,
                                    int& filterIndex) = 0;
  // The save-file dialog: the chosen path, or an empty text when cancelled. It proposes the path
  // `proposed` and adds `defaultSuffix` to a name typed without one; an existing file is
  // replaced without a further question.
  virtual QString GetSaveFileName(const QString& proposed, const QString& filter,
                                  const QString& defaultSuffix) = 0;
};

// The service in use: the installed one, else the default one (the widget dialogs of the
// desktop, see widget_dialogs.h), else none that answers anything. Every call through
// it counts as open while it runs.
TDialogService& Dialogs();
// Whether a dialog of the service, or any other modal window, is open now: work that arrives
// from outside waits until the user has answered it.
bool ModalOpen();
// Installs a service (not owned); nullptr restores the default one.
void SetDialogService(TDialogService* service);
// The service used when none is installed (not owned), and the question whether a modal window
// outside the service is open.
void SetDefaultDialogService(TDialogService* service, std::function<bool()> modalWindowOpen);

}  // namespace quillfer
