/*
 * Integrates integer powers and simple products of named trigonometric, hyperbolic, logarithmic
 * and exponential functions of the variable. Matchers first filter by power: positive powers above
 * one go to the reduction classes, and exp also takes negative powers. MakeRecursiveIntegral walks
 * a power n down through GetNextPower, collecting a term and a coefficient at each level. It then
 * folds those levels around a closed-form base integral, so each function class only needs to
 * supply its term, coefficient and base. Separate classes handle name1·name2^m by the power rule
 * or a logarithm, and handle name1·name2 with either factor possibly dividing.
 */
#include "engine/calculus/integrator/power_reduction_integrators.h"

#include <utility>
#include <vector>

#include "engine/calculus/integrator/match_data.h"
#include "engine/calculus/integrator/matchers.h"
#include "engine/expressions/tree_shorthands.h"
#include "engine/foundation/zovezudi_exceptions.h"

namespace engine {

using namespace tree_shorthands;

// Each registration names a class and its parent. ln reduces through the recursive base directly,
// while exp sits under the common-power matcher, which also admits negative powers.
ZV_CLASS_DEF(TFunctionPowerIntegrator, TFunctionTemplateIntegrator)
ZV_CLASS_DEF(TFunctionPositivePowerIntegrator, TFunctionPowerIntegrator)
ZV_CLASS_DEF(TFunctionCommonPowerIntegrator, TFunctionPowerIntegrator)
ZV_CLASS_DEF(TFunctionPositivePowerRecursiveIntegrator, TFunctionPositivePowerIntegrator)
ZV_CLASS_DEF(TD2PowerIntegrator, TFunctionPositivePowerRecursiveIntegrator)
ZV_CLASS_DEF(TSinePowerIntegrator, TD2PowerIntegrator)
ZV_CLASS_DEF(TCosinePowerIntegrator, TD2PowerIntegrator)
ZV_CLASS_DEF(TTangentPowerIntegrator, TD2PowerIntegrator)
ZV_CLASS_DEF(TCotangentPowerIntegrator, TD2PowerIntegrator)
ZV_CLASS_DEF(TSecantPowerIntegrator, TD2PowerIntegrator)
ZV_CLASS_DEF(TCosecantPowerIntegrator, TD2PowerIntegrator)
ZV_CLASS_DEF(THyperbolicSinePowerIntegrator, TD2PowerIntegrator)
ZV_CLASS_DEF(THyperbolicCosinePowerIntegrator, TD2PowerIntegrator)
ZV_CLASS_DEF(THyperbolicTangentPowerIntegrator, TD2PowerIntegrator)
ZV_CLASS_DEF(THyperbolicCotangentPowerIntegrator, TD2PowerIntegrator)
ZV_CLASS_DEF(THyperbolicSecantPowerIntegrator, TD2PowerIntegrator)
ZV_CLASS_DEF(THyperbolicCosecantPowerIntegrator, TD2PowerIntegrator)
ZV_CLASS_DEF(TNaturalLogarithmPowerIntegrator, TFunctionPositivePowerRecursiveIntegrator)
ZV_CLASS_DEF(TExponentPowerIntegrator, TFunctionCommonPowerIntegrator)
ZV_CLASS_DEF(TFunctionProductPowerIntegrator, TFunction2TemplateIntegrator)
ZV_CLASS_DEF(TSineCosinePowerIntegrator, TFunctionProductPowerIntegrator)
ZV_CLASS_DEF(TCosineSinePowerIntegrator, TFunctionProductPowerIntegrator)
ZV_CLASS_DEF(THyperbolicSineCosinePowerIntegrator, TFunctionProductPowerIntegrator)
ZV_CLASS_DEF(THyperbolicCosineSinePowerIntegrator, TFunctionProductPowerIntegrator)
ZV_CLASS_DEF(TSineCosineIntegrator, TFunction2TemplateIntegrator)
ZV_CLASS_DEF(THyperbolicSineCosineIntegrator, TFunction2TemplateIntegrator)

// --- matching integer powers ---

std::unique_ptr<TMatchData> TFunctionPowerIntegrator::Match(const TBaseExpression& expr,
                                                            const UString& vName) const {
  // Every power integrator here matches through this one call. Subclasses differ only in the
  // function name and in the range of powers they then keep.
  return TFunctionPowerMatcher::Match(&expr, GetFunctionName(), vName, true, false);
}

std::unique_ptr<TMatchData> TFunctionPositivePowerIntegrator::Match(const TBaseExpression& expr,
                                                                    const UString& vName) const {
  std::unique_ptr<TMatchData> m = TFunctionPowerIntegrator::Match(expr, vName);
  // Powers 1, 0 and all negatives are refused, so the reduction below only ever starts from n ≥ 2.
  if (m && static_cast<TFunctionPowerMatchData&>(*m).PowerValue > 1) return m;
  return nullptr;
}

std::unique_ptr<TMatchData> TFunctionCommonPowerIntegrator::Match(const TBaseExpression& expr,
                                                                  const UString& vName) const {
  std::unique_ptr<TMatchData> m = TFunctionPowerIntegrator::Match(expr, vName);
  if (!m) return nullptr;
  const std::int32_t n = static_cast<TFunctionPowerMatchData&>(*m).PowerValue;
  // Only 0 and 1 are refused. For example, exp(x)^(-2) passes with n = -2, which the exp
  // integration needs because it divides by n.
  if (n > 1 || n < 0) return m;
  return nullptr;
}

// --- the reduction ---

PExpression TFunctionPositivePowerRecursiveIntegrator::Integrate(const TBaseExpression&,
                                                                 TMatchData& match,
                                                                 const UString& vName) const {
  const auto& m = MatchAs<TFunctionPowerMatchData>(match);
  // The whole reduction starts at the matched power; the unused first argument is the original
  // expression.
  return MakeRecursiveIntegral(vName, m.PowerValue, m);
}

PExpression TFunctionPositivePowerRecursiveIntegrator::MakeBaseIntegral(
    const UString& vName, const TFunctionPowerMatchData& match) const {
  // This default asks the matched inner function to integrate itself, and the result may be
  // nullptr. Every concrete class in this file overrides it with a closed form.
  return match.Func->Func->Integrate(vName);
}

PExpression TFunctionPositivePowerRecursiveIntegrator::MakeRecursiveIntegral(
    const UString& vName, std::int32_t n, const TFunctionPowerMatchData& match) const {
  // Powers outside 0 to MaxReductionPower are refused with an EIntegral that names the function
  // and the allowed range. This caps how many levels the loop below can build.
  if (n < 0 || n > MaxReductionPower)
    throw EIntegral(u"Power out of the range of the reduction formula of " + GetFunctionName() +
                    u": " + IntToStr(n) + u" (0 to " + IntToStr(MaxReductionPower) + u")");
  // The levels n, next(n), ... down to 1 or 0, each with its term and coefficient.
  std::vector<std::pair<PExpression, PExpression>> levels;
  // Levels are collected from the top power downward. For a chain 4 → 2 → 0, the fold gives t(4) +
  // c(4)·(t(2) + c(2)·x).
  while (n > 1) {
    PExpression t = MakeTerm(vName, n);
    PExpression c = MakeCoefficient(n);
    levels.emplace_back(std::move(t), std::move(c));
    // GetNextPower is supplied per class. Its result must be non-negative and strictly below n, or
    // the loop could run forever; such a result throws instead.
    const std::int32_t k = GetNextPower(n);
    if (k < 0 || k >= n)
      throw EIntegral(u"Reduction formula of " + GetFunctionName() + u" does not lower the power " +
                      IntToStr(n));
    n = k;
  }
  // Once the loop ends, n is 0 or 1. ∫f^0 is ∫1 = x, and n = 1 uses the class's closed-form base
  // integral.
  PExpression r = n == 0 ? X(vName) : MakeBaseIntegral(vName, match);
  // A missing base integral makes the whole result nullptr, and the levels already built are
  // dropped.
  if (!r) return nullptr;
  // I(n) = t(n) + c(n)*I(next(n)), innermost first
  for (auto it = levels.rbegin(); it != levels.rend(); ++it)
    r = Sum(std::move(it->first), Prod(std::move(it->second), std::move(r)));
  return r;
}

namespace {

// (n-1)/n as the division of two literals.
PExpression Ratio(std::int64_t num, std::int64_t den) { return Div(Int(num), Int(den)); }

// ln|v|: valid on either side of a zero of v.
PExpression LnAbs(PExpression v) { return Call(u"ln", Call(u"abs", std::move(v))); }

// name(x)^k
PExpression PowX(const UString& name, const UString& vName, std::int64_t k) {
  // Builds name(vName)^k for the term and coefficient builders below; k is passed through as
  // given.
  return Pow(CallX(name, vName), Int(k));
}

}  // namespace

// ∫sin^n = -(sin^(n-1)·cos)/n + (n-1)/n·∫sin^(n-2)
UString TSinePowerIntegrator::GetFunctionName() const { return u"sin"; }
// The base integral ∫sin = -cos closes the chain whenever it stops at power 1.
PExpression TSinePowerIntegrator::MakeBaseIntegral(const UString& vName,
                                                   const TFunctionPowerMatchData&) const {
  return Neg(CallX(u"cos", vName));
}
// For n = 3 this is 2/3, built as a division of two integer literals.
PExpression TSinePowerIntegrator::MakeCoefficient(std::int32_t n) const { return Ratio(n - 1, n); }
PExpression TSinePowerIntegrator::MakeTerm(const UString& vName, std::int32_t n) const {
  // For n = 2 this gives -(sin^1·cos)/2. The power node stays in the expression even though its
  // exponent is 1.
  return Neg(Div(Prod(PowX(u"sin", vName, n - 1), CallX(u"cos", vName)), Int(n)));
}

// ∫cos^n = (cos^(n-1)·sin)/n + (n-1)/n·∫cos^(n-2)
UString TCosinePowerIntegrator::GetFunctionName() const { return u"cos"; }
PExpression TCosinePowerIntegrator::MakeBaseIntegral(const UString& vName,
                                                     const TFunctionPowerMatchData&) const {
  // ∫cos = sin closes an odd chain.
  return CallX(u"sin", vName);
}
PExpression TCosinePowerIntegrator::MakeCoefficient(std::int32_t n) const {
  return Ratio(n - 1, n);
}
PExpression TCosinePowerIntegrator::MakeTerm(const UString& vName, std::int32_t n) const {
  // For n = 3 this gives (cos^2·sin)/3, with coefficient 2/3.
  return Div(Prod(PowX(u"cos", vName, n - 1), CallX(u"sin", vName)), Int(n));
}

// ∫tan^n = tan^(n-1)/(n-1) - ∫tan^(n-2)
UString TTangentPowerIntegrator::GetFunctionName() const { return u"tan"; }
PExpression TTangentPowerIntegrator::MakeBaseIntegral(const UString& vName,
                                                      const TFunctionPowerMatchData&) const {
  // ∫tan = -ln|cos|; the absolute value keeps the logarithm defined where cos is negative.
  return Neg(LnAbs(CallX(u"cos", vName)));
}
PExpression TTangentPowerIntegrator::MakeCoefficient(std::int32_t) const {
  // The lower integral is subtracted, so the same negation literal serves as the coefficient at
  // every level, whatever n is.
  return TLiteralExpression::MakeNegation();
}
PExpression TTangentPowerIntegrator::MakeTerm(const UString& vName, std::int32_t n) const {
  // n is at least 2 here, so n - 1 ≥ 1 and the denominator is never zero. For n = 3 this gives
  // tan^2/2.
  return Div(PowX(u"tan", vName, n - 1), Int(n - 1));
}

// ∫cotan^n = -cotan^(n-1)/(n-1) - ∫cotan^(n-2)
UString TCotangentPowerIntegrator::GetFunctionName() const { return u"cotan"; }
PExpression TCotangentPowerIntegrator::MakeBaseIntegral(const UString& vName,
                                                        const TFunctionPowerMatchData&) const {
  // ∫cotan = ln|sin|.
  return LnAbs(CallX(u"sin", vName));
}
PExpression TCotangentPowerIntegrator::MakeCoefficient(std::int32_t) const {
  // As for tan, the lower integral is subtracted at every level.
  return TLiteralExpression::MakeNegation();
}
PExpression TCotangentPowerIntegrator::MakeTerm(const UString& vName, std::int32_t n) const {
  // For n = 2 this gives -cotan^1/1.
  return Div(Neg(PowX(u"cotan", vName, n - 1)), Int(n - 1));
}

// ∫sec^n = (sin/(n-1))·sec^(n-1) + (n-2)/(n-1)·∫sec^(n-2); ∫sec^2 = tan
UString TSecantPowerIntegrator::GetFunctionName() const { return u"sec"; }
PExpression TSecantPowerIntegrator::MakeBaseIntegral(const UString& vName,
                                                     const TFunctionPowerMatchData&) const {
  // ∫sec = ln|sec + tan|.
  return LnAbs(Sum(CallX(u"sec", vName), CallX(u"tan", vName)));
}
PExpression TSecantPowerIntegrator::MakeCoefficient(std::int32_t n) const {
  // The denominator is n - 1, not n. At n = 2 this is 0/1, so the lower integral is multiplied by
  // zero.
  return Ratio(n - 2, n - 1);
}
PExpression TSecantPowerIntegrator::MakeTerm(const UString& vName, std::int32_t n) const {
  // At n = 2, sin/1·sec equals tan, so tan is returned in its simpler form. The zero coefficient
  // leaves ∫sec^2 = tan.
  if (n == 2) return CallX(u"tan", vName);
  return Prod(Div(CallX(u"sin", vName), Int(n - 1)), PowX(u"sec", vName, n - 1));
}

// ∫cosec^n = -(cos/(n-1))·cosec^(n-1) + (n-2)/(n-1)·∫cosec^(n-2); ∫cosec^2 = -cotan
UString TCosecantPowerIntegrator::GetFunctionName() const { return u"cosec"; }
PExpression TCosecantPowerIntegrator::MakeBaseIntegral(const UString& vName,
                                                       const TFunctionPowerMatchData&) const {
  // ∫cosec = -ln|cosec + cotan|.
  return Neg(LnAbs(Sum(CallX(u"cosec", vName), CallX(u"cotan", vName))));
}
PExpression TCosecantPowerIntegrator::MakeCoefficient(std::int32_t n) const {
  return Ratio(n - 2, n - 1);
}
PExpression TCosecantPowerIntegrator::MakeTerm(const UString& vName, std::int32_t n) const {
  // At n = 2 the general term equals -cotan, and the coefficient 0/1 cancels the lower integral.
  if (n == 2) return Neg(CallX(u"cotan", vName));
  return Neg(Prod(Div(CallX(u"cos", vName), Int(n - 1)), PowX(u"cosec", vName, n - 1)));
}

// ∫sinh^n = (sinh^(n-1)·cosh)/n - (n-1)/n·∫sinh^(n-2)
UString THyperbolicSinePowerIntegrator::GetFunctionName() const { return u"sinh"; }
PExpression THyperbolicSinePowerIntegrator::MakeBaseIntegral(const UString& vName,
                                                             const TFunctionPowerMatchData&) const {
  // ∫sinh = cosh.
  return CallX(u"cosh", vName);
}
PExpression THyperbolicSinePowerIntegrator::MakeCoefficient(std::int32_t n) const {
  // The denominator is negated after widening, which gives the subtracted term of the formula. For
  // n = 3 this is 2/(-3).
  return Ratio(n - 1, -static_cast<std::int64_t>(n));
}
PExpression THyperbolicSinePowerIntegrator::MakeTerm(const UString& vName, std::int32_t n) const {
  return Div(Prod(PowX(u"sinh", vName, n - 1), CallX(u"cosh", vName)), Int(n));
}

// ∫cosh^n = (cosh^(n-1)·sinh)/n + (n-1)/n·∫cosh^(n-2)
UString THyperbolicCosinePowerIntegrator::GetFunctionName() const { return u"cosh"; }
PExpression THyperbolicCosinePowerIntegrator::MakeBaseIntegral(
    const UString& vName, const TFunctionPowerMatchData&) const {
  // ∫cosh = sinh.
  return CallX(u"sinh", vName);
}
PExpression THyperbolicCosinePowerIntegrator::MakeCoefficient(std::int32_t n) const {
  // Unlike sinh, the lower integral is added. For n = 4 the coefficient is 3/4.
  return Ratio(n - 1, n);
}
PExpression THyperbolicCosinePowerIntegrator::MakeTerm(const UString& vName, std::int32_t n) const {
  return Div(Prod(PowX(u"cosh", vName, n - 1), CallX(u"sinh", vName)), Int(n));
}

// ∫tanh^n = tanh^(n-1)/(1-n) + ∫tanh^(n-2)
UString THyperbolicTangentPowerIntegrator::GetFunctionName() const { return u"tanh"; }
PExpression THyperbolicTangentPowerIntegrator::MakeBaseIntegral(
    const UString& vName, const TFunctionPowerMatchData&) const {
  // cosh is always positive, so no absolute value is needed.
  return Call(u"ln", CallX(u"cosh", vName));
}
PExpression THyperbolicTangentPowerIntegrator::MakeCoefficient(std::int32_t) const {
  // The lower integral is added with factor 1 at every level.
  return TLiteralExpression::MakeUnit();
}
PExpression THyperbolicTangentPowerIntegrator::MakeTerm(const UString& vName,
                                                        std::int32_t n) const {
  // 1 - n is computed in 64 bits and is always negative here. For n = 2 the term is tanh/(-1).
  return Div(PowX(u"tanh", vName, n - 1), Int(1 - static_cast<std::int64_t>(n)));
}

// ∫coth^n = coth^(n-1)/(1-n) + ∫coth^(n-2)
UString THyperbolicCotangentPowerIntegrator::GetFunctionName() const { return u"coth"; }
PExpression THyperbolicCotangentPowerIntegrator::MakeBaseIntegral(
    const UString& vName, const TFunctionPowerMatchData&) const {
  // ∫coth = ln|sinh|; the absolute value covers negative arguments.
  return LnAbs(CallX(u"sinh", vName));
}
PExpression THyperbolicCotangentPowerIntegrator::MakeCoefficient(std::int32_t) const {
  return TLiteralExpression::MakeUnit();
}
PExpression THyperbolicCotangentPowerIntegrator::MakeTerm(const UString& vName,
                                                          std::int32_t n) const {
  // Same shape as tanh. For n = 3 the term is coth^2/(-2).
  return Div(PowX(u"coth", vName, n - 1), Int(1 - static_cast<std::int64_t>(n)));
}

// ∫sech^n = (sinh/(n-1))·sech^(n-1) + (n-2)/(n-1)·∫sech^(n-2); ∫sech^2 = tanh
UString THyperbolicSecantPowerIntegrator::GetFunctionName() const { return u"sech"; }
PExpression THyperbolicSecantPowerIntegrator::MakeBaseIntegral(
    const UString& vName, const TFunctionPowerMatchData&) const {
  // ∫sech = arctan(sinh) closes an odd chain.
  return Call(u"arctan", CallX(u"sinh", vName));
}
PExpression THyperbolicSecantPowerIntegrator::MakeCoefficient(std::int32_t n) const {
  // At n = 2 this is 0/1, which drops the lower integral.
  return Ratio(n - 2, n - 1);
}
PExpression THyperbolicSecantPowerIntegrator::MakeTerm(const UString& vName, std::int32_t n) const {
  // At n = 2, sinh/1·sech equals tanh, returned directly.
  if (n == 2) return CallX(u"tanh", vName);
  return Prod(Div(CallX(u"sinh", vName), Int(n - 1)), PowX(u"sech", vName, n - 1));
}

// ∫cosech^n = -(cosh/(n-1))·cosech^(n-1) - (n-2)/(n-1)·∫cosech^(n-2); ∫cosech^2 = -coth
UString THyperbolicCosecantPowerIntegrator::GetFunctionName() const { return u"cosech"; }
PExpression THyperbolicCosecantPowerIntegrator::MakeBaseIntegral(
    const UString& vName, const TFunctionPowerMatchData&) const {
  // ∫cosech = ln|tanh(x/2)|, built by halving the variable itself.
  return LnAbs(Call(u"tanh", Div(X(vName), Int(2))));
}
PExpression THyperbolicCosecantPowerIntegrator::MakeCoefficient(std::int32_t n) const {
  // The ratio is negated, because the lower integral is subtracted in the hyperbolic formula. For
  // n = 4 this gives -(2/3).
  return Neg(Ratio(n - 2, n - 1));
}
PExpression THyperbolicCosecantPowerIntegrator::MakeTerm(const UString& vName,
                                                         std::int32_t n) const {
  // At n = 2 the term reduces to -coth, and the coefficient -(0/1) cancels the lower integral.
  if (n == 2) return Neg(CallX(u"coth", vName));
  return Neg(Prod(Div(CallX(u"cosh", vName), Int(n - 1)), PowX(u"cosech", vName, n - 1)));
}

// Integration by parts gives ∫ln^n = x·ln^n - n·∫ln^(n-1). The term and coefficient below follow
// that form.
UString TNaturalLogarithmPowerIntegrator::GetFunctionName() const { return u"ln"; }
// ∫ln = x*(ln(x)-1)
PExpression TNaturalLogarithmPowerIntegrator::MakeBaseIntegral(
    const UString& vName, const TFunctionPowerMatchData&) const {
  // ∫ln = x·(ln x - 1) closes the chain at power 1.
  return Prod(X(vName), Diff(CallX(u"ln", vName), Int(1)));
}
PExpression TNaturalLogarithmPowerIntegrator::MakeCoefficient(std::int32_t n) const {
  // For n = 3 the coefficient is the literal -3.
  return Int(-static_cast<std::int64_t>(n));
}
PExpression TNaturalLogarithmPowerIntegrator::MakeTerm(const UString& vName, std::int32_t n) const {
  // The term keeps power n itself, not n - 1 as in the trigonometric terms. For n = 2 it gives
  // x·ln^2.
  return Prod(X(vName), PowX(u"ln", vName, n));
}

// --- exp ---

UString TExponentPowerIntegrator::GetFunctionName() const { return u"exp"; }

PExpression TExponentPowerIntegrator::Integrate(const TBaseExpression&, TMatchData& match,
                                                const UString& vName) const {
  // The matcher only lets through n > 1 or n < 0, so n is never zero here.
  const std::int32_t n = MatchAs<TFunctionPowerMatchData>(match).PowerValue;
  // ∫exp(x)^n = exp(n·x)/n. For n = -2 this gives exp(-2·x)/(-2).
  return Div(Call(u"exp", Prod(Int(n), X(vName))), Int(n));
}

// --- name1·name2^m ---

std::unique_ptr<TMatchData> TFunctionProductPowerIntegrator::Match(const TBaseExpression& expr,
                                                                   const UString& vName) const {
  // If the match is kept, its power must not depend on the variable.
  std::unique_ptr<TFunctionPowerMatchData> m = TFunctionProductPowerMatcher::Match(
      &expr, vName, GetFunctionName(), GetFunctionName2(), false, true);
  // name2^(m+1)/(m+1) is a primitive for a constant m only
  if (m && m->Power != nullptr && m->Power->DependsOn(vName)) return nullptr;
  // This may be nullptr when the matcher found nothing.
  return m;
}

PExpression TFunctionProductPowerIntegrator::Integrate(const TBaseExpression&, TMatchData& match,
                                                       const UString& vName) const {
  // m is a copy, so the matched data is left intact. For m = -1 the power rule would divide by
  // zero, so the logarithm form is used instead.
  PExpression m = MatchAs<TPowerMatchData>(match).GetPowerCopy();
  if (IsMinusOne(m.get())) return LogResult(vName);
  // s = m + 1 is built as an expression, so a symbolic constant power works as well as a literal.
  // For sin·cos^2, s is 2 + 1.
  return PowerResult(vName, Sum(std::move(m), TLiteralExpression::MakeUnit()));
}

UString TSineCosinePowerIntegrator::GetFunctionName() const { return u"sin"; }
UString TSineCosinePowerIntegrator::GetFunctionName2() const { return u"cos"; }
PExpression TSineCosinePowerIntegrator::LogResult(const UString& vName) const {
  // ∫sin/cos = -ln|cos|.
  return Neg(LnAbs(CallX(u"cos", vName)));
}
PExpression TSineCosinePowerIntegrator::PowerResult(const UString& vName, PExpression s) const {
  // The denominator copies s before s is moved into the power; reversing the two steps would leave
  // it empty. The negation gives ∫sin·cos^m = -cos^(m+1)/(m+1).
  PExpression d = Neg(s->Copy(false));
  return Div(Pow(CallX(u"cos", vName), std::move(s)), std::move(d));
}

UString TCosineSinePowerIntegrator::GetFunctionName() const { return u"cos"; }
UString TCosineSinePowerIntegrator::GetFunctionName2() const { return u"sin"; }
PExpression TCosineSinePowerIntegrator::LogResult(const UString& vName) const {
  // ∫cos/sin = ln|sin|.
  return LnAbs(CallX(u"sin", vName));
}
PExpression TCosineSinePowerIntegrator::PowerResult(const UString& vName, PExpression s) const {
  // The copy is taken before s is moved into the power. This gives ∫cos·sin^m = sin^(m+1)/(m+1).
  PExpression d = s->Copy(false);
  return Div(Pow(CallX(u"sin", vName), std::move(s)), std::move(d));
}

UString THyperbolicSineCosinePowerIntegrator::GetFunctionName() const { return u"sinh"; }
UString THyperbolicSineCosinePowerIntegrator::GetFunctionName2() const { return u"cosh"; }
PExpression THyperbolicSineCosinePowerIntegrator::LogResult(const UString& vName) const {
  // ∫sinh/cosh = ln(cosh), with no absolute value because cosh is positive.
  return Call(u"ln", CallX(u"cosh", vName));
}
PExpression THyperbolicSineCosinePowerIntegrator::PowerResult(const UString& vName,
                                                              PExpression s) const {
  // No negation is needed, since d cosh = sinh dx. This gives cosh^(m+1)/(m+1).
  PExpression d = s->Copy(false);
  return Div(Pow(CallX(u"cosh", vName), std::move(s)), std::move(d));
}

UString THyperbolicCosineSinePowerIntegrator::GetFunctionName() const { return u"cosh"; }
UString THyperbolicCosineSinePowerIntegrator::GetFunctionName2() const { return u"sinh"; }
PExpression THyperbolicCosineSinePowerIntegrator::LogResult(const UString& vName) const {
  // ∫cosh/sinh = ln|sinh|.
  return LnAbs(CallX(u"sinh", vName));
}
PExpression THyperbolicCosineSinePowerIntegrator::PowerResult(const UString& vName,
                                                              PExpression s) const {
  PExpression d = s->Copy(false);
  // Same shape: sinh^(m+1)/(m+1), with the denominator copied before the move.
  return Div(Pow(CallX(u"sinh", vName), std::move(s)), std::move(d));
}

// --- name1·name2 ---

namespace {

// Which of the two named factors divide: the name1 factor is Expr1 unless InverseOrder.
struct TFactorDivisions {
  // both holds when both named factors divide; first and second hold when the name1 or name2
  // factor divides.
  bool both, first, second;
};

TFactorDivisions Divisions(const TBinaryMatchData& m) {
  // InverseOrder means name1 is the second operand, so its operation is Operation2. For example,
  // with InverseOrder set and Operation2 a division, first is true.
  const TOperatorType op1 = m.InverseOrder ? m.Operation2 : m.Operation1;
  const TOperatorType op2 = m.InverseOrder ? m.Operation1 : m.Operation2;
  return {op1 == otDivide && op2 == otDivide, op1 == otDivide, op2 == otDivide};
}

}  // namespace

UString TSineCosineIntegrator::GetFunctionName() const { return u"sin"; }
UString TSineCosineIntegrator::GetFunctionName2() const { return u"cos"; }

std::unique_ptr<TMatchData> TSineCosineIntegrator::Match(const TBaseExpression& expr,
                                                         const UString& vName) const {
  // Both names come from this class, so the matched pair is always sin and cos.
  return TFunctionProductMatcher::Match(&expr, vName, GetFunctionName(), GetFunctionName2(), true);
}

PExpression TSineCosineIntegrator::Integrate(const TBaseExpression&, TMatchData& match,
                                             const UString& vName) const {
  const auto& m = MatchAs<TBinaryMatchData>(match);
  // The cases below are checked in order, so both must come first; otherwise first alone would
  // claim 1/(sin·cos).
  const TFactorDivisions d = Divisions(m);
  // ∫1/(sin·cos) = ln|tan|
  if (d.both) return LnAbs(CallX(u"tan", vName));
  // ∫cos/sin = ln|sin|
  if (d.first) return LnAbs(CallX(u"sin", vName));
  // ∫sin/cos = -ln|cos|
  if (d.second) return Neg(LnAbs(CallX(u"cos", vName)));
  // ∫sin·cos = sin²/2 = -cos²/2 (+ constant)
  if (m.InverseOrder) return Div(Sq(CallX(u"sin", vName)), Int(2));
  // sin²/2 and -cos²/2 differ only by the constant 1/2. Both are primitives of sin·cos, and the
  // factor order decides which is returned.
  return Div(Sq(CallX(u"cos", vName)), Int(-2));
}

UString THyperbolicSineCosineIntegrator::GetFunctionName() const { return u"sinh"; }
UString THyperbolicSineCosineIntegrator::GetFunctionName2() const { return u"cosh"; }

std::unique_ptr<TMatchData> THyperbolicSineCosineIntegrator::Match(const TBaseExpression& expr,
                                                                   const UString& vName) const {
  // The same matcher call is used, with sinh and cosh as the pair.
  return TFunctionProductMatcher::Match(&expr, vName, GetFunctionName(), GetFunctionName2(), true);
}

PExpression THyperbolicSineCosineIntegrator::Integrate(const TBaseExpression&, TMatchData& match,
                                                       const UString& vName) const {
  const auto& m = MatchAs<TBinaryMatchData>(match);
  // These cases are ordered as in the sin·cos version, with both checked first.
  const TFactorDivisions d = Divisions(m);
  // ∫1/(sinh·cosh) = ln|tanh|
  if (d.both) return LnAbs(CallX(u"tanh", vName));
  // ∫cosh/sinh = ln|sinh|
  if (d.first) return LnAbs(CallX(u"sinh", vName));
  // ∫sinh/cosh = ln(cosh)
  if (d.second) return Call(u"ln", CallX(u"cosh", vName));
  // ∫sinh·cosh = sinh²/2 = cosh²/2 (+ constant)
  if (m.InverseOrder) return Div(Sq(CallX(u"sinh", vName)), Int(2));
  // sinh²/2 and cosh²/2 differ by the constant 1/2, since cosh² - sinh² = 1. Either is a primitive
  // of sinh·cosh.
  return Div(Sq(CallX(u"cosh", vName)), Int(2));
}

}  // namespace engine
