/*
 * Drives the Go, Derivative, Integral, operator list and Delete controls of the Equations tab, and
 * checks what reaches the engine, the stored header fields and the labels. Most tests install a
 * fake engine through UseFakeEngine, whose log records each added variable and each call in order,
 * so the exact order of syntax check and calculation can be asserted. RealEngineTest runs the
 * engine's own translator instead. Each test starts a window, fills the variable grid through the
 * document, sets the equation text and then clicks a button.
 */
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <stdexcept>

#include "app/core/equations/record_layouts.h"
#include "app/gui/equations_tab/variable_grid.h"
#include "app/gui/main_window/main_window.h"
#include "app/platform/gui/field_binding.h"
#include "app_fixture.h"
#include "drivers/equations_tab_driver.h"
#include "drivers/window_inside.h"
#include "engine/runtime/exceptions.h"
#include "engine/runtime/format_settings.h"

namespace quillfer {
namespace {

using namespace records;

// One grid row as a test gives it: a variable name and its value as text. A default TRow has both
// empty, which makes a nameless row.
struct TRow {
  QString Name;
  QString Value;
};

// Fixture for the calculation tests: it starts the window and reads or writes the comment and
// total of the working header record directly.
class CalculationTest : public AppTest {
 protected:
  TQuillfer1& Start() {
    TQuillfer1& w = StartWindow();
    return w;
  }
  // Fills the variable grid as a user would: the spin box first, then the cells.
  void Grid(int spin, const std::vector<TRow>& rows) {
    EquationsTab(*Window).SpinBox1()->setValue(spin);
    TVariableRows& variables = Inside(*Window).Document()->Variables();
    // Rows are copied from the document and resized to spin. A spin of 3 over 5 existing rows
    // drops the last two, and new rows start default-constructed.
    std::vector<TVariableRow> typed = variables.Rows();
    typed.resize(static_cast<size_t>(spin));
    for (int r = 0; r < spin; ++r) {
      // Rows past the given list become empty TRows. Grid(5, {a, b}) leaves rows 3 to 5 with no
      // name, which the cut-back test relies on.
      const TRow row = r < static_cast<int>(rows.size()) ? rows[r] : TRow{};
      TVariableRow& cells = typed[static_cast<size_t>(r)];
      // Only the name and the value are replaced, with the first field set to 0; the description
      // already in that row is kept.
      cells = {0, row.Name, cells.Description, row.Value};
    }
    // Assign replaces all of the document's variable rows in one call.
    variables.Assign(typed);
  }
  // Comment and total are read from the working header record, the fields Go writes, so a test
  // checks what would be stored rather than what a label shows.
  QString Comment() const { return Work().Header().AsString(Header::EqtnComt); }
  QVariant Total() const { return Work().Header().Value(Header::EqntTotl); }
  // Sets the comment history that Go, Derivative and Integral then write around.
  void SetComment(const QString& text) { Work().Header().SetValue(Header::EqtnComt, text); }
};

TEST_F(CalculationTest, GoStripsBlanksCalculatesAndPutsTheNewestResultFirst) {
  TQuillfer1& w = Start();
  const TEquationsTabDriver eqTab(w);
  // With the fake returning 7, Go on " x * y + 1 " strips the blanks to x*y+1, adds x=2 and then
  // y=3, checks the syntax, calculates, and puts "x*y+1 = 7" above the earlier note, joined by CR
  // LF.
  UseFakeEngine(
      [](TFakeEngine& e) { e.OnCalculate = [](const QString&) { return QStringLiteral("7"); }; });
  Grid(2, {{"x", "2"}, {"y", "3"}});
  SetComment("earlier note");
  eqTab.Edit1()->setText(" x * y + 1 ");
  eqTab.GoBtn()->click();

  EXPECT_EQ(eqTab.Edit1()->text(), QStringLiteral("x*y+1"));
  ASSERT_EQ(EngineLog->Added.size(), 2u);
  EXPECT_EQ(EngineLog->Added[0], std::make_pair(QStringLiteral("x"), 2.0));
  EXPECT_EQ(EngineLog->Added[1], std::make_pair(QStringLiteral("y"), 3.0));
  EXPECT_EQ(EngineLog->Calls, (std::vector<QString>{"CheckSyntax x*y+1", "Calculate x*y+1"}));
  EXPECT_EQ(Comment(), QStringLiteral("x*y+1 = 7\r\nearlier note"));
  EXPECT_EQ(MemoText(eqTab.Memo1()), Comment());
  EXPECT_EQ(Total().toDouble(), 7.0);
  EXPECT_EQ(eqTab.Label4()->text(), QStringLiteral("7"));
  // The header is left in an edit state, because Go itself posts nothing.
  EXPECT_NE(Work().Header().State(), TDataSetState::dsBrowse) << "Go leaves the result unposted";
}

// The label showed a result cut four characters after the point, and nothing for 0.
TEST_F(CalculationTest, ResultLabelShowsTheNumberInFullWhenItFits) {
  TQuillfer1& w = Start();
  const TEquationsTabDriver eqTab(w);
  QString result;
  UseFakeEngine(
      [&result](TFakeEngine& e) { e.OnCalculate = [&result](const QString&) { return result; }; });
  Grid(1, {{"x", "1"}});
  eqTab.Edit1()->setText("x");
  // For each case the fake returns Text: 1234567 is grouped as 1,234,567, 0.0005 keeps every
  // digit, and 0 shows as 0. The comment keeps the engine's text unchanged.
  const struct {
    const char* Text;
    double Total;
    const char* Label;
  } cases[] = {{"3.14159265", 3.14159265, "3.14159265"},
               {"0", 0, "0"},
               {"1234567", 1234567, "1,234,567"},
               {"0.0005", 0.0005, "0.0005"},
               {"463037.04", 463037.04, "463,037.04"}};
  for (const auto& c : cases) {
    result = c.Text;
    eqTab.GoBtn()->click();
    EXPECT_EQ(Total().toDouble(), c.Total) << c.Text;
    EXPECT_EQ(eqTab.Label4()->text(), QString::fromUtf8(c.Label)) << c.Text;
    EXPECT_TRUE(Comment().startsWith("x = " + result + "\r\n")) << c.Text;
  }
}

TEST_F(CalculationTest, ResultWrittenWithACommaSeparatorKeepsItsFraction) {
  TQuillfer1& w = Start();
  const TEquationsTabDriver eqTab(w);
  UseFakeEngine([](TFakeEngine& e) {
    e.OnCalculate = [](const QString&) { return QStringLiteral("1234,5678"); };
  });
  Grid(1, {{"x", "1"}});
  eqTab.Edit1()->setText("x");
  // With the separator set to a comma during Go, the fake's "1234,5678" reads as 1234.5678. The
  // separator is put back to a point before the checks, so the label is formatted with a point and
  // grouping.
  engine::SetDecimalSeparator(u',');
  eqTab.GoBtn()->click();
  engine::SetDecimalSeparator(u'.');
  EXPECT_EQ(Total().toDouble(), 1234.5678);
  EXPECT_EQ(eqTab.Label4()->text(), QStringLiteral("1,234.5678"))
      << "no point in the text: the number, formatted";
  EXPECT_TRUE(Comment().startsWith("x = 1234,5678\r\n"));
}

// Two rows named a stop Go before any engine call and before any translator is made, with one
// OK-only warning. By then the blanks of "a + b" are already stripped.
TEST_F(CalculationTest, RepeatedNamesStopGoWithAWarning) {
  TQuillfer1& w = Start();
  const TEquationsTabDriver eqTab(w);
  UseFakeEngine();
  Grid(3, {{"a", "1"}, {"a", "2"}, {"b", "3"}});
  eqTab.Edit1()->setText("a + b");
  eqTab.GoBtn()->click();
  const auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].Text, QStringLiteral("All Variables must have a Unique Name."));
  EXPECT_EQ(shown[0].Type, TMsgDlgType::mtWarning);
  EXPECT_EQ(shown[0].Buttons, unsigned(mbOK));
  EXPECT_EQ(eqTab.Edit1()->text(), QStringLiteral("a+b")) << "the blanks are already stripped";
  EXPECT_TRUE(EngineLog->Calls.empty());
  EXPECT_FALSE(Inside(w).Translators().Current);
}

