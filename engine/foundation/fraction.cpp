/*
 * Implements exact rational arithmetic on pairs of 64-bit integers. Every fraction built from
 * arbitrary parts passes through Reduced, which moves the sign to the numerator, divides by the
 * gcd and checks that both parts fit back into 64 bits. The fraction operators form their
 * intermediate products in 128 bits and hand them to Reduced. Comparisons between fractions rely
 * on that reduced form, while operators mixed with a real convert the fraction with ToFloat and
 * give an inexact real.
 */
#include "engine/foundation/fraction.h"

#include <cmath>
#include <limits>

#include "engine/foundation/numeric.h"
#include "engine/foundation/zovezudi_exceptions.h"
#include "engine/runtime/exceptions.h"

namespace engine {

namespace {
// The 64-bit bounds, held as 128-bit values for the range check after reduction.
constexpr __int128 kInt64Min = std::numeric_limits<std::int64_t>::min();
constexpr __int128 kInt64Max = std::numeric_limits<std::int64_t>::max();

[[noreturn]] void ZeroDenominator() { throw EZeroDivide(u"Zero denominator not allowed"); }

// Euclid's algorithm; with a non-negative a and a positive b the result is positive, and Gcd128(0,
// 5) gives 5, so 0/5 reduces to 0/1.
__int128 Gcd128(__int128 a, __int128 b) {
  while (b != 0) {
    const __int128 r = a % b;
    a = b;
    b = r;
  }
  return a;
}

// The do-while writes one digit even for zero, so 0 gives "0"; digits are prepended from the
// lowest up.
UString UnsignedText(unsigned __int128 v) {
  UString s;
  do {
    s.insert(s.begin(), static_cast<char16_t>(u'0' + static_cast<int>(v % 10)));
    v /= 10;
  } while (v != 0);
  return s;
}
}  // namespace

// Sums and products of 64-bit fields are formed in 128 bits, so a result that reduces back
// into 64 bits is exact; only a reduced result beyond 64 bits raises.
TFraction TFraction::Reduced(__int128 n, __int128 d) {
  if (d == 0) ZeroDenominator();
  if (d < 0) {
    n = -n;
    d = -d;
  }
  // d is positive here, so g is at least 1 and the divisions below cannot divide by zero.
  const __int128 g = Gcd128(n < 0 ? -n : n, d);
  n /= g;
  d /= g;
  // After the sign move d is positive, so only its upper bound needs checking.
  if (n < kInt64Min || n > kInt64Max || d > kInt64Max)
    throw EZovezudi(u"Fraction out of the 64-bit integer range: " + UString(n < 0 ? u"-" : u"") +
                    UnsignedText(static_cast<unsigned __int128>(n < 0 ? -n : n)) + u"/" +
                    UnsignedText(static_cast<unsigned __int128>(d)));
  return TFraction(static_cast<std::int64_t>(n), static_cast<std::int64_t>(d));
}

TFraction TFraction::Create(std::int64_t n, std::int64_t d) { return Reduced(n, d); }

// n/1 is already in lowest terms with a positive denominator, so Reduced is skipped.
TFraction TFraction::Create(std::int64_t n) { return TFraction(n, 1); }

TFraction TFraction::Create(TFloat x) {
  // NaN and the infinities return the named values directly, since Reduced would reject their zero
  // denominator.
  if (std::isnan(x)) return NaN();
  if (std::isinf(x)) return x > 0 ? PositiveInfinity() : NegativeInfinity();
  std::int64_t num, den;
  if (!ToFraction(x, num, den))
    throw EZovezudi(u"Fraction out of the 64-bit integer range: real value beyond 2^63");
  return Reduced(num, den);
}

TFloat TFraction::ToFloat() const {
  return static_cast<TFloat>(FNumerator) / static_cast<TFloat>(FDenominator);
}

TFraction TFraction::Negate() const {
  // Widened to 128 bits so that negating the 64-bit minimum does not overflow; Reduced then
  // raises, because 2^63 does not fit.
  return Reduced(-static_cast<__int128>(FNumerator), FDenominator);
}

TFraction TFraction::Reverse() const {
  const __int128 n = FNumerator;
  const __int128 sign = n > 0 ? 1 : (n < 0 ? -1 : 0);
  // The sign moves to the new numerator so the denominator stays positive: -3/4 gives Reduced(-4,
  // 3) = -4/3. Zero gives a zero denominator, and Reduced raises EZeroDivide.
  return Reduced(sign * FDenominator, n < 0 ? -n : n);
}

bool TFraction::Equals(const TFraction& that) const {
  // Field equality matches value equality only because every fraction is kept in lowest terms with
  // a positive denominator.
  return FNumerator == that.FNumerator && FDenominator == that.FDenominator;
}

int TFraction::CompareTo(const TFraction& that) const {
  if (Equals(that)) return 0;
  // cross-multiplication in 128 bits cannot overflow
  const __int128 left = static_cast<__int128>(that.FNumerator) * FDenominator;
  const __int128 right = static_cast<__int128>(FNumerator) * that.FDenominator;
  // With positive denominators, this > that exactly when that.num * this.den < this.num *
  // that.den: 1/2 against 1/3 gives 2 < 3, so 1.
  return left < right ? 1 : -1;
}

UString TFraction::ToString() const {
  if (FNumerator == 0) return u"0/1";
  const __int128 n = FNumerator;
  const unsigned __int128 magnitude = static_cast<unsigned __int128>(n < 0 ? -n : n);
  UString s = FNumerator < 0 ? u"-" : u"";
  if (magnitude == static_cast<unsigned __int128>(FDenominator)) return s + u"1/1";
  return s + UnsignedText(magnitude) + u"/" +
         UnsignedText(static_cast<unsigned __int128>(FDenominator));
}

// a/b + c/d = (d a + b c) / (d b)
TFraction operator+(const TFraction& a, const TFraction& b) {
  // 1/6 + 1/4 becomes (4 + 6) / 24 = 10/24, which Reduced turns into 5/12.
  return TFraction::Reduced(static_cast<__int128>(b.FDenominator) * a.FNumerator +
                                static_cast<__int128>(a.FDenominator) * b.FNumerator,
                            static_cast<__int128>(b.FDenominator) * a.FDenominator);
}
TFloat operator+(const TFraction& a, TFloat x) { return a.ToFloat() + x; }
TFloat operator+(TFloat x, const TFraction& b) { return x + b.ToFloat(); }

// a/b - c/d = (d a - b c) / (d b)
TFraction operator-(const TFraction& a, const TFraction& b) {
  return TFraction::Reduced(static_cast<__int128>(b.FDenominator) * a.FNumerator -
                                static_cast<__int128>(a.FDenominator) * b.FNumerator,
                            static_cast<__int128>(b.FDenominator) * a.FDenominator);
}
TFloat operator-(const TFraction& a, TFloat x) { return a.ToFloat() - x; }
TFloat operator-(TFloat x, const TFraction& b) { return x - b.ToFloat(); }

// a/b * c/d = ac / bd
TFraction operator*(const TFraction& a, const TFraction& b) {
  return TFraction::Reduced(static_cast<__int128>(a.FNumerator) * b.FNumerator,
                            static_cast<__int128>(a.FDenominator) * b.FDenominator);
}
TFloat operator*(const TFraction& a, TFloat x) { return a.ToFloat() * x; }
TFloat operator*(TFloat x, const TFraction& b) { return x * b.ToFloat(); }

// Dividing by a zero fraction raises EZeroDivide from Reverse.
TFraction operator/(const TFraction& a, const TFraction& b) { return a * b.Reverse(); }
TFloat operator/(const TFraction& a, TFloat x) { return a.ToFloat() / x; }
TFloat operator/(TFloat x, const TFraction& b) { return x / b.ToFloat(); }

TFraction operator-(const TFraction& a) { return a.Negate(); }

bool operator==(const TFraction& a, const TFraction& b) { return a.Equals(b); }
// Mixed comparisons compare the real quotient, so a fraction beyond double precision may compare
// equal to a nearby real.
bool operator==(const TFraction& a, TFloat x) { return a.ToFloat() == x; }
bool operator==(TFloat x, const TFraction& b) { return x == b.ToFloat(); }
bool operator!=(const TFraction& a, const TFraction& b) { return !a.Equals(b); }
bool operator!=(const TFraction& a, TFloat x) { return !(a.ToFloat() == x); }
bool operator!=(TFloat x, const TFraction& b) { return !(x == b.ToFloat()); }

bool operator>(const TFraction& a, const TFraction& b) { return a.CompareTo(b) > 0; }
bool operator>(const TFraction& a, TFloat x) { return a.ToFloat() > x; }
bool operator>(TFloat x, const TFraction& b) { return x > b.ToFloat(); }
bool operator<(const TFraction& a, const TFraction& b) { return a.CompareTo(b) < 0; }
bool operator<(const TFraction& a, TFloat x) { return a.ToFloat() < x; }
bool operator<(TFloat x, const TFraction& b) { return x < b.ToFloat(); }
bool operator>=(const TFraction& a, const TFraction& b) { return a.CompareTo(b) >= 0; }
bool operator>=(const TFraction& a, TFloat x) { return a.ToFloat() >= x; }
bool operator>=(TFloat x, const TFraction& b) { return x >= b.ToFloat(); }
bool operator<=(const TFraction& a, const TFraction& b) { return a.CompareTo(b) <= 0; }
bool operator<=(const TFraction& a, TFloat x) { return a.ToFloat() <= x; }
bool operator<=(TFloat x, const TFraction& b) { return x <= b.ToFloat(); }

}  // namespace engine
