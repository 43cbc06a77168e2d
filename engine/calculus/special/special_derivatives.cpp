#include "engine/calculus/special/special_derivatives.h"

#include <cmath>
#include <cstdint>
#include <optional>

#include "engine/calculus/special/legendre_derivative_form.h"
#include "engine/calculus/special/special_literals.h"
#include "engine/expressions/binary_expression.h"
#include "engine/expressions/branch_assumptions.h"
#include "engine/expressions/exceptional_values.h"
#include "engine/expressions/function_expression.h"
#include "engine/expressions/literal_expression.h"
#include "engine/expressions/power_expression.h"
#include "engine/expressions/product_expression.h"
#include "engine/expressions/sum_expression.h"
#include "engine/expressions/tree_shorthands.h"
#include "engine/expressions/unary_expression.h"
#include "engine/expressions/variable_expression.h"
#include "engine/foundation/utilities.h"
#include "engine/runtime/class_list.h"

namespace engine {

ZV_CLASS_DEF(TBetaDerivative, TBinaryFunctionalDerivative)
ZV_CLASS_DEF(TBetaIncompleteDerivative, TBiparametricFunctionalDerivative)
ZV_CLASS_DEF(TGammaDerivative, TSimpleFunctionalDerivative)
ZV_CLASS_DEF(TGammaLogDerivative, TSimpleFunctionalDerivative)
ZV_CLASS_DEF(TGammaIncompleteDerivative, TParametricFunctionalDerivative)
ZV_CLASS_DEF(TDigammaDerivative, TSimpleFunctionalDerivative)
ZV_CLASS_DEF(TPolygammaDerivative, TParametricFunctionalDerivative)
ZV_CLASS_DEF(TErrorDerivative, TSimpleFunctionalDerivative)
ZV_CLASS_DEF(TComplementaryErrorDerivative, TSimpleFunctionalDerivative)
ZV_CLASS_DEF(TInversedErrorDerivative, TSimpleFunctionalDerivative)
ZV_CLASS_DEF(TBesselJ0Derivative, TSimpleFunctionalDerivative)
ZV_CLASS_DEF(TBesselJ1Derivative, TSimpleFunctionalDerivative)
ZV_CLASS_DEF(TBesselY0Derivative, TSimpleFunctionalDerivative)
ZV_CLASS_DEF(TBesselY1Derivative, TSimpleFunctionalDerivative)
ZV_CLASS_DEF(TBesselI0Derivative, TSimpleFunctionalDerivative)
ZV_CLASS_DEF(TBesselI1Derivative, TSimpleFunctionalDerivative)
ZV_CLASS_DEF(TBesselK0Derivative, TSimpleFunctionalDerivative)
ZV_CLASS_DEF(TBesselK1Derivative, TSimpleFunctionalDerivative)
ZV_CLASS_DEF(TBesselIDerivative, TParametricFunctionalDerivative)
ZV_CLASS_DEF(TBesselJDerivative, TParametricFunctionalDerivative)
ZV_CLASS_DEF(TBesselKDerivative, TParametricFunctionalDerivative)
ZV_CLASS_DEF(TBesselYDerivative, TParametricFunctionalDerivative)
ZV_CLASS_DEF(TLegendrePnDerivative, TParametricFunctionalDerivative)
ZV_CLASS_DEF(TLegendreQnDerivative, TParametricFunctionalDerivative)
ZV_CLASS_DEF(TLegendrePnmDerivative, TBiparametricFunctionalDerivative)
ZV_CLASS_DEF(TLegendreQnmDerivative, TBiparametricFunctionalDerivative)

// Every factory takes the nodes passed; a tree needed twice is copied first, so each node of a
// result has exactly one owner.
using namespace tree_shorthands;

namespace {

// e^(-(u^2)), the Gaussian of the error-function rules
PExpression Gaussian(PExpression u) {
  return Pow(TLiteralExpression::MakeEuler(), Neg(Pow(std::move(u), Int(2))));
}

// u^(a - 1)
PExpression PowerLessOne(PExpression u, PExpression a) {
  return Pow(std::move(u), Diff(std::move(a), One()));
}

// F0(u) - F1(u)/u, the order-one derivative of J, Y and I
PExpression OrderOneDerivative(const UString& f0, const UString& f1, PExpression u) {
  PExpression first = Call(f0, Cp(u));
  PExpression quotient = Call(f1, Cp(u));
  return Diff(std::move(first), Div(std::move(quotient), std::move(u)));
}

// F{n+1}(u) + n (F{n}(u)/u), with the first term negated for J, K and Y
PExpression OrderNDerivative(const UString& f, PExpression n, PExpression u, bool negate) {
  PExpression next = Call(f, Sum(Cp(n), One()), Cp(u));
  if (negate) next = Neg(std::move(next));
  PExpression factor = Cp(n);
  PExpression same = Call(f, std::move(n), Cp(u));
  return Sum(std::move(next), Prod(std::move(factor), Div(std::move(same), std::move(u))));
}

// ((n + 1)/(u² - 1)) (F{n+1}(u) - u F{n}(u))
PExpression LegendreDerivative(const UString& f, PExpression n, PExpression u) {
  PExpression coefficient =
      Div(Sum(Cp(n), One()), Diff(TPowerExpression::MakeSquare(Cp(u)), One()));
  PExpression next = Call(f, Sum(Cp(n), One()), Cp(u));
  PExpression uCopy = Cp(u);
  PExpression same = Call(f, std::move(n), std::move(u));
  return Prod(std::move(coefficient),
              Diff(std::move(next), Prod(std::move(uCopy), std::move(same))));
}

// Degrees up to this one have their derivative written as a sum of lower polynomials.
constexpr std::int64_t MaxLegendreSumDegree = 100;

// The whole number a literal holds, or -1 for any other node or value.
std::int64_t LiteralWholeNumber(const TBaseExpression& e) {
  const auto* literal = NodeAs<TLiteralExpression>(&e);
  TFloat value = 0;
  if (literal == nullptr || !literal->ReadReal(value)) return -1;
  if (!(value >= 0 && value <= MaxLegendreSumDegree) || value != std::floor(value)) return -1;
  return static_cast<std::int64_t>(value);
}

// P_n'(u) = sum of (2k + 1) P_k(u) over k = n - 1, n - 3, ... down to 0 or 1, for a literal
// degree n; nullptr for any other degree. With zeroOrder, each term is written P{k 0}(u).
PExpression LegendreDerivativeSum(const UString& f, const TBaseExpression& n, const PExpression& u,
                                  bool zeroOrder = false) {
  const std::int64_t top = LiteralWholeNumber(n);
  if (top < 0) return nullptr;
  if (top == 0) return TLiteralExpression::MakeZero();
  TExpressionList terms;
  for (std::int64_t k = top - 1; k >= 0; k -= 2) {
    PExpression p = zeroOrder ? Call(f, Int(k), Int(0), Cp(u)) : Call(f, Int(k), Cp(u));
    terms.push_back(k == 0 ? std::move(p) : Prod(Int(2 * k + 1), std::move(p)));
  }
  if (terms.size() == 1) return std::move(terms.front());
  return TBinaryOperationsExpression::MakeBinary(std::move(terms), u"+");
}

// P{n m}'(u) for literal whole numbers n and m >= 1 (0 for m > n), written without the
// quotient by u² - 1: that is 0/0 at u = ±1, where the derivative is ±∞ for m = 1 and finite
// beyond. From P{n m} = (1 - u²)^(m/2) d^m P_n/du^m and P_n' = sum of (2k + 1) P_k, it is
//   sum of (2k + 1) P{k m}(u) over k = n - 1, n - 3, ... >= m
//   - m u (sum of c_j P{j (m-2)}(u) over j = n - 2, n - 4, ... >= m - 2),
// with c_j = (2j + 1)(n - j)(n + j + 1)/2; for m = 1 the second part is instead
// u (sum of (2k + 1) P{k 0}(u) over k = n - 1, n - 3, ... >= 0)/sqrt(1 - u²).
// nullptr for any other degree or order.
PExpression AssociatedLegendreDerivativeSum(const UString& f, const TBaseExpression& n,
                                            const TBaseExpression& m, const PExpression& u) {
  const std::int64_t degree = LiteralWholeNumber(n);
  const std::int64_t order = LiteralWholeNumber(m);
  if (degree < 0 || order < 1) return nullptr;
  if (order > degree) return TLiteralExpression::MakeZero();
  const auto join = [](TExpressionList terms) {
    if (terms.size() == 1) return std::move(terms.front());
    return TBinaryOperationsExpression::MakeBinary(std::move(terms), u"+");
  };
  TExpressionList first;
  for (std::int64_t k = degree - 1; k >= order; k -= 2)
    first.push_back(Prod(Int(2 * k + 1), Call(f, Int(k), Int(order), Cp(u))));
  const std::int64_t lowest = order == 1 ? 0 : order - 2;
  TExpressionList second;
  for (std::int64_t j = order == 1 ? degree - 1 : degree - 2; j >= lowest; j -= 2) {
    const std::int64_t c =
        order == 1 ? 2 * j + 1 : (2 * j + 1) * (degree - j) * (degree + j + 1) / 2;
    PExpression p = Call(f, Int(j), Int(order == 1 ? 0 : order - 2), Cp(u));
    second.push_back(c == 1 ? std::move(p) : Prod(Int(c), std::move(p)));
  }
  PExpression factor = order == 1 ? Cp(u) : Prod(Int(order), Cp(u));
  PExpression last = Prod(std::move(factor), join(std::move(second)));
  if (order == 1) last = Div(std::move(last), SqrtSign(Diff(One(), Sq(Cp(u)))));
  if (first.empty()) return Neg(std::move(last));
  return Diff(join(std::move(first)), std::move(last));
}

// if{e≡v}(atValue otherwise)
PExpression IfIdentical(PExpression e, PExpression v, PExpression atValue, PExpression otherwise) {
  return AtExceptionalValue(*e, std::move(v), std::move(atValue), std::move(otherwise));
}

// Terms of the series below that the end values keep: the derivatives of P{n} up to this order
// plus one take their values at ±1 from them.
constexpr std::int64_t LegendreEndTerms = 6;

// P_n'(u) at u = ±1 for any degree n, and so that its derivatives there are those of P_n'.
// From P_n(u) = u^n Σ d_j s^j, s = 1 - 1/u² (the hypergeometric series, which ends for a whole
// n), P_n'(u) = u^(n-1) Σ g_j s^j with g_0 = n(n+1)/2, g_j = g_(j-1) (n-2j)(n-2j+1)/(4j(j+1)).
// s has a simple zero at both ends, so the terms up to j = LegendreEndTerms fix the derivatives
// of P_n' there up to that order. The derivative of the if that holds this is that of its
// branches, so the higher derivatives of P{n} take their values at ±1 from this branch.
PExpression LegendreEndSlope(const TBaseExpression& n, const PExpression& u) {
  const auto degree = [&n] { return n.Copy(false); };
  // each term is written over one whole divisor, 2 Π 4j(j+1), so that its text stays exact
  TExpressionList terms;
  PExpression numerator = Prod(degree(), Sum(degree(), One()));
  std::int64_t divisor = 2;
  terms.push_back(Div(Cp(numerator), Int(divisor)));
  for (std::int64_t j = 1; j <= LegendreEndTerms; ++j) {
    numerator = Prod(std::move(numerator),
                     Prod(Diff(degree(), Int(2 * j)), Diff(degree(), Int(2 * j - 1))));
    divisor *= 4 * j * (j + 1);
    PExpression s = Diff(One(), Div(One(), Sq(Cp(u))));
    if (j > 1) s = Pow(std::move(s), Int(j));
    terms.push_back(Div(Prod(Cp(numerator), std::move(s)), Int(divisor)));
  }
  PExpression series = TBinaryOperationsExpression::MakeBinary(std::move(terms), u"+");
  return Prod(Pow(Cp(u), Diff(degree(), One())), std::move(series));
}

// P{n m}'(u) at u = ±1 for any degree n and an order m >= 0, where the quotient by u² - 1 is
// 0/0. From P{n m} = (1 - u²)^(m/2) d^m P_n/du^m and P_n^(k)(±1) known for every n:
//   m = 0: u^(n+1) n(n+1)/2;  m = 1: -u^n ∞ (0 for n = 0, where P{0 1} is 0);
//   m = 2: -u^(n+1) (n-1)n(n+1)(n+2)/4;  m >= 3: 0.
PExpression LegendreEndOfOrder(const TBaseExpression& n, std::int64_t order, const PExpression& u) {
  const auto degree = [&n] { return n.Copy(false); };
  switch (order) {
    case 0:
      return LegendreEndSlope(n, u);
    case 1:
      return IfIdentical(degree(), Int(0), Int(0),
                         Neg(Prod(Pow(Cp(u), degree()), TLiteralExpression::MakeInfinity())));
    case 2: {
      PExpression product = Prod(Prod(Prod(Diff(degree(), One()), degree()), Sum(degree(), One())),
                                 Sum(degree(), Int(2)));
      return Neg(Div(Prod(Pow(Cp(u), Sum(degree(), One())), std::move(product)), Int(4)));
    }
    default:
      return Int(0);
  }
}

// The end values above for an order that is a literal, or chosen by the order's value at
// evaluation: if{m≡0}(.. if{m≡1}(.. if{m≡2}(.. 0))). nullptr for a literal order that is no
// whole number >= 0.
PExpression LegendreEndDerivative(const TBaseExpression& n, const TBaseExpression& m,
                                  const PExpression& u) {
  if (const auto* literal = NodeAs<TLiteralExpression>(&m)) {
    TFloat order = 0;
    if (!literal->ReadReal(order) || !(order >= 0) || order != std::floor(order)) return nullptr;
    return LegendreEndOfOrder(n, order > 3 ? 3 : static_cast<std::int64_t>(order), u);
  }
  PExpression value = Int(0);
  for (std::int64_t order = 2; order >= 0; --order)
    value =
        IfIdentical(m.Copy(false), Int(order), LegendreEndOfOrder(n, order, u), std::move(value));
  return value;
}

// The derivative written for every u, with its value at u = ±1 where `general` is 0/0. Inside
// a branch of the derivative of such an if, where u² ≡ 1 is known, only the branch that counts.
PExpression WithEndValues(PExpression general, PExpression atEnds, const PExpression& u) {
  if (!atEnds) return general;
  PExpression condition = TBinaryOperationsExpression::MakeChainOfTwo<TRelationalExpression>(
      Sq(Cp(u)), One(), TUtilities::GetOperatorSign(otIdentically));
  if (const std::optional<bool> known = TBranchAssumption::Of(condition->Copy(true)->Reconstruct()))
    return *known ? std::move(atEnds) : std::move(general);
  return TFunctionExpression::CreateBinaryparametric(u"if", std::move(condition), std::move(atEnds),
                                                     std::move(general));
}

// (((n + 1) - m) F{(n+1) m}(u) - ((n + 1) u) F{n m}(u)) / (u² - 1)
PExpression AssociatedLegendreDerivative(const UString& f, PExpression n, PExpression m,
                                         PExpression u) {
  PExpression first =
      Prod(Diff(Sum(Cp(n), One()), Cp(m)), Call(f, Sum(Cp(n), One()), Cp(m), Cp(u)));
  PExpression factor = Prod(Sum(Cp(n), One()), Cp(u));
  PExpression same = Call(f, std::move(n), std::move(m), Cp(u));
  PExpression second = Prod(std::move(factor), std::move(same));
  PExpression denominator = Diff(TPowerExpression::MakeSquare(std::move(u)), One());
  return Div(Diff(std::move(first), std::move(second)), std::move(denominator));
}

// The derivative of P_n(u) of the given order at once, from the second order on, for a degree
// n that is no literal and the variable itself as u: the stepwise derivatives carry the
// quotient by u² - 1 and the end values of every order before, and grow several times with
// each order. nullptr for any other call.
PExpression LegendreDerivativeAtOnce(const UString& f, const TBaseExpression& n,
                                     const TBaseExpression& u, const UString& vName, int order) {
  if (order < 2) return nullptr;
  const auto* variable = NodeAs<TVariableExpression>(&u);
  if (variable == nullptr || variable->Name() != vName || n.DependsOn(vName)) return nullptr;
  if (LiteralWholeNumber(n) >= 0) return nullptr;
  PExpression general = LegendreDerivativeOfOrder(f, n, u, order);
  PExpression atEnds = LegendreEndDerivativeOfOrder(n, u, order);
  if (!general || !atEnds) return nullptr;
  return WithEndValues(std::move(general), std::move(atEnds), u.Copy(false));
}

}  // namespace

// -- beta and gamma families

UString TBetaDerivative::GetFunctionName() const { return BetaName; }

PExpression TBetaDerivative::Make(PExpression u, PExpression v, bool byU) {
  PExpression beta = TFunctionExpression::CreateBinary(BetaName, Cp(u), Cp(v));
  PExpression first = Call(PsiName, byU ? Cp(u) : Cp(v));
  PExpression second = Call(PsiName, Sum(std::move(u), std::move(v)));
  return Prod(std::move(beta), Diff(std::move(first), std::move(second)));
}

// dΒ/du = Β(u, v) (ψ(u) - ψ(u + v))
PExpression TBetaDerivative::MakeDerivative1(PExpression u, PExpression v) const {
  return Make(std::move(u), std::move(v), true);
}

// dΒ/dv = Β(u, v) (ψ(v) - ψ(u + v))
PExpression TBetaDerivative::MakeDerivative2(PExpression u, PExpression v) const {
  return Make(std::move(u), std::move(v), false);
}

UString TBetaIncompleteDerivative::GetFunctionName() const { return BetaName; }

// d/du Β{a b}(u) = u^(a - 1) (1 - u)^(b - 1)
PExpression TBetaIncompleteDerivative::MakeDerivative(PExpression a, PExpression b,
                                                      PExpression u) const {
  PExpression first = PowerLessOne(Cp(u), std::move(a));
  return Prod(std::move(first), PowerLessOne(Diff(One(), std::move(u)), std::move(b)));
}

UString TGammaDerivative::GetFunctionName() const { return GammaName; }

// Γ'(u) = Γ(u) ψ(u)
PExpression TGammaDerivative::MakeDerivative(PExpression u) const {
  PExpression gamma = Call(GammaName, Cp(u));
  return Prod(std::move(gamma), Call(PsiName, std::move(u)));
}

// Joined at every call, like the name of the function itself.
UString TGammaLogDerivative::GetFunctionName() const { return GammaName + LogSuffixText; }

// (ln Γ)'(u) = ψ(u)
PExpression TGammaLogDerivative::MakeDerivative(PExpression u) const {
  return Call(PsiName, std::move(u));
}

UString TGammaIncompleteDerivative::GetFunctionName() const { return GammaName; }

// d/du Γ{a}(u) = -(u^(a - 1) e^(-u))
PExpression TGammaIncompleteDerivative::MakeDerivative(PExpression a, PExpression u) const {
  PExpression power = PowerLessOne(Cp(u), std::move(a));
  PExpression exponential = Pow(TLiteralExpression::MakeEuler(), Neg(std::move(u)));
  return Neg(Prod(std::move(power), std::move(exponential)));
}

UString TDigammaDerivative::GetFunctionName() const { return PsiName; }

// ψ'(u) = ψ{1}(u)
PExpression TDigammaDerivative::MakeDerivative(PExpression u) const {
  return Call(PsiName, One(), std::move(u));
}

UString TPolygammaDerivative::GetFunctionName() const { return PsiName; }

// d/du ψ{n}(u) = ψ{n + 1}(u)
PExpression TPolygammaDerivative::MakeDerivative(PExpression n, PExpression u) const {
  return Call(PsiName, Sum(std::move(n), One()), std::move(u));
}

// -- error functions

UString TErrorDerivative::GetFunctionName() const { return ErfName; }

// erf'(u) = (2/π^½) e^(-(u^2))
PExpression TErrorDerivative::MakeDerivative(PExpression u) const {
  PExpression factor =
      Div(Int(2), Pow(TLiteralExpression::MakePi(), TProductExpression::MakeHalf()));
  return Prod(std::move(factor), Gaussian(std::move(u)));
}

UString TComplementaryErrorDerivative::GetFunctionName() const { return ErfcName; }

// erfc'(u) = (-2/π^½) e^(-(u^2))
PExpression TComplementaryErrorDerivative::MakeDerivative(PExpression u) const {
  PExpression factor =
      Div(Int(-2), Pow(TLiteralExpression::MakePi(), TProductExpression::MakeHalf()));
  return Prod(std::move(factor), Gaussian(std::move(u)));
}

UString TInversedErrorDerivative::GetFunctionName() const { return ErfiName; }

// (erf⁻¹)'(u) = (√π/2) e^(erfi(u)²)
PExpression TInversedErrorDerivative::MakeDerivative(PExpression u) const {
  PExpression factor = Div(TUnaryOperatorExpression::Sqrt(TLiteralExpression::MakePi()), Int(2));
  PExpression exponent = TPowerExpression::MakeSquare(Call(ErfiName, std::move(u)));
  return Prod(std::move(factor), Pow(TLiteralExpression::MakeEuler(), std::move(exponent)));
}

// -- Bessel functions of order zero and one

UString TBesselJ0Derivative::GetFunctionName() const { return BesselJ0Name; }
// J₀' = -J₁
PExpression TBesselJ0Derivative::MakeDerivative(PExpression u) const {
  return Neg(Call(BesselJ1Name, std::move(u)));
}

UString TBesselJ1Derivative::GetFunctionName() const { return BesselJ1Name; }
// J₁'(u) = J₀(u) - J₁(u)/u
PExpression TBesselJ1Derivative::MakeDerivative(PExpression u) const {
  return OrderOneDerivative(BesselJ0Name, BesselJ1Name, std::move(u));
}

UString TBesselY0Derivative::GetFunctionName() const { return BesselY0Name; }
// Y₀' = -Y₁
PExpression TBesselY0Derivative::MakeDerivative(PExpression u) const {
  return Neg(Call(BesselY1Name, std::move(u)));
}

UString TBesselY1Derivative::GetFunctionName() const { return BesselY1Name; }
// Y₁'(u) = Y₀(u) - Y₁(u)/u
PExpression TBesselY1Derivative::MakeDerivative(PExpression u) const {
  return OrderOneDerivative(BesselY0Name, BesselY1Name, std::move(u));
}

UString TBesselI0Derivative::GetFunctionName() const { return BesselI0Name; }
// I₀' = I₁
PExpression TBesselI0Derivative::MakeDerivative(PExpression u) const {
  return Call(BesselI1Name, std::move(u));
}

UString TBesselI1Derivative::GetFunctionName() const { return BesselI1Name; }
// I₁'(u) = I₀(u) - I₁(u)/u
PExpression TBesselI1Derivative::MakeDerivative(PExpression u) const {
  return OrderOneDerivative(BesselI0Name, BesselI1Name, std::move(u));
}

UString TBesselK0Derivative::GetFunctionName() const { return BesselK0Name; }
// K₀' = -K₁
PExpression TBesselK0Derivative::MakeDerivative(PExpression u) const {
  return Neg(Call(BesselK1Name, std::move(u)));
}

UString TBesselK1Derivative::GetFunctionName() const { return BesselK1Name; }
// K₁'(u) = -K₀(u) - K₁(u)/u
PExpression TBesselK1Derivative::MakeDerivative(PExpression u) const {
  PExpression first = Neg(Call(BesselK0Name, Cp(u)));
  PExpression quotient = Call(BesselK1Name, Cp(u));
  return Diff(std::move(first), Div(std::move(quotient), std::move(u)));
}

// -- Bessel functions of order n: each rebuilds calls of its own name

UString TBesselIDerivative::GetFunctionName() const { return BesselIName; }
// I{n}'(u) = I{n + 1}(u) + n I{n}(u)/u
PExpression TBesselIDerivative::MakeDerivative(PExpression n, PExpression u) const {
  return OrderNDerivative(GetFunctionName(), std::move(n), std::move(u), false);
}

UString TBesselJDerivative::GetFunctionName() const { return BesselJName; }
// J{n}'(u) = -J{n + 1}(u) + n J{n}(u)/u
PExpression TBesselJDerivative::MakeDerivative(PExpression n, PExpression u) const {
  return OrderNDerivative(GetFunctionName(), std::move(n), std::move(u), true);
}

UString TBesselKDerivative::GetFunctionName() const { return BesselKName; }
// K{n}'(u) = -K{n + 1}(u) + n K{n}(u)/u
PExpression TBesselKDerivative::MakeDerivative(PExpression n, PExpression u) const {
  return OrderNDerivative(GetFunctionName(), std::move(n), std::move(u), true);
}

UString TBesselYDerivative::GetFunctionName() const { return BesselYName; }
// Y{n}'(u) = -Y{n + 1}(u) + n Y{n}(u)/u
PExpression TBesselYDerivative::MakeDerivative(PExpression n, PExpression u) const {
  return OrderNDerivative(GetFunctionName(), std::move(n), std::move(u), true);
}

// -- Legendre functions

UString TLegendrePnDerivative::GetFunctionName() const { return LegendrePName; }
PExpression TLegendrePnDerivative::MakeDerivative(PExpression n, PExpression u) const {
  // The quotient by u^2 - 1 is 0/0 at u = ±1, where the polynomial is smooth; for a known
  // degree the derivative is written as the finite sum of lower polynomials instead.
  if (PExpression sum = LegendreDerivativeSum(GetFunctionName(), *n, u)) return sum;
  // any other degree: the value at u = ±1 written apart
  PExpression atEnds = LegendreEndSlope(*n, u);
  PExpression uCopy = Cp(u);
  return WithEndValues(LegendreDerivative(GetFunctionName(), std::move(n), std::move(u)),
                       std::move(atEnds), uCopy);
}

PExpression TLegendrePnDerivative::DerivativeOfOrder(const TFunctionExpression& afunction,
                                                     const UString& vName, int order) const {
  if (afunction.ParameterCount() != 1 || afunction.ArgumentCount() != 1) return nullptr;
  return LegendreDerivativeAtOnce(GetFunctionName(), CallOperand(afunction.Parameters(), 0),
                                  CallOperand(afunction.Arguments(), 0), vName, order);
}

UString TLegendreQnDerivative::GetFunctionName() const { return LegendreQName; }
PExpression TLegendreQnDerivative::MakeDerivative(PExpression n, PExpression u) const {
  return LegendreDerivative(GetFunctionName(), std::move(n), std::move(u));
}

UString TLegendrePnmDerivative::GetFunctionName() const { return LegendrePName; }
PExpression TLegendrePnmDerivative::MakeDerivative(PExpression n, PExpression m,
                                                   PExpression u) const {
  // Order 0 is the polynomial P{n}: the quotient by u^2 - 1 would be 0/0 at u = ±1, so a
  // known degree is written as the finite sum, as for P{n}.
  if (LiteralWholeNumber(*m) == 0)
    if (PExpression sum = LegendreDerivativeSum(GetFunctionName(), *n, u, true)) return sum;
  if (PExpression sum = AssociatedLegendreDerivativeSum(GetFunctionName(), *n, *m, u)) return sum;
  // a degree or an order that is no literal: the value at u = ±1 written apart
  PExpression atEnds = LegendreEndDerivative(*n, *m, u);
  PExpression uCopy = Cp(u);
  return WithEndValues(
      AssociatedLegendreDerivative(GetFunctionName(), std::move(n), std::move(m), std::move(u)),
      std::move(atEnds), uCopy);
}

// P{n 0} is P{n}
PExpression TLegendrePnmDerivative::DerivativeOfOrder(const TFunctionExpression& afunction,
                                                      const UString& vName, int order) const {
  if (afunction.ParameterCount() != 2 || afunction.ArgumentCount() != 1 ||
      LiteralWholeNumber(CallOperand(afunction.Parameters(), 1)) != 0)
    return nullptr;
  return LegendreDerivativeAtOnce(GetFunctionName(), CallOperand(afunction.Parameters(), 0),
                                  CallOperand(afunction.Arguments(), 0), vName, order);
}

UString TLegendreQnmDerivative::GetFunctionName() const { return LegendreQName; }
PExpression TLegendreQnmDerivative::MakeDerivative(PExpression n, PExpression m,
                                                   PExpression u) const {
  return AssociatedLegendreDerivative(GetFunctionName(), std::move(n), std::move(m), std::move(u));
}

const TClassArray& SpecialDerivativeClasses() {
  static const TClassArray list = {TBetaDerivative::StaticClass(),
                                   TBetaIncompleteDerivative::StaticClass(),
                                   TGammaDerivative::StaticClass(),
                                   TGammaLogDerivative::StaticClass(),
                                   TGammaIncompleteDerivative::StaticClass(),
                                   TDigammaDerivative::StaticClass(),
                                   TPolygammaDerivative::StaticClass(),
                                   TErrorDerivative::StaticClass(),
                                   TComplementaryErrorDerivative::StaticClass(),
                                   TInversedErrorDerivative::StaticClass(),
                                   TBesselJ0Derivative::StaticClass(),
                                   TBesselJ1Derivative::StaticClass(),
                                   TBesselY0Derivative::StaticClass(),
                                   TBesselY1Derivative::StaticClass(),
                                   TBesselI0Derivative::StaticClass(),
                                   TBesselI1Derivative::StaticClass(),
                                   TBesselK0Derivative::StaticClass(),
                                   TBesselK1Derivative::StaticClass(),
                                   TBesselIDerivative::StaticClass(),
                                   TBesselJDerivative::StaticClass(),
                                   TBesselKDerivative::StaticClass(),
                                   TBesselYDerivative::StaticClass(),
                                   TLegendrePnDerivative::StaticClass(),
                                   TLegendreQnDerivative::StaticClass(),
                                   TLegendrePnmDerivative::StaticClass(),
                                   TLegendreQnmDerivative::StaticClass()};
  return list;
}

void RegisterSpecialDerivatives() {
  for (TClass c : SpecialDerivativeClasses()) RegisterProgramClass(c);
}

}  // namespace engine
