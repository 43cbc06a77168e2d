// The main window: its controls, the shared state that the other windows read and write
// directly, and its handlers. The handlers keep their names; the work lives in the classes
// they forward to (record files, options file, equation calculation, window life).
#pragma once

#include <QDateTime>
#include <QMainWindow>
#include <QString>
#include <QVariant>
#include <array>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QTimer;
class QToolBar;
class QTreeWidget;
class QWidget;

namespace quillfer {

class TEquationCalculation;
class TEquationEngine;
class TOptionsFile;
class TRecordFiles;
class TTableStore;
class TWindowLife;

class TQuillfer1 : public QMainWindow {
  Q_OBJECT
 public:
  // Creates the controls and runs the create handler.
  explicit TQuillfer1(QWidget* parent = nullptr);
  ~TQuillfer1() override;

  // -- shared state
  std::unique_ptr<TEquationEngine> FTranslator;
  // Makes the translator of each press; the engine's own unless a test puts in another.
  std::function<std::unique_ptr<TEquationEngine>()> TranslatorFactory;
  int NORGPARN = 0;
  int NOLFPARN = 0;
  bool NEEDSAVE_FLG = false;
  bool NEEDSAVEDTL_FLG = false;
  int WINLEFT = 0, WINTOP = 0, WINHEIGHT = 0, WINWIDTH = 0;
  int TREE_INDEX = 0;
  QString CURFIELD;
  std::array<QString, 51> WKOLD_ARR;
  std::array<QString, 51> WKNEW_ARR;
  QString ROOTPATH;
  QString FILE_DELIM;
  QString FONT_NAME;
  QString DFLTICON_PATH;
  QString ICON_PATH;
  QString START_EQUATN;
  QString STYLE_NAME;
  QString FILE_PATH;
  QString LOCAL_USER;
  QString PRINT_FILE;
  QString RVCD_FPATH;
  QString SEND_FPATH;
  QChar FILE_DELIM2;
  QChar PRINT_SELCT;
  int TREEITEM_HEIGHT = 0;
  int FONT_SIZE = 0;
  QVariant MULTPLYFONT;
  quint32 FONT_COLOR = 0;
  bool SKIP_FLG = true;
  bool FIRSTDATA_FLG = false;
  bool CONNECTED_FLG = false;
  bool FRMOPTNS_FLG = false;
  bool RUNQKSTRT_FLG = false;
  bool FRMOPTIONS_FLG = false;
  bool FRMSORT_FLG = false;
  bool FIRST_TIME_FLG = false;
  bool CANCEL_FLG = false;
  QString STYLE_PATH;
  QString WKFILTER;
  // The LAN app profile's text, named at start-up.
  QString ProfileText;

  // -- tables
  TTableStore* ClientDataSet1 = nullptr;   // header table, EqtnHdr.cds
  TTableStore* ClientDataSet1b = nullptr;  // second header view
  TTableStore* ClientDataSet2 = nullptr;   // variable table, EqtnDtl.cds
  TTableStore* ClientDataSet2b = nullptr;  // second variable view
  TTableStore* ClientDataSet3 = nullptr;   // link table, EqtnMtch.cds
  TTableStore* ClientDataSet4 = nullptr;   // options table, Options.cds

