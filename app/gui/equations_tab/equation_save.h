// Save: stores the current equation's document (its header, its variables) and its data
// table's first row, all in one commit, through the equation store. Every check runs before
// anything is written: the texts fit their fields, the name check, the name being free, every
// value being a number, and the formula naming no variable renamed away.
#pragma once

#include <QObject>
#include <utility>
#include <vector>

class QPushButton;
class QTabWidget;
class QTreeWidget;

namespace quillfer {

class TCurrentEquation;
class TDataTableDocument;
class TDataTableFile;
class TEquationDocument;
class TEquationLinks;
class TEquationTree;
class TSortSelct1;
class TWorkspace;

// The controls a Save reads and enables.
struct TEquationSaveParts {
  QObject& Frame;           // holds the field links of the header's edits and memos
  TSortSelct1& SortSelct1;  // shows every group again when the saved group lifts a group view
  QPushButton& OptnBtn;
  QTabWidget& TabControl1;  // the Data and Graphs tabs open after the first save
  QTreeWidget& TreeView1;   // selects the saved equation's own item
  // Of no use before the first save: Match, Delete, Sort and Print.
  std::vector<QPushButton*> FirstRunDisabled;
};

class TEquationSave : public QObject {
  Q_OBJECT
 public:
  // The tree and the links show the saved equation.
  TEquationSave(TWorkspace& workspace, TEquationDocument& document, TCurrentEquation& current,
                TDataTableDocument& open, TDataTableFile& tables, TEquationTree& tree,
                TEquationLinks& links, TEquationSaveParts parts)
      : FWork(workspace),
        FDocument(document),
        FCurrent(current),
        FOpen(open),
        FTables(tables),
        FTree(tree),
        FLinks(links),
        P(std::move(parts)) {}

  void Save();

 signals:
  // The lists and the tree are to select the saved equation.
  void SelectionNeeded();

 private:
  // Edits and memos bound to the header write back when they lose focus; Save takes what is
  // typed even when the focus never left them. False when a text was refused.
  bool WriteBackTypedText();
  // Shows the saved equation's links and selects it; true when the group shown left it out and
  // gave way to every group.
  bool ShowSavedEquation();
  void EnableAfterFirstSave();

  TWorkspace& FWork;
  TEquationDocument& FDocument;
  TCurrentEquation& FCurrent;
  TDataTableDocument& FOpen;
  TDataTableFile& FTables;
  TEquationTree& FTree;
  TEquationLinks& FLinks;
  TEquationSaveParts P;
};

}  // namespace quillfer
