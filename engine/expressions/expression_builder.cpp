// Building trees from formula text. The text's bracket structure is read once; every part is a
// slice of it, whose shape (in the order of the grammar's precedence) decides the node kind, and
// its pieces are built recursively.
#include <algorithm>
#include <array>
#include <cstdint>

#include "engine/expressions/array_expressions.h"
#include "engine/expressions/base_expression.h"
#include "engine/expressions/binary_expression.h"
#include "engine/expressions/derivative_expression.h"
#include "engine/expressions/expression_context.h"
#include "engine/expressions/function_expression.h"
#include "engine/expressions/functional_context.h"
#include "engine/expressions/implicit_function_expression.h"
#include "engine/expressions/indexing_expression.h"
#include "engine/expressions/integral_expression.h"
#include "engine/expressions/literal_expression.h"
#include "engine/expressions/notation_builders.h"
#include "engine/expressions/power_expression.h"
#include "engine/expressions/product_expression.h"
#include "engine/expressions/sequence_expression.h"
#include "engine/expressions/sum_expression.h"
#include "engine/expressions/tree_reader.h"
#include "engine/expressions/unary_expression.h"
#include "engine/expressions/variable_expression.h"
#include "engine/foundation/operator_catalogue.h"
#include "engine/foundation/parser.h"
#include "engine/foundation/text_structure.h"
#include "engine/foundation/work_bounds.h"
#include "engine/foundation/zovezudi_exceptions.h"
#include "engine/runtime/exceptions.h"
#include "engine/runtime/value.h"

namespace engine {

namespace {

// The builder's recursion depth on this thread: every level is one call of Build.
thread_local int BuildDepth = 0;

// The pieces of a notation are read as whole texts again.
const TPieceBuilder EnginePieces{&TBaseExpression::Build, &TBaseExpression::BuildArray};

// A part of the text being read: [First, Last), 0-based.
struct TSpan {
  int First = 0;
  int Last = 0;
  int Length() const { return Last - First; }
};

// The chain classes in the order they are tried.
enum TChainClass { ccLogical, ccRelational, ccSum, ccProduct, ccPower, ccArrow, ccCount };

const TCharList& ChainSigns(int k) {
  static const TCharList* const lists[ccCount] = {&LogicalSigns, &RelationalSigns, &SumSigns,
                                                  &ProductSigns, &PowerSigns,      &ArrowSigns};
  return *lists[k];
}

// The chain class of a sign; -1 for any other character.
int ChainClassOf(char16_t c) {
  // the sign sets are fixed at start-up: the ASCII answers are looked up once
  static const std::array<signed char, 128> ascii = [] {
    std::array<signed char, 128> table{};
    for (std::size_t i = 0; i < table.size(); ++i) {
      table[i] = -1;
      for (int k = 0; k < ccCount && table[i] < 0; ++k)
        if (ContainsChar(ChainSigns(k), static_cast<char16_t>(i)))
          table[i] = static_cast<signed char>(k);
    }
    return table;
  }();
  if (c < 128) return ascii[c];
  for (int k = 0; k < ccCount; ++k)
    if (ContainsChar(ChainSigns(k), c)) return k;
  return -1;
}

// What the readers of this thread have found and not yet built: the chain signs of a part (each
// as position * ccCount + class) and the spans of its pieces or list items. Each level of Build
// appends to the ends and drops what it appended when it leaves (readers nest for user-function
// bodies), so a text is read without allocating for every part; entries are reached by index,
// as deeper levels may grow the stacks.
thread_local std::vector<int> SignStack;
thread_local std::vector<TSpan> SpanStack;

// Drops what was appended to a stack after the mark was taken.
template <class T>
class TStackMark {
 public:
  explicit TStackMark(std::vector<T>& stack) : FStack(stack), FBase(stack.size()) {}
  ~TStackMark() { FStack.resize(FBase); }
  TStackMark(const TStackMark&) = delete;
  TStackMark& operator=(const TStackMark&) = delete;
  std::size_t Base() const { return FBase; }
  std::size_t Count() const { return FStack.size() - FBase; }

