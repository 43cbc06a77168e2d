/*
 * Rewrites a power of sqrt, pow, root, exp, an if call or the absolute-value operator into an
 * equal expression with the power moved inside, which other templates can then integrate. Each
 * Integral passes its own object to GuardedSimplifyIntegral, and the sqrt, pow and root classes
 * share one Simplify that differs only through MatchPower, which finds the call and its exponent,
 * and MakeExponentFactor, which supplies the exponent the call applies. Root first tries
 * OddRootPowerIntegral, a direct primitive for odd roots of linear arguments to whole powers.
 * SignedPowerCopy gives every rewrite its exponent with the reciprocal's sign applied.
 */
#include "engine/calculus/integrator/power_simplify_integrators.h"

#include "engine/calculus/integrator/match_data.h"
#include "engine/calculus/integrator/matchers.h"
#include "engine/calculus/integrator/simplify_integrators.h"
#include "engine/expressions/exceptional_values.h"
#include "engine/expressions/function_expression.h"
#include "engine/expressions/linear_expression.h"
#include "engine/expressions/tree_shorthands.h"
#include "engine/expressions/unary_expression.h"
#include "engine/foundation/operator_catalogue.h"
#include "engine/foundation/utilities.h"

namespace engine {

using namespace tree_shorthands;

ZV_CLASS_DEF(TPowerFunctionSimplifyIntegrator, TFunctionSimplifyIntegrator)
ZV_CLASS_DEF(TSqrtPowerSimplifyIntegrator, TPowerFunctionSimplifyIntegrator)
ZV_CLASS_DEF(TPowerPowerSimplifyIntegrator, TPowerFunctionSimplifyIntegrator)
ZV_CLASS_DEF(TRootPowerSimplifyIntegrator, TPowerFunctionSimplifyIntegrator)
ZV_CLASS_DEF(TExponentPowerSimplifyIntegrator, TFunctionSimplifyIntegrator)
ZV_CLASS_DEF(TIfPowerSimplifyIntegrator, TFunctionSimplifyIntegrator)
ZV_CLASS_DEF(TAbsolutePowerSimplifyIntegrator, TOperationSimplifyIntegrator)

namespace {

// The symbolic exponent of a match, negated for the reciprocal form.
PExpression SignedPowerCopy(const TFunctionPowerMatchData& m) {
  PExpression p = m.Power->Copy(false);
  // PowerValue -1 marks the reciprocal form, so 1/sqrt(x)^3 yields Neg(3) here rather than 3.
  if (m.PowerValue == -1) p = Neg(std::move(p));
  return p;
}

// Bound on the whole numbers of root{n}(u)^p, so that n+p stays exact.
constexpr std::int64_t MaxOddRootWhole = 1000000;

// ∫root{n}(a*x+b)^p dx = n/(n+p)*root{n}(a*x+b)^(n+p)/a for an odd literal n ≥ 3 and a whole
// literal p ≠ -n; null for any other form. Rewritten as (a*x+b)^((n+p)/n) it would be NaN
// wherever a*x+b < 0, where the odd root is real.
PExpression OddRootPowerIntegral(const TBaseExpression& expr, const TFunctionPowerMatchData& m,
                                 const UString& vName) {
  // The matched call itself; its first parameter is the root index n and its first argument the
  // radicand u.
  const TFunctionExpression& root = *m.Func->Func;
  std::int64_t n = 0, p = 0;
  // Only an odd literal index from 3 to MaxOddRootWhole is handled; root{2} or a symbolic index
  // returns null and the caller falls back to the general rewrite.
  if (!TLiteralExpression::IsInteger(root.Parameters()[0].get(), n) || n < 3 ||
      n > MaxOddRootWhole || n % 2 == 0)
    return nullptr;
  PExpression power = SignedPowerCopy(m);
  // Simplified so that a reciprocal's Neg(2) folds into the literal -2 that IsInteger can read.
  power->Simplify();
  // p = -n would make n+p zero, a division by zero in n/(n+p); with n = 3 and p = -3 the form is
  // left to the fallback. Both bounds keep n+p within ±2000000.
  if (!TLiteralExpression::IsInteger(power->This(), p) || p < -MaxOddRootWhole ||
      p > MaxOddRootWhole || p == -n)
    return nullptr;
  const TBaseExpression* u = root.Arguments()[0].get();
  std::unique_ptr<TLinearExpression> lin;
  // A bare variable needs no chain-rule factor; any other radicand must split as a*x+b, or the
  // form is refused.
  if (!TVariableExpression::IsVariable(u, vName)) {
    lin = TLinearExpression::Extract(u, vName);
    if (!lin) return nullptr;
  }
  // For n = 3 and p = 1 this is 3/4*root{3}(u)^4, whose derivative is root{3}(u) times the
  // derivative of u.
  PExpression r =
      Prod(Div(Int(n), Int(n + p)), Pow(Call(u"root", Int(n), u->Copy(false)), Int(n + p)));
  // The chain rule divides by a; the result is then passed with a and the original integrand to
  // AtZeroCoefficient.
  if (lin) r = AtZeroCoefficient(Div(std::move(r), lin->A()->Copy(false)), *lin->A(), expr, vName);
  return r;
}

}  // namespace

// --- powers of sqrt, pow and root ---

PExpression TPowerFunctionSimplifyIntegrator::Integral(const TBaseExpression& expr,
                                                       const UString& vName) const {
  return GuardedSimplifyIntegral(*this, expr, vName);
}

// f(u)^p = u^(e*p)
PExpression TPowerFunctionSimplifyIntegrator::Simplify(const TBaseExpression& expr,
                                                       const UString& vName) const {
  // Example: 1/sqrt(x)^3 matches with exponent 3 in reciprocal form, e is 1/2, and the tree
  // becomes x^((1/2)*(-3)) before simplification.
  std::unique_ptr<TFunctionPowerMatchData> m = MatchPower(expr, vName);
  if (!m) return nullptr;
  PExpression f = MakeExponentFactor(*m);
  PExpression p = SignedPowerCopy(*m);
  PExpression u = m->Func->Func->Arguments()[0]->Copy(false);
  PExpression r = Pow(std::move(u), Prod(std::move(f), std::move(p)));
  r->Simplify();
  return r;
}

UString TSqrtPowerSimplifyIntegrator::GetFunctionName() const { return u"sqrt"; }

std::unique_ptr<TFunctionPowerMatchData> TSqrtPowerSimplifyIntegrator::MatchPower(
    const TBaseExpression& expr, const UString& vName) const {
  // Built with vName, so only sqrt of the variable itself matches, as the header states.
  return TFunctionPowerMatcher::Match(&expr, GetFunctionName(), vName, false, false);
}

PExpression TSqrtPowerSimplifyIntegrator::MakeExponentFactor(const TFunctionPowerMatchData&) const {
  return TProductExpression::MakeHalf();
}

UString TPowerPowerSimplifyIntegrator::GetFunctionName() const { return u"pow"; }

std::unique_ptr<TFunctionPowerMatchData> TPowerPowerSimplifyIntegrator::MatchPower(
    const TBaseExpression& expr, const UString&) const {
  // Given an empty name in place of vName, so the argument of pow may be any expression.
  return TParametricFunctionPowerMatcher::Match(&expr, GetFunctionName(), UString(), false, false);
}

PExpression TPowerPowerSimplifyIntegrator::MakeExponentFactor(
    const TFunctionPowerMatchData& match) const {
  // The exponent q applied by pow is its first parameter.
  return match.Func->Func->Parameters()[0]->Copy(false);
}

UString TRootPowerSimplifyIntegrator::GetFunctionName() const { return u"root"; }

PExpression TRootPowerSimplifyIntegrator::Integral(const TBaseExpression& expr,
                                                   const UString& vName) const {
  // The odd-root primitive is tried first because the general rewrite u^((1/q)*p) has no real
  // value where u < 0.
  if (std::unique_ptr<TFunctionPowerMatchData> m = MatchPower(expr, vName)) {
    if (PExpression r = OddRootPowerIntegral(expr, *m, vName)) return r;
  }
  return TPowerFunctionSimplifyIntegrator::Integral(expr, vName);
}

std::unique_ptr<TFunctionPowerMatchData> TRootPowerSimplifyIntegrator::MatchPower(
    const TBaseExpression& expr, const UString&) const {
  return TParametricFunctionPowerMatcher::Match(&expr, GetFunctionName(), UString(), false, false);
}

PExpression TRootPowerSimplifyIntegrator::MakeExponentFactor(
    const TFunctionPowerMatchData& match) const {
  // For root{q} the factor is 1/q, so root{3}(u)^2 becomes u^((1/3)*2).
  return Div(TLiteralExpression::MakeUnit(), match.Func->Func->Parameters()[0]->Copy(false));
}

// --- powers of exp ---

UString TExponentPowerSimplifyIntegrator::GetFunctionName() const { return u"exp"; }

PExpression TExponentPowerSimplifyIntegrator::Integral(const TBaseExpression& expr,
                                                       const UString& vName) const {
  return GuardedSimplifyIntegral(*this, expr, vName);
}

// exp(x)^p = exp(p*x)
PExpression TExponentPowerSimplifyIntegrator::Simplify(const TBaseExpression& expr,
                                                       const UString& vName) const {
  std::unique_ptr<TFunctionPowerMatchData> m =
      TFunctionPowerMatcher::Match(&expr, GetFunctionName(), vName, false, false);
  if (!m) return nullptr;
  // Example: 1/exp(x)^2 becomes exp((-2)*x).
  PExpression r = Call(GetFunctionName(), Prod(SignedPowerCopy(*m), X(vName)));
  r->Simplify();
  return r;
}

// --- powers of if ---

UString TIfPowerSimplifyIntegrator::GetFunctionName() const { return u"if"; }

PExpression TIfPowerSimplifyIntegrator::Integral(const TBaseExpression& expr,
                                                 const UString& vName) const {
  return GuardedSimplifyIntegral(*this, expr, vName);
}

// if{c}(a, b)^p = if{c}(a^p, b^p)
PExpression TIfPowerSimplifyIntegrator::Simplify(const TBaseExpression& expr,
                                                 const UString&) const {
  // The parametric binary matcher reads if{c}(a, b)^p with c the parameter and a and b the two
  // branches.
  std::unique_ptr<TFunctionPowerMatchData> m = TParametricBinaryFunctionPowerMatcher1::Match(
      &expr, GetFunctionName(), UString(), false, false);
  if (!m) return nullptr;
  const TFunctionExpression& f = *m->Func->Func;
  PExpression p1 = m->GetPowerCopy();
  // Each branch needs its own exponent tree, because p1 is moved into the first branch.
  PExpression p2 = p1->Copy(false);
  PExpression r = TFunctionExpression::CreateBinaryparametric(
      GetFunctionName(), f.Parameters()[0]->Copy(false),
      Pow(f.Arguments()[0]->Copy(false), std::move(p1)),
      Pow(f.Arguments()[1]->Copy(false), std::move(p2)));
  r->Simplify();
  return r;
}

// --- powers of the absolute-value operator ---

TOperatorType TAbsolutePowerSimplifyIntegrator::Op() const { return otAbsolute; }

PExpression TAbsolutePowerSimplifyIntegrator::Integral(const TBaseExpression& expr,
                                                       const UString& vName) const {
  return GuardedSimplifyIntegral(*this, expr, vName);
}

// |x|^p = abs(x)^p
PExpression TAbsolutePowerSimplifyIntegrator::Simplify(const TBaseExpression& expr,
                                                       const UString& vName) const {
  std::unique_ptr<TUnaryPowerMatchData> m =
      TBaseUnaryPowerMatcher::Match(&expr, TUtilities::GetOperatorSign(Op()), vName, false, false);
  if (!m) return nullptr;
  // Left unsimplified so the resulting abs(u)^p reaches the abs power template as it stands.
  return Pow(Call(u"abs", m->Operation->Operation->Operand()->Copy(false)), m->GetPowerCopy());
}

}  // namespace engine
