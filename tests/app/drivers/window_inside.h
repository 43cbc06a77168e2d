// What tests and benchmarks reach inside the main window beyond its controls: the edit of the
// current equation, the open data table, the translator of each press, and the steps a test
// runs directly that no input of the user's reaches on its own.
#pragma once

#include <QString>

class QWidget;

namespace quillfer {

class TDataTableDocument;
class TEquationDocument;
class TQuillfer1;
struct TTranslatorKeeper;

class TWindowInside {
 public:
  explicit TWindowInside(QWidget& window);

  TEquationDocument* Document() const;
  TDataTableDocument* OpenTable() const;
  // The latest press's translator and what makes the next one; a test swaps its factory.
  TTranslatorKeeper& Translators() const;

  // -- steps
  void OpenDataTable(const QString& name) const;
  void ShowStartupTips() const;
  void FormPaint() const;
  void UpDateOptionsFile() const;
  // Whether the show handler has run (it runs once, at the first show).
  bool ShowHandlerRan() const;

 private:
  TQuillfer1& FWindow;
};

inline TWindowInside Inside(QWidget& window) { return TWindowInside(window); }

}  // namespace quillfer
