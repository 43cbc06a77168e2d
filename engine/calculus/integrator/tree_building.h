// Short names for the node factories with which the template integrators write their
// primitives. Every function takes ownership of the trees passed to it; the factories fold
// trivial operands (x^1 = x, x/1 = x, 0*x = 0, x+0 = x, ...).
#pragma once

#include <cstdint>

#include "engine/calculus/integrator/match_data.h"
#include "engine/calculus/rule_trees.h"
#include "engine/runtime/exceptions.h"

namespace engine::integrator_trees {

using rule_trees::Call;
using rule_trees::Diff;
using rule_trees::Div;
using rule_trees::Int;
using rule_trees::Neg;
using rule_trees::Pow;
using rule_trees::Prod;
using rule_trees::Sq;
using rule_trees::Sum;
using rule_trees::X;
// name(x)
inline PExpression CallX(const UString& name, const UString& vName) { return Call(name, X(vName)); }

// The value -1: the literal -1 or the negation of the literal 1 (through one wrapper).
inline bool IsMinusOne(const TBaseExpression* e) {
  return TLiteralExpression::IsNegation(e) || TLiteralExpression::IsNegation(e->This()) ||
         TUnaryOperatorExpression::IsNegation(e);
}

// The match record an integrator's own Match made, as its own type.
template <class T>
T& MatchAs(TMatchData& match) {
  auto* m = dynamic_cast<T*>(&match);
  if (m == nullptr) throw EInvalidCast(u"Template integrator: unexpected " + match.ClassName());
  return *m;
}

}  // namespace engine::integrator_trees
