// Fixture of the desktop program's tests: each test runs in an empty temporary working
// folder, answers the program's questions from a script, and fails when a dialog appears
// that the test did not take, or when a real modal window opens.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>
#include <QVariantMap>
#include <QVector>
#include <deque>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

#include "app/core/engine_door/equation_engine.h"
#include "app/platform/dialog_service.h"
#include "app/platform/table_store.h"
#include "table_records.h"

// Readable Qt text in test failures.
inline void PrintTo(const QString& s, std::ostream* os) {
  QString shown = s;
  shown.replace(QLatin1Char('\r'), QLatin1String("\\r"))
      .replace(QLatin1Char('\n'), QLatin1String("\\n"));
  *os << '"' << shown.toStdString() << '"';
}

namespace quillfer {

class TQuillfer1;
class TWorkspace;

// Dialogs recorded instead of shown; questions answered from a queue.
class TScriptedDialogs : public TDialogService {
 public:
  struct TShown {
    QString Text;
    TMsgDlgType Type = TMsgDlgType::mtWarning;
    TMsgDlgButtons Buttons = 0;
    bool IsException = false;
  };

  TModalResult MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons) override;
  void ShowException(const QString& message) override;
  // Shows the window without blocking and lets the next script act on it, as a user would
  // before it closes; a window that is still open afterwards is closed by its close box.
  void ShowModal(QDialog& dialog) override;
  QString GetOpenFileName(const QString& filter) override;

  std::vector<TShown> Shown;
  std::deque<TModalResult> Answers;
  // Runs while a message is shown, before it is answered: what happens while a dialog is open.
  std::function<void(const QString&)> WhileShown;
  std::deque<std::function<void(QDialog&)>> Modals;
  // Paths the open-file dialog answers with, in turn; an empty path cancels it.
  std::deque<QString> OpenFiles;

  // -- options window
  QString GetExistingDirectory(const QString& title) override;
  // Answers from OpenFiles; records what it was given and keeps the filter index.
  QString GetOpenFileNameIn(const QString& filter, const QString& folder,
                            int& filterIndex) override;
  // Folders the folder-choice dialog answers with, in turn; an empty text cancels it.
  std::deque<QString> Folders;
  QString LastFolderTitle;  // title of the latest folder-choice dialog
  struct TOpenFileIn {
    QString Filter, Folder;
    int FilterIndex = 0;
  };
  TOpenFileIn LastOpenFileIn;  // what the latest GetOpenFileNameIn was given
  // -- save-file dialog
  struct TSaveFileAsk {
    QString Proposed, Filter, DefaultSuffix;
  };
  QString GetSaveFileName(const QString& proposed, const QString& filter,
                          const QString& defaultSuffix) override;
  // What each save-file dialog was opened with.
  std::vector<TSaveFileAsk> SaveFileAsks;
  // Paths the save-file dialog answers with, in turn; an empty path cancels it.
  std::deque<QString> SaveFiles;
};

// A fake translator whose answers a test sets; it records what it was given.
class TFakeEngine : public TEquationEngine {
 public:
  struct TLog {
    std::vector<std::pair<QString, double>> Added;
    std::vector<QString> Calls;
  };
  explicit TFakeEngine(std::shared_ptr<TLog> log) : FLog(std::move(log)) {}

  std::function<QString(const QString&)> OnCalculate;
  std::function<void(const QString&)> OnCheckSyntax;
  std::function<QString(const QString&, const QString&)> OnDerivative;
  std::function<QString(const QString&, const QString&)> OnIntegral;

  bool Add(const QString& name, double value) override;
  bool SetValue(const QString& name, double value) override;
  void CheckSyntax(const QString& text) override;
  QString Calculate(const QString& text) override;
  QString Derivative(const QString& formula, const QString& variable) override;
  QString Integral(const QString& formula, const QString& variable) override;

 private:
  std::shared_ptr<TLog> FLog;
};

class AppTest : public ::testing::Test {
 protected:
  AppTest();
  ~AppTest() override;
  void SetUp() override;
  void TearDown() override;

  // Path of a file in the working folder.
  QString Path(const QString& name) const { return FFolder.filePath(name); }
  // Creates the main window in the working folder and shows it (running the start-up).
  TQuillfer1& StartWindow();
  // Creates the main window in the working folder with a workspace of its own, as the program
  // does, without showing it; it replaces the one made before.
  TQuillfer1& MakeWindow();
  // Destroys the window, closing its tables as the program does at exit, and then its workspace.
  void CloseWindow();
  // The workspace of the latest window made.
  TWorkspace& Work() const;
  // Makes every press use a fake translator configured by `setup`.
  void UseFakeEngine(std::function<void(TFakeEngine&)> setup = {});
  // The dialogs shown so far, taken so that the fixture does not report them.
  std::vector<TScriptedDialogs::TShown> TakeDialogs();

  TScriptedDialogs Dialogs;
  // Set by a test that shows a modal window without blocking, to see how the others behave;
  // the test closes it itself.
  bool ModalWindowsExpected = false;
  std::shared_ptr<TFakeEngine::TLog> EngineLog = std::make_shared<TFakeEngine::TLog>();

 private:
  // Outlives its window, as the program's does.
  std::unique_ptr<TWorkspace> FWork;

 protected:
  std::unique_ptr<TQuillfer1> Window;

 private:
  QTemporaryDir FFolder;
  QString FPreviousFolder;
  QTimer FModalGuard;
};

// Reads every record of a record file.
QList<QVariantMap> ReadTable(const QString& path);

// Whether the engine's translator calculates x+1 without raising ENotImplemented.
bool EngineCalculates();
// Empty when the engine differentiates x^2; otherwise the engine's message.
QString EngineDifferentiationGap();

}  // namespace quillfer
