/*
 * Implements the integrator's pattern tests: each Match looks at an integrand tree through node
 * This() views and returns null or a new datum naming the pieces of the shape. The power family
 * shares TBasePowerMatcher::MatchPower, which recognises base^n, 1/base^n and, with acceptone,
 * base and 1/base; it calls the virtual MatchOperation to accept the base and CreateMatch to build
 * the datum, and each concrete static Match runs it on a function-local static instance. The one-
 * and two-expression matchers build on each other: inverse, sum, square and sqrt tests chain into
 * the inverse-sum shapes, and TProductMatcher's two factors feed the function and power tests.
 * Returned data point at nodes of the integrand, except the root that RootOfPositiveNumber builds,
 * which TOwnedSecondMatchData holds. An integer exponent outside the 32-bit range raises EIntegral
 * instead of being narrowed.
 */
#include "engine/calculus/integrator/matchers.h"

#include <cmath>
#include <limits>

#include "engine/expressions/function_expression.h"
#include "engine/expressions/linear_expression.h"
#include "engine/expressions/literal_expression.h"
#include "engine/expressions/power_expression.h"
#include "engine/expressions/product_expression.h"
#include "engine/expressions/sum_expression.h"
#include "engine/expressions/tree_shorthands.h"
#include "engine/expressions/unary_expression.h"
#include "engine/expressions/variable_expression.h"
#include "engine/foundation/utilities.h"
#include "engine/foundation/zovezudi_exceptions.h"

