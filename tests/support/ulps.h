// Distance of a computed double from a high-precision reference, in units in the last place of
// the reference (the reference written with 40 digits and rounded once by the compiler).
#pragma once

#include <cmath>
#include <limits>

namespace engine::test_kit {

inline double UlpDistance(double got, double reference) {
  if (got == reference) return 0;
  if (!std::isfinite(got) || !std::isfinite(reference))
    return std::numeric_limits<double>::infinity();
  const double a = std::fabs(reference);
  const double ulp = std::nextafter(a, std::numeric_limits<double>::infinity()) - a;
  return std::fabs(got - reference) / ulp;
}

}  // namespace engine::test_kit
