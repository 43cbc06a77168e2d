#include "app/gui/equations_tab/equation_views.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <algorithm>

#include "app/core/equations/date_texts.h"
#include "app/core/equations/record_layouts.h"
#include "app/gui/equations_tab/current_equation.h"
#include "app/gui/equations_tab/equation_tree_item.h"
#include "app/gui/equations_tab/picture_loading.h"
#include "app/gui/main_window/main_window.h"
#include "app/gui/main_window/window_life.h"
#include "app/gui/print_window/print_window.h"
#include "app/platform/table_store.h"

namespace quillfer {

using namespace records;

void TEquationViews::SelectInLists() {
  // The lists and the tree take the user's choices from signals a selection made here does not
  // send (activated, itemClicked).
  const TCurrentEquation& current = *W.Current;
  const bool saved = current.Exists() && !current.IsNew();
  const QString name = saved ? current.Name() : QString();
  for (QComboBox* list : {W.CMBFILE, W.CMBXAXIS, W.CMBYAXIS})
    list->setCurrentIndex(saved ? list->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive)
                                : -1);
  // A linked item the user clicked shows the current equation as well and stays selected.
  QTreeWidgetItem* found = W.TreeView1->currentItem();
  if (found && (!saved || tree_item::ID(found) != current.ID())) found = nullptr;
  for (int i = 0; saved && !found && i < W.TreeView1->topLevelItemCount(); ++i)
    if (tree_item::ID(W.TreeView1->topLevelItem(i)) == current.ID())
      found = W.TreeView1->topLevelItem(i);
  if (found) {
    W.TreeView1->setCurrentItem(found);
    W.TreeView1->scrollToItem(found);
    QTreeWidgetItem* top = found;
    while (top->parent()) top = top->parent();
    W.TREE_INDEX = W.TreeView1->indexOfTopLevelItem(top);
  } else {
    W.TreeView1->setCurrentItem(nullptr);
    W.TreeView1->clearSelection();
    W.TREE_INDEX = std::max(0, W.CMBFILE->currentIndex());
  }
}

void TEquationViews::Follow() {
  const TCurrentEquation& current = *W.Current;
  const TTableStore& header = current.Header();
  const bool saved = current.Exists() && !current.IsNew();
  W.setWindowTitle(WindowCaption(current.Name()));
  SelectInLists();
  if (saved) {
    ShowStoredPicture(W.Image1, header.Value(Header::EqtnIcon).toByteArray());
    // The variable rows as stored: the document's Loaded, no edit.
    W.LoadVariables();
  } else {
    // A new equation starts from the grid that Add left; the chart offers its result only.
    for (QListWidget* list : {W.ListBox1, W.ListBox2}) {
      list->clear();
      list->addItem(QStringLiteral("Result"));
      list->setCurrentRow(0);
    }
  }
  const QString created = current.Exists() ? header.AsString(Header::DateCreated) : QString();
  W.Label6->setText(created.isEmpty() ? QStringLiteral(".") : SetupDate(created));
  W.Label10->clear();
  if (saved) {
    W.ListLinkedEquations(current.ID());
    W.OpenDataTable(current.Name());
    const QString group = header.AsString(Header::GroupName);
    if (!group.isEmpty()) W.SelectGroupItem(group);
  } else {
    W.Memo2->clear();
  }
  if (W.PrntEqtn1 && W.PrntEqtn1->isVisible()) W.PrntEqtn1->FollowCurrentEquation();
}

}  // namespace quillfer
