// One item of the equation tree: what it carries (the equation's ID, formula, name, the result it
// supplies and the equation it hangs under) and the widget that shows it: picture, name,
// description, formula, the link text of a linked item and the comment.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QWidget>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QTreeWidgetItem;

namespace quillfer {

// What one item shows, read from the equation's header record.
struct TEquationItemData {
  QString Name;         // FileName
  QString Description;  // FileDesc
  QString Formula;      // Equation
  QString Comment;      // EqtnComt; no comment part when empty
  QByteArray Icon;      // EqtnIcon; no picture when empty
  qint64 ID = 0;        // the header's ID
  QString LinkText;     // receiving variable of a linked item; empty on a top-level item
  double Value = 0;     // result the linked equation supplies (its EqntTotl)
};

// Font family, pixel size and colour of the item's texts.
struct TItemAppearance {
  QString Family;
  int PixelSize = 14;
  QColor Color;
};

// What an item of the equation tree carries, read back by the tree's users.
namespace tree_item {
qint64 ID(const QTreeWidgetItem* item);          // the equation's header ID (0 when none)
QString Name(const QTreeWidgetItem* item);       // the equation's name
QString Formula(const QTreeWidgetItem* item);    // the equation's formula
double Value(const QTreeWidgetItem* item);       // 0 on a top-level item; the supplied result below
qint64 OwnerID(const QTreeWidgetItem* item);     // linked item: ID of the equation it hangs under
QString LinkField(const QTreeWidgetItem* item);  // linked item: the receiving variable
int Level(const QTreeWidgetItem* item);          // 1 for a top-level item, 2 one level below, ...

// Stores what the item carries; the owner is 0 for a top-level item.
void Tag(QTreeWidgetItem* item, const TEquationItemData& data, qint64 ownerID);
}  // namespace tree_item

// The parts of one item, left to right: picture, a column with name, description and formula,
// the link text (linked items only) and the read-only comment, which takes the remaining width.
class TEquationItemWidget : public QWidget {
  Q_OBJECT
 public:
  TEquationItemWidget(const TEquationItemData& data, bool linked, const QPixmap& picture,
                      const TItemAppearance& look, int height, QWidget* parent = nullptr);

  QLabel* Picture = nullptr;
  QLabel* NameLabel = nullptr;
  QLabel* DescriptionLabel = nullptr;
  QLabel* EquationLabel = nullptr;
  QLabel* LinkLabel = nullptr;            // nullptr on a top-level item
  QPlainTextEdit* CommentMemo = nullptr;  // nullptr when the equation has no comment

  // Shows another item's data in place of its own, when that item has the parts this has and the
  // same look and height: a widget let go by one item serves another, not made anew. False,
  // changing nothing, otherwise.
  bool ShowOther(const TEquationItemData& data, bool linked, const QPixmap& picture,
                 const TItemAppearance& look, int height);

 signals:
  // A mouse button went down on the comment, which keeps the click for itself.
  void Pressed();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void KeepLookUnderApplicationStyle();
  void ShowTexts(const TEquationItemData& data, const QPixmap& picture);
  TItemAppearance FLook;
  bool FSheets = false;  // the parts carry the look as style sheets of their own
  // Made for an item without a description: an empty description is laid out two pixels
  // higher in a widget made for it than in one whose description was emptied.
  bool FNoDescription = false;
};

// The link text of a linked item in full: variable + " = " + the result (LinkedResultText).
QString LinkLabelText(const QString& variable, double value);

// A supplied result in full: up to 15 significant digits, grouped thousands and the digit
// before the point in the user's locale; beyond 1e15 or below 1e-5 with its exponent. The
// label shows fewer digits when it has no room for them all.
QString LinkedResultText(double value);

// Position of the entry named `name` in an equation list, as findText gives it (exact, case
// sensitive). The lists name the tree's top-level items in the tree's order, so `likely` (the
// item's position in the tree) is tried first; a list of thousands is searched only when it
// does not hold the name there.
int ListPosition(const QComboBox& list, const QString& name, int likely);

}  // namespace quillfer
