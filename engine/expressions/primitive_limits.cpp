#include "engine/expressions/primitive_limits.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace engine::primitive_limits {

namespace {

constexpr TFloat kNaN = std::numeric_limits<TFloat>::quiet_NaN();
constexpr TFloat kInf = std::numeric_limits<TFloat>::infinity();
// Two extrapolations of a tail that agree this closely give its limit.
constexpr TFloat kAgreement = 1e-9;
// The walk towards ±∞ grows by an irrational factor: at doubling steps from a whole origin a
// period of 1 or 2 lines up with every point and a periodic F looks settled.
constexpr TFloat kGrowth = 1.7320508075688772;  // √3
// Beyond this |x| a double has too few fractional digits for a period to show.
constexpr TFloat kPeriodsVisible = 17592186044416.0;  // 2^44

// F at points that double (towards ∞) or halve (towards x0) their distance: y[i] = F(x_i), and
// u[i] = ln |x_i| towards ∞, -ln |x_i - x0| towards x0, which grows without bound on the walk.
struct TTail {
  std::vector<TFloat> y, u;
  // Set when F settled or went to ±∞ on the way: the answer without extrapolation.
  bool decided = false;
  TFloat answer = kNaN;
  int settled = 0;
  // Towards a finite end an infinity may be a function's cut-off close to its pole (artanh
  // within 1e-12 of 1) rather than F's limit: it ends the walk, and the values before decide.
  bool infinityDecides = true;
  TFloat infinity = kNaN;
  // The limit of a c + d·(ln |x|)^p tail, sampled apart (NaN: no such tail).
  TFloat powerOfLogarithm = kNaN;

