#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>

#include "drivers/equations_tab_driver.h"
#include "tree_test_support.h"

namespace quillfer {
namespace {

using namespace records;

// The whole text of a label is visible in it.
bool Fits(const QLabel* label) {
  if (label->wordWrap()) return label->heightForWidth(label->width()) <= label->height();
  return label->sizeHint().width() <= label->width();
}

QByteArray DefaultPicture() {
  QFile file(":/quillfer/quillferIC.Ico");
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  return file.readAll();
}

// Whether a line of the memo starts inside a number: a digit, point or comma on both sides of
// a line break.
bool BreaksInsideANumber(const QPlainTextEdit* memo) {
  const auto numeric = [](QChar c) {
    return c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char(',');
  };
  for (QTextBlock b = memo->document()->begin(); b.isValid(); b = b.next()) {
    const QTextLayout* layout = b.layout();
    const QString text = b.text();
    for (int i = 1; layout && i < layout->lineCount(); ++i) {
      const int at = layout->lineAt(i).textStart();
      if (at > 0 && at < text.size() && numeric(text[at - 1]) && numeric(text[at])) return true;
    }
  }
  return false;
}

class TreeScreenshotTest : public TreeFixture {
 protected:
  // Every item lies inside the tree, shows its texts whole and leaves its comment room.
  void ExpectItemsWhole() {
    const int viewport = EquationsTab(*Window).TreeView1()->viewport()->width();
    for (int i = 0; i < EquationsTab(*Window).TreeView1()->topLevelItemCount(); ++i) {
      QList<QTreeWidgetItem*> items{Top(i)};
      for (int c = 0; c < Top(i)->childCount(); ++c) items << Top(i)->child(c);
      for (QTreeWidgetItem* item : items) {
        SCOPED_TRACE(tree_item::Name(item).toStdString());
        TEquationItemWidget* parts = Parts(item);
        ASSERT_NE(parts, nullptr);
        EXPECT_TRUE(parts->isVisible());
        EXPECT_LE(parts->geometry().right(), viewport) << "the item ends inside the tree";
        for (QLabel* label : {parts->NameLabel, parts->DescriptionLabel, parts->EquationLabel})
          EXPECT_TRUE(Fits(label)) << label->text().toStdString();
        if (parts->LinkLabel) {
          EXPECT_TRUE(Fits(parts->LinkLabel)) << parts->LinkLabel->text().toStdString();
        }
        if (parts->CommentMemo) {
          EXPECT_GE(parts->CommentMemo->width(), 150) << "the comment keeps a readable width";
        }
      }
    }
  }
};

// Three equations linked into a chain, as a user sees them on the Equations tab at the window's
// default width and at its fallback width. The pictures are kept under the build folder for a
// look by eye.
TEST_F(TreeScreenshotTest, ThreeLinkedEquationsAreShownWhole) {
  const QByteArray picture = DefaultPicture();
  Write({EquationRecord(1, "Circle Area", "pi*r^2", 78.5398163397448,
                        {{Header::EqtnIcon, picture},
                         {Header::FileDesc, "Area of a circle from its radius r"},
                         {Header::EqtnComt,
                          "pi*r^2 = 78.5398163397448\r\nRadius measured at the rim of the tank."}}),
         EquationRecord(2, "Cylinder Volume", "A*h", 785.398163397448,
                        {{Header::EqtnIcon, picture},
                         {Header::FileDesc, "Volume of a cylinder: base area A times height h"},
                         {Header::EqtnComt, "A*h = 785.398163397448"}}),
         EquationRecord(
             3, "Tank Cost", "V*price/1000", 1217.36715326604,
             {{Header::EqtnIcon, picture}, {Header::FileDesc, "Cost of filling the tank"}})},
        {VariableRecord(1, "Circle Area", "r", 5), VariableRecord(2, "Cylinder Volume", "A", 0),
         VariableRecord(2, "Cylinder Volume", "h", 10), VariableRecord(3, "Tank Cost", "V", 0),
         VariableRecord(3, "Tank Cost", "price", 1.55)},
        {LinkRecord(2, 1, "A"), LinkRecord(3, 2, "V")});
  TQuillfer1& w = Open();
  ASSERT_EQ(TreeNames(), QStringList({"Circle Area", "Cylinder Volume", "Tank Cost"}));
  EXPECT_EQ(ChildNames(Top(1)), QStringList{"Circle Area"});
  EXPECT_EQ(ChildNames(Top(2)), QStringList{"Cylinder Volume"});
  const QString folder = QCoreApplication::applicationDirPath() + "/screenshots";
  ASSERT_TRUE(QDir().mkpath(folder));
  for (const int width : {1310, 920}) {
    SCOPED_TRACE(width);
    w.resize(width, 800);
    QCoreApplication::processEvents();
    const QPixmap shot = w.grab();
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(folder + QStringLiteral("/equation_tree_%1.png").arg(width)));
    ExpectItemsWhole();
  }
}

// At the largest item font a user picks on a common laptop screen, the link label broke inside
// its number (".", then "0005" on the next line) and the comment boxes broke numbers mid-digit.
TEST_F(TreeScreenshotTest, NumbersAreNeverBrokenInsideAtALargeFont) {
  const QString comment = QStringLiteral(
      "F*L^3/(3*E*I) = 463037.04\r\nA = 0.000536874512345 from the section, 1234567.891 units "
      "in all 98765.4321");
  Write({EquationRecord(1, "Beam", "F*L^3/(3*E*A)", 463037.04, {{Header::EqtnComt, comment}}),
         EquationRecord(2, "Section", "b*h", 0.0005, {{Header::EqtnComt, "b*h = 0.0005"}})},
        {VariableRecord(1, "Beam", "A", 0.0005), VariableRecord(2, "Section", "b", 0.01),
         VariableRecord(2, "Section", "h", 0.05)},
        {LinkRecord(1, 2, "A")}, {{Options::FontSize, 30}});
  TQuillfer1& w = Open();
  w.resize(1366, 768);
  QCoreApplication::processEvents();
  const QString folder = QCoreApplication::applicationDirPath() + "/screenshots";
  ASSERT_TRUE(QDir().mkpath(folder));
  EXPECT_TRUE(w.grab().save(folder + QStringLiteral("/equation_tree_font30.png")));

  ASSERT_EQ(TreeNames(), QStringList({"Beam", "Section"}));
  ASSERT_EQ(Top(0)->childCount(), 1);
  TEquationItemWidget* linked = Parts(Top(0)->child(0));
  ASSERT_NE(linked->LinkLabel, nullptr);
  EXPECT_EQ(linked->LinkLabel->text(), QStringLiteral("A = 0.0005")) << "whole, on one line";
  EXPECT_FALSE(linked->LinkLabel->wordWrap());
  EXPECT_TRUE(Fits(linked->LinkLabel));
  for (QTreeWidgetItem* item : {Top(0), Top(0)->child(0), Top(1)}) {
    const TEquationItemWidget* parts = Parts(item);
    ASSERT_NE(parts->CommentMemo, nullptr);
    EXPECT_FALSE(BreaksInsideANumber(parts->CommentMemo)) << tree_item::Name(item).toStdString();
  }
  // The comment box of the Equations tab too, showing Beam's comment.
  ASSERT_TRUE(EquationsTab(w).Memo1()->toPlainText().contains(QStringLiteral("0.000536874512345")));
  EXPECT_FALSE(BreaksInsideANumber(EquationsTab(w).Memo1()));
}

}  // namespace
}  // namespace quillfer
