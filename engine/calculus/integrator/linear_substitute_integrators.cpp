/*
 * Integrates f(a·x+b)^p, f(a·x+b)·g(a·x+b) and products of such powers by the substitution u =
 * a·x+b. A Match method finds the shape and refuses a linear form with a zero, NaN or infinite
 * coefficient. SetSubstitution builds u and the back-substitution x = (u−b)/a in a
 * TMatchSubstituteData. Each Substitute rewrites the integrand in u and divides by a, because dx =
 * du/a. The match stored in that data is the one state shared between steps: GetLinearArg and
 * MatchSubstitution read it back, and they throw when it is absent.
 */
#include "engine/calculus/integrator/linear_substitute_integrators.h"

#include <cmath>

#include "engine/calculus/integrator/match_data.h"
#include "engine/calculus/integrator/matchers.h"
#include "engine/expressions/exceptional_values.h"
#include "engine/expressions/function_expression.h"
#include "engine/expressions/integral_depth.h"
#include "engine/expressions/linear_expression.h"
#include "engine/expressions/literal_expression.h"
#include "engine/expressions/power_expression.h"
#include "engine/expressions/product_expression.h"
#include "engine/expressions/sum_expression.h"
#include "engine/expressions/variable_expression.h"
#include "engine/foundation/operator_catalogue.h"
#include "engine/foundation/utilities.h"
#include "engine/foundation/zovezudi_exceptions.h"
#include "engine/runtime/class_list.h"
#include "engine/runtime/exceptions.h"

