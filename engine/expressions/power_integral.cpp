// The direct integrals of powers (x^n, a^x).
#include <cstdint>
#include <memory>

#include "engine/expressions/exceptional_values.h"
#include "engine/expressions/function_expression.h"
#include "engine/expressions/integral_depth.h"
#include "engine/expressions/linear_expression.h"
#include "engine/expressions/literal_expression.h"
#include "engine/expressions/power_expression.h"
#include "engine/expressions/product_expression.h"
#include "engine/expressions/sum_expression.h"
#include "engine/expressions/unary_expression.h"
#include "engine/expressions/variable_expression.h"
#include "engine/foundation/utilities.h"

namespace engine {

namespace {

// ∫(1+(a*x+b)^2)^-1 dx = arctan(a*x+b)/a for f = 1+u^2 or u^2+1, u linear in the variable;
// null for any other f. The integrand is passed for the case a = 0.
PExpression ArcTangentIntegral(const TBaseExpression* f, const TBaseExpression& integrand,
                               const UString& vName) {
  auto sum = NodeAs<TSumExpression>(f->This());
  if (sum == nullptr || sum->OperationCount() != 1 ||
      TSumExpression::IsSubtraction(sum->Operators()[0]))
    return nullptr;
  const TBaseExpression* first = sum->Operands()[0].get();
  const TBaseExpression* second = sum->Operands()[1].get();
  if (first == nullptr || second == nullptr) return nullptr;
  // Either order is accepted: 1+u^2 and u^2+1 both give u as the base of the square.
  const TBaseExpression* square = TLiteralExpression::IsUnit(first)    ? second->This()
                                  : TLiteralExpression::IsUnit(second) ? first->This()
                                                                       : nullptr;
  auto power = NodeAs<TPowerExpression>(square);
  std::int64_t k = 0;
  if (power == nullptr || power->OperationCount() != 1 || power->Operands()[0] == nullptr ||
      !TLiteralExpression::IsInteger(power->Operands()[1].get(), k) || k != 2)
    return nullptr;
  const TBaseExpression* u = power->Operands()[0]->This();
  // When u is the variable itself, a = 1 and no division is needed: ∫(1+x^2)^-1 dx = arctan(x).
  if (TVariableExpression::IsVariable(u, vName))
    return TFunctionExpression::CreateSimple(u"arctan", TVariableExpression::Create(vName));
  std::unique_ptr<TLinearExpression> lin = TLinearExpression::Extract(u, vName);
  if (!lin) return nullptr;
  // Example: f = 1+(2*x+3)^2 gives arctan(2*x+3)/2.
  return AtZeroCoefficient(
      TProductExpression::MakeDivision(TFunctionExpression::CreateSimple(u"arctan", u->Copy(false)),
                                       lin->A()->Copy(false)),
      *lin->A(), integrand, vName);
}

}  // namespace

PExpression TPowerExpression::DirectIntegral(const UString& vName) const {
  // The guard lives for the whole call, so the recursive Integrate of the collapsed chain below
  // counts one level deeper.
  TIntegralDepthGuard guard;
  if (guard.Exceeded()) return nullptr;
  TExpressionContext* ctx = GetContext();
  if (OperationCount() > 1) {
    // (x^2)^0.5 is |x|: its exponents may not be joined
    if (HidesSignOfBase()) return nullptr;
    // A longer chain is integrated as one power of the product of its exponents: a^b^c as a^(b*c).
    PExpression collapsed = CollapseExponents();
    if (!collapsed) return nullptr;
    collapsed->SetContext(ctx);
    return collapsed->Integrate(vName);
  }
  // A lone operand without a sign has no power form here and gives null.
  if (OperationCount() != 1) return nullptr;
  const TBaseExpression* f = Operands()[0].get();
  const TBaseExpression* g = Operands()[1].get();
  if (f == nullptr || g == nullptr) return nullptr;
  const bool fDepends = f->DependsOn(vName);
  const bool gDepends = g->DependsOn(vName);
  // When base and exponent both depend on the variable, as x^x, there is no direct integral.
  if (fDepends && gDepends) return nullptr;
  PExpression result;
  if (gDepends) {
    // ∫a^(p*x+q)dx = a^(p*x+q)/(ln(a)*p)
    std::unique_ptr<TLinearExpression> lin;
    // A bare variable exponent leaves lin null, so the divisor is ln(a) alone. Example:
    // ∫2^(3*x+1)dx = 2^(3*x+1)/(ln(2)*3); with base e the divisor is just 3, and ∫e^x dx is e^x
    // itself.
    if (!TVariableExpression::IsVariable(g, vName)) {
      lin = TLinearExpression::Extract(g, vName);
      if (!lin) return nullptr;
    }
    PExpression p = TPowerExpression::MakePower(f->Copy(false), g->Copy(false));
    p->SetContext(ctx);
    PExpression d;
    if (!TLiteralExpression::IsEuler(f)) {
      d = TFunctionExpression::CreateSimple(u"ln", f->Copy(false));
      d->SetContext(ctx);
    }
    if (lin) {
      d = d ? TProductExpression::MakeProduct(std::move(d), lin->A()->Copy(false))
            : lin->A()->Copy(false);
    }
    result = d ? TProductExpression::MakeDivision(std::move(p), std::move(d)) : std::move(p);
    if (lin) result = AtZeroCoefficient(std::move(result), *lin->A(), *this, vName);
    // a base that may be 1: a^x is 1 there, and x its primitive
    if (IsFreeParameter(*f)) {
      PExpression x = TVariableExpression::Create(vName);
      result =
          AtExceptionalValue(*f, TLiteralExpression::MakeUnit(), std::move(x), std::move(result));
    }
  } else {
    const bool variable = TVariableExpression::IsVariable(f, vName);
    std::unique_ptr<TLinearExpression> lin;
    const bool reciprocal =
        TLiteralExpression::IsNegation(g) || TUnaryOperatorExpression::IsNegation(g);
    if (!variable) {
      lin = TLinearExpression::Extract(f, vName);
      if (!lin) {
        // When the base is not linear, only a reciprocal may still have a direct integral, the
        // arctangent form; anything else gives null.
        result = reciprocal ? ArcTangentIntegral(f, *this, vName) : nullptr;
        if (result) result->SetContext(ctx);
        return result;
      }
    }
    if (reciprocal) {
      // ∫(a*x+b)^-1 dx = ln|a*x+b|/a: the absolute value makes it a primitive on both sides
      // of the pole
      PExpression argument = (variable || lin->B() == nullptr)
                                 ? PExpression(TVariableExpression::Create(vName))
                                 : f->Copy(false);
      result = TFunctionExpression::CreateSimple(
          u"ln", TFunctionExpression::CreateSimple(u"abs", std::move(argument)));
      if (lin) result = TProductExpression::MakeDivision(std::move(result), lin->A()->Copy(false));
    } else {
      // ∫(a*x+b)^n dx = (a*x+b)^(n+1)/(a*(n+1))
      PExpression e1 = TSumExpression::MakeSum(g->Copy(false), TLiteralExpression::MakeUnit());
      PExpression e2 = TSumExpression::MakeSum(g->Copy(false), TLiteralExpression::MakeUnit());
      PExpression p;
      if (variable) {
        // For the bare variable the divisor is just n+1: x^(n+1)/(n+1).
        p = TPowerExpression::MakePower(TVariableExpression::Create(vName), std::move(e1));
      } else {
        p = TPowerExpression::MakePower(f->Copy(false), std::move(e1));
        e2 = TProductExpression::MakeProduct(lin->A()->Copy(false), std::move(e2));
      }
      p->SetContext(ctx);
      result = TProductExpression::MakeDivision(std::move(p), std::move(e2));
      // an exponent that may be -1: the primitive of (a*x+b)^-1 there
      if (IsFreeParameter(*g)) {
        // The logarithm is built by the same rule as the reciprocal case above, so at g = -1 the
        // result matches that branch.
        PExpression argument = (variable || lin->B() == nullptr)
                                   ? PExpression(TVariableExpression::Create(vName))
                                   : f->Copy(false);
        PExpression l = TFunctionExpression::CreateSimple(
            u"ln", TFunctionExpression::CreateSimple(u"abs", std::move(argument)));
        if (lin) l = TProductExpression::MakeDivision(std::move(l), lin->A()->Copy(false));
        result = AtExceptionalValue(*g, TLiteralExpression::MakeNegation(), std::move(l),
                                    std::move(result));
      }
    }
    // The whole integrand *this is passed for the case a = 0, where the base does not depend on
    // the variable.
    if (lin) result = AtZeroCoefficient(std::move(result), *lin->A(), *this, vName);
  }
  // A node built without a context, such as a division made above, gets this node's context; a
  // context already set is kept.
  if (result && result->GetContext() == nullptr) result->SetContext(ctx);
  return result;
}

}  // namespace engine
