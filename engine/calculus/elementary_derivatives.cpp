#include "engine/calculus/elementary_derivatives.h"

#include <cmath>

#include "engine/expressions/branch_assumptions.h"
#include "engine/expressions/function_expression.h"
#include "engine/expressions/literal_expression.h"
#include "engine/expressions/power_expression.h"
#include "engine/expressions/product_expression.h"
#include "engine/expressions/sum_expression.h"
#include "engine/expressions/tree_shorthands.h"
#include "engine/expressions/unary_expression.h"

namespace engine {

// Each factory takes the nodes passed; operands are built into locals first wherever one tree
// needs a further copy of u, so that no copy is taken from a moved-from u. The rules work on
// simplified copies (SimplifiedCp), as their bases hand them a simplified u.
using namespace tree_shorthands;

namespace {

// The derivative of u^e by vName, computed by the power node itself.
PExpression DerivativeOfPower(PExpression u, PExpression e, const UString& vName) {
  return TBinaryOperationsExpression::MakeChainOfTwo<TPowerExpression>(std::move(u), std::move(e),
                                                                       u"^")
      ->Derivative(vName);
}

}  // namespace

#define ZV_SIMPLE_DERIVATIVE_DEF(Name, Func)             \
  ZV_CLASS_DEF(Name, TSimpleFunctionalDerivative)        \
  UString Name::GetFunctionName() const { return Func; } \
  PExpression Name::MakeDerivative(PExpression u) const

#define ZV_PARAMETRIC_DERIVATIVE_DEF(Name, Func)         \
  ZV_CLASS_DEF(Name, TParametricFunctionalDerivative)    \
  UString Name::GetFunctionName() const { return Func; } \
  PExpression Name::Derivative(const TFunctionExpression& afunction, const UString& vName) const

// ---------------------------------------------------------------------------------------------
// trigonometric

// sin' = cos
ZV_SIMPLE_DERIVATIVE_DEF(TSineDerivative, u"sin") { return Call(u"cos", std::move(u)); }

// cos' = -sin
ZV_SIMPLE_DERIVATIVE_DEF(TCosineDerivative, u"cos") { return Neg(Call(u"sin", std::move(u))); }

// tan' = 1/cos²
ZV_SIMPLE_DERIVATIVE_DEF(TTangentDerivative, u"tan") {
  return Div(Int(1), Sq(Call(u"cos", std::move(u))));
}

// cotan' = -1/sin²
ZV_SIMPLE_DERIVATIVE_DEF(TCotangentDerivative, u"cotan") {
  return Div(Neg(Int(1)), Sq(Call(u"sin", std::move(u))));
}

// sec' = sin/cos²
ZV_SIMPLE_DERIVATIVE_DEF(TSecantDerivative, u"sec") {
  PExpression s = Call(u"sin", SimplifiedCp(u));
  return Div(std::move(s), Sq(Call(u"cos", std::move(u))));
}

// cosec' = -cos/sin²
ZV_SIMPLE_DERIVATIVE_DEF(TCosecantDerivative, u"cosec") {
  PExpression c = Neg(Call(u"cos", SimplifiedCp(u)));
  return Div(std::move(c), Sq(Call(u"sin", std::move(u))));
}

// arcsin' = 1/√(1-u²)
ZV_SIMPLE_DERIVATIVE_DEF(TArcsineDerivative, u"arcsin") {
  return Div(Int(1), Root2(Diff(Int(1), Sq(std::move(u)))));
}

// arccos' = -1/√(1-u²)
ZV_SIMPLE_DERIVATIVE_DEF(TArccosineDerivative, u"arccos") {
  return Div(Neg(Int(1)), Root2(Diff(Int(1), Sq(std::move(u)))));
}

// arctan' = 1/(1+u²)
ZV_SIMPLE_DERIVATIVE_DEF(TArctangentDerivative, u"arctan") {
  return Div(Int(1), Sum(Int(1), Sq(std::move(u))));
}

// arccot' = -1/(1+u²)
ZV_SIMPLE_DERIVATIVE_DEF(TArccotangentDerivative, u"arccot") {
  return Div(Neg(Int(1)), Sum(Int(1), Sq(std::move(u))));
}

// arcsec' = 1/(u²·√(1-1/u²))
ZV_SIMPLE_DERIVATIVE_DEF(TArcsecantDerivative, u"arcsec") {
  PExpression u2 = Sq(SimplifiedCp(u));
  return Div(Int(1), Prod(std::move(u2), Root2(Diff(Int(1), Div(Int(1), Sq(std::move(u)))))));
}

// arccsc' = -1/(u²·√(1-1/u²))
ZV_SIMPLE_DERIVATIVE_DEF(TArccosecantDerivative, u"arccsc") {
  PExpression u2 = Sq(SimplifiedCp(u));
  return Div(Neg(Int(1)), Prod(std::move(u2), Root2(Diff(Int(1), Div(Int(1), Sq(std::move(u)))))));
}

// ---------------------------------------------------------------------------------------------
// hyperbolic

// sinh' = cosh
ZV_SIMPLE_DERIVATIVE_DEF(THyperbolicSineDerivative, u"sinh") { return Call(u"cosh", std::move(u)); }

// cosh' = sinh
ZV_SIMPLE_DERIVATIVE_DEF(THyperbolicCosineDerivative, u"cosh") {
  return Call(u"sinh", std::move(u));
}

// tanh' = 1/cosh²
ZV_SIMPLE_DERIVATIVE_DEF(THyperbolicTangentDerivative, u"tanh") {
  return Div(Int(1), Sq(Call(u"cosh", std::move(u))));
}

// coth' = -1/sinh²
ZV_SIMPLE_DERIVATIVE_DEF(THyperbolicCotangentDerivative, u"coth") {
  return Div(Neg(Int(1)), Sq(Call(u"sinh", std::move(u))));
}

// sech' = -tanh·sech
ZV_SIMPLE_DERIVATIVE_DEF(THyperbolicSecantDerivative, u"sech") {
  PExpression t = Call(u"tanh", SimplifiedCp(u));
  return Neg(Prod(std::move(t), Call(u"sech", std::move(u))));
}

// cosech' = -coth·cosech
ZV_SIMPLE_DERIVATIVE_DEF(THyperbolicCosecantDerivative, u"cosech") {
  PExpression c = Call(u"coth", SimplifiedCp(u));
  return Neg(Prod(std::move(c), Call(u"cosech", std::move(u))));
}

// arsinh' = 1/√(u²+1)
ZV_SIMPLE_DERIVATIVE_DEF(THyperbolicArcsineDerivative, u"arsinh") {
  return Div(Int(1), Root2(Sum(Sq(std::move(u)), Int(1))));
}

// arcosh' = 1/√(u²-1)
ZV_SIMPLE_DERIVATIVE_DEF(THyperbolicArccosineDerivative, u"arcosh") {
  return Div(Int(1), Root2(Diff(Sq(std::move(u)), Int(1))));
}

// artanh' = 1/(1-u²)
ZV_SIMPLE_DERIVATIVE_DEF(THyperbolicArctangentDerivative, u"artanh") {
  return Div(Int(1), Diff(Int(1), Sq(std::move(u))));
}

// arcoth' = 1/(1-u²), as artanh'
ZV_SIMPLE_DERIVATIVE_DEF(THyperbolicArccotangentDerivative, u"arcoth") {
  return Div(Int(1), Diff(Int(1), Sq(std::move(u))));
}

// arsech' = -1/(u²·√(1/u-1)·√(1/u+1))
ZV_SIMPLE_DERIVATIVE_DEF(THyperbolicArcsecantDerivative, u"arsech") {
  PExpression u2 = Sq(SimplifiedCp(u));
  PExpression r1 = Root2(Diff(Div(Int(1), SimplifiedCp(u)), Int(1)));
  PExpression r2 = Root2(Sum(Div(Int(1), std::move(u)), Int(1)));
  return Div(Neg(Int(1)), Prod(Prod(std::move(u2), std::move(r1)), std::move(r2)));
}

// arcsch' = -1/(u²·√(1+1/u²))
ZV_SIMPLE_DERIVATIVE_DEF(THyperbolicArccosecantDerivative, u"arcsch") {
  PExpression u2 = Sq(SimplifiedCp(u));
  return Div(Neg(Int(1)), Prod(std::move(u2), Root2(Sum(Int(1), Div(Int(1), Sq(std::move(u)))))));
}

// ---------------------------------------------------------------------------------------------
// logarithms and exponential

// d log_b(u) = u'/(ln(b)·u) - ln(u)·b'/(ln(b)²·b)
ZV_PARAMETRIC_DERIVATIVE_DEF(TLogarithmDerivative, u"log") {
  const TBaseExpression& b = CallOperand(afunction.Parameters(), 0);
  const TBaseExpression& u = CallOperand(afunction.Arguments(), 0);
  const bool bdep = b.DependsOn(vName);
  const bool udep = u.DependsOn(vName);
  if (!bdep && !udep) return TLiteralExpression::MakeZero();
  PExpression t1;
  if (udep) {
    PExpression du = u.Derivative(vName);
    t1 = Div(std::move(du), Prod(Call(u"ln", b.Copy(true)), u.Copy(true)));
  }
  if (!bdep) return t1;
  PExpression db = b.Derivative(vName);
  PExpression num = Prod(Call(u"ln", u.Copy(true)), std::move(db));
  PExpression t2 = Div(std::move(num), Prod(Sq(Call(u"ln", b.Copy(true))), b.Copy(true)));
  if (!t1) return Neg(std::move(t2));
  return Diff(std::move(t1), std::move(t2));
}

// ln' = 1/u
ZV_SIMPLE_DERIVATIVE_DEF(TNaturalLogarithmDerivative, u"ln") { return Div(Int(1), std::move(u)); }

// lg' = 1/(ln(10)·u)
ZV_SIMPLE_DERIVATIVE_DEF(TDecimalLogarithmDerivative, u"lg") {
  return Div(Int(1), Prod(Call(u"ln", Int(10)), std::move(u)));
}

// lb' = 1/(ln(2)·u)
ZV_SIMPLE_DERIVATIVE_DEF(TBinaryLogarithmDerivative, u"lb") {
  return Div(Int(1), Prod(Call(u"ln", Int(2)), std::move(u)));
}

// exp' = exp
ZV_SIMPLE_DERIVATIVE_DEF(TExponentDerivative, u"exp") { return Call(u"exp", std::move(u)); }

// ---------------------------------------------------------------------------------------------
// algebraic

// sqrt' = 1/(2·u^(1/2))
ZV_SIMPLE_DERIVATIVE_DEF(TSquareRootDerivative, u"sqrt") {
  return Div(Int(1), Prod(Int(2), Root2(std::move(u))));
}

// d root{n}(u) = d u^(1/n); the index may depend on the variable
ZV_PARAMETRIC_DERIVATIVE_DEF(TNthRootDerivative, u"root") {
  PExpression n = CallOperand(afunction.Parameters(), 0).Copy(true);
  PExpression u = CallOperand(afunction.Arguments(), 0).Copy(true);
  // d root{n}(u) = u' / (n root{n}(u)^(n - 1)) for an odd n: an odd root of a negative u is
  // real, while the power u^(1/n - 1) of the power rule is not.
  const auto* literal = NodeAs<TLiteralExpression>(n.get());
  TFloat index = 0;
  const bool odd = literal != nullptr && TLiteralExpression::GetRealValue(literal, index) &&
                   std::fabs(index) >= 3 && std::fabs(index) < 1e15 &&
                   std::fmod(std::fabs(index), 2) == 1;
  if (!odd) return DerivativeOfPower(std::move(u), Div(Int(1), std::move(n)), vName);
  PExpression du = u->Derivative(vName);
  PExpression root = Call(u"root", Cp(n), std::move(u));
  PExpression exponent = MinusOne(Cp(n));
  return Div(std::move(du), Prod(std::move(n), Pow(std::move(root), std::move(exponent))));
}

// d pow{p}(u) = d u^p; the exponent may depend on the variable
ZV_PARAMETRIC_DERIVATIVE_DEF(TPowerDerivative, u"pow") {
  PExpression u = CallOperand(afunction.Arguments(), 0).Copy(true);
  PExpression p = CallOperand(afunction.Parameters(), 0).Copy(true);
  return DerivativeOfPower(std::move(u), std::move(p), vName);
}

// ---------------------------------------------------------------------------------------------
// special

// abs' = sgn
ZV_SIMPLE_DERIVATIVE_DEF(TAbsoluteDerivative, u"abs") { return Call(u"sgn", std::move(u)); }

// sgn' = 2·delta
ZV_SIMPLE_DERIVATIVE_DEF(TSignumDerivative, u"sgn") {
  return Prod(Int(2), Call(u"delta", std::move(u)));
}

// H' = delta
ZV_SIMPLE_DERIVATIVE_DEF(THeavisideDerivative, u"H") { return Call(u"delta", std::move(u)); }

ZV_CLASS_DEF(TIfDerivative, TFunctionalDerivative)

UString TIfDerivative::GetFunctionName() const { return u"if"; }

// d if{c}(a b) = if{c}(a' b'); the condition is never differentiated
PExpression TIfDerivative::Derivative(const TFunctionExpression& afunction,
                                      const UString& vName) const {
  const TBaseExpression& a = CallOperand(afunction.Arguments(), 0);
  const TBaseExpression& b = CallOperand(afunction.Arguments(), 1);
  if (!a.DependsOn(vName) && !b.DependsOn(vName)) return TLiteralExpression::MakeZero();
  const TBaseExpression& c = CallOperand(afunction.Parameters(), 0);
  const UString condition = c.Copy(true)->Reconstruct();
  TExpressionList args;
  {
    TBranchAssumption holds(condition, true);
    args.push_back(a.Derivative(vName));
  }
  {
    TBranchAssumption fails(condition, false);
    args.push_back(b.Derivative(vName));
  }
  TExpressionList params;
  params.push_back(c.Copy(true));
  return std::make_unique<TFunctionExpression>(UString(NotDefinedText), u"if", std::move(params),
                                               std::move(args));
}

}  // namespace engine
