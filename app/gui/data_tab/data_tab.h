// The Data tab: the current equation's data table shown in its grid, calculated row by row with
// the equation, totalled, averaged, sorted, edited through the navigator and rebuilt when the
// equation's variables change. Each variable's values are in the column its record owns (see
// data_columns.h), whatever it is named and wherever it stands.
#pragma once

#include <QObject>
#include <QString>
#include <QVector>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "app/platform/table_fields.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;

namespace quillfer {

class TBindNavigator;
class TCurrentEquation;
class TDataTableDocument;
class TDataTableFile;
class TDataTableModel;
class TEquationDocument;
class TEquationEngine;
class TSortSelct1;
class TTableStore;
class TWindowServices;
class TWorkspace;
enum class TNavigateBtn;

// The window's controls and values the Data tab works with.
struct TDataTabParts {
  QTabWidget& TabControl1;  // the Data and Graphs tabs bring the table up to date
  QTableView& StrGrid2;     // the data grid
  QComboBox& CMBSORT;       // the column the rows are sorted by
  QPlainTextEdit& Memo2;    // its first line is the formula the rows are calculated with
  QLineEdit& Edit1;         // the equation's formula, Memo2's text when it has none
  QLabel& Label10;          // the latest row result
  QCheckBox& CHKUSEDEP;     // Calculate copies the linked results in first
  QComboBox& CMBGROUP;      // the groups the sort window lists
  QPushButton& GoBtn2;
  QPushButton& CalcBtn;
  QPushButton& ColmnTotalBtn;
  QPushButton& ColMeanBtn;
  QPushButton& DeleteBtn3;
  TBindNavigator& BindNavigator1;
  TSortSelct1* const& SortSelct1;
  std::function<bool()> FirstPaintPending;       // shown but not painted yet: the ID column shows
  std::unique_ptr<TEquationEngine>& Translator;  // the window's current translator
  // Makes the translators when set (tests), else the engine's own.
  const std::function<std::unique_ptr<TEquationEngine>()>& TranslatorFactory;
};

// The window's steps the Data tab calls.
struct TDataTabSteps {
  std::function<void()> DrawChart, OpenMatchFile;
};

class TDataTab : public QObject {
  Q_OBJECT
 public:
  TDataTab(TWorkspace& workspace, TEquationDocument& document, TCurrentEquation& current,
           TDataTableDocument& open, TWindowServices& window, TDataTableFile& files,
           const TDataTabParts& parts, TDataTabSteps steps);
  ~TDataTab() override;

  void ConnectHandlers();
  TDataTableModel* Model() const { return FModel; }

  void OpenDataTable(const QString& name);
  // Closes the open table, its changes saved, for a new equation, which has no table until Save
  // makes one: nothing done on the Data tab meanwhile can reach another equation's rows.
  void CloseDataTable();
  bool VariablesChanged() const;
  bool RestructureDataTable();
  void RefillSortLists(const QString& path);
  void SetGridProperties();

  void TabControl1Change();
  void GoBtn2Click();
  void CalcBtnClick();
  void BindNavigator1Click(TNavigateBtn which);
  void ColmnTotalBtnClick();
  void ColmnMeanBtnClick();
  void DeleteBtn3Click();
  void CMBSORTChange();
  void StrGrid2SelChanged();

  // Whether Calculate is running its rows (the window's other controls are disabled meanwhile).
  bool Calculating() const { return FCalculating; }

 private:
  // The variables of the grid, each with the position of the table column of its name (-1 when
  // the table has none).
  std::vector<std::pair<QString, int>> VariableColumns() const;
  // A new translator for a row calculation or a Calculate run, kept as the window's current one.
  TEquationEngine& NewRowTranslator();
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
  TDataTableFile& FFiles;
  TDataTabParts P;
  TDataTabSteps S;
  TDataTableModel* FModel = nullptr;
  bool FFollowing = false;  // the grid is being moved to the table's record: no move back
  bool FCalculating = false;
};

}  // namespace quillfer
