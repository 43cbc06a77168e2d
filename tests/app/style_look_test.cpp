// Each shipped style on a 1366 x 768 screen: the left panel shows every control whole without
// scrolling, the texts fit, spin boxes keep their arrows and the current tree item stands out.
// The pictures are kept under the build folder for a look by eye.
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QStyleOptionViewItem>
#include <QToolButton>
#include <QTreeWidget>
#include <memory>

#include "app/gui/groups_window/groups_window.h"
#include "app/gui/shell/screen_area.h"
#include "drivers/equations_tab_driver.h"
#include "drivers/groups_window_driver.h"
#include "options_test_support.h"

namespace quillfer {
namespace {

using namespace records;

using StyleLookTest = OptionsFixture;

bool TextFits(const QLabel* label) {
  return label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width();
}

bool ShownWhole(const QWidget* w) {
  return w->isVisible() && w->visibleRegion().boundingRect() == w->rect();
}

// The mean colour of a rectangle of the picture.
QColor MeanColour(const QImage& image, const QRect& rect) {
  qint64 r = 0, g = 0, b = 0, n = 0;
  for (int y = rect.top(); y <= rect.bottom(); ++y)
    for (int x = rect.left(); x <= rect.right(); ++x) {
      const QColor c = image.pixelColor(x, y);
      r += c.red();
      g += c.green();
      b += c.blue();
      ++n;
    }
  return n ? QColor(int(r / n), int(g / n), int(b / n)) : QColor();
}

int Distance(const QColor& a, const QColor& b) {
  return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
         std::abs(a.blue() - b.blue());
}

// The check box of the first item differs enough from the middle of its row to be seen.
void ExpectCheckBoxesSeen(QTreeWidget& tree, const QString& picture) {
  ASSERT_GT(tree.topLevelItemCount(), 0);
  QTreeWidgetItem* item = tree.topLevelItem(0);
  ASSERT_TRUE(item->flags() & Qt::ItemIsUserCheckable);
  const QImage image = tree.viewport()->grab().toImage();
  EXPECT_TRUE(image.save(picture));
  QStyleOptionViewItem option;
  option.initFrom(tree.viewport());
  option.rect = tree.visualItemRect(item);
  option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
  option.text = item->text(0);
  const QRect box = tree.style()
                        ->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &tree)
                        .intersected(image.rect());
  ASSERT_FALSE(box.isEmpty());
  const QColor row = image.pixelColor(option.rect.right() - 4, option.rect.center().y());
  int contrast = 0;
  for (int y = box.top(); y <= box.bottom(); ++y)
    for (int x = box.left(); x <= box.right(); ++x)
      contrast = std::max(contrast, Distance(image.pixelColor(x, y), row));
  EXPECT_GE(contrast, 150) << "the check box hardly stands out from its row";
}

TEST_F(StyleLookTest, EveryShippedStyleFitsALaptopScreen) {
  const QRect laptop(0, 0, 1366, 728);  // 768 less a task bar
  SetScreenArea([laptop] { return laptop; });
  Write({EquationRecord(1, "Area", "l*w", 10, {{Header::DateCreated, "20261215120000"}}),
         EquationRecord(2, "Volume", "l*w*h", 30, {{Header::DateCreated, "20261215120000"}}),
         EquationRecord(3, "Wall", "l*h", 6, {{Header::DateCreated, "20261215120000"}})},
        {VariableRecord(1, "Area", "l", 2), VariableRecord(1, "Area", "w", 5)}, {},
        {{Options::StyleName, "Air.Style"}, {Options::QuikStrt, false}});
  TQuillfer1& w = Open();
  const TEquationsTabDriver eqTab(w);
  auto* scroll = qobject_cast<QScrollArea*>(eqTab.Panel1()->parentWidget()->parentWidget());
  ASSERT_NE(scroll, nullptr);
  const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots/");
  ASSERT_TRUE(QDir().mkpath(folder));
  for (const QString& style : {BuiltInLook(), QStringLiteral("Light.Style"),
                               QStringLiteral("Dark.style"), QStringLiteral("BlackLarge.style")}) {
    SCOPED_TRACE(style.toStdString());
    TSetOptions1& o = OpenOptions();
    ClickTab(o, o.TabItemStyles);
    ClickStyle(o, style);
    ClickTab(o, o.TabItemGeneral);
    QCoreApplication::processEvents();
    const QString name =
        QStringLiteral("style_") + (style == BuiltInLook() ? QStringLiteral("builtin")
                                                           : QFileInfo(style).baseName().toLower());
    EXPECT_TRUE(o.grab().save(folder + name + QStringLiteral("_options_1366.png")));
    // The share tree's check boxes can be seen: their frame stands out from the row behind.
    ClickTab(o, o.TabItemShare);
    QCoreApplication::processEvents();
    ExpectCheckBoxesSeen(*o.TabItemShare->findChild<QTreeWidget*>(),
                         folder + name + QStringLiteral("_share_1366.png"));
    o.close();
    QTest::mouseClick(eqTab.GrpBtn(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(GroupsWindow(w)->grab().save(folder + name + QStringLiteral("_groups_1366.png")));
    GroupsWindow(w)->close();
    Click(Top(0));
    QCoreApplication::processEvents();
    EXPECT_TRUE(laptop.contains(w.frameGeometry()));
    EXPECT_TRUE(w.grab().save(folder + name + QStringLiteral("_main_1366.png")));

    // Every control of the left panel is in view without scrolling, its text whole.
    EXPECT_FALSE(scroll->verticalScrollBar()->isVisible()) << "the left panel scrolls";
    for (QWidget* c : std::initializer_list<QWidget*>{
             eqTab.Edit2(), eqTab.StrGrid1(), eqTab.Edit1(), eqTab.Memo1(), eqTab.GoBtn(),
             eqTab.Label6(), eqTab.Label7(), eqTab.CHKUSESUBEQTN()})
      EXPECT_TRUE(ShownWhole(c)) << c->metaObject()->className();
    EXPECT_GE(eqTab.StrGrid1()->viewport()->height(), 3 * eqTab.StrGrid1()->rowHeight(0))
        << "the grid keeps room for a few variables";
    for (const QLabel* label : {eqTab.Label0(), eqTab.Label1(), eqTab.Label2(), eqTab.Label5(),
                                eqTab.Label6(), eqTab.Label7(), eqTab.Label8()})
      EXPECT_TRUE(TextFits(label)) << label->text().toStdString();
    EXPECT_LE(eqTab.CHKUSESUBEQTN()->sizeHint().width(), eqTab.CHKUSESUBEQTN()->width());

    // The spin box shows its arrows: something stands out inside its up and down buttons.
    QStyleOptionSpinBox option;
    option.initFrom(eqTab.SpinBox1());
    option.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
    option.frame = true;
    const QImage spin = eqTab.SpinBox1()->grab().toImage();
    EXPECT_TRUE(spin.scaled(spin.size() * 4).save(folder + name + QStringLiteral("_spinbox.png")));
    for (const QStyle::SubControl button : {QStyle::SC_SpinBoxUp, QStyle::SC_SpinBoxDown}) {
      const QRect inner =
          eqTab.SpinBox1()
              ->style()
              ->subControlRect(QStyle::CC_SpinBox, &option, button, eqTab.SpinBox1())
              .adjusted(3, 2, -3, -2);
      ASSERT_FALSE(inner.isEmpty());
      const QColor mean = MeanColour(spin, inner);
      int contrast = 0;
      for (int y = inner.top(); y <= inner.bottom(); ++y)
        for (int x = inner.left(); x <= inner.right(); ++x)
          contrast = std::max(contrast, Distance(spin.pixelColor(x, y), mean));
      EXPECT_GE(contrast, 150) << "no arrow in the spin box's button " << int(button);
    }

    // The current tree item stands out from the others.
    const QImage tree = eqTab.TreeView1()->viewport()->grab().toImage();
    const QRect current = eqTab.TreeView1()->visualItemRect(Top(0));
    const QRect other = eqTab.TreeView1()->visualItemRect(Top(1));
    const auto strip = [](const QRect& r) { return QRect(r.left() + 1, r.top() + 1, 4, 20); };
    EXPECT_GE(Distance(MeanColour(tree, strip(current)), MeanColour(tree, strip(other))), 60);

    // A record navigator's button that cannot be pressed looks it: its arrow stands out less
    // from the button than an enabled one's does.
    QWidget row;
    auto* layout = new QHBoxLayout(&row);
    QToolButton* on = new QToolButton(&row);
    QToolButton* off = new QToolButton(&row);
    for (QToolButton* b : {on, off}) {
      b->setText(QString::fromUtf8("\u25B6"));
      b->setMinimumSize(30, 26);
      layout->addWidget(b);
    }
    off->setEnabled(false);
    row.show();
    QCoreApplication::processEvents();
    const auto arrowContrast = [](QToolButton* b) {
      const QImage image = b->grab().toImage();
      // The middle of the button, clear of its frame.
      const QRect inner(image.rect().center() - QPoint(6, 6), QSize(13, 13));
      const QColor mean = MeanColour(image, inner);
      int contrast = 0;
      for (int y = inner.top(); y <= inner.bottom(); ++y)
        for (int x = inner.left(); x <= inner.right(); ++x)
          contrast = std::max(contrast, Distance(image.pixelColor(x, y), mean));
      return contrast;
    };
    EXPECT_LT(arrowContrast(off) * 4, arrowContrast(on) * 3)
        << "a disabled navigator button looks like an enabled one";
  }
  qApp->setStyleSheet(QString());
}

// The columns over which a text's ink lies in the rectangle of the picture: those with a pixel
// at least half as far from the background as the text's own colour is.
int InkWidth(const QImage& image, const QRect& rect) {
  const QColor background = image.pixelColor(rect.topLeft());
  int far = 0;
  for (int y = rect.top(); y <= rect.bottom(); ++y)
    for (int x = rect.left(); x <= rect.right(); ++x)
      far = std::max(far, Distance(image.pixelColor(x, y), background));
  int first = -1, last = -1;
  for (int x = rect.left(); x <= rect.right(); ++x)
    for (int y = rect.top(); y <= rect.bottom(); ++y)
      if (2 * Distance(image.pixelColor(x, y), background) >= far) {
        if (first < 0) first = x;
        last = x;
        break;
      }
  return first < 0 ? 0 : last - first + 1;
}

// The variable grid's header shows its first title whole, the one of a long title and a design
// width, in the shipped styles, also in the bold header font some desktops give. The pictures
// are kept for a look by eye.
TEST_F(StyleLookTest, TheVariableGridsHeaderShowsItsFirstTitleWhole) {
  QFont bold = QApplication::font();
  bold.setPointSize(10);
  bold.setBold(true);
  const std::shared_ptr<void> restore(nullptr, [](void*) {
    qApp->setStyleSheet(QString());
    QApplication::setFont(QApplication::font(), "QHeaderView");
  });
  StartOnTwoEquations();
  const TEquationsTabDriver eqTab(*Window);
  QHeaderView* header = eqTab.StrGrid1()->horizontalHeader();
  const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots/");
  ASSERT_TRUE(QDir().mkpath(folder));
  for (const QString& style :
       {BuiltInLook(), QStringLiteral("Light.Style"), QStringLiteral("Dark.style")}) {
    SCOPED_TRACE(style.toStdString());
    TSetOptions1& o = OpenOptions();
    ClickTab(o, o.TabItemStyles);
    ClickStyle(o, style);
    o.close();
    QApplication::setFont(bold, "QHeaderView");
    QCoreApplication::processEvents();
    ASSERT_EQ(header->font(), bold);
    const QImage picture = header->grab().toImage();
    const QString name =
        style == BuiltInLook() ? QStringLiteral("builtin") : QFileInfo(style).baseName().toLower();
    EXPECT_TRUE(picture.scaled(picture.size() * 3)
                    .save(folder + QStringLiteral("variable_header_") + name + ".png"));
    // Against the title as the header draws it in a column wide enough for it.
    const int width = header->sectionSize(0);
    header->resizeSection(0, 300);
    const QImage wide = header->grab().toImage();
    header->resizeSection(0, width);
    EXPECT_GE(InkWidth(picture, QRect(2, 2, width - 4, picture.height() - 4)),
              InkWidth(wide, QRect(2, 2, 296, wide.height() - 4)) - 1)
        << "the title is cut";
  }
}

}  // namespace
}  // namespace quillfer
