/*
 * An integral node holds an operand (null stands for the integrand 1), an integration variable and
 * optional limits; a degenerated node is only its operand. Its text is cached and rewritten only
 * when the operand, a limit or the variable changes. Update builds the explicit tree: the
 * antiderivative, or with limits F(b) − F(a) after exact calls such as sin(0) are folded.
 * Derivative picks a route: the integrand for d/dx of an indefinite integral, the end terms when
 * the integrand ignores the variable, differentiation under the integral sign for infinite ends,
 * and otherwise the explicit tree wrapped in tests for ends that turn out infinite. AbsorbOperand
 * and ReduceOperand collapse the node to degenerated form.
 */
#include "engine/expressions/integral_expression.h"

#include <algorithm>
#include <cmath>

#include "engine/expressions/binary_expression.h"
#include "engine/expressions/derivative_expression.h"
#include "engine/expressions/function_expression.h"
#include "engine/expressions/literal_expression.h"
#include "engine/expressions/product_expression.h"
#include "engine/expressions/sum_expression.h"
#include "engine/expressions/unary_expression.h"
#include "engine/foundation/builder.h"
#include "engine/foundation/utilities.h"
#include "engine/foundation/zovezudi_exceptions.h"

namespace engine {

ZV_CLASS_DEF(TIntegralExpression, TImplicitLimitExpression)

namespace {

// The value of a call whose argument is a limit put in place of the variable, where it is an
// exact whole number: sin(0) is 0, cos(0) is 1, ln(1) is 0. Null for any other call.
PExpression ExactValue(const TFunctionExpression& call) {
  // Only one-argument calls without parameters qualify.
  if (call.ArgumentCount() != 1 || call.ParameterCount() != 0) return nullptr;
  const TBaseExpression* u = call.Arguments()[0] ? call.Arguments()[0]->This() : nullptr;
  const UString& f = call.Name();
  if (TLiteralExpression::IsZero(u)) {
    // abs and sgn appear under both 0 and 1, because both give 0 at 0 and 1 at 1.
    for (const char16_t* name : {u"sin", u"tan", u"arcsin", u"arctan", u"sinh", u"tanh", u"arsinh",
                                 u"artanh", u"abs", u"sgn", u"sqrt"})
      if (f == name) return TLiteralExpression::MakeZero();
    for (const char16_t* name : {u"cos", u"sec", u"cosh", u"sech", u"exp"})
      if (f == name) return TLiteralExpression::MakeUnit();
  } else if (TLiteralExpression::IsUnit(u)) {
    for (const char16_t* name : {u"ln", u"lg", u"lb", u"arcosh", u"arcsec", u"abs", u"sgn"})
      if (f == name)
        return f == u"abs" || f == u"sgn" ? TLiteralExpression::MakeUnit()
                                          : TLiteralExpression::MakeZero();
  }
  return nullptr;
}

// The search goes through function arguments, binary chains and unary operands only, which are
// exactly the shapes FoldExactCalls can rebuild.
bool HasExactCall(const TBaseExpression* e) {
  if (auto call = NodeAs<TFunctionExpression>(e)) {
    if (ExactValue(*call)) return true;
    for (const auto& a : call->Arguments())
      if (HasExactCall(a.get())) return true;
    return false;
  }
  if (auto chain = NodeAs<TBinaryOperationsExpression>(e)) {
    for (const auto& op : chain->Operands())
      if (HasExactCall(op.get())) return true;
    return false;
  }
  if (auto unary = NodeAs<TUnaryOperatorExpression>(e)) return HasExactCall(unary->Operand());
  return false;
}

// Puts the exact values of such calls in their place in the tree held by the slot.
void FoldExactCalls(PExpression& e) {
  // This check spares rebuilding unary nodes in subtrees that have nothing to fold.
  if (!e || !HasExactCall(e.get())) return;
  if (auto call = NodeAs<TFunctionExpression>(e.get())) {
    // Arguments fold first, so cos(sin(0)) becomes cos(0) and then 1.
    for (auto& a : call->Arguments()) FoldExactCalls(a);
    if (PExpression v = ExactValue(*call)) {
      // The literal takes the replaced call's context.
      v->SetContext(e->GetContext());
      e = std::move(v);
    }
    return;
  }
  if (auto chain = NodeAs<TBinaryOperationsExpression>(e.get())) {
    for (auto& op : chain->Operands()) FoldExactCalls(op);
    return;
  }
  if (auto unary = NodeAs<TUnaryOperatorExpression>(e.get())) {
    // The operand is taken out and folded, so the unary node is rebuilt around it, and the old
    // context is restored if the new node has none.
    PExpression op = unary->TakeOperand();
    FoldExactCalls(op);
    TExpressionContext* ctx = e->GetContext();
    e = TUnaryOperatorExpression::Create(UString(NotDefinedText), unary->Sign(), unary->Position(),
                                         std::move(op));
    if (e->GetContext() == nullptr) e->SetContext(ctx);
  }
}

}  // namespace

PExpression TIntegralExpression::CreateSame(TExpressionContext* ctxt, const UString& aValue,
                                            PExpression anOperand, PExpression L1, PExpression L2,
                                            const UString& ivar) const {
  return std::make_unique<TIntegralExpression>(ctxt, aValue, std::move(anOperand), std::move(L1),
                                               std::move(L2), ivar);
}

// ---------------------------------------------------------------------------------------------
// text and dependency

std::uint64_t TIntegralExpression::TextStamp() const {
  // Calling Text refreshes the cache so the stamp belongs to the current parts.
  Text();
  return FText.Stamp();
}

const UString& TIntegralExpression::Text() const {
  const TBaseExpression* parts[] = {Operand(), Limit1(), Limit2()};
  // The cache stands only if it was written for these same three parts, in order, and for the same
  // variable.
  bool valid = FText.Written() && FText.ChildCount() == 3 && FTextVariable == Variable();
  for (std::size_t i = 0; valid && i < 3; ++i) valid = FText.Holds(i, parts[i]);
  if (!valid) {
    FText.Clear();
    UString text = WriteText();
    // Null parts are recorded too, so each part keeps its position for the Holds check.
    for (const TBaseExpression* part : parts) FText.AddChild(part);
    FTextVariable = Variable();
    FText.Keep(std::move(text));
  }
  return FText.Text();
}

UString TIntegralExpression::WriteText() const {
  // A degenerated node writes just its operand, or 0 without one.
  if (IsDegenerated()) return Operand() ? Operand()->Reconstruct() : UString(u"0");
  const UString text = Operand() ? Operand()->Reconstruct() : UString();
  // The operand gets parentheses by the same rule that derivatives use.
  const bool enclose = Operand() != nullptr && MustEnclose(Operand(), Precedence());
  return TBuilder::BuildIntegral(text, Variable(), Limit1() ? Limit1()->Reconstruct() : UString(),
                                 Limit2() ? Limit2()->Reconstruct() : UString(), enclose);
}

bool TIntegralExpression::IsConstant() const {
  if (IsDegenerated()) return Operand() == nullptr || Operand()->IsConstant();
  // A zero integrand makes the integral constant whatever the limits are.
  if (Operand() != nullptr && TLiteralExpression::IsZero(Operand()->This())) return true;
  // With limits and no operand (integrand 1) the value is b − a, which is constant when both ends
  // are. A definite integral with an operand is always reported as not constant.
  if (HasLimits()) return Limit1()->IsConstant() && Limit2()->IsConstant() && Operand() == nullptr;
  return false;
}

bool TIntegralExpression::DependsOn(const UString& vName) const {
  if (IsDegenerated()) return Operand() != nullptr && Operand()->DependsOn(vName);
  if (Operand() != nullptr && TLiteralExpression::IsZero(Operand()->This())) return false;
  // An indefinite integral is a function of its own variable, so that variable counts here.
  const bool r = vName == Variable() || (Operand() != nullptr && Operand()->DependsOn(vName));
  if (!HasLimits()) return r;
  // The limits bind the integration variable.
  if (vName == Variable()) return false;
  return r || Limit1()->DependsOn(vName) || Limit2()->DependsOn(vName);
}

UString TIntegralExpression::Print(int level) const {
  const UString p = Indent(level);
  UString r = p + u"Integral expression: ";
  r += u"\r" + p + u"Operand:";
  if (Operand() != nullptr) {
    r += u"\r" + Operand()->Print(level + 1);
  } else {
    r += IsDegenerated() ? u"0" : u"1";
  }
  r += u"\r" + p + u"Variable: " + Variable();
  if (Limit1() != nullptr) r += u"\r" + p + u"Limit 1:" + Limit1()->Print(level + 1);
  if (Limit2() != nullptr) r += u"\r" + p + u"Limit 2:" + Limit2()->Print(level + 1);
  r += u"\r" + p + u"Explicit: " + u"\r";
  r += CachedExplicit() ? CachedExplicit()->Print(level + 1) : p + u"NULL";
  return r + u"\r";
}

int TIntegralExpression::GetOperationPrecedence() const {
  // An integral binds like a multiplication.
  return TUtilities::GetOperatorPrecedence(otMultiply);
}

bool TIntegralExpression::IsInfiniteLimit(const TBaseExpression& e) {
  const TBaseExpression* x = e.This();
  // Any unary operator in front is looked through, so −∞ counts as an infinite limit.
  if (auto minus = NodeAs<TUnaryOperatorExpression>(x); minus && minus->Operand() != nullptr)
    x = minus->Operand()->This();
  if (TLiteralExpression::IsInfinity(x)) return true;
  // a number that simplifying folded to ±∞ (2*∞ is INF)
  TFloat v = 0;
  return TLiteralExpression::GetRealValue(x, v) && std::isinf(v);
}

bool TIntegralExpression::MustEnclose(const TBaseExpression* opnd, int precedence) {
  return TDerivativeExpression::MustEnclose(opnd, precedence);
}

// ---------------------------------------------------------------------------------------------
// calculus

PExpression TIntegralExpression::Derivative(const UString& vName) const {
  // This also gives zero for the integration variable of a definite integral, since DependsOn
  // returns false there.
  if (!DependsOn(vName)) return TLiteralExpression::MakeZero();
  if (IsDegenerated()) {
    return Operand() ? Operand()->Derivative(vName) : TLiteralExpression::MakeZero();
  }
  if (HasLimits() && vName != Variable() && !(Operand() && Operand()->DependsOn(vName))) {
    // d/dv ∫f dx from a to b = f(b)·b' - f(a)·a' where f does not depend on v: no
    // antiderivative is needed
    return LimitsDerivative(vName);
  }
  // Reached only when the operand exists and depends on vName, which is why
  // DerivativeUnderIntegral may use Operand() directly.
  if (HasLimits() && vName != Variable() &&
      (IsInfiniteLimit(*Limit1()) || IsInfiniteLimit(*Limit2())))
    return DerivativeUnderIntegral(vName);
  if (HasLimits() && vName != Variable()) {
    // Finite ends take the explicit route, differentiating F(b) − F(a).
    const TBaseExpression* e = Explicit();
    if (e == nullptr) throw ENULLArgument(u"Integral Expression: Derivative", u"Explicit");
    PExpression d = e->Derivative(vName);
    // F written at an end that turns out ±∞ is ∞·0: there the derivative is the one of the
    // literal ∞ end, chosen when the ends are calculated.
    return d ? DerivativeAtInfiniteEnds(vName, std::move(d), 0) : nullptr;
  }
  // With limits, the integration variable already returned zero at the top, so this branch serves
  // an indefinite integral taken in another variable.
  if (vName != Variable() || HasLimits()) {
    const TBaseExpression* e = Explicit();
    if (e == nullptr) throw ENULLArgument(u"Integral Expression: Derivative", u"Explicit");
    return e->Derivative(vName);
  }
  // d/dx ∫f dx = f
  return Operand() ? Operand()->Copy(false) : TLiteralExpression::MakeUnit();
}

PExpression TIntegralExpression::DerivativeUnderIntegral(const UString& vName) const {
  // d/dv ∫f dx from a to b = ∫ ∂f/∂v dx from a to b + f(b)·b' - f(a)·a'
  PExpression df = Operand()->Derivative(vName);
  if (!df) throw ENULLArgument(u"Integral Expression: Derivative", u"Operand");
  TExpressionContext* ctx = GetContext();
  if (df->GetContext() == nullptr) df->SetContext(ctx);
  df->Simplify();
  // Where ∂f/∂v has no antiderivative of its own, ∂F/∂v is one: ∂f/∂v = ∂(∂F/∂v)/∂x.
  if (!df->Integrate(Variable())) {
    PExpression dF = Primitive()->Derivative(vName);
    if (!dF) throw ENULLArgument(u"Integral Expression: Derivative", u"Primitive");
    if (dF->GetContext() == nullptr) dF->SetContext(ctx);
    dF->Simplify();
    // The integrand becomes ∂/∂x of ∂F/∂v, which integrates back to ∂F/∂v.
    df = std::make_unique<TDerivativeExpression>(ctx, UString(NotDefinedText), std::move(dF),
                                                 TStringArray{Variable()}, std::vector<int>{1});
  }
  PExpression r = std::make_unique<TIntegralExpression>(ctx, UString(NotDefinedText), std::move(df),
                                                        Limit1()->Copy(false),
                                                        Limit2()->Copy(false), Variable());
  PExpression ends = LimitsDerivative(vName);
  // The end terms are added only when they do not simplify to zero.
  if (!TLiteralExpression::IsZero(ends->This()))
    r = TSumExpression::MakeSum(std::move(r), std::move(ends));
  if (r->GetContext() == nullptr) r->SetContext(ctx);
  return r;
}

PExpression TIntegralExpression::DerivativeAtInfiniteEnds(const UString& vName,
                                                          PExpression explicitDerivative,
                                                          int end) const {
  // The recursion handles Limit2 (end 1) before Limit1 (end 0) wraps it, so the tests on Limit1
  // are outermost and the explicit derivative is innermost.
  if (end > 1) return explicitDerivative;
  PExpression otherwise = DerivativeAtInfiniteEnds(vName, std::move(explicitDerivative), end + 1);
  const TBaseExpression* limit = end == 0 ? Limit1() : Limit2();
  // a number (finite: the literal ∞ ends are taken apart) is never ∞ once calculated
  TFloat v = 0;
  if (TLiteralExpression::GetRealValue(limit, v)) return otherwise;
  TExpressionContext* ctx = GetContext();
  PExpression r = std::move(otherwise);
  // Each end gets two nested if-calls: one taking the derivative with −∞ put in, one with +∞.
  for (const bool negative : {true, false}) {
    const auto infinity = [negative] {
      PExpression i = TLiteralExpression::MakeInfinity();
      // -∞ as the notation reads it, a minus before ∞, not a literal -INF
      if (!negative) return i;
      return PExpression(TUnaryOperatorExpression::Create(
          UString(NotDefinedText), TUtilities::GetOperatorSign(otMinus), opPrefix, std::move(i)));
    };
    PExpression same = CreateSame(ctx, UString(NotDefinedText), Operand()->Copy(false),
                                  end == 0 ? infinity() : Limit1()->Copy(false),
                                  end == 1 ? infinity() : Limit2()->Copy(false), Variable());
    // The copy has a literal infinite end, so its Derivative goes through the routes for infinite
    // ends above, not this one.
    PExpression d = same->Derivative(vName);
    if (!d) return nullptr;
    // The test reads as: this limit is identical to −∞, or to ∞.
    PExpression condition = TBinaryOperationsExpression::MakeChainOfTwo<TRelationalExpression>(
        limit->Copy(false), infinity(), TUtilities::GetOperatorSign(otIdentically));
    r = TFunctionExpression::CreateBinaryparametric(u"if", std::move(condition), std::move(d),
                                                    std::move(r));
  }
  if (r->GetContext() == nullptr) r->SetContext(ctx);
  return r;
}

PExpression TIntegralExpression::LimitsDerivative(const UString& vName) const {
  TExpressionContext* ctx = GetContext();
  PExpression r;
  // Limit2 comes first so its term keeps a plus sign: f(b)·b' − f(a)·a'.
  const TBaseExpression* limits[] = {Limit2(), Limit1()};
  for (int i = 0; i < 2; ++i) {
    PExpression d = limits[i]->Derivative(vName);
    if (!d) throw ENULLArgument(u"Integral Expression: Derivative", u"Limit");
    if (d->GetContext() == nullptr) d->SetContext(ctx);
    d->Simplify();
    // An end whose derivative simplifies to zero adds nothing; if both do, the result is 0.
    if (TLiteralExpression::IsZero(d->This())) continue;
    PExpression f = Operand() ? Operand()->Copy(false) : TLiteralExpression::MakeUnit();
    // The integrand evaluated at this end: the integration variable is replaced by the limit.
    ReplaceInTree(f, Variable(), *limits[i]);
    PExpression term = TProductExpression::MakeProduct(std::move(f), std::move(d));
    if (i == 0) {
      r = std::move(term);
    } else {
      r = r ? TSumExpression::MakeDifference(std::move(r), std::move(term))
            : PExpression(TUnaryOperatorExpression::Negate(std::move(term)));
    }
  }
  if (!r) r = TLiteralExpression::MakeZero();
  if (r->GetContext() == nullptr) r->SetContext(ctx);
  return r;
}

PExpression TIntegralExpression::DirectIntegral(const UString& vName) const {
  if (IsDegenerated()) return Operand() ? Operand()->Integrate(vName) : nullptr;
  const TBaseExpression* e = Explicit();
  return e ? e->Integrate(vName) : nullptr;
}

// ---------------------------------------------------------------------------------------------
// explicit tree and simplification

void TIntegralExpression::Update() const {
  ClearExplicit();
  TExpressionContext* ctx = GetContext();
  if (IsDegenerated()) {
    // A degenerated node's explicit tree is the explicit operand, or 0.
    SetExplicit(Operand() ? ExplicitExpression(Operand(), false) : TLiteralExpression::MakeZero());
    return;
  }
  PExpression f = Primitive();
  if (!HasLimits()) {
    // An indefinite integral is just its simplified antiderivative.
    f->Simplify();
    SetExplicit(std::move(f));
    return;
  }
  PExpression r = LimitsDifference(std::move(f), Variable(), *Limit1(), *Limit2());
  if (r->GetContext() == nullptr) r->SetContext(ctx);
  SetExplicit(std::move(r));
}

PExpression TIntegralExpression::Primitive() const {
  TExpressionContext* ctx = GetContext();
  PExpression f;
  auto d = NodeAs<TDerivativeExpression>(Operand());
  // Only a first-order derivative in the integration variable alone takes this shortcut: ∫ ∂g/∂x
  // dx gives g without integrating.
  if (d && !d->IsDegenerated() && d->Operand() && d->Variables().size() == 1 &&
      d->Variables()[0] == Variable() && d->Orders().size() == 1 && d->Orders()[0] == 1) {
    // ∫ ∂g/∂x dx = g
    f = d->Operand()->Copy(false);
  } else {
    PExpression e =
        Operand() ? ExplicitExpression(Operand(), true) : TLiteralExpression::MakeUnit();
    if (e->GetContext() == nullptr) e->SetContext(ctx);
    f = e->Integral(Variable());
  }
  if (f->GetContext() == nullptr) f->SetContext(ctx);
  return f;
}

// ∫f dx from a to b = F(b) - F(a)
PExpression TIntegralExpression::LimitsDifference(PExpression f, const UString& vName,
                                                  const TBaseExpression& x1,
                                                  const TBaseExpression& x2,
                                                  const TBaseExpression* at1,
                                                  const TBaseExpression* at2) {
  f->Simplify();
  TExpressionContext* ctx = f->GetContext();
  // at1 and at2 let a caller supply F already evaluated at an end; f2 is copied before f can be
  // overwritten.
  PExpression f2 = at2 ? at2->Copy(false) : f->Copy(false);
  if (at1) {
    f = at1->Copy(false);
  } else {
    ReplaceInTree(f, vName, x1);
  }
  if (!at2) ReplaceInTree(f2, vName, x2);
  for (PExpression* e : {&f, &f2})
    if ((*e)->GetContext() == nullptr) (*e)->SetContext(ctx);
  // sin(0), cos(0), ln(1) at a limit are written as the numbers they are
  FoldExactCalls(f);
  FoldExactCalls(f2);
  // F(b) − F(a), simplified.
  PExpression d = TSumExpression::MakeDifference(std::move(f2), std::move(f));
  d->Simplify();
  return d;
}

void TIntegralExpression::AbsorbOperand() {
  // Only indefinite integrals absorb a derivative.
  if (IsDegenerated() || HasLimits()) return;
  auto d = NodeAs<TDerivativeExpression>(Operand());
  if (d == nullptr || d->IsDegenerated() || d->Variables().size() != 1 ||
      d->Variables()[0] != Variable() || d->Orders().empty() || d->Orders()[0] < 1) {
    return;
  }
  // ∫ ∂ⁿf/∂xⁿ dx = ∂ⁿ⁻¹f/∂xⁿ⁻¹
  const int order = d->Orders()[0];
  TExpressionContext* dctx = d->GetContext();
  const UString var = d->Variables()[0];
  PExpression inner = d->TakeOperand();
  PExpression opnd;
  // With order 1, or a null inner tree, the inner tree itself becomes the operand; for example ∫
  // ∂³f/∂x³ dx keeps ∂²f/∂x².
  if (!inner || order == 1) {
    opnd = std::move(inner);
  } else {
    opnd = std::make_unique<TDerivativeExpression>(dctx, UString(NotDefinedText), std::move(inner),
                                                   TStringArray{var}, std::vector<int>{order - 1});
  }
  SetOperand(std::move(opnd));
  // The integral now stands for its operand alone.
  MakeDegenerated();
}

PExpression TIntegralExpression::CreateExplicit(bool simplified) const {
  // With an infinite end the explicit tree is a copy of this integral rather than F(b) − F(a).
  if (!IsDegenerated() && HasLimits() && (IsInfiniteLimit(*Limit1()) || IsInfiniteLimit(*Limit2())))
    return Copy(simplified);
  return TImplicitLimitExpression::CreateExplicit(simplified);
}

void TIntegralExpression::SimplifyExplicit() {
  // Only a degenerated node simplifies its explicit tree; for others this does nothing.
  if (IsDegenerated()) TImplicitLimitExpression::SimplifyExplicit();
}

void TIntegralExpression::ReduceOperand() {
  if (IsDegenerated() || Operand() == nullptr) return;
  if (!TLiteralExpression::IsZero(Operand()->This())) return;
  // A zero integrand is replaced by a fresh zero and the node degenerates, so ∫0 dx reads 0.
  SetOperand(TLiteralExpression::MakeZero());
  MakeDegenerated();
}

}  // namespace engine
