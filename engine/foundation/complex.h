// The engine's complex number: a value record of two reals with constants, arithmetic,
// the elementary functions and text. Its declared operators are also listed on its type
// handle under the run-time operator names ("&op_Addition", ...) for the run-time search.
#pragma once

#include "engine/runtime/format_settings.h"
#include "engine/runtime/type_info.h"
#include "engine/runtime/ustring.h"

namespace engine {

// Suffix of the imaginary unit in written numbers ("I").
extern const UString& ImaginarySymbol;
// While true, Create and Polar snap parts of magnitude at most 1e-12 to exactly 0.
extern const bool& ComplexSnapToZero;

struct TComplex {
  TFloat Re = 0;
  TFloat Im = 0;

  // construction (Reduce applied while ComplexSnapToZero)
  static TComplex Create(TFloat AReal);
  static TComplex Create(TFloat AReal, TFloat AImaginary);
  static TComplex Polar(TFloat AModulus, TFloat APhase);
  void Reduce();

  // queries
  TFloat Modulus() const;
  TFloat Phase() const;
  bool IsZero() const;
  bool IsInfinite() const;
  bool IsNaN() const;
  UString ToString() const;  // with the process-wide number format
  UString ToString(const TFormatSettings& settings) const;

  // constants (no Reduce)
  static TComplex Zero() { return {0, 0}; }
  static TComplex Unity() { return {1, 0}; }
  static TComplex NegativeUnity() { return {-1, 0}; }
  static TComplex I() { return {0, 1}; }
  static TComplex NegativeI() { return {0, -1}; }
  static TComplex PositiveInfinity();
  static TComplex NegativeInfinity();
  static TComplex NaN();
  static TComplex HalfPi() { return {1.5707963267948966, 0}; }

  // elementary functions
  static TFloat Abs(const TComplex& z);
  static TFloat AbsSqr(const TComplex& z);
  static TFloat Angle(const TComplex& z);
  static TComplex Conjugate(const TComplex& z);
  static TComplex Inverse(const TComplex& z);  // raises EZeroDivide for a zero modulus
  static TComplex Exp(const TComplex& z);
  static TComplex Ln(const TComplex& z);
  static TComplex Log10(const TComplex& z);
  static TComplex Log2(const TComplex& z);
  static TComplex LogN(TFloat N, const TComplex& z);
  static TComplex Sqr(const TComplex& z);
  static TComplex Sqrt(const TComplex& z);
  static TComplex Power(const TComplex& z, const TComplex& e);
  static TComplex Power(const TComplex& z, TFloat e);
  static TComplex Power(TFloat x, const TComplex& e);
  static TComplex Root(const TComplex& d, const TComplex& z);
  static TComplex Root(TFloat d, const TComplex& z);
  static TComplex Root(const TComplex& d, TFloat x);
  static TComplex Cos(const TComplex& z);
  static TComplex Sin(const TComplex& z);
  static TComplex Tan(const TComplex& z);
  static TComplex Cot(const TComplex& z);
  static TComplex Csc(const TComplex& z);
  static TComplex Sec(const TComplex& z);
  static TComplex ArcCos(const TComplex& z);
  static TComplex ArcSin(const TComplex& z);
  static TComplex ArcTan(const TComplex& z);
  static TComplex ArcCot(const TComplex& z);
  static TComplex ArcCsc(const TComplex& z);
  static TComplex ArcSec(const TComplex& z);
  static TComplex CosH(const TComplex& z);
  static TComplex SinH(const TComplex& z);
  static TComplex TanH(const TComplex& z);
  static TComplex CotH(const TComplex& z);
  static TComplex CscH(const TComplex& z);
  static TComplex SecH(const TComplex& z);
  static TComplex ArcCosH(const TComplex& z);
  static TComplex ArcSinH(const TComplex& z);
  static TComplex ArcTanH(const TComplex& z);
  static TComplex ArcCotH(const TComplex& z);
  static TComplex ArcCscH(const TComplex& z);
  static TComplex ArcSecH(const TComplex& z);
};

// Equality within the default tolerance of each part (never for NaN).
bool operator==(const TComplex& a, const TComplex& b);
bool operator!=(const TComplex& a, const TComplex& b);
TComplex operator+(const TComplex& a, const TComplex& b);
TComplex operator+(TFloat r, const TComplex& b);
TComplex operator+(const TComplex& a, TFloat r);
TComplex operator-(const TComplex& a, const TComplex& b);
TComplex operator-(TFloat r, const TComplex& b);
TComplex operator-(const TComplex& a, TFloat r);
TComplex operator*(const TComplex& a, const TComplex& b);
TComplex operator*(TFloat r, const TComplex& b);
TComplex operator*(const TComplex& a, TFloat r);
// The divisions raise EZeroDivide "Division by zero" when the divisor is zero within 1e-12.
TComplex operator/(const TComplex& a, const TComplex& b);
TComplex operator/(TFloat r, const TComplex& b);
TComplex operator/(const TComplex& a, TFloat r);
TComplex operator-(const TComplex& a);

template <>
struct TypeOf<TComplex> {
  static PTypeInfo Get();  // record "TComplex" with its declared operators
};

// Start-up: sets the imaginary symbol and snapping and lists the operators on the handle.
void ComplexStartup();
void ComplexShutdown();

}  // namespace engine
