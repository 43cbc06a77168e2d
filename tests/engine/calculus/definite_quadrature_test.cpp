// Definite integrals of each integrand family on seeded random intervals, finite and reaching
// to ∞, through the ∫ notation and Integrate, against an adaptive Gauss–Legendre quadrature of
// the integrand itself. Every failure names the family, the seed and the interval.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>

#include "engine/expressions/translator.h"
#include "engine/foundation/formulae.h"
#include "engine/foundation/variables.h"
#include "engine/runtime/exceptions.h"

namespace engine {
namespace {

using TFunction = std::function<TFloat(TFloat)>;

// Five-point Gauss–Legendre on [a, b].
TFloat GaussLegendre(const TFunction& f, TFloat a, TFloat b) {
  static constexpr TFloat nodes[] = {0, 0.5384693101056830910363144, 0.9061798459386639927976269};
  static constexpr TFloat weights[] = {0.5688888888888888888888889, 0.4786286704993664680412915,
                                       0.2369268850561890875142640};
  const TFloat m = (a + b) / 2, h = (b - a) / 2;
  TFloat s = weights[0] * f(m);
  for (int i = 1; i < 3; ++i) s += weights[i] * (f(m - h * nodes[i]) + f(m + h * nodes[i]));
  return s * h;
}

// Halves each panel until its two halves agree with it.
TFloat Adaptive(const TFunction& f, TFloat a, TFloat b, TFloat whole, TFloat tolerance, int depth) {
  const TFloat m = (a + b) / 2;
  const TFloat left = GaussLegendre(f, a, m), right = GaussLegendre(f, m, b);
  // rounding bounds what agreement can be asked for
  const TFloat reachable = std::fmax(tolerance, 1e-14 * (std::fabs(left) + std::fabs(right)));
  if (std::fabs(left + right - whole) <= reachable || depth >= 30) return left + right;
  return Adaptive(f, a, m, left, tolerance / 2, depth + 1) +
         Adaptive(f, m, b, right, tolerance / 2, depth + 1);
}

// ∫ f from a to b; b may be ±∞, reached by panels of doubling width until they no longer count.
TFloat Quadrature(const TFunction& f, TFloat a, TFloat b) {
  const auto panel = [&f](TFloat lo, TFloat hi) {
    return Adaptive(f, lo, hi, GaussLegendre(f, lo, hi), 1e-15 * std::fabs(hi - lo), 0);
  };
  if (!std::isinf(b)) return panel(a, b);
  const TFloat side = std::copysign(1.0, b);
  TFloat sum = 0, lo = a, width = 1;
  for (int small = 0; small < 3 && std::isfinite(lo + side * width); width *= 2) {
    const TFloat part = panel(lo, lo + side * width);
    sum += part;
    small = std::fabs(part) <= 1e-17 * std::fabs(sum) ? small + 1 : 0;
    lo += side * width;
  }
  return sum;
}

struct TFamily {
  const char16_t* integrand;
  // the limits are drawn from [low, high]; an infinite `reach` draws one limit there instead
  TFloat low, high, reach;
};

std::string Limit(TFloat x) {
  if (std::isinf(x)) return x > 0 ? "∞" : "-∞";
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", x);
  return text;
}

UString Utf16(const std::string& s) {
  UString r;
  for (std::size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      r += static_cast<char16_t>(c);
      ++i;
    } else {  // "∞" is the only wider character written
      r += u'∞';
      i += 3;
    }
  }
  return r;
}

TEST(DefiniteQuadrature, RandomIntervalsOfEachFamilyAgreeWithQuadrature) {
  constexpr TFloat inf = std::numeric_limits<TFloat>::infinity();
  const TFamily families[] = {
      {u"x^3-2*x+1", -5, 5, 0},         {u"x^2*exp(-x)", -3, 6, inf},
      {u"sin(x)*cos(x)", -4, 4, 0},     {u"x^2*cos(x)", -3, 3, 0},
      {u"cos(x)^2", -3, 3, 0},          {u"1/(x-2)^2", 2.5, 20, inf},
      {u"1/(x+2)^2", -20, -2.5, -inf},  {u"1/(1+x)^3", -0.9, 10, inf},
      {u"1/(x^2+1)", -10, 10, inf},     {u"x*exp(x)", -6, 3, -inf},
      {u"exp(-2*x)", -2, 4, inf},       {u"x*ln(x)", 0.01, 5, 0},
      {u"x^2*ln(x)", 0.01, 5, 0},       {u"ln(x)", 0.01, 5, 0},
      {u"artanh(x)", -0.999, 0.999, 0}, {u"sqrt(x)", 0.01, 9, 0},
      {u"x^(-1.5)", 0.1, 10, inf},      {u"(x-2)^(-1.5)", 2.5, 10, inf},
      {u"tan(x)", -1.5, 1.5, 0},        {u"sec(x)", -1.4, 1.4, 0},
      {u"1/(x*ln(x)^2)", 1.1, 50, 0},   {u"1/sqrt(x)", 0.01, 4, 0},
      {u"arctan(x)", -5, 5, 0},
  };
  TTranslator t;
  t.Add(u"x", 0.0);
  TVariable* x = t.Get(u"x");
  for (const TFamily& family : families) {
    std::unique_ptr<TFormula> integrand = t.BuildFormula(family.integrand);
    const TFunction f = [&](TFloat v) {
      x->SetValue(TValue::From<TFloat>(v));
      return integrand->Calculate().AsFloat();
    };
    for (unsigned seed = 1; seed <= 6; ++seed) {
      std::mt19937 gen(seed);
      std::uniform_real_distribution<TFloat> draw(family.low, family.high);
      // read back from their texts, so that quadrature and engine see the same numbers
      TFloat a = std::stod(Limit(draw(gen))), b = std::stod(Limit(draw(gen)));
      if (family.reach != 0 && seed % 2 == 0) b = family.reach;
      TFloat reference = Quadrature(f, a, b);
      // every third interval runs the other way, ∞ then being the lower limit
      if (seed % 3 == 0) {
        std::swap(a, b);
        reference = -reference;
      }
      const UString lower = Utf16(Limit(a)), upper = Utf16(Limit(b));
      SCOPED_TRACE(ToUtf8(family.integrand) + ", seed " + std::to_string(seed) + ", on [" +
                   ToUtf8(lower) + ", " + ToUtf8(upper) + "]");
      const TFloat tolerance = 1e-9 * std::fmax(1.0, std::fabs(reference));
      const UString notation =
          UString(u"∫(") + family.integrand + u")∂x{" + lower + u" " + upper + u"}";
      TFloat v = std::numeric_limits<TFloat>::quiet_NaN();
      EXPECT_NO_THROW(v = t.Calculate(notation).AsFloat());
      EXPECT_NEAR(v, reference, tolerance) << "the notation";
      TFloat w = std::numeric_limits<TFloat>::quiet_NaN();
      EXPECT_NO_THROW(w = t.Integrate(family.integrand, u"x", lower, upper).AsFloat());
      EXPECT_NEAR(w, reference, tolerance) << "Integrate";
    }
  }
}

}  // namespace
}  // namespace engine
