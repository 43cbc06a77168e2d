// Texts longer than their record field are refused where they are typed, with a message; they
// are never cut, and never split inside a character. A variable description of 103 characters
// was stored cut to 100 without a word, and a name of 49 letters and an emoji was cut inside
// the emoji.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "app/platform/text_fit.h"
#include "current_equation_support.h"
#include "drivers/equations_tab_driver.h"

namespace quillfer {
namespace {

using namespace records;

const QString kEmoji = QString::fromUtf8("\xF0\x9F\x98\x80");  // two UTF-16 units

class TypedTextTest : public CurrentEquationFixture {
 protected:
  TQuillfer1& Start() {
    Write({EquationRecord(1, "Area", "r")}, {VariableRecord(1, "Area", "r", 1)});
    return Restart();
  }
  // Pastes the text at the caret, as a user does with Ctrl+V.
  static void Paste(QWidget* edit, const QString& text) {
    QApplication::clipboard()->setText(text);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
  }
  // Opens the cell's editor with F2 and puts the caret at its end.
  QLineEdit* OpenEditor(int row, int column) {
    TVariableGrid* grid = EquationsTab(*Window).StrGrid1();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ClickCell(row, column);
    QTest::keyClick(grid, Qt::Key_F2);
    QLineEdit* editor = nullptr;
    for (QLineEdit* e : grid->viewport()->findChildren<QLineEdit*>())
      if (e->isVisible()) editor = e;
    if (editor) QTest::keyClick(editor, Qt::Key_End);
    return editor;
  }
  // The only dialog shown: a refusal naming the field and its size.
  void ExpectRefused(const QString& what, int size) {
    const auto shown = TakeDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Text, TextTooLongMessage(what, size));
  }
};

// Each text box of the Equations tab takes its field's size and no more: a key beyond it, or a
// paste that would go beyond it (a character of two units at the last place included), is
// refused with a message and leaves the text as it was; what fits is stored whole.
TEST_F(TypedTextTest, TheEquationsTextBoxesRefuseWhatTheirFieldCannotKeep) {
  TQuillfer1& w = Start();
  const TEquationsTabDriver eqTab(w);
  const struct {
    QLineEdit* Edit;
    const char* What;
    int Size;
    QLatin1String Field;
  } boxes[] = {{eqTab.Edit2(), "The Equation Name", 50, Header::FileName},
               {eqTab.Edit3(), "The Description", 250, Header::FileDesc},
               {eqTab.Edit1(), "The Equation", 200, Header::Equation}};
  for (const auto& b : boxes) {
    SCOPED_TRACE(b.What);
    const QString full = QStringLiteral("r") + QString(b.Size - 1, QLatin1Char('x'));
    TypeInto(b.Edit, QString());
    Paste(b.Edit, full.left(b.Size - 1));
    Paste(b.Edit, kEmoji);
    ExpectRefused(b.What, b.Size);
    EXPECT_EQ(b.Edit->text(), full.left(b.Size - 1)) << "not cut inside the character";
    QTest::keyClick(b.Edit, Qt::Key_X);
    EXPECT_EQ(b.Edit->text(), full);
    QTest::keyClick(b.Edit, Qt::Key_Y);
    ExpectRefused(b.What, b.Size);
    EXPECT_EQ(b.Edit->text(), full);
    TypeInto(b.Edit, QStringLiteral("r"));
    Paste(b.Edit, full);
    ExpectRefused(b.What, b.Size);
    EXPECT_EQ(b.Edit->text(), QStringLiteral("r")) << "a paste is taken whole or not at all";
    Paste(b.Edit, full.mid(1));
    EXPECT_EQ(b.Edit->text(), full);
  }
  Press(eqTab.SaveBtn());
  EXPECT_TRUE(TakeDialogs().empty());
  const QVariantMap stored = ReadTable(Path(Header::File)).value(0);
  for (const auto& b : boxes) {
    SCOPED_TRACE(b.What);
    EXPECT_EQ(stored[b.Field].toString(), QStringLiteral("r") + QString(b.Size - 1, 'x'));
  }
}

TEST_F(TypedTextTest, TheVariableGridRefusesNamesAndDescriptionsItsFileCannotKeep) {
  TQuillfer1& w = Start();
  const TEquationsTabDriver eqTab(w);
  TypeCell(0, 1, QString(100, QLatin1Char('d')));
  // A longer description typed in the cell stops at the field's size, with a message.
  QLineEdit* editor = OpenEditor(0, 1);
  ASSERT_NE(editor, nullptr);
  QTest::keyClicks(editor, QStringLiteral("abc"));
  EXPECT_EQ(TakeDialogs().size(), 3u) << "each key beyond the size is refused";
  QTest::keyClick(editor, Qt::Key_Return);
  QCoreApplication::processEvents();
  EXPECT_EQ(Cell(eqTab.StrGrid1(), 0, 1), QString(100, QLatin1Char('d')));

  TypeCell(0, 0, QString(20, QLatin1Char('n')));
  editor = OpenEditor(0, 0);
  ASSERT_NE(editor, nullptr);
  Paste(editor, kEmoji);
  ExpectRefused("The Variable Name", 20);
  QTest::keyClick(editor, Qt::Key_Return);
  QCoreApplication::processEvents();
  EXPECT_EQ(Cell(eqTab.StrGrid1(), 0, 0), QString(20, QLatin1Char('n')));
  // The formula names the variable by its new name: Save refuses one naming r, which is gone.
  TypeInto(eqTab.Edit1(), QString(20, QLatin1Char('n')));
  Press(eqTab.SaveBtn());
  EXPECT_TRUE(TakeDialogs().empty());
  bool found = false;
  for (const QVariantMap& r : ReadTable(Path(Variables::File)))
    if (r[Variables::VarName] == QString(20, QLatin1Char('n'))) {
      found = true;
      EXPECT_EQ(r[Variables::VarDesc].toString(), QString(100, QLatin1Char('d')));
    }
  EXPECT_TRUE(found);
}

// Choosing an operator in a formula of 200 characters dropped its last characters, and Go then
// calculated another formula.
TEST_F(TypedTextTest, AnOperatorThatWouldMakeTheFormulaTooLongIsRefused) {
  TQuillfer1& w = Start();
  const TEquationsTabDriver eqTab(w);
  const QString formula = QStringLiteral("r") + QString(195, QLatin1Char('+')) + "r+r";
  ASSERT_EQ(formula.size(), 200 - 1);
  TypeInto(eqTab.Edit1(), formula);
  const auto choose = [&eqTab](const QString& entry) { eqTab.ChooseOperator(entry); };
  eqTab.Edit1()->setCursorPosition(1);
  choose(QStringLiteral("sqrt"));
  ExpectRefused("The Equation", 200);
  EXPECT_EQ(eqTab.Edit1()->text(), formula);
  choose(QStringLiteral("-"));
  EXPECT_TRUE(TakeDialogs().empty());
  EXPECT_EQ(eqTab.Edit1()->text().size(), 200);
  EXPECT_TRUE(eqTab.Edit1()->text().endsWith(QStringLiteral("r+r")))
      << "nothing dropped at the end";
}

}  // namespace
}  // namespace quillfer
