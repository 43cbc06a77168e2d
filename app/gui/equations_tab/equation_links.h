// Links between equations: the result of a supplying (secondary) equation stands for a variable
// of a receiving (primary) one. Match stores a link, the tree shows every link under its
// primary, the check box puts the linked results into the variable grid, and the Data tab lists
// the formulas linked to the current equation.
#pragma once

#include <QtGlobal>

namespace quillfer {

class TEquationTree;
class TQuillfer1;

class TEquationLinks {
 public:
  TEquationLinks(TQuillfer1& window, TEquationTree& tree) : W(window), FTree(tree) {}

  // Links the current equation's result to CURFIELD of the selected tree item's equation.
  void MatchBtnClick();
  // Whether the saved variables of the equation with that ID include one of that name.
  bool IsVariableOf(qint64 id, const QString& name);
  // Shows every link once, as an item under its primary's top-level item; true when the link
  // file holds any link.
  bool GetMatchData();
  // Puts the results linked to that primary into the variable rows' values; true when it has
  // links.
  bool SubstituteLinkedResults(qint64 ID);
  // Substitutes the linked results or brings the stored values back, then calculates.
  void CHKUSESUBEQTNChange();
  // The Data tab's memo: the current formula, then the formulas linked to that primary; true
  // when it has links.
  bool ListLinkedEquations(qint64 ID);

 private:
  void OpenLinks();
  // Moves the second header view to the equation of that ID.
  bool FindHeader(qint64 id);
  // Filters the link table to the links of one primary.
  void FilterByPrimary(qint64 ID);

  TQuillfer1& W;
  TEquationTree& FTree;
};

}  // namespace quillfer
