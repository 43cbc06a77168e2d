// The one form in which derivative and integral answers are written. The rules build their
// trees from whatever notation serves them (√u, sqrt(u) and u^(1/2); x^-2 and 1/x^2), and
// Simplify finds like terms and equal bases only by identical texts, so without this step one
// answer could mix the notations and list a term twice (x^2-2*x^2, or x^5 once per factor of an
// expanded product).
//
// The form:
// - Square roots are powers with the exponent 1/2: MakeSquareRoot builds them so, and the
//   product pass merges such a power with the other powers of its base (u^(1/2)*u = u^(3/2)),
//   which it cannot do for √u or a call of sqrt. A decimal exponent such as 0.5 or 1.5 is
//   written as the fraction 1/2 or 3/2. The root of a negative number stays as written.
// - A power with a negative number as exponent is a divisor with the positive exponent
//   (a/x^2, not a*x^-2): the product pass writes x^-1 so, and the other numbers follow it.
//   Negative exponents that are not numbers stay (e^-x).
// - The terms of every sum are collected: a term is a number times a product of factors with
//   numeric exponents, and terms whose factors are the same, in any order, are one term.
// Each step keeps the value; the text reads back as the same value.
#pragma once

#include "engine/expressions/base_expression.h"

namespace engine {

// Whether AnswerForm would change the answer (it only reads the tree, and most answers need
// nothing, so that the form costs them no copy).
bool NeedsAnswerForm(const TBaseExpression& answer);

// The steps of the form that `answer` needs (0 for none): one read of the tree that
// AnswerForm(answer, steps) then follows, so that an answer with only a negative power to
// write as a divisor is not walked by the other steps.
unsigned AnswerFormSteps(const TBaseExpression& answer);
PExpression AnswerForm(PExpression answer, unsigned steps);

// The answer tree in that form (a new or the same tree; takes `answer`, which must be
// simplified). The context of `answer` is kept.
PExpression AnswerForm(PExpression answer);

}  // namespace engine
