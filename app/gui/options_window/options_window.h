// The options window "Options for Quillfer": the style, the look of the equation tree's items,
// the start-up equation, the print factor, the start-up tips, the data folder, the LAN page and
// backup and restore. Most controls write their option value the moment they change; Save
// writes every setting into the options file and rebuilds the tree when its look changed. Shown
// modeless by the main window's Options button.
#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>

class QCheckBox;
class QComboBox;
class QFontComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace quillfer {

class TWindowBackupRestore;
class TCurrentEquation;
class TEquationDocument;
class TOptionsFile;
class TShareTab;
class TTableStore;
class TWindowServices;
class TWorkspace;

// What the options window works on besides the workspace's values and folders: the objects of
// the window that a backup, a restore or a folder move touch.
struct TOptionsWindowParts {
  TEquationDocument& Document;
  TCurrentEquation& Current;
  TTableStore& OpenTable;  // the open data table, which a folder move takes along
  TOptionsFile& Options;
  TWindowServices& Window;
  const QComboBox& Equations;  // the equation list: the choices of the start-up equation
  QPointer<TShareTab> Share;   // the Share page, shown on the Share tab
};

// The 36 style files the Styles tab can list, by file name in the styles folder; it lists those
// that are there.
const QStringList& StyleFileNames();

// The first entry of the Styles tab: the program's own look, without a style file.
QString BuiltInLook();

// Said by Save once a restore has replaced the options file.
QString RestoredSettingsKept();

// The picture dialog's filter as the options hold it in WKFILTER ("Bitmap | *.bmp;|Icon | ...").
QString PictureFilter();
// That filter as the file dialog takes it ("Bitmap (*.bmp);;Icon (*.ico);;...").
QString DialogFilter(const QString& pairs);

class TSetOptions1 : public QWidget {
  Q_OBJECT
 public:
  TSetOptions1(QWidget* parent, TWorkspace& workspace, TOptionsWindowParts parts);
  ~TSetOptions1() override;

  // True while the window shows: the help window opens at the options page then.
  bool Showing() const { return FRMOPTIONS_FLG; }

  // Opened, and the start-up equation not changed since.
  bool FirstTime() const { return FIRST_TIME_FLG; }
  // The look of the tree items changed: Save rebuilds the tree.
  bool TreeLookChanged() const { return RFRSHTREE_FLG; }
  QString WKFOLDER;         // folder of the latest backup or restore, without a delimiter
  QString HLDFOLDER;        // folder the picture dialog opens in
  QString WKFILTER;         // file-type filter the picture dialog was given last
  int HLDFILTER_INDEX = 0;  // 1-based filter the picture dialog opens with

  // -- controls
  QTabWidget* TabControl1 = nullptr;  // tabs at the bottom: Styles, General, Share, Backup
  QWidget* TabItemStyles = nullptr;
  QWidget* TabItemGeneral = nullptr;
  // The LAN page: its share page (users, Connect, Send, the user name, the share tree) is
  // placed into this page.
  QWidget* TabItemShare = nullptr;
  QWidget* TabItemBackup = nullptr;
  QPushButton* SaveBtn = nullptr;  // "Save": writes every setting, rebuilds the tree if needed
  QPushButton* HelpBtn = nullptr;  // "Help": the help window at the options page
  // Styles tab
  QListWidget* ListBox1 = nullptr;  // the style files; a click applies one
  // General tab
  QLineEdit* Edit1 = nullptr;       // ICON_PATH; a double click opens the picture dialog
  QLabel* Label2 = nullptr;         // caption of Edit2
  QLineEdit* Edit2 = nullptr;       // FILE_PATH, the data folder; checked before it is taken
  QComboBox* CMBFILE2 = nullptr;    // the start-up equation, from the main window's list
  QPushButton* ClearBtn = nullptr;  // "Clear": no start-up equation
  QSpinBox* SpinBox1 = nullptr;     // TREEITEM_HEIGHT, 50 to 250
  QSpinBox* SpinBox2 = nullptr;     // FONT_SIZE, 12 to 40
  QComboBox* CMBFONTCLR = nullptr;  // FONT_COLOR, named colours
  QFontComboBox* TMSFMXFontNamePicker1 = nullptr;  // FONT_NAME
  QSpinBox* SpinBox3 = nullptr;                    // MULTPLYFONT, 2 to 7
  QCheckBox* CHKQKSTRT = nullptr;                  // RUNQKSTRT_FLG
  // Backup / Restore tab
  QGroupBox* GroupBox1 = nullptr;
  QRadioButton* RDBACKREST1 = nullptr;   // backup
  QRadioButton* RDBACKREST2 = nullptr;   // restore
  QPushButton* BackRestBtn = nullptr;    // "Backup" or "Restore"
  QWidget* Panel1 = nullptr;             // "Copying Files", shown while files are copied
  QProgressBar* CopyProgress = nullptr;  // in Panel1: how far a long copying is
  QPushButton* CopyCancelBtn = nullptr;  // in Panel1: stops it, leaving every file as it was

  // Position of a colour in CMBFONTCLR, added as "#AARRGGBB" when it is not a named one.
  int ColorIndex(quint32 argb);

  // -- backup and restore, over WKFOLDER
  void BackupFiles();
  void BackupDataTables();
  void RestoreFiles();

 public slots:
  void FormCreate();
  void FormShow();
  void FormClose();
  void ListBox1Click();
  void Edit1DblClick();
  void Edit2DblClick();
  void CMBFILE2Change();
  void ClearBtnClick();
  void SpinBox1Change();
  void SpinBox2Change();
  void SpinBox3Change();
  void CMBFONTCLRChange();
  void TMSFMXFontNamePicker1FontNameSelected();
  void CHKQKSTRTChange();
  void SaveBtnClick();
  void HelpBtnClick();
  void RDBACKREST1Change();
  void RDBACKREST2Change();
  void BackRestBtnClick();

 signals:
  void HelpRequested();  // the help window, at the page for what the user is doing
  void LookChanged();    // Save rebuilt the tree in a new look: the data grid takes it too
  // The data folder moved: that equation's data table, open before, opens from its new place.
  void DataTableNeeded(const QString& name);

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateControls();
  void CreateGeneralTab();
  void CreateBackupTab();
  void ConnectHandlers();
  // The styles of the list whose files are in the styles folder; the last one clicked stays
  // selected.
  void FillStyleList();
  // Why Save cannot take what the window shows, and the tab to show for it; empty when it can.
  // folder receives the data folder typed, in full.
  QString SaveRefusal(QString& folder, QWidget*& tab) const;
  // The font picker shows FONT_NAME, also a name this system lacks.
  void ShowFontName();
  // Shows "Copying Files" while the work runs.
  void Copying(void (TSetOptions1::*work)());
  // Moves the data tables into folder; false when nothing moved.
  bool MoveDataFolder(const QString& folder);

  TWorkspace& FWork;
  TOptionsWindowParts FParts;
  std::unique_ptr<TWindowBackupRestore> FBackup;
  bool FRMOPTIONS_FLG = false;  // set while the window shows
  bool FIRST_TIME_FLG = false;  // set at opening; cleared by the first change of CMBFILE2
  bool RFRSHTREE_FLG = false;   // the look of the tree items changed; Save rebuilds the tree
};

}  // namespace quillfer
