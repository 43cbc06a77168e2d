#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>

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

class TreeScreenshotTest : public TreeFixture {
 protected:
  // Every item lies inside the tree, shows its texts whole and leaves its comment room.
  void ExpectItemsWhole() {
    const int viewport = Window->TreeView1->viewport()->width();
    for (int i = 0; i < Window->TreeView1->topLevelItemCount(); ++i) {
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

}  // namespace
}  // namespace quillfer
