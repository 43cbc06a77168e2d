#include "engine/calculus/special/error.h"

#include <array>
#include <cmath>
#include <limits>

#include "engine/calculus/special/polynomial.h"

namespace engine {

using special::Horner;

namespace {

constexpr TFloat kExpMinus2 = 0.1353352832366127;  // e^-2
constexpr TFloat kSqrt2Pi = 2.5066282746310007;    // sqrt(2 pi), one ulp above the computed root
constexpr TFloat kSqrt2 = 1.4142135623730951;
constexpr TFloat kTwoBySqrtPi = 1.1283791670955126;  // 2 / sqrt(pi)

// erf(x) = x * ErfN(x^2) / ErfD(x^2) * 2/sqrt(pi) for |x| < 0.5
// The t^5 coefficient is negative: with a positive sign the quotient leaves the Maclaurin
// series of erf at the t^5 term, erf is off by up to 7e-9 below 0.5 and stops increasing at
// the switch to the complement; with it the quotient matches erf to the last bit.
constexpr std::array<TFloat, 7> kErfN = {
    0.007547728033418632, -0.2888051372075941, 14.33838421917482, 38.0140318123903,
    3017.827885365076,    7404.071427101515,   80437.36309608402};
constexpr std::array<TFloat, 7> kErfD = {0,
                                         1,
                                         38.01907139519394,
                                         658.0701554592405,
                                         6379.600173244283,
                                         34216.52579246285,
                                         80437.36309608402};

// erfc(x) = exp(-x^2) * ErfcN(x) / ErfcD(x) for 0.5 <= x < 3
constexpr std::array<TFloat, 9> kErfcN = {0,
                                          0.5641877825507398,
                                          9.675807882987266,
                                          77.08161730368428,
                                          368.5196154710011,
                                          1143.2620707038861,
                                          2320.4395902516353,
                                          2898.0293292167657,
                                          1826.3348842295113};
constexpr std::array<TFloat, 9> kErfcD = {1,
                                          17.14980943627608,
                                          137.12559605006223,
                                          661.7361207107654,
                                          2094.3843677895397,
                                          4429.612803883682,
                                          6089.542423272444,
                                          4958.82756472114,
                                          1826.3348842295113};

// Inverse normal quantile (Cephes ndtri): central range and the two tail ranges.
constexpr std::array<TFloat, 5> kP0 = {-59.96335010141079, 98.00107541859997, -56.67628574690703,
                                       13.931260938727968, -1.2391658386738125};
constexpr std::array<TFloat, 9> kQ0 = {1,
                                       1.9544885833814176,
                                       4.676279128988815,
                                       86.36024213908905,
                                       -225.46268785411937,
                                       200.26021238006066,
                                       -82.03722561683334,
                                       15.90562251262117,
                                       -1.1833162112133};
constexpr std::array<TFloat, 9> kP1 = {
    4.0554489230596245,  31.525109459989388,   57.16281922464213,
    44.08050738932008,   14.684956192885803,   2.1866330685079025,
    -0.1402560791713545, -0.03504246268278482, -0.0008574567851546854};
constexpr std::array<TFloat, 9> kQ1 = {1,
                                       15.779988325646675,
                                       45.39076351288792,
                                       41.3172038254672,
                                       15.04253856929075,
                                       2.504649462083094,
                                       -0.1421829228547878,
                                       -0.038080640769157834,
                                       -0.0009332594808954575};
constexpr std::array<TFloat, 9> kP2 = {
    3.2377489177694603,     6.915228890689842,     3.9388102529247444,
    1.3330346081580755,     0.2014853895491791,    0.012371663481782003,
    0.00030158155350823543, 2.658069746867375e-06, 6.239745391849833e-09};
constexpr std::array<TFloat, 9> kQ2 = {1,
                                       6.02427039364742,
                                       3.6798356385616087,
                                       1.3770209948908132,
                                       0.21623699359449666,
                                       0.01342040060885432,
                                       0.00032801446468212774,
                                       2.8924786474538064e-06,
                                       6.790194080099813e-09};

// -1, 0 or +1; a NaN counts by its sign bit.
TFloat SignOf(TFloat x) {
  if (x == 0.0) return 0.0;
  if (x > 0.0) return 1.0;
  if (x < 0.0) return -1.0;
  return std::signbit(x) ? -1.0 : 1.0;
}

}  // namespace

TFloat TError::Erf(TFloat x) {
  const TFloat s = SignOf(x);
  const TFloat a = std::fabs(x);
  if (a < 0.5) {
    const TFloat t = a * a;
    return ((s * kTwoBySqrtPi) * a) * Horner(kErfN, t) / Horner(kErfD, t);
  }
  if (a >= 10) return s;
  // A NaN fails both tests above and comes out of Erfc as NaN.
  return s * (1 - Erfc(a));
}

TFloat TError::Erfc(TFloat x) {
  if (x < 0) return 2 - Erfc(-x);
  if (x < 0.5) return 1 - Erf(x);
  // From 3 on the rational form drifts away from erfc (relative error 2.5e-13 at 3.5, 1.6e-8
  // at 9.9) and it would stop at 10, where erfc is still 2.1e-45: the C library's erfc keeps
  // the last bits down to where the result underflows, near 27.
  if (x >= 3) return std::erfc(x);
  return (std::exp(-(x * x)) * Horner(kErfcN, x)) / Horner(kErfcD, x);
}

// erfi(x) = ndtri((x + 1) / 2) / sqrt(2)
TFloat TError::Erfi(TFloat x) {
  // Tested on x itself: (x + 1) / 2 rounds up to 1 for the largest doubles below 1, where erfi
  // is still finite. A NaN passes both tests.
  if (x <= -1) return -std::numeric_limits<TFloat>::infinity();
  if (x >= 1) return std::numeric_limits<TFloat>::infinity();
  TFloat y = (x + 1) * 0.5;
  bool negate = true;
  if (y > 1 - kExpMinus2) {
    // 1 - y = (1 - x) / 2, taken from x: 1 - x is exact here, 1 - y has lost the last bits.
    y = (1 - x) * 0.5;
    negate = false;
  }
  if (y > kExpMinus2) {
    // Central range: the quantile is odd in u, so no sign flag is needed. u = y - 1/2 = x/2,
    // taken from x: y - 1/2 would keep only the bits of x above 2^-53.
    const TFloat u = x * 0.5;
    const TFloat v = u * u;
    const TFloat w = ((u * v) * Horner(kP0, v)) / Horner(kQ0, v);
    return ((u + w) * kSqrt2Pi) / kSqrt2;
  }
  // Tails: z = sqrt(-2 ln y), corrected by a rational function of 1/z.
  const TFloat z = std::sqrt(-2 * std::log(y));
  const TFloat z0 = z - std::log(z) / z;
  const TFloat t = 1 / z;
  TFloat z1;
  if (z < 8)
    z1 = (t * Horner(kP1, t)) / Horner(kQ1, t);
  else
    z1 = (t * Horner(kP2, t)) / Horner(kQ2, t);
  TFloat r = z0 - z1;
  if (negate) r = -r;
  return r / kSqrt2;
}

}  // namespace engine
