#include "app/gui/equations_tab/equation_tree_item.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QTreeWidgetItem>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "app/core/equations/equation_text.h"
#include "app/gui/equations_tab/number_label.h"
#include "app/platform/gui/field_binding.h"

namespace quillfer {

namespace {

enum TItemRole : int {
  IdRole = Qt::UserRole + 1,
  NameRole,
  FormulaRole,
  ValueRole,
  OwnerRole,
  LinkFieldRole,
};

// Widths of the text column (it narrows down to its minimum in a narrow tree) and of the link
// text; the comment takes what remains.
constexpr int kTextColumnWidth = 300;
constexpr int kTextColumnMinimum = 170;
constexpr int kLinkWidth = 150;
constexpr int kCommentMinimum = 150;
constexpr int kPictureSize = 24;
// The most of a comment the item's box is given.
constexpr qsizetype kCommentShown = 4000;

QString CommentShown(const QString& comment) {
  qsizetype length = kCommentShown;
  if (comment.size() <= length) return comment;
  if (comment.at(length - 1).isHighSurrogate()) --length;  // never half a character
  return comment.left(length);
}

QFont ItemFont(const TItemAppearance& look) {
  QFont font(look.Family);
  font.setPixelSize(look.PixelSize);
  return font;
}

// The item's colour and font as a widget's own style sheet: a style chosen in the options is an
// application style sheet, which would otherwise override the palette and the font set here.
QString ItemStyleSheet(const char* selector, const TItemAppearance& look, bool bold = false) {
  QString family = look.Family;
  family.remove(QLatin1Char('"'));
  return QStringLiteral("%1 { color: %2; font-family: \"%3\"; font-size: %4px; font-weight: %5; }")
      .arg(QLatin1String(selector), look.Color.name(QColor::HexRgb), family)
      .arg(look.PixelSize)
      .arg(bold ? QStringLiteral("bold") : QStringLiteral("normal"));
}

void SetLabelText(QLabel* label, const QString& text) {
  label->setText(text);
  // A text longer than its part is cut at the item's edge; the whole of it shows on hover.
  label->setToolTip(QStringLiteral("<qt>") + text.toHtmlEscaped() + QStringLiteral("</qt>"));
}

QLabel* TextLabel(const QString& text, const TItemAppearance& look, QWidget* parent,
                  bool bold = false, QLabel* label = nullptr) {
  if (!label) label = new QLabel(parent);
  // Names and texts may have come from another peer: never read as markup.
  label->setTextFormat(Qt::PlainText);
  SetLabelText(label, text);
  QFont font = ItemFont(look);
  font.setBold(bold);
  label->setFont(font);
  QPalette palette = label->palette();
  // Inside the tree a label draws with the Text role of the tree's base, elsewhere WindowText.
  palette.setColor(QPalette::WindowText, look.Color);
  palette.setColor(QPalette::Text, look.Color);
  label->setPalette(palette);
  label->setAlignment(Qt::AlignLeading | Qt::AlignTop);
  label->setWordWrap(true);
  return label;
}

}  // namespace

// -- what an item carries

namespace tree_item {

qint64 ID(const QTreeWidgetItem* item) { return item ? item->data(0, IdRole).toLongLong() : 0; }
QString Name(const QTreeWidgetItem* item) {
  return item ? item->data(0, NameRole).toString() : QString();
}
QString Formula(const QTreeWidgetItem* item) {
  return item ? item->data(0, FormulaRole).toString() : QString();
}
double Value(const QTreeWidgetItem* item) { return item ? item->data(0, ValueRole).toDouble() : 0; }
qint64 OwnerID(const QTreeWidgetItem* item) {
  return item ? item->data(0, OwnerRole).toLongLong() : 0;
}
QString LinkField(const QTreeWidgetItem* item) {
  return item ? item->data(0, LinkFieldRole).toString() : QString();
}
int Level(const QTreeWidgetItem* item) {
  int level = 0;
  for (; item; item = item->parent()) ++level;
  return level;
}

void Tag(QTreeWidgetItem* item, const TEquationItemData& data, qint64 ownerID) {
  item->setData(0, IdRole, data.ID);
  item->setData(0, NameRole, data.Name);
  item->setData(0, FormulaRole, data.Formula);
  item->setData(0, ValueRole, ownerID != 0 ? data.Value : 0.0);
  item->setData(0, OwnerRole, ownerID);
  item->setData(0, LinkFieldRole, data.LinkText);
}

}  // namespace tree_item

// -- the item's widget

TEquationItemWidget::TEquationItemWidget(const TEquationItemData& data, bool linked,
                                         const QPixmap& picture, const TItemAppearance& look,
                                         int height, QWidget* parent)
    : QWidget(parent) {
  setFixedHeight(height);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(8, 5, 8, 5);
  row->setSpacing(10);

  Picture = new QLabel(this);
  Picture->setFixedSize(kPictureSize, kPictureSize);
  Picture->setScaledContents(true);
  if (!picture.isNull()) Picture->setPixmap(picture);
  row->addWidget(Picture, 0, Qt::AlignTop);

  auto* texts = new QWidget(this);
  texts->setMinimumWidth(kTextColumnMinimum);
  texts->setMaximumWidth(kTextColumnWidth);
  texts->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  auto* column = new QVBoxLayout(texts);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(2);
  NameLabel = TextLabel(data.Name, look, texts, true);
  NameLabel->setWordWrap(false);
  DescriptionLabel = TextLabel(data.Description, look, texts);
  EquationLabel = TextLabel(data.Formula, look, texts);
  EquationLabel->setWordWrap(false);
  column->addWidget(NameLabel);
  column->addWidget(DescriptionLabel);
  column->addWidget(EquationLabel);
  column->addStretch(1);
  row->addWidget(texts, 1);

  if (linked) {
    // Also for a link without a variable name: the supplied result is what it carries.
    // On one line, with as many digits as it has room for: a number broken over two lines
    // reads as two numbers. A large font widens it, up to a limit.
    auto* link = new TNumberLabel(this);
    TextLabel(LinkLabelText(data.LinkText, data.Value), look, this, false, link);
    link->setWordWrap(false);
    LinkLabel = link;
    row->addWidget(LinkLabel, 0, Qt::AlignTop);
  }

  if (!data.Comment.isEmpty()) {
    CommentMemo = new QPlainTextEdit(this);
    CommentMemo->setReadOnly(true);
    // Lines wrap between words only: a number broken mid-digit reads as two numbers.
    CommentMemo->setWordWrapMode(QTextOption::WordWrap);
    CommentMemo->setFont(ItemFont(look));
    QPalette palette = CommentMemo->palette();
    palette.setColor(QPalette::Text, look.Color);
    CommentMemo->setPalette(palette);
    CommentMemo->setFixedHeight(height - 15);
    CommentMemo->setMinimumWidth(kCommentMinimum);
    CommentMemo->viewport()->installEventFilter(this);
    row->addWidget(CommentMemo, 1, Qt::AlignTop);
  } else {
    row->addStretch(1);
  }
  FLook = look;
  FNoDescription = data.Description.isEmpty();
  ShowTexts(data, picture);
  KeepLookUnderApplicationStyle();
}

void TEquationItemWidget::ShowTexts(const TEquationItemData& data, const QPixmap& picture) {
  if (picture.isNull())
    Picture->clear();
  else
    Picture->setPixmap(picture);
  SetLabelText(NameLabel, data.Name);
  SetLabelText(DescriptionLabel, data.Description);
  SetLabelText(EquationLabel, data.Formula);
  if (auto* link = static_cast<TNumberLabel*>(LinkLabel)) {
    SetLabelText(link, LinkLabelText(data.LinkText, data.Value));
    const QString caption = data.LinkText + QStringLiteral(" = ");
    const int least =
        link->fontMetrics().horizontalAdvance(caption + NumberTextWithDigits(data.Value, 4)) + 4;
    link->setFixedWidth(std::clamp(least, kLinkWidth, 3 * kLinkWidth));
    link->SetNumber(data.Value, caption);
  }
  // The box shows a few lines: the start of a long comment is all it can show.
  if (CommentMemo) SetMemoText(CommentMemo, CommentShown(data.Comment));
}

bool TEquationItemWidget::ShowOther(const TEquationItemData& data, bool linked,
                                    const QPixmap& picture, const TItemAppearance& look,
                                    int height) {
  if (linked != (LinkLabel != nullptr) || data.Comment.isEmpty() != (CommentMemo == nullptr) ||
      data.Description.isEmpty() != FNoDescription || look.Family != FLook.Family ||
      look.PixelSize != FLook.PixelSize || look.Color != FLook.Color || height != maximumHeight())
    return false;
  ShowTexts(data, picture);
  return true;
}

void TEquationItemWidget::KeepLookUnderApplicationStyle() {
  // A style chosen in the options is an application style sheet, which overrides the palette
  // and the font set here; the item's own sheets win over it. Without one they are not set:
  // a widget with a sheet of its own costs tens of kilobytes, and a tree holds thousands.
  if (FSheets || qApp->styleSheet().isEmpty()) return;
  FSheets = true;
  for (QLabel* label : {NameLabel, DescriptionLabel, EquationLabel, LinkLabel})
    if (label) label->setStyleSheet(ItemStyleSheet("QLabel", FLook, label == NameLabel));
  if (CommentMemo) CommentMemo->setStyleSheet(ItemStyleSheet("QPlainTextEdit", FLook));
}

void TEquationItemWidget::changeEvent(QEvent* event) {
  // Sent to every widget when the application's style sheet changes.
  if (event->type() == QEvent::StyleChange) KeepLookUnderApplicationStyle();
  QWidget::changeEvent(event);
}

bool TEquationItemWidget::eventFilter(QObject* watched, QEvent* event) {
  if (CommentMemo && watched == CommentMemo->viewport() &&
      event->type() == QEvent::MouseButtonPress)
    emit Pressed();
  return QWidget::eventFilter(watched, event);
}

// -- texts

QString LinkedResultText(double value) { return NumberTextWithDigits(value, 15); }

QString LinkLabelText(const QString& variable, double value) {
  return variable + QStringLiteral(" = ") + LinkedResultText(value);
}

int ListPosition(const QComboBox& list, const QString& name, int likely) {
  if (likely >= 0 && likely < list.count() && list.itemText(likely) == name) return likely;
  return list.findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
}

}  // namespace quillfer
