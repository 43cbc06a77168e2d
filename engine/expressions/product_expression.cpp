/*
 * Builds and inspects product chains, whose operands are joined by multiply, divide, dot or cross
 * signs, with FOperators[i-1] the sign before operand i. The factories MakeProduct and
 * MakeDivision first fold literal NaN, zero, unit and negation shapes, and only then fall back to
 * MakeOperation. SimplifyProduct applies MakeProduct pairwise. SplitFraction separates multipliers
 * from divisors; its output feeds ToFraction and the derivative and expansion code. IsRational
 * reads a chain of whole-number literals as an exact fraction, and the sign helpers classify or
 * swap product signs, raising for any other sign.
 */
#include "engine/expressions/product_expression.h"

#include "engine/expressions/literal_expression.h"
#include "engine/expressions/tree_shorthands.h"
#include "engine/expressions/unary_expression.h"
#include "engine/foundation/fraction.h"
#include "engine/foundation/utilities.h"
#include "engine/foundation/zovezudi_exceptions.h"
#include "engine/runtime/value.h"

namespace engine {

ZV_CLASS_DEF(TProductExpression, TBinaryOperationsExpression)

using tree_shorthands::IsNegationShape;

namespace {

// The kind of a product sign; any other sign raises.
TOperatorType ProductSignType(const UString& sign) {
  // Dot and cross pass as product signs here, so callers must still tell them apart from multiply
  // and divide.
  const TOperatorType t = TUtilities::GetOperatorType(sign, oaBinary);
  if (t != otMultiply && t != otDivide && t != otDot && t != otCross)
    TBinaryOperationsExpression::RaiseUnsupportedSign(t);
  return t;
}

}  // namespace

int TProductExpression::GetOperationPrecedence() const {
  return TUtilities::GetOperatorPrecedence(otMultiply);
}

bool TProductExpression::IsInvertible() const {
  // A degenerated chain counts as invertible. Otherwise a single dot or cross sign makes the whole
  // product non-invertible.
  if (IsDegenerated()) return true;
  for (const auto& s : FOperators) {
    const TOperatorType t = TUtilities::GetOperatorType(s, oaBinary);
    if (t != otMultiply && t != otDivide) return false;
  }
  return true;
}

void TProductExpression::Negate() {
  // Only the first operand is negated, since -(a)*b equals -(a*b). An empty chain is left as it
  // is.
  if (FOperands.empty()) return;
  FOperands[0] = TUnaryOperatorExpression::Negate(std::move(FOperands[0]));
}

void TProductExpression::SplitFraction(TExpressionList& multipliers, TExpressionList& divisors,
                                       TStringList& multiplierSigns,
                                       TStringList& divisorSigns) const {
  // Built aside and handed over at the end, so a foreign sign leaves the outputs empty.
  TExpressionList m, d;
  TStringList ms, ds;
  for (std::size_t i = 0; i < FOperands.size(); ++i) {
    const TBaseExpression* e = FOperands[i].get();
    PExpression copy = e ? e->Copy(false) : nullptr;
    // The first operand always starts the multipliers and has no sign of its own.
    if (i == 0) {
      m.push_back(std::move(copy));
      continue;
    }
    const UString& sign = FOperators[i - 1];
    if (ProductSignType(sign) == otDivide) {
      // Divisors are joined by multiply signs, and the first one has none. For a/b*c/d this yields
      // multipliers a and c with sign *, and divisors b and d with sign *.
      if (!d.empty()) ds.push_back(TUtilities::GetOperatorSign(otMultiply));
      d.push_back(std::move(copy));
    } else {
      // The first operand starts the multipliers, so every later one has a sign before it.
      ms.push_back(sign);
      m.push_back(std::move(copy));
    }
  }
  multipliers = std::move(m);
  divisors = std::move(d);
  multiplierSigns = std::move(ms);
  divisorSigns = std::move(ds);
}

PExpression TProductExpression::ToFraction() const {
  TExpressionList m, d;
  TStringList ms, ds;
  SplitFraction(m, d, ms, ds);
  // For a/b*c/d this gives (a*c)/(b*d). With no divisor, the product of the multipliers is
  // returned alone.
  PExpression n = MakeBinary(botProduct, std::move(m), std::move(ms));
  if (d.empty()) return n;
  return MakeDivision(std::move(n), MakeBinary(botProduct, std::move(d), std::move(ds)));
}

// ---------------------------------------------------------------------------------------------
// factories

PExpression TProductExpression::MakeOperation(PExpression operand1, PExpression operand2,
                                              const UString& Sign) {
  return MakeChainOfTwo<TProductExpression>(std::move(operand1), std::move(operand2), Sign);
}

PExpression TProductExpression::MakeProduct(PExpression x1, PExpression x2) {
  RequireOperand(x1, u"MakeProduct", u"x1");
  RequireOperand(x2, u"MakeProduct", u"x2");
  const TBaseExpression* a = x1.get();
  const TBaseExpression* b = x2.get();
  // NaN on either side wins over every other shortcut.
  if (TLiteralExpression::IsNaN(a) || TLiteralExpression::IsNaN(b)) {
    return TLiteralExpression::MakeNaN();
  }
  // Zero times infinity is left as a product.
  const bool zero1 = TLiteralExpression::IsZero(a);
  const bool zero2 = TLiteralExpression::IsZero(b);
  // Two zeros, or one zero next to an operand that is not a literal infinity, give literal 0.
  if ((zero1 && zero2) || (zero1 && !TLiteralExpression::IsInfinity(b)) ||
      (zero2 && !TLiteralExpression::IsInfinity(a))) {
    return TLiteralExpression::MakeZero();
  }
  if (TLiteralExpression::IsUnit(a)) return x2;
  if (TLiteralExpression::IsUnit(b)) return x1;
  // A negation-shaped factor is dropped, and the other operand is negated instead.
  if (IsNegationShape(a)) return TUnaryOperatorExpression::Negate(std::move(x2));
  if (IsNegationShape(b)) return TUnaryOperatorExpression::Negate(std::move(x1));
  return MakeOperation(std::move(x1), std::move(x2), TUtilities::GetOperatorSign(otMultiply));
}

PExpression TProductExpression::MakeDivision(PExpression x1, PExpression x2) {
  RequireOperand(x1, u"MakeDivision", u"x1");
  RequireOperand(x2, u"MakeDivision", u"x2");
  const TBaseExpression* a = x1.get();
  const TBaseExpression* b = x2.get();
  if (TLiteralExpression::IsNaN(a) || TLiteralExpression::IsNaN(b)) {
    return TLiteralExpression::MakeNaN();
  }
  // x/1 returns x unchanged. This check comes before the zero rule, so 0/1 also returns the
  // numerator.
  if (TLiteralExpression::IsUnit(b)) return x1;
  // 0/x = 0 (also for an infinite x); 0/0 stays a quotient.
  if (TLiteralExpression::IsZero(a) && !TLiteralExpression::IsZero(b)) {
    return TLiteralExpression::MakeZero();
  }
  // A negation-shaped divisor negates the numerator instead of dividing.
  if (IsNegationShape(b)) return TUnaryOperatorExpression::Negate(std::move(x1));
  return MakeOperation(std::move(x1), std::move(x2), TUtilities::GetOperatorSign(otDivide));
}

PExpression TProductExpression::MakeHalf() {
  // Goes through MakeDivision, so its operand checks and shortcuts apply.
  return MakeDivision(TLiteralExpression::MakeUnit(),
                      TLiteralExpression::Make(static_cast<std::int64_t>(2)));
}

PExpression TProductExpression::SimplifyProduct(TExpressionList multipliers) {
  // An empty list gives nullptr. Otherwise the factors fold left, so a, b, c becomes
  // MakeProduct(MakeProduct(a, b), c), and the zero and unit shortcuts apply at each step.
  if (multipliers.empty()) return nullptr;
  PExpression a = std::move(multipliers[0]);
  for (std::size_t i = 1; i < multipliers.size(); ++i) {
    a = MakeProduct(std::move(a), std::move(multipliers[i]));
  }
  return a;
}

// ---------------------------------------------------------------------------------------------
// rational test

bool TProductExpression::IsRational(const TBaseExpression* expr, TFraction& r) {
  // r is set first, so every false return leaves it at unity.
  r = TFraction::Unity();
  if (expr == nullptr) return false;
  auto p = NodeAs<TProductExpression>(expr->This());
  if (p == nullptr) return false;
  std::int64_t numerator = 1;
  std::int64_t denominator = 1;
  for (std::size_t i = 0; i < p->FOperands.size(); ++i) {
    TFloat x = 0;
    std::int64_t k = 0;
    // Each operand must be a real literal with a whole value, so a 2.5 anywhere rejects the chain.
    if (!TLiteralExpression::IsRealValue(p->FOperands[i].get(), x)) return false;
    if (!TUtilities::IsWholeNumber(x, k)) return false;
    bool divisor = false;
    if (i > 0) {
      const TOperatorType t = TUtilities::GetOperatorType(p->FOperators[i - 1], oaBinary);
      // Dot and cross count as multiplication here; any other sign rejects the chain.
      if (t == otDivide) {
        divisor = true;
      } else if (t != otMultiply && t != otDot && t != otCross) {
        return false;
      }
    }
    // Example: 6/4*3 multiplies 6 and 3 into the numerator 18, and puts 4 into the denominator.
    std::int64_t& target = divisor ? denominator : numerator;
    // A product beyond 64 bits is no exact fraction of this kind.
    if (__builtin_mul_overflow(target, k, &target)) return false;
  }
  r = TFraction::Create(numerator, denominator);
  return true;
}

// ---------------------------------------------------------------------------------------------
// signs

bool TProductExpression::IsInvertibleSign(const UString& Sign) {
  // Raises for a sign outside the product class before answering; dot and cross give false.
  const TOperatorType t = ProductSignType(Sign);
  return t == otMultiply || t == otDivide;
}

bool TProductExpression::IsDivisionSign(const UString& Sign) {
  // A sign outside the product class raises rather than giving false.
  return ProductSignType(Sign) == otDivide;
}

void TProductExpression::InvertProductSign(UString& Sign) {
  // Multiply and divide swap. Dot and cross have no inverse and raise like any sign outside the
  // product class.
  const TOperatorType t = TUtilities::GetOperatorType(Sign, oaBinary);
  if (t == otMultiply) {
    Sign = TUtilities::GetOperatorSign(otDivide);
  } else if (t == otDivide) {
    Sign = TUtilities::GetOperatorSign(otMultiply);
  } else {
    RaiseUnsupportedSign(t);
  }
}

}  // namespace engine
