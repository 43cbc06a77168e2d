// Primitives whose general form has no value where a parameter takes one value (x^(n+1)/(n+1)
// at n = -1, F(a*x+b)/a at a = 0) give there the primitive of that case.
#pragma once

#include "engine/expressions/base_expression.h"
#include "engine/runtime/ustring.h"

namespace engine {

// A parameter that may take any value: one that names a variable (pi and e do not).
bool IsFreeParameter(const TBaseExpression& e);

// if{e≡v}(atValue otherwise); takes v and both branches.
PExpression AtExceptionalValue(const TBaseExpression& e, PExpression v, PExpression atValue,
                               PExpression otherwise);

// A primitive of f(a*x+b) that divides by a: for a coefficient a that may be 0 the integrand
// is the constant f(b) there, whose primitive is integrand*x. Takes the primitive.
PExpression AtZeroCoefficient(PExpression primitive, const TBaseExpression& a,
                              const TBaseExpression& integrand, const UString& vName);

}  // namespace engine
