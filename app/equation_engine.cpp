/*
 * Wraps the engine's translator behind the TEquationEngine interface: each call converts its
 * QString arguments to the engine's UTF-16 strings, forwards them to the one translator the object
 * owns, and converts the result back. Each NewTranslator call makes a separate translator, so
 * variables added to one engine are not seen by another.
 */
#include "app/equation_engine.h"

#include "engine/expressions/translator.h"
#include "engine/foundation/utilities.h"
#include "engine/runtime/format_settings.h"

namespace quillfer {

namespace {

engine::UString U(const QString& s) { return s.toStdU16String(); }
QString Q(const engine::UString& s) { return QString::fromStdU16String(s); }

class TTranslatorEngine final : public TEquationEngine {
 public:
  bool Add(const QString& name, double value) override { return FTranslator.Add(U(name), value); }
  void CheckSyntax(const QString& text) override { FTranslator.CheckSyntax(U(text)); }
  QString Calculate(const QString& text) override {
    // The numeric result becomes text through the engine's own conversion, so callers receive a
    // string rather than a double.
    return Q(engine::TUtilities::SafeToString(FTranslator.Calculate(U(text))));
  }
  QString Derivative(const QString& formula, const QString& variable) override {
    return Q(FTranslator.Derivative(U(formula), U(variable)));
  }
  QString Integral(const QString& formula, const QString& variable) override {
    return Q(FTranslator.Integral(U(formula), U(variable)));
  }

 private:
  engine::TTranslator FTranslator;
};

}  // namespace

std::unique_ptr<TEquationEngine> NewTranslator() { return std::make_unique<TTranslatorEngine>(); }

QChar EngineDecimalSeparator() { return QChar(engine::FormatSettings().DecimalSeparator); }

}  // namespace quillfer
