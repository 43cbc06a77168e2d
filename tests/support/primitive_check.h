// Numeric check of a primitive: its derivative, taken by a central difference of calculated
// values, must be the integrand.
#pragma once

#include <optional>
#include <ostream>
#include <vector>

#include "engine/expressions/base_expression.h"
#include "engine/expressions/translator.h"
#include "engine/runtime/type_info.h"

namespace engine::test_kit {

// How a primitive compares with its integrand at one point.
enum class TAgreement {
  Agrees,
  Differs,
  // some value near the point is not a finite real number, or the difference quotient is
  // not settled there (a jump or kink within the step)
  Undefined,
};

void PrintTo(TAgreement a, std::ostream* os);

struct TComparison {
  TAgreement Agreement = TAgreement::Undefined;
  TFloat Derivative = 0;  // F'(x) by the difference
  TFloat Expected = 0;    // f(x)
};

// Values of trees built in one translator's context, the variable x set per point.
class TPrimitiveCheck {
 public:
  // Adds the variable x to `t` unless it has one.
  explicit TPrimitiveCheck(TTranslator& t);

  PExpression Tree(const UString& text) const;

  // The tree's value at x when it is a finite real number (a complex value with a vanishing
  // imaginary part counts as real).
  std::optional<TFloat> Value(const TBaseExpression& e, TFloat x);

  // F'(x) against f(x): central differences at the steps h, h/2 and h/4, each pair refined by
  // a Richardson step. The two refined values must settle (else a jump or kink lies within
  // the step) and the finer must agree with f within a tolerance made of a relative part for
  // f and a round-off part for F.
  TComparison Compare(const TBaseExpression& f, const TBaseExpression& F, TFloat x);

  // F' is f at x, where both must be defined.
  void ExpectAgrees(const TBaseExpression& f, const TBaseExpression& F, TFloat x);
  void ExpectAgrees(const TBaseExpression& f, const TBaseExpression& F,
                    const std::vector<TFloat>& points);

  // F' is f at each of the points where both are defined; answers how many points that was.
  int ExpectAgreesWhereDefined(const TBaseExpression& f, const TBaseExpression& F,
                               const std::vector<TFloat>& points);

 private:
  TTranslator& FTranslator;
};

}  // namespace engine::test_kit
