// Simplification of unary operator nodes by operator kind. A node that becomes trivial turns
// into a degenerate wrapper of its operand, which the parent merges away.
#include <cmath>
#include <cstdint>

#include "engine/expressions/literal_expression.h"
#include "engine/expressions/power_expression.h"
#include "engine/expressions/product_expression.h"
#include "engine/expressions/sum_expression.h"
#include "engine/expressions/unary_expression.h"
#include "engine/foundation/utilities.h"

namespace engine {

namespace {

// √(a^b) = |a|^(b/2) where a may be negative and b even: a number b = 2k with k odd
// (√(a^2) = |a|; for an even k the power a^k has no sign to lose), or an exponent that is no
// number, which may be even (√(z^y) at z = -2, y = 2 is 2, not z^(y/2) = -2). Where a^b has
// no value (an odd b for a negative a), |a|^(b/2) may have one.
bool HalvingHidesSign(const TBaseExpression* base, const TBaseExpression* exponent) {
  if (TPowerExpression::IsNonnegativeBase(base->This())) return false;
  TFloat v = 0;
  if (!TPowerExpression::IsNumericExponent(exponent, v)) return true;
  std::int64_t b = 0;
  return TUtilities::IsWholeNumber(v, b) && b % 2 == 0 && (b / 2) % 2 != 0;
}

// A literal that stands for the operator's value itself: 0, 1, ∞ or NaN.
bool IsFixedLiteral(const TBaseExpression* e) {
  return TLiteralExpression::IsZero(e) || TLiteralExpression::IsUnit(e) ||
         TLiteralExpression::IsInfinity(e) || TLiteralExpression::IsNaN(e);
}

// The literal of a negative finite number written with its sign ("-3", "-0.25") without it;
// nullptr for any other node.
PExpression NegatedNumberText(const TBaseExpression* e) {
  const auto* literal = NodeAs<TLiteralExpression>(e);
  TFloat v = 0;
  if (literal == nullptr || !literal->ReadReal(v) || !(v < 0) || !std::isfinite(v)) return nullptr;
  const UString& text = literal->Value();
  if (text.size() < 2 || text[0] != u'-') return nullptr;
  return TLiteralExpression::Create(text.substr(1));
}

}  // namespace

void TUnaryOperatorExpression::SimplifyByKind() {
  const TOperatorType kind = OperatorType();
  TBaseExpression* operand = FOperand.get();
  // --u = u (also for ~, ' and the accent): the inner node's operand takes its place
  auto cancelPair = [this]() {
    auto inner = static_cast<TUnaryOperatorExpression*>(FOperand.get());
    FOperand = inner->TakeOperand();
    MakeDegenerated();
  };
  switch (kind) {
    case otNot:
      // ¬False = True, ¬True = False
      if (TLiteralExpression::IsFalse(operand)) {
        FOperand = TLiteralExpression::MakeTrue();
        MakeDegenerated();
      } else if (TLiteralExpression::IsTrue(operand)) {
        FOperand = TLiteralExpression::MakeFalse();
        MakeDegenerated();
      }
      break;
    case otMinus:
      if (TLiteralExpression::IsZero(operand)) {
        MakeDegenerated();  // -0 = 0
      } else if (IsUnary(operand, otMinus)) {
        cancelPair();
      } else if (PExpression positive = NegatedNumberText(operand)) {
        // -(-3) = 3, its text kept: the negation of a finite number is exact
        FOperand = std::move(positive);
        MakeDegenerated();
      } else if (auto sum = NodeAs<TSumExpression>(operand)) {
        // -(a-b) = -a+b
        sum->Negate();
        sum->SimplifyNegated();
        MakeDegenerated();
      } else if (auto product = NodeAs<TProductExpression>(operand)) {
        // -(2*x) = -2*x
        product->Negate();
        product->SimplifyNegated();
        MakeDegenerated();
      }
      break;
    case otTilde:
    case otApostrophe:
    case otAccent:
      if (IsUnary(operand, kind)) cancelPair();
      break;
    case otSquareRoot: {
      if (IsFixedLiteral(operand)) {
        MakeDegenerated();
        break;
      }
      if (auto power = NodeAs<TPowerExpression>(operand);
          power != nullptr && !power->IsDegenerated()) {
        // √(a^b) = a^(b*1/2)
        if (power->OperationCount() == 1) {
          if (HalvingHidesSign(power->Operands()[0].get(), power->Operands()[1].get())) {
            power->Operands()[0] = Abs(std::move(power->Operands()[0]));
          }
          PExpression& exponent = power->Operands()[1];
          exponent =
              TProductExpression::MakeProduct(std::move(exponent), TProductExpression::MakeHalf());
          exponent->Simplify();
          MakeDegenerated();
          power->Simplify();
        }
        break;
      }
      // √16 = 4: only a positive integer with an integral root
      TFloat r = 0;
      std::int64_t k = 0;
      std::int64_t n = 0;
      if (TLiteralExpression::IsRealValue(operand, r) && r > 0 && TUtilities::IsWholeNumber(r, k) &&
          TUtilities::IsWholeNumber(std::sqrt(r), n)) {
        FOperand = TLiteralExpression::Make(n);
        MakeDegenerated();
      }
      break;
    }
    case otFactorial:
      // 0! = 1! = 1
      if (TLiteralExpression::IsZero(operand) || TLiteralExpression::IsUnit(operand)) {
        FOperand = TLiteralExpression::MakeUnit();
        MakeDegenerated();
      } else if (TLiteralExpression::IsInfinity(operand) || TLiteralExpression::IsNaN(operand)) {
        MakeDegenerated();
      }
      break;
    case otAbsolute: {
      if (IsUnary(operand, otMinus)) {
        // |-u| = |u|, and on with u: |-(10)| is 10, as the text |10| would be
        FOperand = static_cast<TUnaryOperatorExpression*>(operand)->TakeOperand();
        operand = FOperand.get();
      }
      if (IsFixedLiteral(operand)) {
        MakeDegenerated();
        break;
      }
      if (IsUnary(operand, otAbsolute)) {
        // ||u|| = |u|; written out, the nested bars would read |(|u|)|, which no check accepts
        FOperand = static_cast<TUnaryOperatorExpression*>(operand)->TakeOperand();
        break;
      }
      TFloat r = 0;
      if (TLiteralExpression::IsRealValue(operand, r)) {
        FOperand = TLiteralExpression::Make(std::fabs(r));
        MakeDegenerated();
      }
      break;
    }
    default:
      break;
  }
}

}  // namespace engine