  // -- controls
  QTabWidget* TabControl1 = nullptr;
  QWidget* TabItem1 = nullptr;
  QWidget* TabItem2 = nullptr;
  QWidget* TabItem3 = nullptr;
  QToolBar* ToolBar1 = nullptr;
  QPushButton* ClearBtn = nullptr;
  QPushButton* SaveBtn = nullptr;
  QPushButton* DeleteBtn = nullptr;
  QPushButton* MatchBtn = nullptr;
  QPushButton* DeleteBtn2 = nullptr;
  QPushButton* SortBtn = nullptr;
  QPushButton* PrintBtn = nullptr;
  QPushButton* GrpBtn = nullptr;
  QComboBox* CMBGROUP = nullptr;
  QPushButton* OptnBtn = nullptr;
  QPushButton* HelpBtn = nullptr;
  QPushButton* QuitBtn = nullptr;
  QSplitter* Splitter1 = nullptr;
  QWidget* Panel1 = nullptr;
  QTreeWidget* TreeView1 = nullptr;
  QLabel* Label0 = nullptr;
  QComboBox* CMBFILE = nullptr;
  QLabel* Label1 = nullptr;
  QLineEdit* Edit2 = nullptr;
  QLabel* Label2 = nullptr;
  QLineEdit* Edit3 = nullptr;
  QLabel* Label8 = nullptr;
  QLabel* Image1 = nullptr;
  QLabel* Label5 = nullptr;
  QSpinBox* SpinBox1 = nullptr;
  QTableWidget* StrGrid1 = nullptr;
  QLineEdit* Edit1 = nullptr;
  QComboBox* CMBOPER = nullptr;
  QPlainTextEdit* Memo1 = nullptr;
  QPushButton* GoBtn = nullptr;
  QPushButton* DervtvBtn = nullptr;
  QPushButton* IntgrlBtn = nullptr;
  QLabel* Label4 = nullptr;
  QLabel* Label6 = nullptr;
  QLabel* Label7 = nullptr;
  QCheckBox* CHKUSESUBEQTN = nullptr;
  QLabel* Label3 = nullptr;  // status-bar clock
  QLabel* Label9 = nullptr;
  QPlainTextEdit* Memo2 = nullptr;  // the Data tab's equation memo
  QComboBox* CMBXAXIS = nullptr;
  QComboBox* CMBYAXIS = nullptr;
  QListWidget* ListBox1 = nullptr;  // X variable names
  QListWidget* ListBox2 = nullptr;  // Y variable names
  QTimer* Timer1 = nullptr;

  // -- methods other windows call
  void SetDefaultAppearance();
  bool StripBlanks();
  bool VariableNamesUnique();
  bool ParenthesesBalanced(const QString& text);
  int VariableUsed(const QString& name) const;
  void OpenHeaderFile();
  void OpenVariableFile();
  void OpenMatchFile();
  void LoadVariables();
  void LoadOptions();
  void SaveWindowBounds();
  void UpDateOptionsFile();
  static QString FlopDate(const QDateTime& pDate);
  static QString SetupDate(const QString& WrkDate);
  // Event handlers shared by the datasets of one layout: each stamps the table that raised it.
  void ClientDataSet1NewRecord(TTableStore& table);
  void ClientDataSet1BeforePost(TTableStore& table);
  void ClientDataSet2NewRecord(TTableStore& table);
  void ClientDataSet2BeforePost(TTableStore& table);
  void ClientDataSet3NewRecord(TTableStore& table);

  // -- steps that the equation tree, links, data tables, charts, sharing, groups and tips
  // windows provide; until they are built they do nothing.
  void LoadCMBFILE();
  void GetMatchData(int mode);
  void ListLinkedEquations(qint64 id);
  void FindList();
  void SetGridProperties();
  void TreeView1Click();
  void OpenGroupsFile();
  void ShowStartupTips();
  void DrawChart();

  // Whether the show handler has run (it runs once, at the first show).
  bool ShowHandlerRan() const { return FShowHandlerRan; }

 public slots:
  void FormShow();
  void FormPaint();
  bool FormCloseQuery();
  void Timer1Timer();
  void Panel1Resize();
  void QuitBtnClick();
  void ClearBtnClick();
  void GoBtnClick();
  void Edit1KeyDown(int key);
  void DervtvBtnClick();
  void IntgrlBtnClick();
  void CMBOPERChange();
  void SpinBox1Change();
  void StrGrid1SelectCell(int row, int column);
  void DeleteBtnClick();
  void Edit3Typing();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateControls();
  void ConnectHandlers();
  void CloseTables();

  std::unique_ptr<TRecordFiles> FRecordFiles;
  std::unique_ptr<TOptionsFile> FOptionsFile;
  std::unique_ptr<TEquationCalculation> FCalculation;
  std::unique_ptr<TWindowLife> FLife;
  bool FShowHandlerRan = false;
};

}  // namespace quillfer