  // Takes F's value at one more point; false when the walk should stop.
  bool Take(TFloat value, TFloat logScale) {
    if (std::isinf(value)) {
      if (infinityDecides) {
        decided = true;
        answer = value;
      }
      infinity = value;
      return false;
    }
    if (std::isnan(value)) return y.empty();
    if (!y.empty()) {
      const TFloat previous = y.back();
      settled =
          std::fabs(value - previous) <= 1e-15 * std::fmax(1.0, std::fabs(value)) ? settled + 1 : 0;
    }
    y.push_back(value);
    u.push_back(logScale);
    if (settled >= 4) {
      decided = true;
      answer = value;
      return false;
    }
    return true;
  }
};

// Aitken's extrapolation of y[i1], y[i2], y[i3] at equal steps: exact for c + d·q^k, the form
// of F = c + d·x^-p sampled at doubling x. NaN unless the steps shrink with one sign.
TFloat Aitken(const std::vector<TFloat>& y, std::size_t i1, std::size_t i2, std::size_t i3) {
  const TFloat d1 = y[i2] - y[i1], d2 = y[i3] - y[i2];
  if (d1 == 0 || d2 == 0 || (d1 < 0) != (d2 < 0) || std::fabs(d2) >= std::fabs(d1)) return kNaN;
  return y[i3] - d2 * d2 / (d2 - d1);
}

// Shanks' second transformation of five values at equal steps (Wynn's ε table): exact for
// c + (α + β·k)·q^k, the form of F = c + h·(α + β·ln h) near a finite end (x·artanh x at 1),
// which Aitken's leaves a term of. NaN where the table divides by 0 (a plain q^k tail).
TFloat Shanks(const std::vector<TFloat>& y, std::size_t last, std::size_t m) {
  TFloat previous[6] = {0, 0, 0, 0, 0, 0};
  TFloat current[5];
  for (std::size_t i = 0; i < 5; ++i) current[i] = y[last - (4 - i) * m];
  for (std::size_t column = 1; column <= 4; ++column) {
    TFloat next[5];
    for (std::size_t i = 0; i + column < 5; ++i) {
      const TFloat d = current[i + 1] - current[i];
      if (d == 0 || !std::isfinite(d)) return kNaN;
      next[i] = previous[i + 1] + 1 / d;
    }
    for (std::size_t i = 0; i + column < 5; ++i) {
      previous[i] = current[i];
      current[i] = next[i];
    }
  }
  return std::isfinite(current[0]) ? current[0] : kNaN;
}

// The value at h = 0 of the polynomial through (h[i], y[i]) (Neville): exact for F = c + a
// polynomial in 1/ln x, the form of -1/ln x.
TFloat AtZero(std::vector<TFloat> h, std::vector<TFloat> y) {
  const std::size_t n = h.size();
  for (std::size_t m = 1; m < n; ++m)
    for (std::size_t i = 0; i + m < n; ++i)
      y[i] = (h[i + m] * y[i] - h[i] * y[i + 1]) / (h[i + m] - h[i]);
  return y[0];
}

// `magnitude`: the size of the values extrapolated from, whose rounding a limit near 0 of a
// tail far from it (-10000·x^-0.0001) inherits.
bool Agree(TFloat a, TFloat b, TFloat magnitude = 0) {
  return std::isfinite(a) && std::isfinite(b) &&
         std::fabs(a - b) <= kAgreement * std::fmax(1.0, std::fabs(b)) + 1e-11 * magnitude;
}

// Steps that do not shrink over the walk's second half have no finite limit of the forms the
// extrapolations assume: their value there is an anti-limit (-1000 for 1000·x^0.001).
bool StepsShrink(const std::vector<TFloat>& y) {
  const std::size_t last = y.size() - 1, middle = last / 2;
  return std::fabs(y[last] - y[last - 1]) < std::fabs(y[middle] - y[middle - 1]);
}

// Power-of-x tails: Shanks over the whole walk, its last half and its last quarter, the
// narrower of the two neighbours that agree best (the early steps carry higher powers, the
// late ones more rounding); else Aitken over the last third and sixth.
TFloat PowerTail(const TTail& t) {
  const std::size_t last = t.y.size() - 1;
  TFloat best = kNaN, closest = kInf;
  TFloat wider = last / 4 > 0 ? Shanks(t.y, last, last / 4) : kNaN;
  for (std::size_t m = last / 8; m > 0 && m >= last / 16; m /= 2) {
    const TFloat narrower = Shanks(t.y, last, m);
    if (Agree(narrower, wider) && std::fabs(narrower - wider) < closest) {
      closest = std::fabs(narrower - wider);
      best = narrower;
    }
    wider = narrower;
  }
  if (!std::isnan(best)) return best;
  TFloat e[2];
  const TFloat magnitude = std::fabs(t.y[last]);
  const std::size_t steps[2] = {last / 3, last / 6};
  for (int j = 0; j < 2; ++j) {
    const std::size_t m = steps[j];
    if (m == 0) return kNaN;
    e[j] = Aitken(t.y, last - 2 * m, last - m, last);
  }
  return Agree(e[1], e[0], magnitude) ? e[0] : kNaN;
}

// Power-of-ln-x tails: polynomials in 1/u through five and through six points of halving u.
TFloat LogarithmicTail(const TTail& t) {
  const std::size_t last = t.y.size() - 1;
  std::vector<TFloat> h, y;
  for (std::size_t i = last; h.size() < 6; i /= 2) {
    if (!(t.u[i] > 1)) return kNaN;
    h.push_back(1 / t.u[i]);
    y.push_back(t.y[i]);
    if (i == 0) break;
  }
  if (h.size() < 6) return kNaN;
  const TFloat six = AtZero(h, y);
  h.pop_back();
  y.pop_back();
  const TFloat five = AtZero(h, y);
  return Agree(five, six) ? six : kNaN;
}

// No settling form: moving one way at every one of the last steps is a divergence; so is a
// walk cut short where F overflows into NaN (x·e^x - e^x) that moved one way with growing
// steps all along.
TFloat Diverging(const TTail& t) {
  const std::size_t n = t.y.size();
  const bool growing = std::fabs(t.y[n - 1] - t.y[n - 2]) > std::fabs(t.y[1] - t.y[0]);
  const std::size_t needed = growing ? std::min<std::size_t>(16, n - 1) : 16;
  const TFloat step = t.y[n - 1] - t.y[n - 2];
  std::size_t sameWay = 0;
  for (std::size_t i = n - 1; i > 0 && step != 0; --i) {
    const TFloat d = t.y[i] - t.y[i - 1];
    if (d == 0 || (d < 0) != (step < 0)) break;
    ++sameWay;
  }
  return sameWay >= needed ? std::copysign(kInf, step) : kNaN;
}

TFloat Extrapolated(const TTail& t) {
  if (t.y.empty()) return kNaN;
  const TFloat last = t.y.back();
  if (t.y.size() < 8) return t.settled > 0 ? last : kNaN;
  // steps below rounding of F: what is left of the way is no larger
  const std::size_t n = t.y.size();
  bool flat = true;
  for (std::size_t i = n - 3; i < n; ++i)
    flat = flat && std::fabs(t.y[i] - t.y[i - 1]) <= 1e-13 * std::fmax(1.0, std::fabs(last));
  if (flat) return last;
  if (!StepsShrink(t.y)) return Diverging(t);
  TFloat r = PowerTail(t);
  if (!std::isnan(r)) return r;
  r = LogarithmicTail(t);
  if (!std::isnan(r)) return r;
  if (!std::isnan(t.powerOfLogarithm)) return t.powerOfLogarithm;
  return Diverging(t);
}

TFloat Limit(const TTail& t) {
  if (t.decided) return t.answer;
  const TFloat r = Extrapolated(t);
  return std::isnan(r) ? t.infinity : r;
}

// c + d·(ln |x|)^p, p < 0 (-2/√ln x): at ln |x| halving from the largest double down, the steps
// are geometric, and Aitken's over two triples gives c where they agree. NaN for any other form.
TFloat PowerOfLogarithmTail(const TFunctionOfX& F, TFloat origin, TFloat side) {
  std::vector<TFloat> y;
  for (TFloat u = 700; u > 1 && y.size() < 8; u /= 2) {
    const TFloat x = side * std::exp(u);
    if ((x - origin) * side <= 0) break;
    const TFloat v = F(x);
    if (!std::isfinite(v)) return kNaN;
    y.push_back(v);
  }
  if (y.size() < 4) return kNaN;
  // y runs from large ln |x| to small: reversed, Aitken's sees steps shrinking as x grows
  std::vector<TFloat> r(y.rbegin(), y.rend());
  const std::size_t n = r.size();
  const TFloat e1 = Aitken(r, n - 3, n - 2, n - 1), e2 = Aitken(r, n - 4, n - 3, n - 2);
  return Agree(e2, e1, std::fabs(r[n - 1])) ? e1 : kNaN;
}

}  // namespace

