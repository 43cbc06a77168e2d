/*
 * Checks that F is a primitive of f by comparing a numerical derivative of F with the value of f
 * at chosen x. Value sets the translator's variable x and calculates an expression. Compare builds
 * an extrapolated central-difference derivative of F and judges it against f(x). The ExpectAgrees
 * functions report through gtest. Wherever an expression fails, gives no finite real, or the
 * derivative is unstable, the result is Undefined rather than a failure.
 */
#include "support/primitive_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/foundation/complex.h"
#include "engine/foundation/variables.h"
#include "engine/runtime/exceptions.h"
#include "engine/runtime/value.h"
#include "support/trees.h"

namespace engine::test_kit {

void PrintTo(TAgreement a, std::ostream* os) {
  *os << (a == TAgreement::Agrees ? "agrees" : a == TAgreement::Differs ? "differs" : "undefined");
}

// Ensures a variable x exists for Value to set. An x already in the translator is reused.
TPrimitiveCheck::TPrimitiveCheck(TTranslator& t) : FTranslator(t) {
  if (!FTranslator.VariableExists(u"x")) FTranslator.Add(u"x", 0.0);
}

PExpression TPrimitiveCheck::Tree(const UString& text) const {
  return Parse(text, FTranslator.Context());
}

// Gives nullopt when the calculation throws or the result is neither real nor complex. It also
// gives nullopt for a complex whose imaginary part exceeds 1e-12 times max(1, |Re|), or for a
// result that is not finite.
std::optional<TFloat> TPrimitiveCheck::Value(const TBaseExpression& e, TFloat x) {
  FTranslator.Get(u"x")->SetValue(TValue::From<TFloat>(x));
  TValue v;
  try {
    v = FTranslator.Calculate(&e);
  } catch (const Exception&) {
    return std::nullopt;
  }
  TFloat r = 0;
  if (v.IsType<TFloat>()) {
    r = v.AsFloat();
  } else if (v.IsType<TComplex>()) {
    const TComplex c = v.AsType<TComplex>();
    if (std::fabs(c.Im) > 1e-12 * std::max(1.0, std::fabs(c.Re))) return std::nullopt;
    r = c.Re;
  } else {
    return std::nullopt;
  }
  if (!std::isfinite(r)) return std::nullopt;
  return r;
}

TComparison TPrimitiveCheck::Compare(const TBaseExpression& f, const TBaseExpression& F, TFloat x) {
  TComparison c;
  // The step scales with x but never falls below 1e-3: at x = 5 it is 0.005, and at x = 0.2 it is
  // 0.001.
  const TFloat h = 1e-3 * std::max(1.0, std::fabs(x));
  const std::optional<TFloat> fx = Value(f, x);
  if (!fx) return c;
  TFloat quotient[3];
  TFloat scale = 0;
  for (int i = 0; i < 3; ++i) {
    // Central differences at h, h/2 and h/4. scale keeps the largest |F| seen, for the round-off
    // estimate.
    const TFloat step = h / (1 << i);
    const std::optional<TFloat> above = Value(F, x + step);
    const std::optional<TFloat> below = Value(F, x - step);
    if (!above || !below) return c;
    quotient[i] = (*above - *below) / (2 * step);
    scale = std::max({scale, std::fabs(*above), std::fabs(*below)});
  }
  // Richardson extrapolation: (4·D(h/2) − D(h))/3 cancels the h² error term. coarse uses h and
  // h/2, and fine uses h/2 and h/4.
  const TFloat coarse = (4 * quotient[1] - quotient[0]) / 3;
  const TFloat fine = (4 * quotient[2] - quotient[1]) / 3;
  // Round-off in F is magnified by 1/h in a difference quotient, so this term widens the tolerance
  // for large F or small steps.
  const TFloat roundoff = 1e-12 * scale / h;
  const TFloat tolerance = 1e-6 * std::max(1.0, std::fabs(*fx)) + roundoff;
  // When the two extrapolations disagree beyond the tolerance, the derivative is not reliable, and
  // the comparison stays Undefined.
  if (std::fabs(fine - coarse) > tolerance) return c;
  c.Derivative = fine;
  c.Expected = *fx;
  // Differs means only that the derivative was stable and still missed f(x) by more than the
  // tolerance.
  c.Agreement = std::fabs(fine - *fx) <= tolerance ? TAgreement::Agrees : TAgreement::Differs;
  return c;
}

void TPrimitiveCheck::ExpectAgrees(const TBaseExpression& f, const TBaseExpression& F, TFloat x) {
  const TComparison c = Compare(f, F, x);
  EXPECT_EQ(c.Agreement, TAgreement::Agrees)
      << "(" << ToUtf8(F.Reconstruct()) << ")' against " << ToUtf8(f.Reconstruct())
      << " at x = " << x << ": derivative " << c.Derivative << ", integrand " << c.Expected;
}

void TPrimitiveCheck::ExpectAgrees(const TBaseExpression& f, const TBaseExpression& F,
                                   const std::vector<TFloat>& points) {
  for (TFloat x : points) ExpectAgrees(f, F, x);
}

// Returns how many points gave a defined comparison, so a caller can require that enough were
// actually checked.
int TPrimitiveCheck::ExpectAgreesWhereDefined(const TBaseExpression& f, const TBaseExpression& F,
                                              const std::vector<TFloat>& points) {
  int defined = 0;
  for (TFloat x : points) {
    const TComparison c = Compare(f, F, x);
    if (c.Agreement == TAgreement::Undefined) continue;
    ++defined;
    EXPECT_EQ(c.Agreement, TAgreement::Agrees)
        << "(" << ToUtf8(F.Reconstruct()) << ")' against " << ToUtf8(f.Reconstruct())
        << " at x = " << x << ": derivative " << c.Derivative << ", integrand " << c.Expected;
  }
  return defined;
}

}  // namespace engine::test_kit
