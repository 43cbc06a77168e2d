#include "app/gui/options_window/share_tab.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSet>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include "app/core/equations/record_layouts.h"
#include "app/core/workspace/workspace.h"
#include "app/gui/options_window/lan_password_dialog.h"
#include "app/gui/shell/current_equation.h"
#include "app/platform/exception_display.h"
#include "app/platform/table_store.h"

namespace quillfer {

namespace {

constexpr int kItemHeight = 40;

// Paints a share item: the item's own check box, then its name, description and formula side
// by side as plain text. Painted rather than laid over the row as widgets: a widget over the
// row would take the clicks and key presses that tick the box.
class TShareItemDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    QStyledItemDelegate::paint(painter, option, index);
    const struct {
      int X, Width, Role;
    } parts[] = {{50, 70, TShareTab::TagStringRole},
                 {140, 200, TShareTab::DescriptionRole},
                 {340, 200, TShareTab::EquationRole}};
    painter->save();
    painter->setFont(index.data(Qt::FontRole).value<QFont>());
    painter->setPen(index.data(Qt::ForegroundRole).value<QColor>());
    for (const auto& part : parts) {
      const QRect box(option.rect.left() + part.X, option.rect.top() + 8, part.Width, kItemHeight);
      painter->drawText(box, Qt::AlignLeading | Qt::AlignTop | Qt::TextWordWrap,
                        index.data(part.Role).toString());
    }
    painter->restore();
  }

  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
    return QSize(560, kItemHeight + 8);
  }
};

}  // namespace

TShareTab::TShareTab(TWorkspace& workspace, TCurrentEquation& current, const QComboBox& equations,
                     QWidget* parent)
    : QWidget(parent), FWorkspace(workspace), FCurrent(current), FEquations(equations) {
  // The options window's Share tab puts its heading above this page.
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new QLabel(QStringLiteral("Select App LAN User"), this));
  CMBUSERS = new QComboBox(this);
  CMBUSERS->setObjectName(QStringLiteral("CMBUSERS"));
  CMBUSERS->setToolTip(QStringLiteral("Select Local User to Connect"));
  // The list is as wide as a user's name needs, never as wide as the longest text a peer sends.
  CMBUSERS->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  CMBUSERS->setMinimumContentsLength(30);
  layout->addWidget(CMBUSERS);
  auto* buttons = new QHBoxLayout;
  ConnectBtn = new QPushButton(QStringLiteral("Connect"), this);
  ConnectBtn->setObjectName(QStringLiteral("ConnectBtn"));
  ConnectBtn->setToolTip(QStringLiteral(
      "Find any computer or device on LAN running Tarnwick or Velderon to share data"));
  SendBtn = new QPushButton(QStringLiteral("Send"), this);
  SendBtn->setObjectName(QStringLiteral("SendBtn"));
  SendBtn->setToolTip(QStringLiteral("Send Data to Selected User"));
  SendBtn->setEnabled(false);
  buttons->addWidget(ConnectBtn);
  buttons->addWidget(SendBtn);
  buttons->addStretch();
  layout->addLayout(buttons);
  layout->addWidget(new QLabel(QStringLiteral("LAN User Name Display:"), this));
  Edit34 = new QLineEdit(this);
  Edit34->setObjectName(QStringLiteral("Edit34"));
  Edit34->setToolTip(QStringLiteral("Enter Name you want to Display to other Users on LAN"));
  layout->addWidget(Edit34);
  layout->addWidget(new QLabel(QStringLiteral("LAN Password:"), this));
  auto* password = new QHBoxLayout;
  PasswordEdit = new QLineEdit(this);
  PasswordEdit->setObjectName(QStringLiteral("PasswordEdit"));
  PasswordEdit->setEchoMode(QLineEdit::Password);
  PasswordEdit->setToolTip(QStringLiteral("Enter the password with which this computer pairs"));
  PasswordBtn = new QPushButton(QStringLiteral("Set Password"), this);
  PasswordBtn->setObjectName(QStringLiteral("PasswordBtn"));
  password->addWidget(PasswordEdit, 1);
  password->addWidget(PasswordBtn);
  layout->addLayout(password);
  layout->addWidget(new QLabel(QLatin1String(kSamePasswordNote), this));
  TreeView1 = new QTreeWidget(this);
  TreeView1->setObjectName(QStringLiteral("TreeView1"));
  TreeView1->setHeaderHidden(true);
  TreeView1->setToolTip(QStringLiteral("Select Equations to Send over the Local Area Network"));
  TreeView1->setItemDelegate(new TShareItemDelegate(TreeView1));
  layout->addWidget(TreeView1, 1);

  connect(ConnectBtn, &QPushButton::clicked, this, Guarded(this, &TShareTab::ConnectBtnClick));
  // One rule, whoever fills or empties the list: Send is there only with a user to send to.
  connect(CMBUSERS, &QComboBox::currentIndexChanged, this,
          [this] { SendBtn->setEnabled(CMBUSERS->currentIndex() >= 0); });
  connect(SendBtn, &QPushButton::clicked, this, Guarded(this, &TShareTab::SendBtnClick));
  // The typed password is taken at once and not kept in the field.
  connect(PasswordBtn, &QPushButton::clicked, this, [this] {
    if (PasswordEdit->text().isEmpty()) return;
    if (!AcceptTypedPassword(PasswordEdit->text())) return PasswordEdit->clear();
    emit PasswordTyped(PasswordEdit->text());
    PasswordEdit->clear();
  });
  // Items filled or changed by the program come with the tree's signals blocked: only the
  // user's ticks reach the handler.
  connect(TreeView1, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) {
    RunHandler([this, item] { TreeView1ChangeCheck(item); });
  });
  // A restore reopens the record files while the page is hidden behind the options window's
  // other tab, the current equation perhaps the same: the tree is made anew when it shows.
  for (const TTableStore* records : {&FWorkspace.Header(), &FWorkspace.Links()})
    connect(records, &TTableStore::RecordsReplaced, this, [this] {
      if (!isVisible()) FStale = true;
    });
  // Saving, renaming and deleting move the current equation or show it anew.
  connect(
      &FCurrent, &TCurrentEquation::Changed, this,
      [this] { RunHandler([this] { FollowRecords(); }); }, Qt::QueuedConnection);
}

