/*
 * Checks formula text for character-level mistakes, using tables that SyntaxCheckStartup builds
 * once into one static TSyntaxTables, which the accessors and rules then read. Each rule calls a
 * scanner (PairsRule, SymbolParityRule, PairsNotAllowedRule, BeginSymbolError, EndSymbolError),
 * which reports a 1-based position and the offending pair. The rule turns that into a
 * TSyntaxError, and Check throws it as ESyntax. Startup must run before Check: with empty tables
 * SyntaxRules is empty, and every text passes.
 */
#include "engine/expressions/syntax_check.h"

#include <algorithm>
#include <array>

#include "engine/foundation/parser.h"
#include "engine/foundation/syntax_errors.h"
#include "engine/foundation/text_structure.h"
#include "engine/foundation/zovezudi_exceptions.h"

namespace engine {

namespace {

// Forbidden is the list the accessors expose. ForbiddenKeys and AsciiForbidden are derived from it
// in SyntaxCheckStartup, so all three must change together.
struct TSyntaxTables {
  std::vector<TSyntaxRule> Rules;
  TSymbolPairList Forbidden;
  // The forbidden pairs as sorted keys: the list pairs every closing symbol with every letter,
  // too long to be searched once per character of a formula.
  std::vector<std::uint32_t> ForbiddenKeys;
  // The same for pairs of two ASCII characters, one bit per pair (first * 128 + second), so
  // that the common pairs are answered without a search.
  std::array<std::uint64_t, 128 * 2> AsciiForbidden{};
  TCharList InvalidBegin;
  TCharList InvalidEnd;
};

// A function-local static, shared by every caller and built only by SyntaxCheckStartup, never on
// first use.
TSyntaxTables& Tables() {
  static TSyntaxTables tables;
  return tables;
}

// A linear search per insert, so building the list grows quadratically, but this runs only at
// start-up.
void AddOnce(TSymbolPairList& list, TSymbolPair p) {
  if (std::find(list.begin(), list.end(), p) == list.end()) list.push_back(p);
}

void RemovePair(TSymbolPairList& list, TSymbolPair p) {
  list.erase(std::remove(list.begin(), list.end(), p), list.end());
}

// The opening symbol fills the high 16 bits, so sorted keys order by opening, then closing. For
// example, ')' (0x29) and 'a' (0x61) give 0x00290061.
std::uint32_t KeyOf(TSymbolPair p) {
  return (std::uint32_t(p.FOpening) << 16) | std::uint32_t(p.FClosing);
}

// Both symbols below 128 take the bitmap. For example, ('+','+') is bit 43*128+43 = 5547, bit 43
// of word 86. Any other pair falls back to a binary search of the sorted keys.
bool IsForbidden(const TSyntaxTables& t, TSymbolPair p) {
  if (p.FOpening < 128 && p.FClosing < 128) {
    const std::size_t bit = std::size_t(p.FOpening) * 128 + p.FClosing;
    return (t.AsciiForbidden[bit / 64] >> (bit % 64) & 1) != 0;
  }
  return std::binary_search(t.ForbiddenKeys.begin(), t.ForbiddenKeys.end(), KeyOf(p));
}

bool Contains(const TSymbolPairList& list, TSymbolPair p) {
  return std::find(list.begin(), list.end(), p) != list.end();
}

std::int32_t Length(const UString& s) { return static_cast<std::int32_t>(s.size()); }

}  // namespace

const std::vector<TSyntaxRule>& SyntaxRules() { return Tables().Rules; }
const TSymbolPairList& ForbiddenPairs() { return Tables().Forbidden; }
const TCharList& InvalidBeginSymbols() { return Tables().InvalidBegin; }
const TCharList& InvalidEndSymbols() { return Tables().InvalidEnd; }

void SyntaxCheckStartup() {
  TSyntaxTables& t = Tables();
  // The reset means a second start-up rebuilds the tables instead of appending to the old ones.
  t = TSyntaxTables();
  auto& f = t.Forbidden;

  // Two binary signs may not touch, except a minus after "^", a relation or an arrow.
  for (char16_t a : BinarySigns)
    for (char16_t b : BinarySigns) f.push_back({a, b});
  // Removing a pair that was never added leaves the list unchanged.
  RemovePair(f, {u'^', u'-'});
  for (char16_t r : RelationalSigns) RemovePair(f, {r, u'-'});
  for (char16_t r : ArrowSigns) RemovePair(f, {r, u'-'});

  // Nothing to apply a postfix sign to after an opening bracket or a binary sign.
  for (char16_t a : OpeningSymbols)
    for (char16_t b : PostfixSigns) AddOnce(f, {a, b});
  for (char16_t a : BinarySigns)
    for (char16_t b : PostfixSigns) AddOnce(f, {a, b});
  // A prefix sign needs an operand after it.
  for (char16_t a : PrefixSigns) {
    for (char16_t b : ClosingSymbols) AddOnce(f, {a, b});
    for (char16_t b : BinarySigns) AddOnce(f, {a, b});
  }
  // A binary sign needs a left operand, except a leading minus.
  for (char16_t a : OpeningSymbols)
    for (char16_t b : BinarySigns)
      if (b != u'-') AddOnce(f, {a, b});
  // ... and a right operand.
  for (char16_t a : BinarySigns)
    for (char16_t b : ClosingSymbols) AddOnce(f, {a, b});
  // These pairs are pushed without AddOnce, so the list may hold duplicates. Duplicate keys do not
  // change what binary_search or the bitmap answer.
  f.push_back({u')', u'('});
  // "=" stands alone between the two sides of an assignment: a==1 is no assignment.
  f.push_back({u'=', u'='});
  // A closing symbol directly followed by a letter or digit, as in ")x" or ")2", is rejected.
  for (char16_t a : ClosingSymbols) {
    for (char16_t b : Letters) AddOnce(f, {a, b});
    for (char16_t b : Digits) AddOnce(f, {a, b});
  }

  // Every pair gets a key, and the ASCII ones also get a bit, so both paths of IsForbidden agree.
  for (TSymbolPair p : f) {
    t.ForbiddenKeys.push_back(KeyOf(p));
    if (p.FOpening < 128 && p.FClosing < 128) {
      const std::size_t bit = std::size_t(p.FOpening) * 128 + p.FClosing;
      t.AsciiForbidden[bit / 64] |= std::uint64_t(1) << (bit % 64);
    }
  }
  // The sort is required, because IsForbidden finds keys with binary_search.
  std::sort(t.ForbiddenKeys.begin(), t.ForbiddenKeys.end());

  // A leading minus is allowed, so "-x" passes while "*x", a leading space or a leading postfix
  // sign fail.
  for (char16_t c : BinarySigns)
    if (c != u'-') t.InvalidBegin.push_back(c);
  t.InvalidBegin.push_back(u' ');
  for (char16_t c : PostfixSigns) t.InvalidBegin.push_back(c);

  // Unlike the begin list, this list keeps minus, so "x-" fails. Prefix signs are appended only
  // when not already present.
  t.InvalidEnd = BinarySigns;
  t.InvalidEnd.push_back(u' ');
  for (char16_t c : PrefixSigns)
    if (!ContainsChar(t.InvalidEnd, c)) t.InvalidEnd.push_back(c);

  // Order matters, because Check stops at the first failure: an unbalanced bar hides any bracket
  // or neighbour error after it.
  t.Rules = {TSyntaxRule::Create(&TSyntax::ParitiesRule),
             TSyntaxRule::Create(&TSyntax::ParanthesesRule),
             TSyntaxRule::Create(&TSyntax::InvalidConstructionRule),
             TSyntaxRule::Create(&TSyntax::ErrorSymbolRule)};
}

// After shutdown the tables are empty and Check accepts everything until the next start-up.
void SyntaxCheckShutdown() { Tables() = TSyntaxTables(); }

bool TSyntax::Check(const UString& value) {
  for (const TSyntaxRule& rule : SyntaxRules()) {
    std::unique_ptr<TSyntaxError> error;
    // The rule's error object is moved into the exception, so each rule needs a fresh pointer.
    if (!rule.FFunction(value, error)) throw ESyntax(std::move(error));
  }
  return true;
}

bool TSyntax::Check(const UString& value, const TTextStructure& structure) {
  for (const TSyntaxRule& rule : SyntaxRules()) {
    if (rule.FFunction == &TSyntax::ParitiesRule && !structure.HasBars()) continue;
    if (rule.FFunction == &TSyntax::ParanthesesRule && structure.IsNested()) continue;
    std::unique_ptr<TSyntaxError> error;
    if (!rule.FFunction(value, error)) throw ESyntax(std::move(error));
  }
  return true;
}

// Returns 0 when balanced, -1 for a closing symbol with nothing open, -2 for a closing symbol that
// does not match the top, or a positive count of brackets left open. Scanning goes on after an
// error, so the last error found is reported. For example, "((a)" leaves one open and returns 1
// with errorindex 4.
int TSyntax::PairsRule(const UString& value, const TSymbolPairList& pairs, std::int32_t& errorindex,
                       TSymbolPair& errorpair) {
  errorindex = -1;
  errorpair = TSymbolPair();
  if (value.empty() || pairs.empty()) return 0;
  std::vector<TSymbolPair> stack;
  int result = 0;
  for (std::int32_t i = 1; i <= Length(value); ++i) {
    char16_t c = at1(value, i);
    int open = TParser::IsOpening(c, pairs);
    if (open >= 0) {
      stack.push_back(pairs[open]);
      continue;
    }
    int close = TParser::IsClosing(c, pairs);
    if (close < 0) continue;
    if (stack.empty()) {
      result = -1;
      errorindex = i;
      errorpair = pairs[close];
    } else if (stack.back() == pairs[close]) {
      stack.pop_back();
    } else {
      // A mismatched close does not pop, so the open bracket stays on the stack for later closers.
      result = -2;
      errorindex = i;
      errorpair = TSymbolPair(stack.back().FClosing, c);
    }
  }
  // The unclosed count is reported only when no -1 or -2 was seen.
  if (result == 0 && !stack.empty()) {
    errorindex = Length(value);
    errorpair = stack.back();
    return static_cast<int>(stack.size());
  }
  return result;
}

// The parity symbol toggles between open and closed, and brackets are tracked only while it is
// open. For example, "|(a|" closes the bar with one bracket open, giving -1, index 4 and pair
// ('(','|'). A bar still open at the end returns 1, at the last position.
int TSyntax::SymbolParityRule(const UString& value, char16_t parity, const TSymbolPairList& pairs,
                              std::int32_t& errorindex, TSymbolPair& errorpair) {
  errorindex = -1;
  errorpair = TSymbolPair();
  if (value.empty() || pairs.empty()) return 0;
  bool open = false;
  std::vector<TSymbolPair> stack;
  int result = 0;
  for (std::int32_t i = 1; i <= Length(value); ++i) {
    char16_t c = at1(value, i);
    if (c == parity) {
      open = !open;
      if (!open && !stack.empty()) {
        result = -static_cast<int>(stack.size());
        errorindex = i;
        errorpair = TSymbolPair(stack.back().FOpening, parity);
      }
      continue;
    }
    if (!open) continue;
    int o = TParser::IsOpening(c, pairs);
    if (o >= 0) {
      stack.push_back(pairs[o]);
      continue;
    }
    int cl = TParser::IsClosing(c, pairs);
    // A closing symbol that does not match the top is ignored here; PairsRule reports it.
    if (cl >= 0 && !stack.empty() && stack.back() == pairs[cl]) stack.pop_back();
  }
  if (open) {
    errorindex = Length(value);
    errorpair = TSymbolPair(parity, parity);
    return 1;
  }
  return result;
}

int TSyntax::PairsNotAllowedRule(const UString& value, const TSymbolPairList& pairs,
                                 std::int32_t& errorindex, TSymbolPair& errorpair) {
  errorindex = -1;
  errorpair = TSymbolPair();
  if (pairs.empty() || value.size() < 2) return 0;
  int result = 0;
  // the check's own list is searched through its tables, fetched once for the whole text
  const TSyntaxTables* tables = &pairs == &ForbiddenPairs() ? &Tables() : nullptr;
  // k stops at Length-1 so k+1 stays in range. The last forbidden pair found is the one reported.
  for (std::int32_t k = 1; k < Length(value); ++k) {
    TSymbolPair p(at1(value, k), at1(value, k + 1));
    if (tables != nullptr ? IsForbidden(*tables, p) : Contains(pairs, p)) {
      result = -1;
      errorindex = k;
      errorpair = p;
    }
  }
  return result;
}

bool TSyntax::BeginSymbolError(const UString& value, const TCharList& symbols, char16_t& error) {
  // On no error, the out character is a space.
  error = u' ';
  if (value.empty() || symbols.empty()) return false;
  if (!ContainsChar(symbols, value.front())) return false;
  error = value.front();
  return true;
}

bool TSyntax::EndSymbolError(const UString& value, const TCharList& symbols, char16_t& error) {
  error = u' ';
  if (value.empty() || symbols.empty()) return false;
  if (!ContainsChar(symbols, value.back())) return false;
  error = value.back();
  return true;
}

bool TSyntax::ParitiesRule(const UString& value, std::unique_ptr<TSyntaxError>& error) {
  error.reset();
  for (char16_t sign : OutfixSigns) {
    std::int32_t index;
    TSymbolPair pair;
    int r = SymbolParityRule(value, sign, LevelPairs, index, pair);
    // A negative result, a bar closed around open brackets, is reported before a positive one, an
    // unclosed bar. The first outfix sign that fails ends the rule.
    if (r < 0) {
      error = std::make_unique<TParanthesisMustBeClosedError>(value, index, index, pair);
      return false;
    }
    if (r > 0) {
      error = std::make_unique<TClosingSymbolParityError>(value, index, index, pair);
      return false;
    }
  }
  return true;
}

bool TSyntax::ParanthesesRule(const UString& value, std::unique_ptr<TSyntaxError>& error) {
  error.reset();
  std::int32_t index;
  TSymbolPair pair;
  int r = PairsRule(value, LevelPairs, index, pair);
  if (r == 0) return true;
  // Maps PairsRule's codes: -1 is an unexpected closer, -2 is a mismatch, and any positive count
  // is a missing closer.
  if (r == -1)
    error = std::make_unique<TUnexpectedParanthesis>(value, index, index, pair);
  else if (r == -2)
    error = std::make_unique<TParanthesisExpectedButFound>(value, index, index, pair);
  else
    error = std::make_unique<TParanthesisExpected>(value, index, index, pair);
  return false;
}

bool TSyntax::InvalidConstructionRule(const UString& value, std::unique_ptr<TSyntaxError>& error) {
  error.reset();
  std::int32_t index;
  TSymbolPair pair;
  if (PairsNotAllowedRule(value, ForbiddenPairs(), index, pair) == 0) return true;
  // The error spans index to index+1, covering both characters of the forbidden pair.
  error = std::make_unique<TInvalidConstructionError>(value, index, index + 1, pair.ToString());
  return false;
}

bool TSyntax::ErrorSymbolRule(const UString& value, std::unique_ptr<TSyntaxError>& error) {
  error.reset();
  char16_t c;
  if (BeginSymbolError(value, InvalidBeginSymbols(), c)) {
    // The begin symbol is checked first, so text failing at both ends reports only its first
    // character.
    error = std::make_unique<TInvalidBeginSymbolError>(value, 1, c);
    return false;
  }
  if (EndSymbolError(value, InvalidEndSymbols(), c)) {
    error = std::make_unique<TInvalidEndSymbolError>(value, Length(value), c);
    return false;
  }
  return true;
}

}  // namespace engine
