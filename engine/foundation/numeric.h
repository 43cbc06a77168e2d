// Plain numeric helpers shared by the real operators and functions, the complex numbers,
// the fractions and the type utilities. None keeps state.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/runtime/type_info.h"

namespace engine {

// Constants computed by NumericStartup.
extern const TFloat& Ln10;
extern const TFloat& Ln2;
extern const TFloat& InvLn10;
extern const TFloat& InvLn2;
extern const TFloat& EulerNumber;
inline constexpr TFloat ContinuedFractionTolerance = 1e-15;

// Functions of one and two arguments.
template <class T>
using T1DLambda = std::function<T(T)>;
template <class T>
using T2DLambda = std::function<T(T, T)>;
template <class T>
using T1DFunction = T (*)(T);
template <class T>
using T2DFunction = T (*)(T, T);
template <class T>
using T1DMethod = std::function<T(T)>;
template <class T>
using T2DMethod = std::function<T(T, T)>;

// x^y as the C library's pow gives it (correctly rounded, exact in sign for a negative base and
// an integral exponent: (-2)^3 = -8), with y = 0 giving 1, 0^y = 0 for y > 0 and NaN for a NaN y.
TFloat SafePower(TFloat x, TFloat y);
// n-th root; an odd root of a negative number is negative, an even one NaN.
TFloat SafeRoot(std::int32_t n, TFloat x);
// 2 * 3 * ... * n as a real; 1 for n < 2; +infinity from 171 on.
TFloat Factorial(std::int32_t n);
// 1 at x = 0 (either sign), else 0.
TFloat DeltaFunction(TFloat x);
// 1 for x >= 0, else 0 (NaN gives 0).
TFloat HeavisideFunction(TFloat x);
bool IsEven(std::int32_t n);
// sh = (e - 1/e)/2, ch = (e + 1/e)/2 with e = exp(x).
void SinhCosh(TFloat x, TFloat& sh, TFloat& ch);
// Euclid with the remainder taking the dividend's sign; Gcd(a, 0) = a.
std::int64_t Gcd(std::int64_t a, std::int64_t b);
// Continued-fraction approximation num/den of x (den > 0; 0 gives 0/1). Answers false, with
// num = +-INT64_MAX and den = 1, when x is NaN, infinite or beyond the 64-bit range.
bool ToFraction(TFloat x, std::int64_t& num, std::int64_t& den);
// Real roots of a x^2 + b x + c = 0 (both NaN when none).
bool QuadraticRoots(TFloat a, TFloat b, TFloat c, TFloat& x1, TFloat& x2);
// Three real roots of a x^3 + b x^2 + c x + d = 0; false (roots NaN) for one real root.
bool CubicRoots(TFloat a, TFloat b, TFloat c, TFloat d, TFloat eps, TFloat& x1, TFloat& x2,
                TFloat& x3);
// a x + b y = e, c x + d y = f by Cramer's rule; false (NaN) for a zero determinant.
bool Solve2x2(TFloat a, TFloat b, TFloat c, TFloat d, TFloat e, TFloat f, TFloat& x, TFloat& y);
// Reorders so that x1 >= x2 >= x3.
void SortDescending3(TFloat& x1, TFloat& x2, TFloat& x3);
// Total order: -infinity < NaN < finite numbers < +infinity; NaN equals NaN; -0 equals +0.
int CompareValues(TFloat a, TFloat b);

void NumericStartup();

}  // namespace engine
