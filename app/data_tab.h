// The Data tab: the current equation's data table shown in its grid, calculated row by row with
// the equation, totalled, averaged, sorted, edited through the navigator and rebuilt when the
// equation's variables change. Values travel between the variables and the table's columns by
// the columns' names; only a rebuild also carries a variable renamed in place.
#pragma once

#include <QObject>
#include <QString>
#include <QVector>
#include <functional>
#include <utility>
#include <vector>

#include "app/platform/table_fields.h"

namespace quillfer {

class TDataTableFile;
class TDataTableModel;
class TQuillfer1;
class TTableStore;
enum class TNavigateBtn;

// For each column of the layout `to`, the column of the layout `from` whose values it takes;
// -1 for none. A column takes the column of its own name and type. A variable renamed in place
// takes the old values too: the k-th variable of `to`, whose name `from` lacks, takes the k-th
// variable of `from` when `to` lacks that one's name.
std::vector<int> CarriedColumns(const QVector<TFieldDef>& from, const QVector<TFieldDef>& to);

class TDataTab : public QObject {
  Q_OBJECT
 public:
  TDataTab(TQuillfer1& window, TDataTableFile& files);
  ~TDataTab() override;

  // Builds the tab's controls into the main window's Data tab (before the handlers exist).
  static void CreateControls(TQuillfer1& window);
  void ConnectHandlers();
  TDataTableModel* Model() const { return FModel; }

  void OpenDataTable(const QString& name);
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
  void ClientDataSet5NewRecord(TTableStore& table);

  // Whether Calculate is running its rows (the window's other controls are disabled meanwhile).
  bool Calculating() const { return FCalculating; }

 private:
  // The variables of the grid, each with the position of the table column of its name (-1 when
  // the table has none).
  std::vector<std::pair<QString, int>> VariableColumns() const;
  // Calculates the table's current record with the formula and posts its Result.
  void CalculateCurrentRecord(const QString& formula,
                              const std::vector<std::pair<QString, int>>& variables);
  QString Formula() const;
  void CopyDependentResults();
  // The grid shows the table anew and selects its current record.
  void ShowCurrentRecord();
  void AddColumnRow(bool mean);
  // Every column but ID 200 wide; ID hidden when asked.
  void LayColumns(bool hideID);

  TQuillfer1& W;
  TDataTableFile& FFiles;
  TDataTableModel* FModel = nullptr;
  bool FFollowing = false;  // the grid is being moved to the table's record: no move back
  bool FCalculating = false;
  QString FLastText;         // the latest row's result as the engine wrote it
  double FLastResult = 0.0;  // and as the number stored
};

}  // namespace quillfer
