// Derivatives of products and quotients.
#include "engine/expressions/literal_expression.h"
#include "engine/expressions/power_expression.h"
#include "engine/expressions/product_expression.h"
#include "engine/expressions/sum_expression.h"

namespace engine {

// (M/D)' by the quotient rule with M and D the chains of multipliers and divisors.
PExpression TProductExpression::Derivative(const UString& vName) const {
  // SplitFraction works on copies of the operands, so the quotient and product rules below build
  // new trees and leave this node untouched.
  TExpressionList m, d;
  TStringList ms, ds;
  SplitFraction(m, d, ms, ds);
  // With any divisor, M and D are rebuilt as products, and the divisors arrive joined by multiply
  // signs: a/b/c differentiates as a over (b*c).
  if (!d.empty()) {
    PExpression n = MakeBinary(botProduct, std::move(m), std::move(ms));
    PExpression q = MakeBinary(botProduct, std::move(d), std::move(ds));
    return DivisionDerivative(std::move(n), std::move(q), vName);
  }
  return ProductDerivative(std::move(m), std::move(ms), vName);
}

// (u1*u2*...*un)' = u1'*u2*...*un + u1*u2'*...*un + ... + u1*u2*...*un'
PExpression TProductExpression::ProductDerivative(TExpressionList multipliers,
                                                  TStringList operators, const UString& vName) {
  // An empty chain gives nullptr, not a literal zero.
  if (multipliers.empty()) return nullptr;
  if (multipliers.size() == 1) {
    return multipliers[0] ? multipliers[0]->Derivative(vName) : nullptr;
  }
  TExpressionList terms;
  for (std::size_t i = 0; i < multipliers.size(); ++i) {
    if (!multipliers[i]) continue;
    PExpression di = multipliers[i]->Derivative(vName);
    // A factor whose derivative is the literal 0 adds no term: for 3*x only the term with x' is
    // built.
    if (TLiteralExpression::IsZero(di.get())) continue;
    TExpressionList factors;
    for (std::size_t j = 0; j < multipliers.size(); ++j) {
      if (j == i) {
        factors.push_back(std::move(di));
      } else {
        // The other factors are copied because each term needs a tree of its own.
        factors.push_back(multipliers[j] ? multipliers[j]->Copy(false) : nullptr);
      }
    }
    // The factor count is unchanged, so the original sign list still fits each term.
    terms.push_back(MakeBinary(botProduct, std::move(factors), operators));
  }
  // When every factor's derivative is zero, as in 2*3, the result is literal 0.
  if (terms.empty()) return TLiteralExpression::MakeZero();
  if (terms.size() == 1) return std::move(terms[0]);
  return MakeBinary(std::move(terms), u"+");
}

// (n/d)' = (n'*d - n*d')/d^2
PExpression TProductExpression::DivisionDerivative(PExpression n, PExpression d,
                                                   const UString& vName) {
  PExpression dn = n->Derivative(vName);
  PExpression dd = d->Derivative(vName);
  const bool zeroN = TLiteralExpression::IsZero(dn.get());
  const bool zeroD = TLiteralExpression::IsZero(dd.get());
  // A constant numerator and denominator give 0. A constant denominator alone gives n'/d without
  // the square: x/2 gives 1/2.
  if (zeroN && zeroD) return TLiteralExpression::MakeZero();
  if (zeroD) return MakeDivision(std::move(dn), std::move(d));
  // d is copied here because it is moved into the square below.
  PExpression left = MakeProduct(std::move(dn), d->Copy(false));
  PExpression right = MakeProduct(std::move(n), std::move(dd));
  return MakeDivision(TSumExpression::MakeDifference(std::move(left), std::move(right)),
                      TPowerExpression::MakeSquare(std::move(d)));
}

}  // namespace engine
