#include "app/gui/equations_tab/equation_tree.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSet>
#include <QTreeWidget>
#include <algorithm>

#include "app/core/equations/equation_document.h"
#include "app/core/equations/equation_picture.h"
#include "app/core/equations/record_layouts.h"
#include "app/core/workspace/workspace.h"
#include "app/gui/equations_tab/equation_tree_item.h"
#include "app/gui/shell/current_equation.h"
#include "app/platform/app_exceptions.h"
#include "app/platform/exception_display.h"
#include "app/platform/table_store.h"

namespace quillfer {

using namespace records;

namespace {

// What an item's widget will show, held by the item until the widget is made.
constexpr int kPendingWidgetRole = Qt::UserRole + 64;
// Items made beyond each end of the rows in view, so that a scroll of a page finds them ready.
constexpr int kItemsBeyondView = 20;
// An item shows its picture small: it is decoded straight to that size, so that a tree of many
// equations, or one whose stored picture is huge, holds a few kilobytes a picture.
constexpr int kItemPictureSide = 48;
// Decoded item pictures kept (about 9 kB each): more than the items given widgets and those
// decoded ahead of them.
constexpr int kPicturesKept = 600;

// Holds the tree's painting while it is refilled, also when the refill fails.
auto HoldPainting(QWidget* widget) {
  widget->setUpdatesEnabled(false);
  return qScopeGuard([widget] { widget->setUpdatesEnabled(true); });
}

bool SameItemData(const TEquationItemData& a, const TEquationItemData& b) {
  return a.ID == b.ID && a.Name == b.Name && a.Description == b.Description &&
         a.Formula == b.Formula && a.Comment == b.Comment && a.Icon == b.Icon &&
         a.Value == b.Value && a.LinkText == b.LinkText;
}

// Which of the places are in a longest run that rises (in the order given).
std::vector<bool> LongestRisingRun(const std::vector<int>& places) {
  const size_t n = places.size();
  std::vector<size_t> tails, before(n, n);  // tails: the end of the best run of each length
  for (size_t i = 0; i < n; ++i) {
    const auto at = std::lower_bound(tails.begin(), tails.end(), places[i],
                                     [&](size_t t, int place) { return places[t] < place; });
    if (at != tails.begin()) before[i] = *(at - 1);
    if (at == tails.end())
      tails.push_back(i);
    else
      *at = i;
  }
  std::vector<bool> in(n, false);
  for (size_t i = tails.empty() ? n : tails.back(); i < n; i = before[i]) in[i] = true;
  return in;
}

}  // namespace

void TEquationTreeWidget::rowsInserted(const QModelIndex&, int, int) {
  scheduleDelayedItemsLayout();
}

TEquationItemData HeaderItemData(const TTableStore& header, int recNo) {
  const auto stored = [&](QLatin1String field) { return header.StoredValue(recNo, field); };
  TEquationItemData data;
  data.ID = stored(Header::ID).toLongLong();
  data.Name = stored(Header::FileName).toString();
  data.Description = stored(Header::FileDesc).toString();
  data.Formula = stored(Header::Equation).toString();
  data.Comment = stored(Header::EqtnComt).toString();
  data.Icon = stored(Header::EqtnIcon).toByteArray();
  data.Value = stored(Header::EqntTotl).toDouble();
  return data;
}

std::optional<TEquationItemData> StoredHeaderItemData(const TTableStore& header, qint64 id) {
  const auto found =
      header.RecordsWhere(Header::ID, id,
                          {Header::ID, Header::FileName, Header::FileDesc, Header::Equation,
                           Header::EqtnComt, Header::EqtnIcon, Header::EqntTotl},
                          Qt::CaseSensitive, 1);
  if (found.empty()) return std::nullopt;
  const QVariantList& v = found.front();
  TEquationItemData data;
  data.ID = v[0].toLongLong();
  data.Name = v[1].toString();
  data.Description = v[2].toString();
  data.Formula = v[3].toString();
  data.Comment = v[4].toString();
  data.Icon = v[5].toByteArray();
  data.Value = v[6].toDouble();
  return data;
}

TEquationTree::TEquationTree(TWorkspace& workspace, TEquationDocument& document,
                             TCurrentEquation& current, TEquationTreeParts parts)
    : FWork(workspace),
      FDocument(document),
      FCurrent(current),
      P(std::move(parts)),
      FLibrary(workspace.Header()),
      FPictures(kPicturesKept) {
  FDecoder.setMaxThreadCount(1);
  FOrder.setSourceModel(&FLibrary);
  // The lists are views of the order; the tree follows it item by item, since its items carry
  // the linked equations below them.
  for (QComboBox* list : {&P.CMBFILE, &P.CMBXAXIS, &P.CMBYAXIS}) list->setModel(&FOrder);
  const auto guarded = [this](auto step) { return [this, step] { RunHandler(step); }; };
  QObject::connect(&FOrder, &QAbstractItemModel::rowsInserted, &FOrder,
                   [this](const QModelIndex&, int first, int last) {
                     RunHandler([&] { RowsInserted(first, last); });
                   });
  QObject::connect(&FOrder, &QAbstractItemModel::rowsAboutToBeRemoved, &FOrder,
                   [this](const QModelIndex&, int first, int last) {
                     RunHandler([&] { RowsLeaving(first, last); });
                   });
  QObject::connect(&FOrder, &QAbstractItemModel::dataChanged, &FOrder,
                   [this](const QModelIndex& from, const QModelIndex& to) {
                     RunHandler([&] { RowsChanged(from.row(), to.row()); });
                   });
  QObject::connect(&FOrder, &QAbstractItemModel::layoutChanged, &FOrder,
                   guarded([this] { FollowModel(); }));
  // A reset (the header's records read anew, or put back by a refused Save) leaves the lists on
  // their first entry, whatever equation is current: they are set on it again.
  QObject::connect(&FOrder, &QAbstractItemModel::modelReset, &FOrder, guarded([this] {
    FollowModel();
    if (!FWork.FIRSTDATA_FLG) emit SelectionNeeded();
  }));
  QObject::connect(&FOrder, &QAbstractItemModel::rowsMoved, &FOrder,
                   guarded([this] { FollowModel(); }));
  // Rows of alternating shade tell the tall items apart.
  P.TreeView1.setAlternatingRowColors(true);
  // The item texts keep their own colour when selected, so the selection is a light shade
  // that leaves them readable.
  QPalette palette = P.TreeView1.palette();
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
    palette.setColor(group, QPalette::Highlight, QColor(0xcc, 0xe8, 0xff));
  P.TreeView1.setPalette(palette);
  // A library of thousands of equations would make thousands of item widgets, each with its
  // picture decoded: an item gets its widget when it comes near the rows in view.
  QScrollBar* bar = P.TreeView1.verticalScrollBar();
  const auto make = [this] { RunHandler([this] { MakeShownItemWidgets(); }); };
  FScrolled = QObject::connect(bar, &QScrollBar::valueChanged, &P.TreeView1, make);
  FResized = QObject::connect(bar, &QScrollBar::rangeChanged, &P.TreeView1, make);
}

TEquationTree::~TEquationTree() {
  // The tree outlives this, and may still scroll while it is taken down.
  QObject::disconnect(FScrolled);
  QObject::disconnect(FResized);
  // The decoder hands its pictures to this; what it still sends is dropped with the context.
  FDecoder.clear();
  FDecoder.waitForDone();
}

QTreeWidgetItem* TEquationTree::TopLevelItemOf(qint64 id) const {
  for (int i = 0; i < P.TreeView1.topLevelItemCount(); ++i)
    if (tree_item::ID(P.TreeView1.topLevelItem(i)) == id) return P.TreeView1.topLevelItem(i);
  return nullptr;
}

QTreeWidgetItem* TEquationTree::SelectedItem() const {
  const QList<QTreeWidgetItem*> selected = P.TreeView1.selectedItems();
  return selected.isEmpty() ? nullptr : selected.first();
}

void TEquationTree::LoadCMBFILE() {
  {
    // Every item made anew: what a start shows.
    const auto held = HoldPainting(&P.TreeView1);
    P.TreeView1.clear();
  }
  FollowModel();
  if (FWork.FIRSTDATA_FLG) return;  // the first run has no equation stored to select
  // The lists keep showing the equation that the actions act on; start-up moves to the start-up
  // equation before it fills them.
  emit SelectionNeeded();
}

TEquationItemData TEquationTree::RowData(int row) const {
  const QModelIndex index = FOrder.index(row, 0);
  const auto role = [&](int r) { return index.data(r); };
  TEquationItemData data;
  data.ID = role(TEquationLibrary::IDRole).toLongLong();
  data.Name = role(TEquationLibrary::NameRole).toString();
  data.Description = role(TEquationLibrary::DescriptionRole).toString();
  data.Formula = role(TEquationLibrary::FormulaRole).toString();
  data.Comment = role(TEquationLibrary::CommentRole).toString();
  data.Icon = role(TEquationLibrary::PictureRole).toByteArray();
  data.Value = role(TEquationLibrary::ResultRole).toDouble();
  return data;
}

void TEquationTree::FollowModel() {
  QTreeWidget& tree = P.TreeView1;
  const int count = FOrder.rowCount();
  {
    const auto held = HoldPainting(&tree);
    // The items of the equations shown already are kept, with their linked items and widgets;
    // only those out of place move.
    QHash<qint64, QTreeWidgetItem*> items;
    std::vector<QTreeWidgetItem*> extra;
    for (int i = 0; i < tree.topLevelItemCount(); ++i) {
      QTreeWidgetItem* item = tree.topLevelItem(i);
      if (items.contains(tree_item::ID(item)))
        extra.push_back(item);
      else
        items.insert(tree_item::ID(item), item);
    }
    std::vector<QTreeWidgetItem*> wanted(static_cast<size_t>(count));
    for (int row = 0; row < count; ++row) {
      const TEquationItemData data = RowData(row);
      QTreeWidgetItem* item = items.take(data.ID);
      if (!item) {
        item = NewItem(data, nullptr);
      } else if (const QVariant shown = item->data(0, kPendingWidgetRole);
                 !shown.isValid() || !SameItemData(shown.value<TEquationItemData>(), data)) {
        ShowItemData(item, data, 0);
      }
      wanted[static_cast<size_t>(row)] = item;
    }
    for (QTreeWidgetItem* item : std::as_const(items)) extra.push_back(item);
    for (QTreeWidgetItem* item : extra) delete item;
    // The items that keep their order among themselves (a longest rising run of their places)
    // stay; the others are taken out and put back where they now belong.
    std::vector<int> places;
    std::vector<QTreeWidgetItem*> kept;
    for (QTreeWidgetItem* item : wanted) {
      const int at = tree.indexOfTopLevelItem(item);
      if (at < 0) continue;
      places.push_back(at);
      kept.push_back(item);
    }
    const std::vector<bool> stays = LongestRisingRun(places);
    std::vector<int> leaving;
    for (size_t k = 0; k < kept.size(); ++k)
      if (!stays[k]) leaving.push_back(places[k]);
    std::sort(leaving.rbegin(), leaving.rend());
    for (const int at : leaving) tree.takeTopLevelItem(at);
    for (int row = 0; row < count; ++row) {
      QTreeWidgetItem* item = wanted[static_cast<size_t>(row)];
      if (tree.topLevelItem(row) == item) continue;
      tree.insertTopLevelItem(row, item);
      if (item->childCount() > 0) item->setExpanded(true);
    }
  }
  MakeShownItemWidgets();
}

void TEquationTree::RowsInserted(int first, int last) {
  QTreeWidget& tree = P.TreeView1;
  if (tree.topLevelItemCount() != FOrder.rowCount() - (last - first + 1)) return FollowModel();
  {
    const auto held = HoldPainting(&tree);
    for (int row = first; row <= last; ++row)
      tree.insertTopLevelItem(row, NewItem(RowData(row), nullptr));
  }
  MakeShownItemWidgets();
}

void TEquationTree::RowsLeaving(int first, int last) {
  QTreeWidget& tree = P.TreeView1;
  const auto held = HoldPainting(&tree);
  for (int row = last; row >= first; --row) {
    QTreeWidgetItem* item = tree.topLevelItem(row);
    if (!item || tree_item::ID(item) != FOrder.IDAt(row)) item = TopLevelItemOf(FOrder.IDAt(row));
    // The deleted equation's item goes with the links that hang under it.
    if (item) delete item;
  }
}

void TEquationTree::RowsChanged(int first, int last) {
  for (int row = first; row <= last && row < FOrder.rowCount(); ++row) {
    const TEquationItemData data = RowData(row);
    QTreeWidgetItem* item = P.TreeView1.topLevelItem(row);
    if (!item || tree_item::ID(item) != data.ID) item = TopLevelItemOf(data.ID);
    if (!item) return FollowModel();
    ShowItemData(item, data, 0);
  }
  MakeShownItemWidgets();
}

bool TEquationTree::LiftGroupView(qint64 id) {
  if (FOrder.Group().isEmpty()) return false;
  if (id != 0 ? FOrder.RowOf(id) >= 0 : FOrder.rowCount() > 0) return false;
  FOrder.SetGroup(QString());
  return true;
}

QPixmap TEquationTree::ItemPicture(const TEquationItemData& data) {
  if (data.Icon.isEmpty()) return QPixmap();
  QImage image;
  if (const TDecodedPicture* decoded = FPictures.object(data.ID);
      decoded && decoded->Bytes == data.Icon) {
    image = decoded->Picture;
  } else {
    image = StoredPicture(data.Icon, kItemPictureSide);
    FPictures.insert(data.ID, new TDecodedPicture{data.Icon, image});
  }
  QPixmap picture = QPixmap::fromImage(image);
  if (!picture.isNull()) return picture;
  // A stored picture that cannot be shown gives way to the default one.
  if (!picture.load(FWork.DFLTICON_PATH))
    throw EInOutError(QStringLiteral("Cannot load picture \"%1\".").arg(FWork.DFLTICON_PATH));
  return picture;
}

void TEquationTree::DecodePicturesAhead(int from, int to) {
  QTreeWidget& tree = P.TreeView1;
  QList<std::pair<qint64, QByteArray>> wanted;
  const auto want = [&](const QTreeWidgetItem* item) {
    const QVariant pending = item->data(0, kPendingWidgetRole);
    if (!pending.isValid() || tree.itemWidget(const_cast<QTreeWidgetItem*>(item), 0)) return;
    const auto data = pending.value<TEquationItemData>();
    if (data.Icon.isEmpty() || FDecoding.contains(data.ID)) return;
    if (const TDecodedPicture* decoded = FPictures.object(data.ID);
        decoded && decoded->Bytes == data.Icon)
      return;
    FDecoding.insert(data.ID);
    wanted.append({data.ID, data.Icon});
  };
  for (int i = std::max(0, from); i < std::min(to, tree.topLevelItemCount()); ++i) {
    const QTreeWidgetItem* item = tree.topLevelItem(i);
    want(item);
    for (int c = 0; c < item->childCount(); ++c) want(item->child(c));
  }
  if (wanted.isEmpty()) return;
  FDecoder.start([this, wanted] {
    QList<std::pair<qint64, TDecodedPicture>> pictures;
    pictures.reserve(wanted.size());
    for (const auto& [id, bytes] : wanted)
      pictures.append({id, TDecodedPicture{bytes, StoredPicture(bytes, kItemPictureSide)}});
    QMetaObject::invokeMethod(
        &FDecodedContext,
        [this, pictures] {
          for (const auto& [id, decoded] : pictures) {
            FDecoding.remove(id);
            // One decoded on the window's thread meanwhile stays; which bytes a picture was
            // decoded from is checked where it is used.
            if (!FPictures.contains(id)) FPictures.insert(id, new TDecodedPicture(decoded));
          }
        },
        Qt::QueuedConnection);
  });
}

QTreeWidgetItem* TEquationTree::NewItem(const TEquationItemData& data,
                                        const QTreeWidgetItem* parent) const {
  auto* item = new QTreeWidgetItem;
  tree_item::Tag(item, data, parent ? tree_item::ID(parent) : 0);
  item->setSizeHint(0, QSize(0, FWork.Values.TREEITEM_HEIGHT));
  item->setData(0, kPendingWidgetRole, QVariant::fromValue(data));
  return item;
}

void TEquationTree::ShowItemData(QTreeWidgetItem* item, const TEquationItemData& data,
                                 qint64 ownerID) {
  tree_item::Tag(item, data, ownerID);
  item->setData(0, kPendingWidgetRole, QVariant::fromValue(data));
  LetGoItemWidget(item);
}

void TEquationTree::LetGoItemWidget(QTreeWidgetItem* item) {
  QTreeWidget& tree = P.TreeView1;
  const QPointer<TEquationItemWidget> widget =
      qobject_cast<TEquationItemWidget*>(tree.itemWidget(item, 0));
  if (!widget) return;
  // The view deletes a widget it lets go of when the event loop next runs; one kept is spared.
  tree.removeItemWidget(item, 0);
  if (!widget) return;
  widget->hide();
  QObject::disconnect(widget, &TEquationItemWidget::Pressed, nullptr, nullptr);
  FSpareWidgets.removeAll(nullptr);
  // The oldest spare goes: one of an earlier look or height (the options changed) never serves.
  if (FSpareWidgets.size() >= FSparesKept) FSpareWidgets.takeFirst()->deleteLater();
  QCoreApplication::removePostedEvents(widget, QEvent::DeferredDelete);
  FSpareWidgets.append(widget);
}

void TEquationTree::AddEquationItem(const TEquationItemData& data, int parentPosition, int level) {
  QTreeWidgetItem* parent = nullptr;
  if (level != 0) {
    parent = P.TreeView1.topLevelItem(parentPosition);
    if (!parent) return;
  }
  QTreeWidgetItem* item = NewItem(data, parent);
  if (parent) {
    parent->addChild(item);
    parent->setExpanded(true);
  } else {
    P.TreeView1.addTopLevelItem(item);
  }
}

bool TEquationTree::MakeItemWidget(QTreeWidgetItem* item) {
  // The item keeps what its widget shows: a move in the tree takes the widget away, and the item
  // gets a new one when it comes into view again.
  if (P.TreeView1.itemWidget(item, 0)) return false;
  const QVariant pending = item->data(0, kPendingWidgetRole);
  if (!pending.isValid()) return false;
  const auto data = pending.value<TEquationItemData>();
  const QPixmap picture = ItemPicture(data);
  const TItemAppearance look{FWork.Values.FONT_NAME, FWork.Values.FONT_SIZE,
                             QColor::fromRgba(FWork.Values.FONT_COLOR)};
  const bool linked = item->parent() != nullptr;
  const int height = FWork.Values.TREEITEM_HEIGHT;
  TEquationItemWidget* widget = nullptr;
  for (qsizetype i = 0; i < FSpareWidgets.size() && !widget; ++i)
    if (FSpareWidgets[i] && FSpareWidgets[i]->ShowOther(data, linked, picture, look, height))
      widget = FSpareWidgets.takeAt(i);
  if (!widget) widget = new TEquationItemWidget(data, linked, picture, look, height);
  P.TreeView1.setItemWidget(item, 0, widget);
  // The comment takes clicks for itself; a click there opens the item's equation as well.
  QObject::connect(widget, &TEquationItemWidget::Pressed, &P.TreeView1, [this, item] {
    P.TreeView1.setCurrentItem(item);
    RunHandler([this] { TreeView1Click(); });
  });
  return true;
}

void TEquationTree::MakeShownItemWidgets() {
  QTreeWidget& tree = P.TreeView1;
  const int count = tree.topLevelItemCount();
  // A widget put in place may lay the tree out again, which calls this once more.
  if (count == 0 || FMakingWidgets) return;
  FMakingWidgets = true;
  const auto made = qScopeGuard([this] { FMakingWidgets = false; });
  // Items are of one height; the first row in view tells where the rows in view begin.
  const int rows = tree.viewport()->height() / std::max(1, FWork.Values.TREEITEM_HEIGHT) + 1;
  QTreeWidgetItem* top = tree.itemAt(0, 0);
  while (top && top->parent()) top = top->parent();
  const int first = top ? tree.indexOfTopLevelItem(top) : 0;
  const int from = std::max(0, first - kItemsBeyondView);
  const int to = std::min(count, first + rows + kItemsBeyondView);
  // The view places every item widget it holds at each layout of the tree, and a search or a
  // scroll through a large library would leave one behind for every equation it passed: the
  // widgets of items beyond those made are let go, for the items that come into view to take.
  const int keepFrom = from, keepTo = to;
  // As many kept for reuse as the items hold widgets: a search that jumps far away shows its
  // items in the widgets of those it leaves, none made anew.
  FSparesKept = std::max(FSparesKept, static_cast<int>(FWidgetItems.size()));
  QSet<QPersistentModelIndex> kept;
  for (const QPersistentModelIndex& index : std::as_const(FWidgetItems)) {
    if (!index.isValid()) continue;
    const QModelIndex parent = index.parent();
    const int row = parent.isValid() ? parent.row() : index.row();
    QTreeWidgetItem* item = tree.topLevelItem(row);
    if (item && parent.isValid()) item = item->child(index.row());
    if (!item || !tree.itemWidget(item, 0)) continue;
    if (row >= keepFrom && row < keepTo)
      kept.insert(index);
    else
      LetGoItemWidget(item);
  }
  FWidgetItems = std::move(kept);
  QAbstractItemModel& model = *tree.model();
  for (int i = from; i < to; ++i) {
    QTreeWidgetItem* item = tree.topLevelItem(i);
    const QModelIndex index = model.index(i, 0);
    if (MakeItemWidget(item)) FWidgetItems.insert(index);
    for (int c = 0; c < item->childCount(); ++c)
      if (MakeItemWidget(item->child(c))) FWidgetItems.insert(model.index(c, 0, index));
  }
  DecodePicturesAhead(to, to + kItemsBeyondView);
  DecodePicturesAhead(from - kItemsBeyondView, from);
}

void TEquationTree::RemoveLinkedItems() {
  const auto held = HoldPainting(&P.TreeView1);
  for (int i = 0; i < P.TreeView1.topLevelItemCount(); ++i)
    qDeleteAll(P.TreeView1.topLevelItem(i)->takeChildren());
}

int TEquationTree::FindFileNameIndex(const QString& WrkFileName) const {
  if (WrkFileName.isEmpty()) return -1;
  const int count = P.TreeView1.topLevelItemCount();
  for (int i = 0; i < count; ++i)
    if (tree_item::Name(P.TreeView1.topLevelItem(i)) == WrkFileName) return i;
  return count;
}

int TEquationTree::FindFileNameIndex2(const QString& WrkFileName) const {
  return FOrder.FirstAtOrAfter(WrkFileName);
}

void TEquationTree::TreeView1Click() {
  QTreeWidgetItem* item = SelectedItem();
  if (!item || P.TreeView1.topLevelItemCount() == 0 || !FWork.Header().Active()) return;
  // A tree item whose equation is gone does nothing, and so does a linked item whose equation
  // the lists do not show (outside the group shown): it stays selected, for Delete to take its
  // link.
  if (!FWork.Header().AnyRecordHolds(Header::ID, tree_item::ID(item))) return;
  if (!TopLevelItemOf(tree_item::ID(item))) return;
  const qint64 id = tree_item::ID(item);
  // The changes of the equation shown are saved, dropped, or kept with it shown; an equation
  // shown already keeps them.
  if (FDocument.Modified() && id == FCurrent.ID()) return;
  if (!FDocument.Pass(TOutsideAction::Move)) {
    emit SelectionNeeded();
    return;
  }
  FDocument.Clear(TEditPart::Header);
  FDocument.Clear(TEditPart::Variables);
  // Clicking an equation in the tree starts a Match with it: a grid row chosen while another
  // equation was shown no longer names the variable to link.
  if (id != P.CURFIELD_ID) {
    P.CURFIELD.clear();
    P.CURFIELD_ID = 0;
  }
  FCurrent.Choose(id);
}

}  // namespace quillfer
