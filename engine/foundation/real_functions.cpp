// The transcendental and algebraic real functions, and the registration of all 40.
#include "engine/foundation/real_functions.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/foundation/numeric.h"
#include "engine/foundation/utilities.h"
#include "engine/runtime/class_list.h"

namespace engine {

ZV_CLASS_DEF(TSine, TRealElementaryFunction)
ZV_CLASS_DEF(TCosine, TRealElementaryFunction)
ZV_CLASS_DEF(TTangent, TRealElementaryFunction)
ZV_CLASS_DEF(TCotangent, TRealElementaryFunction)
ZV_CLASS_DEF(TSecant, TRealElementaryFunction)
ZV_CLASS_DEF(TCosecant, TRealElementaryFunction)
ZV_CLASS_DEF(TArcsine, TRealElementaryFunction)
ZV_CLASS_DEF(TArccosine, TRealElementaryFunction)
ZV_CLASS_DEF(TArctangent, TRealElementaryFunction)
ZV_CLASS_DEF(TArccotangent, TRealElementaryFunction)
ZV_CLASS_DEF(TArcsecant, TRealElementaryFunction)
ZV_CLASS_DEF(TArccosecant, TRealElementaryFunction)
ZV_CLASS_DEF(THyperbolicSine, TRealElementaryFunction)
ZV_CLASS_DEF(THyperbolicCosine, TRealElementaryFunction)
ZV_CLASS_DEF(THyperbolicTangent, TRealElementaryFunction)
ZV_CLASS_DEF(THyperbolicCotangent, TRealElementaryFunction)
ZV_CLASS_DEF(THyperbolicSecant, TRealElementaryFunction)
ZV_CLASS_DEF(THyperbolicCosecant, TRealElementaryFunction)
ZV_CLASS_DEF(THyperbolicArcsine, TRealElementaryFunction)
ZV_CLASS_DEF(THyperbolicArccosine, TRealElementaryFunction)
ZV_CLASS_DEF(THyperbolicArctangent, TRealElementaryFunction)
ZV_CLASS_DEF(THyperbolicArccotangent, TRealElementaryFunction)
ZV_CLASS_DEF(THyperbolicArcsecant, TRealElementaryFunction)
ZV_CLASS_DEF(THyperbolicArcosecant, TRealElementaryFunction)
ZV_CLASS_DEF(TLogarithm, TRealParametricElementaryFunction)
ZV_CLASS_DEF(TNaturalLogarithm, TRealElementaryFunction)
ZV_CLASS_DEF(TDecimalLogarithm, TRealElementaryFunction)
ZV_CLASS_DEF(TBinaryLogarithm, TRealElementaryFunction)
ZV_CLASS_DEF(TExponent, TRealElementaryFunction)
ZV_CLASS_DEF(TSquareRoot, TRealElementaryFunction)
ZV_CLASS_DEF(TNthRoot, TRealParametricElementaryFunction)
ZV_CLASS_DEF(TPower, TRealParametricElementaryFunction)

namespace {
constexpr TFloat kInf = std::numeric_limits<TFloat>::infinity();
constexpr TFloat kHalfPi = 1.5707963267948966;
// Below this magnitude an argument counts as zero for the functions with a pole or a cut-off.
constexpr TFloat kZeroCut = 1e-12;

// Same value within the default tolerance: |x - c| <= max(min(|x|, |c|) * 1e-12, 1e-12).
bool Near(TFloat x, TFloat c) {
  const TFloat eps = std::fmax(std::fmin(std::fabs(x), std::fabs(c)) * 1e-12, 1e-12);
  return x > c ? x - c <= eps : c - x <= eps;
}

TFloat Sinh(TFloat x) {
  if (std::fabs(x) <= kZeroCut) return 0;
  return std::sinh(x);
}
TFloat Cosh(TFloat x) {
  if (std::fabs(x) <= kZeroCut) return 1;
  return std::cosh(x);
}
// Exactly +-1 beyond 23, where the double tanh has reached it anyway.
TFloat Tanh(TFloat x) {
  if (std::fabs(x) > 23) return std::copysign(1.0, x);
  return std::tanh(x);
}
}  // namespace

TFloat TSine::Evaluate(TFloat x) const { return std::sin(x); }
TFloat TCosine::Evaluate(TFloat x) const { return std::cos(x); }
TFloat TTangent::Evaluate(TFloat x) const { return std::tan(x); }
TFloat TCotangent::Evaluate(TFloat x) const { return x == 0 ? kInf : 1 / std::tan(x); }
TFloat TSecant::Evaluate(TFloat x) const { return 1 / std::cos(x); }
TFloat TCosecant::Evaluate(TFloat x) const { return 1 / std::sin(x); }

// arcsin x = atan2(x, sqrt((x + 1)(1 - x)))
TFloat TArcsine::Evaluate(TFloat x) const { return std::atan2(x, std::sqrt((x + 1) * (1 - x))); }
// arccos x = atan2(sqrt((x + 1)(1 - x)), x)
TFloat TArccosine::Evaluate(TFloat x) const { return std::atan2(std::sqrt((x + 1) * (1 - x)), x); }
TFloat TArctangent::Evaluate(TFloat x) const { return std::atan(x); }
// arccot x = arctan(1/x), in (-pi/2, pi/2]
TFloat TArccotangent::Evaluate(TFloat x) const {
  return std::fabs(x) <= kZeroCut ? kHalfPi : std::atan(1 / x);
}
TFloat TArcsecant::Evaluate(TFloat x) const {
  return std::fabs(x) <= kZeroCut ? kInf : std::acos(1 / x);
}
TFloat TArccosecant::Evaluate(TFloat x) const {
  return std::fabs(x) <= kZeroCut ? kInf : std::asin(1 / x);
}

// sinh x = (e^x - e^-x) / 2, through the library's sinh: the difference cancels for small x
TFloat THyperbolicSine::Evaluate(TFloat x) const { return Sinh(x); }
// cosh x = (e^x + e^-x) / 2
TFloat THyperbolicCosine::Evaluate(TFloat x) const { return Cosh(x); }
TFloat THyperbolicTangent::Evaluate(TFloat x) const { return Tanh(x); }
TFloat THyperbolicCotangent::Evaluate(TFloat x) const { return 1 / Tanh(x); }
TFloat THyperbolicSecant::Evaluate(TFloat x) const { return 1 / Cosh(x); }
TFloat THyperbolicCosecant::Evaluate(TFloat x) const { return 1 / Sinh(x); }

// The inverse hyperbolic functions are the logarithms ln(x + sqrt(x^2 + 1)), ln(x + sqrt(x^2 - 1))
// and ln((1 + x)/(1 - x)) / 2 and their reciprocal-argument forms, evaluated through the library
// functions: written out, the sum cancels for large negative x (arsinh(-1e8) became -INF), the
// square overflows (arcsch(1e200)) and the quotient loses the digits of a small x (artanh(1e-10)).
// arsinh x = ln(x + sqrt(x^2 + 1))
TFloat THyperbolicArcsine::Evaluate(TFloat x) const { return std::asinh(x); }
// arcosh x = ln(x + sqrt(x^2 - 1)); NaN below 1
TFloat THyperbolicArccosine::Evaluate(TFloat x) const { return std::acosh(x); }
// artanh x = ln((x + 1)/(1 - x)) / 2
TFloat THyperbolicArctangent::Evaluate(TFloat x) const {
  if (Near(x, 1)) return kInf;
  if (Near(x, -1)) return -kInf;
  return std::atanh(x);
}
// arcoth x = ln((x + 1)/(x - 1)) / 2 = ln(1 + 2/(|x| - 1)) / 2 with the sign of x; |x| - 1 is
// exact near 1
TFloat THyperbolicArccotangent::Evaluate(TFloat x) const {
  if (Near(x, 1)) return kInf;
  if (Near(x, -1)) return -kInf;
  return std::copysign(std::log1p(2 / (std::fabs(x) - 1)) / 2, x);
}
// arsech x = ln((sqrt(1 - x^2) + 1)/x) = ln(1 + ((1 - x) + sqrt((1 - x)(1 + x)))/x); 1 - x is
// exact near 1, where 1 - x^2 would cancel
TFloat THyperbolicArcsecant::Evaluate(TFloat x) const {
  if (std::fabs(x) <= kZeroCut) return kInf;
  if (Near(x, 1)) return 0;
  return std::log1p(((1 - x) + std::sqrt((1 - x) * (1 + x))) / x);
}
// arcsch x = ln(1/x + sqrt(1/x^2 + 1)) = arsinh(1/x)
TFloat THyperbolicArcosecant::Evaluate(TFloat x) const {
  if (std::fabs(x) <= kZeroCut) return kInf;
  return std::asinh(1 / x);
}

// log{p}(x) = ln x / ln p
TFloat TLogarithm::Evaluate(TFloat p, TFloat x) const { return std::log(x) / std::log(p); }
TFloat TNaturalLogarithm::Evaluate(TFloat x) const { return std::log(x); }
TFloat TDecimalLogarithm::Evaluate(TFloat x) const { return std::log(x) * 0.4342944819032518; }
TFloat TBinaryLogarithm::Evaluate(TFloat x) const { return std::log(x) * 1.4426950408889634; }
TFloat TExponent::Evaluate(TFloat x) const { return std::exp(x); }
TFloat TSquareRoot::Evaluate(TFloat x) const { return std::sqrt(x); }

// root{n}(x) for an integral degree n; an odd root of a negative number is negative.
TFloat TNthRoot::Evaluate(TFloat p, TFloat x) const {
  TUtilities::CheckIntegerArgument(p, u"root");
  std::int64_t n = 0;
  TUtilities::IsInteger(p, n);
  if (n >= std::numeric_limits<std::int32_t>::min() &&
      n <= std::numeric_limits<std::int32_t>::max())
    return SafeRoot(static_cast<std::int32_t>(n), x);
  // A degree beyond 32 bits: the same rule with the degree kept as a real.
  const TFloat e = 1 / static_cast<TFloat>(n);
  if (x < 0 && (n & 1) != 0) return -std::pow(-x, e);
  return std::pow(x, e);
}

// pow{p}(x) = x^p, the same value as the operator x^p.
TFloat TPower::Evaluate(TFloat p, TFloat x) const { return SafePower(x, p); }

void RegisterRealFunctions() {
  using namespace functions_special;
  for (TClass c : {TAbsolute::StaticClass(),
                   TSignum::StaticClass(),
                   TDelta::StaticClass(),
                   THeaviside::StaticClass(),
                   TCeiling::StaticClass(),
                   TFloor::StaticClass(),
                   TFraction::StaticClass(),
                   TRealIfBase::StaticClass(),
                   TRealIf::StaticClass(),
                   TSine::StaticClass(),
                   TCosine::StaticClass(),
                   TTangent::StaticClass(),
                   TCotangent::StaticClass(),
                   TSecant::StaticClass(),
                   TCosecant::StaticClass(),
                   TArcsine::StaticClass(),
                   TArccosine::StaticClass(),
                   TArctangent::StaticClass(),
                   TArccotangent::StaticClass(),
                   TArcsecant::StaticClass(),
                   TArccosecant::StaticClass(),
                   THyperbolicSine::StaticClass(),
                   THyperbolicCosine::StaticClass(),
                   THyperbolicTangent::StaticClass(),
                   THyperbolicCotangent::StaticClass(),
                   THyperbolicSecant::StaticClass(),
                   THyperbolicCosecant::StaticClass(),
                   THyperbolicArcsine::StaticClass(),
                   THyperbolicArccosine::StaticClass(),
                   THyperbolicArctangent::StaticClass(),
                   THyperbolicArccotangent::StaticClass(),
                   THyperbolicArcsecant::StaticClass(),
                   THyperbolicArcosecant::StaticClass(),
                   TLogarithm::StaticClass(),
                   TNaturalLogarithm::StaticClass(),
                   TDecimalLogarithm::StaticClass(),
                   TBinaryLogarithm::StaticClass(),
                   TExponent::StaticClass(),
                   TSquareRoot::StaticClass(),
                   TNthRoot::StaticClass(),
                   TPower::StaticClass()})
    RegisterProgramClass(c);
}

}  // namespace engine
