// The structural recognisers of TParser: character tests, bracket pairs, splits, chains,
// unary forms, calls and array items, array literals and the calculus notations.
#include "engine/foundation/parser.h"

#include <algorithm>

#include "engine/foundation/char_categories.h"
#include "engine/foundation/symbols.h"

namespace engine {

namespace {

// Starts a derivative's numerator and each of its denominator variables, and in an integral
// separates the integrand from the variable and limits.
constexpr char16_t kPartial = u'\u2202';   // ∂
constexpr char16_t kIntegral = u'\u222B';  // ∫

// Gives sizes as int so they compare directly with the signed 1-based positions used below.
int Len(const UString& s) { return static_cast<int>(s.size()); }

// Decimal digit of an exponent: only "0".."9" up to U+00FF, the Nd category above.
bool IsExponentDigit(char16_t c) {
  if (c <= 0xFF) return c >= u'0' && c <= u'9';
  return IsUnicodeDecimalDigit(c);
}

// Some character of the text is visible (above the blank).
bool HasVisibleCharacter(const UString& s) {
  // Any character above U+0020 counts, non-ASCII included, so a head made only of spaces or
  // control characters is rejected.
  return std::any_of(s.begin(), s.end(), [](char16_t c) { return c > u' '; });
}

void Clear(UString& s) { s.clear(); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// character tests

bool TParser::IsScriptSymbol(char16_t value) { return ContainsChar(ScriptSymbols, value); }

// The first character must be a letter. Later ones may also be decimal digits, "_" or script
// symbols, so "x_1" passes while "1x" and the empty text fail.
bool TParser::IsValidName(UStringView value) {
  if (value.empty() || !IsUnicodeLetter(value[0])) return false;
  for (std::size_t i = 1; i < value.size(); ++i) {
    const char16_t c = value[i];
    if (!IsUnicodeLetter(c) && !IsUnicodeDecimalDigit(c) && c != u'_' && !IsScriptSymbol(c))
      return false;
  }
  return true;
}

namespace {

// A name of ASCII letters, digits and "_" that none of the engine's own literal readers can
// accept, told from its first letter: the ASCII named literals (True, False, Inf, Infinity,
// INF, I, e, Pi, NaN, NAN; the Booleans in any case) begin with one of "TtFfIePN", a number
// with a sign, a digit or the separator, and a complex number with a number, I or a named
// real. Variables are mostly named so; any other name is asked of the readers.
bool IsPlainAsciiName(UStringView value, char16_t separator) {
  // For example "x2y" passes because "x" is not among the listed first letters. "e2" and "Pi" fail
  // here and fall through to the literal readers.
  if (value.empty()) return false;
  const char16_t first = value[0];
  const bool letter = (first >= u'a' && first <= u'z') || (first >= u'A' && first <= u'Z');
  // The separator test matters only when the configured decimal separator is itself an ASCII
  // letter, since a name containing it could read as a number.
  if (!letter || first == separator || UStringView(u"TtFfIePN").find(first) != UStringView::npos)
    return false;
  return std::all_of(value.begin() + 1, value.end(), [separator](char16_t c) {
    return c != separator && ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                              (c >= u'0' && c <= u'9') || c == u'_');
  });
}

}  // namespace

// The ASCII shortcut applies only while the engine's own literal readers are the only ones.
// Otherwise, and for any name the shortcut rejects, the name must be valid and must not read as a
// literal.
bool TParser::IsVariableName(const UString& value) {
  if (OwnLiteralReadersOnly() && IsPlainAsciiName(value, ParserFormatSettings().DecimalSeparator))
    return true;
  return IsValidName(value) && !IsLiteral(value);
}

// The index is the 1-based position of a sign. It needs an e or E before it, a digit before that
// and a digit after, hence index >= 3 and a character after the sign. In "1e-5" the sign at 3 has
// "e" at 2, "1" at 1 and "5" at 4, so it belongs to the exponent.
bool TParser::IsExponentSign(const UString& value, int index) {
  if (index < 3 || index >= Len(value)) return false;
  const char16_t e = at1(value, index - 1);
  return (e == u'e' || e == u'E') && IsExponentDigit(at1(value, index - 2)) &&
         IsExponentDigit(at1(value, index + 1));
}

bool TParser::IsNotExponentSign(const UString& value, int index) {
  return !IsExponentSign(value, index);
}

// Position 1 is always a prefix sign. Elsewhere the sign is prefix only after an opening bracket
// of LevelPairs or after "^", so in "2^-3" the "-" at 3 is prefix.
bool TParser::IsPrefixSign(const UString& value, int index) {
  if (index == 1) return true;
  // Positions below 1 and those more than one past the end are rejected.
  if (index < 2 || index - 1 > Len(value)) return false;
  const char16_t c = at1(value, index - 1);
  return IsOpening(c, LevelPairs) >= 0 || c == u'^';
}

bool TParser::IsNotPrefixSign(const UString& value, int index) {
  return !IsPrefixSign(value, index);
}

// ---------------------------------------------------------------------------------------------
// pairs and levels

int TParser::IsOpening(char16_t c, const TSymbolPairList& pairs) {
  // Returns the index of the first pair whose opening matches, or -1. Callers use it both as a
  // test and to pick the counter to move.
  for (std::size_t i = 0; i < pairs.size(); ++i)
    if (pairs[i].FOpening == c) return static_cast<int>(i);
  return -1;
}

int TParser::IsClosing(char16_t c, const TSymbolPairList& pairs) {
  for (std::size_t i = 0; i < pairs.size(); ++i)
    if (pairs[i].FClosing == c) return static_cast<int>(i);
  return -1;
}

namespace {

// The level of the pair that `c` opens or closes moves by one; `total` follows it, or takes
// a level that went below zero. Over an array of counters, one per pair.
void UpdateLevelIn(char16_t c, const TSymbolPairList& pairs, int* levels, int& total) {
  // Only the first pair whose Counter is nonzero for c is counted. With pairs () and [], "(]"
  // gives level 1 for the parentheses, then -1 for the brackets, and total becomes -1, so a
  // closing of the wrong kind is caught even while another pair is open.
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    const int d = pairs[i].Counter(c);
    if (d == 0) continue;
    levels[i] += d;
    if (levels[i] < 0)
      total = levels[i];
    else
      total += d;
    return;
  }
}

}  // namespace

void TParser::UpdateLevel(char16_t c, const TSymbolPairList& pairs, std::vector<int>& levels,
                          int& total) {
  // Growing the vector lets callers pass an empty one. Counters kept in it carry over from one
  // call to the next along a scan.
  if (levels.size() < pairs.size()) levels.resize(pairs.size(), 0);
  UpdateLevelIn(c, pairs, levels.data(), total);
}

// Takes the text from the opening to the closing position, both brackets included.
UString TParser::GetSubstring(const UString& value, TPairIndexes indexes) {
  return copy1(value, indexes.FIndex1, indexes.Length());
}

// Takes the same range without its two brackets.
UString TParser::GetSubstringInside(const UString& value, TPairIndexes indexes) {
  return copy1(value, indexes.FIndex1 + 1, indexes.InnerLength());
}

// Finds the first pair that is not nested inside any other bracket of levels, scanning from the
// 1-based position first. FIndex1 and FIndex2 receive the 1-based positions of its opening and
// closing. In "f(a[1])" with parentheses the result is 2 and 7, while the brackets only move
// other. On failure FIndex1 may still hold an opening that never closed.
bool TParser::FindPairMultilevel(const UString& value, int first, TSymbolPair pair,
                                 const TSymbolPairList& levels, TPairIndexes& indexes) {
  indexes = TPairIndexes();
  const int n = Len(value);
  // Positions before 1 are raised to 1, but a start past the text fails.
  if (n == 0 || first >= n) return false;
  if (first < 1) first = 1;
  int other = 0;  // nesting in other brackets (and in our own pair inside the match)
  int own = 0;    // nesting in the pair itself, at most 1
  for (int p = first; p <= n; ++p) {
    const char16_t c = value[p - 1];
    const int d = pair.Counter(c);
    if (d != 0) {
      // Inside another bracket the pair's own characters nest like any other bracket and cannot
      // match.
      if (other != 0) {
        other += d;
      } else {
        own += d;
        // A second opening while the pair is open is moved into other, so the outer closing
        // matches. For "((a))" the result is 1 and 5.
        if (d > 0 && own > 1) {
          other += d;  // a nested opening: it nests like any other bracket
          own -= d;
        } else if (d > 0 && own == 1) {
          indexes.FIndex1 = p;
        }
        // A closing met before any opening sets FIndex2 and then fails through own < 0.
        if (d < 0) indexes.FIndex2 = p;
        if (own == 0) return true;
        if (own < 0) return false;
      }
    } else if (IsOpening(c, levels) >= 0) {
      ++other;
    } else if (IsClosing(c, levels) >= 0) {
      --other;
    }
    // An unmatched closing of another kind ends the search without a match.
    if (other < 0) return false;
  }
  return false;
}

// The first top-level pair must open at position 1 and close at the last position. "(a)" passes,
// but "(a)+(b)" fails because its first pair closes at 3.
bool TParser::IsSurrounded(const UString& value, TSymbolPair pair, const TSymbolPairList& levels,
                           UString& inside) {
  Clear(inside);
  TPairIndexes ix;
  if (!FindPairMultilevel(value, 1, pair, levels, ix) || ix.FIndex1 != 1 ||
      ix.FIndex2 != Len(value))
    return false;
  inside = GetSubstringInside(value, ix);
  return true;
}

// Peels one enclosing pair at a time: "((x))" becomes "x", while "(a)(b)" is returned unchanged.
UString TParser::RemoveSurrounders(UString value, TSymbolPair pair, const TSymbolPairList& levels) {
  UString inside;
  while (IsSurrounded(value, pair, levels, inside)) value = inside;
  return value;
}

// ---------------------------------------------------------------------------------------------
// splitting

namespace {

// The general split over a list of bar characters (empty for none). With severalOnly, a text
// that is one piece gives nullopt instead of a copy of itself.
std::optional<TStringArray> SplitGeneral(const UString& value, const TCharList& separators,
                                         const TSymbolPairList& levels, const TCharList& ssep,
                                         bool checkpairs, const TCharacterRuleSet* rules,
                                         TCharList& splitters, bool severalOnly = false) {
  // Splitters are cleared before any early return, so a failed split leaves them empty.
  splitters.clear();
  if (value.empty()) return std::nullopt;
  const int n = Len(value);
  // The recognisers run several splits over every part of a formula and most find no
  // separator: the level and bar counters (a few pairs, one bar) stay off the heap when they
  // fit.
  int fewCounters[8] = {};
  // Beyond eight pairs or four bars the counters move to the heap; below that the stack arrays are
  // used.
  std::vector<int> manyCounters(levels.size() > 8 ? levels.size() : 0, 0);
  int* counters = levels.size() > 8 ? manyCounters.data() : fewCounters;
  int total = 0;
  int fewBars[4] = {};
  std::vector<int> manyBars(ssep.size() > 4 ? ssep.size() : 0, 0);
  int* bars = ssep.size() > 4 ? manyBars.data() : fewBars;
  int barsOpen = 0;
  // The ASCII characters that are a bar, a separator or a bracket; every other ASCII character
  // (letters, digits) changes nothing and is passed at once.
  std::uint64_t marked[2] = {0, 0};
  // Only ASCII characters are marked. Non-ASCII characters always go through the full checks
  // below.
  const auto mark = [&marked](char16_t c) {
    if (c < 128) marked[c >> 6] |= std::uint64_t(1) << (c & 63);
  };
  for (char16_t c : ssep) mark(c);
  for (char16_t c : separators) mark(c);
  for (TSymbolPair pair : levels) {
    mark(pair.FOpening);
    mark(pair.FClosing);
  }
  int previous = 0;
  bool pending = false;
  char16_t pendingSign = 0;
  TStringArray result;
  TCharList signs;
  for (int p = 1; p <= n + 1; ++p) {
    const bool end = p == n + 1;
    const char16_t c = end ? char16_t(0) : value[p - 1];
    // An unmarked ASCII character can be neither bar, separator nor bracket, so it is skipped.
    if (!end && c < 128 && (marked[c >> 6] & (std::uint64_t(1) << (c & 63))) == 0) continue;
    if (!end) {
      const auto bar = std::find(ssep.begin(), ssep.end(), c);
      if (bar != ssep.end()) {
        // Each bar character toggles its own counter, and barsOpen counts the bars currently open.
        // With "|" as a bar and "-" as a separator, "|a-b|" is not split. Bars are tested first,
        // so a character in both lists acts as a bar.
        int& counter = bars[bar - ssep.begin()];
        counter = 1 - counter;
        barsOpen += counter == 1 ? 1 : -1;
        continue;
      }
    }
    // With checkpairs, an unmatched closing anywhere fails the whole split.
    if (!end && !ContainsChar(separators, c)) {
      UpdateLevelIn(c, levels, counters, total);
      if (checkpairs && total < 0) return std::nullopt;
      continue;
    }
    // A separator splits only outside every bracket and bar.
    bool taken = total == 0 && barsOpen == 0;
    if (!taken && end) {
      // An unbalanced text fails rather than losing its unfinished last part.
      if (checkpairs) return std::nullopt;
      taken = true;
    }
    // The rule set may turn a separator down, except one that is the last character of the text.
    if (taken && !end && p != n && rules && !rules->CheckRules(c, value, p)) taken = false;
    if (!taken) continue;
    // With severalOnly, a text that reached its end without any accepted separator gives nullopt.
    if (end && previous == 0 && severalOnly) return std::nullopt;
    UString piece = value.substr(previous, p - 1 - previous);
    // A leading, trailing or doubled separator that was accepted leaves an empty piece and fails
    // the split. With "+" as separator, "a++b" gives nullopt.
    if (piece.empty()) return std::nullopt;
    // A separator is recorded only once a piece follows it, so there is one operator fewer than
    // pieces. "a+b-c" gives a, b, c and "+", "-".
    if (pending) signs.push_back(pendingSign);
    result.push_back(std::move(piece));
    if (!end) {
      pending = true;
      pendingSign = c;
    }
    previous = p;
  }
  // Splitters are filled only when the text really split.
  if (result.size() > 1) splitters = std::move(signs);
  return result;
}

}  // namespace

std::optional<TStringArray> TParser::SplitMultilevel(
    const UString& value, const TCharList& separators, const TSymbolPairList& levels,
    const TCharList& ssep, bool checkpairs, const TCharacterRuleSet* rules, TCharList& splitters) {
  return SplitGeneral(value, separators, levels, ssep, checkpairs, rules, splitters);
}

// This overload uses a single bar character. The following two use none, and the last also has no
// rules.
std::optional<TStringArray> TParser::SplitMultilevel(
    const UString& value, const TCharList& separators, const TSymbolPairList& levels, char16_t ssep,
    bool checkpairs, const TCharacterRuleSet* rules, TCharList& splitters) {
  return SplitGeneral(value, separators, levels, TCharList{ssep}, checkpairs, rules, splitters);
}

std::optional<TStringArray> TParser::SplitMultilevel(const UString& value,
                                                     const TCharList& separators,
                                                     const TSymbolPairList& levels, bool checkpairs,
                                                     const TCharacterRuleSet* rules,
                                                     TCharList& splitters) {
  return SplitGeneral(value, separators, levels, TCharList{}, checkpairs, rules, splitters);
}

std::optional<TStringArray> TParser::SplitMultilevel(const UString& value,
                                                     const TCharList& separators,
                                                     const TSymbolPairList& levels, bool checkpairs,
                                                     TCharList& splitters) {
  return SplitGeneral(value, separators, levels, TCharList{}, checkpairs, nullptr, splitters);
}

// Unlike SplitGeneral, this overload has no bars or rules and drops empty pieces instead of
// failing. "a  b" split at blanks gives a and b, a text with no separator gives itself, and one
// made only of separators gives an empty array.
std::optional<TStringArray> TParser::SplitMultilevel(const UString& value, char16_t separator,
                                                     const TSymbolPairList& levels,
                                                     bool checkpairs) {
  if (value.empty()) return std::nullopt;
  const int n = Len(value);
  std::vector<int> counters(levels.size(), 0);
  int total = 0;
  int previous = 0;
  TStringArray result;
  for (int p = 1; p <= n + 1; ++p) {
    const bool end = p == n + 1;
    const char16_t c = end ? char16_t(0) : value[p - 1];
    if (!end && c != separator) {
      UpdateLevel(c, levels, counters, total);
      if (checkpairs && total < 0) return std::nullopt;
      continue;
    }
    bool taken = total == 0;
    if (!taken && end) {
      // An unbalanced text fails rather than losing its unfinished last part.
      if (checkpairs) return std::nullopt;
      taken = true;
    }
    if (!taken) continue;
    // Adjacent separators leave nothing to push, which is why runs of blanks act as one.
    if (p - 1 > previous) result.push_back(value.substr(previous, p - 1 - previous));
    previous = p;
  }
  return result;
}

// ---------------------------------------------------------------------------------------------
// binary and unary constructs

bool TParser::IsBinaryExpression(const UString& value, const TCharList& signs,
                                 TStringArray& operands, TStringArray& operators) {
  // Splits at top-level signs, treating OutfixSigns as bars and applying CharacterRules. It
  // succeeds only with two or more operands. With SumSigns, "a*(b+c)" fails because its "+" is
  // inside parentheses, while "a+b" gives a, b and "+".
  operands.clear();
  operators.clear();
  TCharList splitters;
  auto pieces =
      SplitGeneral(value, signs, LevelPairs, OutfixSigns, true, &CharacterRules, splitters, true);
  if (!pieces || pieces->size() < 2) return false;
  operands = std::move(*pieces);
  for (char16_t s : splitters) operators.push_back(UString(1, s));
  return true;
}

// The recognisers below differ only in the sign list passed.
bool TParser::IsLogicalExpression(const UString& value, TStringArray& operands,
                                  TStringArray& operators) {
  return IsBinaryExpression(value, LogicalSigns, operands, operators);
}

bool TParser::IsRelationalExpression(const UString& value, TStringArray& operands,
                                     TStringArray& operators) {
  return IsBinaryExpression(value, RelationalSigns, operands, operators);
}

bool TParser::IsSummExpression(const UString& value, TStringArray& operands,
                               TStringArray& operators) {
  return IsBinaryExpression(value, SumSigns, operands, operators);
}

bool TParser::IsProductExpression(const UString& value, TStringArray& operands,
                                  TStringArray& operators) {
  return IsBinaryExpression(value, ProductSigns, operands, operators);
}

bool TParser::IsPowerExpression(const UString& value, TStringArray& operands,
                                TStringArray& operators) {
  return IsBinaryExpression(value, PowerSigns, operands, operators);
}

bool TParser::IsArrowExpression(const UString& value, TStringArray& operands,
                                TStringArray& operators) {
  return IsBinaryExpression(value, ArrowSigns, operands, operators);
}

// The first character must be a prefix sign with at least one character after it. The operand is
// the untrimmed rest.
bool TParser::IsPrefixExpression(const UString& value, UString& operand, UString& operat) {
  Clear(operand);
  Clear(operat);
  if (value.size() <= 1 || !ContainsChar(PrefixSigns, value.front())) return false;
  operat = value.substr(0, 1);
  operand = value.substr(1);
  return true;
}

// The same test at the last character, where the operand is everything before it.
bool TParser::IsPostfixExpression(const UString& value, UString& operand, UString& operat) {
  Clear(operand);
  Clear(operat);
  if (value.size() <= 1 || !ContainsChar(PostfixSigns, value.back())) return false;
  operat = value.substr(value.size() - 1);
  operand = value.substr(0, value.size() - 1);
  return true;
}

// The text needs the same outfix sign at both ends and more than two characters. operat holds both
// end characters and operand holds what lies between them.
bool TParser::IsOutfixExpression(const UString& value, UString& operand, UString& operat) {
  Clear(operand);
  Clear(operat);
  if (value.size() <= 2 || value.front() != value.back() ||
      !ContainsChar(OutfixSigns, value.front()))
    return false;
  operat = UString{value.front(), value.back()};
  operand = value.substr(1, value.size() - 2);
  return true;
}

// ---------------------------------------------------------------------------------------------
// calls and arrays

namespace {

// The items of a list text, split at top-level blanks (runs of blanks act as one).
TStringArray ListItems(const UString& inside) {
  // Pairs are not checked, so unbalanced items are kept. Only an empty text gives no items.
  auto items = TParser::SplitMultilevel(inside, u' ', LevelPairs, false);
  return items ? std::move(*items) : TStringArray();
}

}  // namespace

// The text must end in a top-level parenthesis group, optionally preceded directly by a brace
// group for parameters, and have a visible head before them. "f{a b}(x y)" gives name f,
// parameters a and b, and arguments x and y. "f(a)(b)" fails because its first group closes at 4,
// not at the end.
bool TParser::IsFunction(const UString& value, UString& name, TStringArray& parameters,
                         TStringArray& arguments) {
  Clear(name);
  parameters.clear();
  arguments.clear();
  TPairIndexes args;
  if (!FindPairMultilevel(value, 1, ParenthesisPair, LevelPairs, args) ||
      args.FIndex2 != Len(value))
    return false;
  TPairIndexes prms;
  const bool hasParameters = FindPairMultilevel(value, 1, BracePair, LevelPairs, prms);
  if (hasParameters) {
    // A brace group is accepted only when it closes right before the argument parenthesis.
    if (prms.FIndex2 + 1 != args.FIndex1) return false;
  } else if (prms.FIndex1 != 0 || prms.FIndex2 != 0) {
    return false;  // a brace at top level that does not close
  }
  // The head ends before the brace group if there is one, otherwise before the parentheses.
  const UString head = copy1(value, 1, (hasParameters ? prms.FIndex1 : args.FIndex1) - 1);
  if (!HasVisibleCharacter(head)) return false;
  name = head;
  // Empty parentheses or braces leave arguments or parameters empty.
  if (args.InnerLength() > 0) arguments = ListItems(GetSubstringInside(value, args));
  if (hasParameters && prms.InnerLength() > 0)
    parameters = ListItems(GetSubstringInside(value, prms));
  return true;
}

// Needs a visible head followed by bracket groups placed back to back up to the end. "a[1][2]"
// gives a with indexes 1 and 2.
bool TParser::IsArrayItem(const UString& value, UString& name, TStringArray& indexes) {
  Clear(name);
  indexes.clear();
  TPairIndexes group;
  if (!FindPairMultilevel(value, 1, BracketPair, LevelPairs, group)) return false;
  const UString head = copy1(value, 1, group.FIndex1 - 1);
  if (!HasVisibleCharacter(head)) return false;
  TStringArray found{GetSubstringInside(value, group)};
  while (group.FIndex2 < Len(value)) {
    const int next = group.FIndex2 + 1;
    // Every further group must start right after the previous one, so "a[1]x" and "a[1] [2]" fail.
    if (!FindPairMultilevel(value, next, BracketPair, LevelPairs, group) || group.FIndex1 != next)
      return false;
    found.push_back(GetSubstringInside(value, group));
  }
  name = head;
  indexes = std::move(found);
  return true;
}

// The whole text must be one ArrayPair group with at least one character inside. Its items are
// split at top-level blanks, and an inside of only blanks fails.
bool TParser::IsVectorExpression(const UString& value, TStringArray& items) {
  items.clear();
  if (value.size() <= 2) return false;
  TPairIndexes ix;
  if (!FindPairMultilevel(value, 1, ArrayPair, LevelPairs, ix) || ix.FIndex1 != 1 ||
      ix.FIndex2 != Len(value))
    return false;
  TStringArray found = ListItems(GetSubstringInside(value, ix));
  if (found.empty()) return false;
  items = std::move(found);
  return true;
}

bool TParser::IsMatrixExpression(const UString& value, std::vector<TStringArray>& items) {
  items.clear();
  // At least five characters are needed: an outer pair around an inner pair around one character.
  // Each item must itself be a vector, giving the rows.
  if (value.size() <= 4) return false;
  TStringArray rows;
  if (!IsVectorExpression(value, rows)) return false;
  std::vector<TStringArray> found(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (!IsVectorExpression(rows[i], found[i])) return false;
  items = std::move(found);
  return true;
}

bool TParser::IsBlockExpression(const UString& value,
                                std::vector<std::vector<TStringArray>>& items) {
  items.clear();
  // At least seven characters, one more nesting level: each item of the outer vector must be a
  // matrix.
  if (value.size() <= 6) return false;
  TStringArray matrices;
  if (!IsVectorExpression(value, matrices)) return false;
  std::vector<std::vector<TStringArray>> found(matrices.size());
  for (std::size_t i = 0; i < matrices.size(); ++i)
    if (!IsMatrixExpression(matrices[i], found[i])) return false;
  items = std::move(found);
  return true;
}

// ---------------------------------------------------------------------------------------------
// calculus notations

int TParser::GetDerivativeOrder(const UString& d, bool num, UString& operand) {
  // The order is read from the first character when num is set (the numerator after "∂") and from
  // the last otherwise (a denominator variable). A character not found in SuperscriptDigits gives
  // order 1 with the whole text as operand, and an empty text gives -1.
  Clear(operand);
  if (d.empty()) return -1;
  const char16_t c = num ? d.front() : d.back();
  const int digit = IndexOfSymbol(SuperscriptDigits, 9, c);
  if (digit < 0) {
    operand = d;
    return 1;
  }
  operand = num ? d.substr(1) : d.substr(0, d.size() - 1);
  return digit;
}

bool TParser::IsDerivativeExpression(const UString& value, UString& operand, int& order,
                                     TStringArray& vars, std::vector<int>& orders) {
  Clear(operand);
  order = 0;
  vars.clear();
  orders.clear();
  // Needs a leading "∂", more than four characters and exactly two parts around a top-level "/".
  // The denominator must also start with "∂". Outputs are written only on success.
  if (value.size() <= 4 || value.front() != kPartial) return false;
  auto pieces = SplitMultilevel(value, u'/', LevelPairs, false);
  if (!pieces || pieces->size() != 2) return false;
  const UString& numerator = (*pieces)[0];
  const UString& denominator = (*pieces)[1];
  if (denominator.front() != kPartial) return false;
  const UString top = numerator.substr(1);
  if (top.empty()) return false;
  UString foundOperand;
  const int foundOrder = GetDerivativeOrder(top, true, foundOperand);

  // Cut at every "∂", keeping empty parts; the part before the first "∂" is empty.
  TStringArray parts;
  // "∂f/∂x∂y" gives numerator operand f with order 1, and the denominator parts "", "x" and "y",
  // so the variables are x and y, each of order 1.
  std::size_t start = 0;
  for (std::size_t i = 0; i <= denominator.size(); ++i) {
    if (i == denominator.size() || denominator[i] == kPartial) {
      parts.push_back(denominator.substr(start, i - start));
      start = i + 1;
    }
  }
  if (parts.size() < 2) return false;
  TStringArray foundVars;
  std::vector<int> foundOrders;
  for (std::size_t i = 1; i < parts.size(); ++i) {
    UString name;
    const int o = GetDerivativeOrder(parts[i], false, name);
    // An empty part, as in "∂x∂∂y", or a part that is not a valid name fails the whole expression.
    if (name.empty() || !IsValidName(name)) return false;
    foundVars.push_back(name);
    foundOrders.push_back(o);
  }
  operand = foundOperand;
  order = foundOrder;
  vars = std::move(foundVars);
  orders = std::move(foundOrders);
  return true;
}

bool TParser::IsIntegralLimits(const UString& value, UString& ivar, UString& lim1, UString& lim2) {
  Clear(ivar);
  Clear(lim1);
  Clear(lim2);
  if (value.empty()) return false;
  // Either a bare valid name, or a name followed by a brace group holding two limits separated by
  // blanks.
  if (value.back() != u'}') {
    if (!IsValidName(value)) return false;
    ivar = value;
    return true;
  }
  const std::size_t brace = pos1(u"{", value);
  // The brace must follow at least one character. For "x{0 1}" it is at position 2, so the name is
  // "x" and the inside is "0 1".
  if (brace < 2) return false;
  const UString name = value.substr(0, brace - 1);
  if (!IsValidName(name)) return false;
  const UString inside = value.substr(brace, value.size() - 1 - brace);
  // An inside of two characters or fewer cannot hold two limits and a blank. The split must give
  // exactly two items.
  if (inside.size() <= 2) return false;
  auto limits = SplitMultilevel(inside, u' ', LevelPairs, false);
  if (!limits || limits->size() != 2) return false;
  ivar = name;
  lim1 = (*limits)[0];
  lim2 = (*limits)[1];
  return true;
}

bool TParser::IsIntegralExpression(const UString& value, UString& operand, UString& ivar,
                                   UString& lim1, UString& lim2) {
  Clear(operand);
  Clear(ivar);
  Clear(lim1);
  Clear(lim2);
  // "∫f∂x{0 1}" gives operand f, variable x and limits 0 and 1. A text starting "∫∂" has no
  // integrand and leaves operand empty.
  if (value.size() <= 2 || value.front() != kIntegral) return false;
  const UString rest = value.substr(1);
  if (rest.front() == kPartial) return IsIntegralLimits(rest.substr(1), ivar, lim1, lim2);
  auto pieces = SplitMultilevel(rest, kPartial, LevelPairs, false);
  // There must be exactly one top-level "∂" with text on both sides, so "∫f∂x∂y" fails.
  if (!pieces || pieces->size() != 2) return false;
  if (!IsIntegralLimits((*pieces)[1], ivar, lim1, lim2)) return false;
  operand = (*pieces)[0];
  return true;
}

bool TParser::IsRange(const UString& value, UString& min_expr, UString& max_expr) {
  Clear(min_expr);
  Clear(max_expr);
  if (value.size() <= 2) return false;
  const std::size_t colon = pos1(u":", value);
  // The first ":" must have a character before it and must not be the last character. This is only
  // a quick filter; the split below decides.
  if (colon < 2 || colon >= value.size()) return false;
  // Pairs are checked, and exactly two top-level parts are required, so "1:10" passes while
  // "1:2:3" and "(1:2" fail.
  auto pieces = SplitMultilevel(value, u':', LevelPairs, true);
  if (!pieces || pieces->size() != 2) return false;
  min_expr = (*pieces)[0];
  max_expr = (*pieces)[1];
  return true;
}

bool TParser::IsAssignment(const UString& value, UString& leftexpr, UString& rightexpr) {
  Clear(leftexpr);
  Clear(rightexpr);
  // Only a top-level "=" counts, so "f(a=b)" gives one piece and fails.
  auto pieces = SplitMultilevel(value, u'=', LevelPairs, true);
  if (!pieces || pieces->size() != 2) return false;
  // The split drops empty parts: a==1 gives a and 1, =1 and a= only one part. Exactly one "="
  // with a text on each side is an assignment.
  if ((*pieces)[0].size() + 1 + (*pieces)[1].size() != value.size()) return false;
  leftexpr = (*pieces)[0];
  rightexpr = (*pieces)[1];
  return true;
}

bool TParser::IsRangeAssignment(const UString& value, UString& r_var, UString& min_expr,
                                UString& max_expr) {
  Clear(r_var);
  Clear(min_expr);
  Clear(max_expr);
  UString left, right;
  // The left side must be a valid name and the right side a range. "i=1:n" gives variable i,
  // minimum 1 and maximum n.
  if (!IsAssignment(value, left, right) || !IsValidName(left)) return false;
  if (!IsRange(right, min_expr, max_expr)) return false;
  r_var = left;
  return true;
}

bool TParser::IsSequenceExpression(const UString& value, const TStringArray& names, UString& sname,
                                   UString& soperand, UString& svar, UString& min_expr,
                                   UString& max_expr) {
  Clear(sname);
  Clear(soperand);
  Clear(svar);
  Clear(min_expr);
  Clear(max_expr);
  if (value.size() <= 8 || value.back() != u'}') return false;
  // The first name in the list that begins the text is chosen, so the list order decides between
  // names that are prefixes of one another.
  const auto found = std::find_if(names.begin(), names.end(), [&](const UString& n) {
    return !n.empty() && value.compare(0, n.size(), n) == 0;
  });
  if (found == names.end()) return false;
  // k is the 1-based position just after the name. The brace group must begin after k, so the
  // operand is not empty, and it must end the text. With names holding "sum", "sumx^2{i=1:n}" has
  // k at 4 and the brace at 7. It gives operand "x^2", variable i, minimum 1 and maximum n.
  const int k = Len(*found) + 1;
  TPairIndexes range;
  if (!FindPairMultilevel(value, k, BracePair, LevelPairs, range) || range.FIndex1 <= k ||
      range.FIndex2 != Len(value))
    return false;
  if (!IsRangeAssignment(GetSubstringInside(value, range), svar, min_expr, max_expr)) return false;
  sname = *found;
  soperand = copy1(value, k, range.FIndex1 - k);
  return true;
}

}  // namespace engine
