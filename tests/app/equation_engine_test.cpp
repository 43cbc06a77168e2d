// The translator the program calculates with, given new values for a formula it calculated
// before: each calculation is what a new translator given those values calculates.
#include "app/core/engine_door/equation_engine.h"

#include <gtest/gtest.h>

#include "app_fixture.h"
#include "engine/runtime/exceptions.h"

namespace quillfer {
namespace {

// What a translator of its own calculates for the formula over x and y.
QString OwnTranslator(const QString& formula, double x, double y) {
  auto own = NewTranslator();
  own->Add(QStringLiteral("x"), x);
  own->Add(QStringLiteral("y"), y);
  return own->Calculate(formula);
}

TEST(EquationEngineTest, NewValuesOfAFormulaCalculatedBeforeGiveWhatANewTranslatorGives) {
  if (!EngineCalculates()) GTEST_SKIP() << "the engine does not calculate yet";
  const std::vector<std::pair<double, double>> values{
      {1, 2}, {-3.5, 0.25}, {0, 0}, {1e300, 1e-300}, {2, -8}};
  for (const QString formula : {"x*y+1", "sin(x)+y^2", "x/y", "x", "(x-y)^0.5", "3^0.5+y"}) {
    SCOPED_TRACE(formula.toStdString());
    auto engine = NewTranslator();
    ASSERT_TRUE(engine->Add(QStringLiteral("x"), 7));
    ASSERT_TRUE(engine->Add(QStringLiteral("y"), 9));
    EXPECT_EQ(engine->Calculate(formula), OwnTranslator(formula, 7, 9));
    for (const auto& [x, y] : values) {
      ASSERT_TRUE(engine->SetValue(QStringLiteral("x"), x));
      ASSERT_TRUE(engine->SetValue(QStringLiteral("y"), y));
      EXPECT_EQ(engine->Calculate(formula), OwnTranslator(formula, x, y))
          << "x = " << x << ", y = " << y;
    }
  }
}

TEST(EquationEngineTest, ANameNeverAddedTakesNoValueAndAnotherFormulaIsReadAnew) {
  if (!EngineCalculates()) GTEST_SKIP() << "the engine does not calculate yet";
  auto engine = NewTranslator();
  ASSERT_TRUE(engine->Add(QStringLiteral("x"), 2));
  EXPECT_FALSE(engine->Add(QStringLiteral("x"), 5)) << "the first value counts";
  EXPECT_EQ(engine->Calculate(QStringLiteral("x*10")), QStringLiteral("20"));
  EXPECT_FALSE(engine->SetValue(QStringLiteral("z"), 1));
  EXPECT_THROW(engine->Calculate(QStringLiteral("x+z")), engine::Exception)
      << "z is still no variable";
  ASSERT_TRUE(engine->SetValue(QStringLiteral("x"), 3));
  EXPECT_EQ(engine->Calculate(QStringLiteral("x+1")), QStringLiteral("4"));
  EXPECT_EQ(engine->Calculate(QStringLiteral("x*10")), QStringLiteral("30"));
  ASSERT_TRUE(engine->Add(QStringLiteral("z"), 0.5));
  EXPECT_EQ(engine->Calculate(QStringLiteral("x+z")),
            QStringLiteral("3.5").replace(QLatin1Char('.'), EngineDecimalSeparator()));
}

// A name that formula text reads as a constant (I, e, Pi, True) means the user's variable once
// added or declared: in calculations, derivatives and integrals, and in the answers, which are
// written with the user's names and calculate again over the same variables.
TEST(EquationEngineTest, TheUsersVariableWinsOverTheConstantOfItsName) {
  if (!EngineCalculates()) GTEST_SKIP() << "the engine does not calculate yet";
  const auto number = [](QString text) { return text.replace(EngineDecimalSeparator(), '.'); };
  auto engine = NewTranslator();
  ASSERT_TRUE(engine->Add(QStringLiteral("I"), 4));
  ASSERT_TRUE(engine->Add(QStringLiteral("e"), 0.5));
  ASSERT_TRUE(engine->Add(QStringLiteral("True"), 3));
  ASSERT_TRUE(engine->Add(QStringLiteral("x"), 2));
  EXPECT_FALSE(engine->Add(QStringLiteral("I"), 7)) << "the first value counts";
  const struct {
    const char* Formula;
    const char* Value;
  } calculations[] = {
      {"I*2", "8"},
      {"True*x+I", "10"},
      // The letters of numbers and of longer names are not the variables.
      {"e*1e1+2E0+exp(e*0)", "8"},
      {"e+2.5e1", "25.5"},
  };
  for (const auto& c : calculations)
    EXPECT_EQ(number(engine->Calculate(QString::fromUtf8(c.Formula))), QString::fromUtf8(c.Value))
        << c.Formula;
  ASSERT_TRUE(engine->SetValue(QStringLiteral("I"), 5));
  EXPECT_EQ(engine->Calculate(QStringLiteral("I*2")), QStringLiteral("10"));

  const struct {
    const char* Formula;
    const char* By;
    bool Integral;
    double Value;  // of the answer over I = 5, e = 0.5, True = 3, x = 2
  } answers[] = {
      {"I^2*e", "I", false, 2 * 5 * 0.5}, {"I^2*e", "e", false, 25},
      {"True*x^2", "True", false, 4},     {"e*x", "x", true, 0.5 * 2 * 2 / 2},
      {"I*x", "I", true, 25.0 / 2 * 2},
  };
  for (const auto& c : answers) {
    SCOPED_TRACE(c.Formula + std::string(" by ") + c.By);
    const QString formula = QString::fromUtf8(c.Formula), by = QString::fromUtf8(c.By);
    const QString answer =
        c.Integral ? engine->Integral(formula, by) : engine->Derivative(formula, by);
    EXPECT_EQ(number(engine->Calculate(answer)).toDouble(), c.Value) << answer.toStdString();
  }
}

// Derivative and Integral need no values: a declared name is the user's variable all the same.
TEST(EquationEngineTest, ADeclaredNameIsTheUsersVariableAndAnUndeclaredOneTheConstant) {
  if (!EngineCalculates()) GTEST_SKIP() << "the engine does not calculate yet";
  auto declared = NewTranslator();
  declared->Declare(QStringLiteral("e"));
  EXPECT_EQ(declared->Derivative(QStringLiteral("e^2"), QStringLiteral("e")),
            QStringLiteral("2*e"));
  declared->Declare(QStringLiteral("I"));
  EXPECT_EQ(declared->Derivative(QStringLiteral("I*e"), QStringLiteral("e")), QStringLiteral("I"));
  auto plain = NewTranslator();
  EXPECT_TRUE(plain->Calculate(QStringLiteral("e")).startsWith(QStringLiteral("2"))) << "Euler's";
  EXPECT_EQ(plain->Derivative(QStringLiteral("x*e"), QStringLiteral("x")), QStringLiteral("e"));
}

}  // namespace
}  // namespace quillfer
