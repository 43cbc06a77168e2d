// Literals and character rules: what the parser keeps at process level (the number format,
// the script symbols allowed in names, the character rules of the sum split, the ordered
// literal evaluators) and the literal operations of TParser (recognise, evaluate and write
// Boolean, real and complex literals).
#pragma once

#include <array>
#include <unordered_map>
#include <vector>

#include "engine/foundation/syntactic_elements.h"
#include "engine/foundation/value_model.h"
#include "engine/runtime/format_settings.h"

namespace engine {

struct TComplex;

// A recogniser of literal texts paired with its evaluator.
struct TLiteralEvaluator {
  TLiteralIs FIsFunction;
  TLiteralEvaluate FEvaluationFunction;

  static TLiteralEvaluator Create(TLiteralIs li, TLiteralEvaluate le) {
    return TLiteralEvaluator{std::move(li), std::move(le)};
  }
};

// Says whether the character at the 1-based `index` of `value` may act as a separator.
using TCharacterRule = std::function<bool(const UString& value, int index)>;
using TCharacterRuleList = std::vector<TCharacterRule>;

// Rules per character, each character's rules asked in the order they were added.
class TCharacterRuleSet {
 public:
  TCharacterRuleSet() = default;

  // Files a new list holding `rule`; raises EListError when `Character` already has one.
  void AddRule(char16_t Character, TCharacterRule rule);
  // Appends `rule` to the list of `Character`, creating the list when there is none.
  void SetRule(char16_t Character, TCharacterRule rule);
  // The rules of `Character`; nullptr when it has none.
  const TCharacterRuleList* GetRules(char16_t Character) const;
  // GetRules(Character) != nullptr, answered for ASCII without a search: the tree builder asks
  // it of every sign of every part.
  bool HasRules(char16_t Character) const {
    return Character < FAsciiRuled.size() ? FAsciiRuled[Character] : GetRules(Character) != nullptr;
  }
  // True when `symbol` has no rules or all its rules accept; stops at the first refusal.
  bool CheckRules(char16_t symbol, const UString& value, int index) const;
  void Clear() {
    FRules.clear();
    FAsciiRuled.fill(false);
  }

 private:
  std::unordered_map<char16_t, TCharacterRuleList> FRules;
  std::array<bool, 128> FAsciiRuled{};
};

// The number format every real read or written by TParser uses (the format captured at
// engine start-up, or the one pinned since).
inline const TFormatSettings& ParserFormatSettings() { return FormatSettings(); }
// The ten subscript digits, then the ten superscript digits.
extern const TCharList& ScriptSymbols;
// "+" must not be an exponent sign; "-" must be neither an exponent sign nor a unary minus.
extern const TCharacterRuleSet& CharacterRules;
// Boolean, real and complex evaluators, in this order.
extern const std::vector<TLiteralEvaluator>& LiteralEvaluators;

// The literal operations of TParser (TParser derives from this class; call them as TParser::).
class TParserLiterals {
 public:
  TParserLiterals() = delete;

  // Boolean: "True" | "False", any letter case; `settings` is not used.
  static bool IsBoolean(const UString& value, const TFormatSettings& settings, bool& x);
  static bool IsBoolean(const UString& value, bool& x);
  static bool IsBoolean(const UString& value);
  static TValue EvaluateBoolean(const UString& value, PTypeInfo& t);
  static UString BooleanToString(bool x);

  // real: "Inf" | "Infinity" | "∞" | "e" | "π" | "Pi" | [sign] digits [sep digits] [E [sign]
  // digits]
  static bool IsReal(const UString& value, const TFormatSettings& settings, TFloat& x);
  static bool IsReal(const UString& value, TFloat& x);
  static bool IsReal(const UString& value);
  // "π" or "e" when x is within ConstantTolerance of it.
  static bool IsRealConstant(TFloat x, UString& symbol);
  static TValue EvaluateReal(const UString& value, PTypeInfo& t);
  static UString RealToString(TFloat x);

  // complex: "I" | real "I" | real ("+" | "-") [real] "I"
  static bool IsComplex(const UString& value, const TFormatSettings& settings, TComplex& x);
  static bool IsComplex(const UString& value, TComplex& x);
  static bool IsComplex(const UString& value);
  static UString ComplexToString(const TComplex& x);
  static TValue EvaluateComplex(const UString& value, PTypeInfo& t);
  // A number one of whose parts is negligible beside the other, written without it.
  static bool IsComplexConstant(const TComplex& z, UString& symbol);

  static void RegisterLiteralEvaluator(TLiteralIs li, TLiteralEvaluate le);
  // Some registered recogniser accepts the text.
  static bool IsLiteral(const UString& literal);
  // False only when no registered recogniser can accept the text: while the recognisers are
  // the engine's own, a text holding a bracket, a bar, a blank or a sign of products, powers,
  // logic, relations, arrows or postfix operators (the decimal separator excepted) is none of
  // their forms. A cheap test before IsLiteral for the parts of a formula.
  static bool MayBeLiteral(UStringView text);
  // No recogniser but the engine's own (Boolean, real, complex, in that order) is registered.
  static bool OwnLiteralReadersOnly();
  // Evaluates with the first evaluator that accepts the text; false, empty value and null type
  // when none does.
  static bool EvaluateLiteral(const UString& literal, TValue& res, PTypeInfo& atype);
};

// Parser module start-up (script symbols, character rules, literal evaluators) and shut-down.
void ParserStartup();
void ParserShutdown();

}  // namespace engine
