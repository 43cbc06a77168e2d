// The main window: its controls, its shared state, the owner of the current equation (which
// every view of an equation follows), and its handlers. The handlers keep their names; the work
// lives in the classes they forward to (record files, options file, equation calculation,
// window life).
#pragma once

#include <QDateTime>
#include <QMainWindow>
#include <QString>
#include <QVariant>
#include <array>
#include <functional>
#include <memory>

#include "app/core/data_tables/data_table_document.h"
#include "app/core/equations/equation_document.h"
#include "app/core/workspace/workspace.h"
#include "app/gui/shell/window_services.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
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

class TCurrentEquation;
class TDataTab;
class TEquationsTab;
class TDataTableFile;
class TEquationEngine;
class TGraphsTab;
class TGroup1;
class THelpWin1;
class TQuikStart1;
class TSetOptions1;
class TLanSharing;
class TOptionsFile;
class TPrntEqtn1;
class TRecordFiles;
class TSortSelct1;
class TTableStore;
class TWindowLife;

class TQuillfer1 : public QMainWindow, public TWindowServices {
  Q_OBJECT
  // The user's work: record tables, folders and options values; the window's views of its
  // tables below name it, so it is declared first.
  std::unique_ptr<TWorkspace> FWorkspace = std::make_unique<TWorkspace>();

 public:
  // Creates the controls and runs the create handler.
  explicit TQuillfer1(QWidget* parent = nullptr);
  ~TQuillfer1() override;

  TWorkspace& Workspace() { return *FWorkspace; }

  // -- what the objects working for the window ask of it (window_services.h)
  void ShowEquationList() override;
  void ShowStatus(const QString& text) override;
  QString StatusText() const override;
  void ReopenRecordFiles() override;
  bool Started() const override;
  TMainWorkPlace WorkPlace() override;
  std::unique_ptr<TEquationEngine> MakeTranslator() override;
  TEquationEngine& NewCurrentTranslator() override;

  // -- calculation
  // The translator of the latest Go, Derivative or Integral press; each press makes a new one
  // that replaces and releases this one.
  std::unique_ptr<TEquationEngine> FTranslator;
  // Makes the translator of each press; the engine's own unless a test puts in another.
  std::function<std::unique_ptr<TEquationEngine>()> TranslatorFactory;

  // -- unsaved work and start-up state
  // What the user edits of the current equation, and the one gate of every action from outside
  // that edit. The two flags below are views of it.
  TEquationDocument* const Document = new TEquationDocument(this);
  // The equation has changes only Save stores (typed texts, a result, the variables); the
  // close asks about them.
  TEditFlag NEEDSAVE_FLG{*Document, {TEditPart::Header, TEditPart::Variables}};
  TEditFlag NEEDSAVEDTL_FLG{*Document, {TEditPart::DataTable}};  // the open data table's edits
  // The open data table of the current equation, its path and rows (the file printing prints);
  // ClientDataSet5 and ClientDataSet10 are views of it.
  TDataTableDocument* const OpenTable = new TDataTableDocument(*FWorkspace, this);
  // Shown but not painted yet; the first paint opens an equation.
  bool FirstPaintPending() const override;

  // -- other windows' state
  QString WKFILTER;  // file-type filter the options window gives its file dialogs

  // -- printing
  QChar PRINT_SELCT =
      QLatin1Char('E');  // what Print prints: 'E' equations, 'D' the data table, 'G' the graph

  // -- tables, the workspace's
  // header table, EqtnHdr.cds: the current equation
  TTableStore* ClientDataSet1 = &FWorkspace->Header();
  // The current equation, by its ID: every view follows it when another is chosen.
  TCurrentEquation* Current = nullptr;
  TTableStore* ClientDataSet2 = &FWorkspace->Variables();  // variable table, EqtnDtl.cds
  TTableStore* ClientDataSet3 = &FWorkspace->Links();      // link table, EqtnMtch.cds
  TTableStore* ClientDataSet4 = &FWorkspace->Options();    // options table, Options.cds

  // -- companion windows
  TGroup1* Group1 = nullptr;  // "Group Maintenance": the groups that CMBGROUP offers

