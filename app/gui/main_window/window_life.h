// The main window's own life: creation (folders and defaults), the start-up sequence when it
// is first shown, the first paint and the close query.
#pragma once

#include <QObject>
#include <QString>
#include <memory>

class QTabWidget;
class QWidget;

namespace quillfer {

class TCurrentEquation;
class TDataTableDocument;
class TEquationDocument;
class TEquationsTab;
class TFolderLock;
class TOptionsFile;
class TWindowServices;
class TWorkspace;

// The rest of the window the start-up and the close touch.
struct TWindowLifeParts {
  QWidget& Frame;    // the window, whose bounds are kept
  QTabWidget& Tabs;  // a first run offers only the Equations tab
  // Its picture, its first focus, its tree (the first paint opens the item at TREE_INDEX), the
  // buttons of no use on a first run and Options, enabled once the options file holds a record.
  TEquationsTab& EquationsTab;
  QString& ProfileText;  // this program's name among LAN peers
};

class TWindowLife : public QObject {
  Q_OBJECT

 public:
  TWindowLife(TWorkspace& workspace, TEquationDocument& document, TCurrentEquation& current,
              TDataTableDocument& open, TOptionsFile& options, TWindowServices& window,
              const TWindowLifeParts& parts, QObject* parent = nullptr);
  ~TWindowLife();

  void FormCreate();
  void FormShow();
  void FormPaint();
  // False while there is unsaved typing, or when the user stops the saving of the open data
  // table's edits (the window stays, the file as it was) or keeps them after a refused write.
  bool FormCloseQuery();
  void SetDefaultAppearance();

  // Shown but not painted yet: the first paint opens an equation.
  bool FirstPaintPending() const { return FIRST_TIME_FLG; }
  // Quit is dropping the equation's changes: the window closes, and the views that follow the
  // dropped edit open no data table (a full disk would refuse its first write and say so).
  bool QuitDropping() const { return QUITDROP_FLG; }

  // What the start-up sequence asks for, in its order.
 signals:
  void HeaderFileNeeded();
  void VariableFileNeeded();
  void MatchFileNeeded();
  // Not on a first run: the peers on the network, the transfers that waited for this start and
  // the data grid's appearance from the options.
  void PeersToFind();
  void WaitingTransfersToOffer();
  void GridToSetUp();
  void StartupTipsWanted();

 private:
  void InstallDefaultPicture();
  // The style sheets shipped with the program, into the styles folder where they are missing.
  void InstallStyles();
  void NameLanPeer();
  void RestoreBounds();
  // Writes the open data table's edits before the window closes; false when the user stopped it
  // or, the write refused, chose to stay with the edits.
  bool SaveOpenDataTable();
  // One message when the working folder or the data folder cannot be written.
  void ReportUnwritableFolders();
  void RemoveOlderRestoreLeftovers();

  TWorkspace& FWork;
  TEquationDocument& FDocument;
  TCurrentEquation& FCurrent;
  TDataTableDocument& FOpen;
  TOptionsFile& FOptions;
  TWindowServices& FWindow;
  TWindowLifeParts P;
  std::unique_ptr<TFolderLock> FLock;  // held from the create handler until the window goes
  bool FPainting = false;              // the first paint's handler is running
  bool FIRST_TIME_FLG = false;
  bool QUITDROP_FLG = false;
};

}  // namespace quillfer
