// Sort on the main window: shows the sort window, then rebuilds the equation lists and the tree
// in the chosen order (and group) and selects the first equation whose name is not before the
// search text.
#pragma once

#include <QString>
#include <functional>
#include <utility>

class QComboBox;
class QTreeWidget;

namespace quillfer {

class TCurrentEquation;
class TEquationSelection;
class TSortSelct1;
class TWorkspace;

// The sort window, the controls the order shows in, and the window's steps a new order runs.
struct TEquationSortParts {
  TSortSelct1& SortSelct1;
  QComboBox& CMBGROUP;     // the groups the sort window offers
  QTreeWidget& TreeView1;  // where the search text is looked for
  bool& CANCEL_FLG;        // the sort window was cancelled
  bool& FRMOPTNS_FLG;      // link look-ups add to the Share page's tree
  std::function<int(const QString&)> FindFileNameIndex2;  // first name at or after the text
  // Brings the equation lists and the tree into the new order (true: the order and filter stand
  // as they were); false when they were refilled.
  std::function<bool(bool)> FollowOrder;
  std::function<void()> GetMatchData;   // lists the links of the equations
  std::function<void()> ClearBtnClick;  // starts a new equation
};

class TEquationSort {
 public:
  TEquationSort(TWorkspace& workspace, TCurrentEquation& current, TEquationSelection& selection,
                TEquationSortParts parts)
      : FWork(workspace), FCurrent(current), FSelection(selection), P(std::move(parts)) {}

  void SortBtnClick();

 private:
  void CopyGroups();
  // False when the order and filter chosen are the ones the header table has already.
  bool ApplyOrder();
  bool Search();  // true when it made the equation found current

  TWorkspace& FWork;
  TCurrentEquation& FCurrent;
  TEquationSelection& FSelection;
  TEquationSortParts P;
};

}  // namespace quillfer
