/*
 * Tests for the equations tab's tree and its three lists of equation names. Each test writes
 * equation, variable, link and option records with `Write` and opens the window with `Open`. It
 * then reaches tree items through `Top` and their item widgets through `Parts`, and opens
 * equations with `Click`. The tree, `CMBFILE` and both graph axis lists are checked to agree in
 * name order, and the first paint is checked to open an equation. Clicking an item or its comment
 * is checked to open that equation, and item widgets are shown to be made only near the rows in
 * view and reused as the tree scrolls. One plain test checks the number text of link labels.
 */
#include <QBuffer>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <cmath>

#include "app/gui/shell/current_equation.h"
#include "app/platform/table_store.h"
#include "drivers/equations_tab_driver.h"
#include "drivers/graphs_tab_driver.h"
#include "drivers/window_inside.h"
#include "records_test_support.h"
#include "tree_test_support.h"

namespace quillfer {
namespace {

using namespace records;

using EquationTreeTest = TreeFixture;

// The IDs run b=1, a=2, c=3, so name order differs from stored order, and every list must follow
// name order.
TEST_F(EquationTreeTest, EquationsSavedAsBACAreListedAndTreedAsABC) {
  Write({EquationRecord(1, "b", "x+1"), EquationRecord(2, "a", "y*2"),
         EquationRecord(3, "c", "z-3")});
  TQuillfer1& w = Open();
  const QStringList abc{"a", "b", "c"};
  EXPECT_EQ(TreeNames(), abc);
  EXPECT_EQ(Entries(EquationsTab(w).CMBFILE()), abc);
  EXPECT_EQ(Entries(GraphsTab(w).CMBXAXIS()), abc);
  EXPECT_EQ(Entries(GraphsTab(w).CMBYAXIS()), abc);
  // Top(0) is "a", which was saved second, so ID 2 and formula "y*2" show the item carries its own
  // record and not the one at its row.
  EXPECT_EQ(tree_item::Formula(Top(0)), QStringLiteral("y*2"));
  EXPECT_EQ(tree_item::ID(Top(0)), 2);
  EXPECT_EQ(tree_item::Level(Top(0)), 1);
  EXPECT_EQ(Parts(Top(0))->EquationLabel->text(), QStringLiteral("y*2"));
  EXPECT_EQ(EquationsTab(w).Tab()->TREE_INDEX, 0);
  EXPECT_EQ(EquationsTab(w).Edit2()->text(), QStringLiteral("a"))
      << "the first paint opens the first equation";
}

TEST_F(EquationTreeTest, FirstPaintOpensTheStartUpEquationOrElseTheFirst) {
  struct TCase {
    const char* StartUp;
    int Index;
    const char* Opened;
  };
  // "c" exists at index 2 and opens. "zz" names no equation and "" names none, so both fall back
  // to index 0, which is "a".
  for (const TCase& c : {TCase{"c", 2, "c"}, TCase{"zz", 0, "a"}, TCase{"", 0, "a"}}) {
    SCOPED_TRACE(c.StartUp);
    // Only c and a have a variable (z and y), so the grid's first name shows which equation really
    // opened.
    Write({EquationRecord(1, "b", "x+1"), EquationRecord(2, "a", "y*2"),
           EquationRecord(3, "c", "z-3")},
          {VariableRecord(3, "c", "z", 4), VariableRecord(2, "a", "y", 5)}, {},
          {{Options::StrtEquation, c.StartUp}});
    TQuillfer1& w = Open();
    const TEquationsTabDriver eqTab(w);
    EXPECT_EQ(EquationsTab(w).Tab()->TREE_INDEX, c.Index);
    for (QComboBox* list : {eqTab.CMBFILE(), GraphsTab(w).CMBXAXIS(), GraphsTab(w).CMBYAXIS()})
      EXPECT_EQ(list->currentIndex(), c.Index);
    EXPECT_EQ(eqTab.TreeView1()->currentItem(), Top(c.Index));
    EXPECT_EQ(eqTab.Edit2()->text(), QString::fromLatin1(c.Opened));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Quillfer - ") + c.Opened);
    ASSERT_EQ(eqTab.StrGrid1()->rowCount(), 1);
    EXPECT_EQ(eqTab.StrGrid1()->Text(0, 0), QString(c.Index == 2 ? "z" : "y"));
    // Each case closes the window so the next Write and Open start from a fresh window.
    CloseWindow();
  }
}

TEST_F(EquationTreeTest, ClickingAnItemOpensItsEquation) {
  // Volume carries a date, a 16x16 red PNG and a description, and Area has none of these, so
  // switching back shows whether Volume's parts linger.
  Write({EquationRecord(1, "Area", "l*w", 8, {{Header::GroupName, "Math"}}),
         EquationRecord(2, "Volume", "l*w*h", 24,
                        {{Header::GroupName, "Physics"},
                         {Header::DateCreated, "20240315093005"},
                         {Header::EqtnIcon, PngBytes(16, Qt::red)},
                         {Header::FileDesc, "Box volume"}})},
        {VariableRecord(1, "Area", "l", 2), VariableRecord(2, "Volume", "h", 3),
         VariableRecord(2, "Volume", "w", 4)});
  TQuillfer1& w = Open();
  const TEquationsTabDriver eqTab(w);
  // The group list is filled by hand so that currentText can match each equation's group name.
  eqTab.CMBGROUP()->addItems({"Math", "Physics"});
  // Marking the header part changed makes leaving the equation raise the save question.
  Inside(w).Document()->Mark(TEditPart::Header);
  // Moving away asks about the changes; No drops them.
  Dialogs.Answers.push_back(TModalResult::mrNo);
  Click(Top(1));
  const auto asked = TakeDialogs();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].Text, QStringLiteral("Do you want to Save the changes to Area first? No "
                                          "drops them, Cancel goes back to them."));

