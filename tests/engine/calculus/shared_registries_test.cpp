// What discovery finds is built once and shared by every translator; a translator that changes
// one of its parts works on a copy of its own, so no translator ever sees another's variables,
// user functions or rule changes, and a restarted engine has the same registries again.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/calculus/integrator/by_parts_integrators.h"
#include "engine/engine_startup.h"
#include "engine/expressions/derivative_rules.h"
#include "engine/expressions/integral_rules.h"
#include "engine/expressions/integrator_bases.h"
#include "engine/expressions/translator.h"
#include "engine/foundation/formulae.h"
#include "engine/foundation/operation_registries.h"
#include "engine/foundation/real_operators.h"
#include "engine/foundation/variable_set.h"
#include "engine/foundation/variables.h"
#include "support/raised.h"

namespace engine {
namespace {

using test_kit::RaisedBy;

// Every registry of a translator as lines of class names (and keys), in registry order.
std::vector<std::string> RegistryPicture(TTranslator& t) {
  std::vector<std::string> lines;
  for (int k = otAnd; k <= otNorm; ++k)
    if (const auto* list = t.Operations()->Operators()->Operators(static_cast<TOperatorType>(k)))
      for (const auto& op : *list) lines.push_back("op " + ToUtf8(op->ClassName()));
  for (TFunction* f : t.Operations()->Functions()->GetAll())
    lines.push_back("fn " + ToUtf8(f->ClassName()));
  for (const auto* c : t.Variables()->Creators()) lines.push_back("var " + ToUtf8(c->ClassName()));
  const TDerivativeContext& d = *t.Derivatives();
  for (const auto& r : d.FunctionDerivatives()) lines.push_back("d " + ToUtf8(r->ClassName()));
  const TIntegralContext& i = *t.Integrals();
  for (const auto& r : i.FunctionIntegrals()) lines.push_back("p " + ToUtf8(r->ClassName()));
  for (const auto& r : i.ExpressionIntegrators()) lines.push_back("i " + ToUtf8(r->ClassName()));
  return lines;
}

// One change made in the first of two translators: the first sees it, the second (made
// before the change) and a third (made after it) do not.
struct TIsolationCase {
  const char* part;
  std::function<void(TTranslator&)> change;
  // What the formula gives in a translator: its text, or the class of what it raised.
  std::function<UString(TTranslator&)> probe;
  UString changed;
  UString unchanged;
};

UString KindOrText(const std::function<UString()>& f) {
  UString text;
  const auto raised = RaisedBy([&] { text = f(); });
  return raised.kind.empty() ? text : raised.kind;
}

UString Value(TTranslator& t, const UString& formula) {
  // every value probed is a whole number
  return KindOrText(
      [&] { return IntToStr(static_cast<std::int64_t>(t.Calculate(formula).AsFloat())); });
}

TEST(SharedRegistries, NoTranslatorSeesAnotherTranslatorsChanges) {
  const TIsolationCase cases[] = {
      {"variable", [](TTranslator& t) { t.Add(u"a", 7.0); },
       [](TTranslator& t) { return Value(t, u"a*2"); }, u"14", u"EVariableNotFound"},
      {"user function", [](TTranslator& t) { t.AddFunction(u"f", u"x^2+1", {u"x"}); },
       [](TTranslator& t) { return Value(t, u"f(3)"); }, u"10", u"EFunctionNotFound"},
      {"removed derivative rule", [](TTranslator& t) { t.Derivatives()->Remove(u"sin", 0, 1); },
       [](TTranslator& t) { return KindOrText([&] { return t.Derivative(u"sin(x)", u"x"); }); },
       u"EFunctionDerivative", u"cos(x)"},
      {"removed primitive", [](TTranslator& t) { t.Integrals()->Remove(u"exp", 0, 1); },
       [](TTranslator& t) { return KindOrText([&] { return t.Integral(u"exp(x)", u"x"); }); },
       u"EFunctionIntegral", u"exp(x)"},
      {"removed integrator",
       [](TTranslator& t) { t.Integrals()->Remove(TByParts2Integrator::StaticClass()); },
       [](TTranslator& t) {
         return IntToStr(t.Integrals()->IndexOfClass(TByParts2Integrator::StaticClass()));
       },
       u"-1", u"0"},
      {"cleared operators", [](TTranslator& t) { t.Operations()->Operators()->Clear(); },
       [](TTranslator& t) { return Value(t, u"1+2"); }, u"EBinaryOperatorNotFound", u"3"},
      {"cleared functions", [](TTranslator& t) { t.Operations()->Functions()->Clear(); },
       [](TTranslator& t) { return Value(t, u"sqrt(4)"); }, u"EFunctionNotFound", u"2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.part);
    TTranslator first;
    TTranslator second;
    c.change(first);
    TTranslator third;
    EXPECT_EQ(ToUtf8(c.probe(first)), ToUtf8(c.changed));
    EXPECT_EQ(ToUtf8(c.probe(second)), ToUtf8(c.unchanged));
    EXPECT_EQ(ToUtf8(c.probe(third)), ToUtf8(c.unchanged));
  }
}

TEST(SharedRegistries, TranslatorsShareTheRulesUntilOneChangesThem) {
  TTranslator first;
  TTranslator second;
  EXPECT_EQ(first.Derivatives()->GetValues(u"sin", 0, 1),
            second.Derivatives()->GetValues(u"sin", 0, 1));
  EXPECT_EQ(first.Integrals()->GetIntegrators(0), second.Integrals()->GetIntegrators(0));
  EXPECT_EQ(first.Operations()->Functions()->FindFunction(u"sin", {}, {TypeInfoOf<TFloat>()}),
            second.Operations()->Functions()->FindFunction(u"sin", {}, {TypeInfoOf<TFloat>()}));

  // A change copies the whole registry first: the copy holds rules of its own, of the same
  // classes in the same order.
  const std::vector<std::string> before = RegistryPicture(first);
  first.Derivatives()->Remove(u"exp", 0, 1);
  first.Integrals()->Remove(u"exp", 0, 1);
  std::unique_ptr<TOperator> extra = std::make_unique<TRealAdd>();
  first.Operations()->Operators()->Add(std::move(extra));
  EXPECT_NE(first.Derivatives()->GetValues(u"sin", 0, 1),
            second.Derivatives()->GetValues(u"sin", 0, 1));
  EXPECT_EQ(first.Derivatives()->GetValues(u"sin", 0, 1)->ClassType(),
            second.Derivatives()->GetValues(u"sin", 0, 1)->ClassType());
  EXPECT_EQ(first.Derivatives()->FunctionCount() + 1, second.Derivatives()->FunctionCount());
  EXPECT_EQ(first.Integrals()->FunctionCount() + 1, second.Integrals()->FunctionCount());
  EXPECT_EQ(first.Operations()->Operators()->Count(),
            second.Operations()->Operators()->Count() + 1);
  EXPECT_EQ(RegistryPicture(second), before);
}

TEST(SharedRegistries, FormulasBuiltBeforeAChangeStillCalculate) {
  TTranslator t;
  t.Add(u"a", 3.0);
  const std::unique_ptr<TFormula> f = t.BuildFormula(u"a*2+sin(0)");
  t.Operations()->Operators()->Clear();
  t.Operations()->Functions()->Clear();
  EXPECT_DOUBLE_EQ(f->Calculate().AsFloat(), 6);
}

TEST(SharedRegistries, ARestartedEngineHasTheSameRegistries) {
  std::vector<std::string> before;
  {
    TTranslator t;
    before = RegistryPicture(t);
  }
  EngineShutdown();
  EngineStartup();
  TTranslator t;
  EXPECT_EQ(RegistryPicture(t), before);
  t.Add(u"x", 2.0);
  EXPECT_DOUBLE_EQ(t.Calculate(u"x^3-sin(0)").AsFloat(), 8);
  EXPECT_EQ(ToUtf8(t.Derivative(u"sin(x)", u"x")), "cos(x)");
}

}  // namespace
}  // namespace engine
