#include "app/equation_sort.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTreeWidget>

#include "app/current_equation.h"
#include "app/equation_tree_item.h"
#include "app/main_window.h"
#include "app/platform/dialog_service.h"
#include "app/platform/table_store.h"
#include "app/record_layouts.h"
#include "app/sort_window.h"

namespace quillfer {

using namespace records;

void TEquationSort::CopyGroups() {
  // The sort window lists the groups the main window lists now; a chosen group stays chosen.
  QComboBox* groups = W.SortSelct1->CMBGROUP2;
  const QString chosen = groups->currentIndex() >= 0 ? groups->currentText() : QString();
  groups->clear();
  for (int i = 0; i < W.CMBGROUP->count(); ++i) groups->addItem(W.CMBGROUP->itemText(i));
  groups->setCurrentIndex(
      chosen.isNull() ? -1 : groups->findText(chosen, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

void TEquationSort::ApplyOrder() {
  TSortSelct1& sort = *W.SortSelct1;
  TTableStore& header = *W.ClientDataSet1;
  // A new equation is kept only by Save: a new order would post it past Save's checks.
  W.DropUnsavedNewEquation();
  // The current equation stays current in the new order, unless the order's group leaves it out.
  const qint64 current = W.Current->ID();
  header.SetFilter(QString());
  if (sort.RDSORT2->isChecked()) {
    header.SetIndexFieldNames(Header::DateCreated);
  } else if (sort.RDSORT3->isChecked()) {
    header.SetIndexFieldNames(Header::ID);
  } else if (sort.RDSORT4->isChecked()) {
    header.SetIndexFieldNames(Header::GroupName);
    if (sort.CMBGROUP2->currentIndex() >= 0)
      header.SetFilter(QStringLiteral("[GroupName] = ") +
                       QuotedFilterValue(sort.CMBGROUP2->currentText()));
    header.First();
  } else {
    header.SetIndexFieldNames(Header::FileName);
  }
  if (current == 0 || !header.Locate(Header::ID, {current})) header.First();
}

bool TEquationSort::Search() {
  const QString text = W.SortSelct1->Edit1->text().trimmed();
  if (text.isEmpty()) return false;
  // The equation found becomes current; with no name at or after the text the current equation
  // stays.
  QTreeWidgetItem* found = W.TreeView1->topLevelItem(W.FindFileNameIndex2(text));
  if (!found) return false;
  W.Current->Choose(tree_item::ID(found));
  return true;
}

void TEquationSort::SortBtnClick() {
  CopyGroups();
  Dialogs().ShowModal(*W.SortSelct1);
  if (W.CANCEL_FLG) {
    W.CANCEL_FLG = false;
    return;
  }
  ApplyOrder();
  W.LoadCMBFILE();
  W.FRMOPTNS_FLG = false;
  W.GetMatchData(2);
  // A search that finds an equation makes it current, which refreshes the views once.
  if (!Search()) W.Current->Moved();
}

}  // namespace quillfer
