// The Data tab: the page that shows the current equation's data table in its grid, calculates
// it row by row with the equation, totals, averages, sorts, edits it through the navigator,
// exchanges it as CSV text and rebuilds it when the equation's variables change. It makes and
// owns its two rows of tools and the grid, and runs their handlers; what belongs to the window
// or the other tabs (help, printing, the chart, the link file) it asks for by its signals. Each
// variable's values are in the column its record owns (see data_columns.h), whatever it is
// named and wherever it stands.
#pragma once

#include <QString>
#include <QWidget>
#include <memory>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QToolBar;

namespace quillfer {

class TBindNavigator;
class TCsvExchange;
class TCurrentEquation;
class TDataTableDocument;
class TDataTableFile;
class TDataTableModel;
class TEquationDocument;
class TWindowServices;
class TWorkspace;
enum class TNavigateBtn;

// What the tab works with that it does not own.
struct TDataTabSources {
  TWorkspace& Workspace;        // the record tables, the options values
  TEquationDocument& Document;  // the user's edit, which every action passes first
  TCurrentEquation& Current;    // the equation whose table is shown
  TDataTableDocument& Open;     // its open data table
  TWindowServices& Window;      // long work, the status bar, translators
  // The Equations tab's formula, the memo's text when it has none, and the picture it shows,
  // which an export writes.
  const QLineEdit& Formula;
  const QLabel& Picture;
};

class TDataTab : public QWidget {
  Q_OBJECT
 public:
  explicit TDataTab(const TDataTabSources& sources, QWidget* parent = nullptr);
  ~TDataTab() override;

  // -- what the window and the other tabs show here or read
  QPlainTextEdit* Memo2 = nullptr;  // the formula the rows are calculated with, linked ones below
  QLabel* Label10 = nullptr;        // the result of the latest row calculation
  QTableView* StrGrid2 = nullptr;   // the data grid over the open data table
  QComboBox* CMBSORT = nullptr;     // the column the rows are sorted by

  TDataTableModel* Model() const { return FModel; }

  void OpenDataTable(const QString& name);
  // Closes the open table, its changes saved, for a new equation, which has no table until Save
  // makes one: nothing done on the Data tab meanwhile can reach another equation's rows.
  void CloseDataTable();
  bool VariablesChanged() const;
  bool RestructureDataTable();
  void RefillSortLists(const QString& path);
  void SetGridProperties();  // the grid takes the appearance of the options

  // tab: the index the window's tabs show now (0 Equations, 1 Data, 2 Graphs).
  void TabControl1Change(int tab);
  void GoBtn2Click();
  void CalcBtnClick();
  void BindNavigator1Click(TNavigateBtn which);
  void ColmnTotalBtnClick();
  void ColmnMeanBtnClick();
  void DeleteBtn3Click();
  void CMBSORTChange();
  void StrGrid2SelChanged();
  void ExportBtnClick();  // asks, chooses a file and writes the equation as CSV
  void ImportBtnClick();  // chooses a CSV file and imports it as a new equation

  // Whether Calculate is running its rows (the window's other controls are disabled meanwhile).
  bool Calculating() const { return FCalculating; }

 signals:
  void HelpRequested();   // "Help": the help window at the Data page
  void PrintRequested();  // "Print": the print window on its data-table page
  // The table is up to date for the Graphs tab, which shows: its chart is drawn anew.
  void ChartWanted();
  // The link file is wanted open (Calculate reads the current equation's links).
  void LinksWanted();

 private:
  void CreateControls();
  void ConnectHandlers();
  // The variables of the grid, each with the position of the table column of its name (-1 when
  // the table has none).
  std::vector<std::pair<QString, int>> VariableColumns() const;
  // Tells the user and answers true when a variable of the grid has no column in the table.
  bool RefusedForMissingColumns();
  QString Formula() const;
  void CopyDependentResults();
  // The grid's variables renamed since they were saved ("a to base, ..."); empty for none.
  QString UnsavedRenames() const;
  void OpenLinks();
  // The open table's column of the variable that a link of the current equation names: the
  // variable of that stored name, whatever it is called in the grid now; -1 for none.
  int LinkedColumn(const QString& field) const;
  // Tells the user of the current equation's links that reach none of its variables.
  void ReportUnboundDependents();
  // The grid shows the table anew and selects its current record.
  void ShowCurrentRecord();
  void AddColumnRow(bool mean);
  // Every column but ID 200 wide; ID hidden when asked.
  void LayColumns(bool hideID);

  TWorkspace& FWork;
  TEquationDocument& FDocument;
  TCurrentEquation& FCurrent;
  TDataTableDocument& FOpen;
  TWindowServices& FWindow;
  const QLineEdit& FFormula;
  const std::unique_ptr<TDataTableFile> FFiles;
  std::unique_ptr<TCsvExchange> FCsv;

  QToolBar* ToolBar2 = nullptr;              // the first row of tools
  QPushButton* ImportBtn = nullptr;          // "Import": a table from CSV text
  QPushButton* ExportBtn = nullptr;          // "Export": the table as CSV text
  TBindNavigator* BindNavigator1 = nullptr;  // record navigator on the open data table
  QPushButton* CalcBtn = nullptr;            // "Calculate": every row of the table
  QPushButton* ColmnTotalBtn = nullptr;      // "Total": a grid-only row of column sums
  QPushButton* PrintBtn3 = nullptr;          // "Print": prints the data table
  QPushButton* HelpBtn2 = nullptr;           // "Help"
  QToolBar* ToolBar4 = nullptr;              // the second row of tools, Memo2 first
  QPushButton* GoBtn2 = nullptr;             // "Go": calculates the selected row
  QCheckBox* CHKUSEDEP = nullptr;            // Calculate copies the linked results in first
  QPushButton* DeleteBtn3 = nullptr;         // "Delete": the selected row or the grid-only rows
  QPushButton* ColMeanBtn = nullptr;         // "Mean": a grid-only row of column means
  TDataTableModel* FModel = nullptr;
  bool FFollowing = false;  // the grid is being moved to the table's record: no move back
  bool FCalculating = false;
};

}  // namespace quillfer
