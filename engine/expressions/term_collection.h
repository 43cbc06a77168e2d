// Like terms of a tree collected: the tree written as a sum of terms c·a1^e1·…·ak^ek, where c
// and the exponents are numbers and the atoms a are the parts that are no sums, products,
// numeric powers or negations (variables, calls, powers with a symbolic exponent, sums under a
// negative or fractional exponent). Repeated derivatives use it between orders: the product and
// quotient rules repeat every factor once per term, and without collecting the terms a tree
// grows by a factor at every order while its value stays a short sum.
#pragma once

#include "engine/expressions/base_expression.h"

namespace engine {

// Sums of more terms than this are left as they are: collecting them is no longer cheaper than
// the tree itself.
inline constexpr int MaxCollectedTerms = 2000;

// A new simplified tree of e with its like terms collected; null when e has more than
// MaxCollectedTerms terms once expanded (e is then best kept as it is). e is only read.
PExpression CollectLikeTerms(const TBaseExpression& e);

}  // namespace engine