// Sampled at points of two interleaved walks up to where periods still show: values that keep
// turning back and forth over the last third with a swing no smaller than over the middle one
// have no limit (sin(2πx), x·sin x), while a decaying swing (cos(x)/x) and rounding do.
bool Oscillates(const TFunctionOfX& F, TFloat origin, TFloat side) {
  const TFloat scale = std::fmax(1.0, std::fabs(origin));
  std::vector<TFloat> y;
  constexpr TFloat kOffset = 1.4142135623730951;  // √2, between two steps of the walk
  for (int k = 0; k < 200; ++k) {
    const TFloat t = scale * std::pow(kGrowth, k);
    if (std::fabs(origin) + t * kOffset > kPeriodsVisible) break;
    for (const TFloat x : {origin + side * t, origin + side * t * kOffset}) {
      const TFloat v = F(x);
      if (std::isfinite(v)) y.push_back(v);
    }
  }
  if (y.size() < 24) return false;
  const std::size_t third = y.size() / 3;
  const auto swing = [&y](std::size_t from, std::size_t to, int& turns) {
    TFloat lo = y[from], hi = y[from];
    turns = 0;
    for (std::size_t i = from + 1; i < to; ++i) {
      lo = std::fmin(lo, y[i]);
      hi = std::fmax(hi, y[i]);
      if (i + 1 < to && (y[i] - y[i - 1] < 0) != (y[i + 1] - y[i] < 0)) ++turns;
    }
    TFloat size = 0;
    for (std::size_t i = from; i < to; ++i) size = std::fmax(size, std::fabs(y[i]));
    return std::pair<TFloat, TFloat>{hi - lo, size};
  };
  int middleTurns = 0, lastTurns = 0;
  const auto [middle, middleSize] = swing(third, 2 * third, middleTurns);
  const auto [late, lateSize] = swing(2 * third, y.size(), lastTurns);
  (void)middleSize;
  return lastTurns >= 4 && late >= 0.25 * middle && late > 1e-12 * std::fmax(1.0, lateSize);
}

TFloat AtInfinity(const TFunctionOfX& F, TFloat origin, TFloat side) {
  if (Oscillates(F, origin, side)) return kNaN;
  TTail t;
  const TFloat scale = std::fmax(1.0, std::fabs(origin));
  TFloat distance = scale;
  for (int k = 0; k <= 1400; ++k, distance *= kGrowth) {
    const TFloat x = origin + side * distance;
    if (!std::isfinite(x)) break;
    if (!t.Take(F(x), std::log(std::fabs(x)))) break;
  }
  if (!t.decided) t.powerOfLogarithm = PowerOfLogarithmTail(F, origin, side);
  return Limit(t);
}

TFloat AtEnd(const TFunctionOfX& F, TFloat x0, TFloat inward, TFloat reach) {
  TTail t;
  t.infinityDecides = false;
  for (int k = 1; k <= 1100; ++k) {
    const TFloat x = x0 + inward * std::ldexp(reach, -k);
    const TFloat distance = std::fabs(x - x0);
    if (!(distance > 0)) break;
    if (!t.Take(F(x), -std::log(distance))) break;
  }
  return Limit(t);
}

}  // namespace engine::primitive_limits
