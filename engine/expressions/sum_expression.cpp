/*
 * Implements the sign handling and the factories of sums. MakeSum and MakeDifference drop zero
 * operands and move unary minuses into the sign, calling each other, before CreateSum builds a
 * two-operand chain through MakeChainOfTwo. Negate, InvertSign and IsSubtraction read and rewrite
 * signs in place. Any sign but "+" or "-" reaches RaiseUnsupportedSign with its operator type.
 */
#include "engine/expressions/sum_expression.h"

#include "engine/expressions/literal_expression.h"
#include "engine/expressions/tree_shorthands.h"
#include "engine/expressions/unary_expression.h"
#include "engine/foundation/utilities.h"
#include "engine/foundation/zovezudi_exceptions.h"
#include "engine/runtime/value.h"

namespace engine {

ZV_CLASS_DEF(TSumExpression, TBinaryOperationsExpression)

using tree_shorthands::StripMinus;

int TSumExpression::GetOperationPrecedence() const {
  // Subtraction has no precedence of its own here: every sum reports the precedence of addition.
  return TUtilities::GetOperatorPrecedence(otAdd);
}

void TSumExpression::Negate() {
  // An empty sum has no operand 0 to negate and stays as it is.
  if (FOperands.empty()) return;
  // The signs are inverted on a copy first, so that a foreign sign leaves the sum as it was.
  TStringList signs = FOperators;
  // When IsDegenerated holds, the signs stay as they are and only operand 0 is negated.
  if (!IsDegenerated()) {
    for (auto& s : signs) InvertSign(s);
  }
  // This runs only after every sign was inverted, so a throw from InvertSign leaves the operands
  // untouched too.
  FOperands[0] = TUnaryOperatorExpression::Negate(std::move(FOperands[0]));
  FOperators = std::move(signs);
}

bool TSumExpression::IsSubtraction(const UString& sign) {
  const TOperatorType t = TUtilities::GetOperatorType(sign, oaBinary);
  if (t == otAdd) return false;
  if (t == otSubtract) return true;
  // Any other operator type, such as multiplication, is raised with its kind.
  RaiseUnsupportedSign(t);
}

void TSumExpression::InvertSign(UString& sign) {
  const TOperatorType t = TUtilities::GetOperatorType(sign, oaBinary);
  if (t == otAdd) {
    sign = TUtilities::GetOperatorSign(otSubtract);
  } else if (t == otSubtract) {
    sign = TUtilities::GetOperatorSign(otAdd);
  } else {
    RaiseUnsupportedSign(t);
  }
}

PExpression TSumExpression::CreateSum(PExpression x1, PExpression x2, const UString& sign) {
  return MakeChainOfTwo<TSumExpression>(std::move(x1), std::move(x2), sign);
}

PExpression TSumExpression::MakeSum(PExpression x1, PExpression x2) {
  RequireOperand(x1, u"MakeSum", u"x1");
  RequireOperand(x2, u"MakeSum", u"x2");
  // Zero is tested before the minuses: MakeSum(0, -v) returns -v itself.
  if (TLiteralExpression::IsZero(x1.get())) return x2;
  if (TLiteralExpression::IsZero(x2.get())) return x1;
  const bool neg1 = TUnaryOperatorExpression::IsUnary(x1.get(), otMinus);
  const bool neg2 = TUnaryOperatorExpression::IsUnary(x2.get(), otMinus);
  // -u + -v = -(u+v)
  if (neg1 && neg2) {
    // Example: -a + -b strips both minuses, builds a+b by recursion and negates it, giving -(a+b).
    return TUnaryOperatorExpression::Negate(
        MakeSum(StripMinus(std::move(x1)), StripMinus(std::move(x2))));
  }
  // x + -v = x-v
  if (neg2) return MakeDifference(std::move(x1), StripMinus(std::move(x2)));
  // Neither operand is zero or negated on both sides, so the plain sum x1+x2 is built.
  return CreateSum(std::move(x1), std::move(x2), TUtilities::GetOperatorSign(otAdd));
}

PExpression TSumExpression::MakeDifference(PExpression x1, PExpression x2) {
  RequireOperand(x1, u"MakeDifference", u"x1");
  RequireOperand(x2, u"MakeDifference", u"x2");
  if (TLiteralExpression::IsZero(x2.get())) return x1;
  // 0-x is -x, a unary node rather than a sum.
  if (TLiteralExpression::IsZero(x1.get())) return TUnaryOperatorExpression::Negate(std::move(x2));
  // x - -v = x+v
  if (TUnaryOperatorExpression::IsUnary(x2.get(), otMinus)) {
    // Example: a - -b becomes MakeSum(a, b); if a is itself negated this gives a-b by MakeSum's
    // own rule.
    return MakeSum(std::move(x1), StripMinus(std::move(x2)));
  }
  return CreateSum(std::move(x1), std::move(x2), TUtilities::GetOperatorSign(otSubtract));
}

}  // namespace engine