void TShareTab::FollowRecords() {
  if (!isVisible()) {
    FStale = true;
    return;
  }
  QStringList shown;
  for (int i = 0; i < TreeView1->topLevelItemCount(); ++i)
    shown << TreeView1->topLevelItem(i)->data(0, TagStringRole).toString();
  QStringList listed;
  for (int i = 0; i < FEquations.count(); ++i) listed << FEquations.itemText(i);
  if (shown == listed) {
    // Saved under the same name: its items keep their place and ticks, with the texts it has now.
    ShowTextsOf(FCurrent.ID());
    return;
  }
  Refill();
}

void TShareTab::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The names may be the same while the links are not: the whole tree is made anew.
  if (FStale) RunHandler([this] { Refill(); });
}

void TShareTab::Refill() {
  QSet<qint64> ticked;
  for (const auto& [id, name] : TickedEquations()) ticked.insert(id);
  FillShareTree();
  {
    const QSignalBlocker quiet(TreeView1);
    for (int i = 0; i < TreeView1->topLevelItemCount(); ++i) {
      QTreeWidgetItem* top = TreeView1->topLevelItem(i);
      if (ticked.contains(top->data(0, TagRole).toLongLong())) top->setCheckState(0, Qt::Checked);
    }
  }
  // Filling the share tree leaves the main tree without a selection.
  emit CurrentToSelect();
}

