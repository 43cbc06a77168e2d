#include "app/core/engine_door/equation_engine.h"

#include <utility>
#include <vector>

#include "engine/expressions/translator.h"
#include "engine/foundation/formulae.h"
#include "engine/foundation/utilities.h"
#include "engine/foundation/variables.h"
#include "engine/foundation/work_bounds.h"
#include "engine/foundation/zovezudi_exceptions.h"
#include "engine/runtime/format_settings.h"

namespace quillfer {

namespace {

engine::UString U(const QString& s) { return s.toStdU16String(); }
QString Q(const engine::UString& s) { return QString::fromStdU16String(s); }

class TTranslatorEngine final : public TEquationEngine {
 public:
  bool Add(const QString& name, double value) override {
    // A formula read before may have taken the name for another variable: it is read again.
    FFormula.reset();
    const engine::UString u = U(name);
    if (!FTranslator.Add(u, value)) return false;
    FAdded.emplace_back(name, FTranslator.Get(u));
    return true;
  }
  bool SetValue(const QString& name, double value) override {
    for (const auto& [added, variable] : FAdded) {
      if (added != name) continue;
      variable->SetValue(engine::TValue::From<engine::TFloat>(value));
      return true;
    }
    return false;
  }
  void CheckSyntax(const QString& text) override { FTranslator.CheckSyntax(U(text)); }
  QString Calculate(const QString& text) override {
    // The same text again, over the same variables, is calculated by the formula read the first
    // time: only the variables' values differ.
    if (!FFormula || text != FFormulaText) {
      FFormula.reset();
      FFormula = FTranslator.BuildFormula(U(text));
      if (!FFormula) throw engine::ENULLArgument(u"Calculate", u"value");
      FFormulaText = text;
    }
    const engine::TRequestScope request;
    return Q(engine::TUtilities::SafeToString(FFormula->Calculate()));
  }
  QString Derivative(const QString& formula, const QString& variable) override {
    return Q(FTranslator.Derivative(U(formula), U(variable)));
  }
  QString Integral(const QString& formula, const QString& variable) override {
    return Q(FTranslator.Integral(U(formula), U(variable)));
  }

 private:
  engine::TTranslator FTranslator;
  // The variables added, as the translator keeps them.
  std::vector<std::pair<QString, engine::TVariable*>> FAdded;
  // The formula last calculated, bound to the translator's variables: freed before them.
  std::unique_ptr<engine::TFormula> FFormula;
  QString FFormulaText;
};

}  // namespace

std::unique_ptr<TEquationEngine> NewTranslator() { return std::make_unique<TTranslatorEngine>(); }

QChar EngineDecimalSeparator() { return QChar(engine::FormatSettings().DecimalSeparator); }

}  // namespace quillfer
