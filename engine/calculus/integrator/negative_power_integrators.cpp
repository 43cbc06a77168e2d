/*
 * Rewrites a negative integer power of a named function of the variable as a positive power of
 * that function's reciprocal, and leaves the integration itself to the shared simplify path. Each
 * concrete class supplies only its two names through the macro below: Simplify does the rewrite,
 * and Integral passes the object to GuardedSimplifyIntegral.
 */
#include "engine/calculus/integrator/negative_power_integrators.h"

#include <cstdint>

#include "engine/calculus/integrator/match_data.h"
#include "engine/calculus/integrator/matchers.h"
#include "engine/calculus/integrator/simplify_integrators.h"
#include "engine/expressions/tree_shorthands.h"

namespace engine {

using namespace tree_shorthands;

ZV_CLASS_DEF(TFunctionNegativePowerIntegrator, TFunctionSimplifyIntegrator)

PExpression TFunctionNegativePowerIntegrator::Integral(const TBaseExpression& expr,
                                                       const UString& vName) const {
  return GuardedSimplifyIntegral(*this, expr, vName);
}

// name(x)^(-k) = g(x)^k
PExpression TFunctionNegativePowerIntegrator::Simplify(const TBaseExpression& expr,
                                                       const UString& vName) const {
  std::unique_ptr<TFunctionPowerMatchData> m =
      TFunctionPowerMatcher::Match(&expr, GetFunctionName(), vName, true, false);
  // A failed match, or a power of zero or above, yields nullptr, so only k < 0 is rewritten here.
  if (!m || m->PowerValue >= 0) return nullptr;
  // The reciprocal is applied to the bare variable, so sin(x)^(-1) becomes plain cosec(x) with no
  // power node.
  PExpression r = CallX(GetReciprocalName(), vName);
  // The power is widened to 64 bits before negating, so the negation is done in the wider type.
  // For example, cos(x)^(-3) becomes sec(x)^3.
  if (m->PowerValue != -1) r = Pow(std::move(r), Int(-static_cast<std::int64_t>(m->PowerValue)));
  return r;
}

// Each expansion registers a class under the negative-power base and returns its fixed pair: the
// function matched, and the function put in its place.
#define ZV_NEGATIVE_POWER_DEF(Name, Function, Reciprocal)    \
  ZV_CLASS_DEF(Name, TFunctionNegativePowerIntegrator)       \
  UString Name::GetFunctionName() const { return Function; } \
  UString Name::GetReciprocalName() const { return Reciprocal; }

// The pairings are mutual: tan maps to cotan and cotan back to tan, and the same holds for the
// other five pairs among these twelve classes.
ZV_NEGATIVE_POWER_DEF(TSineNegativePowerIntegrator, u"sin", u"cosec")
ZV_NEGATIVE_POWER_DEF(TCosineNegativePowerIntegrator, u"cos", u"sec")
ZV_NEGATIVE_POWER_DEF(TTangentNegativePowerIntegrator, u"tan", u"cotan")
ZV_NEGATIVE_POWER_DEF(TCotangentNegativePowerIntegrator, u"cotan", u"tan")
ZV_NEGATIVE_POWER_DEF(TSecantNegativePowerIntegrator, u"sec", u"cos")
ZV_NEGATIVE_POWER_DEF(TCosecantNegativePowerIntegrator, u"cosec", u"sin")
ZV_NEGATIVE_POWER_DEF(THyperbolicSineNegativePowerIntegrator, u"sinh", u"cosech")
ZV_NEGATIVE_POWER_DEF(THyperbolicCosineNegativePowerIntegrator, u"cosh", u"sech")
ZV_NEGATIVE_POWER_DEF(THyperbolicTangentNegativePowerIntegrator, u"tanh", u"coth")
ZV_NEGATIVE_POWER_DEF(THyperbolicCotangentNegativePowerIntegrator, u"coth", u"tanh")
ZV_NEGATIVE_POWER_DEF(THyperbolicSecantNegativePowerIntegrator, u"sech", u"cosh")
ZV_NEGATIVE_POWER_DEF(THyperbolicCosecantNegativePowerIntegrator, u"cosech", u"sinh")

#undef ZV_NEGATIVE_POWER_DEF

}  // namespace engine
