#include "engine/expressions/cancelled_difference.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace engine::cancelled_difference {

namespace {

constexpr TFloat kNaN = std::numeric_limits<TFloat>::quiet_NaN();

// A difference smaller than the ends' values by this factor keeps fewer than 11 of its 16
// digits: the quadrature's 13 or more then serve better.
constexpr TFloat kCancellation = 1e5;

// The Kronrod nodes on [-1, 1] (those with an odd index are the Gauss nodes) and weights.
constexpr TFloat kNodes[8] = {
    0.991455371120812639206854697526329, 0.949107912342758524526189684047851,
    0.864864423359769072789712788640926, 0.741531185599394439863864773280788,
    0.586087235467691130294144845693013, 0.405845151377397166906606412076961,
    0.207784955007898467600689403773245, 0.0};
constexpr TFloat kKronrod[8] = {
    0.022935322010529224963732008058970, 0.063092092629978553290700663189204,
    0.104790010322250183839876322541518, 0.140653259715525918745189590510238,
    0.169004726639267902826583426598550, 0.190350578064785409913256402421014,
    0.204432940075298892414161999234649, 0.209482141084727828012999174891714};
constexpr TFloat kGauss[4] = {
    0.129484966168869693270611432679082, 0.279705391489276667901467771423780,
    0.381830050505118944950369775488975, 0.417959183673469387755102040816327};

struct TPiece {
  TFloat a, b, value, error;
};

// The 15-point estimate on [a, b] and its distance from the 7-point one.
TPiece Rule(const TFunctionOfX& f, TFloat a, TFloat b) {
  const TFloat centre = (a + b) / 2, half = (b - a) / 2;
  TFloat kronrod = 0, gauss = 0;
  for (int i = 0; i < 8; ++i) {
    const TFloat y =
        i == 7 ? f(centre) : f(centre - half * kNodes[i]) + f(centre + half * kNodes[i]);
    kronrod += kKronrod[i] * y;
    if (i % 2 == 1) gauss += kGauss[i / 2] * y;
  }
  return {a, b, kronrod * half, std::fabs((kronrod - gauss) * half)};
}

}  // namespace

TFloat Quadrature(const TFunctionOfX& f, TFloat a, TFloat b) {
  if (!std::isfinite(a) || !std::isfinite(b)) return kNaN;
  if (a == b) return 0;
  // the piece with the largest error is halved until the sum of errors is small against the sum
  constexpr int kPieces = 200;
  constexpr TFloat kTolerance = 1e-14;
  std::vector<TPiece> pieces{Rule(f, a, b)};
  const auto larger = [](const TPiece& p, const TPiece& q) { return p.error < q.error; };
  for (;;) {
    TFloat value = 0, error = 0, size = 0;
    for (const TPiece& p : pieces) {
      value += p.value;
      error += p.error;
      size += std::fabs(p.value);
    }
    if (!std::isfinite(value) || !std::isfinite(error)) return kNaN;
    // an integral that cancels to about 0 is taken against the size of its parts
    if (error <= kTolerance * std::max(std::fabs(value), 1e-3 * size)) return value;
    if (static_cast<int>(pieces.size()) >= kPieces) return kNaN;
    std::pop_heap(pieces.begin(), pieces.end(), larger);
    const TPiece worst = pieces.back();
    pieces.pop_back();
    const TFloat middle = (worst.a + worst.b) / 2;
    for (const TPiece& p : {Rule(f, worst.a, middle), Rule(f, middle, worst.b)}) {
      pieces.push_back(p);
      std::push_heap(pieces.begin(), pieces.end(), larger);
    }
  }
}

TFloat Kept(TFloat d, TFloat a, TFloat b, const TFunctionOfX& F, const TFunctionOfX& f) {
  if (!std::isfinite(d) || !std::isfinite(a) || !std::isfinite(b) || a == b) return d;
  const TFloat fa = F(a), fb = F(b);
  if (!std::isfinite(fa) || !std::isfinite(fb)) return d;
  const TFloat ends = std::max(std::fabs(fa), std::fabs(fb));
  if (!(ends > kCancellation * std::fabs(d))) return d;
  const TFloat q = Quadrature(f, a, b);
  return std::isfinite(q) ? q : d;
}

}  // namespace engine::cancelled_difference
