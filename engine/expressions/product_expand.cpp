// Expansion of products: the multiplied sums are distributed over the other factors.
#include "engine/expressions/chain_limits.h"
#include "engine/expressions/product_expression.h"
#include "engine/expressions/sum_expression.h"
#include "engine/expressions/tree_shorthands.h"
#include "engine/expressions/unary_expression.h"
#include "engine/foundation/utilities.h"
#include "engine/foundation/zovezudi_exceptions.h"
#include "engine/runtime/value.h"

namespace engine {

using namespace chain_limits;
using namespace tree_shorthands;

namespace {

// The catalogue sign before operand i ("*" for the first); a sign outside the product class
// raises EOperationNotApplicable ("Expand", sign).
UString ExpandSign(const TStringList& signs, std::size_t i) {
  // The first operand has no sign before it, so it counts as a multiplication. Each later
  // operand's sign sits at i - 1.
  if (i == 0) return TUtilities::GetOperatorSign(otMultiply);
  const UString& sign = signs[i - 1];
  const TOperatorType t = TUtilities::GetOperatorType(sign, oaBinary);
  if (t != otMultiply && t != otDivide && t != otDot && t != otCross) {
    throw EOperationNotApplicable(TValue::From<UString>(u"Expand"), TValue::From<UString>(sign));
  }
  return TUtilities::GetOperatorSign(t);
}

// A sum with at least one sign.
const TSumExpression* ProperSum(const TBaseExpression* e) {
  // A sum with no operation holds a single operand, so it has nothing to distribute.
  auto s = NodeAs<TSumExpression>(e);
  return s != nullptr && s->OperationCount() >= 1 ? s : nullptr;
}

}  // namespace

bool TProductExpression::CanExpand() const {
  // The base class expansion is tried first. Only when it declines do the sums count.
  if (TBinaryOperationsExpression::CanExpand()) return true;
  for (std::size_t i = 0; i < FOperands.size(); ++i) {
    if (!FOperands[i] || ProperSum(FOperands[i]->This()) == nullptr) continue;
    // A sum after a division sign is a divisor and is not distributed: c/(a+b) cannot expand, but
    // (a+b)/c can.
    if (TUtilities::GetOperatorType(ExpandSign(FOperators, i), oaBinary) != otDivide) return true;
  }
  return false;
}

// (a+b)*(c+d) = a*c+a*d+b*c+b*d; (a+b)/c = a/c+b/c
PExpression TProductExpression::Expand() const {
  if (PExpression r = TBinaryOperationsExpression::Expand()) return ExpandFurther(std::move(r));
  if (FOperands.empty()) return nullptr;
  TExpressionList terms;  // the partial terms
  // terms holds the expansion of operands 0..i-1 as a list of addends.
  for (std::size_t i = 0; i < FOperands.size(); ++i) {
    const UString s = ExpandSign(FOperators, i);
    const TBaseExpression* f = FOperands[i]->This();
    const TSumExpression* sum = ProperSum(f);
    if (sum != nullptr && TUtilities::GetOperatorType(s, oaBinary) != otDivide) {
      TExpressionList summands;
      for (std::size_t k = 0; k < sum->Operands().size(); ++k) {
        PExpression u = sum->Operands()[k]->Copy(false);
        // Subtracted summands are negated here, so every partial term is later joined by plus.
        if (k > 0 && TSumExpression::IsSubtraction(sum->Operators()[k - 1])) {
          u = TUnaryOperatorExpression::Negate(std::move(u));
        }
        summands.push_back(std::move(u));
      }
      // The first sum that can be distributed seeds the terms with its summands.
      if (terms.empty()) {
        for (auto& u : summands) terms.push_back(Simplified(std::move(u)));
        continue;
      }
      // The size is checked before allocating: three terms times a two-summand sum gives six.
      CheckExpansionSize(terms.size() * summands.size());
      TExpressionList next;
      next.reserve(terms.size() * summands.size());
      for (const auto& t : terms) {
        for (const auto& u : summands) {
          // Each pair is joined with this operand's sign: (a+b)*(c-d) gives a*c, a*(-d), b*c and
          // b*(-d).
          next.push_back(Simplified(MakeOperation(t->Copy(false), u->Copy(false), s)));
        }
      }
      terms = std::move(next);
    } else if (terms.empty()) {
      terms.push_back(Unwrapped(f->Copy(true)));
    } else {
      // A plain factor, or a sum used as a divisor, is applied to each term: (a+b)/c gives a/c and
      // b/c.
      for (auto& t : terms) t = Simplified(MakeOperation(std::move(t), f->Copy(true), s));
    }
  }
  // A lone term is returned by itself; otherwise the terms become one sum with the add sign.
  PExpression r = terms.size() == 1
                      ? std::move(terms[0])
                      : MakeBinary(std::move(terms), TUtilities::GetOperatorSign(otAdd));
  return ExpandFurther(std::move(r));
}

}  // namespace engine
