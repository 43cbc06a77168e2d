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
#include "app/gui/equations_tab/number_label.h"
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
class QTableView;
class QTableWidget;
class QTimer;
class QToolBar;
class QTreeWidget;
class QWidget;

namespace quillfer {

class TBindNavigator;
class TCurrentEquation;
class TEquationViews;
class TDataTab;
class TDocumentViews;
class TCsvExchange;
class TDataTableFile;
class TEquationCalculation;
class TEquationDeletion;
class TEquationEngine;
class TEquationLinks;
class TEquationSort;
class TEquationTree;
class TEquationSave;
class TEquationSelection;
class TGraphsTab;
class TGroup1;
class THelpWin1;
class TQuikStart1;
class TSetOptions1;
class TLanSharing;
class TVariableGrid;
class TOptionsFile;
class TPrntEqtn1;
class TRecordFiles;
class TSortSelct1;
class TTableStore;
class TWindowLife;
enum class TNavigateBtn;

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

  // -- calculation
  // The translator of the latest Go, Derivative or Integral press; each press makes a new one
  // that replaces and releases this one.
  std::unique_ptr<TEquationEngine> FTranslator;
  // Makes the translator of each press; the engine's own unless a test puts in another.
  std::function<std::unique_ptr<TEquationEngine>()> TranslatorFactory;
  int NORGPARN = 0;        // ")" counted by the last parenthesis check
  int NOLFPARN = 0;        // "(" counted by the last parenthesis check
  QString CURFIELD;        // name cell of the variable grid's last selected row; Match links to it
  qint64 CURFIELD_ID = 0;  // the equation whose grid row CURFIELD is: Match's receiving one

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
  bool FirstPaintPending() const;  // shown but not painted yet; the first paint opens an equation

  // -- other windows' state
  QString WKFILTER;  // file-type filter the options window gives its file dialogs

  // -- equation tree
  int TREE_INDEX = 0;  // position of the current equation in the list and the tree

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

  // -- controls: tabs and tool bar
  QTabWidget* TabControl1 = nullptr;  // the tabs filling the window
  QWidget* TabItem1 = nullptr;        // "Equations"
  QWidget* TabItem2 = nullptr;        // "Data": the current equation's data table
  TGraphsTab* TabItem3 = nullptr;     // "Graphs": the chart, its choices and its tool bar
  QToolBar* ToolBar1 = nullptr;       // the Equations tab's tool bar
  QPushButton* ClearBtn = nullptr;    // "Add": starts a new, unsaved equation
  QPushButton* SaveBtn = nullptr;     // "Save": stores the equation and its variables
  QPushButton* DeleteBtn = nullptr;   // "Delete Row": deletes the grid's current variable
  QPushButton* MatchBtn = nullptr;    // "Match": links an equation's result to CURFIELD
  QPushButton* DeleteBtn2 = nullptr;  // "Delete": the selected tree item's equation or link
  QPushButton* SortBtn = nullptr;     // "Sort": the sort window
  QPushButton* PrintBtn = nullptr;    // "Print": the print window
  QPushButton* GrpBtn = nullptr;      // "Groups": the groups window
  QComboBox* CMBGROUP = nullptr;      // group of the current equation
  QPushButton* OptnBtn = nullptr;     // "Options": enabled once the options file holds a record
  QPushButton* HelpBtn = nullptr;     // "Help": the help window
  QPushButton* QuitBtn = nullptr;     // "Quit": closes through the close query

