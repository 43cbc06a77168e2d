/*
 * Forwards each accessor and step to the member or method of the main window it wraps, so tests
 * reach state no control shows. The window is resolved once, at construction, and held by
 * reference, so the wrapper must not outlive it.
 */
#include "window_inside.h"

#include "app/core/options/options_file.h"
#include "app/gui/main_window/main_window.h"

namespace quillfer {

namespace {

// A widget that is not a TQuillfer1 stops the run with qFatal, so every forward below can use the
// reference without a check.
TQuillfer1& MainWindow(QWidget& window) {
  auto* main = qobject_cast<TQuillfer1*>(&window);
  if (!main) qFatal("not a main window");
  return *main;
}

}  // namespace

TWindowInside::TWindowInside(QWidget& window) : FWindow(MainWindow(window)) {}

TEquationDocument* TWindowInside::Document() const { return FWindow.Document; }
TDataTableDocument* TWindowInside::OpenTable() const { return FWindow.OpenTable; }
TTranslatorKeeper& TWindowInside::Translators() const { return FWindow.FTranslators; }

void TWindowInside::OpenDataTable(const QString& name) const { FWindow.OpenDataTable(name); }
void TWindowInside::ShowStartupTips() const { FWindow.ShowStartupTips(); }
void TWindowInside::FormPaint() const { FWindow.FormPaint(); }
void TWindowInside::UpDateOptionsFile() const { FWindow.FOptionsFile->UpDateOptionsFile(); }
bool TWindowInside::ShowHandlerRan() const { return FWindow.FShowHandlerRan; }

}  // namespace quillfer