  EXPECT_EQ(eqTab.TreeView1()->currentItem(), Top(1));
  EXPECT_EQ(eqTab.Edit2()->text(), QStringLiteral("Volume"));
  EXPECT_EQ(eqTab.Edit3()->text(), QStringLiteral("Box volume"));
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Quillfer - Volume"));
  EXPECT_EQ(eqTab.CMBFILE()->currentIndex(), 1);
  EXPECT_EQ(EquationsTab(w).Tab()->TREE_INDEX, 1);
  EXPECT_EQ(eqTab.CMBGROUP()->currentText(), QStringLiteral("Physics"));
  ASSERT_EQ(eqTab.StrGrid1()->rowCount(), 2);
  EXPECT_EQ(eqTab.StrGrid1()->Text(0, 0), QStringLiteral("h"));
  // Row 1 is w and column 2 holds its value 4. The assert on row 0 shows h comes first.
  EXPECT_EQ(eqTab.StrGrid1()->Text(1, 2), QStringLiteral("4"));
  // The stored "20240315093005" is shown month/day/year with two spaces before the time.
  EXPECT_EQ(eqTab.Label6()->text(), QStringLiteral("03/15/2024  09:30:05"));
  EXPECT_FALSE(eqTab.Image1()->pixmap().isNull());
  // The point (8,8) is the centre of the 16-pixel picture, which was filled red.
  EXPECT_EQ(eqTab.Image1()->pixmap().toImage().pixelColor(8, 8), QColor(Qt::red));
  // Answering No drops the marked change, so the newly opened equation starts unmodified.
  EXPECT_FALSE(Inside(w).Document()->Modified());

  Click(Top(0));
  EXPECT_EQ(eqTab.Edit2()->text(), QStringLiteral("Area"));
  // Area stores no picture, so Volume's must be cleared rather than kept.
  EXPECT_TRUE(eqTab.Image1()->pixmap().isNull()) << "an equation without picture shows none";
  EXPECT_EQ(eqTab.CMBGROUP()->currentText(), QStringLiteral("Math"));
}

