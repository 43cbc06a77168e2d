// Save: stores the current equation's document (its header, its variables) and its data
// table's first row, all in one commit, through the equation store. Every check runs before
// anything is written: the texts fit their fields, the name check, the name being free, every
// value being a number, and the formula naming no variable renamed away.
#pragma once

#include <functional>
#include <utility>
#include <vector>

class QObject;
class QPushButton;
class QTabWidget;

namespace quillfer {

class TCurrentEquation;
class TDataTableDocument;
class TDataTableFile;
class TEquationDocument;
class TSortSelct1;
class TWorkspace;

// The controls a Save reads and enables, and the window's steps it runs.
struct TEquationSaveParts {
  QObject& Frame;           // holds the field links of the header's edits and memos
  TSortSelct1& SortSelct1;  // shows every group again when the saved group lifts a group view
  QPushButton& OptnBtn;
  QTabWidget& TabControl1;  // the Data and Graphs tabs open after the first save
  // Of no use before the first save: Match, Delete, Sort and Print.
  std::vector<QPushButton*> FirstRunDisabled;
  // Shows the saved equation's links and selects it; true when the group shown left it out and
  // gave way to every group.
  std::function<bool()> ShowSavedEquation;
};

class TEquationSave {
 public:
  TEquationSave(TWorkspace& workspace, TEquationDocument& document, TCurrentEquation& current,
                TDataTableDocument& open, TDataTableFile& tables, TEquationSaveParts parts)
      : FWork(workspace),
        FDocument(document),
        FCurrent(current),
        FOpen(open),
        FTables(tables),
        P(std::move(parts)) {}

  void Save();

 private:
  // Edits and memos bound to the header write back when they lose focus; Save takes what is
  // typed even when the focus never left them. False when a text was refused.
  bool WriteBackTypedText();
  void EnableAfterFirstSave();

  TWorkspace& FWork;
  TEquationDocument& FDocument;
  TCurrentEquation& FCurrent;
  TDataTableDocument& FOpen;
  TDataTableFile& FTables;
  TEquationSaveParts P;
};

}  // namespace quillfer
