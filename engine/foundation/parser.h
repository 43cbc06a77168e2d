// TParser: the recognisers of formula text. Each answers whether a text as a whole is one
// construct and hands back its parts as texts; none builds nodes or raises for malformed text.
// Out-parameters are cleared on entry; an empty list stands for "no list". Positions are
// 1-based. The literal operations come from TParserLiterals (literals.h), the statement
// recognisers from TParserStatements (statements.h).
#pragma once

#include <optional>
#include <vector>

#include "engine/foundation/literals.h"
#include "engine/foundation/statements.h"
#include "engine/foundation/syntactic_elements.h"
#include "engine/runtime/base_types.h"

namespace engine {

class TParser : public TParserLiterals, public TParserStatements {
 public:
  TParser() = delete;

  // character tests
  // script symbol: one of the ten subscript or ten superscript digits
  static bool IsScriptSymbol(char16_t value);
  // name: letter { letter | decimal digit | "_" | script digit }
  static bool IsValidName(UStringView value);
  // A valid name that does not read as a literal: e, π, Pi, I, True, False, Inf, NaN and the like
  // are read as their constants wherever they stand, so a variable or parameter of that name
  // could never be read.
  static bool IsVariableName(const UString& value);
  // exponent sign: digit ("e" | "E") SIGN digit, the sign at `index` >= 3 and not last
  static bool IsExponentSign(const UString& value, int index);
  static bool IsNotExponentSign(const UString& value, int index);
  // prefix sign: at position 1, or right after "(", "[", "{" or "^"
  static bool IsPrefixSign(const UString& value, int index);
  static bool IsNotPrefixSign(const UString& value, int index);

  // pairs and levels
  // Index of the first pair opened (closed) by `c`; -1 when none.
  static int IsOpening(char16_t c, const TSymbolPairList& pairs);
  static int IsClosing(char16_t c, const TSymbolPairList& pairs);
  // Counts `c` on the level of its first pair; `total` turns negative when a kind of bracket
  // closes more often than it opened.
  static void UpdateLevel(char16_t c, const TSymbolPairList& pairs, std::vector<int>& levels,
                          int& total);
  static UString GetSubstring(const UString& value, TPairIndexes indexes);
  static UString GetSubstringInside(const UString& value, TPairIndexes indexes);
  // The first opening of `pair` from `first` that stands outside all other brackets, and its
  // matching closing symbol.
  static bool FindPairMultilevel(const UString& value, int first, TSymbolPair pair,
                                 const TSymbolPairList& levels, TPairIndexes& indexes);
  // surrounded: OPEN inside CLOSE, the pair spanning the whole text
  static bool IsSurrounded(const UString& value, TSymbolPair pair, const TSymbolPairList& levels,
                           UString& inside);
  // Strips enclosing pairs as long as one encloses the whole text.
  static UString RemoveSurrounders(UString value, TSymbolPair pair, const TSymbolPairList& levels);

  // splitting
  // The general split: pieces between top-level separators. Characters of `ssep` are bars
  // that hide separators between them; `rules` (may be null) can refuse a separator. An empty
  // piece fails the split (nullopt); `splitters` holds the separator before each piece but
  // the first (empty for one piece or failure).
  static std::optional<TStringArray> SplitMultilevel(
      const UString& value, const TCharList& separators, const TSymbolPairList& levels,
      const TCharList& ssep, bool checkpairs, const TCharacterRuleSet* rules, TCharList& splitters);
  static std::optional<TStringArray> SplitMultilevel(
      const UString& value, const TCharList& separators, const TSymbolPairList& levels,
      char16_t ssep, bool checkpairs, const TCharacterRuleSet* rules, TCharList& splitters);
  static std::optional<TStringArray> SplitMultilevel(const UString& value,
                                                     const TCharList& separators,
                                                     const TSymbolPairList& levels, bool checkpairs,
                                                     const TCharacterRuleSet* rules,
                                                     TCharList& splitters);
  static std::optional<TStringArray> SplitMultilevel(const UString& value,
                                                     const TCharList& separators,
                                                     const TSymbolPairList& levels, bool checkpairs,
                                                     TCharList& splitters);
  // The single-separator split: empty pieces are skipped (runs of separators act as one).
  static std::optional<TStringArray> SplitMultilevel(const UString& value, char16_t separator,
                                                     const TSymbolPairList& levels,
                                                     bool checkpairs);