TEST_F(CalculationTest, UnbalancedParenthesesStopGoWithAWarning) {
  TQuillfer1& w = Start();
  const TEquationsTabDriver eqTab(w);
  UseFakeEngine();
  Grid(1, {{"x", "1"}});
  eqTab.Edit1()->setText("((x)");
  eqTab.GoBtn()->click();
  const auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(
      shown[0].Text,
      QStringLiteral("The Number of Right Parenthesis must equal Number of Left Parenthesis."));
  // "((x)" holds two left and one right parenthesis, so the tab's counters read 2 and 1 and Go
  // stops there.
  EXPECT_EQ(EquationsTab(w).Tab()->NOLFPARN, 2);
  EXPECT_EQ(EquationsTab(w).Tab()->NORGPARN, 1);
  EXPECT_TRUE(EngineLog->Calls.empty());

  // "(x))(" has two of each even though they do not pair up, so Go reaches the engine.
  eqTab.Edit1()->setText("(x))(");
  eqTab.GoBtn()->click();
  EXPECT_FALSE(EngineLog->Calls.empty()) << "only the counts are compared";
}

// Rows 3 to 5 have no name, so Go cuts the spin box and the grid back to 2, and only a and b reach
// the engine.
TEST_F(CalculationTest, VariableCountIsCutBackToTheRowsBeforeTheFirstEmptyName) {
  TQuillfer1& w = Start();
  const TEquationsTabDriver eqTab(w);
  UseFakeEngine();
  Grid(5, {{"a", "1"}, {"b", "2"}});
  eqTab.Edit1()->setText("a+b");
  eqTab.GoBtn()->click();
  EXPECT_EQ(eqTab.SpinBox1()->value(), 2);
  EXPECT_EQ(eqTab.StrGrid1()->rowCount(), 2);
  ASSERT_EQ(EngineLog->Added.size(), 2u);
}