TEST_F(EquationTreeTest, ClickOnTheCommentOpensTheEquationToo) {
  // The comment is stored with "\r\n", and the memo is expected to show a plain "\n".
  Write({EquationRecord(1, "Area", "l*w"),
         EquationRecord(2, "Volume", "l*w*h", 0, {{Header::EqtnComt, "l*w*h = 24\r\nnote"}})});
  TQuillfer1& w = Open();
  QPlainTextEdit* comment = Parts(Top(1))->CommentMemo;
  ASSERT_NE(comment, nullptr);
  EXPECT_EQ(comment->toPlainText(), QStringLiteral("l*w*h = 24\nnote"));
  EXPECT_TRUE(comment->isReadOnly());
  // The read-only memo is clicked on its viewport, where the mouse actually lands.
  QTest::mouseClick(comment->viewport(), Qt::LeftButton);
  EXPECT_EQ(EquationsTab(w).Edit2()->text(), QStringLiteral("Volume"));
  EXPECT_EQ(Parts(Top(0))->CommentMemo, nullptr) << "no comment, no comment part";
}

TEST_F(EquationTreeTest, AnEquationGoneFromTheHeaderTableLeavesTheTreeAndTheLists) {
  Write({EquationRecord(1, "Area", "l*w"), EquationRecord(2, "Volume", "l*w*h")});
  TQuillfer1& w = Open();
  // Volume's row is deleted straight from the header store, and one deleted row is asserted. The
  // checks below show the tree and lists drop it without a reload.
  ASSERT_EQ(Work().Header().DeleteWhere(Header::ID, 2), 1);
  ASSERT_EQ(EquationsTab(w).Current()->ID(), 1);
  EXPECT_EQ(TreeNames(), QStringList{"Area"});
  EXPECT_EQ(Entries(GraphsTab(w).CMBXAXIS()), QStringList{"Area"});
  Click(Top(0));
  EXPECT_EQ(EquationsTab(w).Edit2()->text(), QStringLiteral("Area"));
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Quillfer - Area"));
}

TEST_F(EquationTreeTest, OpeningFromTheTreeAfterAddDoesNotStoreTheUnsavedEquation) {
  Write({EquationRecord(1, "Area", "l*w"), EquationRecord(2, "Volume", "l*w*h")});
  TQuillfer1& w = Open();
  // Clear starts a new equation, which is given a name that already exists.
  EquationsTab(w).ClearBtn()->click();
  Work().Header().SetValue(Header::FileName, "Area");  // a name Save would refuse
  Click(Top(1));
  EXPECT_EQ(EquationsTab(w).Edit2()->text(), QStringLiteral("Volume"));
  CloseWindow();
  // Only the two original records reach the file, so opening Volume stored nothing of the new
  // equation.
  EXPECT_EQ(ReadTable(Path(Header::File)).size(), 2);
}

TEST_F(EquationTreeTest, StoredPictureThatCannotBeShownFallsBackToTheDefault) {
  // The icon bytes are no image, so loading them cannot give a picture.
  Write({EquationRecord(1, "Area", "l*w", 0, {{Header::EqtnIcon, QByteArray("not a picture")}}),
         EquationRecord(2, "Plain", "x")});
  Open();
  EXPECT_FALSE(Parts(Top(0))->Picture->pixmap().isNull());
  EXPECT_TRUE(Parts(Top(1))->Picture->pixmap().isNull()) << "no stored picture, none shown";
}

TEST_F(EquationTreeTest, FindFileNameIndexLooksUpNamesAmongTopLevelItems) {
  Write({EquationRecord(1, "b", "x"), EquationRecord(2, "a", "x"), EquationRecord(3, "c", "x")});
  TQuillfer1& w = Open();
  struct TCase {
    const char* Name;
    int Exact;      // FindFileNameIndex
    int AtOrAfter;  // FindFileNameIndex2
  };
  // The top items are a, b, c at 0..2. The exact lookup gives 3 (the count) on a miss but -1 for
  // "". The at-or-after lookup gives "bb" 2 and "d" 3. "B" misses exactly yet lands at b's index
  // 1, so only the second lookup ignores case.
  for (const TCase& c : {TCase{"", -1, 0}, TCase{"a", 0, 0}, TCase{"b", 1, 1}, TCase{"bb", 3, 2},
                         TCase{"d", 3, 3}, TCase{"B", 3, 1}}) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(EquationsTab(w).Tab()->FindFileNameIndex(c.Name), c.Exact);
    EXPECT_EQ(EquationsTab(w).Tab()->FindFileNameIndex2(c.Name), c.AtOrAfter);
  }
}

