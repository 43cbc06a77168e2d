// The engine's own operators: arithmetic, comparison and logic on reals (TFloat) and Booleans.
// Real arithmetic is IEEE with every floating-point exception masked: 1/0 is +INF, 0/0 NaN.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/foundation/operators.h"

namespace engine {

// Binary real arithmetic: both operands read as reals (empty reads 0).
#define ZV_REAL_BINARY_OPERATOR(Name, Parent)                                             \
  class Name : public Parent {                                                            \
    ZV_CLASS_DECL(Name)                                                                   \
   public:                                                                                \
    PTypeInfo DefineOperand1Type() const override;                                        \
    PTypeInfo DefineOperand2Type() const override;                                        \
    PTypeInfo DefineReturnType() const override;                                          \
    TValue EvaluateValues(const TValue& operand1, const TValue& operand2) const override; \
    TRealKernel RealKernel() const override;                                              \
    static bool IsRealized() { return true; }                                             \
  };
#define ZV_REAL_UNARY_OPERATOR(Name, Parent)                    \
  class Name : public Parent {                                  \
    ZV_CLASS_DECL(Name)                                         \
   public:                                                      \
    PTypeInfo DefineOperandType() const override;               \
    PTypeInfo DefineReturnType() const override;                \
    TValue EvaluateValue(const TValue& operand) const override; \
    TRealKernel RealKernel() const override;                    \
    static bool IsRealized() { return true; }                   \
  };
// Classes on a generic kind base: only Evaluate.
#define ZV_TYPED_OPERATOR(Name, Parent, Result, ...) \
  class Name : public Parent {                       \
    ZV_CLASS_DECL(Name)                              \
   public:                                           \
    Result Evaluate(__VA_ARGS__) const override;     \
    static bool IsRealized() { return true; }        \
  };

ZV_REAL_BINARY_OPERATOR(TRealAdd, TAddOperator)
ZV_REAL_BINARY_OPERATOR(TRealSubtract, TSubtractOperator)
ZV_REAL_BINARY_OPERATOR(TRealMultiply, TMultiplyOperator)
ZV_REAL_BINARY_OPERATOR(TRealDivide, TDivideOperator)
ZV_REAL_BINARY_OPERATOR(TRealPower, TPowerOperator)
ZV_REAL_UNARY_OPERATOR(TRealMinus, TMinusOperator)
ZV_REAL_UNARY_OPERATOR(TRealFactorial, TFactorialOperator)

using TRealSquareRootBase = TGenericSquareRootOperator<TFloat, TFloat>;
class TRealSquareRoot : public TRealSquareRootBase {
  ZV_CLASS_DECL(TRealSquareRoot)
 public:
  TFloat Evaluate(const TFloat& x) const override;
  TRealKernel RealKernel() const override;
  static bool IsRealized() { return true; }
};

ZV_REAL_UNARY_OPERATOR(TRealAbsolute, TAbsoluteOperator)

using TRealIdenticallyBase = TGenericIdenticallyOperator<TFloat, TFloat>;
using TRealApproximatelyBase = TGenericApproximatelyOperator<TFloat, TFloat>;
using TRealNotequalBase = TGenericNotequalOperator<TFloat, TFloat>;
using TRealGreaterBase = TGenericGreaterOperator<TFloat, TFloat>;
using TRealLessBase = TGenericLessOperator<TFloat, TFloat>;
using TRealGreaterorequalBase = TGenericGreaterorequalOperator<TFloat, TFloat>;
using TRealLessorequalBase = TGenericLessorequalOperator<TFloat, TFloat>;
ZV_TYPED_OPERATOR(TRealIdentically, TRealIdenticallyBase, bool, const TFloat& a, const TFloat& b)
ZV_TYPED_OPERATOR(TRealApproximately, TRealApproximatelyBase, bool, const TFloat& a,
                  const TFloat& b)
ZV_TYPED_OPERATOR(TRealNotequal, TRealNotequalBase, bool, const TFloat& a, const TFloat& b)
ZV_TYPED_OPERATOR(TRealGreater, TRealGreaterBase, bool, const TFloat& a, const TFloat& b)
ZV_TYPED_OPERATOR(TRealLess, TRealLessBase, bool, const TFloat& a, const TFloat& b)
ZV_TYPED_OPERATOR(TRealGreaterorequal, TRealGreaterorequalBase, bool, const TFloat& a,
                  const TFloat& b)
ZV_TYPED_OPERATOR(TRealLessorequal, TRealLessorequalBase, bool, const TFloat& a, const TFloat& b)

using TBooleanNotBase = TGenericNotOperator<bool>;
using TBooleanAndBase = TGenericAndOperator<bool, bool>;
using TBooleanOrBase = TGenericOrOperator<bool, bool>;
using TRealQuestionBase = TGenericQuestionOperator<TFloat, bool>;
using TBooleanNumberBase = TGenericNumberOperator<bool, TFloat>;
ZV_TYPED_OPERATOR(TBooleanNotOperator, TBooleanNotBase, bool, const bool& x)
ZV_TYPED_OPERATOR(TBooleanAndOperator, TBooleanAndBase, bool, const bool& a, const bool& b)
ZV_TYPED_OPERATOR(TBooleanOrOperator, TBooleanOrBase, bool, const bool& a, const bool& b)
ZV_TYPED_OPERATOR(TRealQuestionOperator, TRealQuestionBase, bool, const TFloat& x)
ZV_TYPED_OPERATOR(TBooleanNumberOperator, TBooleanNumberBase, TFloat, const bool& x)

#undef ZV_REAL_BINARY_OPERATOR
#undef ZV_REAL_UNARY_OPERATOR
#undef ZV_TYPED_OPERATOR

// Registers the generic bases the operators use, then the 21 operators in their fixed order.
void RegisterRealOperators();

// a^n for n = 2, 3 or 4 as products when every product is exact: the power of the written rule
// (the library's pow, not correctly rounded in every case) is then that exact value too, and the
// products cost a fraction of a pow call. They are exact when the odd part m of a's significand
// has m^n below 2^53. Zero, subnormal and non-finite a, and products below 2^-969 (near the
// subnormal range) or beyond the double range, are left to pow. Inline: the power operator's
// kernel and the flat programs of formulas both take this road on every calculation.
inline bool ExactSmallPower(TFloat a, int n, TFloat& r) {
  // the largest m with m^n below 2^53, for n = 2, 3, 4
  static constexpr std::uint64_t kLimits[] = {0, 0, 94906265, 208063, 9741};
  std::uint64_t bits = 0;
  std::memcpy(&bits, &a, sizeof bits);
  const std::uint64_t exponent = (bits >> 52) & 0x7FF;
  if (exponent == 0 || exponent == 0x7FF) return false;
  std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
  m >>= std::countr_zero(m);
  if (m > kLimits[n]) return false;
  TFloat p = a;
  for (int i = 1; i < n; ++i) {
    const TFloat q = p * a;
    if (!(std::fabs(q) >= 0x1p-969) || std::isinf(q)) return false;
    p = q;
  }
  r = p;
  return true;
}

}  // namespace engine