// Rows a, b, b reach the engine with no warning checked. Only two variables are added, and b keeps
// 2, the value of its first row.
TEST_F(CalculationTest, RepeatedLaterNameIsRefusedQuietlyByTheTranslator) {
  TQuillfer1& w = Start();
  UseFakeEngine();
  Grid(3, {{"a", "1"}, {"b", "2"}, {"b", "9"}});
  EquationsTab(w).Edit1()->setText("a+b");
  EquationsTab(w).GoBtn()->click();
  ASSERT_EQ(EngineLog->Added.size(), 2u);
  EXPECT_EQ(EngineLog->Added[1].second, 2.0) << "the first b counts";
}

// Blanks only strip to an empty equation, so Go ends with no translator made and the box left
// empty.
TEST_F(CalculationTest, EmptyEquationEndsGoBeforeAnyTranslatorIsMade) {
  TQuillfer1& w = Start();
  const TEquationsTabDriver eqTab(w);
  UseFakeEngine();
  Grid(1, {{"x", "1"}});
  eqTab.Edit1()->setText("   ");
  eqTab.GoBtn()->click();
  EXPECT_FALSE(Inside(w).Translators().Current);
  EXPECT_EQ(eqTab.Edit1()->text(), QString());
}

// An engine error used to replace the whole comment history in the memo, which is the stored
// comment once the memo loses the focus.
TEST_F(CalculationTest, EngineErrorGoesOnTopOfTheCommentHistoryInTheBoxOnly) {
  TQuillfer1& w = Start();
  const TEquationsTabDriver eqTab(w);
  UseFakeEngine([](TFakeEngine& e) {
    e.OnCheckSyntax = [](const QString&) {
      throw engine::EArgumentException(u"Unexpected symbol at 3.");
    };
  });
  Grid(1, {{"x", "1"}});
  SetComment("kept");
  // A stored total of 42 shows that a failing Go leaves the total as it was.
  Work().Header().SetValue(Header::EqntTotl, 42.0);
  eqTab.Edit1()->setText("x+*1");
  eqTab.GoBtn()->click();
  EXPECT_EQ(eqTab.Memo1()->toPlainText(), QStringLiteral("ERROR: Unexpected symbol at 3.\nkept"));
  EXPECT_EQ(Comment(), QStringLiteral("kept"));
  EXPECT_EQ(Total().toDouble(), 42.0);

  eqTab.GoBtn()->click();
  EXPECT_EQ(eqTab.Memo1()->toPlainText(),
            QStringLiteral("ERROR: Unexpected symbol at 3.\nERROR: Unexpected symbol at 3.\nkept"))
      << "each error goes on top";
  // A focus-out makes the memo write its text back to the stored comment. That text now starts
  // with the error lines and still ends with the old history after CR LF.
  QFocusEvent out(QEvent::FocusOut);
  QCoreApplication::sendEvent(eqTab.Memo1(), &out);
  EXPECT_TRUE(Comment().endsWith("\r\nkept")) << "what the memo writes back keeps the history";
}

