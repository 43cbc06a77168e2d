/*
 * Holds the parser's literal state: script symbols, per-character rules and the ordered list of
 * literal evaluators, kept as module globals and exposed read-only. ParserStartup fills these
 * once, counting nested calls, with the sign rules and the Boolean, real and complex recognisers
 * in that order. EvaluateLiteral then tries the evaluators in registration order and takes the
 * first that accepts. Each literal kind has an Is reader, an Evaluate wrapper that also reports
 * the type, and a ToString writer whose text reads back. MayBeLiteral can reject text quickly only
 * while the engine's own readers are the only ones registered.
 */
#include "engine/foundation/literals.h"

#include <array>
#include <cmath>
#include <limits>

#include "engine/foundation/char_categories.h"
#include "engine/foundation/complex.h"
#include "engine/foundation/numeric.h"
#include "engine/foundation/parser.h"
#include "engine/foundation/real_text.h"
#include "engine/foundation/symbols.h"
#include "engine/foundation/tolerances.h"
#include "engine/foundation/utilities.h"
#include "engine/runtime/exceptions.h"

namespace engine {

namespace {

// Used for the π and Pi literals and for matching in IsRealConstant.
constexpr TFloat kPi = 3.141592653589793;

TCharList gScriptSymbols;
TCharacterRuleSet gCharacterRules;
std::vector<TLiteralEvaluator> gLiteralEvaluators;
// Only the Boolean, real and complex recognisers of start-up are registered.
bool gOwnEvaluatorsOnly = false;
// Only the first ParserStartup fills the tables, and only the matching last ParserShutdown clears
// them.
int gStartups = 0;

TComplex MakeComplex(TFloat re, TFloat im) {
  TComplex z;
  z.Re = re;
  z.Im = im;
  return z;
}

}  // namespace

// Const views of the globals, so other modules see what start-up and registration put there but
// cannot change it.
const TCharList& ScriptSymbols = gScriptSymbols;
const TCharacterRuleSet& CharacterRules = gCharacterRules;
const std::vector<TLiteralEvaluator>& LiteralEvaluators = gLiteralEvaluators;

// ---------------------------------------------------------------------------------------------
// character rules

void TCharacterRuleSet::AddRule(char16_t Character, TCharacterRule rule) {
  // A second AddRule for the same character throws. SetRule is the way to append a rule.
  if (FRules.count(Character)) throw EListError(u"Duplicates not allowed");
  FRules.emplace(Character, TCharacterRuleList{std::move(rule)});
  // Only characters inside the ASCII flag table are marked there; wider characters live only in
  // the map.
  if (Character < FAsciiRuled.size()) FAsciiRuled[Character] = true;
}

void TCharacterRuleSet::SetRule(char16_t Character, TCharacterRule rule) {
  auto it = FRules.find(Character);
  // The first rule creates the list through AddRule, which also sets the flag; later rules append,
  // so '-' ends with two rules.
  if (it == FRules.end())
    AddRule(Character, std::move(rule));
  else
    it->second.push_back(std::move(rule));
}

const TCharacterRuleList* TCharacterRuleSet::GetRules(char16_t Character) const {
  auto it = FRules.find(Character);
  return it == FRules.end() ? nullptr : &it->second;
}

bool TCharacterRuleSet::CheckRules(char16_t symbol, const UString& value, int index) const {
  const TCharacterRuleList* rules = GetRules(symbol);
  // A character without rules is accepted. Otherwise every rule must accept, and the check stops
  // at the first refusal.
  if (!rules) return true;
  for (const TCharacterRule& rule : *rules)
    if (!rule(value, index)) return false;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Boolean literals

bool TParserLiterals::IsBoolean(const UString& value, const TFormatSettings& /*settings*/,
                                bool& x) {
  // x is false on every failure, so callers always get a defined value.
  x = false;
  if (SameText(value, u"True")) {
    x = true;
    return true;
  }
  return SameText(value, u"False");
}

bool TParserLiterals::IsBoolean(const UString& value, bool& x) {
  return IsBoolean(value, ParserFormatSettings(), x);
}

bool TParserLiterals::IsBoolean(const UString& value) {
  bool x;
  return IsBoolean(value, x);
}

TValue TParserLiterals::EvaluateBoolean(const UString& value, PTypeInfo& t) {
  // t is cleared first so a failed read leaves no stale type; the empty TValue signals failure.
  t = nullptr;
  bool x;
  if (!IsBoolean(value, x)) return TValue();
  t = BooleanType;
  return TValue::From<bool>(x);
}

UString TParserLiterals::BooleanToString(bool x) { return x ? u"True" : u"False"; }

// ---------------------------------------------------------------------------------------------
// real literals

bool TParserLiterals::IsReal(const UString& value, const TFormatSettings& settings, TFloat& x) {
  // Every named real begins with one of these: the numbers, read for every part of a formula,
  // skip the comparisons.
  if (value.empty() || UStringView(u"Ie\u03C0PN-\u221E").find(value.front()) == UStringView::npos)
    return TUtilities::TryStrToFloatX(value, x, settings);
  // A value that starts with '-' but is not "-INF", such as "-2.5", falls through to the final
  // TryStrToFloatX.
  if (value == u"Inf" || value == u"Infinity" || value == u"\u221E") {
    x = std::numeric_limits<TFloat>::infinity();
    return true;
  }
  if (value == u"e") {
    x = EulerNumber;
    return true;
  }
  if (value == u"\u03C0" || value == u"Pi") {
    x = kPi;
    return true;
  }
  // The texts written for non-finite reals read back: "NaN" of the literal nodes, "NAN",
  // "INF" and "-INF" of the real text.
  if (value == u"NaN" || value == u"NAN") {
    x = std::numeric_limits<TFloat>::quiet_NaN();
    return true;
  }
  if (value == u"INF" || value == u"-INF") {
    // The sign comes from the first character: "-INF" gives minus infinity.
    x = value[0] == u'-' ? -std::numeric_limits<TFloat>::infinity()
                         : std::numeric_limits<TFloat>::infinity();
    return true;
  }
  return TUtilities::TryStrToFloatX(value, x, settings);
}

bool TParserLiterals::IsReal(const UString& value, TFloat& x) {
  return IsReal(value, ParserFormatSettings(), x);
}

bool TParserLiterals::IsReal(const UString& value) {
  TFloat x;
  return IsReal(value, x);
}

bool TParserLiterals::IsRealConstant(TFloat x, UString& symbol) {
  const char16_t* found = nullptr;
  // π is tested before e. When nothing matches, symbol is emptied and the result is false.
  if (std::fabs(x - kPi) <= ConstantTolerance)
    found = u"\u03C0";
  else if (std::fabs(x - EulerNumber) <= ConstantTolerance)
    found = u"e";
  symbol = found ? UString(found) : UString();
  return found != nullptr;
}

TValue TParserLiterals::EvaluateReal(const UString& value, PTypeInfo& t) {
  t = nullptr;
  TFloat x;
  if (!IsReal(value, x)) return TValue();
  t = RealType;
  return TValue::From<TFloat>(x);
}

UString TParserLiterals::RealToString(TFloat x) {
  return RealToText(x, ParserFormatSettings().DecimalSeparator);
}

// ---------------------------------------------------------------------------------------------
// complex literals

bool TParserLiterals::IsComplex(const UString& value, const TFormatSettings& settings,
                                TComplex& x) {
  const int n = static_cast<int>(value.size());
  if (n == 0) return false;
  // The one-character literal "I" alone stands for 0+1I.
  if (n == 1) {
    if (value[0] != u'I') return false;
    x = MakeComplex(0, 1);
    return true;
  }
  const char16_t before = value[n - 2];
  if (value[n - 1] != u'I' || !(IsUnicodeDecimalDigit(before) || before == u'+' || before == u'-'))
    return false;

  // The sign between the parts: the last "+", else the last "-", passing over an exponent sign.
  auto lastOf = [&](char16_t c, int below) {
    // Positions are one-based: the result p means value[p-1] == c, and 0 means not found, so k ==
    // 1 is a leading sign.
    for (int p = below - 1; p >= 1; --p)
      if (value[p - 1] == c) return p;
    return 0;
  };
  int k = lastOf(u'+', n + 1);
  if (k == 0) k = lastOf(u'-', n + 1);
  // Skips one exponent sign by searching again below it. In "1-2e-3I" the last '-' (k=5) is an
  // exponent sign, so the search below finds k=2, giving real "1" and imaginary "-2e-3".
  if (k > 1 && TParser::IsExponentSign(value, k)) {
    const int previous = k;
    k = lastOf(u'+', previous);
    if (k == 0) k = lastOf(u'-', previous);
  }

  UString realText, imaginaryText;
  if (k < 2) {
    imaginaryText = value.substr(0, n - 1);
  } else {
    realText = value.substr(0, k - 1);
    // The imaginary text keeps its sign: in "2-3I", n=4 and k=2 give real "2" and imaginary "-3".
    imaginaryText = value.substr(k - 1, n - k);
  }
  // A bare sign means a unit imaginary part: "2+I" gives "+1".
  if (imaginaryText == u"+" || imaginaryText == u"-") imaginaryText += u'1';

  TFloat re = 0, im = 0;
  if (!IsReal(imaginaryText, settings, im)) return false;
  if (!realText.empty() && !IsReal(realText, settings, re)) return false;
  x = MakeComplex(re, im);
  return true;
}

bool TParserLiterals::IsComplex(const UString& value, TComplex& x) {
  return IsComplex(value, ParserFormatSettings(), x);
}

bool TParserLiterals::IsComplex(const UString& value) {
  TComplex x;
  return IsComplex(value, x);
}

UString TParserLiterals::ComplexToString(const TComplex& x) {
  if (std::isnan(x.Re) && std::isnan(x.Im)) return u"NaNI";
  // A zero real part is left out, and a unit imaginary part is written as the sign alone: (3,1)
  // gives "3+I", (0,-1) gives "-I" and (0,2) gives "2I". For a negative non-unit part, no sign is
  // added here, so the minus comes from RealToString.
  UString text = x.Re == 0 ? UString() : RealToString(x.Re);
  const bool unit = std::fabs(x.Im) == 1;
  if (!text.empty() && x.Im >= 0)
    text += u'+';
  else if (x.Im < 0 && unit)
    text += u'-';
  if (!unit) text += RealToString(x.Im);
  text += u'I';
  return text;
}

TValue TParserLiterals::EvaluateComplex(const UString& value, PTypeInfo& t) {
  t = nullptr;
  TComplex x;
  if (!IsComplex(value, x)) return TValue();
  t = ComplexType;
  return TValue::From<TComplex>(x);
}

bool TParserLiterals::IsComplexConstant(const TComplex& z, UString& symbol) {
  symbol.clear();
  // Zero modulus is written as "0I".
  if (z.Modulus() == 0) {
    symbol = u"0I";
    return true;
  }
  // When the imaginary part is negligible against the real part, the real part alone is written as
  // a complex with a zero imaginary part; the next test handles a negligible real part the same
  // way.
  if (z.Re != 0 && std::fabs(z.Im / z.Re) <= ConstantTolerance) {
    symbol = ComplexToString(MakeComplex(z.Re, 0));
    return true;
  }
  if (z.Im != 0 && std::fabs(z.Re / z.Im) <= ConstantTolerance) {
    symbol = ComplexToString(MakeComplex(0, z.Im));
    return true;
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// literal evaluators

void TParserLiterals::RegisterLiteralEvaluator(TLiteralIs li, TLiteralEvaluate le) {
  // Any other registration switches off the own-readers mode, because an added reader may accept
  // characters that the engine's readers refuse, so MayBeLiteral must stop rejecting text.
  gOwnEvaluatorsOnly = false;
  gLiteralEvaluators.push_back(TLiteralEvaluator::Create(std::move(li), std::move(le)));
}

namespace {

// A character that no literal of the engine's own readers holds: a blank, a bracket, or a sign
// of a class that never occurs in one.
bool RefusedInLiteral(char16_t c) {
  // IsOpening and IsClosing give an index of at least 0 when the character is found.
  if (c == u' ' || TParser::IsOpening(c, LevelPairs) >= 0 || TParser::IsClosing(c, LevelPairs) >= 0)
    return true;
  for (const TCharList* signs : {&OutfixSigns, &ProductSigns, &PowerSigns, &LogicalSigns,
                                 &RelationalSigns, &ArrowSigns, &PostfixSigns})
    if (ContainsChar(*signs, c)) return true;
  return false;
}

// RefusedInLiteral of the ASCII characters, read once from the sign lists (fixed from start-up
// on); nullptr before start-up.
const std::array<bool, 128>* AsciiRefusedInLiteral() {
  // Before start-up the sign lists are incomplete. Returning nullptr makes callers test each
  // character directly and keeps the static table from being built too early.
  if (LevelPairs.empty()) return nullptr;
  static const std::array<bool, 128> refused = [] {
    std::array<bool, 128> r{};
    for (std::size_t c = 0; c < r.size(); ++c) r[c] = RefusedInLiteral(static_cast<char16_t>(c));
    return r;
  }();
  return &refused;
}

}  // namespace

bool TParserLiterals::MayBeLiteral(UStringView text) {
  // While other readers are registered, any text may be a literal.
  if (!gOwnEvaluatorsOnly) return true;
  const char16_t separator = ParserFormatSettings().DecimalSeparator;
  const std::array<bool, 128>* ascii = AsciiRefusedInLiteral();
  for (char16_t c : text) {
    // ASCII digits, letters and the decimal separator always pass without a lookup.
    if ((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
        c == separator)
      continue;
    // ASCII characters use the table; any other character, or every character before start-up, is
    // tested directly. One refused character rejects the whole text.
    if (ascii != nullptr && c < ascii->size() ? (*ascii)[c] : RefusedInLiteral(c)) return false;
  }
  return true;
}

bool TParserLiterals::OwnLiteralReadersOnly() { return gOwnEvaluatorsOnly; }

bool TParserLiterals::IsLiteral(const UString& literal) {
  // Empty function objects are skipped.
  for (const TLiteralEvaluator& e : gLiteralEvaluators)
    if (e.FIsFunction && e.FIsFunction(literal)) return true;
  return false;
}

bool TParserLiterals::EvaluateLiteral(const UString& literal, TValue& res, PTypeInfo& atype) {
  res = TValue();
  atype = nullptr;
  // The first evaluator that accepts wins, so registration order decides: Boolean, then real, then
  // complex. The result is true even if that evaluator returns an empty value.
  for (const TLiteralEvaluator& e : gLiteralEvaluators) {
    if (!e.FIsFunction || !e.FIsFunction(literal)) continue;
    res = e.FEvaluationFunction(literal, atype);
    return true;
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// module start-up

void ParserStartup() {
  // Calls after the first only raise the count.
  if (gStartups++ > 0) return;
  // The subscript digits come first, then the superscript digits.
  gScriptSymbols.assign(SubscriptDigits.begin(), SubscriptDigits.end());
  gScriptSymbols.insert(gScriptSymbols.end(), SuperscriptDigits.begin(), SuperscriptDigits.end());

  // '-' gets two rules, so a minus passes CheckRules only when it is neither an exponent sign nor
  // a prefix sign; '+' gets only the exponent check.
  gCharacterRules.SetRule(u'+', &TParser::IsNotExponentSign);
  gCharacterRules.SetRule(u'-', &TParser::IsNotExponentSign);
  gCharacterRules.SetRule(u'-', &TParser::IsNotPrefixSign);

  // The list is cleared first, and the flag is set only at the end, because each registration
  // below sets it false.
  gLiteralEvaluators.clear();
  TParser::RegisterLiteralEvaluator([](const UString& s) { return TParser::IsBoolean(s); },
                                    &TParser::EvaluateBoolean);
  TParser::RegisterLiteralEvaluator([](const UString& s) { return TParser::IsReal(s); },
                                    &TParser::EvaluateReal);
  TParser::RegisterLiteralEvaluator([](const UString& s) { return TParser::IsComplex(s); },
                                    &TParser::EvaluateComplex);
  gOwnEvaluatorsOnly = true;
}

void ParserShutdown() {
  // Ignores a shutdown without a start-up, and only the last matching call clears the tables.
  // Clearing the flag makes MayBeLiteral accept everything again.
  if (gStartups == 0 || --gStartups > 0) return;
  gOwnEvaluatorsOnly = false;
  gLiteralEvaluators.clear();
  gCharacterRules.Clear();
  gScriptSymbols.clear();
}

}  // namespace engine
