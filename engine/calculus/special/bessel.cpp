#include "engine/calculus/special/bessel.h"

#include <array>
#include <cmath>

#include "engine/calculus/special/polynomial.h"

namespace engine {

using special::Horner;

namespace {

// This is 2/pi. Together with the division by x in each Hankel branch it gives the amplitude
// sqrt(2/(pi x)).
constexpr TFloat kTwoByPi = 0.6366197723675814;
// These are the phase shifts of the Hankel form: pi/4 for order 0 and 3pi/4 for order 1.
constexpr TFloat kPiBy4 = 0.7853981633974483;
constexpr TFloat k3PiBy4 = 2.356194490192345;

// Beyond this |x|, e^x is near the end of the double range (it overflows at 709.78 and e^-x
// leaves the normal range at 708.4) while I and K stay inside it for a few units more.
constexpr TFloat kExpSplit = 700;

// e^x * s with e^x taken in two halves, so that neither the power nor the product leaves the
// range before the result does.
TFloat ExpTimesScaled(TFloat x, TFloat s) {
  // For I0 at x = 710, e^710 overflows, but half = e^355 is about 1.5e154. With s about 0.015, s *
  // half is near 2e152 and the second product lands near 3.3e306. The parenthesis order matters,
  // since half * half alone would overflow. For negative x the halves are e^-355, which is still
  // normal.
  const TFloat half = std::exp(x * 0.5);
  return (s * half) * half;
}

// Rational approximations for |x| <= 8, in x^2.
constexpr std::array<TFloat, 9> kJ0P = {
    26857.86856980015,     -40504123.71833133,      25071582855.36882,
    -8085222034853.794,    1434354939140344.0,      -1.3676203530881714e+17,
    6.382059341072356e+18, -1.1791576291076106e+20, 4.9337872517941336e+20};
// kJ0P over kJ0Q, both evaluated with special::Horner in t = x^2, gives J0 up to 8. The other
// rational tables below are evaluated the same way.
constexpr std::array<TFloat, 9> kJ0Q = {1,
                                        1363.0636523289706,
                                        1114636.0984629854,
                                        669998767.298224,
                                        312304311494.12134,
                                        112775673967979.84,
                                        3.0246356167094628e+16,
                                        5.428918384092285e+18,
                                        4.9337872517941336e+20};
// kJ1P over kJ1Q gives J1 up to 8 only after J1 multiplies the ratio by the signed x.
constexpr std::array<TFloat, 9> kJ1P = {
    2701.1227108923235,     -4695753.530642996,     3413234182.3017006,
    -1322983480332.1265,    290879526383477.56,     -3.588817569910106e+16,
    2.3164335806340024e+18, -6.672106568924916e+19, 5.811993540016061e+20};
constexpr std::array<TFloat, 9> kJ1Q = {1,
                                        1606.9315734814877,
                                        1501793.5949985855,
                                        1013863514.358674,
                                        524371026216.76495,
                                        208166122130760.75,
                                        6.092061398917522e+16,
                                        1.185770712190321e+19,
                                        1.1623987080032122e+21};
// kY0P over kY0Q is only the regular part of Y0; Y0 adds the 2/pi J0(x) ln x term to it.
constexpr std::array<TFloat, 9> kY0P = {
    -41370.35497933149,     59152134.6568689,      -34363712229.790405,
    10255208596863.943,     -1648605817185729.5,   1.375624316399344e+17,
    -5.247065581112765e+18, 6.587473275719555e+19, -2.7502866786291098e+19};
constexpr std::array<TFloat, 9> kY0Q = {1,
                                        1282.452772478994,
                                        1001702.6412889062,
                                        579512264.070073,
                                        261306575504.10812,
                                        91620380340751.86,
                                        2.392883043499782e+16,
                                        4.19241704341084e+18,
                                        3.726458838986166e+20};
constexpr std::array<TFloat, 9> kY1P = {
    -2108847.5401331238,     3639488548.124002,       -2580681702194.451,
    956993023992168.4,       -1.9658874627221408e+17, 2.1931073399177978e+19,
    -1.2122975554145097e+21, 2.6554738314348545e+22,  -9.963753424306922e+22};
// kY1Q has one entry more than kY1P, so its denominator is one degree higher. The ratio, times x,
// is the regular part of Y1.
constexpr std::array<TFloat, 10> kY1Q = {1,
                                         1612.361029677001,
                                         1563282.7548995805,
                                         1128686837.1694422,
                                         646534088126.5276,
                                         297663212564727.7,
                                         1.0822582594088195e+17,
                                         2.9549879358971486e+19,
                                         5.435310377188854e+21,
                                         5.082067366941243e+23};

// Hankel P and Q factors, rational in 64/x^2.
constexpr std::array<TFloat, 7> kPZeroN = {0.0,
                                           2485.271928957404,
                                           153982.65326239113,
                                           2016135.2830499837,
                                           8413041.45655044,
                                           12332384.76817638,
                                           5393485.083869439};
// kPZeroN and kPZeroD have the same length, and Asymptotic0 divides them to get P for order 0.
constexpr std::array<TFloat, 7> kPZeroD = {1,
                                           2615.7007369208395,
                                           156001.7276940031,
                                           2025066.801570134,
                                           8426449.050629796,
                                           12338310.22786325,
                                           5393485.083869439};
constexpr std::array<TFloat, 7> kQZeroN = {-0.0,
                                           -4.887199395841262,
                                           -226.2630641933704,
                                           -2365.956170779108,
                                           -8239.066313485606,
                                           -10381.416987484641,
                                           -3984.6173575952225};
// kQZeroN over kQZeroD, scaled by 8/x in Asymptotic0, gives Q for order 0.
constexpr std::array<TFloat, 7> kQZeroD = {1,
                                           408.7714673983499,
                                           15704.891915153956,
                                           156021.32066792916,
                                           533291.3634216897,
                                           666745.4239319827,
                                           255015.51088609424};
constexpr std::array<TFloat, 6> kPOneN = {-1611.6166443246102, -109824.05543459347,
                                          -1523529.3511811374, -6603373.248364939,
                                          -9942246.505077641,  -4435757.816794128};
// kPOneN is one entry shorter than kPOneD; Asymptotic1 divides them to get P for order 1.
constexpr std::array<TFloat, 7> kPOneD = {1,
                                          -1455.0094401904962,
                                          -107263.8599110382,
                                          -1511809.5066341609,
                                          -6585339.4797230875,
                                          -9934124.389934586,
                                          -4435757.816794128};
constexpr std::array<TFloat, 6> kQOneN = {35.26513384663603, 1706.375429020768, 18494.262873223866,
                                          66178.83658127084, 85145.1606753357,  33220.913409857225};
// kQOneN over kQOneD, scaled by 8/x in Asymptotic1, gives Q for order 1.
constexpr std::array<TFloat, 7> kQOneD = {1,
                                          863.8367769604992,
                                          37890.2297457722,
                                          400294.43582266977,
                                          1419460.669603721,
                                          1819458.0422439973,
                                          708712.8194102874};

// Chebyshev series (Cephes i0, i1, k0, k1), fed c0 first.
constexpr std::array<TFloat, 30> kI0A = {
    -4.4153416464793395e-18, 3.3307945188222384e-17, -2.431279846547955e-16, 1.715391285555133e-15,
    -1.1685332877993451e-14, 7.676185498604936e-14,  -4.856446783111929e-13, 2.95505266312964e-12,
    -1.726826291441556e-11,  9.675809035373237e-11,  -5.189795601635263e-10, 2.6598237246823866e-09,
    -1.300025009986248e-08,  6.046995022541919e-08,  -2.670793853940612e-07, 1.1173875391201037e-06,
    -4.4167383584587505e-06, 1.6448448070728896e-05, -5.754195010082104e-05, 0.00018850288509584165,
    -0.0005763755745385824,  0.0016394756169413357,  -0.004324309995050576,  0.010546460394594998,
    -0.02373741480589947,    0.04930528423967071,    -0.09490109704804764,   0.17162090152220877,
    -0.3046826723431984,     0.6767952744094761};
// kI0A serves |x| <= 8 with t = x/2 - 2, and kI0B serves |x| > 8 with t = 32/x - 2. Both maps send
// their interval onto [-2, 2], with x = 8 going to 2 in each.
constexpr std::array<TFloat, 25> kI0B = {
    -7.233180487874754e-18,  -4.830504485944182e-18,  4.46562142029676e-17,
    3.461222867697461e-17,   -2.8276239805165836e-16, -3.425485619677219e-16,
    1.7725601330565263e-15,  3.8116806693526224e-15,  -9.554846698828307e-15,
    -4.150569347287222e-14,  1.54008621752141e-14,    3.8527783827421426e-13,
    7.180124451383666e-13,   -1.7941785315068062e-12, -1.3215811840447713e-11,
    -3.1499165279632416e-11, 1.1889147107846439e-11,  4.94060238822497e-10,
    3.3962320257083865e-09,  2.266668990498178e-08,   2.0489185894690638e-07,
    2.8913705208347567e-06,  6.889758346916825e-05,   0.0033691164782556943,
    0.8044904110141088};
constexpr std::array<TFloat, 29> kI1A = {
    2.7779141127610464e-18,  -2.111421214358166e-17,  1.5536319577362005e-16,
    -1.1055969477353862e-15, 7.600684294735408e-15,   -5.042185504727912e-14,
    3.223793365945575e-13,   -1.9839743977649436e-12, 1.1736186298890901e-11,
    -6.663489723502027e-11,  3.625590281552117e-10,   -1.8872497517228294e-09,
    9.381537386495773e-09,   -4.445059128796328e-08,  2.0032947535521353e-07,
    -8.568720264695455e-07,  3.4702513081376785e-06,  -1.3273163656039436e-05,
    4.781565107550054e-05,   -0.00016176081582589674, 0.0005122859561685758,
    -0.0015135724506312532,  0.004156422944312888,    -0.010564084894626197,
    0.024726449030626516,    -0.05294598120809499,    0.1026436586898471,
    -0.17641651835783406,    0.25258718644363365};
// kI1A and kI1B split at 8 exactly as the I0 tables do. Only below 8 does I1 multiply the series
// by |x|.
constexpr std::array<TFloat, 25> kI1B = {
    7.517296310842105e-18,   4.414348323071708e-18,   -4.6503053684893586e-17,
    -3.209525921993424e-17,  2.96262899764595e-16,    3.3082023109209285e-16,
    -1.8803547755107825e-15, -3.8144030724370075e-15, 1.0420276984128802e-14,
    4.272440016711951e-14,   -2.1015418427726643e-14, -4.0835511110921974e-13,
    -7.198551776245908e-13,  2.0356285441470896e-12,  1.4125807436613782e-11,
    3.2526035830154884e-11,  -1.8974958123505413e-11, -5.589743462196584e-10,
    -3.835380385964237e-09,  -2.6314688468895196e-08, -2.512236237870209e-07,
    -3.882564808877691e-06,  -0.00011058893876262371, -0.009761097491361469,
    0.7785762350182801};
// The K tables split at 2. kK0A and kK1A take t = x^2 - 2 up to 2, and kK0B and kK1B take t = 8/x
// - 2 above 2; both maps land on [-2, 2].
constexpr std::array<TFloat, 10> kK0A = {
    1.374465435613523e-16,  4.25981614279661e-14,  1.0349695257633842e-11, 1.904516377220209e-09,
    2.5347910790261494e-07, 2.286212103119452e-05, 0.001264615411446926,   0.0359799365153615,
    0.3442898999246285,     -0.5353273932339028};
constexpr std::array<TFloat, 25> kK0B = {
    5.300433772686263e-18,   -1.6475804301524212e-17, 5.2103915050390274e-17,
    -1.678231096805412e-16,  5.512055978524319e-16,   -1.848593377343779e-15,
    6.3400764774050706e-15,  -2.2275133269916698e-14, 8.032890775363575e-14,
    -2.9800969231727303e-13, 1.140340588208475e-12,   -4.514597883373944e-12,
    1.8559491149547177e-11,  -7.957489244477107e-11,  3.577397281400301e-10,
    -1.69753450938906e-09,   8.574034017414225e-09,   -4.660489897687948e-08,
    2.766813639445015e-07,   -1.8317555227191195e-06, 1.39498137188765e-05,
    -0.00012849549581627802, 0.0015698838857300533,   -0.0314481013119645,
    2.4403030820659555};
// K1 divides the kK1A series by x, which gives the 1/x growth of K1 near 0.
constexpr std::array<TFloat, 11> kK1A = {
    -7.023863479386288e-18,  -2.427449850519366e-15, -6.666901694199329e-13,
    -1.4114883926335278e-10, -2.213387630734726e-08, -2.4334061415659684e-06,
    -0.0001730288957513052,  -0.006975723859639864,  -0.12261118082265715,
    -0.3531559607765449,     1.5253002273389478};
constexpr std::array<TFloat, 25> kK1B = {
    -5.756744483665017e-18,  1.7940508731475592e-17,  -5.689462558442859e-17,
    1.838093544366639e-16,   -6.057047248373319e-16,  2.038703165624334e-15,
    -7.019837090418314e-15,  2.4771544244813043e-14,  -8.976705182324994e-14,
    3.3484196660784293e-13,  -1.2891739609510289e-12, 5.13963967348173e-12,
    -2.1299678384275683e-11, 9.218315187605006e-11,   -4.1903547593418965e-10,
    2.015049755197033e-09,   -1.0345762465678097e-08, 5.7410841254500495e-08,
    -3.5019606030878126e-07, 2.406484947837217e-06,   -1.936197974166083e-05,
    0.00019521551847135162,  -0.002857816859622779,   0.10392373657681724,
    2.7206261904844427};

}  // namespace

// With b1 = b2 = 0, the first ChebyshevNext gives b0 = t c0 + c1, as if the recurrence had already
// run over zero coefficients.
void TBessel::ChebyshevFirst(TFloat c, TFloat& b0, TFloat& b1, TFloat& b2) {
  b0 = c;
  b1 = 0;
  b2 = 0;
}

// b_k = t b_(k+1) - b_(k+2) + c_k
void TBessel::ChebyshevNext(TFloat t, TFloat c, TFloat& b0, TFloat& b1, TFloat& b2) {
  // b1 takes the old b0 and b2 takes the old b1 before b0 is rewritten. In the reverse order, the
  // old values would be overwritten before they were moved.
  b2 = b1;
  b1 = b0;
  b0 = t * b1 - b2 + c;
}

// sum = (b0 - b2) / 2 after the last coefficient
template <class Table>
TFloat TBessel::Chebyshev(const Table& c, TFloat t) {
  TFloat b0, b1, b2;
  ChebyshevFirst(c[0], b0, b1, b2);
  // c[0] is the first coefficient fed. A one-entry table skips the loop and returns c[0] / 2.
  for (std::size_t i = 1; i < c.size(); ++i) ChebyshevNext(t, c[i], b0, b1, b2);
  return (b0 - b2) * 0.5;
}

void TBessel::Asymptotic0(TFloat x, TFloat& p, TFloat& q) {
  // Every caller passes x > 8, so s stays below 1; for example, x = 16 gives s = 0.25.
  const TFloat s = 64 / (x * x);
  p = Horner(kPZeroN, s) / Horner(kPZeroD, s);
  // Q is the table ratio scaled by 8/x: the multiplication by 8 and then the division by x.
  q = ((Horner(kQZeroN, s) * 8) / Horner(kQZeroD, s)) / x;
}

void TBessel::Asymptotic1(TFloat x, TFloat& p, TFloat& q) {
  const TFloat s = 64 / (x * x);
  // Apart from using the order-1 tables, this matches Asymptotic0 step for step.
  p = Horner(kPOneN, s) / Horner(kPOneD, s);
  q = ((Horner(kQOneN, s) * 8) / Horner(kQOneD, s)) / x;
}

TFloat TBessel::J0(TFloat x) {
  // J0 is even, so both branches work on |x|.
  x = std::fabs(x);
  // An x of exactly 8 still takes the rational branch.
  if (x > 8) {
    // J0(x) ~ sqrt(2/(pi x)) (P cos(x - pi/4) - Q sin(x - pi/4))
    TFloat p, q;
    Asymptotic0(x, p, q);
    // For example, x = 10 gives nu = 10 - 0.7854 = 9.2146 and an amplitude of sqrt(0.6366 / 10) =
    // 0.2523.
    const TFloat nu = x - kPiBy4;
    return std::sqrt(kTwoByPi / x) * (p * std::cos(nu) - q * std::sin(nu));
  }
  const TFloat t = x * x;
  return Horner(kJ0P, t) / Horner(kJ0Q, t);
}

TFloat TBessel::J1(TFloat x) {
  // J1 is odd. s keeps the sign of x, and is 0 for either zero, which makes the result 0; the rest
  // of the work is done on |x|.
  const TFloat s = x > 0 ? 1.0 : (x < 0 ? -1.0 : 0.0);
  x = std::fabs(x);
  if (x > 8) {
    // J1(x) ~ sqrt(2/(pi x)) (P cos(x - 3pi/4) - Q sin(x - 3pi/4))
    TFloat p, q;
    Asymptotic1(x, p, q);
    const TFloat nu = x - k3PiBy4;
    const TFloat r = std::sqrt(kTwoByPi / x) * (p * std::cos(nu) - q * std::sin(nu));
    // The Hankel form is computed for |x| only, so the sign is restored afterwards.
    return s < 0 ? -r : r;
  }
  const TFloat t = x * x;
  // Below 8 the sign enters through s * x, the odd factor of the rational form.
  return ((s * x) * Horner(kJ1P, t)) / Horner(kJ1Q, t);
}

TFloat TBessel::Y0(TFloat x) {
  // There is no absolute value here. A negative x fails the test and reaches std::log below, which
  // yields NaN.
  if (x > 8) {
    // Y0(x) ~ sqrt(2/(pi x)) (P sin(x - pi/4) + Q cos(x - pi/4))
    TFloat p, q;
    // These are the same P, Q and phase as in J0, with sine and cosine in swapped roles.
    Asymptotic0(x, p, q);
    const TFloat nu = x - kPiBy4;
    return std::sqrt(kTwoByPi / x) * (p * std::sin(nu) + q * std::cos(nu));
  }
  // Y0(x) = R(x^2) + 2/pi J0(x) ln x
  const TFloat t = x * x;
  // Each Y0 call below 8 also evaluates J0 at the same x.
  return Horner(kY0P, t) / Horner(kY0Q, t) + (J0(x) * kTwoByPi) * std::log(x);
}

TFloat TBessel::Y1(TFloat x) {
  // Y1(x) ~ sqrt(2/(pi x)) (P sin(x - 3pi/4) + Q cos(x - 3pi/4)), using the same P and Q as J1.
  if (x > 8) {
    TFloat p, q;
    Asymptotic1(x, p, q);
    const TFloat nu = x - k3PiBy4;
    return std::sqrt(kTwoByPi / x) * (p * std::sin(nu) + q * std::cos(nu));
  }
  // Y1(x) = x R(x^2) + 2/pi (J1(x) ln x - 1/x)
  const TFloat t = x * x;
  // The -1/x term is the pole. At x = 0 it meets J1(0) ln 0, which is 0 times -inf.
  return (x * Horner(kY1P, t)) / Horner(kY1Q, t) + (J1(x) * std::log(x) - 1 / x) * kTwoByPi;
}

TFloat TBessel::I0(TFloat x) {
  // I0 is even, so only |x| is used.
  x = std::fabs(x);
  // x = 0 maps to t = -2 and x = 8 maps to t = 2; the factor exp(x) is applied after the series.
  if (x <= 8) return std::exp(x) * Chebyshev(kI0A, x / 2 - 2);
  // Above kExpSplit, 1/sqrt(x) is folded into the scale before the split exponential, so e^x never
  // stands alone.
  if (x > kExpSplit) return ExpTimesScaled(x, Chebyshev(kI0B, 32 / x - 2) / std::sqrt(x));
  // t = 32/x - 2 starts at 2 for x = 8 and falls toward -2 as x grows; x = 16 gives t = 0.
  return (std::exp(x) * Chebyshev(kI0B, 32 / x - 2)) / std::sqrt(x);
}

TFloat TBessel::I1(TFloat x) {
  // z is |x|. x itself is kept for the sign, since I1 is odd.
  const TFloat z = std::fabs(x);
  TFloat r;
  if (z <= 8)
    r = (Chebyshev(kI1A, z / 2 - 2) * z) * std::exp(z);
  else if (z > kExpSplit)
    r = ExpTimesScaled(z, Chebyshev(kI1B, 32 / z - 2) / std::sqrt(z));
  else
    r = (Chebyshev(kI1B, 32 / z - 2) * std::exp(z)) / std::sqrt(z);
  // The sign of x is applied last. A negative zero is not below 0, so it returns r unchanged.
  return x < 0 ? -r : r;
}

TFloat TBessel::K0(TFloat x) {
  // K0(x) = Cheb(x^2 - 2) - ln(x/2) I0(x) up to 2
  if (x <= 2) return Chebyshev(kK0A, x * x - 2) - std::log(x * 0.5) * I0(x);
  // With -x, ExpTimesScaled forms e^-x from two normal halves, so the factor never passes through
  // the subnormal range on its own.
  if (x > kExpSplit) return ExpTimesScaled(-x, Chebyshev(kK0B, 8 / x - 2) / std::sqrt(x));
  // For 2 < x <= kExpSplit, t = 8/x - 2; for example, x = 4 gives t = 0.
  return (Chebyshev(kK0B, 8 / x - 2) * std::exp(-x)) / std::sqrt(x);
}

TFloat TBessel::K1(TFloat x) {
  // z is x/2 and is used only in the logarithm below.
  const TFloat z = x * 0.5;
  // K1(x) = ln(x/2) I1(x) + Cheb(x^2 - 2) / x up to 2
  if (x <= 2) return std::log(z) * I1(x) + Chebyshev(kK1A, x * x - 2) / x;
  // Beyond 2, K1 follows the same split as K0, using the kK1B series.
  if (x > kExpSplit) return ExpTimesScaled(-x, Chebyshev(kK1B, 8 / x - 2) / std::sqrt(x));
  return (std::exp(-x) * Chebyshev(kK1B, 8 / x - 2)) / std::sqrt(x);
}

}  // namespace engine
