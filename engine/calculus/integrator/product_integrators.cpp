/*
 * Template integrators for powers of abs, sgn, delta and H, reciprocals of ±x^2 ± a^2 and of
 * square roots of such sums, products with ln(x), x^k times an odd root of a·x, powers of ln(x)
 * over x, and e^(±x) times sin or cos. Each class pairs a Match, which records the parts of the
 * integrand in a match-data object and turns a dividing factor into a negated exponent or
 * operation, with an Integrate that reads that same data back and builds the primitive from the
 * tree shorthands. The data layout is an agreement between each pair:
 * TPowerOddRootProductIntegrator's Integrate recomputes n and k from the Expr1 and Expr2 its Match
 * stored, and the exponential products read the sign of e^(±x) from Operation1.
 */
#include "engine/calculus/integrator/product_integrators.h"

#include <cstdint>

#include "engine/calculus/integrator/match_data.h"
#include "engine/calculus/integrator/matchers.h"
#include "engine/expressions/exceptional_values.h"
#include "engine/expressions/function_expression.h"
#include "engine/expressions/linear_expression.h"
#include "engine/expressions/tree_shorthands.h"
#include "engine/expressions/variable_expression.h"
#include "engine/foundation/utilities.h"

namespace engine {

using namespace tree_shorthands;

ZV_CLASS_DEF(TAbsPowerIntegrator, TFunctionTemplateIntegrator)
ZV_CLASS_DEF(TSignumPowerIntegrator, TFunctionTemplateIntegrator)
ZV_CLASS_DEF(TDeltaPowerIntegrator, TFunctionTemplateIntegrator)
ZV_CLASS_DEF(THeavisidePowerIntegrator, TFunctionTemplateIntegrator)
ZV_CLASS_DEF(TInverseSumOfSquaresIntegrator, TTemplateIntegrator)
ZV_CLASS_DEF(TInverseSqrtIntegrator, TTemplateIntegrator)
ZV_CLASS_DEF(TPowerLogarithmProductIntegrator, TTemplateIntegrator)
ZV_CLASS_DEF(TInverseLogarithmProductIntegrator, TTemplateIntegrator)
ZV_CLASS_DEF(TPowerOddRootProductIntegrator, TTemplateIntegrator)
ZV_CLASS_DEF(TExponentFunctionProductIntegrator, TFunctionTemplateIntegrator)
ZV_CLASS_DEF(TExponentTrigonometricProductIntegrator, TExponentFunctionProductIntegrator)
ZV_CLASS_DEF(TExponentSineProductIntegrator, TExponentTrigonometricProductIntegrator)
ZV_CLASS_DEF(TExponentCosineProductIntegrator, TExponentTrigonometricProductIntegrator)
ZV_CLASS_DEF(TInverseLogarithmPowerIntegrator, TTemplateIntegrator)

namespace {

// The exponent of a symbolic power is free of the variable: the primitives of these shapes
// hold for a constant exponent only (u(x)^(x+1)/(x+1) is no primitive of u(x)^x).
bool ExponentFree(const TPowerMatchData& m, const UString& vName) {
  // A match with no Power tree counts as free of the variable.
  return m.Power == nullptr || !m.Power->DependsOn(vName);
}

// name(x)^p or 1/name(x)^p, symbolic form, p free of x.
std::unique_ptr<TMatchData> MatchPiecewisePower(const TBaseExpression& expr, const UString& name,
                                                const UString& vName) {
  std::unique_ptr<TFunctionPowerMatchData> m =
      TFunctionPowerMatcher::Match(&expr, name, vName, false, false);
  // A power whose exponent depends on x is refused, since every primitive below assumes a constant
  // exponent.
  if (m && !ExponentFree(*m, vName)) return nullptr;
  return m;
}

// The exponent of the matched power, its sign applied.
PExpression PowerCopy(TMatchData& match) { return MatchAs<TPowerMatchData>(match).GetPowerCopy(); }

// u^s/copy(s)
PExpression PowerOverExponent(PExpression u, PExpression s) {
  // s is needed twice, as exponent and as divisor, so the divisor is copied before s is moved into
  // the power.
  PExpression d = s->Copy(false);
  return Div(Pow(std::move(u), std::move(s)), std::move(d));
}

// ln(x)^2/2
PExpression HalfSquaredLog(const UString& vName) { return Div(Sq(CallX(u"ln", vName)), Int(2)); }

// Bounds on the whole numbers of x^k·root{n}(a·x), so that n·(k+1)+1 stays exact.
constexpr std::int64_t MaxRootIndex = 1000001;
// With n ≤ 1000001 and k ≤ 1000000, n·(k+1)+1 stays near 10^12, far within int64.
constexpr std::int64_t MaxPowerOfRootProduct = 1000000;

// n when e is root{n}(x) or root{n}(a·x) with an odd literal n ≥ 3 and a free of x; else 0.
std::int64_t OddRootIndexOfMultiple(const TBaseExpression* e, const UString& vName) {
  if (!TFunctionExpression::IsFunction(e, u"root", UString(), 1)) return 0;
  const auto* f = NodeAs<TFunctionExpression>(e->This());
  std::int64_t n = 0;
  // Only odd literal indices from 3 to MaxRootIndex qualify; 0 doubles as the "no match" result,
  // which no valid index can equal.
  if (!TLiteralExpression::IsInteger(f->Parameters()[0].get(), n) || n < 3 || n > MaxRootIndex ||
      n % 2 == 0)
    return 0;
  const TBaseExpression* u = f->Arguments()[0].get();
  if (TVariableExpression::IsVariable(u, vName)) return n;
  // The radicand must be a·x with no constant term or with a zero literal one: root{3}(2*x) gives
  // 3, while root{3}(2*x+1) gives 0.
  std::unique_ptr<TLinearExpression> lin = TLinearExpression::Extract(u, vName);
  if (!lin || (lin->B() != nullptr && !TLiteralExpression::IsZero(lin->B()->This()))) return 0;
  return n;
}

// k when e is x or x^k with a whole literal k ≥ 1; else 0.
std::int64_t WholePowerOfVariable(const TBaseExpression* e, const UString& vName) {
  // A bare x counts as the power k = 1.
  if (TVariableExpression::IsVariable(e, vName)) return 1;
  std::unique_ptr<TUnaryMatchData> m = TPowerMatcher::Match(e, vName);
  std::int64_t k = 0;
  // The exponent must be a whole literal from 1 to MaxPowerOfRootProduct with no Operation1
  // recorded; anything else returns 0 as "no match".
  if (!m || m->Operation1 != otUnknown || !TLiteralExpression::IsInteger(m->Expr1, k) || k < 1 ||
      k > MaxPowerOfRootProduct)
    return 0;
  return k;
}

}  // namespace

// --- piecewise powers ---

UString TAbsPowerIntegrator::GetFunctionName() const { return u"abs"; }

std::unique_ptr<TMatchData> TAbsPowerIntegrator::Match(const TBaseExpression& expr,
                                                       const UString& vName) const {
  return MatchPiecewisePower(expr, GetFunctionName(), vName);
}

PExpression TAbsPowerIntegrator::Integrate(const TBaseExpression&, TMatchData& match,
                                           const UString& vName) const {
  PExpression m = PowerCopy(match);
  std::int64_t n = 0;
  // A literal exponent gets a closed form; for example n = -3 is odd since -3 % 2 is -1, so the
  // result is sgn(x)*x^(-2)/(-2), whose derivative is 1/|x|^3.
  if (TLiteralExpression::IsInteger(m.get(), n)) {
    // ∫|x|^-1 = sgn(x)*ln(|x|), read with the exponent's sign applied
    if (n == -1) return Prod(CallX(u"sgn", vName), Call(u"ln", CallX(u"abs", vName)));
    // ∫|x|^n = x^(n+1)/(n+1), times sgn(x) for odd n
    PExpression r = Div(Pow(X(vName), Int(n + 1)), Int(n + 1));
    // For even n, |x|^n equals x^n and needs no sign; for odd n the sign factor restores |x|^n.
    if (n % 2 != 0) r = Prod(CallX(u"sgn", vName), std::move(r));
    return r;
  }
  // ∫|x|^k = if{x<0}(-((-x)^(k+1)/(k+1)), x^(k+1)/(k+1))
  PExpression a = Neg(PowerOverExponent(Neg(X(vName)), PlusOne(std::move(m))));
  // m was moved into the first branch, so the second branch takes a fresh exponent copy from the
  // match.
  PExpression b = PowerOverExponent(X(vName), PlusOne(PowerCopy(match)));
  // The condition x < 0 selects the first branch, which integrates (-x)^k on the negative
  // half-line.
  PExpression c = TBinaryOperationsExpression::MakeChainOfTwo<TRelationalExpression>(
      X(vName), TLiteralExpression::MakeZero(), TUtilities::GetOperatorSign(otLess));
  return TFunctionExpression::CreateBinaryparametric(u"if", std::move(c), std::move(a),
                                                     std::move(b));
}

UString TSignumPowerIntegrator::GetFunctionName() const { return u"sgn"; }

std::unique_ptr<TMatchData> TSignumPowerIntegrator::Match(const TBaseExpression& expr,
                                                          const UString& vName) const {
  return MatchPiecewisePower(expr, GetFunctionName(), vName);
}

PExpression TSignumPowerIntegrator::Integrate(const TBaseExpression&, TMatchData& match,
                                              const UString& vName) const {
  // With a literal exponent, n = -1 is odd and gives sgn(x)*x, while n = 2 gives x.
  PExpression m = PowerCopy(match);
  std::int64_t n = 0;
  if (TLiteralExpression::IsInteger(m.get(), n)) {
    // sgn^n is sgn for odd n and 1 for even n
    if (n % 2 != 0) return Prod(CallX(u"sgn", vName), X(vName));
    return X(vName);
  }
  // A symbolic exponent is kept as sgn(x)^m, which is constant on each side of zero and so times
  // x.
  return Prod(Pow(CallX(u"sgn", vName), std::move(m)), X(vName));
}

UString TDeltaPowerIntegrator::GetFunctionName() const { return u"delta"; }

std::unique_ptr<TMatchData> TDeltaPowerIntegrator::Match(const TBaseExpression& expr,
                                                         const UString& vName) const {
  return MatchPiecewisePower(expr, GetFunctionName(), vName);
}

PExpression TDeltaPowerIntegrator::Integrate(const TBaseExpression&, TMatchData&,
                                             const UString& vName) const {
  // The match data is not read: every matched power of delta yields H(x).
  return CallX(u"H", vName);
}

UString THeavisidePowerIntegrator::GetFunctionName() const { return u"H"; }

std::unique_ptr<TMatchData> THeavisidePowerIntegrator::Match(const TBaseExpression& expr,
                                                             const UString& vName) const {
  return MatchPiecewisePower(expr, GetFunctionName(), vName);
}

// H^p = H
PExpression THeavisidePowerIntegrator::Integrate(const TBaseExpression&, TMatchData&,
                                                 const UString& vName) const {
  // The match data is not read: every matched power of H yields H(x)*x.
  return Prod(CallX(u"H", vName), X(vName));
}

// --- 1/(±x^2 ± a^2) and 1/√(±x^2 ± c) ---

std::unique_ptr<TMatchData> TInverseSumOfSquaresIntegrator::Match(const TBaseExpression& expr,
                                                                  const UString& vName) const {
  return TInverseSumOfSquaresMatcher::Match(&expr, vName);
}

PExpression TInverseSumOfSquaresIntegrator::Integrate(const TBaseExpression&, TMatchData& match,
                                                      const UString& vName) const {
  const auto& m = MatchAs<TBinaryMatchData>(match);
  // Operation1 minus marks a negated leading square, as in -x^2 + a^2; the result is negated at
  // the end.
  const bool neg = m.Operation1 == otMinus;
  // whether the two squares have opposite signs
  bool opposite = m.Operation2 == otMinus;
  // Opposite signs mean exactly one of the two operations is minus: -x^2 + a^2 and x^2 - a^2 take
  // the logarithm, -x^2 - a^2 the arctangent.
  if (neg) opposite = !opposite;
  // Each use of a needs a tree of its own, so the lambda makes a new copy per call.
  auto a = [&] { return m.Expr2->Copy(false); };
  PExpression r;
  if (opposite) {
    // ∫1/(x^2-a^2) = ln(|(x-a)/(x+a)|)/(2*a): without the absolute value the logarithm has
    // no value for |x| < |a|, where 1/(a^2-x^2) lives
    r = Div(Call(u"ln", Call(u"abs", Div(Diff(X(vName), a()), Sum(X(vName), a())))),
            Prod(Int(2), a()));
  } else {
    // ∫1/(x^2+a^2) = arctan(x/a)/a
    r = Div(Call(u"arctan", Div(X(vName), a())), a());
  }
  // at a = 0 both are ∫1/x^2 = -1/x
  if (IsFreeParameter(*m.Expr2))
    r = AtExceptionalValue(*m.Expr2, Int(0), Neg(Div(One(), X(vName))), std::move(r));
  // Example: -x^2 + 4 with a = 2 takes the logarithm branch and gives -ln(|(x-2)/(x+2)|)/4.
  return neg ? Neg(std::move(r)) : std::move(r);
}

std::unique_ptr<TMatchData> TInverseSqrtIntegrator::Match(const TBaseExpression& expr,
                                                          const UString& vName) const {
  // The sum under the root must lead with a square of x; the stored match keeps that square's base
  // as Expr1, the other term as Expr2 and both operations.
  std::unique_ptr<TBinaryMatchData> s = TInverseSqrtSumMatcher::Match(&expr, vName);
  if (!s) return nullptr;
  std::unique_ptr<TUnaryMatchData> x2 = TSquareMatcher::Match(s->Expr1, vName);
  if (!x2) return nullptr;
  return std::make_unique<TBinaryMatchData>(x2->Expr1, s->Expr2, s->Operation1, s->Operation2);
}

PExpression TInverseSqrtIntegrator::Integrate(const TBaseExpression& expr, TMatchData& match,
                                              const UString& vName) const {
  const auto& m = MatchAs<TBinaryMatchData>(match);
  if (m.Operation1 == otMinus) {
    // Any square is accepted here, since the empty name means b may be any expression.
    std::unique_ptr<TUnaryMatchData> b = TSquareMatcher::Match(m.Expr2, UString());
    // ∫1/√(b^2-x^2) = arcsin(x/|b|): b^2 does not tell the sign of b
    if (b && m.Operation2 != otMinus)
      return Call(u"arcsin", Div(X(vName), Call(u"abs", b->Expr1->Copy(false))));
    // ∫1/√(c-x^2) = arctan(x/√(c-x^2))
    return Call(u"arctan", Prod(X(vName), expr.Copy(false)));
  }
  // ∫1/√(x^2+c) = ln|x+√(x^2+c)|: for c < 0 the sum is negative on x < -√-c
  PExpression radicand = Sum(Pow(X(vName), Int(2)), m.GetExpr2Copy());
  return Call(u"ln",
              Call(u"abs", Sum(X(vName), TUnaryOperatorExpression::Sqrt(std::move(radicand)))));
}

// --- logarithmic products ---

std::unique_ptr<TMatchData> TPowerLogarithmProductIntegrator::Match(const TBaseExpression& expr,
                                                                    const UString& vName) const {
  std::unique_ptr<TBinaryMatchData> p = TProductMatcher::Match(&expr, vName);
  if (!p) return nullptr;
  std::unique_ptr<TUnaryMatchData> d;
  // ln(x) must be multiplied, and the other factor a power of x; a dividing power has its
  // exponent's sign flipped through InverseOp1, so ln(x)/x^2 reads as exponent -2.
  if (p->Operation1 == otUnknown && TFunctionExpression::IsFunction(p->Expr1, u"ln", vName)) {
    d = TPowerMatcher::Match(p->Expr2->This(), vName);
    if (d && p->Operation2 == otDivide) d->InverseOp1(otMinus);
  } else if (p->Operation2 == otUnknown &&
             TFunctionExpression::IsFunction(p->Expr2, u"ln", vName)) {
    d = TPowerMatcher::Match(p->Expr1->This(), vName);
    if (d && p->Operation1 == otDivide) d->InverseOp1(otMinus);
  }
  return d;
}

PExpression TPowerLogarithmProductIntegrator::Integrate(const TBaseExpression&, TMatchData& match,
                                                        const UString& vName) const {
  PExpression a = MatchAs<TUnaryMatchData>(match).GetExpr1Copy();
  // Exponent -1 is ln(x)/x, whose primitive is ln(x)^2/2.
  if (IsMinusOne(a->This())) return HalfSquaredLog(vName);
  PExpression s = PlusOne(std::move(a));
  s->Simplify();
  // Simplification may leave a degenerate wrapper; TakeDegenerated's inner tree, when there is
  // one, replaces it.
  if (PExpression inner = TStructuredExpression::TakeDegenerated(s)) s = std::move(inner);
  // an exponent that only simplifies to -1 (x^(1-2)) takes the logarithm too
  if (TLiteralExpression::IsZero(s->This())) return HalfSquaredLog(vName);
  // x^s*(ln(x)/s - 1/s^2)
  PExpression s1 = s->Copy(false);
  PExpression s2 = s->Copy(false);
  // Example: exponent 2 gives s = 3 and x^3*(ln(x)/3 - 1/9), whose derivative is x^2*ln(x).
  return Prod(Pow(X(vName), std::move(s)),
              Diff(Div(CallX(u"ln", vName), std::move(s1)),
                   Div(TLiteralExpression::MakeUnit(), Sq(std::move(s2)))));
}

std::unique_ptr<TMatchData> TInverseLogarithmProductIntegrator::Match(const TBaseExpression& expr,
                                                                      const UString& vName) const {
  std::unique_ptr<TBinaryMatchData> p = TProductMatcher::Match(&expr, vName);
  if (!p) return nullptr;
  // ln(x) multiplied, x dividing
  auto fits = [&](const TBaseExpression* l, TOperatorType lop, const TBaseExpression* v,
                  TOperatorType vop) {
    // Matches only ln(x) multiplied with the bare variable dividing, in either order; the stored
    // data is the ln node, which Integrate does not read.
    return lop == otUnknown && TFunctionExpression::IsFunction(l, u"ln", vName) &&
           vop == otDivide && TVariableExpression::IsVariable(v, vName);
  };
  if (fits(p->Expr1, p->Operation1, p->Expr2, p->Operation2))
    return std::make_unique<TUnaryMatchData>(p->Expr1, otUnknown);
  if (fits(p->Expr2, p->Operation2, p->Expr1, p->Operation1))
    return std::make_unique<TUnaryMatchData>(p->Expr2, otUnknown);
  return nullptr;
}

// --- x^k·root{n}(a·x) ---

// Expr1 the root call, Expr2 the power of x, both multiplied.
std::unique_ptr<TMatchData> TPowerOddRootProductIntegrator::Match(const TBaseExpression& expr,
                                                                  const UString& vName) const {
  std::unique_ptr<TBinaryMatchData> p = TProductMatcher::Match(&expr, vName);
  // Both factors must be multiplied; the root is always stored as Expr1 and the power as Expr2,
  // whichever order the product had.
  if (!p || p->Operation1 != otUnknown || p->Operation2 != otUnknown) return nullptr;
  auto fits = [&](const TBaseExpression* root, const TBaseExpression* power) {
    return OddRootIndexOfMultiple(root, vName) != 0 && WholePowerOfVariable(power, vName) != 0;
  };
  if (fits(p->Expr1, p->Expr2))
    return std::make_unique<TBinaryMatchData>(p->Expr1, p->Expr2, otUnknown, otUnknown);
  if (fits(p->Expr2, p->Expr1))
    return std::make_unique<TBinaryMatchData>(p->Expr2, p->Expr1, otUnknown, otUnknown);
  return nullptr;
}

// The rule for u^(1/n) would give x^(k+1+1/n), which has no real value for x < 0; the product
// with the odd root keeps the sign of a·x.
PExpression TPowerOddRootProductIntegrator::Integrate(const TBaseExpression&, TMatchData& match,
                                                      const UString& vName) const {
  const auto& m = MatchAs<TBinaryMatchData>(match);
  const std::int64_t n = OddRootIndexOfMultiple(m.Expr1, vName);
  const std::int64_t k = WholePowerOfVariable(m.Expr2, vName);
  // x^k·x^(1/n) integrates to x^(k+1+1/n)/(k+1+1/n), and k+1+1/n = (n(k+1)+1)/n; for n = 3 and k =
  // 2 this is 3/10*x^3*root{3}(a·x).
  return Prod(Div(Int(n), Int(n * (k + 1) + 1)),
              Prod(Pow(X(vName), Int(k + 1)), m.Expr1->Copy(false)));
}

PExpression TInverseLogarithmProductIntegrator::Integrate(const TBaseExpression&, TMatchData&,
                                                          const UString& vName) const {
  // ln(x)/x always integrates to ln(x)^2/2, so the match data is not read.
  return HalfSquaredLog(vName);
}

namespace {

// A factor that stands for 1/x, B the other factor: the power of ln(x) in B, or null.
std::unique_ptr<TPowerMatchData> MatchLogPowerOverX(const TBaseExpression* a, TOperatorType oa,
                                                    const TBaseExpression* b, TOperatorType ob,
                                                    const UString& vName) {
  // The factor a stands for 1/x either as the bare variable dividing or as a multiplied factor
  // that TInverseMatcher recognises; any other operation refuses.
  if (oa == otDivide) {
    if (!TVariableExpression::IsVariable(a, vName)) return nullptr;
  } else if (oa == otUnknown) {
    if (!TInverseMatcher::Match(a->This(), vName)) return nullptr;
  } else {
    return nullptr;
  }
  if (std::unique_ptr<TFunctionPowerMatchData> m =
          TFunctionPowerMatcher::Match(b->This(), u"ln", vName, false, false)) {
    if (!ExponentFree(*m, vName)) return nullptr;
    // A dividing power of ln(x) inverts the matched power, so 1/(x*ln(x)^2) reads as ln(x)^(-2).
    if (ob == otDivide) m->InversePower();
    return m;
  }
  // A bare ln(x) dividing is recorded as the literal power -1, the case that Integrate turns into
  // ln|ln(x)|.
  if (ob == otDivide && TFunctionExpression::IsFunction(b, u"ln", vName))
    return std::make_unique<TPowerMatchData>(-1);
  return nullptr;
}

}  // namespace

std::unique_ptr<TMatchData> TInverseLogarithmPowerIntegrator::Match(const TBaseExpression& expr,
                                                                    const UString& vName) const {
  std::unique_ptr<TBinaryMatchData> p = TProductMatcher::Match(&expr, vName);
  if (!p) return nullptr;
  std::unique_ptr<TPowerMatchData> m =
      MatchLogPowerOverX(p->Expr1, p->Operation1, p->Expr2, p->Operation2, vName);
  // The other order is tried only when the first finds nothing, so either factor may be the 1/x.
  if (!m) m = MatchLogPowerOverX(p->Expr2, p->Operation2, p->Expr1, p->Operation1, vName);
  return m;
}

PExpression TInverseLogarithmPowerIntegrator::Integrate(const TBaseExpression&, TMatchData& match,
                                                        const UString& vName) const {
  PExpression m = PowerCopy(match);
  // ∫1/(x*ln(x)) = ln|ln(x)|: ln(x) is negative on 0 < x < 1
  if (IsMinusOne(m->This())) return Call(u"ln", Call(u"abs", CallX(u"ln", vName)));
  // ∫ln(x)^m/x = ln(x)^(m+1)/(m+1)
  return PowerOverExponent(CallX(u"ln", vName), PlusOne(std::move(m)));
}

// --- e^(±x) times a call ---

std::unique_ptr<TMatchData> TExponentFunctionProductIntegrator::Match(const TBaseExpression& expr,
                                                                      const UString& vName) const {
  std::unique_ptr<TBinaryMatchData> p = TProductMatcher::Match(&expr, vName);
  if (!p) return nullptr;
  const UString name = GetFunctionName();
  std::unique_ptr<TUnaryMatchData> d;
  const TBaseExpression* f = nullptr;
  TOperatorType fop = otUnknown;
  // The named function may stand on either side; the other factor must be an exponential of x, and
  // a dividing exponential negates its exponent through InverseOp1, so sin(x)/e^x reads as
  // e^(-x)*sin(x).
  if (TFunctionExpression::IsFunction(p->Expr1, name, vName)) {
    d = TExponentMatcher::Match(p->Expr2->This(), vName);
    if (d) {
      f = p->Expr1;
      fop = p->Operation1;
      if (p->Operation2 == otDivide) d->InverseOp1(otMinus);
    }
  }
  if (!d && TFunctionExpression::IsFunction(p->Expr2, name, vName)) {
    d = TExponentMatcher::Match(p->Expr1->This(), vName);
    if (d) {
      f = p->Expr2;
      fop = p->Operation2;
      if (p->Operation1 == otDivide) d->InverseOp1(otMinus);
    }
  }
  if (!d) return nullptr;
  // Expr1 and Operation1 describe the exponential, Expr2 and Operation2 the function; Integrate
  // reads Operation1 minus as e^(-x).
  return std::make_unique<TBinaryMatchData>(d->Expr1, f, d->Operation1, fop);
}

std::unique_ptr<TMatchData> TExponentTrigonometricProductIntegrator::Match(
    const TBaseExpression& expr, const UString& vName) const {
  std::unique_ptr<TMatchData> m = TExponentFunctionProductIntegrator::Match(expr, vName);
  // The trigonometric primitives below hold only for a multiplied sin or cos, so e^x/sin(x) is
  // refused.
  if (m && static_cast<TBinaryMatchData&>(*m).Operation2 == otUnknown) return m;
  return nullptr;
}

namespace {

// e^x, or e^(-x) when neg
PExpression ExpX(const UString& vName, bool neg) {
  PExpression x = X(vName);
  if (neg) x = Neg(std::move(x));
  return Pow(TLiteralExpression::MakeEuler(), std::move(x));
}

}  // namespace

UString TExponentSineProductIntegrator::GetFunctionName() const { return u"sin"; }

PExpression TExponentSineProductIntegrator::Integrate(const TBaseExpression&, TMatchData& match,
                                                      const UString& vName) const {
  const bool neg = MatchAs<TBinaryMatchData>(match).Operation1 == otMinus;
  PExpression s = CallX(u"sin", vName);
  if (neg) s = Neg(std::move(s));
  // For e^(-x) this gives e^(-x)*(-sin(x) - cos(x))/2; for e^x it gives e^x*(sin(x) - cos(x))/2.
  return Div(Prod(ExpX(vName, neg), Diff(std::move(s), CallX(u"cos", vName))), Int(2));
}

UString TExponentCosineProductIntegrator::GetFunctionName() const { return u"cos"; }

PExpression TExponentCosineProductIntegrator::Integrate(const TBaseExpression&, TMatchData& match,
                                                        const UString& vName) const {
  const bool neg = MatchAs<TBinaryMatchData>(match).Operation1 == otMinus;
  // For e^(-x) the primitive is e^(-x)*(sin(x) - cos(x))/2; for e^x it is e^x*(sin(x) + cos(x))/2.
  PExpression t = neg ? Diff(CallX(u"sin", vName), CallX(u"cos", vName))
                      : Sum(CallX(u"sin", vName), CallX(u"cos", vName));
  return Div(Prod(ExpX(vName, neg), std::move(t)), Int(2));
}

}  // namespace engine
