#include "app/gui/equations_tab/equation_deletion.h"

#include <QComboBox>
#include <QTreeWidget>

#include "app/core/equations/equation_names.h"
#include "app/core/equations/equation_store.h"
#include "app/core/equations/record_layouts.h"
#include "app/gui/data_tab/data_table_file.h"
#include "app/gui/equations_tab/current_equation.h"
#include "app/gui/equations_tab/equation_selection.h"
#include "app/gui/equations_tab/equation_tree_item.h"
#include "app/gui/main_window/main_window.h"
#include "app/gui/sort_window/sort_window.h"
#include "app/platform/dialog_service.h"
#include "app/platform/file_commit.h"
#include "app/platform/table_store.h"

namespace quillfer {

using namespace records;

bool TEquationDeletion::ResultInUse(qint64 id) {
  TTableStore& links = *W.ClientDataSet3;
  links.SetFilter(QString());
  return links.Locate(Links::SecondaryID, {id});
}

QString TEquationDeletion::EquationName(qint64 id) {
  const QString stored = StoredEquationName(*W.ClientDataSet1b, id);
  return stored.isNull() ? W.ClientDataSet1->AsString(Header::FileName) : stored;
}

void TEquationDeletion::DeleteSelected() {
  QTreeWidgetItem* item = W.TreeView1->currentItem();
  if (W.TreeView1->topLevelItemCount() == 0 || !item) return;
  const qint64 id = tree_item::ID(item);
  QTreeWidgetItem* parent = item->parent();
  if (!W.ClientDataSet3->Active()) W.OpenMatchFile();
  if (!parent && ResultInUse(id)) {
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

  QString deleted;
  if (!parent) {
    FSelection.DropUnsavedNewEquation();
    if (!W.ClientDataSet1->Locate(Header::ID, {id})) return;
    deleted = W.ClientDataSet1->AsString(Header::FileName);
    DeleteEquation(id);
  } else {
    // The equation shown by a linked item stays; the header table is not moved to it. The item
    // is one link: its receiving variable tells it from another link of the same two equations.
    DeleteLink(tree_item::OwnerID(item), id, tree_item::LinkField(item));
  }
  W.TreeView1->setUpdatesEnabled(false);
  delete item;  // with the items below it
  // The tree would make a neighbour current, perhaps another link of the same equation, which a
  // second Delete would then take; the current equation's own item is selected instead.
  W.TreeView1->setCurrentItem(nullptr);
  W.TreeView1->setUpdatesEnabled(true);
  W.ClientDataSet3->SetFilter(QString());
  W.NEEDSAVE_FLG = false;
  if (!parent)
    AfterEquationDeleted(deleted);
  else
    W.SelectCurrentEquation();
}

void TEquationDeletion::DeleteEquation(qint64 id) {
  // Its data table is set aside in the same commit.
  TEquationStore(W.Workspace())
      .DeleteEquation(id, [this](const QString& name, TFileCommit& commit) {
        FTables.SetAside(name, &commit);
      });
}

void TEquationDeletion::DeleteLink(qint64 primaryId, qint64 secondaryId, const QString& field) {
  TTableStore& links = *W.ClientDataSet3;
  TTableRollback rollback;
  rollback.Keep(links);
  links.SetFilter(FieldEquals(Links::PrimaryID, primaryId) + QStringLiteral(" And ") +
                  FieldEquals(Links::SecondaryID, secondaryId) + QStringLiteral(" And ") +
                  FieldEquals(Links::ComFieldNam, field));
  if (links.IsEmpty()) return;
  links.First();
  links.Delete();
  TFileCommit commit(W.ROOTPATH);
  commit.WriteTable(links);
  commit.Commit();
  rollback.Release();
}

void TEquationDeletion::AfterEquationDeleted(const QString& name) {
  for (QComboBox* list : {W.CMBFILE, W.CMBXAXIS, W.CMBYAXIS}) {
    const int index = list->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0) list->removeItem(index);
  }
  TTableStore& header = *W.ClientDataSet1;
  // A group view left without equations shows every group again.
  if (header.IsEmpty() && !header.Filter().isEmpty()) {
    header.SetFilter(QString());
    W.SortSelct1->ShowAllGroups();
    W.LoadCMBFILE();
    W.FRMOPTNS_FLG = false;
    W.GetMatchData(2);
  }
  if (header.IsEmpty()) {
    W.ClearBtnClick();
    return;
  }
  // The grid must not keep the deleted equation's variables: a Save would give them to the
  // equation that is now current.
  W.Current->Moved();
}

}  // namespace quillfer
