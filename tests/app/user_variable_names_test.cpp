// The user's variables as the calculations read them: a variable named as a constant of the
// formula language (I, e, Pi, True) means the user's value in Go, Derivative, Integral, the Data
// tab's Calculate and links; Derivative and Integral name their variable, Integral keeps its
// variable through Save, and neither writes anything for an empty formula.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <cmath>

#include "app/core/equations/record_layouts.h"
#include "app/gui/help_window/help_texts.h"
#include "app/gui/help_window/help_window.h"
#include "app/gui/help_window/tips_window.h"
#include "app/platform/gui/field_binding.h"
#include "data_tables_support.h"
#include "drivers/data_tab_driver.h"
#include "drivers/equations_tab_driver.h"
#include "drivers/help_window_driver.h"
#include "record_builders.h"

namespace quillfer {
namespace {

using namespace records;

struct TVariableValue {
  const char* Name;
  double Value;
};

class UserVariableNamesTest : public DataTablesFixture {
 protected:
  void SetUp() override {
    DataTablesFixture::SetUp();
    if (!EngineCalculates()) GTEST_SKIP() << "the engine does not calculate yet";
  }
  // One saved equation with these variables, opened by a click on its tree item.
  TQuillfer1& OpenEquation(const QString& name, const QString& formula,
                           const std::vector<TVariableValue>& variables,
                           const QList<QVariantMap>& more = {},
                           const QList<QVariantMap>& moreVariables = {},
                           const QList<QVariantMap>& links = {}) {
    QList<QVariantMap> records{EquationRecord(1, name, formula)};
    records << more;
    QList<QVariantMap> rows;
    for (const TVariableValue& v : variables) rows << VariableRecord(1, name, v.Name, v.Value);
    rows << moreVariables;
    Write(records, rows, links);
    TQuillfer1& w = Open();
    ClickTreeItem(1);
    EXPECT_EQ(EquationsTab(w).Edit2()->text(), name);
    return w;
  }
  // Types the text over the edit's own, also characters that no key of the keyboard gives
  // (Γ, ψ), as an input method sends them.
  static void TypeText(QLineEdit* edit, const QString& text) {
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    for (const QChar c : text) {
      if (c.unicode() < 128)
        QTest::keyClick(edit, c.toLatin1());
      else
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
  }
  QString Comment() const { return Work().Header().AsString(Header::EqtnComt); }
  double Total() const { return Work().Header().Value(Header::EqntTotl).toDouble(); }
  // The comment's lines, without empty ones.
  QStringList CommentLines() const {
    return Comment().split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts);
  }
};

constexpr double kBeam = 1000.0 * 8 / (3 * 2e11 * 8.33e-6);

// A variable I was the imaginary unit (0-1.07E-8I, stored as 0, and passed on so by links), a
// variable e Euler's number (NAN) and a variable True the Boolean ("Binary operator * not
// found").
TEST_F(UserVariableNamesTest, GoCalculatesWithTheUsersValueOfANameThatReadsAsAConstant) {
  const struct {
    const char* Formula;
    std::vector<TVariableValue> Variables;
    double Result;
  } cases[] = {
      {"F*L^3/(3*E*I)", {{"F", 1000}, {"L", 2}, {"E", 2e11}, {"I", 8.33e-6}}, kBeam},
      {"a*sqrt(1-e^2)", {{"a", 5}, {"e", 0.6}}, 4},
      {"True*x", {{"True", 3}, {"x", 2}}, 6},
      {"Pi*r^2", {{"Pi", 3}, {"r", 2}}, 12},
      // Letters inside numbers stay the numbers' own.
      {"e*1e2+2.5E1+e", {{"e", 2}}, 227},
      // Names that only begin like a constant are other variables.
      {"Ix+ex", {{"Ix", 1}, {"ex", 2}, {"I", 50}}, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Formula);
    TQuillfer1& w = OpenEquation(QStringLiteral("Case"), c.Formula, c.Variables);
    Press(EquationsTab(w).GoBtn());
    EXPECT_TRUE(TakeDialogs().empty());
    ASSERT_FALSE(Comment().startsWith(QStringLiteral("ERROR"))) << Comment().toStdString();
    EXPECT_NEAR(Total(), c.Result, std::abs(c.Result) * 1e-12) << Comment().toStdString();
    EXPECT_TRUE(Comment().startsWith(QString::fromUtf8(c.Formula) + QStringLiteral(" = ")));
    CloseWindow();
  }
}

// Inertia supplies Beam's I by a link: the linked result and Beam's own rows on the Data tab
// are calculated with the user's I.
TEST_F(UserVariableNamesTest, LinkedResultsAndTheDataTabCalculateWithTheUsersValue) {
  TQuillfer1& w = OpenEquation(
      QStringLiteral("Beam"), QStringLiteral("F*L^3/(3*E*I)"),
      {{"F", 1000}, {"L", 2}, {"E", 2e11}, {"I", 8.33e-6}},
      {EquationRecord(2, QStringLiteral("Inertia"), QStringLiteral("b*h^3/12"), 8.5e-6)},
      {VariableRecord(2, QStringLiteral("Inertia"), QStringLiteral("b"), 0.102),
       VariableRecord(2, QStringLiteral("Inertia"), QStringLiteral("h"), 0.1)},
      {LinkRecord(1, 2, QStringLiteral("I"))});
  Press(EquationsTab(w).CHKUSESUBEQTN());
  EXPECT_NEAR(Total(), 1000.0 * 8 / (3 * 2e11 * 8.5e-6), 1e-15) << Comment().toStdString();
  Press(EquationsTab(w).CHKUSESUBEQTN());
  EXPECT_NEAR(Total(), kBeam, 1e-15) << "the stored I again";

  Dialogs.Answers = {TModalResult::mrYes};
  ClickTab(1);
  Dialogs.Answers.clear();
  TakeDialogs();
  Press(DataTab(w).CalcBtn());
  ASSERT_GE(Grid()->rowCount(), 1);
  EXPECT_NEAR(GridCell(0, QStringLiteral("Result")).toDouble(), kBeam, 1e-12);
}

// Derivatives by a variable named as a constant are by the user's variable, and the other such
// names stay the user's variables: nothing of the constants is left in the answers.
TEST_F(UserVariableNamesTest, DerivativesByANameThatReadsAsAConstantAreByTheUsersVariable) {
  TQuillfer1& w = OpenEquation(QStringLiteral("Ellipse"), QStringLiteral("a*sqrt(1-e^2)+I*e"),
                               {{"a", 5}, {"e", 0.6}, {"I", 2}});
  Press(EquationsTab(w).DervtvBtn());
  EXPECT_TRUE(TakeDialogs().empty());
  const QStringList lines = CommentLines();
  ASSERT_GE(lines.size(), 4);
  const QStringList answers = lines.mid(lines.size() - 3);
  for (const QString& line : answers)
    EXPECT_FALSE(line.endsWith(QStringLiteral(" = 0"))) << line.toStdString();
  // Each answer, typed back as a formula over the same variables, gives the derivative's value.
  const double a = 5, e = 0.6, i = 2;
  const std::map<QString, double> expected{
      {"a", std::sqrt(1 - e * e)}, {"e", -a * e / std::sqrt(1 - e * e) + i}, {"I", e}};
  for (const QString& line : answers) {
    SCOPED_TRACE(line.toStdString());
    const QString name = line.section(QLatin1Char(' '), 2, 2);
    const QString prefix = QStringLiteral("Derivative for ") + name + QStringLiteral("  d") + name +
                           QStringLiteral(" = ");
    ASSERT_TRUE(line.startsWith(prefix));
    ASSERT_TRUE(expected.count(name));
    TypeInto(EquationsTab(w).Edit1(), line.mid(prefix.size()));
    Press(EquationsTab(w).GoBtn());
    ASSERT_FALSE(Comment().startsWith(QStringLiteral("ERROR"))) << Comment().toStdString();
    EXPECT_NEAR(Total(), expected.at(name), 1e-12);
  }
}

// Variables typed t then a: Integral went by t, and after Save, which brings the grid back
// sorted (a, t), by a; and the line never said by which.
TEST_F(UserVariableNamesTest, IntegralNamesItsVariableAndKeepsItThroughSaveAndRestart) {
  Write({EquationRecord(1, QStringLiteral("Other"), QStringLiteral("x"))},
        {VariableRecord(1, QStringLiteral("Other"), QStringLiteral("x"), 1)});
  TQuillfer1& w = Open();
  const TEquationsTabDriver eqTab(w);
  Add(QStringLiteral("Motion"), {{"t", "2"}, {"a", "3"}}, QStringLiteral("a*t^2"));
  Press(eqTab.IntgrlBtn());
  const QString line = CommentLines().last();
  EXPECT_TRUE(line.startsWith(QStringLiteral("Integral for t = "))) << line.toStdString();

  Press(eqTab.SaveBtn());
  EXPECT_TRUE(TakeDialogs().empty());
  ASSERT_EQ(Cell(eqTab.StrGrid1(), 0, 0), QStringLiteral("a"))
      << "Save brings the rows back sorted";
  Press(eqTab.IntgrlBtn());
  EXPECT_EQ(CommentLines().last(), line);

  Press(eqTab.SaveBtn());
  CloseWindow();
  TQuillfer1& again = Open();
  ClickTreeItem(2);
  ASSERT_EQ(EquationsTab(again).Edit2()->text(), QStringLiteral("Motion"));
  Press(EquationsTab(again).IntgrlBtn());
  EXPECT_EQ(CommentLines().last(), line) << "and after a restart";
}

// On an empty formula Derivative wrote blank lines and Integral "Integral = ", without a word.
TEST_F(UserVariableNamesTest, DerivativeAndIntegralOfAnEmptyFormulaSaySoAndWriteNothing) {
  TQuillfer1& w = OpenEquation(QStringLiteral("Empty"), QStringLiteral("x^2"), {{"x", 2}});
  const TEquationsTabDriver eqTab(w);
  Press(eqTab.GoBtn());
  const QString comment = Comment();
  ASSERT_TRUE(comment.startsWith(QStringLiteral("x^2 = 4")));
  TypeInto(eqTab.Edit1(), QString());
  for (QPushButton* button : {eqTab.DervtvBtn(), eqTab.IntgrlBtn()}) {
    SCOPED_TRACE(button->text().toStdString());
    Press(button);
    const auto shown = TakeDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Text, QStringLiteral("There is no Equation to %1: type one first.")
                                 .arg(button == eqTab.DervtvBtn() ? "differentiate" : "integrate"));
    EXPECT_EQ(Comment(), comment);
    EXPECT_EQ(MemoText(eqTab.Memo1()), comment);
  }
}

// The derivative of Γ is written with ψ: typed back, the answer calculates.
TEST_F(UserVariableNamesTest, AFunctionADerivativeIsWrittenWithCanBeTypedBack) {
  TQuillfer1& w = OpenEquation(QStringLiteral("Gamma"), QStringLiteral("Γ(x)"), {{"x", 2}});
  const TEquationsTabDriver eqTab(w);
  Press(eqTab.DervtvBtn());
  const QString line = CommentLines().last();
  const QString prefix = QStringLiteral("Derivative for x  dx = ");
  ASSERT_TRUE(line.startsWith(prefix)) << line.toStdString();
  ASSERT_TRUE(line.contains(QStringLiteral("ψ"))) << line.toStdString();
  TypeText(eqTab.Edit1(), line.mid(prefix.size()));
  ASSERT_EQ(eqTab.Edit1()->text(), line.mid(prefix.size()));
  Press(eqTab.GoBtn());
  ASSERT_FALSE(Comment().startsWith(QStringLiteral("ERROR"))) << Comment().toStdString();
  EXPECT_NEAR(Total(), 0.42278433509846713, 1e-12) << "Γ'(2) = Γ(2)ψ(2) = 1 - γ";
}

// The help's formula page tells how a leading minus and ^ group, and its examples are what Go
// calculates; the tips mention it once; the help says that a variable wins over a constant.
TEST_F(UserVariableNamesTest, TheHelpTellsHowMinusAndPowersGroupAndGoAgrees) {
  TQuillfer1& w = OpenEquation(QStringLiteral("Powers"), QStringLiteral("-x^2"), {{"x", 3}});
  const TEquationsTabDriver eqTab(w);
  Press(eqTab.HelpBtn());
  const QString page = HelpWindow(*Window)->Memo1->toPlainText();
  EXPECT_TRUE(page.contains(QStringLiteral("-x^2 is (-x)^2, 9 for x = 3"))) << page.toStdString();
  EXPECT_TRUE(page.contains(QStringLiteral("2^3^2 is (2^3)^2 = 64"))) << page.toStdString();
  EXPECT_TRUE(HelpLines().join('\n').contains(
      QStringLiteral("A variable named e, I, Pi or True means its value")));
  int tips = 0;
  for (const QString& line : TipLines()) tips += line.count(QStringLiteral("-x^2"));
  EXPECT_EQ(tips, 1);
  HelpWindow(*Window)->close();

  Press(eqTab.GoBtn());
  EXPECT_EQ(Total(), 9);
  TypeInto(eqTab.Edit1(), QStringLiteral("2^3^2"));
  Press(eqTab.GoBtn());
  EXPECT_EQ(Total(), 64);
  TypeInto(eqTab.Edit1(), QStringLiteral("-(x^2)"));
  Press(eqTab.GoBtn());
  EXPECT_EQ(Total(), -9);
}

}  // namespace
}  // namespace quillfer
