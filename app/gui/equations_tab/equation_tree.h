// The equation tree and the equation lists: views of the saved equations in the order and group
// chosen, one top-level item per equation with the equations that feed it a result below it; a
// click on an item makes its equation current.
#pragma once

#include <QByteArray>
#include <QCache>
#include <QImage>
#include <QPersistentModelIndex>
#include <QPixmap>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QThreadPool>
#include <QTreeWidget>
#include <optional>
#include <utility>
#include <vector>

#include "app/core/equations/equation_library.h"

class QComboBox;
class QTreeWidgetItem;

namespace quillfer {

// The tree's view. Its items shown hold a widget each, and a merge or a start adds thousands of
// items: the items added wait for one layout of the whole tree (when the event loop next runs,
// or when a position is asked for first), instead of each placing every item's widget anew,
// which grew with the square of the items.
class TEquationTreeWidget : public QTreeWidget {
 public:
  using QTreeWidget::QTreeWidget;

 protected:
  void rowsInserted(const QModelIndex& parent, int start, int end) override;
};

class TCurrentEquation;
class TEquationDocument;
class TEquationItemWidget;
class TTableStore;
class TWorkspace;
struct TEquationItemData;

// The tree, the lists filled with it, and what a click on an item changes of the window.
struct TEquationTreeParts {
  QTreeWidget& TreeView1;
  // The lists that hold the equation names.
  QComboBox& CMBFILE;
  QComboBox& CMBXAXIS;
  QComboBox& CMBYAXIS;
  // The variable grid's row Match links to, and its equation; another equation clears it.
  QString& CURFIELD;
  qint64& CURFIELD_ID;
};

// What an item shows of the visible record recNo (1-based) of the header table, as stored (no
// link text); the cursor does not move.
TEquationItemData HeaderItemData(const TTableStore& header, int recNo);
// The same of the stored record of that ID, filtered out or not; the cursor does not move.
std::optional<TEquationItemData> StoredHeaderItemData(const TTableStore& header, qint64 id);

class TEquationTree : public QObject {
  Q_OBJECT
 public:
  TEquationTree(TWorkspace& workspace, TEquationDocument& document, TCurrentEquation& current,
                TEquationTreeParts parts);
  ~TEquationTree() override;

  // Makes every item of the tree anew from the saved equations in the order shown, and selects
  // the current equation in the lists and the tree. The lists are views of that order.
  void LoadCMBFILE();
  // The saved equations in the order and group the lists and the tree show.
  TEquationOrder& Order() { return FOrder; }
  // Shows every group again when the group shown leaves out the equation of that ID (with 0:
  // when it holds no equation); true when it did. The items that come in have no linked items
  // yet.
  bool LiftGroupView(qint64 id);
  // Adds an item: level 0 appends a top-level item; any other level hangs a linked item under
  // the top-level item at parentPosition (nothing is added when there is none).
  void AddEquationItem(const TEquationItemData& data, int parentPosition, int level);
  // Gives the items in view, and those near them, the widgets that show them. An item is added
  // without one; scrolling the tree makes them as it goes.
  void MakeShownItemWidgets();
  // The item shows data from now on (its widget is made anew); a top-level item has no owner.
  void ShowItemData(QTreeWidgetItem* item, const TEquationItemData& data, qint64 ownerID);
  // Removes every linked item, leaving one top-level item per equation.
  void RemoveLinkedItems();
  // Position of the first top-level item of that equation name; -1 for an empty name, the
  // number of top-level items when none has it.
  int FindFileNameIndex(const QString& WrkFileName) const;
  // Position of the first top-level item whose trimmed name is equal to or after WrkFileName,
  // letter case ignored as in the lists' name order; the number of top-level items when none is
  // (the tree lists the equations in the order's rows).
  int FindFileNameIndex2(const QString& WrkFileName) const;
  // Makes the selected item's equation current; the views follow it.
  void TreeView1Click();
  // The selected item, or nullptr.
  QTreeWidgetItem* SelectedItem() const;
  // The top-level item of the equation with that ID, or nullptr when the tree does not list it.
  QTreeWidgetItem* TopLevelItemOf(qint64 id) const;

 signals:
  // The lists and the tree are to select the current equation again: they were filled anew,
  // or the user went back on a move.
  void SelectionNeeded();

 private:
  QPixmap ItemPicture(const TEquationItemData& data);
  // Decodes, away from the window's thread, the pictures of the items that a scroll or a search
  // brings into view next: those beyond the rows given widgets, from `from` up to `to`.
  void DecodePicturesAhead(int from, int to);
  // What an item shows of the equation at that row of the order.
  TEquationItemData RowData(int row) const;
  // Brings the top-level items into the order's rows: the items of equations shown already stay
  // (those out of place move), others are made or dropped.
  void FollowModel();
  // The order gained, is losing, or changed rows.
  void RowsInserted(int first, int last);
  void RowsLeaving(int first, int last);
  void RowsChanged(int first, int last);
  // An item showing data, not yet in the tree; its widget is made when it comes into view.
  QTreeWidgetItem* NewItem(const TEquationItemData& data, const QTreeWidgetItem* parent) const;
  // The widget of an item added without one, from what the item holds for it; false when the
  // item has one already or holds nothing for one.
  bool MakeItemWidget(QTreeWidgetItem* item);
  // Takes the item's widget from it, keeping the widget for another item while few are kept.
  void LetGoItemWidget(QTreeWidgetItem* item);

  TWorkspace& FWork;
  TEquationDocument& FDocument;
  TCurrentEquation& FCurrent;
  TEquationTreeParts P;
  TEquationLibrary FLibrary;
  TEquationOrder FOrder;
  QMetaObject::Connection FScrolled, FResized;
  bool FMakingWidgets = false;
  // The items whose widgets MakeShownItemWidgets made (an item taken out of the tree leaves its
  // index invalid).
  QSet<QPersistentModelIndex> FWidgetItems;
  // Widgets let go by items that left the view, hidden, each to show an item that comes into it.
  QList<QPointer<TEquationItemWidget>> FSpareWidgets;
  int FSparesKept = 40;  // spare widgets kept at most
  // Item pictures decoded, by equation ID, with the stored bytes each was decoded from: an item
  // whose widget is let go and made again, or moved by a sort, is not decoded anew.
  struct TDecodedPicture {
    QByteArray Bytes;
    QImage Picture;
  };
  QCache<qint64, TDecodedPicture> FPictures;
  QSet<qint64> FDecoding;   // IDs whose pictures the decoder has not handed back yet
  QObject FDecodedContext;  // receives the decoder's pictures on the window's thread
  QThreadPool FDecoder;
};

}  // namespace quillfer
