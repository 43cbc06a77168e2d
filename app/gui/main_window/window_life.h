// The main window's own life: creation (folders and defaults), the start-up sequence when it
// is first shown, the first paint, the close query, the clock and the left panel's layout.
#pragma once

#include <QString>
#include <memory>

namespace quillfer {

class TFolderLock;
class TQuillfer1;

// The main window's caption: "Quillfer", and "Quillfer - " + the name once an equation is current.
QString WindowCaption(const QString& equationName);

class TWindowLife {
 public:
  explicit TWindowLife(TQuillfer1& window);
  ~TWindowLife();

  void FormCreate();
  void FormShow();
  void FormPaint();
  // False while there is unsaved typing, or when the user stops the saving of the open data
  // table's edits (the window stays, the file as it was).
  bool FormCloseQuery();
  void Timer1Timer();
  void Panel1Resize();
  void SetDefaultAppearance();

 private:
  void InstallDefaultPicture();
  // The style sheets shipped with the program, into the styles folder where they are missing.
  void InstallStyles();
  void NameLanPeer();
  void RestoreBounds();
  // Writes the open data table's edits before the window closes; false when the user stopped it.
  bool SaveOpenDataTable();
  void RemoveOlderRestoreLeftovers();
  // Fits the left panel's controls to its height, the variable grid giving up rows first.
  void FitPanelHeight();

  TQuillfer1& W;
  std::unique_ptr<TFolderLock> FLock;  // held from the create handler until the window goes
  bool FPainting = false;              // the first paint's handler is running
};

}  // namespace quillfer
