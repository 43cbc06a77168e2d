// The Equations tab: the page where an equation is named, typed, calculated, saved and linked to
// others. It makes and owns its tool bar, the left panel over the current equation and the
// equation tree, and the helpers that run their handlers; what belongs to the window or to the
// other tabs it asks for by its signals or reaches through the peers the window hands in.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

class QAbstractItemView;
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
class QToolBar;
class QTreeWidget;

namespace quillfer {

class TCurrentEquation;
class TDataTableDocument;
class TDataTableFile;
class TDocumentViews;
class TEquationCalculation;
class TEquationDeletion;
class TEquationDocument;
class TEquationLinks;
class TEquationOrder;
class TEquationSave;
class TEquationSelection;
class TEquationSort;
class TEquationTree;
class TEquationViews;
class TGroupList;
class TNumberLabel;
class TPrntEqtn1;
class TShareTab;
class TSortSelct1;
class TVariableGrid;
class TWindowServices;
class TWorkspace;
struct TTranslatorKeeper;

// What the tab works on that it does not own, known when it is made.
struct TEquationsTabSources {
  TWorkspace& Workspace;
  TEquationDocument& Document;  // the edit of the current equation, and the gate of every move
  TCurrentEquation& Current;    // every view of the tab follows it
  TDataTableDocument& Open;     // the current equation's open data table
  TWindowServices& Window;      // long work, the status bar, the equation list shown again
  QWidget& Frame;               // the window, whose caption names the equation
  QTabWidget& Tabs;             // the Data and Graphs tabs open after the first save
};

// The other tabs' controls and the window's companions the tab's views follow or fill; they are
// made after this tab, whose name and formula the Graphs tab shows.
struct TEquationsTabPeers {
  TDataTableFile& Tables;  // the equations' data table files
  TSortSelct1& SortSelct1;
  TPrntEqtn1& PrntEqtn1;
  QComboBox& CMBXAXIS;  // the Graphs tab's equation lists and variable lists
  QComboBox& CMBYAXIS;
  QListWidget& ListBox1;
  QListWidget& ListBox2;
  QPlainTextEdit& Memo2;           // the Data tab's formula and its linked formulas
  QLabel& Label10;                 // the Data tab's result of the latest row calculation
  QAbstractItemView& StrGrid2;     // the Data tab's grid
  QPointer<TShareTab>& ShareTab1;  // the Share page, whose tree follows the links
  TTranslatorKeeper& Translators;  // makes each press's translator and keeps the latest
};

class TEquationsTab : public QWidget {
  Q_OBJECT

 public:
  explicit TEquationsTab(const TEquationsTabSources& sources, QWidget* parent = nullptr);
  ~TEquationsTab() override;

  // Makes the helpers over the peers and connects the controls' handlers.
  void Connect(const TEquationsTabPeers& peers);
  // CMBGROUP offers these groups.
  void UseGroups(TGroupList& groups);
  // The equations the lists and the tree show, in their order; the group list follows them.
  TEquationOrder& Order();

  // -- controls the window reaches (the others are the tab's own, below)
  QPushButton* ClearBtn = nullptr;     // "Add": starts a new, unsaved equation
  QPushButton* SaveBtn = nullptr;      // "Save": stores the equation and its variables
  QPushButton* MatchBtn = nullptr;     // "Match": links an equation's result to CURFIELD
  QPushButton* DeleteBtn2 = nullptr;   // "Delete": the selected tree item's equation or link
  QPushButton* SortBtn = nullptr;      // "Sort": the sort window
  QPushButton* PrintBtn = nullptr;     // "Print": the print window
  QComboBox* CMBGROUP = nullptr;       // group of the current equation
  QPushButton* OptnBtn = nullptr;      // "Options": enabled once the options file holds a record
  QTreeWidget* TreeView1 = nullptr;    // an item per equation, linked equations below it
  QComboBox* CMBFILE = nullptr;        // the equation list, by name; a choice makes it current
  QLineEdit* Edit2 = nullptr;          // the equation's name (FileName)
  QLabel* Image1 = nullptr;            // the equation's picture
  QSpinBox* SpinBox1 = nullptr;        // number of variable rows, 1 to 20; the grid follows
  TVariableGrid* StrGrid1 = nullptr;   // the document's variables: name, description, value
  QLineEdit* Edit1 = nullptr;          // the formula (Equation); Enter runs Go
  QComboBox* CMBOPER = nullptr;        // operators and functions inserted into Edit1
  QPlainTextEdit* Memo1 = nullptr;     // comment (EqtnComt): results and the user's notes
  QPushButton* GoBtn = nullptr;        // "Go": calculates the formula
  QPushButton* DervtvBtn = nullptr;    // "Derivative": by each variable the formula uses
  QPushButton* IntgrlBtn = nullptr;    // "Integral": by the variable typed first
  QCheckBox* CHKUSESUBEQTN = nullptr;  // linked variables take the supplying equations' totals

