// Deleting the equation or the link of the selected tree item, by the Delete button and by the
// Delete key alike. A top-level item is an equation: it goes with its variables, the links that
// feed it and its item, and its data table is moved aside. A linked item is a link: only that
// link and its item go.
#pragma once

#include <QObject>
#include <QString>
#include <utility>

class QTreeWidget;
class QTreeWidgetItem;

namespace quillfer {

class TCurrentEquation;
class TDataTableFile;
class TEquationDocument;
class TEquationLinks;
class TEquationTree;
class TSortSelct1;
class TWindowServices;
class TWorkspace;

// The controls a deletion changes.
struct TEquationDeletionParts {
  QTreeWidget& TreeView1;
  TSortSelct1& SortSelct1;  // shows every group again when a group view is left empty
  TWindowServices& Window;  // shows the progress of a long deletion
};

class TEquationDeletion : public QObject {
  Q_OBJECT
 public:
  // The tree holds the order the lists show and shows every group again when the group shown is
  // left empty; the links are listed anew for the items that come in then.
  TEquationDeletion(TWorkspace& workspace, TEquationDocument& document, TCurrentEquation& current,
                    TDataTableFile& tables, TEquationTree& tree, TEquationLinks& links,
                    TEquationDeletionParts parts)
      : FWork(workspace),
        FDocument(document),
        FCurrent(current),
        FTables(tables),
        FTree(tree),
        FLinks(links),
        P(std::move(parts)) {}

  void DeleteSelected();

 signals:
  // The lists and the tree are to select the current equation again.
  void SelectionNeeded();
  // The last equation went: a new one is to be started.
  void NewEquationNeeded();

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
  TEquationTree& FTree;
  TEquationLinks& FLinks;
  TEquationDeletionParts P;
};

}  // namespace quillfer