TEST_F(EquationTreeTest, RefillKeepsTheCurrentEquationAndFollowsTheHeaderTable) {
  Write({EquationRecord(1, "b", "x"), EquationRecord(2, "a", "x")});
  TQuillfer1& w = Open();
  const TEquationsTabDriver eqTab(w);
  // Top(1) is b, ID 1, which becomes the record current before the refill.
  Click(Top(1));
  ASSERT_EQ(eqTab.Edit2()->text(), QStringLiteral("b"));
  TTableStore& view = Work().Header();
  // "aa" is appended to the header store directly. The tree learns of it only through the
  // LoadCMBFILE call below.
  view.Append();
  view.SetValue(Header::FileName, "aa");
  view.Post();
  // b has ID 1. Choosing it is asserted to succeed before the refill walks the table.
  ASSERT_TRUE(eqTab.Current()->Choose(1));
  EquationsTab(w).Tab()->LoadCMBFILE();
  EXPECT_EQ(TreeNames(), QStringList({"a", "aa", "b"}));
  EXPECT_EQ(Entries(eqTab.CMBFILE()), QStringList({"a", "aa", "b"}));
  EXPECT_EQ(Work().Header().AsString(Header::FileName), QStringLiteral("b"))
      << "the walk returns to the record that was current";
}

// A link label showed ".0005" for 0.0005 and at most four decimals.
TEST(LinkedResultTextTest, IsTheWholeNumberGroupedWithTheDigitBeforeThePoint) {
  struct TCase {
    double Value;
    const char* Text;
  };
  // Digits before the point are grouped by threes and the fraction keeps every digit, as in
  // -1234.56789. Very small and very large values take an E exponent with its sign. 0.1+0.2 is not
  // exactly 0.3 yet prints as "0.3", and NaN prints "NAN".
  for (const TCase& c : {TCase{5678.5, "5,678.5"}, TCase{98765.5, "98,765.5"},
                         TCase{1234567890.5, "1,234,567,890.5"}, TCase{-1234.56789, "-1,234.56789"},
                         TCase{0.5, "0.5"}, TCase{0.0005, "0.0005"}, TCase{0, "0"},
                         TCase{6.66666666666667e-12, "6.66666666666667E-12"}, TCase{2e20, "2E+20"},
                         TCase{0.1 + 0.2, "0.3"}, TCase{NAN, "NAN"}}) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(LinkedResultText(c.Value), QString::fromLatin1(c.Text));
  }
  // The link label joins the name, " = " and that same number text.
  EXPECT_EQ(LinkLabelText("r", 5678.5), QStringLiteral("r = 5,678.5"));
}

