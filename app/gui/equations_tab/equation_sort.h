// Sort on the main window: shows the sort window, then shows the equation lists and the tree in
// the chosen order (and group) and selects the first equation whose name is not before the
// search text.
#pragma once

#include <QObject>
#include <utility>

class QTreeWidget;

namespace quillfer {

class TCurrentEquation;
class TEquationLinks;
class TEquationSelection;
class TEquationTree;
class TSortSelct1;

// The sort window, and the tree the search text is looked for in.
struct TEquationSortParts {
  TSortSelct1& SortSelct1;
  QTreeWidget& TreeView1;
};

class TEquationSort : public QObject {
  Q_OBJECT
 public:
  // The tree holds the order and group the lists and the tree show; the items that come in with
  // another group get their links.
  TEquationSort(TCurrentEquation& current, TEquationSelection& selection, TEquationTree& tree,
                TEquationLinks& links, TEquationSortParts parts)
      : FCurrent(current), FSelection(selection), FTree(tree), FLinks(links), P(std::move(parts)) {}

  void SortBtnClick();

 signals:
  // The group chosen holds no equation yet: a new one is to be started in it.
  void NewEquationNeeded();
  // The lists and the tree are to select the current equation in the new order.
  void SelectionNeeded();

 private:
  // Sets the order and group chosen; true when the group shown changed.
  bool ApplyOrder();
  bool Search();  // true when it made the equation found current

  TCurrentEquation& FCurrent;
  TEquationSelection& FSelection;
  TEquationTree& FTree;
  TEquationLinks& FLinks;
  TEquationSortParts P;
};

}  // namespace quillfer