  // Of no use on a first run, before an equation is saved: Match, Delete, Sort and Print.
  std::vector<QPushButton*> FirstRunDisabled() const;

  // -- state
  int NORGPARN = 0;        // ")" counted by the last parenthesis check
  int NOLFPARN = 0;        // "(" counted by the last parenthesis check
  QString CURFIELD;        // name cell of the variable grid's last selected row; Match links to it
  qint64 CURFIELD_ID = 0;  // the equation whose grid row CURFIELD is: Match's receiving one
  int TREE_INDEX = 0;      // position of the current equation in the list and the tree

  // -- equation tree, lists and links
  // The lists and the tree show the equations anew, with their links; the current equation
  // stays selected and the Share page's tree follows.
  void ShowEquationList();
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
  void FillShareTree();                 // the Share page's tree: the equations and their links
  // Opens the top-level item at TREE_INDEX, or the first; nothing when the tree is empty.
  void OpenItemAtTreeIndex();
  void SelectGroupItem(const QString& name);  // the first group entry equal to name, if any
  // The variable rows and the chart's lists as stored; the grid shows the stored values.
  void LoadVariables();

  // -- handlers
  void Panel1Resize();  // fits the left panel's controls to its width
  void ClearBtnClick();
  void GoBtnClick();
  void Edit1KeyDown(int key);  // Enter runs Go
  void DervtvBtnClick();
  void IntgrlBtnClick();
  void CMBOPERChange();                          // puts the chosen operator into Edit1
  void SpinBox1Change();                         // the grid takes the spin box's row count
  void StrGrid1SelectCell(int row, int column);  // sets CURFIELD
  void DeleteBtnClick();
  void Edit3Typing();          // the user typed a description: marks unsaved work
  void MatchBtnClick();        // links the current equation's result to the selected item's
  void CHKUSESUBEQTNChange();  // linked results into the grid or stored values back, then Go
  void SortBtnClick();         // the sort window, then the lists in the chosen order
  void SaveBtnClick();
  void CMBFILEChange();            // the chosen equation becomes current
  void CMBGROUPChange();           // the chosen group is stored by the next Save
  void Image1DblClick();           // a picture file for the equation
  void DeleteBtn2Click();          // deletes the selected tree item's equation or link
  void TreeView1KeyDown(int key);  // Delete deletes as the Delete button does

 signals:
  // -- the window's companions and its close
  void QuitRequested();
  void GroupsRequested();
  void OptionsRequested();
  void HelpRequested();
  void PrintRequested();
  // -- what the window keeps for the tab
  void NewEquationNeeded();                   // an empty, unsaved equation becomes current
  void MatchFileNeeded();                     // the link table, opened or made when missing
  void StoredVariablesNeeded();               // the variable rows and chart lists as stored
  void DataTableNeeded(const QString& name);  // that equation's table on the Data tab

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateControls();
  void ConnectHandlers();
  // What the helpers say happened or is wanted reaches the helper or the tab that acts on it.
  void ConnectHelpers();
  // Fits the left panel's controls to its height, the variable grid giving up rows first.
  void FitPanelHeight();

  const TEquationsTabSources S;
  // -- controls only the tab itself reaches
  QToolBar* ToolBar1 = nullptr;
  QPushButton* DeleteBtn = nullptr;  // "Delete Row": deletes the grid's current variable
  QPushButton* GrpBtn = nullptr;     // "Groups": the groups window
  QPushButton* HelpBtn = nullptr;    // "Help": the help window
  QPushButton* QuitBtn = nullptr;    // "Quit": closes through the close query
  QSplitter* Splitter1 = nullptr;    // between the left panel and the equation tree
  QWidget* Panel1 = nullptr;         // the left panel; resizing it re-lays its controls
  QLabel* Label0 = nullptr;          // caption of CMBFILE
  QLabel* Label1 = nullptr;          // caption of Edit2
  QLabel* Label2 = nullptr;          // caption of Edit3
  QLineEdit* Edit3 = nullptr;        // description (FileDesc); typing marks unsaved work
  QLabel* Label8 = nullptr;          // caption of Image1
  QLabel* Label5 = nullptr;          // caption of SpinBox1
  TNumberLabel* Label4 = nullptr;    // the result (EqntTotl)
  QLabel* Label6 = nullptr;          // date the equation was created
  QLabel* Label7 = nullptr;          // time of the last post (LastUpDated)
  // The helpers, each made after those it calls.
  std::unique_ptr<TEquationTree> FTree;
  std::unique_ptr<TEquationLinks> FLinks;
  std::unique_ptr<TEquationSelection> FSelection;
  std::unique_ptr<TEquationViews> FViews;
  std::unique_ptr<TEquationCalculation> FCalculation;
  std::unique_ptr<TEquationSort> FSort;
  std::unique_ptr<TEquationSave> FSave;
  std::unique_ptr<TEquationDeletion> FDeletion;
  TDocumentViews* FDocumentViews = nullptr;
  QPointer<TShareTab>* FShareTab = nullptr;  // the window's Share page, once connected
};

}  // namespace quillfer
