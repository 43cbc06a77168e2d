// One-sided limits of functions as antiderivatives have them: settling, power and logarithmic
// tails, divergence to one infinity, oscillation without a limit, and poles on the far side of
// where the limit is taken, which must never be met.
#include "engine/expressions/primitive_limits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace engine {
namespace {

constexpr TFloat kInf = std::numeric_limits<TFloat>::infinity();
constexpr TFloat kNaN = std::numeric_limits<TFloat>::quiet_NaN();

struct TLimitCase {
  const char* name;
  primitive_limits::TFunctionOfX F;
  TFloat at;      // ±∞, or the finite end
  TFloat origin;  // the other limit
  TFloat limit;   // NaN: no limit
};

void ExpectLimit(const TLimitCase& c, TFloat r) {
  SCOPED_TRACE(c.name);
  if (std::isnan(c.limit)) {
    EXPECT_TRUE(std::isnan(r)) << r;
  } else if (std::isinf(c.limit)) {
    EXPECT_EQ(r, c.limit);
  } else {
    EXPECT_NEAR(r, c.limit, 1e-12 * std::fmax(1.0, std::fabs(c.limit)));
  }
}

TEST(PrimitiveLimits, TowardsInfinityOnTheIntervalsSide) {
  const TLimitCase cases[] = {
      {"-1/(x-2) beyond 3", [](TFloat x) { return -1 / (x - 2); }, kInf, 3, 0},
      {"-1/(x+2) below -3", [](TFloat x) { return -1 / (x + 2); }, -kInf, -3, 0},
      {"atan(x) from 0", [](TFloat x) { return std::atan(x); }, kInf, 0, M_PI / 2},
      {"1000-1000*x^-0.001", [](TFloat x) { return 1000 - 1000 * std::pow(x, -0.001); }, kInf, 1,
       1000},
      {"5-100*x^-0.01", [](TFloat x) { return 5 - 100 * std::pow(x, -0.01); }, kInf, 1, 5},
      {"-1/ln(x)", [](TFloat x) { return -1 / std::log(x); }, kInf, std::exp(1.0), 0},
      {"2+3/ln(x)^2", [](TFloat x) { return 2 + 3 / std::pow(std::log(x), 2); }, kInf, 3, 2},
      {"ln(ln(x))", [](TFloat x) { return std::log(std::log(x)); }, kInf, std::exp(1.0), kInf},
      {"-sqrt(x)", [](TFloat x) { return -std::sqrt(x); }, kInf, 0, -kInf},
      {"x*exp(-x) overflowing", [](TFloat x) { return x * std::exp(-x); }, kInf, 0, 0},
      {"sin(x)", [](TFloat x) { return std::sin(x); }, kInf, 0, kNaN},
      // periods that points at doubling steps from a whole origin line up with
      {"-cos(2πx)/(2π) from 1", [](TFloat x) { return -std::cos(2 * M_PI * x) / (2 * M_PI); }, kInf,
       1, kNaN},
      {"2sin(πx/2)/π from 0", [](TFloat x) { return 2 * std::sin(M_PI * x / 2) / M_PI; }, kInf, 0,
       kNaN},
      {"-cos(πx)/π below 0", [](TFloat x) { return -std::cos(M_PI * x) / M_PI; }, -kInf, 0, kNaN},
      // growth too slow to see at any step, whose extrapolation lies behind the walk
      {"1000*x^0.001", [](TFloat x) { return 1000 * std::pow(x, 0.001); }, kInf, 1, kInf},
      {"100*x^0.01", [](TFloat x) { return 100 * std::pow(x, 0.01); }, kInf, 1, kInf},
      // limits approached too slowly for the values' rounding
      {"10000-10000*x^-0.0001", [](TFloat x) { return 10000 - 10000 * std::pow(x, -0.0001); }, kInf,
       1, 10000},
      {"-2/sqrt(ln(x))", [](TFloat x) { return -2 / std::sqrt(std::log(x)); }, kInf, 2, 0},
      {"3-1/ln(x)^0.25", [](TFloat x) { return 3 - std::pow(std::log(x), -0.25); }, kInf, 2, 3},
  };
  for (const TLimitCase& c : cases)
    ExpectLimit(c, primitive_limits::AtInfinity(c.F, c.origin, std::copysign(1.0, c.at)));
}

TEST(PrimitiveLimits, TowardsAFiniteEndFromInside) {
  const TLimitCase cases[] = {
      {"x*ln(x) at 0", [](TFloat x) { return x * std::log(x); }, 0, 1, 0},
      {"x*(ln(x)-1) at 0", [](TFloat x) { return x * (std::log(x) - 1); }, 0, 1, 0},
      {"x*atanh(x)+ln(1-x^2)/2 at 1",
       [](TFloat x) {
         return std::fabs(x - 1) <= 1e-12 ? kInf : x * std::atanh(x) + std::log(1 - x * x) / 2;
       },
       1, 0, std::log(2.0)},
      {"-1/ln(x) at 0", [](TFloat x) { return -1 / std::log(x); }, 0, 0.5, 0},
      {"ln(x) at 0", [](TFloat x) { return std::log(x); }, 0, 1, -kInf},
      {"-1/x at 0 from below", [](TFloat x) { return -1 / x; }, 0, -1, kInf},
      {"-ln(cos(x)) at a rounded π/2", [](TFloat x) { return -std::log(std::cos(x)); }, M_PI / 2, 0,
       kInf},
      {"x*sin(1/x)+1 at 0", [](TFloat x) { return x * std::sin(1 / x) + 1; }, 0, 1, 1},
      {"sin(1/x) at 0", [](TFloat x) { return std::sin(1 / x); }, 0, 1, kNaN},
  };
  for (const TLimitCase& c : cases)
    ExpectLimit(c, primitive_limits::AtEnd(c.F, c.at, c.origin > c.at ? 1.0 : -1.0,
                                           std::fabs(c.origin - c.at)));
}

}  // namespace
}  // namespace engine