namespace engine {

using tree_shorthands::IsMinusOne;

namespace {

// expr's This as a chain of kind T with exactly `count` signs, else null.
template <class T>
const T* Chain(const TBaseExpression* expr, int count) {
  // The test runs on the node that expr stands for (its This()); count 1 means two operands and
  // count 2 means three, which later index calls rely on.
  if (expr == nullptr) return nullptr;
  auto* c = NodeAs<T>(expr->This());
  return c != nullptr && c->OperationCount() == count ? c : nullptr;
}

// Indexes Operands() unchecked; callers only pass an index below the operand count that Chain has
// just fixed, and get the operand's This().
const TBaseExpression* OperandThis(const TBinaryOperationsExpression* c, int i) {
  return c->Operands()[static_cast<std::size_t>(i)]->This();
}

// Like OperandThis, but returns the stored operand node itself rather than its This().
const TBaseExpression* Operand(const TBinaryOperationsExpression* c, int i) {
  return c->Operands()[static_cast<std::size_t>(i)].get();
}

// Operator i sits between operands i and i+1; its text is mapped to a binary operator type and
// compared with otDivide.
bool IsDivisionSign(const TBinaryOperationsExpression* c, int i) {
  return TUtilities::GetOperatorType(c->Operators()[static_cast<std::size_t>(i)], oaBinary) ==
         otDivide;
}

// Forwards to the node's own DependsOn; e must not be null.
bool DependsOn(const TBaseExpression* e, const UString& v) { return e->DependsOn(v); }

// 1/d: a two-operand product "/" whose first operand is the unit literal; d's This, else null.
const TBaseExpression* Reciprocal(const TBaseExpression* expr) {
  // Example: 1/(x^2+4) has one "/" sign and the unit literal first, so the sum x^2+4 comes back;
  // 2/x and x/1 give null.
  const auto* p = Chain<TProductExpression>(expr, 1);
  if (p == nullptr || !IsDivisionSign(p, 0) || !TLiteralExpression::IsUnit(OperandThis(p, 0)))
    return nullptr;
  return OperandThis(p, 1);
}

// √ of a positive number literal, written as a number where the root is one exactly (4, 0.25),
// else as √c.
PExpression RootOfPositiveLiteral(const TBaseExpression* e) {
  const auto* literal = NodeAs<TLiteralExpression>(e);
  TFloat c = 0;
  // !(c > 0) also rejects NaN and isfinite rejects infinity, so sqrt only sees a positive finite
  // value; zero and negatives give null.
  if (literal == nullptr || !literal->ReadReal(c) || !(c > 0) || !std::isfinite(c)) return nullptr;
  const TFloat root = std::sqrt(c);
  // Exactness is tested by squaring back: c = 4 gives root 2 and 2*2 == 4, so the literal 2; for c
  // = 2 the square of the root is not exactly 2 in floating point, so √2 stays symbolic.
  if (root * root == c) return TLiteralExpression::Make(root);
  return TUnaryOperatorExpression::Sqrt(literal->Copy(false));
}

// √c for a positive number c written as a literal or a quotient of two (1/4, as 0.5^2 is
// simplified), root by root; null for anything else.
PExpression RootOfPositiveNumber(const TBaseExpression* e) {
  // A plain literal is tried first; a quotient is accepted only when numerator and denominator are
  // each positive literals, e.g. 1/4 gives 1/2 and 2/9 gives √2/3.
  if (PExpression root = RootOfPositiveLiteral(e->This())) return root;
  const auto* p = Chain<TProductExpression>(e, 1);
  // A "*" product or one with more than one sign is rejected.
  if (p == nullptr || !IsDivisionSign(p, 0)) return nullptr;
  PExpression top = RootOfPositiveLiteral(OperandThis(p, 0));
  PExpression bottom = RootOfPositiveLiteral(OperandThis(p, 1));
  if (!top || !bottom) return nullptr;
  // Both roots are freshly built nodes, so the result belongs to the caller and is no part of the
  // integrand.
  return tree_shorthands::Div(std::move(top), std::move(bottom));
}

// The same bound is used on both sides, which leaves out INT32_MIN so that sign*v never overflows
// int32.
constexpr std::int64_t MaxExponent = std::numeric_limits<std::int32_t>::max();

// e is an integer literal whose value (times sign) fits 32 bits with its negation; an integral
// value beyond that raises, so that no exponent is ever narrowed.
bool ReadIntegerExponent(const TBaseExpression* e, int sign, std::int32_t& n) {
  n = 0;
  std::int64_t v = 0;
  // For an integer literal in range the sign is applied directly, e.g. v = 3 with sign -1 gives n
  // = -3.
  bool integral = TLiteralExpression::IsInteger(e, v);
  if (integral && v >= -MaxExponent && v <= MaxExponent) {
    n = static_cast<std::int32_t>(sign * v);
    return true;
  }
  // Anything that is not an in-range integer literal and is not a whole finite real (a fraction,
  // NaN, infinity, a non-number) is simply no match; everything else reaches the throw.
  TFloat r = 0;
  if (!integral &&
      !(TLiteralExpression::IsRealValue(e, r) && std::isfinite(r) && std::floor(r) == r))
    return false;
  throw EIntegral(u"Integer exponent out of the 32-bit range: " + e->Reconstruct());
}

}  // namespace

// --- powers ---

std::unique_ptr<TPowerMatchData> TBasePowerMatcher::MatchPower(const TBaseExpression* expr,
                                                               const UString& operation,
                                                               const UString& variable,
                                                               bool intpower,
                                                               bool acceptone) const {
  // Null input is no match; e is the node expr stands for, and the three branches below cover a
  // quotient, a power and any other node.
  if (expr == nullptr) return nullptr;
  const TBaseExpression* e = expr->This();
  if (NodeAs<TProductExpression>(e) != nullptr) {
    // 1/d
    const TBaseExpression* d = Reciprocal(e);
    // Only the 1/d quotient form is handled; any other product, such as x*sin(x) or 2/sin(x), is
    // no match and is not retried as a plain base.
    if (d == nullptr) return nullptr;
    // A power node d with other than one sign fails Chain and yields null; it is not retried as a
    // plain base with exponent -1.
    if (NodeAs<TPowerExpression>(d) != nullptr) {
      const auto* pw = Chain<TPowerExpression>(d, 1);
      if (pw == nullptr) return nullptr;
      // MatchOperation gets the base node itself and decides by the subclass hook; its datum m is
      // later handed to CreateMatch.
      std::unique_ptr<TMatchData> m = MatchOperation(Operand(pw, 0), operation, variable);
      if (!m) return nullptr;
      // Symbolic form: base and exponent stay nodes and negate=true records that the power sits
      // under 1/, e.g. 1/sin(x)^a.
      if (!intpower) return CreateMatch(OperandThis(pw, 0), OperandThis(pw, 1), true, std::move(m));
      std::int32_t n = 0;
      // Integer form: sign -1 folds the reciprocal into n, e.g. 1/sin(x)^3 gives n = -3; if
      // ReadIntegerExponent raises, m is freed by its unique_ptr.
      if (!ReadIntegerExponent(Operand(pw, 1), -1, n)) return nullptr;
      return CreateMatch(n, std::move(m));
    }
    // 1/base counts as exponent -1 and is accepted only with acceptone.
    if (!acceptone) return nullptr;
    std::unique_ptr<TMatchData> m = MatchOperation(d, operation, variable);
    if (!m) return nullptr;
    return CreateMatch(-1, std::move(m));
  }
  if (NodeAs<TPowerExpression>(e) != nullptr) {
    const auto* pw = Chain<TPowerExpression>(e, 1);
    if (pw == nullptr) return nullptr;
    std::unique_ptr<TMatchData> m = MatchOperation(Operand(pw, 0), operation, variable);
    if (!m) return nullptr;
    // Mirror of the quotient branch with negate=false and sign +1, e.g. cos(x)^2 gives n = 2.
    if (!intpower) return CreateMatch(OperandThis(pw, 0), OperandThis(pw, 1), false, std::move(m));
    std::int32_t n = 0;
    if (!ReadIntegerExponent(Operand(pw, 1), 1, n)) return nullptr;
    return CreateMatch(n, std::move(m));
  }
  // Any other node is base^1, accepted only with acceptone.
  if (!acceptone) return nullptr;
  std::unique_ptr<TMatchData> m = MatchOperation(e, operation, variable);
  if (!m) return nullptr;
  return CreateMatch(1, std::move(m));
}

// IsFunc is the subclass hook; the static_cast relies on it accepting only call nodes, and the
// datum points at the call inside the integrand.
std::unique_ptr<TMatchData> TBaseFunctionPowerMatcher::MatchOperation(
    const TBaseExpression* expr, const UString& operation, const UString& variable) const {
  if (expr == nullptr || !IsFunc(expr, operation, variable)) return nullptr;
  return std::make_unique<TFunctionMatchData>(
      static_cast<const TFunctionExpression*>(expr->This()));
}

std::unique_ptr<TPowerMatchData> TBaseFunctionPowerMatcher::CreateMatch(
    std::int32_t p, std::unique_ptr<TMatchData> om) const {
  // om must come from this class's MatchOperation, which builds a TFunctionMatchData, so the
  // downcast after release holds; ownership moves into the new datum.
  std::unique_ptr<TFunctionMatchData> f(static_cast<TFunctionMatchData*>(om.release()));
  return std::make_unique<TFunctionPowerMatchData>(p, std::move(f));
}

std::unique_ptr<TPowerMatchData> TBaseFunctionPowerMatcher::CreateMatch(
    const TBaseExpression* b, const TBaseExpression* p, bool negate,
    std::unique_ptr<TMatchData> om) const {
  // Symbolic counterpart: b and p are the integrand's base and exponent nodes, negate tells
  // whether they sat under 1/.
  std::unique_ptr<TFunctionMatchData> f(static_cast<TFunctionMatchData*>(om.release()));
  return std::make_unique<TFunctionPowerMatchData>(b, p, negate, std::move(f));
}

std::unique_ptr<TFunctionPowerMatchData> TBaseFunctionPowerMatcher::MatchFunctionPower(
    const TBaseExpression* expr, const UString& operation, const UString& variable, bool intpower,
    bool acceptone) const {
  // MatchPower builds through the CreateMatch overrides above, so a non-null result is a
  // TFunctionPowerMatchData and the downcast holds as long as no subclass overrides CreateMatch
  // differently.
  std::unique_ptr<TPowerMatchData> m = MatchPower(expr, operation, variable, intpower, acceptone);
  return std::unique_ptr<TFunctionPowerMatchData>(
      static_cast<TFunctionPowerMatchData*>(m.release()));
}

bool TFunctionPowerMatcher::IsFunc(const TBaseExpression* expr, const UString& func,
                                   const UString& variable) const {
  return TFunctionExpression::IsFunction(expr, func, variable);
}

std::unique_ptr<TFunctionPowerMatchData> TFunctionPowerMatcher::Match(const TBaseExpression* expr,
                                                                      const UString& operation,
                                                                      const UString& variable,
                                                                      bool intpower,
                                                                      bool acceptone) {
  // A function-local static, built once on first use; it has no fields, so every call runs the
  // same hooks.
  static const TFunctionPowerMatcher matcher;
  return matcher.MatchFunctionPower(expr, operation, variable, intpower, acceptone);
}

std::unique_ptr<TLinearFunctionPowerMatchData> TLinearFunctionPowerMatcher::Match(
    const TBaseExpression* expr, const UString& operation, const UString& variable, bool intpower,
    bool acceptone) {
  // The variable is left empty here so IsFunc does not tie the argument to the variable; the
  // checks below decide dependence instead.
  std::unique_ptr<TFunctionPowerMatchData> m =
      TFunctionPowerMatcher::Match(expr, operation, UString(), intpower, acceptone);
  if (!m) return nullptr;
  // Rejects a call free of the variable, a non-null exponent node that depends on it, a call
  // without arguments and a first argument that is the bare variable.
  const TFunctionExpression* fn = m->Func->Func;
  if (!fn->DependsOn(variable)) return nullptr;
  if (m->Power != nullptr && m->Power->DependsOn(variable)) return nullptr;
  if (fn->ArgumentCount() < 1) return nullptr;
  const TBaseExpression* a = fn->Arguments()[0]->This();
  if (TVariableExpression::IsVariable(a, variable)) return nullptr;
  // Extract yields null when the first argument is not linear in variable, which makes the whole
  // match null.
  std::unique_ptr<TLinearExpression> le = TLinearExpression::Extract(a, variable);
  if (!le) return nullptr;
  return std::make_unique<TLinearFunctionPowerMatchData>(m, std::move(le));
}

bool TParametricFunctionPowerMatcher::IsFunc(const TBaseExpression* expr, const UString& func,
                                             const UString& variable) const {
  // Same as TFunctionPowerMatcher::IsFunc except that 1 is passed as an extra argument of
  // IsFunction.
  return TFunctionExpression::IsFunction(expr, func, variable, 1);
}

std::unique_ptr<TFunctionPowerMatchData> TParametricFunctionPowerMatcher::Match(
    const TBaseExpression* expr, const UString& operation, const UString& variable, bool intpower,
    bool acceptone) {
  static const TParametricFunctionPowerMatcher matcher;
  return matcher.MatchFunctionPower(expr, operation, variable, intpower, acceptone);
}

bool TParametricBinaryFunctionPowerMatcher1::IsFunc(const TBaseExpression* expr,
                                                    const UString& func,
                                                    const UString& variable) const {
  // Passes an empty UString and 1 as extra arguments of IsFunction.
  return TFunctionExpression::IsFunction(expr, func, variable, UString(), 1);
}

std::unique_ptr<TFunctionPowerMatchData> TParametricBinaryFunctionPowerMatcher1::Match(
    const TBaseExpression* expr, const UString& operation, const UString& variable, bool intpower,
    bool acceptone) {
  static const TParametricBinaryFunctionPowerMatcher1 matcher;
  return matcher.MatchFunctionPower(expr, operation, variable, intpower, acceptone);
}

std::unique_ptr<TMatchData> TBaseUnaryPowerMatcher::MatchOperation(const TBaseExpression* expr,
                                                                   const UString& operation,
                                                                   const UString& variable) const {
  if (expr == nullptr) return nullptr;
  const TBaseExpression* e = expr->This();
  // The sign text is mapped to a unary operator type; the static_cast below relies on IsUnary
  // accepting only unary-operator nodes.
  if (!TUnaryOperatorExpression::IsUnary(e, TUtilities::GetOperatorType(operation, oaUnary),
                                         variable))
    return nullptr;
  return std::make_unique<TUnaryOperatorMatchData>(static_cast<const TUnaryOperatorExpression*>(e));
}

std::unique_ptr<TPowerMatchData> TBaseUnaryPowerMatcher::CreateMatch(
    std::int32_t p, std::unique_ptr<TMatchData> om) const {
  // As for functions, om is the TUnaryOperatorMatchData built by MatchOperation above.
  std::unique_ptr<TUnaryOperatorMatchData> u(static_cast<TUnaryOperatorMatchData*>(om.release()));
  return std::make_unique<TUnaryPowerMatchData>(p, std::move(u));
}

std::unique_ptr<TPowerMatchData> TBaseUnaryPowerMatcher::CreateMatch(
    const TBaseExpression* b, const TBaseExpression* p, bool negate,
    std::unique_ptr<TMatchData> om) const {
  std::unique_ptr<TUnaryOperatorMatchData> u(static_cast<TUnaryOperatorMatchData*>(om.release()));
  return std::make_unique<TUnaryPowerMatchData>(b, p, negate, std::move(u));
}

std::unique_ptr<TUnaryPowerMatchData> TBaseUnaryPowerMatcher::Match(const TBaseExpression* expr,
                                                                    const UString& operation,
                                                                    const UString& variable,
                                                                    bool intpower, bool acceptone) {
  static const TBaseUnaryPowerMatcher matcher;
  std::unique_ptr<TPowerMatchData> m =
      matcher.MatchPower(expr, operation, variable, intpower, acceptone);
  // The downcast holds because MatchPower builds the datum through this class's CreateMatch, which
  // makes TUnaryPowerMatchData.
  return std::unique_ptr<TUnaryPowerMatchData>(static_cast<TUnaryPowerMatchData*>(m.release()));
}

// --- one expression ---

std::unique_ptr<TUnaryMatchData> TInverseMatcher::Match(const TBaseExpression* expr,
                                                        const UString& vName) {
  if (expr == nullptr) return nullptr;
  const TBaseExpression* u = nullptr;
  // The two forms exclude each other: once expr is a 1/d quotient the u^(-1) test is skipped, and
  // a power d, as in 1/x^2, leaves u null.
  if (const TBaseExpression* d = Reciprocal(expr)) {
    // 1/u
    if (NodeAs<TPowerExpression>(d) == nullptr) u = d;
  } else if (const auto* pw = Chain<TPowerExpression>(expr, 1)) {
    // u^(-1)
    if (IsMinusOne(Operand(pw, 1))) u = OperandThis(pw, 0);
  }
  if (u == nullptr) return nullptr;
  // With a name, u must be that variable itself, so 1/x matches for x but 1/(x+1) does not.
  if (!vName.empty() && !TVariableExpression::IsVariable(u, vName)) return nullptr;
  return std::make_unique<TUnaryMatchData>(u, otUnknown);
}

std::unique_ptr<TUnaryMatchData> TSquareMatcher::Match(const TBaseExpression* expr,
                                                       const UString& variable) {
  // Chain also handles null expr; the exponent must be the integer literal 2, so x^3 fails.
  const auto* pw = Chain<TPowerExpression>(expr, 1);
  if (pw == nullptr) return nullptr;
  std::int64_t n = 0;
  if (!TLiteralExpression::IsInteger(Operand(pw, 1), n) || n != 2) return nullptr;
  // The variable test looks at the base node itself while the result reports its This().
  if (!variable.empty() && !TVariableExpression::IsVariable(Operand(pw, 0), variable))
    return nullptr;
  return std::make_unique<TUnaryMatchData>(OperandThis(pw, 0), otUnknown);
}

std::unique_ptr<TUnaryMatchData> TSqrtMatcher::Match(const TBaseExpression* expr,
                                                     const UString& variable) {
  if (expr == nullptr) return nullptr;
  const auto* u = NodeAs<TUnaryOperatorExpression>(expr->This());
  // Only the square-root operator node counts; a call of sqrt is handled in TInverseSqrtMatcher.
  if (u == nullptr || !TUnaryOperatorExpression::IsUnary(u, otSquareRoot)) return nullptr;
  if (u->Operand() == nullptr) return nullptr;
  // Unlike TSquareMatcher, u need only depend on the variable, so √(1-x^2) matches; the result is
  // the operand node, not its This().
  if (!variable.empty() && !u->Operand()->DependsOn(variable)) return nullptr;
  return std::make_unique<TUnaryMatchData>(u->Operand(), otUnknown);
}

std::unique_ptr<TUnaryMatchData> TInverseSqrtMatcher::Match(const TBaseExpression* expr,
                                                            const UString& variable) {
  // An empty vName lets u be any expression, such as the radicand holder of 1/√(1-x^2).
  std::unique_ptr<TUnaryMatchData> m = TInverseMatcher::Match(expr, UString());
  if (!m) return nullptr;
  // 1/sqrt(u) is the same integrand as 1/√u
  const auto* call = NodeAs<TFunctionExpression>(m->Expr1->This());
  if (call != nullptr && TFunctionExpression::IsFunction(call, u"sqrt", UString()) &&
      call->ArgumentCount() == 1 && call->Arguments()[0] != nullptr) {
    const TBaseExpression* u = call->Arguments()[0].get();
    if (!variable.empty() && !u->DependsOn(variable)) return nullptr;
    return std::make_unique<TUnaryMatchData>(u, otUnknown);
  }
  // Not a sqrt call: u must then be the √ operator itself, else null.
  return TSqrtMatcher::Match(m->Expr1, variable);
}

namespace {

// base^exponent where `isBase` holds of the base and `isExponent` of the exponent; reports the
// part chosen by `reportBase`, and 1/(that power) with otMinus.
template <class BaseTest, class ExponentTest>
std::unique_ptr<TUnaryMatchData> MatchPowerShape(const TBaseExpression* expr, BaseTest isBase,
                                                 ExponentTest isExponent, bool reportBase) {
  if (expr == nullptr) return nullptr;
  TOperatorType op = otUnknown;
  const TBaseExpression* e = expr->This();
  // A leading 1/ is peeled once and marked with otMinus; the power test then runs on the
  // denominator, e.g. 1/x^3 leaves x^3.
  if (const TBaseExpression* d = Reciprocal(e)) {
    e = d;
    op = otMinus;
  }
  // Both predicates see the raw operand nodes; the part chosen by reportBase is returned as its
  // This().
  const auto* pw = Chain<TPowerExpression>(e, 1);
  if (pw == nullptr || !isBase(Operand(pw, 0)) || !isExponent(Operand(pw, 1))) return nullptr;
  return std::make_unique<TUnaryMatchData>(OperandThis(pw, reportBase ? 0 : 1), op);
}

}  // namespace

std::unique_ptr<TUnaryMatchData> TPowerMatcher::Match(const TBaseExpression* expr,
                                                      const UString& variable) {
  // Reports the exponent node, so x^(a+1) yields a+1; x^x fails because its exponent depends on x.
  return MatchPowerShape(
      expr, [&](const TBaseExpression* b) { return TVariableExpression::IsVariable(b, variable); },
      [&](const TBaseExpression* p) { return !DependsOn(p, variable); }, false);
}

std::unique_ptr<TUnaryMatchData> TGeneralExponentMatcher::Match(const TBaseExpression* expr,
                                                                const UString& variable) {
  // Mirror of TPowerMatcher reporting the base: 2^x yields 2, 1/3^x yields 3 with otMinus, and x^x
  // fails because its base depends on x.
  return MatchPowerShape(
      expr, [&](const TBaseExpression* b) { return !DependsOn(b, variable); },
      [&](const TBaseExpression* p) { return TVariableExpression::IsVariable(p, variable); }, true);
}

std::unique_ptr<TUnaryMatchData> TExponentMatcher::Match(const TBaseExpression* expr,
                                                         const UString& variable) {
  std::unique_ptr<TUnaryMatchData> m = TGeneralExponentMatcher::Match(expr, variable);
  // Narrows the general match to a base that IsEuler accepts; any other base, like 2 in 2^x, gives
  // null.
  if (!m || !TLiteralExpression::IsEuler(m->Expr1)) return nullptr;
  return m;
}

// --- two expressions ---

std::unique_ptr<TBinaryMatchData> TSumMatcher::Match(const TBaseExpression* expr,
                                                     const UString& variable) {
  // Exactly two terms; x+y+1 has two signs and fails.
  const auto* s = Chain<TSumExpression>(expr, 1);
  if (s == nullptr) return nullptr;
  const TBaseExpression* t1 = OperandThis(s, 0);
  const TBaseExpression* t2 = OperandThis(s, 1);
  const bool d1 = t1->DependsOn(variable);
  const bool d2 = t2->DependsOn(variable);
  // Both constant or both dependent is no match, e.g. x + sin(x).
  if (d1 == d2) return nullptr;
  const TBaseExpression* e1 = t1;
  bool neg1 = false;
  // Only the first term's unary minus is unwrapped; t2 is reported as it stands and its sign comes
  // from the operator between the terms.
  if (TUnaryOperatorExpression::IsUnary(t1, otMinus)) {
    const auto* u = static_cast<const TUnaryOperatorExpression*>(t1);
    if (u->Operand() != nullptr) {
      e1 = u->Operand()->This();
      neg1 = true;
    }
  }
  // Worked case: -4 + x^2 gives e1 = 4 with otMinus and t2 = x^2 with otUnknown; x^2 depends on x,
  // so the result is (x^2, 4, otUnknown, otMinus). x^2 - 9 gives (x^2, 9, otUnknown, otMinus).
  const bool sub = TUtilities::GetOperatorType(s->Operators()[0], oaBinary) == otSubtract;
  const TOperatorType op1 = neg1 ? otMinus : otUnknown;
  const TOperatorType op2 = sub ? otMinus : otUnknown;
  // The dependent term always goes first and keeps its own sign.
  if (d1) return std::make_unique<TBinaryMatchData>(e1, t2, op1, op2);
  return std::make_unique<TBinaryMatchData>(t2, e1, op2, op1);
}

std::unique_ptr<TBinaryMatchData> TInverseSumOfSquaresMatcher::Match(const TBaseExpression* expr,
                                                                     const UString& variable) {
  // Three matchers in turn: 1/u for any u, then u as a sum with exactly one dependent term, then
  // that term as the square of the variable itself.
  std::unique_ptr<TUnaryMatchData> m1 = TInverseMatcher::Match(expr, UString());
  if (!m1) return nullptr;
  std::unique_ptr<TBinaryMatchData> m2 = TSumMatcher::Match(m1->Expr1, variable);
  if (!m2) return nullptr;
  std::unique_ptr<TUnaryMatchData> m3 = TSquareMatcher::Match(m2->Expr1, variable);
  if (!m3) return nullptr;
  // The constant term may be the square of anything; TSumMatcher already moved its sign into
  // Operation2, so 1/(x^2 - a^2) gives (x, a, otUnknown, otMinus).
  std::unique_ptr<TUnaryMatchData> m4 = TSquareMatcher::Match(m2->Expr2, UString());
  if (m4)
    return std::make_unique<TBinaryMatchData>(m3->Expr1, m4->Expr1, m2->Operation1, m2->Operation2);
  // A positive number c is the square of √c: 1/(x^2+4) is 1/(x^2+2^2).
  PExpression a = RootOfPositiveNumber(m2->Expr2);
  // Otherwise the constant must be a positive literal or a quotient of two, e.g. 4 gives 2 and 2
  // gives √2; a bare symbol such as a fails.
  if (!a) return nullptr;
  // a is a new node outside the integrand, so the datum that owns its second expression is used.
  return std::make_unique<TOwnedSecondMatchData>(m3->Expr1, std::move(a), m2->Operation1,
                                                 m2->Operation2);
}

std::unique_ptr<TBinaryMatchData> TInverseSqrtSumMatcher::Match(const TBaseExpression* expr,
                                                                const UString& variable) {
  // TInverseSqrtMatcher already requires the radicand to depend on variable; the split then gives
  // e.g. 1/√(1-x^2) as (x^2, 1, otMinus, otUnknown).
  std::unique_ptr<TUnaryMatchData> m = TInverseSqrtMatcher::Match(expr, variable);
  if (!m) return nullptr;
  return TSumMatcher::Match(m->Expr1, variable);
}

std::unique_ptr<TBinaryMatchData> TProductMatcher::Match(const TBaseExpression* expr,
                                                         const UString& variable) {
  // op maps the sign before factor i+1 to otDivide or otUnknown.
  auto op = [](const TBinaryOperationsExpression* p, int i) {
    return IsDivisionSign(p, i) ? otDivide : otUnknown;
  };
  if (const auto* p = Chain<TProductExpression>(expr, 1)) {
    // f·g, f/g
    const TBaseExpression* f = OperandThis(p, 0);
    const TBaseExpression* g = OperandThis(p, 1);
    // A constant factor rejects the match, e.g. 2*sin(x); the first factor never divides, so
    // Operation1 is otUnknown.
    if (!f->DependsOn(variable) || !g->DependsOn(variable)) return nullptr;
    return std::make_unique<TBinaryMatchData>(f, g, otUnknown, op(p, 0));
  }
  if (const auto* p = Chain<TProductExpression>(expr, 2)) {
    // 1·f·g with any of the signs "/"
    if (!TLiteralExpression::IsUnit(OperandThis(p, 0))) return nullptr;
    const TBaseExpression* f = OperandThis(p, 1);
    const TBaseExpression* g = OperandThis(p, 2);
    if (!f->DependsOn(variable) || !g->DependsOn(variable)) return nullptr;
    return std::make_unique<TBinaryMatchData>(f, g, op(p, 0), op(p, 1));
  }
  // Four or more factors, or a non-product, is no match.
  return nullptr;
}

std::unique_ptr<TBinaryMatchData> TFunctionProductMatcher::Match(const TBaseExpression* expr,
                                                                 const UString& variable,
                                                                 const UString& f, const UString& g,
                                                                 bool matchargs) {
  // Without matchargs v is empty, so the call arguments are not tied to the variable;
  // TProductMatcher still needs both factors to depend on it.
  const UString v = matchargs ? variable : UString();
  std::unique_ptr<TBinaryMatchData> m = TProductMatcher::Match(expr, variable);
  if (!m) return nullptr;
  // When f and g name the same function the first test wins and InverseOrder stays false.
  if (TFunctionExpression::IsFunction(m->Expr1, f, v) &&
      TFunctionExpression::IsFunction(m->Expr2, g, v))
    return m;
  if (TFunctionExpression::IsFunction(m->Expr1, g, v) &&
      TFunctionExpression::IsFunction(m->Expr2, f, v)) {
    // Expr1 and Expr2 keep product order; InverseOrder tells the caller that Expr1 is the g call.
    m->InverseOrder = true;
    return m;
  }
  return nullptr;
}

std::unique_ptr<TFunctionPowerMatchData> TFunctionProductPowerMatcher::Match(
    const TBaseExpression* expr, const UString& variable, const UString& f, const UString& g,
    bool intpower, bool matchargs) {
  const UString v = matchargs ? variable : UString();
  std::unique_ptr<TBinaryMatchData> m = TProductMatcher::Match(expr, variable);
  if (!m) return nullptr;
  std::unique_ptr<TFunctionPowerMatchData> r;
  // Only one arrangement is tried: if Expr1 is a non-divisor f call, Expr2 must be a g power, with
  // no fallback to the other order.
  if (m->Operation1 != otDivide && TFunctionExpression::IsFunction(m->Expr1, f, v)) {
    // acceptone is false, so g needs an explicit exponent: sin(x)*cos(x)^2 matches, sin(x)*cos(x)
    // does not.
    r = TFunctionPowerMatcher::Match(m->Expr2, g, v, intpower, false);
    // The g match was made without knowing it divides; InversePower folds the "/" into its power,
    // as in sin(x)/cos(x)^3.
    if (r && m->Operation2 == otDivide) r->InversePower();
  } else if (m->Operation2 != otDivide && TFunctionExpression::IsFunction(m->Expr2, f, v)) {
    r = TFunctionPowerMatcher::Match(m->Expr1, g, v, intpower, false);
    if (r && m->Operation1 == otDivide) r->InversePower();
  }
  // r stays null when neither arrangement fits.
  return r;
}

std::unique_ptr<TBinaryPowerMatchData> TFunctionPowerProductMatcher::Match(
    const TBaseExpression* expr, const UString& variable, const UString& f, const UString& g,
    bool intpower, bool matchargs, bool acceptone) {
  const UString v = matchargs ? variable : UString();
  std::unique_ptr<TBinaryMatchData> m = TProductMatcher::Match(expr, variable);
  if (!m) return nullptr;
  // An empty operation name accepts any call; which call is f and which is g is decided afterwards
  // from the call nodes.
  std::unique_ptr<TFunctionPowerMatchData> p1 =
      TFunctionPowerMatcher::Match(m->Expr1, UString(), v, intpower, acceptone);
  if (!p1) return nullptr;
  std::unique_ptr<TFunctionPowerMatchData> p2 =
      TFunctionPowerMatcher::Match(m->Expr2, UString(), v, intpower, acceptone);
  if (!p2) return nullptr;
  const TFunctionExpression* fe1 = p1->Func->Func;
  const TFunctionExpression* fe2 = p2->Func->Func;
  // inverse is set when the first factor is the g call, like InverseOrder in
  // TFunctionProductMatcher.
  bool inverse = false;
  if (TFunctionExpression::IsFunction(fe1, f, v) && TFunctionExpression::IsFunction(fe2, g, v))
    inverse = false;
  else if (TFunctionExpression::IsFunction(fe2, f, v) && TFunctionExpression::IsFunction(fe1, g, v))
    inverse = true;
  else
    return nullptr;
  // Division is folded into the powers, so the datum's operations stay otUnknown;
  // sin(x)^2/cos(x)^3 leaves p1 as matched and inverts p2.
  if (m->Operation1 == otDivide) p1->InversePower();
  if (m->Operation2 == otDivide) p2->InversePower();
  // fe1 and fe2 are call nodes of the integrand, so they stay valid after p1 and p2 move in; Expr1
  // and Expr2 are these calls, not the powers.
  auto r = std::make_unique<TBinaryPowerMatchData>(fe1, fe2, otUnknown, otUnknown, std::move(p1),
                                                   std::move(p2));
  r->InverseOrder = inverse;
  return r;
}

// --- linear arguments ---

std::unique_ptr<TLinearExpression> TLinearFunctionMatcher::MatchLinear(
    const TFunctionExpression* fe1, const TFunctionExpression* fe2, const UString& variable) {
  // Only the first argument of each call is used.
  if (fe1 == nullptr || fe2 == nullptr || fe1->ArgumentCount() < 1 || fe2->ArgumentCount() < 1)
    return nullptr;
  const TBaseExpression* a1 = fe1->Arguments()[0]->This();
  // A bare-variable first argument of fe1 is rejected.
  if (TVariableExpression::IsVariable(a1, variable)) return nullptr;
  std::unique_ptr<TLinearExpression> l1 = TLinearExpression::Extract(a1, variable);
  if (!l1) return nullptr;
  std::unique_ptr<TLinearExpression> l2 =
      TLinearExpression::Extract(fe2->Arguments()[0]->This(), variable);
  if (!l2) return nullptr;
  // The two linear forms count as one only when their reconstructed text is identical; l1 is
  // returned and l2 freed.
  if (l1->Reconstruct() != l2->Reconstruct()) return nullptr;
  return l1;
}

std::unique_ptr<TLinearBinaryMatchData> TLinearFunctionProductMatcher::Match(
    const TBaseExpression* expr, const UString& variable, const UString& f, const UString& g) {
  // matchargs false lets the call arguments be any expression; the linear test below then ties
  // them to the variable.
  std::unique_ptr<TBinaryMatchData> bmd =
      TFunctionProductMatcher::Match(expr, variable, f, g, false);
  if (!bmd) return nullptr;
  // The casts rely on TFunctionProductMatcher returning only when both factors pass IsFunction;
  // the calls go in product order and InverseOrder stays in bmd.
  std::unique_ptr<TLinearExpression> le =
      MatchLinear(static_cast<const TFunctionExpression*>(bmd->Expr1->This()),
                  static_cast<const TFunctionExpression*>(bmd->Expr2->This()), variable);
  if (!le) return nullptr;
  return std::make_unique<TLinearBinaryMatchData>(std::move(bmd), std::move(le));
}

std::unique_ptr<TLinearBinaryPowerMatchData> TLinearFunctionPowerProductMatcher::Match(
    const TBaseExpression* expr, const UString& variable, const UString& f, const UString& g,
    bool intpower, bool acceptone) {
  std::unique_ptr<TBinaryPowerMatchData> bpmd =
      TFunctionPowerProductMatcher::Match(expr, variable, f, g, intpower, false, acceptone);
  if (!bpmd) return nullptr;
  // A non-null Power is a symbolic exponent node; one that depends on the variable, as in
  // sin(2*x)^x, rejects the match.
  for (const TPowerMatchData* p : {bpmd->Power1.get(), bpmd->Power2.get()})
    if (p->Power != nullptr && p->Power->DependsOn(variable)) return nullptr;
  // Expr1 and Expr2 are the call nodes stored by TFunctionPowerProductMatcher, so the casts to
  // TFunctionExpression hold.
  std::unique_ptr<TLinearExpression> le =
      MatchLinear(static_cast<const TFunctionExpression*>(bpmd->Expr1->This()),
                  static_cast<const TFunctionExpression*>(bpmd->Expr2->This()), variable);
  if (!le) return nullptr;
  return std::make_unique<TLinearBinaryPowerMatchData>(std::move(bpmd), std::move(le));
}

}  // namespace engine