// A library of hundreds of equations: the tree holds the widgets of the items near the rows in
// view, not one per equation, and scrolling shows every item whole, links included.
TEST_F(EquationTreeTest, ALargeLibraryMakesItemWidgetsAsTheTreeScrolls) {
  constexpr int kEquations = 600;
  QList<QVariantMap> equations, links;
  for (int i = 1; i <= kEquations; ++i) {
    // Names are padded to four digits, Eq0001 to Eq0600, so name order matches number order and
    // Top(i) is Eq(i+1).
    equations << EquationRecord(i, QStringLiteral("Eq%1").arg(i, 4, 10, QLatin1Char('0')), "x+1", i,
                                {{Header::FileDesc, QStringLiteral("number %1").arg(i)}});
    // Every tenth equation links the one before it. The assert on the last item shows Eq0599 as
    // Eq0600's one child.
    if (i % 10 == 0) links << LinkRecord(i, i - 1, "x");
  }
  Write(equations, {}, links);
  TQuillfer1& w = Open();
  const TEquationsTabDriver eqTab(w);
  ASSERT_EQ(eqTab.TreeView1()->topLevelItemCount(), kEquations);
  // Fewer than 200 widgets for 600 top items shows they are made lazily.
  EXPECT_LT(eqTab.TreeView1()->findChildren<TEquationItemWidget*>().size(), 200);
  ASSERT_NE(Parts(Top(0)), nullptr);
  EXPECT_EQ(Parts(Top(0))->NameLabel->text(), QStringLiteral("Eq0001"));
  EXPECT_EQ(Parts(Top(kEquations - 1)), nullptr) << "far below the rows in view";

  // The jump to the end shows its items in the widgets of the items it leaves: a widget is made
  // only where the end has a linked item more than the top (a widget serves its own kind).
  QSet<TEquationItemWidget*> before;
  // The widgets alive before the jump are kept, so the widgets made by the jump can be counted.
  for (TEquationItemWidget* widget : eqTab.TreeView1()->findChildren<TEquationItemWidget*>())
    before.insert(widget);
  eqTab.TreeView1()->setFocus();
  QTest::keyClick(eqTab.TreeView1(), Qt::Key_End);
  // The wait lets the scroll and its layout run before the widgets are counted.
  QTest::qWait(50);
  int made = 0;
  for (TEquationItemWidget* widget : eqTab.TreeView1()->findChildren<TEquationItemWidget*>())
    made += !before.contains(widget);
  // Two new widgets at most means the end is served by reused widgets.
  EXPECT_LE(made, 2);
  QTreeWidgetItem* last = Top(kEquations - 1);
  ASSERT_NE(Parts(last), nullptr);
  EXPECT_EQ(Parts(last)->NameLabel->text(), QStringLiteral("Eq0600"));
  EXPECT_EQ(Parts(last)->DescriptionLabel->text(), QStringLiteral("number 600"));
  ASSERT_EQ(last->childCount(), 1);
  ASSERT_NE(Parts(last->child(0)), nullptr);
  EXPECT_EQ(Parts(last->child(0))->NameLabel->text(), QStringLiteral("Eq0599"));
  EXPECT_LT(eqTab.TreeView1()->findChildren<TEquationItemWidget*>().size(), 400);

  // The item made by the scroll opens its equation when clicked.
  Click(Top(kEquations - 3));
  // Top(597) is Eq0598, one of the items that got its widget only through the scroll.
  EXPECT_EQ(eqTab.Current()->Name(), QStringLiteral("Eq0598"));
}

// An item without a description that takes over the widget of an item with one is laid out as
// in a widget made for it (its equation line sat two pixels lower).
TEST_F(EquationTreeTest, AnItemWithoutADescriptionLooksTheSameInAWidgetItTakesOver) {
  constexpr int kEquations = 600;
  QList<QVariantMap> equations;
  // The first 300 equations have a description and the last 300 have none. Jumping to the end
  // therefore hands described widgets to undescribed items.
  for (int i = 1; i <= kEquations; ++i)
    equations << EquationRecord(
        i, QStringLiteral("Eq%1").arg(i, 4, 10, QLatin1Char('0')), "a*b+c", i,
        {{Header::FileDesc, i <= kEquations / 2 ? QStringLiteral("number %1").arg(i) : QString()}});
  Write(equations);
  TQuillfer1& w = Open();
  EquationsTab(w).TreeView1()->setFocus();
  QTest::keyClick(EquationsTab(w).TreeView1(), Qt::Key_End);
  QTest::qWait(50);
  // Top(598) is Eq0599, which has no description and shows in a widget taken from another item.
  TEquationItemWidget* taken = Parts(Top(kEquations - 2));
  ASSERT_NE(taken, nullptr);
  TEquationItemData data;
  data.Name = QStringLiteral("Eq0599");
  data.Formula = QStringLiteral("a*b+c");
  data.ID = kEquations - 1;
  // A widget is built fresh with the same data, picture, font and row height, then sized like the
  // taken one so their layouts can be compared.
  TEquationItemWidget made(data, false, taken->Picture->pixmap(),
                           {Work().Values.FONT_NAME, Work().Values.FONT_SIZE,
                            QColor::fromRgba(Work().Values.FONT_COLOR)},
                           Work().Values.TREEITEM_HEIGHT);
  made.resize(taken->size());
  made.show();
  QApplication::processEvents();
  // The helper gives a part's vertical offset inside its item widget.
  const auto top = [](const TEquationItemWidget* widget, const QWidget* part) {
    return part->mapTo(widget, QPoint(0, 0)).y();
  };
  EXPECT_EQ(taken->EquationLabel->text(), made.EquationLabel->text());
  EXPECT_EQ(top(taken, taken->EquationLabel), top(&made, made.EquationLabel));
  EXPECT_EQ(top(taken, taken->DescriptionLabel), top(&made, made.DescriptionLabel));
}

