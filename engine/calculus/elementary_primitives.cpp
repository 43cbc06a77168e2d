#include "engine/calculus/elementary_primitives.h"

#include <cmath>

#include "engine/expressions/exceptional_values.h"
#include "engine/expressions/function_expression.h"
#include "engine/expressions/linear_expression.h"
#include "engine/expressions/literal_expression.h"
#include "engine/expressions/power_expression.h"
#include "engine/expressions/product_expression.h"
#include "engine/expressions/sum_expression.h"
#include "engine/expressions/tree_shorthands.h"
#include "engine/expressions/unary_expression.h"
#include "engine/expressions/variable_expression.h"
#include "engine/foundation/zovezudi_exceptions.h"

namespace engine {

// As in the derivative rules: further copies of u are taken into locals before u is moved.
using namespace tree_shorthands;

namespace {

// u·f(u) ∓ rest: the common first term of the inverse functions' primitives.
PExpression UTimes(const char16_t* name, const PExpression& u) {
  PExpression c = Cp(u);
  return Prod(std::move(c), Call(name, Cp(u)));
}

// u·(ln(u) - 1) = ∫ln
PExpression ULnU(PExpression u) {
  PExpression c = Cp(u);
  return Prod(std::move(c), Diff(Call(u"ln", std::move(u)), Int(1)));
}

// ln|v|: the primitives below are valid on either side of a zero of v.
PExpression LnAbs(PExpression v) { return Call(u"ln", Call(u"abs", std::move(v))); }

// ln|u·(1 + √(1 ∓ u^-2))|; the product is negative for u < 0, where the absolute value gives
// the primitive there (sgn(u)·ln|u + √(u²∓1)|).
PExpression LnUTimesOnePlusRoot(PExpression u, bool plus) {
  PExpression c = Cp(u);
  PExpression inner =
      plus ? Sum(Int(1), Pow(std::move(u), Int(-2))) : Diff(Int(1), Pow(std::move(u), Int(-2)));
  return LnAbs(Prod(std::move(c), Sum(Int(1), SqrtSign(std::move(inner)))));
}

// ∫ of a call rewritten as a power: the whole integration of the power, or an error naming
// the call.
PExpression IntegrateRewritten(PExpression rewritten, const TFunctionExpression& afunction,
                               const UString& vName) {
  rewritten->Simplify();
  PExpression r = rewritten->Integrate(vName);
  if (!r) throw EExpressionIntegral(afunction.Reconstruct());
  return r;
}

// A literal odd index of at least 3, whose root is real for a negative radicand.
bool IsOddIndex(const TBaseExpression& n) {
  TFloat index = 0;
  return TLiteralExpression::GetRealValue(&n, index) && std::fabs(index) >= 3 &&
         std::fabs(index) < 1e15 && std::fmod(std::fabs(index), 2) == 1;
}

}  // namespace

#define ZV_SIMPLE_PRIMITIVE_DEF(Name, Func)              \
  ZV_CLASS_DEF(Name, TSimpleFunctionalIntegral)          \
  UString Name::GetFunctionName() const { return Func; } \
  PExpression Name::MakeIntegral(PExpression u) const

#define ZV_POWER_PRIMITIVE_DEF(Name, Func)               \
  ZV_CLASS_DEF(Name, TParametricFunctionalIntegral)      \
  UString Name::GetFunctionName() const { return Func; } \
  PExpression Name::Integral(const TFunctionExpression& afunction, const UString& vName) const

// ---------------------------------------------------------------------------------------------
// trigonometric

// ∫sin = -cos
ZV_SIMPLE_PRIMITIVE_DEF(TSineIntegral, u"sin") { return Neg(Call(u"cos", std::move(u))); }

// ∫cos = sin
ZV_SIMPLE_PRIMITIVE_DEF(TCosineIntegral, u"cos") { return Call(u"sin", std::move(u)); }

// ∫tan = -ln|cos|
ZV_SIMPLE_PRIMITIVE_DEF(TTangentIntegral, u"tan") { return Neg(LnAbs(Call(u"cos", std::move(u)))); }

// ∫cotan = ln|sin|
ZV_SIMPLE_PRIMITIVE_DEF(TCotangentIntegral, u"cotan") { return LnAbs(Call(u"sin", std::move(u))); }

// ∫sec = ln|sec + tan|
ZV_SIMPLE_PRIMITIVE_DEF(TSecantIntegral, u"sec") {
  PExpression t = Call(u"tan", Cp(u));
  return LnAbs(Sum(Call(u"sec", std::move(u)), std::move(t)));
}

// ∫cosec = -ln|cosec + cotan|
ZV_SIMPLE_PRIMITIVE_DEF(TCosecantIntegral, u"cosec") {
  PExpression t = Call(u"cotan", Cp(u));
  return Neg(LnAbs(Sum(Call(u"cosec", std::move(u)), std::move(t))));
}

// ∫arcsin = u·arcsin(u) + √(1-u²)
ZV_SIMPLE_PRIMITIVE_DEF(TArcSineIntegral, u"arcsin") {
  PExpression a = UTimes(u"arcsin", u);
  return Sum(std::move(a), SqrtSign(Diff(Int(1), Sq(std::move(u)))));
}

// ∫arccos = u·arccos(u) - √(1-u²)
ZV_SIMPLE_PRIMITIVE_DEF(TArcCosineIntegral, u"arccos") {
  PExpression a = UTimes(u"arccos", u);
  return Diff(std::move(a), SqrtSign(Diff(Int(1), Sq(std::move(u)))));
}

// ∫arctan = u·arctan(u) - ln(1+u²)/2
ZV_SIMPLE_PRIMITIVE_DEF(TArcTangentIntegral, u"arctan") {
  PExpression a = UTimes(u"arctan", u);
  return Diff(std::move(a), Div(Call(u"ln", Sum(Int(1), Sq(std::move(u)))), Int(2)));
}

// ∫arccot = u·arccot(u) + ln(1+u²)/2
ZV_SIMPLE_PRIMITIVE_DEF(TArcCotangentIntegral, u"arccot") {
  PExpression a = UTimes(u"arccot", u);
  return Sum(std::move(a), Div(Call(u"ln", Sum(Int(1), Sq(std::move(u)))), Int(2)));
}

// ∫arcsec = u·arcsec(u) - ln|u·(1+√(1-u^-2))|
ZV_SIMPLE_PRIMITIVE_DEF(TArcSecantIntegral, u"arcsec") {
  PExpression a = UTimes(u"arcsec", u);
  return Diff(std::move(a), LnUTimesOnePlusRoot(std::move(u), false));
}

// ∫arccsc = u·arccsc(u) + ln|u·(1+√(1-u^-2))|
ZV_SIMPLE_PRIMITIVE_DEF(TArcCosecantIntegral, u"arccsc") {
  PExpression a = UTimes(u"arccsc", u);
  return Sum(std::move(a), LnUTimesOnePlusRoot(std::move(u), false));
}

// ---------------------------------------------------------------------------------------------
// hyperbolic

// ∫sinh = cosh
ZV_SIMPLE_PRIMITIVE_DEF(THyperbolicSineIntegral, u"sinh") { return Call(u"cosh", std::move(u)); }

// ∫cosh = sinh
ZV_SIMPLE_PRIMITIVE_DEF(THyperbolicCosineIntegral, u"cosh") { return Call(u"sinh", std::move(u)); }

// ∫tanh = ln(cosh)
ZV_SIMPLE_PRIMITIVE_DEF(THyperbolicTangentIntegral, u"tanh") {
  return Call(u"ln", Call(u"cosh", std::move(u)));
}

// ∫coth = ln|sinh|
ZV_SIMPLE_PRIMITIVE_DEF(THyperbolicCotangentIntegral, u"coth") {
  return LnAbs(Call(u"sinh", std::move(u)));
}

// ∫sech = arctan(sinh)
ZV_SIMPLE_PRIMITIVE_DEF(THyperbolicSecantIntegral, u"sech") {
  return Call(u"arctan", Call(u"sinh", std::move(u)));
}

// ∫cosech = ln|tanh(u/2)|
ZV_SIMPLE_PRIMITIVE_DEF(THyperbolicCosecantIntegral, u"cosech") {
  return LnAbs(Call(u"tanh", Div(std::move(u), Int(2))));
}

// ∫arsinh = u·arsinh(u) - √(u²+1)
ZV_SIMPLE_PRIMITIVE_DEF(THyperbolicArcSineIntegral, u"arsinh") {
  PExpression a = UTimes(u"arsinh", u);
  return Diff(std::move(a), SqrtSign(Sum(Sq(std::move(u)), Int(1))));
}

// ∫arcosh = u·arcosh(u) - √(u-1)·√(u+1)
ZV_SIMPLE_PRIMITIVE_DEF(THyperbolicArcCosineIntegral, u"arcosh") {
  PExpression a = UTimes(u"arcosh", u);
  PExpression r1 = SqrtSign(Diff(Cp(u), Int(1)));
  return Diff(std::move(a), Prod(std::move(r1), SqrtSign(Sum(std::move(u), Int(1)))));
}

// ∫artanh = u·artanh(u) + ln(1-u²)/2
ZV_SIMPLE_PRIMITIVE_DEF(THyperbolicArcTangentIntegral, u"artanh") {
  PExpression a = UTimes(u"artanh", u);
  return Sum(std::move(a), Div(Call(u"ln", Diff(Int(1), Sq(std::move(u)))), Int(2)));
}

// ∫arcoth = u·arcoth(u) + ln(u²-1)/2
ZV_SIMPLE_PRIMITIVE_DEF(THyperbolicArcCotangentIntegral, u"arcoth") {
  PExpression a = UTimes(u"arcoth", u);
  return Sum(std::move(a), Div(Call(u"ln", Diff(Sq(std::move(u)), Int(1))), Int(2)));
}

// ∫arsech = u·arsech(u) - arctan(√(1/u-1)·√(1/u+1))
ZV_SIMPLE_PRIMITIVE_DEF(THyperbolicArcSecantIntegral, u"arsech") {
  PExpression a = UTimes(u"arsech", u);
  PExpression r1 = SqrtSign(Diff(Div(Int(1), Cp(u)), Int(1)));
  PExpression r2 = SqrtSign(Sum(Div(Int(1), std::move(u)), Int(1)));
  return Diff(std::move(a), Call(u"arctan", Prod(std::move(r1), std::move(r2))));
}

// ∫arcsch = u·arcsch(u) + ln|u·(1+√(1+u^-2))|
ZV_SIMPLE_PRIMITIVE_DEF(THyperbolicArcCosecantIntegral, u"arcsch") {
  PExpression a = UTimes(u"arcsch", u);
  return Sum(std::move(a), LnUTimesOnePlusRoot(std::move(u), true));
}

// ---------------------------------------------------------------------------------------------
// logarithms and exponential

ZV_CLASS_DEF(TLogarithmIntegral, TParametricFunctionalIntegral)

UString TLogarithmIntegral::GetFunctionName() const { return u"log"; }

// ∫log_p(u) = u·(ln(u) - 1)/ln(p)
PExpression TLogarithmIntegral::MakeIntegral(PExpression p, PExpression u) const {
  return Div(ULnU(std::move(u)), Call(u"ln", std::move(p)));
}

// ∫exp = exp
ZV_SIMPLE_PRIMITIVE_DEF(TExponentIntegral, u"exp") { return Call(u"exp", std::move(u)); }

// ∫ln = u·(ln(u) - 1)
ZV_SIMPLE_PRIMITIVE_DEF(TNaturalLogarithmIntegral, u"ln") { return ULnU(std::move(u)); }

// ∫lg = u·(ln(u) - 1)/ln(10)
ZV_SIMPLE_PRIMITIVE_DEF(TDecimalLogarithmIntegral, u"lg") {
  return Div(ULnU(std::move(u)), Call(u"ln", Int(10)));
}

// ∫lb = u·(ln(u) - 1)/ln(2)
ZV_SIMPLE_PRIMITIVE_DEF(TBinaryLogarithmIntegral, u"lb") {
  return Div(ULnU(std::move(u)), Call(u"ln", Int(2)));
}

// ---------------------------------------------------------------------------------------------
// special

// ∫abs = sgn(u)/2·u²
ZV_SIMPLE_PRIMITIVE_DEF(TAbsoluteIntegral, u"abs") {
  PExpression u2 = Sq(Cp(u));
  return Prod(Div(Call(u"sgn", std::move(u)), Int(2)), std::move(u2));
}

// ∫sgn = sgn(u)·u
ZV_SIMPLE_PRIMITIVE_DEF(TSignumIntegral, u"sgn") {
  PExpression c = Cp(u);
  return Prod(Call(u"sgn", std::move(u)), std::move(c));
}

// ∫delta = H
ZV_SIMPLE_PRIMITIVE_DEF(TDeltaIntegral, u"delta") { return Call(u"H", std::move(u)); }

// ∫H = H(u)·u
ZV_SIMPLE_PRIMITIVE_DEF(THeavisideIntegral, u"H") {
  PExpression c = Cp(u);
  return Prod(Call(u"H", std::move(u)), std::move(c));
}

ZV_CLASS_DEF(TIfIntegral, TFunctionalIntegral)

UString TIfIntegral::GetFunctionName() const { return u"if"; }

// ∫if{c}(a b) = if{c}(∫a ∫b); the condition is never examined
PExpression TIfIntegral::Integral(const TFunctionExpression& afunction,
                                  const UString& vName) const {
  const TBaseExpression& a = CallOperand(afunction.Arguments(), 0);
  const TBaseExpression& b = CallOperand(afunction.Arguments(), 1);
  PExpression A = a.Integrate(vName);
  if (!A) throw EExpressionIntegral(a.Reconstruct());
  PExpression B = b.Integrate(vName);
  if (!B) throw EExpressionIntegral(b.Reconstruct());
  return TFunctionExpression::CreateBinaryparametric(
      u"if", CallOperand(afunction.Parameters(), 0).Copy(true), std::move(A), std::move(B));
}

// ---------------------------------------------------------------------------------------------
// algebraic

// ∫sqrt = 2/3·u^(3/2)
ZV_SIMPLE_PRIMITIVE_DEF(TSquareRootIntegral, u"sqrt") {
  return Prod(Div(Int(2), Int(3)), Pow(std::move(u), Div(Int(3), Int(2))));
}

// ∫root{n}(u) = ∫u^(1/n); for an odd n and a linear u = a*x+b, n/(n+1)·u·root{n}(u)/a, which
// is real on both sides of 0 as the odd root is (u^(1/n+1) is NaN for u < 0).
ZV_POWER_PRIMITIVE_DEF(TNthRootIntegral, u"root") {
  const TBaseExpression& argument = CallOperand(afunction.Arguments(), 0);
  const TBaseExpression& index = CallOperand(afunction.Parameters(), 0);
  if (IsOddIndex(index)) {
    const bool variable = TVariableExpression::IsVariable(&argument, vName);
    std::unique_ptr<TLinearExpression> lin;
    if (!variable) lin = TLinearExpression::Extract(&argument, vName);
    if (variable || lin) {
      PExpression n = index.Copy(false);
      PExpression ratio = Div(Cp(n), PlusOne(Cp(n)));
      PExpression root = Call(u"root", std::move(n), argument.Copy(false));
      PExpression r = Prod(std::move(ratio), Prod(argument.Copy(false), std::move(root)));
      if (lin)
        r = AtZeroCoefficient(Div(std::move(r), lin->A()->Copy(false)), *lin->A(), afunction,
                              vName);
      return r;
    }
  }
  PExpression u = argument.Copy(false);
  PExpression n = index.Copy(false);
  return IntegrateRewritten(Pow(std::move(u), Div(Int(1), std::move(n))), afunction, vName);
}

// ∫pow{p}(u) = ∫u^p
ZV_POWER_PRIMITIVE_DEF(TPowerIntegral, u"pow") {
  PExpression u = CallOperand(afunction.Arguments(), 0).Copy(false);
  PExpression p = CallOperand(afunction.Parameters(), 0).Copy(false);
  return IntegrateRewritten(Pow(std::move(u), std::move(p)), afunction, vName);
}

}  // namespace engine
