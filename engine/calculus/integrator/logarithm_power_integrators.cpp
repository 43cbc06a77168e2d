/*
 * Rewrites an integer power above 1 of lg, lb or log{b} of the variable as ln(x)^n over the
 * constant ln(b)^n. The shared Simplify asks the subclass to match the power (MatchPower) and to
 * supply the base (MakeLogarithmBase), then builds the quotient; Integral hands the work to
 * GuardedSimplifyIntegral. The fixed-base subclasses read the base from GetBase, and the
 * parametric one copies it from the call.
 */
#include "engine/calculus/integrator/logarithm_power_integrators.h"

#include "engine/calculus/integrator/match_data.h"
#include "engine/calculus/integrator/matchers.h"
#include "engine/calculus/integrator/simplify_integrators.h"
#include "engine/expressions/function_expression.h"
#include "engine/expressions/tree_shorthands.h"

namespace engine {

using namespace tree_shorthands;

ZV_CLASS_DEF(TLogarithmPowerIntegrator, TFunctionSimplifyIntegrator)
ZV_CLASS_DEF(TSimpleLogarithmPowerIntegrator, TLogarithmPowerIntegrator)
ZV_CLASS_DEF(TDecimalLogarithmPowerIntegrator, TSimpleLogarithmPowerIntegrator)
ZV_CLASS_DEF(TBinaryLogarithmPowerIntegrator, TSimpleLogarithmPowerIntegrator)
ZV_CLASS_DEF(TParametricLogarithmPowerIntegrator, TLogarithmPowerIntegrator)

PExpression TLogarithmPowerIntegrator::Integral(const TBaseExpression& expr,
                                                const UString& vName) const {
  return GuardedSimplifyIntegral(*this, expr, vName);
}

// log_b(x)^n = ln(x)^n/ln(b)^n
PExpression TLogarithmPowerIntegrator::Simplify(const TBaseExpression& expr,
                                                const UString& vName) const {
  std::unique_ptr<TFunctionPowerMatchData> m = MatchPower(expr, vName);
  // In the symbolic form PowerValue is only a sign flag (-1, 0 or 1), so this test refuses every
  // exponent that is not an integer literal, as well as integer exponents of 1 or less. Example:
  // lg(x)^3 gives n = 3 and yields ln(x)^3/ln(10)^3.
  if (!m || m->PowerValue <= 1) return nullptr;
  const std::int64_t n = m->PowerValue;
  PExpression denominator = Pow(Call(u"ln", MakeLogarithmBase(*m->Func->Func)), Int(n));
  // The numerator is built on the bare variable, not on the matched argument.
  PExpression numerator = Pow(CallX(u"ln", vName), Int(n));
  return Div(std::move(numerator), std::move(denominator));
}

std::unique_ptr<TFunctionPowerMatchData> TSimpleLogarithmPowerIntegrator::MatchPower(
    const TBaseExpression& expr, const UString& vName) const {
  return TFunctionPowerMatcher::Match(&expr, GetFunctionName(), vName, true, false);
}

PExpression TSimpleLogarithmPowerIntegrator::MakeLogarithmBase(const TFunctionExpression&) const {
  // This yields 10 for lg and 2 for lb.
  return Int(GetBase());
}

UString TDecimalLogarithmPowerIntegrator::GetFunctionName() const { return u"lg"; }

UString TBinaryLogarithmPowerIntegrator::GetFunctionName() const { return u"lb"; }

UString TParametricLogarithmPowerIntegrator::GetFunctionName() const { return u"log"; }

std::unique_ptr<TFunctionPowerMatchData> TParametricLogarithmPowerIntegrator::MatchPower(
    const TBaseExpression& expr, const UString& vName) const {
  std::unique_ptr<TFunctionPowerMatchData> m =
      TParametricFunctionPowerMatcher::Match(&expr, GetFunctionName(), vName, true, false);
  // a base that varies with x is no constant to divide by
  if (m && m->Func->Func->Parameters()[0]->DependsOn(vName)) return nullptr;
  return m;
}

PExpression TParametricLogarithmPowerIntegrator::MakeLogarithmBase(
    const TFunctionExpression& func) const {
  // The base is copied unshared because the result must outlive the match, whose pointers refer
  // into the integrand.
  return func.Parameters()[0]->Copy(false);
}

}  // namespace engine
