// Links between equations: the result of a supplying (secondary) equation stands for a variable
// of a receiving (primary) one. Match stores a link, the tree shows every link under its
// primary, the check box puts the linked results into the variable grid, and the Data tab lists
// the formulas linked to the current equation.
#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtGlobal>
#include <optional>
#include <utility>

#include "app/gui/equations_tab/equation_tree_item.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QTreeWidget;

namespace quillfer {

class TCurrentEquation;
class TEquationDocument;
class TEquationTree;
class TShareTab;
class TWorkspace;

// The controls the links are chosen in and shown by.
struct TEquationLinksParts {
  QTreeWidget& TreeView1;
  // The variable grid's row Match links to, and its equation.
  const QString& CURFIELD;
  const qint64& CURFIELD_ID;
  const QPointer<TShareTab>& ShareTab1;
  QCheckBox& CHKUSESUBEQTN;  // the linked results stand in the variable grid
  QPlainTextEdit& Memo2;     // the Data tab's formula and its linked formulas
  QLineEdit& Edit1;          // the formula typed
};

class TEquationLinks : public QObject {
  Q_OBJECT
 public:
  TEquationLinks(TWorkspace& workspace, TEquationDocument& document, TCurrentEquation& current,
                 TEquationTree& tree, TEquationLinksParts parts)
      : FWork(workspace),
        FDocument(document),
        FCurrent(current),
        FTree(tree),
        P(std::move(parts)) {}

  // Links the current equation's result to CURFIELD of the selected tree item's equation.
  void MatchBtnClick();
  // Whether the saved variables of the equation with that ID include one of that name.
  bool IsVariableOf(qint64 id, const QString& name);
  // Lists every link into the Share page's tree instead; the main tree keeps its items and its
  // selection.
  void FillShareTree();
  // Shows every link once, as an item under its primary's top-level item; true when the link
  // file holds any link.
  bool GetMatchData();
  // After a Save of the equation with that ID: the links that feed it listed anew under its
  // item, and the linked items that show it showing what it holds now; the other items stay.
  void FollowSavedEquation(qint64 id);
  // Puts the results linked to that primary into the variable rows' values; true when it has
  // links.
  bool SubstituteLinkedResults(qint64 ID);
  // Substitutes the linked results or brings the stored values back, then calculates.
  void CHKUSESUBEQTNChange();
  // The Data tab's memo: the current formula, then the formulas linked to that primary; true
  // when it has links.
  bool ListLinkedEquations(qint64 ID);

 signals:
  // The lists and the tree are to select the current equation again.
  void SelectionNeeded();
  // The variable rows are to show the stored values again.
  void StoredVariablesNeeded();
  // The formula is to be calculated with the values the grid now shows.
  void CalculationNeeded();

 private:
  // The stored header of that ID, read by key.
  std::optional<TEquationItemData> FindHeader(qint64 id);
  // Every stored header by its ID, of every group, read at once for a walk of all the links.
  QHash<qint64, TEquationItemData> StoredHeaders();

  TWorkspace& FWork;
  TEquationDocument& FDocument;
  TCurrentEquation& FCurrent;
  TEquationTree& FTree;
  TEquationLinksParts P;
  // Set only while FillShareTree lists: the look-ups add to the Share page's tree.
  bool FRMOPTNS_FLG = false;
};

}  // namespace quillfer