  // -- controls: tabs
  QTabWidget* TabControl1 = nullptr;  // the tabs filling the window
  // "Equations": the equation, its variables and calculation, the tool bar and the tree
  TEquationsTab* TabItem1 = nullptr;
  TDataTab* TabItem2 = nullptr;    // "Data": the current equation's data table
  TGraphsTab* TabItem3 = nullptr;  // "Graphs": the chart, its choices and its tool bar

  // -- controls: status bar, clock
  QLabel* Label9 = nullptr;  // status bar text, left
  QLabel* Label3 = nullptr;  // the clock, right in the status bar
  QTimer* Timer1 = nullptr;  // ticks every second to refresh the clock
  // How far a long work is (import, printing, backup ...), and the button that stops it: shown
  // in the status bar while one runs (long_work.h).
  QProgressBar* WorkProgress = nullptr;
  QPushButton* WorkCancelBtn = nullptr;

  // -- windows the main window opens
  TSortSelct1* SortSelct1 = nullptr;  // sort order, group and search of the equation lists

  // -- options, help and start-up tips windows
  TSetOptions1* SetOptions1 = nullptr;  // "Options for Quillfer", opened by OptnBtn
  THelpWin1* HelpWin1 = nullptr;        // "Help with Mirelle", opened by the Help buttons
  TQuikStart1* QuikStart1 = nullptr;    // "Getting Started", the start-up tips
  // -- printing: the print window and the Print buttons that open it on their tab
  TPrntEqtn1* PrntEqtn1 = nullptr;  // "Print Equations, Tables, and Graphs"
  void PrintBtnClick();             // Equations tab: the equation list
  void PrintBtn2Click();            // Graphs tab: the chart
  void PrintBtn3Click();            // Data tab: the data table

  // -- methods other windows call
  void OpenHeaderFile();    // opens or creates EqtnHdr.cds; a missing file is the first run
  void OpenVariableFile();  // opens or creates EqtnDtl.cds
  void OpenMatchFile();     // opens or creates EqtnMtch.cds
  // The document's variable rows and the chart's lists as stored; the grid shows the stored
  // values.
  void LoadVariables();

  void UpDateOptionsFile();  // writes every setting into the options file
  // Makes the equation's data table when missing and writes the equation into its first row.
  void CreateDataTable(const QString& name);

  // -- steps of data tables, groups and start-up tips, called where those parts act; the
  // data-table one goes to the Data tab, the groups and tips ones live in main_window_hooks.cpp.
  void OpenGroupsFile();                    // opens the groups file, which CMBGROUP follows
  void ShowStartupTips();                   // shows the start-up tips window
  void OpenDataTable(const QString& name);  // shows that equation's data table on the Data tab

  // -- data tables: the Data tab's open table and a dependent's
  TTableStore* const ClientDataSet5 = &OpenTable->Table();  // the current equation's data table
  // A dependent's table while Calculate copies results.
  TTableStore* const ClientDataSet10 = &OpenTable->Dependent();
  // -- LAN sharing: the network, its settings and the Share page
  TLanSharing& LanSharing() { return *FLanSharing; }

  // Whether the show handler has run (it runs once, at the first show).
  bool ShowHandlerRan() const { return FShowHandlerRan; }

 public slots:
  void FormShow();        // the start-up sequence, at the first show
  void FormPaint();       // the first paint selects the tree item at TREE_INDEX
  bool FormCloseQuery();  // asks about NEEDSAVE_FLG's changes; writes the window bounds
  void Timer1Timer();     // refreshes the clock
  void GrpBtnClick();     // shows the groups window

  // -- options and help
  void OptnBtnClick();   // the options window, outside the first run and with saved equations
  void HelpBtnClick();   // the help window, at the page for what the user is doing
  void HelpBtn3Click();  // the Graphs tab's Help button: as HelpBtnClick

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
  std::unique_ptr<TWindowLife> FLife;
  std::unique_ptr<TDataTableFile> FDataTables;
  bool FShowHandlerRan = false;
  TLanSharing* FLanSharing = nullptr;
  void CreateSharing();
};

}  // namespace quillfer
