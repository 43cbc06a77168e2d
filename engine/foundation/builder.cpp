/*
 * Writes formula text from the parts of a structure: list and bracket helpers, calls, unary and
 * binary operations, nested array literals, and derivative, integral and sequence notations. Every
 * writer is a static method that returns a new string. The higher writers are built from the lower
 * ones: MakeList and Surround underlie arguments and vectors, and BuildMatrix and BuildBlock nest
 * through BuildVector. The span overloads take views of texts held elsewhere, add up their lengths
 * first and reserve once. Places the caller left out, past the end of an item or operator list,
 * read as empty text through ItemAt.
 */
#include "engine/foundation/builder.h"

#include <memory>

#include "engine/foundation/operator_catalogue.h"
#include "engine/foundation/symbols.h"
#include "engine/runtime/exceptions.h"

namespace engine {

namespace {

constexpr char16_t kPartial = u'\u2202';   // ∂
constexpr char16_t kIntegral = u'\u222B';  // ∫

// The entry at i, or the empty text where the caller left the place empty.
const UString& ItemAt(const TStringArray& items, std::size_t i) {
  // A function-local static lets the result be returned by reference even for places past the
  // array's end.
  static const UString empty;
  return i < items.size() ? items[i] : empty;
}

UString Parenthesised(const UString& value) { return u'(' + value + u')'; }

// Views of the texts, for the writers that join texts held elsewhere.
std::vector<UStringView> ViewsOf(const TStringArray& texts) {
  return std::vector<UStringView>(texts.begin(), texts.end());
}

// Appends the items separated by blanks.
void AppendSpaced(UString& text, std::span<const UStringView> items) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) text += u' ';
    text += items[i];
  }
}

// One superscript digit per decimal digit of the order. Orders 0 to 9 are one digit, as the
// parser reads them back; larger ones (never read back) stay legible instead of failing.
UString SuperscriptOrder(int order) {
  UString text;
  // A negative order takes a sign from SuperscriptSigns ahead of its digits.
  if (order < 0) text += SuperscriptSigns[2];
  // The order is widened to 64 bits before negation, so even the lowest int has a positive
  // magnitude.
  const UString digits = IntToStr(order < 0 ? -static_cast<std::int64_t>(order) : order);
  // Each decimal character indexes SuperscriptDigits by its distance from '0': order 12 writes the
  // entries for 1 and then 2.
  for (char16_t d : digits) text += SuperscriptDigits[d - u'0'];
  return text;
}

