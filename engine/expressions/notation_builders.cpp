/*
 * Builds nodes for notations whose parts the parser has already split into texts: array literals,
 * derivatives, integrals and sequences. Each builder checks names, orders and limits, turns the
 * part texts into nodes through the given TPieceBuilder, and throws on malformed input instead of
 * returning a partial node. A thread-local map lets the outermost TBuiltBodies on a thread collect
 * bodies keyed by their functional data, so nested builds can find a body that was already built.
 * WithContext gives a finished node the context only when it has none.
 */
#include "engine/expressions/notation_builders.h"

#include <cstdint>

#include "engine/expressions/array_expressions.h"
#include "engine/expressions/derivative_expression.h"
#include "engine/expressions/integral_expression.h"
#include "engine/expressions/sequence_expression.h"
#include "engine/foundation/parser.h"
#include "engine/foundation/zovezudi_exceptions.h"
#include "engine/runtime/exceptions.h"
#include "engine/runtime/value.h"

namespace engine {

namespace {

// The bodies of the outermost build on this thread; null between builds.
thread_local std::unordered_map<const TFunctionalData*, const TBaseExpression*>* KeptBodies =
    nullptr;

// Narrows to 32 bits; it only wraps sizes and orders for error messages.
TValue IntValue(std::int64_t n) { return TValue::From<std::int32_t>(static_cast<std::int32_t>(n)); }
TValue TextValue(const UString& s) { return TValue::From<UString>(s); }

}  // namespace

// Only the first TBuiltBodies on a thread installs its map, so nested instances share the
// outermost map through Keep and Find. Only the installing instance clears it again on
// destruction.
TBuiltBodies::TBuiltBodies() {
  if (KeptBodies == nullptr) KeptBodies = &FBodies;
}

TBuiltBodies::~TBuiltBodies() {
  if (KeptBodies == &FBodies) KeptBodies = nullptr;
}

// Returns null outside any build and for data that was never kept.
const TBaseExpression* TBuiltBodies::Find(const TFunctionalData* data) {
  if (KeptBodies == nullptr) return nullptr;
  const auto kept = KeptBodies->find(data);
  return kept == KeptBodies->end() ? nullptr : kept->second;
}

void TBuiltBodies::Keep(const TFunctionalData* data, const TBaseExpression* body) {
  // emplace leaves an existing entry in place, so the first body kept for a given piece of data
  // wins. Outside a build nothing is stored.
  if (KeptBodies != nullptr) KeptBodies->emplace(data, body);
}

// Throws at the first null entry; an empty list passes.
void CheckEntries(const TExpressionList& l, const char16_t* method, const char16_t* argument) {
  for (const auto& e : l) {
    if (!e) throw ENULLArgument(method, argument);
  }
}

PExpression BuildArrayLiteral(const TPieceBuilder& pieces, TExpressionContext* context,
                              const UString& value, const UString& s) {
  // Every array literal opens with the array bracket: other texts need no recogniser.
  if (s.empty() || s.front() != ArrayPair.FOpening) return nullptr;
  std::vector<std::vector<TStringArray>> block;
  std::vector<TStringArray> matrix;
  TStringArray vector;
  // Block is tried first, then matrix, then vector, and the first recogniser that accepts s
  // decides the node. When none accepts it, the result is null.
  if (TParser::IsBlockExpression(s, block)) {
    // Sizes m and n come from the first depth and its first row, and every depth and row must
    // match them. Texts are flattened depth by depth and row by row. For example, 2 depths of 3
    // rows of 4 give 24 texts and a node with d=2, m=3, n=4.
    const std::size_t d = block.size();
    if (d == 0) throw ENULLArgument(u"Block Expression", u"Depthes");
    const std::size_t m = block[0].size();
    if (m == 0) throw ENULLArgument(u"Block Expression", u"Rows");
    const std::size_t n = block[0][0].size();
    if (n == 0) throw ENULLArgument(u"Block Expression", u"Columns");
    TStringArray texts;
    for (std::size_t p = 0; p < d; ++p) {
      if (p > 0 && block[p].size() != m) {
        throw EWrongArgument(u"Block Expression must have rectangular structure", IntValue(m),
                             IntValue(block[p].size()));
      }
      for (const auto& row : block[p]) {
        if (row.size() != n) {
          throw EWrongArgument(u"Block Expression must have rectangular structure", IntValue(n),
                               IntValue(row.size()));
        }
        texts.insert(texts.end(), row.begin(), row.end());
      }
    }
    // An empty list from BuildList is refused even when the texts were not empty.
    TExpressionList items = pieces.BuildList(context, texts);
    if (items.empty()) throw ENULLArgument(u"Block Expression", u"Items");
    return std::make_unique<TBlockExpression>(value, std::move(items), static_cast<int>(d),
                                              static_cast<int>(m), static_cast<int>(n));
  }
  if (TParser::IsMatrixExpression(s, matrix)) {
    const std::size_t m = matrix.size();
    if (m == 0) throw ENULLArgument(u"Matrix Expression", u"Rows");
    const std::size_t n = matrix[0].size();
    if (n == 0) throw ENULLArgument(u"Matrix Expression", u"Columns");
    TStringArray texts;
    for (std::size_t i = 0; i < m; ++i) {
      if (matrix[i].size() != n) {
        throw EWrongArgument(u"Matrix Expression must have rectangular structure", IntValue(n),
                             IntValue(matrix[i].size()));
      }
      texts.insert(texts.end(), matrix[i].begin(), matrix[i].end());
    }
    TExpressionList items = pieces.BuildList(context, texts);
    if (items.empty()) throw ENULLArgument(u"Matrix Expression", u"Items");
    return std::make_unique<TMatrixExpression>(value, std::move(items), static_cast<int>(m),
                                               static_cast<int>(n));
  }
  if (TParser::IsVectorExpression(s, vector)) {
    TExpressionList items = pieces.BuildList(context, vector);
    if (items.empty()) throw ENULLArgument(u"Vector Expression", u"Items");
    return std::make_unique<TVectorExpression>(value, std::move(items));
  }
  return nullptr;
}

PExpression BuildDerivativeNotation(const TPieceBuilder& pieces, TExpressionContext* context,
                                    const UString& value, const UString& operand, int order,
                                    const TStringList& vars, const std::vector<int>& orders) {
  // Orders beyond the variable list are ignored, and variables beyond the order list add nothing.
  // For example, vars x,y with orders 2,1 require order 3, and anything else throws.
  std::int64_t sum = 0;
  for (std::size_t i = 0; i < vars.size(); ++i) {
    if (!TParser::IsVariableName(vars[i])) throw EInvalidName(vars[i]);
    if (i < orders.size()) sum += orders[i];
  }
  if (sum != order) {
    throw EWrongArgument(u"Derivative expression order mismatch", IntValue(order), IntValue(sum));
  }
  // The context is checked only after names and orders, so a malformed notation reports its own
  // error first.
  if (context == nullptr) throw ENULLArgument(u"Build derivative expression", u"Context");
  PExpression opnd = pieces.Build(context, operand);
  if (!opnd) throw ENULLArgument(u"Build derivative expression", u"Operand");
  return std::make_unique<TDerivativeExpression>(context, value, std::move(opnd), vars, orders);
}

PExpression BuildIntegralNotation(const TPieceBuilder& pieces, TExpressionContext* context,
                                  const UString& value, const UString& operand, const UString& ivar,
                                  const UString& lim1, const UString& lim2) {
  if (!TParser::IsVariableName(ivar)) throw EInvalidName(ivar);
  PExpression opnd = pieces.Build(context, operand);
  PExpression l1, l2;
  // Limits come in pairs. With both given, each is built and checked; one alone throws, naming the
  // one that is missing; none gives null limits. A limit that builds to null skips the dependency
  // check.
  if (!lim1.empty() && !lim2.empty()) {
    l1 = pieces.Build(context, lim1);
    if (l1 && l1->DependsOn(ivar)) {
      throw EWrongArgument(u"Integral limit MUST NOT depend on the variable", TextValue(u"const"),
                           TextValue(lim1));
    }
    l2 = pieces.Build(context, lim2);
    if (l2 && l2->DependsOn(ivar)) {
      throw EWrongArgument(u"Integral limit MUST NOT depend on the variable", TextValue(u"const"),
                           TextValue(lim2));
    }
  } else if (!lim2.empty()) {
    throw ENULLArgument(u"Build integral expression", u"Limit 1");
  } else if (!lim1.empty()) {
    throw ENULLArgument(u"Build integral expression", u"Limit 2");
  }
  return std::make_unique<TIntegralExpression>(context, value, std::move(opnd), std::move(l1),
                                               std::move(l2), ivar);
}

PExpression BuildSequenceNotation(const TPieceBuilder& pieces, TExpressionContext* context,
                                  const UString& value, const TStringList& names,
                                  const UString& sname, const UString& soperand,
                                  const UString& svar, const UString& min, const UString& max) {
  // sname must be one of names. The operand is built before the limit texts are checked for
  // emptiness.
  bool known = false;
  for (const auto& n : names) known = known || n == sname;
  if (!known) {
    throw EWrongArgument(u"Unsupported sequence", TextValue(u"Sequence"), TextValue(sname));
  }
  if (!TParser::IsVariableName(svar)) throw EInvalidName(svar);
  PExpression opnd = pieces.Build(context, soperand);
  if (!opnd) throw ENULLArgument(u"Build Sequence expression", u"Operand");
  if (min.empty()) throw ENULLArgument(u"Build Sequence expression", u"Limit 1");
  if (max.empty()) throw ENULLArgument(u"Build Sequence expression", u"Limit 2");
  PExpression l1 = pieces.Build(context, min);
  if (l1 && l1->DependsOn(svar)) {
    throw EWrongArgument(u"Sequence limit MUST NOT depend on the variable", TextValue(u"const"),
                         TextValue(min));
  }
  PExpression l2 = pieces.Build(context, max);
  if (l2 && l2->DependsOn(svar)) {
    throw EWrongArgument(u"Sequence limit MUST NOT depend on the variable", TextValue(u"const"),
                         TextValue(max));
  }
  // the sign table: "∑" sums, "∏" multiplies
  if (sname == u"\u2211") {
    return std::make_unique<TImplicitSumExpression>(context, value, std::move(opnd), std::move(l1),
                                                    std::move(l2), svar);
  }
  return std::make_unique<TImplicitProductExpression>(context, value, std::move(opnd),
                                                      std::move(l1), std::move(l2), svar);
}

PExpression WithContext(PExpression r, TExpressionContext* context) {
  // An existing context is kept, and a null r passes through unchanged.
  if (r && r->GetContext() == nullptr) r->SetContext(context);
  return r;
}

}  // namespace engine
