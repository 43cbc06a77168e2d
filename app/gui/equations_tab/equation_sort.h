// Sort on the main window: shows the sort window, then shows the equation lists and the tree in
// the chosen order (and group) and selects the first equation whose name is not before the
// search text.
#pragma once

#include <QString>
#include <functional>
#include <utility>

class QTreeWidget;

namespace quillfer {

class TCurrentEquation;
class TEquationOrder;
class TEquationSelection;
class TSortSelct1;

// The sort window, the controls the order shows in, and the window's steps a new order runs.
struct TEquationSortParts {
  TSortSelct1& SortSelct1;
  QTreeWidget& TreeView1;  // where the search text is looked for
  TEquationOrder& Order;   // the order and group the lists and the tree show
  std::function<int(const QString&)> FindFileNameIndex2;  // first name at or after the text
  std::function<void()> GetMatchData;                     // lists the links of the equations
  std::function<void()> ClearBtnClick;                    // starts a new equation
  std::function<void()> SelectCurrentEquation;            // the lists and the tree select it again
};

class TEquationSort {
 public:
  TEquationSort(TCurrentEquation& current, TEquationSelection& selection, TEquationSortParts parts)
      : FCurrent(current), FSelection(selection), P(std::move(parts)) {}

  void SortBtnClick();

 private:
  // Sets the order and group chosen; true when the group shown changed.
  bool ApplyOrder();
  bool Search();  // true when it made the equation found current

  TCurrentEquation& FCurrent;
  TEquationSelection& FSelection;
  TEquationSortParts P;
};

}  // namespace quillfer