// An exception of a type outside the engine's goes to the exception display with its what() text,
// not into the memo as an ERROR line.
TEST_F(CalculationTest, ForeignExceptionsPassToTheExceptionDisplay) {
  TQuillfer1& w = Start();
  const TEquationsTabDriver eqTab(w);
  UseFakeEngine([](TFakeEngine& e) {
    e.OnCalculate = [](const QString&) -> QString { throw std::runtime_error("not ours"); };
  });
  Grid(1, {{"x", "1"}});
  eqTab.Edit1()->setText("x");
  eqTab.GoBtn()->click();
  const auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(shown[0].IsException);
  EXPECT_EQ(shown[0].Text, QStringLiteral("not ours"));
  EXPECT_NE(eqTab.Memo1()->toPlainText(), QStringLiteral("ERROR: not ours"));
}

// The letter key only types into the box. Return runs Go, which for this one-variable equation
// makes exactly two engine calls.
TEST_F(CalculationTest, EnterInTheEquationBoxRunsGo) {
  TQuillfer1& w = Start();
  const TEquationsTabDriver eqTab(w);
  UseFakeEngine(
      [](TFakeEngine& e) { e.OnCalculate = [](const QString&) { return QStringLiteral("3"); }; });
  Grid(1, {{"x", "3"}});
  eqTab.Edit1()->setText("x");
  QTest::keyClick(eqTab.Edit1(), Qt::Key_A);
  EXPECT_TRUE(EngineLog->Calls.empty()) << "other keys only type";
  eqTab.Edit1()->setText("x");
  QTest::keyClick(eqTab.Edit1(), Qt::Key_Return);
  EXPECT_EQ(Total().toDouble(), 3.0);
  EXPECT_EQ(EngineLog->Calls.size(), 2u) << "one syntax check and one calculation";
}

// For x^2+xy with variables x, z and xy, lines are written for x and xy, which occur in the text,
// but none for z. The old comment, the equation and each line are ended by a lone CR.
TEST_F(CalculationTest, DerivativeWritesOneLineForEachVariableInTheText) {
  TQuillfer1& w = Start();
  UseFakeEngine([](TFakeEngine& e) {
    e.OnDerivative = [](const QString& f, const QString& v) { return "d(" + f + ")/d" + v; };
  });
  Grid(3, {{"x", "1"}, {"z", "2"}, {"xy", "3"}});
  SetComment("old");
  EquationsTab(w).Edit1()->setText("x^2+xy");
  EquationsTab(w).DervtvBtn()->click();
  EXPECT_EQ(Comment(), QStringLiteral("old\rx^2+xy\r"
                                      "Derivative for x  dx = d(x^2+xy)/dx\r"
                                      "Derivative for xy  dxy = d(x^2+xy)/dxy\r"));
  EXPECT_TRUE(EngineLog->Added.empty()) << "no variables are added for a derivative";
}

// Integral takes the first row's name, t, although x occurs too. Over a comment the line follows
// CR LF; over an empty comment it stands alone.
TEST_F(CalculationTest, IntegralUsesTheFirstRowsVariableAndNamesIt) {
  TQuillfer1& w = Start();
  const TEquationsTabDriver eqTab(w);
  UseFakeEngine([](TFakeEngine& e) {
    e.OnIntegral = [](const QString&, const QString& v) { return v + "^2/2"; };
  });
  Grid(2, {{"t", "1"}, {"x", "2"}});
  SetComment("old");
  eqTab.Edit1()->setText("x*t");
  eqTab.IntgrlBtn()->click();
  EXPECT_EQ(Comment(), QStringLiteral("old\r\nIntegral for t = t^2/2"));
  SetComment(QString());
  eqTab.IntgrlBtn()->click();
  EXPECT_EQ(Comment(), QStringLiteral("Integral for t = t^2/2"));
}

