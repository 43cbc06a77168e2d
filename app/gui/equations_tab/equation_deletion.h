// Deleting the equation or the link of the selected tree item, by the Delete button and by the
// Delete key alike. A top-level item is an equation: it goes with its variables, the links that
// feed it and its item, and its data table is moved aside. A linked item is a link: only that
// link and its item go.
#pragma once

#include <QString>
#include <functional>
#include <utility>

class QComboBox;
class QTreeWidget;
class QTreeWidgetItem;

namespace quillfer {

class TCurrentEquation;
class TDataTableFile;
class TEquationDocument;
class TEquationOrder;
class TEquationSelection;
class TSortSelct1;
class TWindowServices;
class TWorkspace;

// The controls a deletion changes, and the window's steps it runs.
struct TEquationDeletionParts {
  QTreeWidget& TreeView1;
  TEquationOrder& Order;    // the equations the lists and the tree show, in their order
  TSortSelct1& SortSelct1;  // shows every group again when a group view is left empty
  std::function<void()> SelectCurrentEquation;  // the lists and the tree select it again
  // Shows every group again when the group shown holds no equation; true when it did.
  std::function<bool()> LiftEmptyGroupView;
  std::function<void()> GetMatchData;   // lists the links of the equations
  std::function<void()> ClearBtnClick;  // starts a new equation
  TWindowServices& Window;              // shows the progress of a long deletion
};

class TEquationDeletion {
 public:
  TEquationDeletion(TWorkspace& workspace, TEquationDocument& document, TCurrentEquation& current,
                    TDataTableFile& tables, TEquationSelection& selection,
                    TEquationDeletionParts parts)
      : FWork(workspace),
        FDocument(document),
        FCurrent(current),
        FTables(tables),
        FSelection(selection),
        P(std::move(parts)) {}

  void DeleteSelected();

 private:
  // Name of the equation `id` for the confirmation: the saved one, else the current header's.
  QString EquationName(qint64 id);
  void DeleteEquation(qint64 id, const QString& name);
  // Shows the equation that is current after a deletion; the lists and the tree, views of the
  // saved equations, have lost the deleted one already.
  void AfterEquationDeleted();

  TWorkspace& FWork;
  TEquationDocument& FDocument;
  TCurrentEquation& FCurrent;
  TDataTableFile& FTables;
  TEquationSelection& FSelection;
  TEquationDeletionParts P;
};

}  // namespace quillfer
