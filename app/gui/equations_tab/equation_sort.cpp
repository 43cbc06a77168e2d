#include "app/gui/equations_tab/equation_sort.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTreeWidget>

#include "app/core/equations/record_layouts.h"
#include "app/core/workspace/workspace.h"
#include "app/gui/equations_tab/current_equation.h"
#include "app/gui/equations_tab/equation_selection.h"
#include "app/gui/equations_tab/equation_tree_item.h"
#include "app/gui/sort_window/sort_window.h"
#include "app/platform/dialog_service.h"
#include "app/platform/table_store.h"

namespace quillfer {

using namespace records;

void TEquationSort::CopyGroups() {
  // The sort window lists the groups the main window lists now; a chosen group stays chosen.
  P.SortSelct1.ListGroups(P.CMBGROUP);
}

bool TEquationSort::ApplyOrder() {
  TSortSelct1& sort = P.SortSelct1;
  TTableStore& header = FWork.Header();
  // A new equation is kept only by Save: a new order would post it past Save's checks.
  FSelection.DropUnsavedNewEquation();
  // The current equation stays current in the new order, unless the order's group leaves it out.
  const qint64 current = FCurrent.ID();
  // The table orders its records anew for each order or filter set: one that stands already is
  // not set again.
  QString order = Header::FileName, filter;
  if (sort.RDSORT2->isChecked()) {
    order = Header::DateCreated;
  } else if (sort.RDSORT3->isChecked()) {
    order = Header::ID;
  } else if (sort.RDSORT4->isChecked()) {
    order = Header::GroupName;
    // "All Groups" orders by group and shows every equation; a group shows its own only.
    if (const QString group = sort.ChosenGroup(); !group.isEmpty())
      filter = QStringLiteral("[GroupName] = ") + QuotedFilterValue(group);
  }
  const bool changed = header.Filter() != filter || header.IndexFieldNames() != order;
  if (header.Filter() != filter) header.SetFilter(filter);
  if (header.IndexFieldNames() != order) header.SetIndexFieldNames(order);
  if (sort.RDSORT4->isChecked()) header.First();
  if (current == 0 || !header.Locate(Header::ID, {current})) header.First();
  return changed;
}

bool TEquationSort::Search() {
  const QString text = P.SortSelct1.Edit1->text().trimmed();
  if (text.isEmpty()) return false;
  // The equation found becomes current; with no name at or after the text the current equation
  // stays.
  QTreeWidgetItem* found = P.TreeView1.topLevelItem(P.FindFileNameIndex2(text));
  if (!found) return false;
  FCurrent.Choose(tree_item::ID(found));
  return true;
}

void TEquationSort::SortBtnClick() {
  CopyGroups();
  Dialogs().ShowModal(P.SortSelct1);
  if (P.CANCEL_FLG) {
    P.CANCEL_FLG = false;
    return;
  }
  // Ordering and filtering walk the header table; the views follow where it ends, and not at
  // all when the current equation stays.
  const TCurrentEquation::THold hold(FCurrent);
  const bool reordered = ApplyOrder();
  P.FRMOPTNS_FLG = false;
  // Items kept in the new order keep their linked items; refilled ones get theirs.
  if (!P.FollowOrder(!reordered)) P.GetMatchData();
  // A group that holds no equation yet starts a new one in it, so that the panel never shows an
  // equation the lists do not.
  if (const QString group = P.SortSelct1.ChosenGroup();
      P.SortSelct1.RDSORT4->isChecked() && !group.isEmpty() && FWork.Header().IsEmpty()) {
    FSelection.SelectGroupItem(group);
    P.ClearBtnClick();
    return;
  }
  // A search that finds an equation makes it current.
  Search();
}

}  // namespace quillfer
