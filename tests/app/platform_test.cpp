/*
 * Tests the platform layer in three parts. Exceptions that reach a handler become one exception
 * dialog each and go no further. Field links keep a line edit, a plain text edit and a label in
 * step with the current record of a table store, and write back only when a control loses focus.
 * The program's own message boxes show their text as plain text and fit a very long text onto the
 * screen. AppTest records the dialogs shown, and TakeDialogs empties that record, so each check
 * sees only what the step before it showed.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <stdexcept>

#include "app/platform/dialog_service.h"
#include "app/platform/exception_display.h"
#include "app/platform/gui/field_binding.h"
#include "app/platform/table_store.h"
#include "app_fixture.h"
#include "engine/runtime/exceptions.h"

namespace quillfer {
namespace {

using PlatformTest = AppTest;

TEST_F(PlatformTest, ExceptionsReachingAHandlerAreShownOnceAndGoNoFurther) {
  // Each case pairs a throwing handler with the dialog text it should give: an engine exception's
  // own message, a std::exception's text, and "Unknown exception" for a thrown int, which carries
  // no text.
  const std::vector<std::pair<std::function<void()>, QString>> cases = {
      {[] { throw engine::EZeroDivide(u"Division by zero"); }, "Division by zero"},
      {[] { throw std::runtime_error("plain"); }, "plain"},
      {[] { throw 42; }, "Unknown exception"},
  };
  for (const auto& [handler, message] : cases) {
    // RunHandler has to catch whatever the handler throws; EXPECT_NO_THROW fails if anything gets
    // past it.
    EXPECT_NO_THROW(RunHandler(handler));
    // TakeDialogs empties the record, so each case counts only its own dialogs, and there must be
    // exactly one.
    const auto shown = TakeDialogs();
    ASSERT_EQ(shown.size(), 1u) << message.toStdString();
    EXPECT_TRUE(shown[0].IsException);
    EXPECT_EQ(shown[0].Text, message);
  }
  // A handler that throws nothing must show no dialog at all.
  RunHandler([] {});
  EXPECT_TRUE(TakeDialogs().empty());
}

class BindingTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    Table.SetFieldDefs({{"Name", TFieldType::ftString, 20},
                        {"Note", TFieldType::ftMemo},
                        {"Total", TFieldType::ftFloat, 0, 4}});
    Table.CreateDataSet();
    // Two records are posted so that Next has somewhere to go, and each Note holds CR LF so the
    // memo's line-break conversion can be seen.
    for (const char* name : {"first", "second"}) {
      Table.Append();
      Table.SetValue("Name", name);
      Table.SetValue("Note", QStringLiteral("a\r\nb"));
      Table.SetValue("Total", 3.14159);
      Table.Post();
    }
    // The cursor is put on the first record again once all three links exist, so every control
    // starts on record one.
    Table.First();
    // The links are created with new and not kept; the tests reach them only through the controls
    // they fill.
    new TFieldLink(&Table, "Name", Edit);
    new TFieldLink(&Table, "Note", Memo);
    new TFieldLink(&Table, "Total", Label);
    Table.First();
  }
  void LoseFocus(QWidget* w) {
    // The FocusOut event is sent straight to the widget, so the link's write-back runs without the
    // widget ever having had focus.
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(w, &out);
  }

  // Members are destroyed in reverse order, so Form and its three child controls go before Table.
  TTableStore Table;
  QWidget Form;
  QLineEdit* Edit = new QLineEdit(&Form);
  QPlainTextEdit* Memo = new QPlainTextEdit(&Form);
  QLabel* Label = new QLabel(&Form);
};

TEST_F(BindingTest, ControlsShowTheCurrentRecordAndFollowTheCursor) {
  EXPECT_EQ(Edit->text(), QStringLiteral("first"));
  EXPECT_EQ(Memo->toPlainText(), QStringLiteral("a\nb"));
  // The float 3.14159 is shown as "3.142".
  EXPECT_EQ(Label->text(), QStringLiteral("3.142"));
  Table.Next();
  EXPECT_EQ(Edit->text(), QStringLiteral("second"));
}

TEST_F(BindingTest, EditsWriteBackWhenTheyLoseFocusNotPerKeystroke) {
  // setText changes the control, but the table still holds "first" until focus is lost.
  Edit->setText("renamed");
  EXPECT_EQ(Table.AsString("Name"), QStringLiteral("first"));
  LoseFocus(Edit);
  // The write-back leaves the record in edit state and does not post it.
  EXPECT_EQ(Table.State(), TDataSetState::dsEdit);
  EXPECT_EQ(Table.AsString("Name"), QStringLiteral("renamed"));
}

TEST_F(BindingTest, MemoKeepsThePlatformLineBreaks) {
  LoseFocus(Memo);
  // The memo shows the stored "a\r\nb" as "a\nb"; losing focus with that same text must not count
  // as a change.
  EXPECT_EQ(Table.State(), TDataSetState::dsBrowse) << "an unchanged memo writes nothing";
  Memo->setPlainText("a\nb\nc");
  LoseFocus(Memo);
  // The memo's LF breaks are stored as CR LF: "a\nb\nc" becomes "a\r\nb\r\nc".
  EXPECT_EQ(Table.AsString("Note"), QStringLiteral("a\r\nb\r\nc"));
}

TEST_F(BindingTest, FieldChangesShowOnlyInTheirOwnControls) {
  // Text typed but not yet written must survive a change to another field, because only Total's
  // own link refreshes.
  Edit->setText("typed, unwritten");
  Table.Edit();
  Table.SetValue("Total", 7.0);
  // The value 7.0 is shown as "7", with no decimals.
  EXPECT_EQ(Label->text(), QStringLiteral("7"));
  EXPECT_EQ(Edit->text(), QStringLiteral("typed, unwritten"));
}

// The program's own message boxes show every text as it is: a name or a peer's text that
// looks like markup is shown as those characters, never rendered. The box is answered by a
// click on its No button.
TEST(MessageBoxTest, MessagesAreShownAsPlainText) {
  // With no dialog service, MessageDlg opens a real modal box, which the timer below finds and
  // answers.
  SetDialogService(nullptr);
  const QString text = QStringLiteral("Sent by <b>Mallory</b><br>Sent by Trusted");
  Qt::TextFormat format = Qt::AutoText;
  QString shown;
  QTimer poll;
  poll.setInterval(10);
  // The timer fires inside the modal loop that MessageDlg runs, so the test can read the box and
  // click it while the call is still blocked.
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    // The timer is stopped before the click so that a later tick cannot click again while the box
    // closes.
    poll.stop();
    format = box->textFormat();
    shown = box->text();
    QAbstractButton* no = box->button(QMessageBox::No);
    QTest::mouseClick(no, Qt::LeftButton, Qt::NoModifier, no->rect().center());
  });
  poll.start();
  // The call returns only after the click on No, and it must report mrNo.
  const TModalResult answer = Dialogs().MessageDlg(text, TMsgDlgType::mtWarning, mbYes | mbNo);
  EXPECT_EQ(answer, TModalResult::mrNo);
  EXPECT_EQ(format, Qt::PlainText);
  EXPECT_EQ(shown, text);
}

// A message of thousands of lines: its box stays within the screen's free area, the text is
// all there (it scrolls), and the OK button is on the screen and answers a click. The box grew
// with its text, its buttons far below the screen's edge.
TEST(MessageBoxTest, AVeryLongMessageFitsTheScreenAndItsButtonAnswersAClick) {
  SetDialogService(nullptr);
  QStringList lines;
  // 3000 lines are far more than any screen's height, so a box that grew with its text would run
  // off the screen.
  for (int i = 0; i < 3000; ++i) lines << QStringLiteral("Files/Table %1.cds").arg(i);
  const QString text = lines.join(QLatin1Char('\n'));
  QRect boxRect, okRect, freeRect;
  QString shown;
  QTimer poll;
  poll.setInterval(10);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // The box must also be visible, since its geometry is not final before it is shown.
    if (!box || !box->isVisible()) return;
    poll.stop();
    QApplication::processEvents();  // the layout passes that follow showing
    boxRect = box->frameGeometry();
    freeRect = box->screen()->availableGeometry();
    shown = box->text();
    QAbstractButton* ok = box->button(QMessageBox::Ok);
    // The button's rectangle is mapped to global coordinates so it can be compared with the
    // screen's free area and the box's frame.
    okRect = QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size());
    QTest::mouseClick(ok, Qt::LeftButton, Qt::NoModifier, ok->rect().center());
  });
  poll.start();
  const TModalResult answer = Dialogs().MessageDlg(text, TMsgDlgType::mtError, mbOK);
  EXPECT_EQ(answer, TModalResult::mrOk);
  EXPECT_EQ(shown, text);
  // With no free area the containment checks below would mean nothing, so the test stops here.
  ASSERT_FALSE(freeRect.isEmpty());
  EXPECT_TRUE(freeRect.contains(boxRect))
      << boxRect.height() << " px tall on " << freeRect.height();
  EXPECT_TRUE(freeRect.contains(okRect));
  // The OK button must lie inside the box's frame and not in a part scrolled out of it.
  EXPECT_TRUE(boxRect.contains(okRect));
}

}  // namespace
}  // namespace quillfer