  // binary and unary constructs
  // chain: operand { SIGN operand }, at least two operands, signs at top level outside bars
  static bool IsBinaryExpression(const UString& value, const TCharList& signs,
                                 TStringArray& operands, TStringArray& operators);
  // operand { ("&" | "\") operand }
  static bool IsLogicalExpression(const UString& value, TStringArray& operands,
                                  TStringArray& operators);
  // operand { ("≡" | "≈" | "≠" | ">" | "<" | "≥" | "≤") operand }
  static bool IsRelationalExpression(const UString& value, TStringArray& operands,
                                     TStringArray& operators);
  // operand { ("+" | "-") operand }, exponent signs and unary minus excepted
  static bool IsSummExpression(const UString& value, TStringArray& operands,
                               TStringArray& operators);
  // operand { ("*" | "/" | "•" | "×") operand }
  static bool IsProductExpression(const UString& value, TStringArray& operands,
                                  TStringArray& operators);
  // operand { "^" operand }
  static bool IsPowerExpression(const UString& value, TStringArray& operands,
                                TStringArray& operators);
  // operand { ("←" | "→" | "↑" | "↓" | "↔" | "↕") operand }
  static bool IsArrowExpression(const UString& value, TStringArray& operands,
                                TStringArray& operators);
  // prefix: PREFIXSIGN operand
  static bool IsPrefixExpression(const UString& value, UString& operand, UString& operat);
  // postfix: operand POSTFIXSIGN
  static bool IsPostfixExpression(const UString& value, UString& operand, UString& operat);
  // outfix: BAR operand BAR, the same bar on both sides
  static bool IsOutfixExpression(const UString& value, UString& operand, UString& operat);

  // calls and arrays
  // call: name ["{" parameters "}"] "(" [arguments] ")", items split at top-level blanks
  static bool IsFunction(const UString& value, UString& name, TStringArray& parameters,
                         TStringArray& arguments);
  // array item: name "[" index "]" { "[" index "]" }
  static bool IsArrayItem(const UString& value, UString& name, TStringArray& indexes);
  // vector: "[" item { " " item } "]"
  static bool IsVectorExpression(const UString& value, TStringArray& items);
  // matrix: "[" vector { " " vector } "]"
  static bool IsMatrixExpression(const UString& value, std::vector<TStringArray>& items);
  // block: "[" matrix { " " matrix } "]"
  static bool IsBlockExpression(const UString& value,
                                std::vector<std::vector<TStringArray>>& items);

  // calculus notations
  // order: [SUPERSCRIPTDIGIT] text (num) or text [SUPERSCRIPTDIGIT] (not num); 1 when absent,
  // -1 for an empty text
  static int GetDerivativeOrder(const UString& d, bool num, UString& operand);
  // derivative: "∂" [order] operand "/" "∂" name [order] { "∂" name [order] }
  static bool IsDerivativeExpression(const UString& value, UString& operand, int& order,
                                     TStringArray& vars, std::vector<int>& orders);
  // integral variable: name ["{" lim1 " " lim2 "}"]
  static bool IsIntegralLimits(const UString& value, UString& ivar, UString& lim1, UString& lim2);
  // integral: "∫" [operand] "∂" name ["{" lim1 " " lim2 "}"]
  static bool IsIntegralExpression(const UString& value, UString& operand, UString& ivar,
                                   UString& lim1, UString& lim2);
  // range: min_expr ":" max_expr
  static bool IsRange(const UString& value, UString& min_expr, UString& max_expr);
  // assignment: leftexpr "=" rightexpr
  static bool IsAssignment(const UString& value, UString& leftexpr, UString& rightexpr);
  // range assignment: name "=" min_expr ":" max_expr
  static bool IsRangeAssignment(const UString& value, UString& r_var, UString& min_expr,
                                UString& max_expr);
  // sequence: SNAME operand "{" name "=" min_expr ":" max_expr "}", SNAME one of `names`
  static bool IsSequenceExpression(const UString& value, const TStringArray& names, UString& sname,
                                   UString& soperand, UString& svar, UString& min_expr,
                                   UString& max_expr);
};

}  // namespace engine
