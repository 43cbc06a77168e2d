#include "app/gui/equations_tab/equation_views.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <algorithm>

#include "app/core/equations/date_texts.h"
#include "app/core/equations/record_layouts.h"
#include "app/gui/equations_tab/equation_links.h"
#include "app/gui/equations_tab/equation_selection.h"
#include "app/gui/equations_tab/equation_tree_item.h"
#include "app/gui/equations_tab/picture_loading.h"
#include "app/gui/print_window/print_window.h"
#include "app/gui/shell/current_equation.h"
#include "app/platform/table_store.h"

namespace quillfer {

QString WindowCaption(const QString& equationName) {
  return equationName.isEmpty() ? QStringLiteral("Quillfer")
                                : QStringLiteral("Quillfer - ") + equationName;
}

using namespace records;

void TEquationViews::SelectInLists() {
  // The lists and the tree take the user's choices from signals a selection made here does not
  // send (activated, itemClicked).
  const TCurrentEquation& current = FCurrent;
  const bool saved = current.Exists() && !current.IsNew();
  const QString name = saved ? current.Name() : QString();
  // A linked item the user clicked shows the current equation as well and stays selected.
  QTreeWidgetItem* found = P.TreeView1.currentItem();
  if (found && (!saved || tree_item::ID(found) != current.ID())) found = nullptr;
  // The tree shows the equations in the header table's order: the current one's own item is
  // mostly at its record's position, which spares reading every item before it.
  if (saved && !found) {
    QTreeWidgetItem* at = P.TreeView1.topLevelItem(current.Header().RecNo() - 1);
    if (at && tree_item::ID(at) == current.ID()) found = at;
  }
  for (int i = 0; saved && !found && i < P.TreeView1.topLevelItemCount(); ++i)
    if (tree_item::ID(P.TreeView1.topLevelItem(i)) == current.ID())
      found = P.TreeView1.topLevelItem(i);
  int position = -1;  // the current equation's top-level item in the tree
  if (found) {
    QTreeWidgetItem* top = found;
    while (top->parent()) top = top->parent();
    position = P.TreeView1.indexOfTopLevelItem(top);
  }
  for (QComboBox* list : {&P.CMBFILE, &P.CMBXAXIS, &P.CMBYAXIS})
    list->setCurrentIndex(saved ? ListPosition(*list, name, position) : -1);
  if (found) {
    P.TreeView1.setCurrentItem(found);
    P.TreeView1.scrollToItem(found);
    P.TREE_INDEX = position;
  } else {
    P.TreeView1.setCurrentItem(nullptr);
    P.TreeView1.clearSelection();
    P.TREE_INDEX = std::max(0, P.CMBFILE.currentIndex());
  }
}

void TEquationViews::Follow() {
  const TCurrentEquation& current = FCurrent;
  const TTableStore& header = current.Header();
  const bool saved = current.Exists() && !current.IsNew();
  P.Frame.setWindowTitle(WindowCaption(current.Name()));
  SelectInLists();
  if (saved) {
    ShowStoredPicture(&P.Image1, header.Value(Header::EqtnIcon).toByteArray());
    // The variable rows as stored: the document's Loaded, no edit.
    emit StoredVariablesNeeded();
  } else {
    // A new equation starts from the grid that Add left; the chart offers its result only.
    for (QListWidget* list : {&P.ListBox1, &P.ListBox2}) {
      list->clear();
      list->addItem(QStringLiteral("Result"));
      list->setCurrentRow(0);
    }
  }
  const QString created = current.Exists() ? header.AsString(Header::DateCreated) : QString();
  P.Label6.setText(created.isEmpty() ? QStringLiteral(".") : SetupDate(created));
  P.Label10.clear();
  if (saved) {
    FLinks.ListLinkedEquations(current.ID());
    emit DataTableNeeded(current.Name());
    const QString group = header.AsString(Header::GroupName);
    if (!group.isEmpty()) FSelection.SelectGroupItem(group);
  } else {
    P.Memo2.clear();
  }
  if (P.PrntEqtn1.isVisible()) P.PrntEqtn1.FollowCurrentEquation();
}

}  // namespace quillfer
