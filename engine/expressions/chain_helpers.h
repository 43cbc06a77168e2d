// Small helpers shared by the simplification and expansion passes of the chain kinds (sums,
// products, powers). Internal to engine/expressions; not part of the node API.
#pragma once

#include <cstddef>

#include "engine/expressions/base_expression.h"

namespace engine::chain_helpers {

// Expansion never builds more terms than this; a larger expansion raises instead of
// exhausting memory ((a+b+c+d)^1000 would give 4^1000 terms).
inline constexpr std::size_t ExpansionTermLimit = 10000;

// Re-runs of a pass stop here: every re-run strictly changes the chain, so reaching the bound
// means a fault, reported instead of looping for ever.
inline constexpr int PassRepeatLimit = 100000;

// Raises EZovezudi naming ExpansionTermLimit when `terms` exceeds it.
void CheckExpansionSize(std::size_t terms);
// Raises EZovezudi naming the pass when a pass repeats beyond PassRepeatLimit.
void CheckPassRepeat(int count, const char16_t* pass);

// A non-degenerate unary minus node.
bool IsMinus(const TBaseExpression* e);
// A literal (the node itself) whose real value is below 0; v is that value.
bool IsNegativeLiteral(const TBaseExpression* e, TFloat& v);
// A number (as TLiteralExpression::GetRealValue reads it) that is an infinity or NaN.
bool IsNonFiniteNumber(const TBaseExpression* e);
// The literal -1 or the unary minus of the literal 1.
bool IsNegationShape(const TBaseExpression* e);
// The operand of a non-degenerate unary minus, taken out; the emptied wrapper is freed.
PExpression StripMinus(PExpression e);
// Puts the inner node of a degenerate structured node in its place, level by level.
PExpression Unwrapped(PExpression e);
// e simplified, then unwrapped.
PExpression Simplified(PExpression e);

}  // namespace engine::chain_helpers