// Both fake errors reach the display, the derivative's first, and the stored comment keeps its old
// text.
TEST_F(CalculationTest, DerivativeAndIntegralErrorsReachTheExceptionDisplay) {
  TQuillfer1& w = Start();
  const TEquationsTabDriver eqTab(w);
  UseFakeEngine([](TFakeEngine& e) {
    e.OnDerivative = [](const QString&, const QString&) -> QString {
      throw engine::EMathError(u"no rule");
    };
    e.OnIntegral = [](const QString&, const QString&) -> QString {
      throw engine::EMathError(u"no primitive");
    };
  });
  Grid(1, {{"x", "1"}});
  SetComment("kept");
  eqTab.Edit1()->setText("f(x)");
  eqTab.DervtvBtn()->click();
  eqTab.IntgrlBtn()->click();
  const auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].Text, QStringLiteral("no rule"));
  EXPECT_EQ(shown[1].Text, QStringLiteral("no primitive"));
  EXPECT_EQ(Comment(), QStringLiteral("kept"));
}

// The list holds 25 entries, the last of them sqrt. With cos selected, sin replaces it; with no
// selection and the caret after x, ^ goes in at the caret, making x^1.
TEST_F(CalculationTest, OperatorListReplacesTheSelectionOrInsertsAtTheCaret) {
  TQuillfer1& w = Start();
  const TEquationsTabDriver eqTab(w);
  ASSERT_EQ(eqTab.CMBOPER()->count(), 25);
  EXPECT_EQ(eqTab.CMBOPER()->itemText(24), QStringLiteral("sqrt"));
  eqTab.Edit1()->setText("cos(x)");
  eqTab.Edit1()->setSelection(0, 3);
  eqTab.ChooseOperator("sin");
  EXPECT_EQ(eqTab.Edit1()->text(), QStringLiteral("sin(x)"));

  eqTab.Edit1()->setText("x1");
  eqTab.Edit1()->setCursorPosition(1);
  eqTab.ChooseOperator("^");
  EXPECT_EQ(eqTab.Edit1()->text(), QStringLiteral("x^1"));

  // The program moving the list (as a refill does) inserts nothing: only the user's choice does.
  eqTab.CMBOPER()->setCurrentText("sin");
  EXPECT_EQ(eqTab.Edit1()->text(), QStringLiteral("x^1"));
}

// The equation holds ab only inside the longer name xab, yet Delete on row 0 is still refused and
// both rows stay.
TEST_F(CalculationTest, DeleteRowRefusesAVariableTheEquationUses) {
  TQuillfer1& w = Start();
  const TEquationsTabDriver eqTab(w);
  Grid(2, {{"ab", "1"}, {"c", "2"}});
  eqTab.Edit1()->setText("xab+c");  // "ab" occurs inside a longer name
  eqTab.StrGrid1()->setCurrentCell(0, 0);
  eqTab.DeleteBtn()->click();
  const auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].Text,
            QStringLiteral("Deleting this Variable will prevent Equation from Calculating."));
  EXPECT_EQ(eqTab.StrGrid1()->rowCount(), 2);
}

// Three variable records for Area are written before the start, so the grid opens with l, spare
// and w.
TEST_F(CalculationTest, DeleteRowAsksAndRemovesTheRowAndItsRecord) {
  WriteTable(Path(Header::File), Header::Fields(),
             {{{Header::ID, 1}, {Header::FileName, "Area"}, {Header::Equation, "l*w"}}});
  const auto variable = [](const char* name, double value) {
    return QVariantMap{{Variables::FileName, "Area"},
                       {Variables::LinkID, 1},
                       {Variables::VarName, name},
                       {Variables::VarValue, value}};
  };
  WriteTable(Path(Variables::File), Variables::Fields(),
             {variable("l", 4), variable("spare", 0), variable("w", 2)});
  TQuillfer1& w = Start();
  const TEquationsTabDriver eqTab(w);
  ASSERT_EQ(eqTab.StrGrid1()->rowCount(), 3);
  // The user chooses the row with a click.
  const QModelIndex spare = eqTab.StrGrid1()->model()->index(1, 0);
  QTest::mouseClick(eqTab.StrGrid1()->viewport(), Qt::LeftButton, {},
                    eqTab.StrGrid1()->visualRect(spare).center());
  // Clicking row 1 makes spare the tab's current field, which Delete then acts on.
  EXPECT_EQ(EquationsTab(w).Tab()->CURFIELD, QStringLiteral("spare"));

  Dialogs.Answers.push_back(TModalResult::mrNo);
  eqTab.DeleteBtn()->click();
  EXPECT_EQ(eqTab.StrGrid1()->rowCount(), 3);

  // No kept all three rows. Yes removes spare, moves w up to row 1, drops the spin box to 2, and
  // deletes the record from the variables file at once.
  Dialogs.Answers.push_back(TModalResult::mrYes);
  eqTab.DeleteBtn()->click();
  const auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1].Text, QStringLiteral("Do you want to Delete this Variable - spare ?"));
  EXPECT_EQ(shown[1].Buttons, unsigned(mbYes | mbNo));
  ASSERT_EQ(eqTab.StrGrid1()->rowCount(), 2);
  EXPECT_EQ(eqTab.StrGrid1()->Text(1, 0), QStringLiteral("w"));
  EXPECT_EQ(eqTab.StrGrid1()->Text(1, 2), QStringLiteral("2"));
  EXPECT_EQ(eqTab.SpinBox1()->value(), 2);
  EXPECT_FALSE(Work().Variables().Locate(Variables::VarName, {"spare"}));
  EXPECT_EQ(ReadTable(Path(Variables::File)).size(), 2) << "the deletion reaches the file at once";
}