 private:
  std::vector<T>& FStack;
  std::size_t FBase;
};

// Reads one text into a tree. The text's bracket structure is found once; every part is then a
// span of the text, and the shapes of a part are recognised from that structure: the signs of
// all chain classes at its top level in one walk that passes over bracket groups, the
// enclosing parentheses and call brackets from the group ends. The rare notations (array
// literals, derivatives, integrals, sequences, array items) are handed to the recognisers of
// TParser with the part's text. The shapes are tried in the grammar's order and give the same
// nodes, texts and errors as those recognisers would for every text.
class TTreeReader {
 public:
  TTreeReader(TExpressionContext* context, const UString& text, const TTextStructure& structure)
      : FContext(context), FText(text), FStructure(structure) {}

  PExpression Build(TSpan value);

 private:
  UString Text(TSpan s) const {
    return FText.substr(static_cast<std::size_t>(s.First), static_cast<std::size_t>(s.Length()));
  }
  UStringView View(TSpan s) const {
    return UStringView(FText).substr(static_cast<std::size_t>(s.First),
                                     static_cast<std::size_t>(s.Length()));
  }
  TSpan RemoveParentheses(TSpan s) const;
  // Appends the signs to SignStack, in text order; one bit per chain class found.
  unsigned SplitChains(TSpan s) const;
  bool FindPair(TSpan s, TSymbolPair pair, int& open, int& close) const;
  // Appends the items to SpanStack.
  void ListItems(TSpan inside) const;
  bool IsFunction(TSpan s, TSpan& name, TSpan& parameters, TSpan& arguments) const;
  // The trees of SpanStack[first, first + count).
  TExpressionList BuildSpans(std::size_t first, std::size_t count);
  // The signs of the class are those among SignStack[first, last).
  PExpression BuildChain(TSpan value, TSpan s, int kind, std::size_t first, std::size_t last);
  PExpression BuildCall(TSpan value, TSpan nameSpan, TSpan parameters, TSpan arguments);