  // -- controls: Equations tab, left panel (top to bottom) and equation tree
  QSplitter* Splitter1 = nullptr;      // between the left panel and the equation tree
  QWidget* Panel1 = nullptr;           // the left panel; resizing it re-lays its controls
  QTreeWidget* TreeView1 = nullptr;    // an item per equation, linked equations below it
  QLabel* Label0 = nullptr;            // caption of CMBFILE
  QComboBox* CMBFILE = nullptr;        // the equation list, by name; a choice makes it current
  QLabel* Label1 = nullptr;            // caption of Edit2
  QLineEdit* Edit2 = nullptr;          // the equation's name (FileName)
  QLabel* Label2 = nullptr;            // caption of Edit3
  QLineEdit* Edit3 = nullptr;          // description (FileDesc); typing marks unsaved work
  QLabel* Label8 = nullptr;            // caption of Image1
  QLabel* Image1 = nullptr;            // the equation's picture
  QLabel* Label5 = nullptr;            // caption of SpinBox1
  QSpinBox* SpinBox1 = nullptr;        // number of variable rows, 1 to 20; the grid follows
  TVariableGrid* StrGrid1 = nullptr;   // the document's variables: name, description, value
  QLineEdit* Edit1 = nullptr;          // the formula (Equation); Enter runs Go
  QComboBox* CMBOPER = nullptr;        // operators and functions inserted into Edit1
  QPlainTextEdit* Memo1 = nullptr;     // comment (EqtnComt): results and the user's notes
  QPushButton* GoBtn = nullptr;        // "Go": calculates the formula
  QPushButton* DervtvBtn = nullptr;    // "Derivative": by each variable the formula uses
  QPushButton* IntgrlBtn = nullptr;    // "Integral": by the variable typed first
  TNumberLabel* Label4 = nullptr;      // the result (EqntTotl)
  QLabel* Label6 = nullptr;            // date the equation was created
  QLabel* Label7 = nullptr;            // time of the last post (LastUpDated)
  QCheckBox* CHKUSESUBEQTN = nullptr;  // linked variables take the supplying equations' totals

  // -- controls: Data tab, status bar, clock
  QPlainTextEdit* Memo2 = nullptr;  // the Data tab's formula and its linked formulas
  QLabel* Label9 = nullptr;         // status bar text, left
  QLabel* Label3 = nullptr;         // the clock, right in the status bar
  QTimer* Timer1 = nullptr;         // ticks every second to refresh the clock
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
  void LoadVariables();     // the document's variable rows and the chart's lists as stored

  void UpDateOptionsFile();                   // writes every setting into the options file
  void SelectGroupItem(const QString& name);  // the first group entry equal to name, if any
  // Makes the equation's data table when missing and writes the equation into its first row.
  void CreateDataTable(const QString& name);

  // -- equation tree and links
  void LoadCMBFILE();          // makes the tree's items anew from the equations in the order shown
  void ShowCurrentEquation();  // every view shows the current equation (on Current's signal)
  void SelectCurrentEquation();  // the lists and the tree select the current equation
  int FindFileNameIndex(const QString& WrkFileName) const;   // top-level position of that name
  int FindFileNameIndex2(const QString& WrkFileName) const;  // first name at or after the text
  // Shows every link once under its primary; true when any link exists. WrkChldIdx named the
  // item part that holds the name; items are found by name whatever it says.
  bool GetMatchData(int WrkChldIdx);
  bool ListLinkedEquations(qint64 ID);  // Memo2 := that equation and the ones linked to it
  void TreeView1Click();                // makes the selected tree item's equation current

  // -- steps of data tables, charts, groups and start-up tips, called where those parts act;
  // the data-table ones live in main_window_data.cpp, the groups and tips ones in
  // main_window_hooks.cpp.
  void SetGridProperties();                 // applies the appearance to the data grid
  void OpenGroupsFile();                    // opens the groups file, which CMBGROUP follows
  void ShowStartupTips();                   // shows the start-up tips window
  void OpenDataTable(const QString& name);  // shows that equation's data table on the Data tab
  void CloseDataTable();  // a new equation's Data tab shows no table until Save makes one

  // -- data tables: the Data tab's datasets, controls, steps and handlers
  TTableStore* const ClientDataSet5 = &OpenTable->Table();  // the current equation's data table
  // A dependent's table while Calculate copies results.
  TTableStore* const ClientDataSet10 = &OpenTable->Dependent();
  QToolBar* ToolBar2 = nullptr;              // the Data tab's first row of tools
  QPushButton* ImportBtn = nullptr;          // "Import": a table from CSV text
  QPushButton* ExportBtn = nullptr;          // "Export": the table as CSV text
  TBindNavigator* BindNavigator1 = nullptr;  // record navigator on the open data table
  QPushButton* CalcBtn = nullptr;            // "Calculate": every row of the table
  QPushButton* ColmnTotalBtn = nullptr;      // "Total": a grid-only row of column sums
  QPushButton* PrintBtn3 = nullptr;          // "Print": prints the data table
  QComboBox* CMBSORT = nullptr;              // the column the rows are sorted by
  QPushButton* HelpBtn2 = nullptr;           // "Help"
  QToolBar* ToolBar4 = nullptr;              // the second row of tools, Memo2 first
  QPushButton* GoBtn2 = nullptr;             // "Go": calculates the selected row
  QCheckBox* CHKUSEDEP = nullptr;            // Calculate copies the linked results in first
  QPushButton* DeleteBtn3 = nullptr;         // "Delete": the selected row or the grid-only rows
  QPushButton* ColMeanBtn = nullptr;         // "Mean": a grid-only row of column means
  QLabel* Label10 = nullptr;                 // the result of the latest row calculation
  QTableView* StrGrid2 = nullptr;            // the data grid over the open data table
  // The Data tab's handlers live in TDataTab, which connects them itself.
  void CalcBtnClick();  // Calculate: every row of the open table
  TDataTab& DataTab() { return *FDataTab; }
  // -- LAN sharing: the network, its settings and the Share page
  TLanSharing& LanSharing() { return *FLanSharing; }