// Scrolling a large library down and back gives the items that come into view the widgets of
// those that left it: each shows its own name, description, comment, link and picture, and a
// click on its comment opens its own equation.
TEST_F(EquationTreeTest, ItemsScrolledIntoViewShowTheirOwnPartsAndOpenTheirOwnEquation) {
  constexpr int kEquations = 400;
  // The hue steps by 37 degrees, so nearby items differ in colour. A widget showing another item's
  // picture then fails the centre-pixel check.
  const auto colour = [](int i) { return QColor::fromHsv((i * 37) % 360, 255, 255); };
  QList<QVariantMap> equations, links;
  for (int i = 1; i <= kEquations; ++i) {
    // Each picture is encoded to PNG bytes in memory and stored as the equation's icon.
    QImage picture(16, 16, QImage::Format_ARGB32);
    picture.fill(colour(i));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    QVariantMap more{{Header::FileDesc, QStringLiteral("number %1").arg(i)},
                     {Header::EqtnIcon, bytes}};
    // Every third has no comment: widgets with and without one are let go and taken again.
    if (i % 3 != 0) more.insert(Header::EqtnComt, QStringLiteral("comment of %1").arg(i));
    equations << EquationRecord(i, QStringLiteral("Eq%1").arg(i, 4, 10, QLatin1Char('0')), "x+1", i,
                                more);
    if (i % 10 == 0) links << LinkRecord(i, i - 1, "x");
  }
  Write(equations, {}, links);
  TQuillfer1& w = Open();
  const TEquationsTabDriver eqTab(w);
  ASSERT_EQ(eqTab.TreeView1()->topLevelItemCount(), kEquations);
  // The helper walks every top item and its children. It checks each item that has a widget
  // against that item's own ID.
  const auto checkShown = [&](const char* where) {
    SCOPED_TRACE(where);
    int shown = 0;
    for (int t = 0; t < kEquations; ++t) {
      QList<QTreeWidgetItem*> items{Top(t)};
      for (int c = 0; c < Top(t)->childCount(); ++c) items << Top(t)->child(c);
      for (QTreeWidgetItem* item : items) {
        const TEquationItemWidget* parts = Parts(item);
        if (!parts) continue;
        ++shown;
        const int i = static_cast<int>(tree_item::ID(item));
        SCOPED_TRACE(tree_item::Name(item).toStdString());
        EXPECT_EQ(parts->NameLabel->text(), tree_item::Name(item));
        EXPECT_EQ(parts->DescriptionLabel->text(), QStringLiteral("number %1").arg(i));
        // Only a child item, which stands for a link, shows a link label.
        EXPECT_EQ(parts->LinkLabel != nullptr, item->parent() != nullptr);
        if (i % 3 == 0) {
          EXPECT_EQ(parts->CommentMemo, nullptr);
        } else {
          ASSERT_NE(parts->CommentMemo, nullptr);
          EXPECT_EQ(parts->CommentMemo->toPlainText(), QStringLiteral("comment of %1").arg(i));
        }
        const QImage picture = parts->Picture->pixmap().toImage();
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.pixelColor(picture.width() / 2, picture.height() / 2).rgb(),
                  colour(i).rgb());
      }
    }
    // Requiring more than 10 checked widgets keeps the check from passing with nothing shown.
    EXPECT_GT(shown, 10);
  };
  eqTab.TreeView1()->setFocus();
  QTest::keyClick(eqTab.TreeView1(), Qt::Key_End);
  QTest::qWait(50);
  checkShown("at the end");
  // Back by pages, as a user goes up the list, then at once to the top.
  for (int page = 0; page < 6; ++page) QTest::keyClick(eqTab.TreeView1(), Qt::Key_PageUp);
  QTest::qWait(50);
  checkShown("some pages up");
  QTest::keyClick(eqTab.TreeView1(), Qt::Key_Home);
  QTest::qWait(50);
  checkShown("at the top");

  // The comment of an item whose widget served another before takes the click for its own.
  QTreeWidgetItem* item = Top(4);
  TEquationItemWidget* parts = Parts(item);
  ASSERT_NE(parts, nullptr);
  ASSERT_NE(parts->CommentMemo, nullptr);
  QTest::mouseClick(parts->CommentMemo->viewport(), Qt::LeftButton);
  EXPECT_EQ(eqTab.Current()->Name(), QStringLiteral("Eq0005"));
  EXPECT_EQ(eqTab.TreeView1()->currentItem(), item);
}

