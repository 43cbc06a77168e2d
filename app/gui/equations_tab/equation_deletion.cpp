#include "app/gui/equations_tab/equation_deletion.h"

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <algorithm>

#include "app/core/equations/equation_document.h"
#include "app/core/equations/equation_library.h"
#include "app/core/equations/equation_names.h"
#include "app/core/equations/equation_store.h"
#include "app/core/equations/link_store.h"
#include "app/core/equations/record_layouts.h"
#include "app/core/workspace/workspace.h"
#include "app/gui/equations_tab/equation_links.h"
#include "app/gui/equations_tab/equation_tree.h"
#include "app/gui/equations_tab/equation_tree_item.h"
#include "app/gui/shell/current_equation.h"
#include "app/gui/shell/data_table_file.h"
#include "app/gui/shell/long_work.h"
#include "app/gui/sort_window/sort_window.h"
#include "app/platform/dialog_service.h"
#include "app/platform/file_commit.h"
#include "app/platform/table_store.h"

namespace quillfer {

using namespace records;

QString TEquationDeletion::EquationName(qint64 id) {
  const QString stored = StoredEquationName(FWork.Header(), id);
  return stored.isNull() ? FWork.Header().AsString(Header::FileName) : stored;
}

namespace {

// The item of that equation or link as the tree shows it now: a Save on the way may have filled
// the tree anew.
QTreeWidgetItem* ItemOf(QTreeWidget& tree, qint64 id, qint64 ownerId, const QString& field) {
  for (QTreeWidgetItemIterator it(&tree); *it; ++it) {
    QTreeWidgetItem* item = *it;
    if (tree_item::ID(item) != id || (item->parent() != nullptr) != (ownerId != 0)) continue;
    if (!ownerId || (tree_item::OwnerID(item) == ownerId && tree_item::LinkField(item) == field))
      return item;
  }
  return nullptr;
}

}  // namespace

void TEquationDeletion::DeleteSelected() {
  QTreeWidgetItem* item = P.TreeView1.currentItem();
  if (P.TreeView1.topLevelItemCount() == 0 || !item) return;
  const qint64 id = tree_item::ID(item);
  const bool linked = item->parent() != nullptr;
  const qint64 ownerId = linked ? tree_item::OwnerID(item) : 0;
  const QString field = linked ? tree_item::LinkField(item) : QString();
  if (!linked && TLinkStore(FWork).Supplies(id)) {
    Dialogs().MessageDlg(QStringLiteral("This Equation Result is used by another equation variable "
                                        "and will prevent Equation from Calculating properly."),
                         TMsgDlgType::mtWarning, mbOK);
    return;
  }
  if (Dialogs().MessageDlg(
          QStringLiteral("Do you want to Delete this Item and Sub Items below it - ") +
              EquationName(id) + QStringLiteral(" ?"),
          TMsgDlgType::mtWarning, mbYes | mbNo) != TModalResult::mrYes)
    return;
  // Another equation's deletion is written at once: the edit of the current one (a new one
  // included) is saved, dropped or stayed with first, as when moving to another equation. The
  // current equation's own edit goes with it.
  const bool ofCurrent = !linked && !FCurrent.IsNew() && FCurrent.ID() == id;
  if (!linked && !ofCurrent) {
    if (!FDocument.Pass(TOutsideAction::Delete)) return;
    item = ItemOf(P.TreeView1, id, ownerId, field);
    if (!item) return;
  }

  // The views show the equation that is current once the deletion is done, not the steps.
  const TCurrentEquation::THold hold(FCurrent);
  // The current equation deleted gives way to the one after it in the lists, not in the
  // header table's own order.
  const TEquationOrder& order = FTree.Order();
  const int row = ofCurrent ? order.RowOf(id) : -1;
  if (!linked) {
    // By key: the current equation stays current unless it is the one deleted. Its item, with
    // the items below it, leaves the tree as the equation leaves the header table.
    const QString deleted = StoredEquationName(FWork.Header(), id);
    if (deleted.isNull()) return;
    DeleteEquation(id, deleted);
    P.TreeView1.setUpdatesEnabled(false);
  } else {
    // The equation shown by a linked item stays; the header table is not moved to it. The item
    // is one link: its receiving variable tells it from another link of the same two equations.
    TLinkStore(FWork).Unlink(ownerId, id, field);
    P.TreeView1.setUpdatesEnabled(false);
    delete item;  // with the items below it
  }
  // The tree would make a neighbour current, perhaps another link of the same equation, which a
  // second Delete would then take; the current equation's own item is selected instead.
  P.TreeView1.setCurrentItem(nullptr);
  P.TreeView1.setUpdatesEnabled(true);
  if (ofCurrent) {
    FDocument.Clear(TEditPart::Header);
    FDocument.Clear(TEditPart::Variables);
    if (const int rows = order.rowCount(); row >= 0 && rows > 0)
      FCurrent.Choose(order.IDAt(std::min(row, rows - 1)));
  }
  if (!linked) AfterEquationDeleted();
  if (!ofCurrent) emit SelectionNeeded();
}

void TEquationDeletion::DeleteEquation(qint64 id, const QString& name) {
  // The record files of a library of thousands of equations take a moment to write: the window
  // shows how far it is, and Cancel leaves every file as it was.
  TLongWork work(P.Window, QStringLiteral("Deleting ") + name);
  // Its data table is set aside in the same commit.
  TEquationStore(FWork).DeleteEquation(
      id, [this](const QString& name, TFileCommit& commit) { FTables.SetAside(name, &commit); });
}

void TEquationDeletion::AfterEquationDeleted() {
  // A group view left without equations shows every group again.
  if (FTree.LiftGroupView(0)) {
    P.SortSelct1.ShowAllGroups();
    FLinks.GetMatchData();
  }
  if (FWork.Header().IsEmpty()) emit NewEquationNeeded();
}

}  // namespace quillfer
