/*
 * These are the fixture's test doubles and its life cycle. TScriptedDialogs records every message
 * in Shown and answers questions, modal windows and file or folder choices from queues, taking
 * each answer from the front. Any request the script did not provide for fails the test.
 * TFakeEngine writes its calls into a TLog shared with the fixture, so a test can read the log
 * after the engine is gone. SetUp moves into a temporary folder and installs the dialogs,
 * settings, screen and a modal-window watchdog; TearDown reports everything left unused and undoes
 * this setup.
 */
#include "app_fixture.h"

#include <QApplication>
#include <QDialog>
#include <QSettings>
#include <QWidget>

#include "app/core/workspace/workspace.h"
#include "app/gui/main_window/main_window.h"
#include "app/gui/shell/screen_area.h"
#include "drivers/window_inside.h"
#include "engine/runtime/exceptions.h"

namespace quillfer {

TModalResult TScriptedDialogs::MessageDlg(const QString& text, TMsgDlgType type,
                                          TMsgDlgButtons buttons) {
  Shown.push_back({text, type, buttons, false});
  if (WhileShown) WhileShown(text);
  if (!Answers.empty()) {
    const TModalResult answer = Answers.front();
    Answers.pop_front();
    return answer;
  }
  // With no scripted answer, a message offering only OK is acknowledged silently. Any other
  // unanswered question fails the test and returns No.
  if (buttons == mbOK) return TModalResult::mrOk;
  ADD_FAILURE() << "Unanswered question: " << text.toStdString();
  return TModalResult::mrNo;
}

void TScriptedDialogs::ShowException(const QString& message) {
  Shown.push_back({message, TMsgDlgType::mtError, mbOK, true});
}

void TScriptedDialogs::ShowModal(QDialog& dialog) {
  if (Modals.empty()) {
    ADD_FAILURE() << "Unexpected modal window: " << dialog.windowTitle().toStdString();
    return;
  }
  const auto script = std::move(Modals.front());
  Modals.pop_front();
  // The dialog is made non-modal so that show() returns and the script can drive it in this
  // thread.
  dialog.setWindowModality(Qt::NonModal);
  dialog.show();
  script(dialog);
  if (dialog.isVisible()) dialog.close();
}

QString TScriptedDialogs::GetOpenFileName(const QString&) {
  if (OpenFiles.empty()) {
    ADD_FAILURE() << "Unanswered open-file dialog";
    return QString();
  }
  const QString path = OpenFiles.front();
  OpenFiles.pop_front();
  return path;
}

QString TScriptedDialogs::GetExistingDirectory(const QString& title) {
  LastFolderTitle = title;
  if (Folders.empty()) {
    ADD_FAILURE() << "Unanswered folder choice: " << title.toStdString();
    return QString();
  }
  const QString folder = Folders.front();
  Folders.pop_front();
  return folder;
}

QString TScriptedDialogs::GetOpenFileNameIn(const QString& filter, const QString& folder,
                                            int& filterIndex) {
  LastOpenFileIn = {filter, folder, filterIndex};
  return GetOpenFileName(filter);
}

QString TScriptedDialogs::GetSaveFileName(const QString& proposed, const QString& filter,
                                          const QString& defaultSuffix) {
  SaveFileAsks.push_back({proposed, filter, defaultSuffix});
  if (SaveFiles.empty()) {
    ADD_FAILURE() << "Unanswered save-file dialog";
    return QString();
  }
  const QString path = SaveFiles.front();
  SaveFiles.pop_front();
  return path;
}

bool TFakeEngine::Add(const QString& name, double value) {
  // An add is refused when the name was already added; only the name is compared, and the stored
  // value is left unchanged.
  for (const auto& [n, v] : FLog->Added)
    if (n == name) return false;
  FLog->Added.emplace_back(name, value);
  return true;
}

bool TFakeEngine::SetValue(const QString& name, double value) {
  // The call is logged even when it fails. It never changes a stored value and reports true only
  // for a name added earlier.
  FLog->Calls.push_back(QStringLiteral("SetValue %1 %2").arg(name).arg(value));
  for (const auto& [n, v] : FLog->Added)
    if (n == name) return true;
  return false;
}

void TFakeEngine::CheckSyntax(const QString& text) {
  FLog->Calls.push_back(QStringLiteral("CheckSyntax ") + text);
  if (OnCheckSyntax) OnCheckSyntax(text);
}

QString TFakeEngine::Calculate(const QString& text) {
  FLog->Calls.push_back(QStringLiteral("Calculate ") + text);
  return OnCalculate ? OnCalculate(text) : QStringLiteral("0");
}

QString TFakeEngine::Derivative(const QString& formula, const QString& variable) {
  FLog->Calls.push_back(QStringLiteral("Derivative ") + formula + QLatin1Char(' ') + variable);
  return OnDerivative ? OnDerivative(formula, variable) : QString();
}

QString TFakeEngine::Integral(const QString& formula, const QString& variable) {
  FLog->Calls.push_back(QStringLiteral("Integral ") + formula + QLatin1Char(' ') + variable);
  return OnIntegral ? OnIntegral(formula, variable) : QString();
}

AppTest::AppTest() = default;
AppTest::~AppTest() = default;

void AppTest::SetUp() {
  ASSERT_TRUE(FFolder.isValid());
  FPreviousFolder = QDir::currentPath();
  // Tests use relative paths, so the process's current folder becomes the temporary folder;
  // TearDown switches back.
  ASSERT_TRUE(QDir::setCurrent(FFolder.path()));
  SetDialogService(&Dialogs);
  // Every test starts from the same user settings: a user who chose the password its peers pair
  // with and has paired with no one yet.
  QSettings settings(QStringLiteral("Quillfer"), QStringLiteral("Quillfer"));
  // The settings are cleared first so that choices made in one test cannot reach the next.
  settings.clear();
  settings.setValue(QStringLiteral("LAN/Password"), QStringLiteral("0864"));
  // A desktop screen; the offscreen platform's own is 800 x 600, smaller than the window.
  SetScreenArea([] { return QRect(0, 0, 1920, 1080); });
  qApp->setStyleSheet(QString());
  // A real modal window would block the test: close it and fail.
  FModalGuard.setInterval(50);
  // The guard checks every 50 ms. A modal widget found while no test expects one is closed, so the
  // event loop cannot block the run.
  QObject::connect(&FModalGuard, &QTimer::timeout, [this] {
    if (ModalWindowsExpected) return;
    if (QWidget* modal = QApplication::activeModalWidget()) {
      ADD_FAILURE() << "Unexpected modal window: " << modal->windowTitle().toStdString();
      modal->close();
    }
  });
  FModalGuard.start();
}

void AppTest::TearDown() {
  // The window is destroyed while the scripted dialogs are still installed, so any message it
  // shows on closing is recorded and reported below.
  CloseWindow();
  FModalGuard.stop();
  for (const auto& shown : Dialogs.Shown)
    ADD_FAILURE() << "Unexpected " << (shown.IsException ? "exception" : "dialog") << ": "
                  << shown.Text.toStdString();
  if (!Dialogs.Answers.empty())
    ADD_FAILURE() << Dialogs.Answers.size() << " scripted answer(s) were never asked for";
  if (!Dialogs.Modals.empty())
    ADD_FAILURE() << Dialogs.Modals.size() << " scripted window(s) were never shown";
  if (!Dialogs.OpenFiles.empty())
    ADD_FAILURE() << Dialogs.OpenFiles.size() << " scripted file choice(s) were never asked for";
  if (!Dialogs.Folders.empty())
    ADD_FAILURE() << Dialogs.Folders.size() << " scripted folder choice(s) were never asked for";
  if (!Dialogs.SaveFiles.empty())
    ADD_FAILURE() << Dialogs.SaveFiles.size()
                  << " scripted save-file choice(s) were never asked for";
  // The global dialog service and screen area are reset so that nothing calls into this fixture
  // after it is destroyed.
  SetDialogService(nullptr);
  SetScreenArea({});
  QDir::setCurrent(FPreviousFolder);
}

TQuillfer1& AppTest::StartWindow() {
  MakeWindow().show();
  return *Window;
}

TQuillfer1& AppTest::MakeWindow() {
  auto work = std::make_unique<TWorkspace>();
  auto window = std::make_unique<TQuillfer1>(*work);
  // The old window is destroyed here while its workspace, still held in FWork, exists; the old
  // workspace goes on the next line.
  Window = std::move(window);
  FWork = std::move(work);
  return *Window;
}

void AppTest::CloseWindow() {
  // The window refers to its workspace, so the window is released first.
  Window.reset();
  FWork.reset();
}

TWorkspace& AppTest::Work() const {
  // qFatal ends the process: calling Work before a window has been made is treated as a fault in
  // the test, not as a test failure.
  if (!FWork) qFatal("no window made");
  return *FWork;
}

void AppTest::UseFakeEngine(std::function<void(TFakeEngine&)> setup) {
  // A window must already exist. Each engine made by the factory shares EngineLog, so all engines
  // of one test write to the same log, and `setup` runs on each new engine.
  Inside(*Window).Translators().Factory = [log = EngineLog,
                                           setup]() -> std::unique_ptr<TEquationEngine> {
    auto engine = std::make_unique<TFakeEngine>(log);
    if (setup) setup(*engine);
    return engine;
  };
}

std::vector<TScriptedDialogs::TShown> AppTest::TakeDialogs() {
  std::vector<TScriptedDialogs::TShown> taken;
  // After the swap Shown is empty, so TearDown does not report the dialogs taken here.
  taken.swap(Dialogs.Shown);
  return taken;
}

QList<QVariantMap> ReadTable(const QString& path) {
  TTableStore table;
  table.SetFileName(path);
  table.Open();
  QList<QVariantMap> records;
  // Each record maps every field name of the table to its value at the current row.
  for (table.First(); !table.Eof(); table.Next()) {
    QVariantMap record;
    for (const TFieldDef& d : table.FieldDefs()) record[d.Name] = table.Value(d.Name);
    records << record;
  }
  table.Close();
  return records;
}

bool EngineCalculates() {
  try {
    auto translator = NewTranslator();
    translator->Add(QStringLiteral("x"), 1);
    translator->Calculate(QStringLiteral("x+1"));
    return true;
  } catch (const engine::ENotImplemented&) {
    return false;
  } catch (...) {
    return true;  // any other failure is for the test to show
  }
}

}  // namespace quillfer

namespace quillfer {

QString EngineDifferentiationGap() {
  try {
    // Any engine::Exception becomes its message; other exceptions propagate to the test.
    NewTranslator()->Derivative(QStringLiteral("x^2"), QStringLiteral("x"));
    return QString();
  } catch (const engine::Exception& e) {
    return QString::fromStdU16String(e.Message());
  }
}

}  // namespace quillfer