// Paging through a large library lets go of the widgets of the items left far behind (the view
// places every widget it holds at each layout), and an item scrolled back to gets one again.
TEST_F(EquationTreeTest, PagingThroughALargeLibraryKeepsWidgetsNearTheView) {
  constexpr int kEquations = 600;
  QList<QVariantMap> equations, links;
  for (int i = 1; i <= kEquations; ++i) {
    equations << EquationRecord(i, QStringLiteral("Eq%1").arg(i, 4, 10, QLatin1Char('0')), "x+1",
                                i);
    if (i % 10 == 0) links << LinkRecord(i, i - 1, "x");
  }
  Write(equations, {}, links);
  TQuillfer1& w = Open();
  const TEquationsTabDriver eqTab(w);
  ASSERT_EQ(eqTab.TreeView1()->topLevelItemCount(), kEquations);
  // The helper counts the items, top-level and linked, that currently hold a widget.
  const auto withWidgets = [&] {
    int items = 0;
    for (int i = 0; i < kEquations; ++i) {
      items += Parts(Top(i)) != nullptr;
      for (int c = 0; c < Top(i)->childCount(); ++c) items += Parts(Top(i)->child(c)) != nullptr;
    }
    return items;
  };
  eqTab.TreeView1()->setFocus();
  // Paging stops once the last item has a widget. The 200-page cap ends the loop if that never
  // happens.
  for (int page = 0; page < 200 && !Parts(Top(kEquations - 1)); ++page) {
    QTest::keyClick(eqTab.TreeView1(), Qt::Key_PageDown);
    QApplication::processEvents();
  }
  ASSERT_NE(Parts(Top(kEquations - 1)), nullptr) << "paged to the end";
  // Fewer than 300 of the 660 items keep widgets, so items left far behind lost theirs.
  EXPECT_LT(withWidgets(), 300);
  EXPECT_EQ(Parts(Top(0)), nullptr) << "far above the rows in view";

  QTest::keyClick(eqTab.TreeView1(), Qt::Key_Home);
  QApplication::processEvents();
  // The top item gets a widget again after being released, and its name checks it shows its own
  // data.
  ASSERT_NE(Parts(Top(0)), nullptr);
  EXPECT_EQ(Parts(Top(0))->NameLabel->text(), QStringLiteral("Eq0001"));
  EXPECT_EQ(Parts(Top(kEquations - 1)), nullptr) << "far below the rows in view";
  EXPECT_LT(withWidgets(), 300);
  // The item given its widget again opens its equation when clicked.
  Click(Top(1));
  EXPECT_EQ(eqTab.Current()->Name(), QStringLiteral("Eq0002"));
}

}  // namespace
}  // namespace quillfer