UString PositionName(TOperatorPosition position) {
  const int p = static_cast<int>(position);
  // A position outside the name table is written as its number, so the error message still says
  // which one it was.
  if (p >= 0 && p < static_cast<int>(std::size(OperatorPositionNames)))
    return OperatorPositionNames[p];
  return IntToStr(p);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// list helpers

UString TBuilder::Surround(const UString& value, TSymbolPair bounds, bool empty) {
  // An empty joined value with empty=false gives no brackets at all. This is why no parameters
  // write nothing, while BuildFunctionArguments passes true and writes an empty pair.
  if (value.empty() && !empty) return value;
  return bounds.FOpening + value + bounds.FClosing;
}

UString TBuilder::MakeList(const TStringArray& values, const UString& separator) {
  return Join(values, separator);
}

UString TBuilder::MakeList(const UString& value, const UString& separator, int count,
                           bool addNumber) {
  return Join(MakeList(value, count, addNumber), separator);
}

TStringArray TBuilder::MakeList(const UString& value, int count, bool addNumber) {
  TStringArray result;
  // With addNumber, value "x" and count 3 give x0, x1, x2; a count of zero or less gives an empty
  // list.
  for (int i = 0; i < count; ++i) result.push_back(addNumber ? value + IntToStr(i) : value);
  return result;
}

UString TBuilder::MakeList(const TStringArray& values, const UString& separator, TSymbolPair bounds,
                           bool empty) {
  return Surround(MakeList(values, separator), bounds, empty);
}

UString TBuilder::MakeMultilist(const TStringArray& values, TSymbolPair bounds) {
  UString result;
  // Every value is bracketed even when it is empty, so indexes "i" and "" give two bracketed
  // places, the second with nothing inside.
  for (const UString& v : values) result += Surround(v, bounds, true);
  return result;
}

// ---------------------------------------------------------------------------------------------
// calls and array items

UString TBuilder::BuildArrayIndexes(const TStringArray& indexes) {
  return MakeMultilist(indexes, BracketPair);
}

UString TBuilder::BuildFunctionParameters(const TStringArray& parameters) {
  return MakeList(parameters, u" ", BracePair, false);
}

UString TBuilder::BuildFunctionArguments(const TStringArray& arguments) {
  return MakeList(arguments, u" ", ParenthesisPair, true);
}

UString TBuilder::BuildArrayItem(const UString& name, const TStringArray& indexes) {
  return name + BuildArrayIndexes(indexes);
}

UString TBuilder::BuildFunction(const UString& name, const TStringArray& parameters,
                                const TStringArray& arguments) {
  const std::vector<UStringView> p = ViewsOf(parameters);
  const std::vector<UStringView> a = ViewsOf(arguments);
  return BuildFunction(name, p, a);
}

UString TBuilder::BuildFunction(UStringView name, std::span<const UStringView> parameters,
                                std::span<const UStringView> arguments) {
  // The length reserved counts the name, every item text, four bracket places and one blank per
  // item.
  std::size_t length = name.size() + 4 + parameters.size() + arguments.size();
  for (UStringView t : parameters) length += t.size();
  for (UStringView t : arguments) length += t.size();
  UString text;
  text.reserve(length);
  text += name;
  // The braces are left out when the parameters join to an empty text.
  if (parameters.size() > 1 || (parameters.size() == 1 && !parameters[0].empty())) {
    // This is reached for one non-empty parameter or for two or more, even if all of them are
    // empty: two empty parameters write "{ }".
    text += BracePair.FOpening;
    AppendSpaced(text, parameters);
    text += BracePair.FClosing;
  }
  text += ParenthesisPair.FOpening;
  AppendSpaced(text, arguments);
  text += ParenthesisPair.FClosing;
  return text;
}

// ---------------------------------------------------------------------------------------------
// operations

UString TBuilder::BuildUnaryOperation(const UString& op, UStringView operand,
                                      TOperatorPosition position, bool enclose) {
  UStringView open;
  UStringView close;
  switch (position) {
    case opPrefix:
      open = op;
      break;
    case opPostfix:
      close = op;
      break;
    case opOutfix:
      // A one-character sign serves as both bars.
      open = UStringView(op).substr(0, 1);
      close = op.size() > 1 ? UStringView(op).substr(1, 1) : open;
      break;
    default:
      // No text is written for any other position; the raised error names the position.
      throw ENotImplemented(u"Build unary operator: position = " + PositionName(position));
  }
  UString text;
  text.reserve(open.size() + operand.size() + close.size() + (enclose ? 2 : 0));
  text += open;
  if (enclose) text += u'(';
  text += operand;
  if (enclose) text += u')';
  text += close;
  return text;
}

UString TBuilder::BuildBinaryOperations(const TStringArray& operands, const TStringArray& operators,
                                        const std::vector<bool>& enclose) {
  const std::vector<UStringView> texts = ViewsOf(operands);
  // A separate bool array is needed because std::vector<bool> cannot be viewed as a span of bool.
  // make_unique value-initialises it, so operands without an enclose entry stay unbracketed.
  const auto brackets = std::make_unique<bool[]>(operands.size());
  for (std::size_t i = 0; i < operands.size() && i < enclose.size(); ++i) brackets[i] = enclose[i];
  return BuildBinaryOperations(texts, operators, {brackets.get(), operands.size()});
}

UString TBuilder::BuildBinaryOperations(std::span<const UStringView> operands,
                                        const TStringArray& operators,
                                        std::span<const bool> enclose) {
  // Operands past the end of enclose count as not bracketed.
  const auto paren = [&](std::size_t i) { return i < enclose.size() && enclose[i]; };
  std::size_t length = 0;
  for (std::size_t i = 0; i < operands.size(); ++i) {
    length += operands[i].size() + (paren(i) ? 2 : 0);
    // Operator i-1 stands before operand i: operands a, b, c with operators + and * give "a+b*c".
    // A missing operator is empty text, which joins the two operands directly.
    if (i > 0) length += ItemAt(operators, i - 1).size();
  }
  UString result;
  result.reserve(length);
  for (std::size_t i = 0; i < operands.size(); ++i) {
    if (i > 0) result += ItemAt(operators, i - 1);
    if (paren(i)) result += u'(';
    result += operands[i];
    if (paren(i)) result += u')';
  }
  return result;
}

// ---------------------------------------------------------------------------------------------
// array literals

UString TBuilder::BuildVector(const TStringArray& items) {
  return MakeList(items, u" ", ArrayPair, true);
}

UString TBuilder::BuildMatrix(const TStringArray& items, int m, int n) {
  TStringArray rows;
  for (int i = 0; i < m; ++i) {
    TStringArray row;
    // Items are read row by row, so row i, column j is item i*n+j: with n=3, item 4 is row 1,
    // column 1.
    for (int j = 0; j < n; ++j) row.push_back(ItemAt(items, static_cast<std::size_t>(i) * n + j));
    rows.push_back(BuildVector(row));
  }
  return BuildVector(rows);
}

UString TBuilder::BuildBlock(const TStringArray& items, int m, int n, int k) {
  TStringArray matrices;
  // Matrix i takes items from i*n*k onward: with n=2 and k=3, matrix 1 starts at item 6. When n or
  // k is zero or less, no items are taken.
  const std::size_t size = n > 0 && k > 0 ? static_cast<std::size_t>(n) * k : 0;
  for (int i = 0; i < m; ++i) {
    TStringArray matrix;
    for (std::size_t j = 0; j < size; ++j) matrix.push_back(ItemAt(items, i * size + j));
    matrices.push_back(BuildMatrix(matrix, n, k));
  }
  return BuildVector(matrices);
}

// ---------------------------------------------------------------------------------------------
// calculus notations

UString TBuilder::BuildDerivative(const UString& operand, bool enclose, const TStringArray& vars,
                                  const std::vector<int>& orders) {
  UString denominator;
  long long total = 0;
  for (std::size_t i = 0; i < vars.size(); ++i) {
    // A variable without an order entry counts as order 1, and order 1 writes no superscript.
    const int order = i < orders.size() ? orders[i] : 1;
    denominator += kPartial;
    denominator += vars[i];
    if (order != 1) denominator += SuperscriptOrder(order);
    total += order;
  }
  UString result(1, kPartial);
  // The total is the sum of the orders: x with order 2 and y with order 1 give "∂³f/∂x²∂y". A
  // total of exactly 1 writes no superscript.
  if (total != 1) result += SuperscriptOrder(static_cast<int>(total));
  result += enclose ? Parenthesised(operand) : operand;
  return result + u'/' + denominator;
}

UString TBuilder::BuildIntegral(const UString& operand, const UString& ivar, const UString& lim1,
                                const UString& lim2, bool enclose) {
  UString result(1, kIntegral);
  result += enclose ? Parenthesised(operand) : operand;
  if (!ivar.empty()) result += kPartial + ivar;
  // The limits are written when either is given, so a single lower limit "0" gives "{0 }".
  if (!lim1.empty() || !lim2.empty()) result += u'{' + lim1 + u' ' + lim2 + u'}';
  return result;
}

UString TBuilder::BuildRangeAssignment(const UString& rvar, const UString& lim1,
                                       const UString& lim2) {
  return rvar + u'=' + lim1 + u':' + lim2;
}

UString TBuilder::BuildSequence(const UString& sname, const UString& operand, const UString& svar,
                                const UString& lim1, const UString& lim2, bool enclose) {
  // An empty operand is never bracketed, even when enclose asks for it.
  const UString inner = enclose && !operand.empty() ? Parenthesised(operand) : operand;
  return sname + inner + u'{' + BuildRangeAssignment(svar, lim1, lim2) + u'}';
}

}  // namespace engine
