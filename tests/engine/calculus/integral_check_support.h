// Numeric check of a primitive found through the translator: its derivative, taken by a
// central difference of calculated values, must be the integrand.
#pragma once

#include <algorithm>
#include <cmath>
#include <optional>
#include <ostream>
#include <string>

#include "engine/expressions/base_expression.h"
#include "engine/expressions/translator.h"
#include "engine/foundation/complex.h"
#include "engine/foundation/variables.h"
#include "engine/runtime/exceptions.h"
#include "engine/runtime/value.h"

namespace engine::integral_check {

// How a primitive compares with its integrand at one point.
enum class TAgreement {
  Agrees,
  Differs,
  // some value near the point is not a finite real number, or the difference quotient is
  // not settled there (a jump or kink within the step)
  Undefined,
};

inline void PrintTo(TAgreement a, std::ostream* os) {
  *os << (a == TAgreement::Agrees ? "agrees" : a == TAgreement::Differs ? "differs" : "undefined");
}

struct TComparison {
  TAgreement Agreement = TAgreement::Undefined;
  TFloat Derivative = 0;  // F'(x) by the difference
  TFloat Expected = 0;    // f(x)
};

// Values of trees built in one translator's context, the variable x set per point.
class TPrimitiveCheck {
 public:
  explicit TPrimitiveCheck(TTranslator& t) : FTranslator(t) {
    if (!FTranslator.VariableExists(u"x")) FTranslator.Add(u"x", 0.0);
  }

  PExpression Tree(const UString& text) const {
    return TBaseExpression::Build(FTranslator.Context(), text);
  }

  // The tree's value at x when it is a finite real number (a complex value with a vanishing
  // imaginary part counts as real).
  std::optional<TFloat> Value(const TBaseExpression& e, TFloat x) {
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

  // F'(x) against f(x): central differences at the steps h, h/2 and h/4, each pair refined by
  // a Richardson step. The two refined values must settle (else a jump or kink lies within
  // the step) and the finer must agree with f within a tolerance made of a relative part for
  // f and a round-off part for F.
  TComparison Compare(const TBaseExpression& f, const TBaseExpression& F, TFloat x) {
    TComparison c;
    const TFloat h = 1e-3 * std::max(1.0, std::fabs(x));
    const std::optional<TFloat> fx = Value(f, x);
    if (!fx) return c;
    TFloat quotient[3];
    TFloat scale = 0;
    for (int i = 0; i < 3; ++i) {
      const TFloat step = h / (1 << i);
      const std::optional<TFloat> above = Value(F, x + step);
      const std::optional<TFloat> below = Value(F, x - step);
      if (!above || !below) return c;
      quotient[i] = (*above - *below) / (2 * step);
      scale = std::max({scale, std::fabs(*above), std::fabs(*below)});
    }
    const TFloat coarse = (4 * quotient[1] - quotient[0]) / 3;
    const TFloat fine = (4 * quotient[2] - quotient[1]) / 3;
    const TFloat roundoff = 1e-12 * scale / h;
    const TFloat tolerance = 1e-6 * std::max(1.0, std::fabs(*fx)) + roundoff;
    if (std::fabs(fine - coarse) > tolerance) return c;
    c.Derivative = fine;
    c.Expected = *fx;
    c.Agreement = std::fabs(fine - *fx) <= tolerance ? TAgreement::Agrees : TAgreement::Differs;
    return c;
  }

 private:
  TTranslator& FTranslator;
};

}  // namespace engine::integral_check