  TExpressionContext* FContext;
  const UString& FText;
  const TTextStructure& FStructure;
};

// Strips enclosing parentheses as long as one pair encloses the whole part: the group opened
// first must close at the last character, with ")".
TSpan TTreeReader::RemoveParentheses(TSpan s) const {
  while (s.Length() >= 2 && FText[s.First] == ParenthesisPair.FOpening &&
         FStructure.Match(s.First) == s.Last - 1 && FText[s.Last - 1] == ParenthesisPair.FClosing) {
    ++s.First;
    --s.Last;
  }
  return s;
}

// The signs of every chain class that may split the part: at its top level, outside bars, and
// not refused by the character rules. A part whose brackets do not balance kind by kind splits
// into no chain. 0 when no sign was found.
unsigned TTreeReader::SplitChains(TSpan s) const {
  // An unbalanced part, or one that ends inside a bar, fails every split.
  if (s.Length() == 0 || !FStructure.IsBalanced(s.First, s.Last)) return 0;
  const std::uint32_t bars = FStructure.Bars(s.First);
  if (FStructure.Bars(s.Last) != bars) return 0;
  unsigned found = 0;
  UString text;  // the part's text for the character rules, made when first needed
  for (int p = s.First; p < s.Last; ++p) {
    if (FStructure.Opens(p)) {
      p = FStructure.Match(p);
      continue;
    }
    const char16_t c = FText[p];
    const int k = ChainClassOf(c);
    if (k < 0 || FStructure.Bars(p) != bars) continue;
    // the rules are asked of every sign but the last character
    if (p != s.Last - 1 && CharacterRules.HasRules(c)) {
      if (text.empty()) text = Text(s);
      if (!CharacterRules.CheckRules(c, text, p - s.First + 1)) continue;
    }
    SignStack.push_back(p * ccCount + k);
    found |= 1u << k;
  }
  return found;
}

// The first opening of `pair` at the top level of the part and its closing symbol, as
// TParser::FindPairMultilevel finds them from the first position; the positions recorded
// (or -1) are handed back also when the answer is false.
bool TTreeReader::FindPair(TSpan s, TSymbolPair pair, int& open, int& close) const {
  open = close = -1;
  if (s.Length() < 2) return false;
  for (int p = s.First; p < s.Last; ++p) {
    const char16_t c = FText[p];
    if (FStructure.Opens(p)) {
      const int m = FStructure.Match(p);
      if (c == pair.FOpening) {
        open = p;
        if (m < 0 || m >= s.Last || FText[m] != pair.FClosing) return false;
        close = m;
        return true;
      }
      if (m < 0 || m >= s.Last) return false;
      p = m;
      continue;
    }
    if (FStructure.Closes(p)) {
      if (c == pair.FClosing) close = p;
      return false;
    }
  }
  return false;
}

// The items of a list, split at blanks outside brackets (runs of blanks act as one), exactly as
// the single-separator split without pair checks.
void TTreeReader::ListItems(TSpan inside) const {
  thread_local std::vector<int> levels;
  levels.assign(LevelPairs.size(), 0);
  int total = 0;
  int previous = inside.First;
  for (int p = inside.First; p <= inside.Last; ++p) {
    const bool end = p == inside.Last;
    if (!end && FText[p] != u' ') {
      TParser::UpdateLevel(FText[p], LevelPairs, levels, total);
      continue;
    }
    if (total != 0 && !end) continue;
    if (p > previous) SpanStack.push_back({previous, p});
    previous = p + 1;
  }
}

// call: name ["{" parameters "}"] "(" [arguments] ")"; an empty list span for no list.
bool TTreeReader::IsFunction(TSpan s, TSpan& name, TSpan& parameters, TSpan& arguments) const {
  int a1, a2, p1, p2;
  if (!FindPair(s, ParenthesisPair, a1, a2) || a2 != s.Last - 1) return false;
  const bool hasParameters = FindPair(s, BracePair, p1, p2);
  if (hasParameters) {
    if (p2 + 1 != a1) return false;
  } else if (p1 >= 0 || p2 >= 0) {
    return false;  // a brace at top level that does not close
  }
  name = {s.First, hasParameters ? p1 : a1};
  const UStringView head = View(name);
  if (std::none_of(head.begin(), head.end(), [](char16_t c) { return c > u' '; })) return false;
  arguments = {a1 + 1, a2};
  parameters = hasParameters ? TSpan{p1 + 1, p2} : TSpan{};
  return true;
}

TExpressionList TTreeReader::BuildSpans(std::size_t first, std::size_t count) {
  TExpressionList r;
  r.reserve(count);
  for (std::size_t i = first; i < first + count; ++i) r.push_back(Build(SpanStack[i]));
  return r;
}

// operand { SIGN operand } with the signs found of the class; nullptr when they do not cut
// the part into non-empty pieces.
PExpression TTreeReader::BuildChain(TSpan value, TSpan s, int kind, std::size_t first,
                                    std::size_t last) {
  TStackMark<TSpan> pieces(SpanStack);
  TStringList operators;
  int previous = s.First;
  for (std::size_t i = first; i < last; ++i) {
    if (SignStack[i] % ccCount != kind) continue;
    const int p = SignStack[i] / ccCount;
    if (p == previous) return nullptr;
    SpanStack.push_back({previous, p});
    previous = p + 1;
  }
  if (previous == s.Last) return nullptr;
  SpanStack.push_back({previous, s.Last});
  operators.reserve(pieces.Count() - 1);
  for (std::size_t i = pieces.Base() + 1; i < SpanStack.size(); ++i)
    operators.push_back(UString(1, FText[SpanStack[i].First - 1]));
  TExpressionList built = BuildSpans(pieces.Base(), pieces.Count());
  CheckEntries(built, u"Binary Expression", u"Operand");
  static const TBinaryOperationType kinds[ccCount] = {botLogical, botRelational, botSum,
                                                      botProduct, botPower,      botArrow};
  return WithContext(TBaseExpression::CreateBinaryExpression(
                         Text(value), kinds[kind], std::move(operators), std::move(built)),
                     FContext);
}

// A call of a user function of the context (no parameters, as many arguments as it has
// variables) reads as the function's formula; any other call is a function node.
PExpression TTreeReader::BuildCall(TSpan value, TSpan nameSpan, TSpan parameters, TSpan arguments) {
  const UString name = Text(nameSpan);
  if (!TParser::IsValidName(name)) throw EInvalidName(name);
  TStackMark<TSpan> items(SpanStack);
  if (arguments.Length() > 0) ListItems(arguments);
  const std::size_t argumentCount = items.Count();
  if (parameters.Length() > 0) ListItems(parameters);
  const std::size_t parameterCount = items.Count() - argumentCount;
  const std::size_t argumentFirst = items.Base();
  const std::size_t parameterFirst = items.Base() + argumentCount;
  if (FContext != nullptr && FContext->Functions() != nullptr && parameterCount == 0) {
    const TFunctionalData* data = FContext->Functions()->GetData(name);
    if (data != nullptr && data->Variables().size() == argumentCount) {
      TExpressionList args = BuildSpans(argumentFirst, argumentCount);
      CheckEntries(args, u"Build function", u"Argument");
      PExpression body;
      if (const TBaseExpression* built = TBuiltBodies::Find(data)) {
        body = built->CopyWithin(FContext);
      } else {
        body = TBaseExpression::Build(FContext, data->Formula());
        if (body) TBuiltBodies::Keep(data, body.get());
      }
      return std::make_unique<TImplicitFunctionExpression>(
          FContext, Text(value), name, data->Variables(), std::move(body), std::move(args));
    }
  }
  TExpressionList p = BuildSpans(parameterFirst, parameterCount);
  TExpressionList a = BuildSpans(argumentFirst, argumentCount);
  return std::make_unique<TFunctionExpression>(Text(value), name, std::move(p), std::move(a));
}

PExpression TTreeReader::Build(TSpan value) {
  if (value.Length() == 0) return nullptr;
  TNestingLevel level(BuildDepth);
  const TSpan s = RemoveParentheses(value);
  const UStringView sv = View(s);

  if (!sv.empty() && sv.front() == ArrayPair.FOpening) {
    if (PExpression r = BuildArrayLiteral(EnginePieces, FContext, Text(value), Text(s))) return r;
  }
  if (TParser::MayBeLiteral(sv)) {
    UString text = Text(s);
    if (TParser::OwnLiteralReadersOnly()) {
      // the readers asked one by one, so that the literal keeps the real that was read
      TFloat x = 0;
      const bool real = TParser::IsReal(text, x);
      if (real || TParser::IsBoolean(text) || TParser::IsComplex(text))
        return WithContext(TLiteralExpression::CreateRead(std::move(text), real, x), FContext);
    } else if (TParser::IsLiteral(text)) {
      return WithContext(std::make_unique<TLiteralExpression>(std::move(text)), FContext);
    }
    // no literal reader accepts the text: a valid name reads back as this variable
    if (TParser::IsValidName(sv))
      return WithContext(TVariableExpression::CreateReadBack(std::move(text)), FContext);
  } else if (TParser::IsValidName(sv)) {
    return WithContext(TVariableExpression::Create(Text(s)), FContext);
  }

  TStackMark<int> signs(SignStack);
  const unsigned split = SplitChains(s);
  const std::size_t signsFirst = signs.Base();
  const std::size_t signsLast = SignStack.size();
  for (int k = ccLogical; split != 0 && k <= ccSum; ++k) {
    if ((split & (1u << k)) == 0) continue;
    if (PExpression r = BuildChain(value, s, k, signsFirst, signsLast)) return r;
  }
  if (!sv.empty() && (sv.front() == u'\u2202' || sv.front() == u'\u222B')) {
    const UString text = Text(s);
    UString operand, ivar, lim1, lim2;
    int order = 0;
    TStringArray vars;
    std::vector<int> orders;
    if (TParser::IsDerivativeExpression(text, operand, order, vars, orders)) {
      return BuildDerivativeNotation(EnginePieces, FContext, Text(value), operand, order, vars,
                                     orders);
    }
    if (TParser::IsIntegralExpression(text, operand, ivar, lim1, lim2)) {
      return BuildIntegralNotation(EnginePieces, FContext, Text(value), operand, ivar, lim1, lim2);
    }
  }
  for (int k = ccProduct; split != 0 && k <= ccArrow; ++k) {
    if ((split & (1u << k)) == 0) continue;
    if (PExpression r = BuildChain(value, s, k, signsFirst, signsLast)) return r;
  }

  if (s.Length() > 8 && sv.back() == BracePair.FClosing) {
    const TStringArray sequenceSigns{u"\u2211", u"\u220F"};
    UString sname, soperand, svar, smin, smax;
    if (TParser::IsSequenceExpression(Text(s), sequenceSigns, sname, soperand, svar, smin, smax)) {
      return BuildSequenceNotation(EnginePieces, FContext, Text(value), sequenceSigns, sname,
                                   soperand, svar, smin, smax);
    }
  }

  TOperatorPosition position = opUnknown;
  TSpan operand;
  UString sign;
  if (s.Length() > 1 && ContainsChar(PrefixSigns, sv.front())) {
    position = opPrefix;
    operand = {s.First + 1, s.Last};
    sign = UString(1, sv.front());
  } else if (s.Length() > 1 && ContainsChar(PostfixSigns, sv.back())) {
    position = opPostfix;
    operand = {s.First, s.Last - 1};
    sign = UString(1, sv.back());
  } else if (s.Length() > 2 && sv.front() == sv.back() && ContainsChar(OutfixSigns, sv.front())) {
    position = opOutfix;
    operand = {s.First + 1, s.Last - 1};
    sign = UString{sv.front(), sv.back()};
  }
  if (position != opUnknown) {
    PExpression opnd = Build(operand);
    if (!opnd) throw ENULLArgument(u"Unary Expression", u"Operand");
    return WithContext(
        std::make_unique<TUnaryOperatorExpression>(Text(value), sign, position, std::move(opnd)),
        FContext);
  }

  TSpan name, parameters, arguments;
  if (IsFunction(s, name, parameters, arguments)) {
    return WithContext(BuildCall(value, name, parameters, arguments), FContext);
  }

  const UString text = Text(s);
  UString arrayName;
  TStringArray indexes;
  if (!TParser::IsArrayItem(text, arrayName, indexes)) throw EUnknownExpression(text);
  if (!TParser::IsValidName(arrayName)) throw EInvalidName(arrayName);
  TExpressionList built = TBaseExpression::BuildList(FContext, indexes);
  return WithContext(
      std::make_unique<TIndexingExpression>(Text(value), arrayName, std::move(built)), FContext);
}

}  // namespace

PExpression BuildFromStructure(TExpressionContext* context, const UString& value,
                               const TTextStructure& structure) {
  if (value.empty()) return nullptr;
  // The whole text is measured once, at the outer call, before any recursive work on it; no
  // text nests deeper than it is long.
  if (BuildDepth == 0 && value.size() > static_cast<std::size_t>(MaxNestingDepth))
    CheckBracketNesting(value);
  TBuiltBodies bodies;
  TTreeReader reader(context, value, structure);
  return reader.Build({0, static_cast<int>(value.size())});
}

PExpression TBaseExpression::Build(TExpressionContext* context, const UString& value) {
  if (value.empty()) return nullptr;
  return BuildFromStructure(context, value, TTextStructure(value));
}

PExpression TBaseExpression::CreateBinaryExpression(const UString& x, TBinaryOperationType bt,
                                                    TStringList operators,
                                                    TExpressionList operands) {
  switch (bt) {
    case botLogical:
      return std::make_unique<TLogicalExpression>(x, std::move(operators), std::move(operands));
    case botRelational:
      return std::make_unique<TRelationalExpression>(x, std::move(operators), std::move(operands));
    case botSum:
      return std::make_unique<TSumExpression>(x, std::move(operators), std::move(operands));
    case botProduct:
      return std::make_unique<TProductExpression>(x, std::move(operators), std::move(operands));
    case botPower:
      return std::make_unique<TPowerExpression>(x, std::move(operators), std::move(operands));
    case botArrow:
      return std::make_unique<TArrowExpression>(x, std::move(operators), std::move(operands));
    default:
      throw EUnsupportedExpressionType(
          TValue::FromOrdinal(TypeInfoOf<TBinaryOperationType>(), static_cast<int>(bt)));
  }
}

TExpressionList TBaseExpression::BuildList(TExpressionContext* context, const TStringList& values) {
  TExpressionList r;
  r.reserve(values.size());
  for (const auto& v : values) r.push_back(Build(context, v));
  return r;
}

TExpressionList TBaseExpression::BuildArray(TExpressionContext* context,
                                            const TStringList& values) {
  return BuildList(context, values);
}

}  // namespace engine