void TShareTab::ShowTextsOf(qint64 id) {
  const TTableStore& view = FWorkspace.Header();
  if (id <= 0 || !view.Active()) return;
  const auto found = view.RecordsWhere(records::Header::ID, id,
                                       {records::Header::FileDesc, records::Header::Equation},
                                       Qt::CaseSensitive, 1);
  if (found.empty()) return;
  const QString description = found.front().at(0).toString();
  const QString equation = found.front().at(1).toString();
  const QSignalBlocker quiet(TreeView1);
  for (QTreeWidgetItemIterator it(TreeView1); *it; ++it) {
    if ((*it)->data(0, TagRole).toLongLong() != id) continue;
    (*it)->setData(0, DescriptionRole, description);
    (*it)->setData(0, EquationRole, equation);
  }
}

void TShareTab::FillShareTree() {
  FStale = false;
  const QSignalBlocker quiet(TreeView1);
  TreeView1->setUpdatesEnabled(false);
  TreeView1->clear();
  const TTableStore& view = FWorkspace.Header();
  for (int i = 0; i < FEquations.count(); ++i) {
    const QString name = FEquations.itemText(i);
    if (!view.Active()) continue;
    const auto found = view.RecordsWhere(
        records::Header::FileName, name,
        {records::Header::FileDesc, records::Header::Equation, records::Header::ID},
        Qt::CaseSensitive, 1);
    if (found.empty()) continue;
    const QVariantList& header = found.front();
    AddToTreeView(name, header.at(0).toString(), header.at(1).toString(), header.at(2).toLongLong(),
                  0, 0);
  }
  emit LinksToList();
  TreeView1->clearSelection();
  TreeView1->setUpdatesEnabled(true);
}

void TShareTab::AddToTreeView(const QString& WrkName, const QString& WrkDescrptn,
                              const QString& WrkEqtn, qint64 WrkRecNo, int WrkIndex, int WrkLevel) {
  const QSignalBlocker quiet(TreeView1);
  auto* item = new QTreeWidgetItem;
  item->setData(0, TagRole, WrkRecNo);
  item->setData(0, TagStringRole, WrkName);
  item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
  item->setCheckState(0, Qt::Unchecked);
  item->setData(0, DescriptionRole, WrkDescrptn);
  item->setData(0, EquationRole, WrkEqtn);
  const TOptionValues& look = FWorkspace.Values;
  QFont font(look.FONT_NAME);
  font.setPixelSize(std::max(1, look.FONT_SIZE));
  item->setData(0, Qt::FontRole, font);
  item->setData(0, Qt::ForegroundRole, QColor::fromRgb(look.FONT_COLOR & 0xFFFFFFu));
  if (WrkLevel == 0) {
    TreeView1->addTopLevelItem(item);
  } else if (QTreeWidgetItem* parent = TreeView1->topLevelItem(WrkIndex)) {
    TreeView1->setCurrentItem(parent);
    parent->addChild(item);
  } else {
    delete item;
  }
}

void TShareTab::TreeView1ChangeCheck(QTreeWidgetItem* item) {
  if (TreeView1->topLevelItemCount() == 0 || !item || !item->parent()) return;
  const QSignalBlocker quiet(TreeView1);
  const QString name = item->data(0, TagStringRole).toString();
  for (int i = 0; i < TreeView1->topLevelItemCount(); ++i) {
    QTreeWidgetItem* top = TreeView1->topLevelItem(i);
    if (top->data(0, TagStringRole).toString() == name) {
      top->setCheckState(0, item->checkState(0));
      break;
    }
  }
}

QList<QPair<qint64, QString>> TShareTab::TickedEquations() const {
  QList<QPair<qint64, QString>> ticked;
  for (int i = 0; i < TreeView1->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* top = TreeView1->topLevelItem(i);
    if (top->checkState(0) == Qt::Checked)
      ticked.append({top->data(0, TagRole).toLongLong(), top->data(0, TagStringRole).toString()});
  }
  return ticked;
}

void TShareTab::ConnectBtnClick() { emit ConnectRequested(); }

void TShareTab::SendBtnClick() { emit SendRequested(); }

}  // namespace quillfer