namespace engine {

ZV_CLASS_DEF(TLinearSubstituteIntegrator, TMatchSubstituteIntegrator)
ZV_CLASS_DEF(TFunctionPowerLinearSubstituteIntegrator, TLinearSubstituteIntegrator)
ZV_CLASS_DEF(TProductLinearSubstituteIntegrator, TLinearSubstituteIntegrator)
ZV_CLASS_DEF(TFunctionProductLinearSubstituteIntegrator, TProductLinearSubstituteIntegrator)
ZV_CLASS_DEF(TFunctionPowerProductLinearSubstituteIntegrator, TProductLinearSubstituteIntegrator)

namespace {

// A value no division or primitive can use: NaN, an infinity and, when asked, 0.
bool IsUnusableValue(const TBaseExpression* e, bool refuseZero) {
  const TBaseExpression* t = e->This();
  if (TLiteralExpression::IsNaN(t) || TLiteralExpression::IsInfinity(t)) return true;
  if (refuseZero && TLiteralExpression::IsZero(t)) return true;
  TFloat v = 0;
  // Only a literal value is judged here. A symbolic coefficient such as k in k·x+1 counts as
  // usable, because nothing is known about its value.
  if (!TLiteralExpression::GetRealValue(t, v)) return false;
  return !std::isfinite(v) || (refuseZero && v == 0);
}

// The matcher's answer, or null where the linear form refuses its coefficient (0*x+b raises in
// the form's constructor): for a match that only means the shape is absent.
template <class Matcher>
auto MatchLinearShape(Matcher match) -> decltype(match()) {
  // The matcher runs inside the lambda so that an EWrongArgument raised while the linear form is
  // built is caught. For example, sin(0*x+1) comes back as null, meaning "no match", instead of
  // aborting the whole integration.
  try {
    return match();
  } catch (const EWrongArgument&) {
    return nullptr;
  }
}

// The call node of a matched factor.
const TFunctionExpression& CallOf(const TBaseExpression* e) {
  auto* f = e != nullptr ? NodeAs<TFunctionExpression>(e->This()) : nullptr;
  // A matched factor that is not a call is a broken match, not an absent shape, so it throws
  // instead of returning null.
  if (f == nullptr) throw EInvalidCast(u"Linear substitution: the matched factor is no call");
  return *f;
}

// name(u) with a new variable node u
PExpression CallOfU(const TFunctionExpression& f, const UString& u) {
  // Only the call's name carries over. The argument, whatever it was, becomes a bare node of the
  // new variable u.
  return TFunctionExpression::CreateSimple(f.Name(), TVariableExpression::Create(u));
}

// The sign of an operation code for a message; the code's name when it has no sign.
UString SignText(TOperatorType op) {
  return FindOperatorInfo(op) != nullptr ? TUtilities::GetOperatorSign(op)
                                         : TUtilities::EnumToString(op);
}

}  // namespace

// --- the substitution u = a·x+b ---

PExpression TLinearSubstituteIntegrator::Integral(const TBaseExpression& expr,
                                                  const UString& vName) const {
  // Each substitution integrates its rewritten integrand through the integrator again, so the
  // depth guard comes first. Past the depth limit the answer is no result.
  TIntegralDepthGuard guard;
  if (guard.Exceeded()) return nullptr;
  return TMatchSubstituteIntegrator::Integral(expr, vName);
}

void TLinearSubstituteIntegrator::SetSubstitution(TMatchSubstituteData& data) const {
  // For example, 2x+3 gives g = 2x+3 and h = (u−3)/2. Without a B term, h is u/a.
  const TLinearExpression& le = GetLinearArg(data);
  // u = a·x+b
  data.g = le.Copy(true);
  // x = (u-b)/a
  PExpression t = TVariableExpression::Create(data.u);
  if (le.B() != nullptr) t = TSumExpression::MakeDifference(std::move(t), le.B()->Copy(false));
  data.h = TProductExpression::MakeDivision(std::move(t), le.A()->Copy(false));
  data.h->Simplify();
  // The new trees take the integrand's context. Without it, their later integration and
  // simplification would run without the registries.
  if (TExpressionContext* ctx = data.f != nullptr ? data.f->GetContext() : nullptr) {
    data.g->SetContext(ctx);
    data.h->SetContext(ctx);
  }
}

PExpression TLinearSubstituteIntegrator::Substitute(TSubstituteData& data) const {
  TMatchSubstituteData& d = MatchSubstitution(data);
  // This base version rewrites the whole integrand. A missing integrand or a missing h means
  // SetSubstitution did not run first, so it throws instead of answering null.
  if (d.f == nullptr || !d.h) throw EIntegral(u"Linear substitution without its integrand");
  // f(x) with x := (u-b)/a
  TExpressionList list;
  list.push_back(d.f->Copy(false));
  // Every occurrence of x in the copy is replaced by (u−b)/a. The list wrapper lets even a bare x
  // at the root be replaced.
  TStructuredExpression::ReplaceInList(list, d.x, *d.h);
  return DivideByCoefficient(std::move(list.front()), d);
}

bool TLinearSubstituteIntegrator::IsUsableLinearForm(const TLinearExpression& le) {
  // A must exist and must be nonzero, because it becomes a divisor. B may be absent or zero, but
  // it must not be NaN or infinite.
  if (le.A() == nullptr || IsUnusableValue(le.A()->Copy(true).get(), true)) return false;
  return le.B() == nullptr || !IsUnusableValue(le.B()->Copy(true).get(), false);
}

PExpression TLinearSubstituteIntegrator::DivideByCoefficient(
    PExpression fu, const TMatchSubstituteData& data) const {
  // F(u)/a
  PExpression r =
      TProductExpression::MakeDivision(std::move(fu), GetLinearArg(data).A()->Copy(true));
  if (TExpressionContext* ctx = data.f != nullptr ? data.f->GetContext() : nullptr)
    r->SetContext(ctx);
  r->Simplify();
  return r;
}

PExpression TLinearSubstituteIntegrator::CompletePrimitive(PExpression primitive,
                                                           TSubstituteData& data) const {
  // Without the original integrand there is nothing to check against, so the primitive passes
  // through unchanged.
  if (data.f == nullptr) return primitive;
  TMatchSubstituteData& d = MatchSubstitution(data);
  // AtZeroCoefficient receives the coefficient a together with the original integrand and the
  // variable.
  return AtZeroCoefficient(std::move(primitive), *GetLinearArg(d).A(), *data.f, data.x);
}

TMatchSubstituteData& TLinearSubstituteIntegrator::MatchSubstitution(TSubstituteData& data) {
  // The data must be the match kind and must carry a match. Anything else throws EInvalidCast and
  // names the class it got.
  auto* d = dynamic_cast<TMatchSubstituteData*>(&data);
  if (d == nullptr || !d->match)
    throw EInvalidCast(u"Linear substitution: unexpected " + data.ClassName());
  return *d;
}

// --- f(a·x+b)^p ---

std::unique_ptr<TMatchData> TFunctionPowerLinearSubstituteIntegrator::Match(
    const TBaseExpression& expr, const UString& vName) const {
  std::unique_ptr<TLinearFunctionPowerMatchData> m = MatchLinearShape(
      [&] { return TLinearFunctionPowerMatcher::Match(&expr, UString(), vName, false, false); });
  // For example, sin(NaN·x+1) matches in shape but is refused here, so no later step divides by an
  // unusable a.
  if (!m || !IsUsableLinearForm(*m->Arg)) return nullptr;
  return m;
}

const TLinearExpression& TFunctionPowerLinearSubstituteIntegrator::GetLinearArg(
    const TMatchSubstituteData& data) const {
  return *MatchAs<TLinearFunctionPowerMatchData>(*data.match).Arg;
}

PExpression TFunctionPowerLinearSubstituteIntegrator::Substitute(TSubstituteData& data) const {
  TMatchSubstituteData& d = MatchSubstitution(data);
  auto& m = MatchAs<TLinearFunctionPowerMatchData>(*d.match);
  // f(u)^p/a
  PExpression fu =
      TPowerExpression::MakePower(CallOfU(CallOf(m.Func->Func), d.u), m.GetPowerCopy());
  return DivideByCoefficient(std::move(fu), d);
}

// --- two calls ---

PExpression TProductLinearSubstituteIntegrator::CombineFactors(PExpression e1, PExpression e2,
                                                               TOperatorType op1,
                                                               TOperatorType op2) {
  // op1 and op2 are the signs in front of the two factors, where otUnknown means the factor is
  // multiplied. So f·g stays f·g, f/g stays f/g, and 1/f·g becomes g/f.
  if (op1 == otUnknown && op2 == otUnknown)
    return TProductExpression::MakeProduct(std::move(e1), std::move(e2));
  if (op1 == otUnknown && op2 == otDivide)
    return TProductExpression::MakeDivision(std::move(e1), std::move(e2));
  if (op1 == otDivide && op2 == otUnknown)
    return TProductExpression::MakeDivision(std::move(e2), std::move(e1));
  // Both factors are divisors: 1/f/g becomes 1/(f·g).
  if (op1 == otDivide && op2 == otDivide)
    return TProductExpression::MakeDivision(
        TLiteralExpression::MakeUnit(),
        TProductExpression::MakeProduct(std::move(e1), std::move(e2)));
  // Any other pair of signs cannot be rebuilt as a product in u. It raises EIntegral and names
  // both operations.
  throw EIntegral(u"Linear product substitution: unsupported operations " + SignText(op1) +
                  u" and " + SignText(op2));
}

std::unique_ptr<TMatchData> TFunctionProductLinearSubstituteIntegrator::Match(
    const TBaseExpression& expr, const UString& vName) const {
  std::unique_ptr<TLinearBinaryMatchData> m = MatchLinearShape(
      [&] { return TLinearFunctionProductMatcher::Match(&expr, vName, UString(), UString()); });
  // A shape whose shared linear argument has an unusable coefficient is refused here, as in the
  // single-call case.
  if (!m || !IsUsableLinearForm(*m->Arg)) return nullptr;
  return m;
}

const TLinearExpression& TFunctionProductLinearSubstituteIntegrator::GetLinearArg(
    const TMatchSubstituteData& data) const {
  return *MatchAs<TLinearBinaryMatchData>(*data.match).Arg;
}

PExpression TFunctionProductLinearSubstituteIntegrator::Substitute(TSubstituteData& data) const {
  TMatchSubstituteData& d = MatchSubstitution(data);
  auto& m = MatchAs<TLinearBinaryMatchData>(*d.match);
  // f(u)·g(u)/a, f and g joined as in the integrand
  PExpression fu = CombineFactors(CallOfU(CallOf(m.Expr1), d.u), CallOfU(CallOf(m.Expr2), d.u),
                                  m.Operation1, m.Operation2);
  return DivideByCoefficient(std::move(fu), d);
}

std::unique_ptr<TMatchData> TFunctionPowerProductLinearSubstituteIntegrator::Match(
    const TBaseExpression& expr, const UString& vName) const {
  std::unique_ptr<TLinearBinaryPowerMatchData> m = MatchLinearShape([&] {
    return TLinearFunctionPowerProductMatcher::Match(&expr, vName, UString(), UString(), false,
                                                     true);
  });
  if (!m || !IsUsableLinearForm(*m->Arg)) return nullptr;
  return m;
}

const TLinearExpression& TFunctionPowerProductLinearSubstituteIntegrator::GetLinearArg(
    const TMatchSubstituteData& data) const {
  return *MatchAs<TLinearBinaryPowerMatchData>(*data.match).Arg;
}

PExpression TFunctionPowerProductLinearSubstituteIntegrator::Substitute(
    TSubstituteData& data) const {
  TMatchSubstituteData& d = MatchSubstitution(data);
  auto& m = MatchAs<TLinearBinaryPowerMatchData>(*d.match);
  // f(u)^m·g(u)^n/a; a divisor is already in its negated exponent
  PExpression f1 =
      TPowerExpression::MakePower(CallOfU(CallOf(m.Expr1), d.u), m.Power1->GetPowerCopy());
  PExpression f2 =
      TPowerExpression::MakePower(CallOfU(CallOf(m.Expr2), d.u), m.Power2->GetPowerCopy());
  // The powers are rebuilt before the signs are applied, so f^m/g^n is assembled by CombineFactors
  // exactly like f/g.
  PExpression fu = CombineFactors(std::move(f1), std::move(f2), m.Operation1, m.Operation2);
  return DivideByCoefficient(std::move(fu), d);
}

// --- registration ---

const TClassArray& LinearSubstituteIntegratorClasses() {
  // The list is built once, on first use. Its order is the order in which the concrete integrators
  // are registered.
  static const TClassArray list = {
      TFunctionPowerLinearSubstituteIntegrator::StaticClass(),
      TFunctionProductLinearSubstituteIntegrator::StaticClass(),
      TFunctionPowerProductLinearSubstituteIntegrator::StaticClass(),
  };
  return list;
}

void RegisterLinearSubstituteIntegrators() {
  // skipped by discovery (IsRealized answers false), listed for the class tree
  RegisterProgramClass(TLinearSubstituteIntegrator::StaticClass());
  RegisterProgramClass(TProductLinearSubstituteIntegrator::StaticClass());
  // The concrete integrators follow their abstract bases, in the order of
  // LinearSubstituteIntegratorClasses.
  for (TClass c : LinearSubstituteIntegratorClasses()) RegisterProgramClass(c);
}

}  // namespace engine
