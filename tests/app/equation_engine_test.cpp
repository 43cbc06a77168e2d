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

}  // namespace
}  // namespace quillfer
