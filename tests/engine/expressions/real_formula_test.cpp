// Compiled formulas of reals calculate on plain doubles and read their variables in place;
// whatever a real variable holds, they give what the dynamic value type gives.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/expressions/translator.h"
#include "engine/foundation/formulae.h"
#include "engine/foundation/variables.h"
#include "support/raised.h"

namespace engine {
namespace {

using test_kit::RaisedBy;

TEST(RealFormula, FormulasOfRealsTakeThePlainRoad) {
  TTranslator t;
  t.Add(u"a", 2.0);
  t.Add(u"v", TArray<TFloat>{1, 2});
  const struct {
    const char16_t* text;
    bool real;
  } cases[] = {
      {u"2*a+sin(a)", true}, {u"-a!+|a|-√a", true}, {u"root{3}(a)^a/a", true},
      {u"a", true},          {u"a>1", false},

      {u"a*(1+2*I)", false}, {u"v[1]*a", false},    {u"if{a>1}(a 2)", false},
  };
  for (const auto& c : cases) {
    const std::unique_ptr<TFormula> f = t.BuildFormula(c.text);
    EXPECT_EQ(f->IsRealPath(), c.real) << ToUtf8(c.text);
  }
}

TEST(RealFormula, AFormulaBuiltOnceReadsTheVariablesCurrentValues) {
  TTranslator t;
  t.Add(u"a", 2.0);
  t.Add(u"b", 3.0);
  const std::unique_ptr<TFormula> f = t.BuildFormula(u"sqrt(a^2+b^2)*exp(-a/b)");
  EXPECT_DOUBLE_EQ(f->Calculate().AsFloat(), std::sqrt(13.0) * std::exp(-2.0 / 3.0));
  t.Get(u"a")->SetValue(TValue::From<TFloat>(4.0));
  EXPECT_DOUBLE_EQ(f->Calculate().AsFloat(), 5 * std::exp(-4.0 / 3.0));
}

// A real variable takes any value without a type test; the formula reads it as the real
// operators read a value, and refuses it where and as they do.
TEST(RealFormula, ARealVariableHoldingNoRealReadsAsTheOperatorsReadIt) {
  const struct {
    const char* held;
    TValue value;
    const char16_t* formula;
    double result;
    const char* raised;
  } cases[] = {
      {"nothing", TValue(), u"a*2+1", 1, ""},
      {"an integer", TValue::From<std::int32_t>(5), u"a*2+1", 11, ""},
      {"a text", TValue::From<UString>(u"x"), u"a*2+1", 0, "EInvalidCast"},
      // every operand is calculated before the first operator reads one: the factorial of
      // the second operand raises before the text of the first is refused
      {"a text before a failing operand", TValue::From<UString>(u"x"), u"a+(-1)!", 0,
       "ENonnegativeValue"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.held);
    TTranslator t;
    t.Add(u"a", 0.0);
    const std::unique_ptr<TFormula> f = t.BuildFormula(c.formula);
    ASSERT_TRUE(f->IsRealPath());
    t.Get(u"a")->SetValue(c.value);
    TValue r;
    const auto raised = RaisedBy([&] { r = f->Calculate(); });
    EXPECT_EQ(ToUtf8(raised.kind), c.raised);
    if (raised.kind.empty()) {
      ASSERT_TRUE(r.IsType<TFloat>());
      EXPECT_DOUBLE_EQ(r.AsFloat(), c.result);
    }
    // the real variable on its own hands back what it holds
    EXPECT_EQ(t.BuildFormula(u"a")->Calculate().TypeInfo(), c.value.TypeInfo());
  }
}

}  // namespace
}  // namespace engine