  // Whether the show handler has run (it runs once, at the first show).
  bool ShowHandlerRan() const { return FShowHandlerRan; }

 public slots:
  void FormShow();        // the start-up sequence, at the first show
  void FormPaint();       // the first paint selects the tree item at TREE_INDEX
  bool FormCloseQuery();  // asks about NEEDSAVE_FLG's changes; writes the window bounds
  void Timer1Timer();     // refreshes the clock
  void Panel1Resize();    // fits the left panel's controls to its width
  void QuitBtnClick();
  void ClearBtnClick();
  void GoBtnClick();
  void Edit1KeyDown(int key);  // Enter runs Go
  void DervtvBtnClick();
  void IntgrlBtnClick();
  void CMBOPERChange();                          // puts the chosen operator into Edit1
  void SpinBox1Change();                         // the grid takes the spin box's row count
  void StrGrid1SelectCell(int row, int column);  // sets CURFIELD
  void DeleteBtnClick();
  void Edit3Typing();          // the user typed a description: sets NEEDSAVE_FLG
  void MatchBtnClick();        // links the current equation's result to the selected item's
  void CHKUSESUBEQTNChange();  // linked results into the grid or stored values back, then Go
  void SortBtnClick();         // the sort window, then the lists in the chosen order
  void SaveBtnClick();
  void CMBFILEChange();            // the chosen equation becomes current
  void CMBGROUPChange();           // the chosen group is stored by the next Save
  void Image1DblClick();           // a picture file for the equation
  void DeleteBtn2Click();          // deletes the selected tree item's equation or link
  void TreeView1KeyDown(int key);  // Delete deletes as the Delete button does
  void GrpBtnClick();              // shows the groups window
  void ExportBtnClick();           // asks, chooses a file and writes the equation as CSV
  void ImportBtnClick();           // chooses a CSV file and imports it as a new equation

  // -- options and help
  void OptnBtnClick();   // the options window, outside the first run and with saved equations
  void HelpBtnClick();   // the help window, at the page for what the user is doing
  void HelpBtn2Click();  // the Data tab's Help button: as HelpBtnClick
  void HelpBtn3Click();  // the Graphs tab's Help button: as HelpBtnClick

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateControls();
  void ConnectHandlers();
  void CreateDataTab();  // the Data tab's controls (before their handlers exist)
  void CloseTables();

  std::unique_ptr<TRecordFiles> FRecordFiles;
  std::unique_ptr<TOptionsFile> FOptionsFile;
  std::unique_ptr<TEquationCalculation> FCalculation;
  std::unique_ptr<TWindowLife> FLife;
  std::unique_ptr<TEquationTree> FTree;
  std::unique_ptr<TEquationLinks> FLinks;
  std::unique_ptr<TEquationSort> FSort;
  std::unique_ptr<TDataTableFile> FDataTables;
  std::unique_ptr<TEquationSelection> FSelection;
  std::unique_ptr<TEquationViews> FViews;
  std::unique_ptr<TEquationSave> FSave;
  std::unique_ptr<TEquationDeletion> FDeletion;
  std::unique_ptr<TDataTab> FDataTab;
  std::unique_ptr<TCsvExchange> FCsvExchange;
  bool FShowHandlerRan = false;
  TDocumentViews* FDocumentViews = nullptr;
  TLanSharing* FLanSharing = nullptr;
  void CreateSharing();
};

}  // namespace quillfer