// Text set by code leaves Modified false; only a key typed through QTest marks the document
// changed.
TEST_F(CalculationTest, TypingADescriptionMarksUnsavedWork) {
  TQuillfer1& w = Start();
  EXPECT_FALSE(Inside(w).Document()->Modified());
  EquationsTab(w).Edit3()->setText("a");
  EXPECT_FALSE(Inside(w).Document()->Modified()) << "the program filling the edit does not count";
  QTest::keyClicks(EquationsTab(w).Edit3(), "b");
  EXPECT_TRUE(Inside(w).Document()->Modified());
}

// With the engine's own translator: an engine that cannot calculate fails these tests.
class RealEngineTest : public CalculationTest {
 protected:
  // SetUp fails at once when the engine's translator cannot calculate, so every later failure
  // concerns the tab, not the engine.
  void SetUp() override {
    CalculationTest::SetUp();
    ASSERT_TRUE(EngineCalculates()) << "the engine's translator does not calculate";
  }
};

TEST_F(RealEngineTest, GoCalculatesWithTheGridsVariables) {
  TQuillfer1& w = Start();
  const TEquationsTabDriver eqTab(w);
  Grid(2, {{"x", "2"}, {"y", "3"}});
  eqTab.Edit1()->setText("x * y + 1");
  eqTab.GoBtn()->click();
  EXPECT_EQ(Total().toDouble(), 7.0);
  EXPECT_EQ(eqTab.Label4()->text(), QStringLiteral("7"));
  EXPECT_TRUE(Comment().startsWith("x*y+1 = 7\r\n"));

  // The second Go replaces the grid with one variable a and calculates 2+3, which uses no
  // variable, giving 5.
  Grid(1, {{"a", "1"}});
  eqTab.Edit1()->setText("2+3");
  eqTab.GoBtn()->click();
  EXPECT_EQ(Total().toDouble(), 5.0);
}

TEST_F(RealEngineTest, SyntaxErrorIsShownInTheCommentBox) {
  TQuillfer1& w = Start();
  const TEquationsTabDriver eqTab(w);
  Grid(1, {{"x", "2"}});
  SetComment("kept");
  eqTab.Edit1()->setText("x+*");
  eqTab.GoBtn()->click();
  // The memo must hold more than the seven characters of "ERROR: ", so the engine's own message
  // follows; the stored comment stays "kept".
  EXPECT_TRUE(eqTab.Memo1()->toPlainText().startsWith("ERROR: "))
      << eqTab.Memo1()->toPlainText().toStdString();
  EXPECT_GT(eqTab.Memo1()->toPlainText().size(), 7);
  EXPECT_EQ(Comment(), QStringLiteral("kept"));
}

TEST_F(RealEngineTest, DerivativeOfASquare) {
  // EngineDifferentiationGap is empty when the engine differentiates x^2; otherwise the test fails
  // with that text. y does not occur in x^2, so no line names it.
  const QString gap = EngineDifferentiationGap();
  ASSERT_TRUE(gap.isEmpty()) << "the engine does not differentiate x^2: " << gap.toStdString();
  TQuillfer1& w = Start();
  Grid(2, {{"x", "2"}, {"y", "3"}});
  EquationsTab(w).Edit1()->setText("x^2");
  EquationsTab(w).DervtvBtn()->click();
  const QString comment = Comment();
  EXPECT_TRUE(comment.contains("Derivative for x  dx = ")) << comment.toStdString();
  EXPECT_FALSE(comment.contains("Derivative for y"));
}

}  // namespace
}  // namespace quillfer
