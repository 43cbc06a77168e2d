// The main window: its controls, its shared state, the owner of the current equation (which
// every view of an equation follows), and its handlers. The handlers keep their names; the work
// lives in the classes they forward to (record files, options file, equation calculation,
// window life).
#pragma once

#include <QMainWindow>
#include <QString>
#include <memory>

#include "app/core/data_tables/data_table_document.h"
#include "app/core/equations/equation_document.h"
#include "app/core/workspace/workspace.h"
#include "app/gui/shell/translator_keeper.h"
#include "app/gui/shell/window_services.h"

class QTabWidget;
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
class TWindowStatusBar;

class TQuillfer1 : public QMainWindow, public TWindowServices {
  Q_OBJECT
  // The user's work: record tables, folders and options values, which the application keeps
  // beyond the window (controls bound to the tables may write to them as they go); the window's
  // views of its tables below name it, so it is declared first.
  TWorkspace& FWorkspace;

 public:
  // Creates the controls and runs the create handler.
  explicit TQuillfer1(TWorkspace& workspace, QWidget* parent = nullptr);
  ~TQuillfer1() override;

  // -- LAN sharing: the network, its settings and the Share page
  TLanSharing& LanSharing() { return *FLanSharing; }

  // -- what the objects working for the window ask of it (window_services.h)
  void ShowEquationList() override;
  void ShowStatus(const QString& text) override;
  QString StatusText() const override;
  void ReopenRecordFiles() override;
  bool Started() const override;
  TMainWorkPlace WorkPlace() override;
  std::unique_ptr<TEquationEngine> MakeTranslator() override;
  TEquationEngine& NewCurrentTranslator() override;
  // Shown but not painted yet; the first paint opens an equation.
  bool FirstPaintPending() const override;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Tests reach the window's parts through their drivers.
  friend class TWindowInside;

  void CreateControls();
  void CreateSharing();
  // The record files' and the start-up's wishes, to the tabs and the window's parts.
  void ConnectLife();
  void ConnectHandlers();
  void CloseTables();

  // -- steps the window's parts run
  void OpenDataTable(const QString& name);  // shows that equation's data table on the Data tab
  void ShowStartupTips();                   // shows the start-up tips window

  // -- handlers
  void FormShow();        // the start-up sequence, at the first show
  void FormPaint();       // the first paint selects the tree item at TREE_INDEX
  bool FormCloseQuery();  // asks about the equation's unsaved changes; writes the window bounds
  void GrpBtnClick();     // shows the groups window
  void OptnBtnClick();    // the options window, outside the first run and with saved equations
  void HelpBtnClick();    // the help window, at the page for what the user is doing
  // The Print buttons: each shows the print window on its tab.
  void PrintBtnClick();   // Equations tab: the equation list
  void PrintBtn2Click();  // Graphs tab: the chart
  void PrintBtn3Click();  // Data tab: the data table

  // Makes the translator of each press and keeps the latest.
  TTranslatorKeeper FTranslators;
  // What the user edits of the current equation, and the one gate of every action from outside
  // that edit.
  TEquationDocument* const Document = new TEquationDocument(this);
  // The open data table of the current equation, its path and rows (the file printing prints).
  TDataTableDocument* const OpenTable = new TDataTableDocument(FWorkspace, this);
  // The current equation, by its ID: every view follows it when another is chosen.
  TCurrentEquation* Current = nullptr;

  // -- controls
  QTabWidget* TabControl1 = nullptr;  // the tabs filling the window
  // "Equations": the equation, its variables and calculation, the tool bar and the tree
  TEquationsTab* TabItem1 = nullptr;
  TDataTab* TabItem2 = nullptr;           // "Data": the current equation's data table
  TGraphsTab* TabItem3 = nullptr;         // "Graphs": the chart, its choices and its tool bar
  TWindowStatusBar* StatusBar = nullptr;  // the status text, the clock, a long work's progress

  // -- companion windows
  TGroup1* Group1 = nullptr;            // "Group Maintenance": the groups that CMBGROUP offers
  TSortSelct1* SortSelct1 = nullptr;    // sort order, group and search of the equation lists
  TSetOptions1* SetOptions1 = nullptr;  // "Options for Quillfer", opened by OptnBtn
  THelpWin1* HelpWin1 = nullptr;        // "Help with Mirelle", opened by the Help buttons
  TQuikStart1* QuikStart1 = nullptr;    // "Getting Started", the start-up tips
  TPrntEqtn1* PrntEqtn1 = nullptr;      // "Print Equations, Tables, and Graphs"

  std::unique_ptr<TRecordFiles> FRecordFiles;
  std::unique_ptr<TOptionsFile> FOptionsFile;
  std::unique_ptr<TWindowLife> FLife;
  std::unique_ptr<TDataTableFile> FDataTables;
  TLanSharing* FLanSharing = nullptr;
  bool FShowHandlerRan = false;
};

}  // namespace quillfer
