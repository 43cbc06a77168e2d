// Simplification passes and expansion of power chains.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "engine/expressions/chain_limits.h"
#include "engine/expressions/literal_expression.h"
#include "engine/expressions/power_expression.h"
#include "engine/expressions/product_expression.h"
#include "engine/expressions/sum_expression.h"
#include "engine/expressions/tree_shorthands.h"
#include "engine/expressions/unary_expression.h"
#include "engine/foundation/fraction.h"
#include "engine/foundation/numeric.h"
#include "engine/foundation/utilities.h"
#include "engine/runtime/exceptions.h"

namespace engine {

using namespace chain_limits;
using namespace tree_shorthands;

namespace {

// The product of the base when it is a product with at least one sign.
const TProductExpression* ProductBase(const TBaseExpression* b) {
  auto p = NodeAs<TProductExpression>(b);
  return p != nullptr && p->OperationCount() >= 1 ? p : nullptr;
}

// The sum of the base when it is a sum with at least one sign.
const TSumExpression* SumBase(const TBaseExpression* b) {
  auto s = NodeAs<TSumExpression>(b);
  return s != nullptr && s->OperationCount() >= 1 ? s : nullptr;
}

// The integer k > 1 of an exponent written as an integer literal.
bool IntegerAboveOne(const TBaseExpression* exponent, std::int64_t& k) {
  return exponent != nullptr && TLiteralExpression::IsInteger(exponent->This(), k) && k > 1;
}

// (u^2)^0.5 is |u|: an even exponent followed by others whose product with it is no even
// integer hides the sign of what it raises.
bool LosesSign(TFloat first, TFloat product) {
  std::int64_t k = 0;
  const bool evenFirst = TUtilities::IsWholeNumber(first, k) && k % 2 == 0;
  const bool evenProduct = TUtilities::IsWholeNumber(product, k) && k % 2 == 0;
  return evenFirst && !evenProduct;
}

// b^(p/q) for a whole b > 0 and a fraction p/q > 0 in lowest terms whose value is a whole
// number, as 4^(1/2) = 2 and 8^(2/3) = 4; nullopt where the root is no whole number or the
// power outgrows 2^53, the whole numbers a double holds exactly.
std::optional<std::int64_t> WholePowerOfRoot(TFloat base, const TBaseExpression* exponent) {
  constexpr std::int64_t exactLimit = std::int64_t{1} << 53;
  std::int64_t b = 0;
  if (!(base > 0) || !TUtilities::IsWholeNumber(base, b) || b > exactLimit) return std::nullopt;
  TFraction f = TFraction::Unity();
  try {
    if (!TProductExpression::IsRational(exponent, f)) return std::nullopt;
  } catch (const EZeroDivide&) {
    return std::nullopt;
  }
  const std::int64_t p = f.Numerator(), q = f.Denominator();
  if (p <= 0 || q <= 1 || q > 64) return std::nullopt;
  // the q-th root: the rounded double root, checked in whole numbers
  const auto root = static_cast<std::int64_t>(
      std::llround(std::pow(static_cast<TFloat>(b), 1.0 / static_cast<TFloat>(q))));
  const auto power = [](std::int64_t m, std::int64_t k) -> std::optional<std::int64_t> {
    std::int64_t r = 1;
    for (std::int64_t i = 0; i < k; ++i)
      if (__builtin_mul_overflow(r, m, &r) || r > exactLimit) return std::nullopt;
    return r;
  };
  for (std::int64_t m = root > 1 ? root - 1 : 1; m <= root + 1; ++m) {
    if (power(m, q) == b) return power(m, p);
  }
  return std::nullopt;
}

bool IsEvenInteger(TFloat v) {
  std::int64_t k = 0;
  return TUtilities::IsWholeNumber(v, k) && k % 2 == 0;
}

}  // namespace

bool TPowerExpression::IsNonnegativeBase(const TBaseExpression* b) {
  TFloat v = 0;
  if (TLiteralExpression::GetRealValue(b, v)) return v > 0;
  return TUnaryOperatorExpression::IsUnary(b, otAbsolute);
}

bool TPowerExpression::IsNumericExponent(const TBaseExpression* e, TFloat& v) {
  if (TLiteralExpression::IsRealValue(e, v)) return true;
  TFraction r = TFraction::Unity();
  try {
    if (!TProductExpression::IsRational(e, r)) return false;
  } catch (const EZeroDivide&) {
    return false;
  }
  v = r.ToFloat();
  return true;
}

// ---------------------------------------------------------------------------------------------
// merge

void TPowerExpression::MergeOperands() {
  for (int passes = 1;; ++passes) {
    CheckPassRepeat(passes, u"power merge");
    if (IsDegenerated() || FOperands.empty()) return;
    TBaseExpression* base = FOperands[0].get();
    if (auto inner = NodeAs<TPowerExpression>(base); inner && !inner->IsDegenerated()) {
      // (a^b)^c = a^b^c
      TStringList signs = std::move(inner->FOperators);
      TExpressionList parts = inner->Release();
      FOperands[0] = std::move(parts[0]);
      for (std::size_t k = 1; k < parts.size(); ++k) {
        InsertOperation(static_cast<int>(k) - 1, signs[k - 1], std::move(parts[k]));
      }
    } else if (TUnaryOperatorExpression::IsUnary(base, otSquareRoot) && OperationCount() == 1) {
      // (√a)^b = a^(1/2*b)
      FOperands[0] = static_cast<TUnaryOperatorExpression*>(base)->TakeOperand();
      FOperands[1] =
          TProductExpression::MakeProduct(TProductExpression::MakeHalf(), std::move(FOperands[1]));
      FOperands[1]->Simplify();
    } else {
      return;
    }
    MergeDegeneratedOperands();
  }
}

// ---------------------------------------------------------------------------------------------
// reduce

// ((a^b)^c)^d = a^(b*c*d) wherever the left side has a value, for a negative a too, unless a
// partial product b, b*c, ... is an even integer while the whole product is not: a^b is then
// |a|^b, and (y^2)^x = |y|^(2*x) is NaN as y^(2*x) for y = -1.2, x = 1.7. Exponents that are
// not numbers are joined where that cannot happen: after a base that is never negative, when
// every exponent after the first is an integer ((a^b)^k = a^(b*k)), or when the partial
// products before the last exponent are numbers and none of them is even (a^3^x = a^(3*x)).
bool TPowerExpression::HidesSignOfBase() const {
  if (FOperands.size() < 3) return false;
  if (IsNonnegativeBase(FOperands[0]->This())) return false;
  bool laterIntegers = true;
  for (std::size_t i = 2; i < FOperands.size() && laterIntegers; ++i) {
    std::int64_t k = 0;
    laterIntegers = TLiteralExpression::IsInteger(FOperands[i].get(), k);
  }
  if (laterIntegers) return false;
  TFloat product = 1;
  for (std::size_t i = 1; i + 1 < FOperands.size(); ++i) {
    TFloat v = 0;
    if (!IsNumericExponent(FOperands[i].get(), v)) return true;
    product *= v;
    if (!IsEvenInteger(product)) continue;
    // an even partial product: the whole product must be a number and even as well
    for (std::size_t j = i + 1; j < FOperands.size(); ++j) {
      if (!IsNumericExponent(FOperands[j].get(), v)) return true;
      product *= v;
    }
    return !IsEvenInteger(product);
  }
  return false;
}

void TPowerExpression::ReduceOperands() {
  if (OperationCount() >= 1) {
    // 1^x = 1; x^0 = 1 (also x^0^y); x^1 = x
    bool one = TLiteralExpression::IsUnit(FOperands[0].get());
    for (std::size_t i = FOperands.size(); !one && i-- > 1;) {
      one = TLiteralExpression::IsZero(FOperands[i].get());
    }
    if (one) {
      ClearLists();
      FOperands.push_back(TLiteralExpression::MakeUnit());
      return;
    }
    for (std::size_t i = FOperands.size(); i-- > 1;) {
      if (TLiteralExpression::IsUnit(FOperands[i].get())) DeleteOperation(static_cast<int>(i) - 1);
    }
  }
  if (OperationCount() >= 2 && !HidesSignOfBase()) {
    // a^b^c = a^(b*c)
    TExpressionList exponents;
    for (std::size_t i = 1; i < FOperands.size(); ++i) exponents.push_back(std::move(FOperands[i]));
    FOperands.resize(1);
    FOperators.resize(1);
    FOperands.push_back(
        Simplified(MakeBinary(std::move(exponents), TUtilities::GetOperatorSign(otMultiply))));
    // (x^0.5)^2 = x
    if (TLiteralExpression::IsUnit(FOperands[1].get())) DeleteOperation(0);
  }
  if (OperationCount() == 1 && IsMinus(FOperands[0].get())) {
    // (-a)^k = a^k for an even k
    TFloat v = 0;
    std::int64_t k = 0;
    if (TLiteralExpression::IsRealValue(FOperands[1].get(), v) && TUtilities::IsWholeNumber(v, k) &&
        k % 2 == 0 && (k > 1 || k < -1)) {
      FOperands[0] = StripMinus(std::move(FOperands[0]));
      FOperands[1] = TLiteralExpression::Make(k);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// fold

void TPowerExpression::FoldConstants() {
  for (int passes = 1;; ++passes) {
    CheckPassRepeat(passes, u"power fold");
    TOperandFlags real(FOperands.size());
    TOperandValues values(FOperands.size());
    if (GetRealValues(real, values) < 2) {
      // 0^(3/2) = 0: a fraction is no literal, but 0 to any numeric exponent has its value
      // (1/0 beyond it, as 0^-1)
      TFloat r = 0;
      if (FOperands.size() == 2 && real[0] && values[0] == 0 && !real[1] &&
          IsNumericExponent(FOperands[1].get(), r)) {
        ClearLists();
        FOperands.push_back(TLiteralExpression::Make(SafePower(values[0], r)));
        return;
      }
      // 4^(1/2) = 2: a root that is a whole number is one; 2^(1/2) stays
      if (FOperands.size() == 2 && real[0] && !real[1]) {
        // only where the calculated power is that number too: 8^(2/3) calculates to
        // 3.9999999999999996, as 2/3 is no double
        TFloat calculated = 0;
        const auto whole = WholePowerOfRoot(values[0], FOperands[1].get());
        if (whole && IsNumericExponent(FOperands[1].get(), calculated) &&
            SafePower(values[0], calculated) == static_cast<TFloat>(*whole)) {
          ClearLists();
          FOperands.push_back(TLiteralExpression::Make(*whole));
        }
      }
      return;
    }
    if (FOperands.size() == 2) {
      // 2^10 = 1024, (-2)^3 = -8
      const TFloat r = SafePower(values[0], values[1]);
      ClearLists();
      FOperands.push_back(TLiteralExpression::Make(r));
      return;
    }
    // Neighbouring numeric exponents are multiplied; the base stays apart.
    bool changed = false;
    int j = 1;
    for (std::size_t i = 1; i + 1 < real.size(); ++i) {
      if (real[i] && real[i + 1] && !LosesSign(values[i], values[i] * values[i + 1])) {
        const TFloat product = values[i] * values[i + 1];
        DeleteOperand(j);
        FOperands[static_cast<std::size_t>(j)] = TLiteralExpression::Make(product);
        values[i + 1] = product;
        changed = true;
      } else {
        ++j;
      }
    }
    if (!changed) return;
  }
}

// ---------------------------------------------------------------------------------------------
// expansion

bool TPowerExpression::CanExpand() const {
  if (TBinaryOperationsExpression::CanExpand()) return true;
  if (OperationCount() != 1 || !FOperands[0] || !FOperands[1]) return false;
  const TBaseExpression* b = FOperands[0]->This();
  if (ProductBase(b) != nullptr) return true;
  std::int64_t k = 0;
  return SumBase(b) != nullptr && IntegerAboveOne(FOperands[1].get(), k);
}

PExpression TPowerExpression::Expand() const {
  if (PExpression r = TBinaryOperationsExpression::Expand()) return ExpandFurther(std::move(r));
  if (OperationCount() != 1 || !FOperands[0] || !FOperands[1]) return nullptr;
  const TBaseExpression* b = FOperands[0]->This();
  const TBaseExpression* exponent = FOperands[1].get();
  if (const TProductExpression* p = ProductBase(b)) {
    // (a*b/c)^n = a^n*b^n/c^n
    TExpressionList powers;
    for (const auto& factor : p->Operands()) {
      powers.push_back(MakePower(factor->Copy(false), exponent->Copy(false)));
    }
    return ExpandFurther(CreateBinaryExpression(UString(NotDefinedText), botProduct, p->Operators(),
                                                std::move(powers)));
  }
  std::int64_t k = 0;
  if (const TSumExpression* s = SumBase(b); s != nullptr && IntegerAboveOne(exponent, k)) {
    // m terms to the power k give m^k products: refused before any copy is made.
    const std::size_t m = s->Operands().size();
    std::size_t terms = 1;
    for (std::int64_t i = 0; i < k; ++i) {
      terms *= m;
      CheckExpansionSize(terms);
    }
    TExpressionList copies;
    for (std::int64_t i = 0; i < k; ++i) copies.push_back(s->Copy(false));
    return ExpandFurther(MakeBinary(std::move(copies), TUtilities::GetOperatorSign(otMultiply)));
  }
  return nullptr;
}

}  // namespace engine
