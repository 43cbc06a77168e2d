/*
 * Implements TComplex's arithmetic, elementary functions and text, and builds its run-time type
 * handle. Two process-wide settings, the imaginary symbol and snap-to-zero, live in file-local
 * variables that other files read through const references; ComplexStartup resets them. Only
 * Create and Polar snap near-zero parts to 0; the operators and functions build results directly
 * without snapping. Every division by a zero modulus goes through DivisionByZero and raises
 * EZeroDivide. The type handle is built once, lazily, on the first call to TypeOf<TComplex>::Get.
 */
#include "engine/foundation/complex.h"

#include <cmath>
#include <limits>
#include <type_traits>
#include <vector>

#include "engine/foundation/numeric.h"
#include "engine/foundation/real_text.h"
#include "engine/runtime/exceptions.h"
#include "engine/runtime/real_math.h"
#include "engine/runtime/value.h"

namespace engine {

namespace {
UString gImaginarySymbol = u"I";
bool gComplexSnapToZero = true;

constexpr TFloat kInf = std::numeric_limits<TFloat>::infinity();
constexpr TFloat kNaN = std::numeric_limits<TFloat>::quiet_NaN();

[[noreturn]] void DivisionByZero() { throw EZeroDivide(u"Division by zero"); }
}  // namespace

// Read-only views of the two settings; in this file only ComplexStartup writes the values behind
// them.
const UString& ImaginarySymbol = gImaginarySymbol;
const bool& ComplexSnapToZero = gComplexSnapToZero;

void ComplexStartup() {
  gImaginarySymbol = u"I";
  gComplexSnapToZero = true;
}

void ComplexShutdown() {}

// construction

TComplex TComplex::Create(TFloat AReal) { return Create(AReal, 0); }

// Example: with snapping on, Create(1e-15, 2) passes through Reduce and gives {0, 2}.
TComplex TComplex::Create(TFloat AReal, TFloat AImaginary) {
  TComplex z{AReal, AImaginary};
  if (ComplexSnapToZero) z.Reduce();
  return z;
}

// Example: Polar(2, HalfPi) computes a real part of about 1.2e-16 from cos, and Reduce snaps it to
// 0, giving {0, 2}.
TComplex TComplex::Polar(TFloat AModulus, TFloat APhase) {
  TComplex z{AModulus * std::cos(APhase), AModulus * std::sin(APhase)};
  if (ComplexSnapToZero) z.Reduce();
  return z;
}

void TComplex::Reduce() {
  if (engine::IsZero(Re)) Re = 0;
  if (engine::IsZero(Im)) Im = 0;
}

// queries

TFloat TComplex::Modulus() const { return std::sqrt(Re * Re + Im * Im); }
TFloat TComplex::Phase() const { return std::atan2(Im, Re); }
bool TComplex::IsZero() const { return engine::IsZero(Re) && engine::IsZero(Im); }
bool TComplex::IsInfinite() const { return std::isinf(Re) || std::isinf(Im); }
bool TComplex::IsNaN() const { return std::isnan(Re) || std::isnan(Im); }

UString TComplex::ToString() const { return ToString(FormatSettings()); }

// Writes the real part, a sign taken from Im, the magnitude of Im, then the symbol; for Re = 1 and
// Im = -2 that is the text of 1, "-", the text of 2 and "I". A negative zero Im gets "+", because
// -0.0 < 0 is false.
UString TComplex::ToString(const TFormatSettings& settings) const {
  return RealToText(Re, settings.DecimalSeparator) + (Im < 0 ? u"-" : u"+") +
         RealToText(std::fabs(Im), settings.DecimalSeparator) + ImaginarySymbol;
}

TComplex TComplex::PositiveInfinity() { return {kInf, 0}; }
TComplex TComplex::NegativeInfinity() { return {-kInf, 0}; }
TComplex TComplex::NaN() { return {kNaN, kNaN}; }

// elementary functions

TFloat TComplex::Abs(const TComplex& z) { return z.Modulus(); }
TFloat TComplex::AbsSqr(const TComplex& z) { return z.Re * z.Re + z.Im * z.Im; }
TFloat TComplex::Angle(const TComplex& z) { return z.Phase(); }
TComplex TComplex::Conjugate(const TComplex& z) { return {z.Re, -z.Im}; }

// 1/z = (x/d, -y/d), d = x^2 + y^2
TComplex TComplex::Inverse(const TComplex& z) {
  // Worked case: z = 3+4i gives d = 25 and 1/z = {0.12, -0.16}.
  const TFloat d = z.Re * z.Re + z.Im * z.Im;
  if (engine::IsZero(d)) DivisionByZero();
  return {z.Re / d, -(z.Im / d)};
}

// e^z = e^x (cos y, sin y)
TComplex TComplex::Exp(const TComplex& z) {
  // Results are not reduced, so Exp of {0, pi} keeps the tiny imaginary part that sin(pi) leaves.
  const TFloat e = std::exp(z.Re);
  return {e * std::cos(z.Im), e * std::sin(z.Im)};
}

// ln z = (ln |z|, arg z)
TComplex TComplex::Ln(const TComplex& z) {
  // A zero within tolerance gives -infinity instead of the log of a zero modulus; Log10 and Log2
  // follow the same rule.
  if (z.IsZero()) return NegativeInfinity();
  return {std::log(z.Modulus()), z.Phase()};
}

TComplex TComplex::Log10(const TComplex& z) {
  if (z.IsZero()) return NegativeInfinity();
  // Both parts of ln z are multiplied by the same constant, which changes the base of the whole
  // complex logarithm.
  return {std::log(z.Modulus()) * InvLn10, z.Phase() * InvLn10};
}

TComplex TComplex::Log2(const TComplex& z) {
  if (z.IsZero()) return NegativeInfinity();
  return {std::log(z.Modulus()) * InvLn2, z.Phase() * InvLn2};
}

// log_N z = ln z / ln N
TComplex TComplex::LogN(TFloat N, const TComplex& z) {
  // With N = 1, Ln(Create(1)) is {0, 0}, so the division raises EZeroDivide; a zero z with such an
  // N raises in the same way rather than returning -infinity.
  if (z.IsZero() && N > 0 && N != 1) return NegativeInfinity();
  return Ln(z) / Ln(Create(N));
}

// z^2 = (x^2 - y^2, 2xy)
TComplex TComplex::Sqr(const TComplex& z) { return {z.Re * z.Re - z.Im * z.Im, 2 * z.Re * z.Im}; }

// principal root: sqrt z = (sqrt((m + x)/2), y / sqrt(2(m + x))) for x > 0
TComplex TComplex::Sqrt(const TComplex& z) {
  // Example: z = 3+4i gives m = 5 and {2, 1}. For z = -4, m = 4 and s = 1, which gives {0, 2}, so
  // a negative real maps to the positive imaginary axis.
  if (z.IsZero()) return Zero();
  const TFloat m = z.Modulus();
  if (z.Re > 0) return {std::sqrt((m + z.Re) * 0.5), z.Im / std::sqrt((m + z.Re) * 2)};
  const TFloat s = z.Im < 0 ? -1.0 : 1.0;
  return {std::fabs(z.Im) / std::sqrt((m - z.Re) * 2), s * std::sqrt((m - z.Re) * 0.5)};
}

// z^e = exp(e ln z); 0^0 = 1, 0^e = 0
TComplex TComplex::Power(const TComplex& z, const TComplex& e) {
  // Only an exactly zero z skips Ln. A z that is merely near zero still goes through Ln and its
  // tolerance check.
  if (AbsSqr(z) != 0) return Exp(Ln(z) * e);
  return AbsSqr(e) == 0 ? Unity() : Zero();
}
TComplex TComplex::Power(const TComplex& z, TFloat e) { return Power(z, Create(e)); }
TComplex TComplex::Power(TFloat x, const TComplex& e) { return Power(Create(x), e); }

// With a complex d, a zero d raises EZeroDivide inside 1.0 / d.
TComplex TComplex::Root(const TComplex& d, const TComplex& z) { return Power(z, 1.0 / d); }
TComplex TComplex::Root(TFloat d, const TComplex& z) { return Power(z, 1.0 / d); }
TComplex TComplex::Root(const TComplex& d, TFloat x) { return Power(x, 1.0 / d); }

// cos z = (cos x cosh y, -sin x sinh y)
TComplex TComplex::Cos(const TComplex& z) {
  TFloat sh, ch;
  SinhCosh(z.Im, sh, ch);
  return {std::cos(z.Re) * ch, -std::sin(z.Re) * sh};
}

// sin z = (sin x cosh y, cos x sinh y)
TComplex TComplex::Sin(const TComplex& z) {
  TFloat sh, ch;
  SinhCosh(z.Im, sh, ch);
  return {std::sin(z.Re) * ch, std::cos(z.Re) * sh};
}

// tan z = (sin 2x, sinh 2y) / (cos 2x + cosh 2y)
TComplex TComplex::Tan(const TComplex& z) {
  // At HalfPi the denominator cos 2x + cosh 2y is 0, so NaN is returned first. Other points where
  // it vanishes, such as 3pi/2, raise EZeroDivide at the check below.
  if (z == HalfPi()) return NaN();
  TFloat sh, ch;
  SinhCosh(2 * z.Im, sh, ch);
  const TFloat c = std::cos(2 * z.Re) + ch;
  if (engine::IsZero(c)) DivisionByZero();
  return {std::sin(2 * z.Re) / c, sh / c};
}

TComplex TComplex::Cot(const TComplex& z) {
  // Cot, Csc and the reciprocal hyperbolic functions return NaN at zero instead of raising from
  // the division.
  if (z.IsZero()) return NaN();
  return Cos(z) / Sin(z);
}

TComplex TComplex::Csc(const TComplex& z) {
  if (z.IsZero()) return NaN();
  return Unity() / Sin(z);
}

TComplex TComplex::Sec(const TComplex& z) {
  if (z == HalfPi()) return NaN();
  return Unity() / Cos(z);
}

// arccos z = pi/2 + i ln(iz + sqrt(1 - z^2))
TComplex TComplex::ArcCos(const TComplex& z) {
  return HalfPi() + I() * Ln(I() * z + Sqrt(1.0 - Sqr(z)));
}

// arcsin z = -i ln(iz + sqrt(1 - z^2))
TComplex TComplex::ArcSin(const TComplex& z) {
  return NegativeI() * Ln(I() * z + Sqrt(1.0 - Sqr(z)));
}

// arctan z = (i/2) (ln(1 - iz) - ln(1 + iz))
TComplex TComplex::ArcTan(const TComplex& z) {
  return (I() * 0.5) * (Ln(1.0 - I() * z) - Ln(1.0 + I() * z));
}

// arccot z = arctan(1/z); arccot 0 = pi/2 (1/z would raise there)
TComplex TComplex::ArcCot(const TComplex& z) {
  // ArcCsc and ArcSec return NaN at zero instead.
  if (z.IsZero()) return HalfPi();
  return ArcTan(Inverse(z));
}

TComplex TComplex::ArcCsc(const TComplex& z) {
  if (z.IsZero()) return NaN();
  return ArcSin(Inverse(z));
}

TComplex TComplex::ArcSec(const TComplex& z) {
  if (z.IsZero()) return NaN();
  return ArcCos(Inverse(z));
}

// cosh z = (cosh x cos y, sinh x sin y)
TComplex TComplex::CosH(const TComplex& z) {
  TFloat sh, ch;
  SinhCosh(z.Re, sh, ch);
  return {ch * std::cos(z.Im), sh * std::sin(z.Im)};
}

// sinh z = (sinh x cos y, cosh x sin y)
TComplex TComplex::SinH(const TComplex& z) {
  TFloat sh, ch;
  SinhCosh(z.Re, sh, ch);
  return {sh * std::cos(z.Im), ch * std::sin(z.Im)};
}

TComplex TComplex::TanH(const TComplex& z) {
  // TanH returns exactly zero at zero, without dividing.
  if (z.IsZero()) return Zero();
  return SinH(z) / CosH(z);
}

TComplex TComplex::CotH(const TComplex& z) {
  if (z.IsZero()) return NaN();
  return Inverse(TanH(z));
}

TComplex TComplex::CscH(const TComplex& z) {
  if (z.IsZero()) return NaN();
  return Inverse(SinH(z));
}

TComplex TComplex::SecH(const TComplex& z) { return Inverse(CosH(z)); }

// arccosh z = ln(z + sqrt(z - 1) sqrt(z + 1))
TComplex TComplex::ArcCosH(const TComplex& z) { return Ln(z + Sqrt(z - 1.0) * Sqrt(z + 1.0)); }

// arcsinh z = -i arcsin(iz)
TComplex TComplex::ArcSinH(const TComplex& z) { return ArcSin(z * I()) * NegativeI(); }

// arctanh z = -i arctan(iz)
TComplex TComplex::ArcTanH(const TComplex& z) {
  // At exactly ±1 (within tolerance) the result is a fixed real infinity, and the general formula
  // is not used.
  if (z == Unity()) return PositiveInfinity();
  if (z == NegativeUnity()) return NegativeInfinity();
  return ArcTan(z * I()) * NegativeI();
}

TComplex TComplex::ArcCotH(const TComplex& z) {
  if (z == Unity()) return PositiveInfinity();
  if (z == NegativeUnity()) return NegativeInfinity();
  return ArcTanH(Inverse(z));
}

TComplex TComplex::ArcCscH(const TComplex& z) {
  if (z.IsZero()) return NaN();
  return ArcSinH(Inverse(z));
}

TComplex TComplex::ArcSecH(const TComplex& z) {
  // ArcSecH returns +infinity at zero, where its siblings return NaN.
  if (z.IsZero()) return PositiveInfinity();
  return ArcCosH(Inverse(z));
}

// operators

bool operator==(const TComplex& a, const TComplex& b) {
  // SameValue compares each part within the shared tolerance, so the z == HalfPi() and z ==
  // Unity() tests above match nearby values too.
  return SameValue(a.Re, b.Re) && SameValue(a.Im, b.Im);
}
bool operator!=(const TComplex& a, const TComplex& b) { return !(a == b); }

TComplex operator+(const TComplex& a, const TComplex& b) { return {a.Re + b.Re, a.Im + b.Im}; }
TComplex operator+(TFloat r, const TComplex& b) { return {r + b.Re, b.Im}; }
TComplex operator+(const TComplex& a, TFloat r) { return {a.Re + r, a.Im}; }

TComplex operator-(const TComplex& a, const TComplex& b) { return {a.Re - b.Re, a.Im - b.Im}; }
TComplex operator-(TFloat r, const TComplex& b) { return {r - b.Re, -b.Im}; }
TComplex operator-(const TComplex& a, TFloat r) { return {a.Re - r, a.Im}; }

// (x1 x2 - y1 y2, x1 y2 + y1 x2)
TComplex operator*(const TComplex& a, const TComplex& b) {
  return {a.Re * b.Re - a.Im * b.Im, a.Re * b.Im + a.Im * b.Re};
}
TComplex operator*(TFloat r, const TComplex& b) { return {r * b.Re, r * b.Im}; }
TComplex operator*(const TComplex& a, TFloat r) { return {a.Re * r, a.Im * r}; }

// ((x1 x2 + y1 y2)/d, (y1 x2 - x1 y2)/d), d = x2^2 + y2^2
TComplex operator/(const TComplex& a, const TComplex& b) {
  const TFloat d = b.Re * b.Re + b.Im * b.Im;
  // IsZero is applied to the squared modulus. A divisor with a modulus near 1e-6 therefore counts
  // as zero when the tolerance is 1e-12.
  if (IsZero(d)) DivisionByZero();
  return {(a.Re * b.Re + a.Im * b.Im) / d, (a.Im * b.Re - a.Re * b.Im) / d};
}
// r/z = (r x/d, -(r y)/d)
TComplex operator/(TFloat r, const TComplex& b) {
  const TFloat d = b.Re * b.Re + b.Im * b.Im;
  if (IsZero(d)) DivisionByZero();
  return {r * b.Re / d, -(r * b.Im) / d};
}
TComplex operator/(const TComplex& a, TFloat r) {
  if (IsZero(r)) DivisionByZero();
  return {a.Re / r, a.Im / r};
}

TComplex operator-(const TComplex& a) { return {-a.Re, -a.Im}; }

// The type handle and its declared operators, in declaration order.

namespace {
template <class T>
PTypeInfo HandleOf(PTypeInfo complexHandle) {
  if constexpr (std::is_same_v<T, TComplex>)
    return complexHandle;
  else
    return TypeOf<T>::Get();
}

// Each Invoke checks its operand count first, so a wrong count raises EArgumentException before
// any operand is read.
void CheckOperands(const std::vector<TValue>& operands, std::size_t count) {
  if (operands.size() != count)
    throw EArgumentException(u"Operator of TComplex expects " + IntToStr(count) +
                             u" operand(s), got " + IntToStr(operands.size()));
}

// The result type R comes from f itself, so for example the equality operators register a bool
// result while the arithmetic ones register TComplex.
template <class A, class B, class F>
void AddBinary(TypeInfo& info, const char16_t* name, F f) {
  using R = decltype(f(std::declval<A>(), std::declval<B>()));
  TRecordOperator op;
  op.Name = name;
  op.Parameters = {HandleOf<A>(&info), HandleOf<B>(&info)};
  op.Result = HandleOf<R>(&info);
  // f is captured by value, so the operator entry stays usable after registration returns.
  op.Invoke = [f](const std::vector<TValue>& a) {
    CheckOperands(a, 2);
    return TValue::From<R>(f(a[0].AsType<A>(), a[1].AsType<B>()));
  };
  info.Operators.push_back(std::move(op));
}

// The three forms of an arithmetic operator: complex-complex, real-complex, complex-real.
template <class F>
void AddArithmetic(TypeInfo& info, const char16_t* name, F f) {
  // The generic lambdas given to AddArithmetic resolve to the matching operator overload for each
  // pair of types, so each call adds three entries.
  AddBinary<TComplex, TComplex>(info, name,
                                [f](const TComplex& a, const TComplex& b) { return f(a, b); });
  AddBinary<TFloat, TComplex>(info, name, [f](TFloat a, const TComplex& b) { return f(a, b); });
  AddBinary<TComplex, TFloat>(info, name, [f](const TComplex& a, TFloat b) { return f(a, b); });
}
}  // namespace

PTypeInfo TypeOf<TComplex>::Get() {
  // The order of the operators is their declaration order: equality, inequality, then addition,
  // subtraction, multiplication and division in three forms each, then negation, 15 entries in
  // all.
  static const PTypeInfo handle = [] {
    TypeInfo& info = *MakeRecordType(u"TComplex");
    AddBinary<TComplex, TComplex>(info, u"&op_Equality",
                                  [](const TComplex& a, const TComplex& b) { return a == b; });
    AddBinary<TComplex, TComplex>(info, u"&op_Inequality",
                                  [](const TComplex& a, const TComplex& b) { return a != b; });
    AddArithmetic(info, u"&op_Addition", [](const auto& a, const auto& b) { return a + b; });
    AddArithmetic(info, u"&op_Subtraction", [](const auto& a, const auto& b) { return a - b; });
    AddArithmetic(info, u"&op_Multiply", [](const auto& a, const auto& b) { return a * b; });
    AddArithmetic(info, u"&op_Division", [](const auto& a, const auto& b) { return a / b; });
    TRecordOperator neg;
    neg.Name = u"&op_UnaryNegation";
    // Negation takes one parameter, so the handle appears once in Parameters.
    neg.Parameters = {&info};
    neg.Result = &info;
    neg.Invoke = [](const std::vector<TValue>& a) {
      CheckOperands(a, 1);
      return TValue::From<TComplex>(-a[0].AsType<TComplex>());
    };
    info.Operators.push_back(std::move(neg));
    return static_cast<PTypeInfo>(&info);
  }();
  return handle;
}

}  // namespace engine
