// Exact rational numbers of two 64-bit integers, kept in lowest terms with a positive
// denominator; arithmetic and comparisons among fractions and mixed with reals.
#pragma once

#include <cstdint>

#include "engine/runtime/type_info.h"
#include "engine/runtime/ustring.h"

namespace engine {

class TFraction {
 public:
  // Raises EZeroDivide "Zero denominator not allowed" for d = 0, and EZovezudi when the
  // reduced fraction does not fit in 64 bits.
  static TFraction Create(std::int64_t n, std::int64_t d);
  static TFraction Create(std::int64_t n);  // n/1
  static TFraction Create(std::int32_t n) { return Create(static_cast<std::int64_t>(n)); }
  // The nearest simple fraction by continued fractions (0.75 -> 3/4); NaN and the
  // infinities give the named values; a finite real beyond 64 bits raises EZovezudi.
  static TFraction Create(TFloat x);

  // named values; only these have a zero denominator
  static TFraction Zero() { return TFraction(0, 1); }
  static TFraction Unity() { return TFraction(1, 1); }
  static TFraction PositiveInfinity() { return TFraction(1, 0); }
  static TFraction NegativeInfinity() { return TFraction(-1, 0); }
  static TFraction NaN() { return TFraction(0, 0); }

  std::int64_t Numerator() const { return FNumerator; }
  std::int64_t Denominator() const { return FDenominator; }

  TFloat ToFloat() const;
  TFraction Negate() const;
  TFraction Reverse() const;  // the reciprocal; raises for zero
  bool Equals(const TFraction& that) const;
  // 0 when equal; 1 when self > that by cross-multiplication; -1 otherwise
  int CompareTo(const TFraction& that) const;
  UString ToString() const;  // "3/4", "-1/1", "0/1"

 private:
  TFraction(std::int64_t n, std::int64_t d) : FNumerator(n), FDenominator(d) {}
  // Normalises the sign, reduces by the gcd and checks the 64-bit range.
  static TFraction Reduced(__int128 n, __int128 d);
  friend TFraction operator+(const TFraction& a, const TFraction& b);
  friend TFraction operator-(const TFraction& a, const TFraction& b);
  friend TFraction operator*(const TFraction& a, const TFraction& b);

  std::int64_t FNumerator = 0;
  std::int64_t FDenominator = 1;
};

TFraction operator+(const TFraction& a, const TFraction& b);
TFloat operator+(const TFraction& a, TFloat x);
TFloat operator+(TFloat x, const TFraction& b);
TFraction operator-(const TFraction& a, const TFraction& b);
TFloat operator-(const TFraction& a, TFloat x);
TFloat operator-(TFloat x, const TFraction& b);
TFraction operator*(const TFraction& a, const TFraction& b);
TFloat operator*(const TFraction& a, TFloat x);
TFloat operator*(TFloat x, const TFraction& b);
TFraction operator/(const TFraction& a, const TFraction& b);
TFloat operator/(const TFraction& a, TFloat x);
TFloat operator/(TFloat x, const TFraction& b);
TFraction operator-(const TFraction& a);
bool operator==(const TFraction& a, const TFraction& b);
bool operator==(const TFraction& a, TFloat x);
bool operator==(TFloat x, const TFraction& b);
bool operator!=(const TFraction& a, const TFraction& b);
bool operator!=(const TFraction& a, TFloat x);
bool operator!=(TFloat x, const TFraction& b);
bool operator>(const TFraction& a, const TFraction& b);
bool operator>(const TFraction& a, TFloat x);
bool operator>(TFloat x, const TFraction& b);
bool operator<(const TFraction& a, const TFraction& b);
bool operator<(const TFraction& a, TFloat x);
bool operator<(TFloat x, const TFraction& b);
bool operator>=(const TFraction& a, const TFraction& b);
bool operator>=(const TFraction& a, TFloat x);
bool operator>=(TFloat x, const TFraction& b);
bool operator<=(const TFraction& a, const TFraction& b);
bool operator<=(const TFraction& a, TFloat x);
bool operator<=(TFloat x, const TFraction& b);

}  // namespace engine
