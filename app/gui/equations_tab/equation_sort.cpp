#include "app/gui/equations_tab/equation_sort.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QTreeWidget>

#include "app/core/equations/equation_library.h"
#include "app/gui/equations_tab/equation_links.h"
#include "app/gui/equations_tab/equation_selection.h"
#include "app/gui/equations_tab/equation_tree.h"
#include "app/gui/equations_tab/equation_tree_item.h"
#include "app/gui/shell/current_equation.h"
#include "app/gui/sort_window/sort_window.h"
#include "app/platform/dialog_service.h"

namespace quillfer {

bool TEquationSort::ApplyOrder() {
  TSortSelct1& sort = P.SortSelct1;
  // A new equation is kept only by Save: a new order would post it past Save's checks.
  FSelection.DropUnsavedNewEquation();
  TEquationOrder::TBy by = TEquationOrder::TBy::Name;
  QString group;
  if (sort.RDSORT2->isChecked()) {
    by = TEquationOrder::TBy::DateCreated;
  } else if (sort.RDSORT3->isChecked()) {
    by = TEquationOrder::TBy::ID;
  } else if (sort.RDSORT4->isChecked()) {
    by = TEquationOrder::TBy::Group;
    // "All Groups" orders by group and shows every equation; a group shows its own only.
    group = sort.ChosenGroup();
  }
  // The order is a view of the saved equations: the header table, whose record is the current
  // equation, keeps its cursor and its order.
  TEquationOrder& order = FTree.Order();
  const bool regrouped = order.Group() != group;
  order.SetOrder(by);
  order.SetGroup(group);
  return regrouped;
}

bool TEquationSort::Search() {
  const QString text = P.SortSelct1.Edit1->text().trimmed();
  if (text.isEmpty()) return false;
  // The equation found becomes current; with no name at or after the text the current equation
  // stays.
  QTreeWidgetItem* found = P.TreeView1.topLevelItem(FTree.FindFileNameIndex2(text));
  if (!found) return false;
  FCurrent.Choose(tree_item::ID(found));
  return true;
}

void TEquationSort::SortBtnClick() {
  Dialogs().ShowModal(P.SortSelct1);
  if (P.SortSelct1.Cancelled()) return;
  // The views follow the current equation once the order stands.
  const TCurrentEquation::THold hold(FCurrent);
  const bool regrouped = ApplyOrder();
  const TEquationOrder& order = FTree.Order();
  // The items that came in with another group get their linked items.
  if (regrouped) FLinks.GetMatchData();
  // A group that holds no equation yet starts a new one in it, so that the panel never shows an
  // equation the lists do not.
  if (const QString group = P.SortSelct1.ChosenGroup();
      P.SortSelct1.RDSORT4->isChecked() && !group.isEmpty() && order.rowCount() == 0) {
    FSelection.SelectGroupItem(group);
    emit NewEquationNeeded();
    return;
  }
  // The current equation stays current in the new order, unless the order's group leaves it out:
  // the first equation shown is current then.
  if (FCurrent.ID() == 0 || order.RowOf(FCurrent.ID()) < 0) FCurrent.Choose(order.IDAt(0));
  P.TreeView1.setCurrentItem(nullptr);
  emit SelectionNeeded();
  // A search that finds an equation makes it current.
  Search();
}

}  // namespace quillfer
