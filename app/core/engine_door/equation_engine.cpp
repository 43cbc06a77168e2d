#include "app/core/engine_door/equation_engine.h"

#include <QHash>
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

// The sub- and superscript digits, which names may hold after their first letter.
bool IsScriptDigit(QChar c) {
  const char16_t u = c.unicode();
  return (u >= 0x2080 && u <= 0x2089) || (u >= 0x2074 && u <= 0x2079) || u == 0x2070 || u == 0xB9 ||
         u == 0xB2 || u == 0xB3;
}

bool IsNamePart(QChar c) {
  return c.isLetter() || c.isDigit() || c == QLatin1Char('_') || IsScriptDigit(c);
}

// The text with every name found in `names` replaced by its counterpart. A name is a run of
// letters, digits, "_" and script digits that begins with a letter and does not follow a decimal
// point: in 1e5, 2I or 2.5E3 the letters belong to a number.
QString RenameNames(const QString& text, const QHash<QString, QString>& names) {
  if (names.isEmpty()) return text;
  const QChar separator = EngineDecimalSeparator();
  QString renamed;
  renamed.reserve(text.size());
  for (qsizetype i = 0; i < text.size();) {
    if (!IsNamePart(text[i])) {
      renamed += text[i++];
      continue;
    }
    qsizetype end = i;
    while (end < text.size() && IsNamePart(text[end])) ++end;
    const QString run = text.mid(i, end - i);
    const bool name = text[i].isLetter() &&
                      (i == 0 || (text[i - 1] != QLatin1Char('.') && text[i - 1] != separator));
    const auto found = name ? names.constFind(run) : names.constEnd();
    renamed += found != names.constEnd() ? *found : run;
    i = end;
  }
  return renamed;
}

// An engine error whose message names stand-ins, told in the user's names: the same kind of
// error as the engine's.
class TUserNamesError final : public engine::Exception {
 public:
  TUserNamesError(const engine::Exception& e, const QString& message)
      : engine::Exception(U(message)), FClassName(e.ClassName()) {}
  const char16_t* ClassName() const override { return FClassName.c_str(); }

 private:
  engine::UString FClassName;
};

// Begins the name under which the translator knows a user's variable that text would read as a
// constant: a letter no one types into a formula.
constexpr char16_t kStandInMark = u'\u01C2';

class TTranslatorEngine final : public TEquationEngine {
 public:
  bool Add(const QString& name, double value) override {
    // A formula read before may have taken the name for another variable: it is read again.
    FFormula.reset();
    const engine::UString u = U(EngineName(name));
    if (!FTranslator.Add(u, value)) return false;
    FAdded.emplace_back(name, FTranslator.Get(u));
    return true;
  }
  void Declare(const QString& name) override {
    FFormula.reset();
    EngineName(name);
  }
  bool SetValue(const QString& name, double value) override {
    for (const auto& [added, variable] : FAdded) {
      if (added != name) continue;
      variable->SetValue(engine::TValue::From<engine::TFloat>(value));
      return true;
    }
    return false;
  }
  // Character by character: the user's text is checked, so that the positions are the user's.
  void CheckSyntax(const QString& text) override { FTranslator.CheckSyntax(U(text)); }
  QString Calculate(const QString& text) override {
    return InUserNames([&] {
      // The same text again, over the same variables, is calculated by the formula read the
      // first time: only the variables' values differ.
      if (!FFormula || text != FFormulaText) {
        FFormula.reset();
        FFormula = FTranslator.BuildFormula(U(RenameNames(text, FStandIns)));
        if (!FFormula) throw engine::ENULLArgument(u"Calculate", u"value");
        FFormulaText = text;
      }
      const engine::TRequestScope request;
      return Q(engine::TUtilities::SafeToString(FFormula->Calculate()));
    });
  }
  QString Derivative(const QString& formula, const QString& variable) override {
    const QString by = EngineName(variable);
    return InUserNames([&] {
      return RenameNames(Q(FTranslator.Derivative(U(RenameNames(formula, FStandIns)), U(by))),
                         FAnswerNames);
    });
  }
  QString Integral(const QString& formula, const QString& variable) override {
    const QString by = EngineName(variable);
    return InUserNames([&] {
      return RenameNames(Q(FTranslator.Integral(U(RenameNames(formula, FStandIns)), U(by))),
                         FAnswerNames);
    });
  }

 private:
  // The name under which the translator knows the user's variable `name`: the name itself, or
  // for a name that text reads as a constant (e, I, Pi, True, ...) a stand-in, so that the
  // user's variable wins over the constant.
  QString EngineName(const QString& name) {
    if (const auto found = FStandIns.constFind(name); found != FStandIns.constEnd()) return *found;
    if (!engine::TTranslator::IsConstantName(U(name))) return name;
    QString standIn = QChar(kStandInMark) + name;
    while (FUserNames.contains(standIn) || FTranslator.VariableExists(U(standIn)))
      standIn.prepend(QChar(kStandInMark));
    FStandIns.insert(name, standIn);
    FUserNames.insert(standIn, name);
    FAnswerNames.insert(standIn, name);
    // Where the engine itself writes Euler's number into an answer, the user's e must not be
    // read back.
    if (name == QLatin1String("e")) FAnswerNames.insert(name, QStringLiteral("exp(1)"));
    return standIn;
  }
  // What `work` gives; an engine error that names a stand-in is told with the user's name.
  template <class TWork>
  QString InUserNames(const TWork& work) {
    try {
      return work();
    } catch (const engine::Exception& e) {
      const QString message = Q(e.Message());
      if (FUserNames.isEmpty() || !message.contains(QChar(kStandInMark))) throw;
      throw TUserNamesError(e, RenameNames(message, FUserNames));
    }
  }

  engine::TTranslator FTranslator;
  // The variables added, as the translator keeps them.
  std::vector<std::pair<QString, engine::TVariable*>> FAdded;
  // The user's names that text reads as constants, to their stand-ins; the stand-ins back to
  // the user's names; and the names of an answer to the text that means them to the user.
  QHash<QString, QString> FStandIns, FUserNames, FAnswerNames;
  // The formula last calculated, bound to the translator's variables: freed before them.
  std::unique_ptr<engine::TFormula> FFormula;
  QString FFormulaText;
};

}  // namespace

std::unique_ptr<TEquationEngine> NewTranslator() { return std::make_unique<TTranslatorEngine>(); }

QChar EngineDecimalSeparator() { return QChar(engine::FormatSettings().DecimalSeparator); }

}  // namespace quillfer
