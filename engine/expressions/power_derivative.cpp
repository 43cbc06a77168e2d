// Derivatives of powers.
#include "engine/expressions/function_expression.h"
#include "engine/expressions/literal_expression.h"
#include "engine/expressions/power_expression.h"
#include "engine/expressions/product_expression.h"
#include "engine/expressions/sum_expression.h"
#include "engine/expressions/tree_shorthands.h"
#include "engine/foundation/literals.h"
#include "engine/foundation/parser.h"
#include "engine/foundation/work_bounds.h"
#include "engine/foundation/zovezudi_exceptions.h"
#include "engine/runtime/exceptions.h"

namespace engine {

using tree_shorthands::Call;
using tree_shorthands::MinusOne;

namespace {

// a*b*c as an unfolded chain.
PExpression Chain3(PExpression a, PExpression b, PExpression c) {
  // The three factors stay in the order given under one "*" chain; this keeps, for instance,
  // ln(c)*c^g*g' in the order its formula shows.
  TExpressionList items;
  items.push_back(std::move(a));
  items.push_back(std::move(b));
  items.push_back(std::move(c));
  return TBinaryOperationsExpression::MakeBinary(std::move(items), u"*");
}

}  // namespace

PExpression TPowerExpression::Derivative(const UString& vName) const {
  const TExpressionList& ops = Operands();
  if (ops.empty()) return nullptr;
  if (ops.size() == 1) return ops[0] ? ops[0]->Derivative(vName) : nullptr;
  if (ops.size() == 2) {
    // PowerDerivative takes ownership of its operands, so copies go in and this const node stays
    // intact; a null operand reaches it as null and raises EArgumentException there.
    return PowerDerivative(ops[0] ? ops[0]->Copy(false) : nullptr,
                           ops[1] ? ops[1]->Copy(false) : nullptr, vName);
  }
  // a^b^c reads (a^b)^c: every sign nests one level more.
  if (ops.size() > static_cast<std::size_t>(MaxNestingDepth)) RaiseNestingTooDeep();
  // Nesting recurses one level per exponent: the derivative of (a^b)^c differentiates a^b as its
  // base f, which is why the chain length is bounded before this step.
  PExpression nested = NestPowers();
  return nested->Derivative(vName);
}

PExpression TPowerExpression::PowerDerivative(PExpression f, PExpression g, const UString& vName) {
  if (!f || !g) throw EArgumentException(u"Power derivative of a missing operand");
  // Which operands depend on vName picks the rule: neither gives 0, only the exponent gives the
  // exponential rule, both give the general rule, only the base gives the power rule.
  const bool constBase = !f->DependsOn(vName);
  const bool constExponent = !g->DependsOn(vName);
  if (constBase && constExponent) return TLiteralExpression::MakeZero();
  if (constBase) {
    // (c^g)' = ln(c)*c^g*g'; (e^g)' = e^g*g'
    if (TLiteralExpression::IsUnit(f.get())) return TLiteralExpression::MakeZero();
    // 0^g is 0 wherever it is differentiable (g > 0); ln(0)*0^g would be NaN there.
    if (TLiteralExpression::IsZero(f.get())) return TLiteralExpression::MakeZero();
    // Example: f = 2, g = 3*x gives ln(2)*2^(3*x)*g', with g' left as Derivative returns it,
    // unsimplified.
    PExpression dg = g->Derivative(vName);
    PExpression p = MakePower(f->Copy(false), g->Copy(false));
    // For base e the factor ln(e) = 1 is left out, so the result is e^g*g'.
    if (TLiteralExpression::IsEuler(f.get())) {
      return TProductExpression::MakeProduct(std::move(p), std::move(dg));
    }
    return Chain3(Call(u"ln", f->Copy(false)), std::move(p), std::move(dg));
  }
  if (!constExponent) {
    // (f^g)' = ln(f)*f^g*g' + g*f^(g-1)*f'
    PExpression df = f->Derivative(vName);
    PExpression dg = g->Derivative(vName);
    PExpression t2 =
        Chain3(g->Copy(false), MakePower(f->Copy(false), MinusOne(g->Copy(false))), std::move(df));
    PExpression lnf = Call(u"ln", f->Copy(false));
    // f and g are moved only here, after every copy of them for t2 and lnf has been taken.
    PExpression t1 = Chain3(std::move(lnf), MakePower(std::move(f), std::move(g)), std::move(dg));
    return TSumExpression::MakeSum(std::move(t1), std::move(t2));
  }
  // (f^c)' = c*f^(c-1)*f'
  PExpression e;
  if (const auto* lit = NodeAs<TLiteralExpression>(g.get())) {
    if (TLiteralExpression::IsZero(lit)) return TLiteralExpression::MakeZero();
    if (TLiteralExpression::IsUnit(lit)) return f->Derivative(vName);
    TFloat v = 0;
    UString symbol;
    // A numeric exponent c is lowered by writing c-1 as a new literal: 3 gives f^2, 2.5 gives
    // f^1.5. A value that IsRealConstant matches to a symbol gets no literal and falls to MinusOne
    // below.
    if (TParser::IsReal(lit->Value(), v) && !TParser::IsRealConstant(v, symbol)) {
      e = TLiteralExpression::Create(TParser::RealToString(v - 1));
    }
  }
  if (!e) e = MinusOne(g->Copy(false));
  PExpression df = f->Derivative(vName);
  // g itself is moved in as the factor c, after its last copy was taken above.
  return Chain3(std::move(g), MakePower(std::move(f), std::move(e)), std::move(df));
}

}  // namespace engine
