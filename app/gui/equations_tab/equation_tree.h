// The equation tree and the equation lists filled with it: one top-level item per equation in
// the header table's order, the equations that feed it a result below it; a click on an item
// makes its equation current.
#pragma once

#include <QPixmap>
#include <QString>
#include <QTreeWidget>

class QTreeWidgetItem;

namespace quillfer {

// The tree's view. Its items each hold a widget, and a merge or a start adds thousands of them:
// the items added wait for one layout of the whole tree (when the event loop next runs, or when
// a position is asked for first), instead of each placing every item's widget anew, which grew
// with the square of the items.
class TEquationTreeWidget : public QTreeWidget {
 public:
  using QTreeWidget::QTreeWidget;

 protected:
  void rowsInserted(const QModelIndex& parent, int start, int end) override;
};

class TQuillfer1;
class TTableStore;
struct TEquationItemData;

// What an item shows of the header table's current record (no link text).
TEquationItemData HeaderItemData(const TTableStore& header);

class TEquationTree {
 public:
  explicit TEquationTree(TQuillfer1& window);

  // Refills the equation lists and the tree from the header table in its order and filter, and
  // selects the current equation in them.
  void LoadCMBFILE();
  // Adds an item: level 0 appends a top-level item; any other level hangs a linked item under
  // the top-level item at parentPosition (nothing is added when there is none).
  void AddEquationItem(const TEquationItemData& data, int parentPosition, int level);
  // Removes every linked item, leaving one top-level item per equation.
  void RemoveLinkedItems();
  // Position of the first top-level item of that equation name; -1 for an empty name, the
  // number of top-level items when none has it.
  int FindFileNameIndex(const QString& WrkFileName) const;
  // Position of the first top-level item whose trimmed name is equal to or after WrkFileName,
  // letter case ignored as in the lists' name order; the number of top-level items when none is.
  int FindFileNameIndex2(const QString& WrkFileName) const;
  // Makes the selected item's equation current; the views follow it.
  void TreeView1Click();
  // The selected item, or nullptr.
  QTreeWidgetItem* SelectedItem() const;
  // The top-level item of the equation with that ID, or nullptr when the tree does not list it.
  QTreeWidgetItem* TopLevelItemOf(qint64 id) const;

 private:
  QPixmap ItemPicture(const TEquationItemData& data) const;

  TQuillfer1& W;
};

}  // namespace quillfer
