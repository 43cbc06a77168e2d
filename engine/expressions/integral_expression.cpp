#include "engine/expressions/integral_expression.h"

#include <algorithm>

#include "engine/expressions/derivative_expression.h"
#include "engine/expressions/literal_expression.h"
#include "engine/expressions/sum_expression.h"
#include "engine/foundation/builder.h"
#include "engine/foundation/utilities.h"
#include "engine/foundation/zovezudi_exceptions.h"

namespace engine {

ZV_CLASS_DEF(TIntegralExpression, TImplicitLimitExpression)

PExpression TIntegralExpression::CreateSame(TExpressionContext* ctxt, const UString& aValue,
                                            PExpression anOperand, PExpression L1, PExpression L2,
                                            const UString& ivar) const {
  return std::make_unique<TIntegralExpression>(ctxt, aValue, std::move(anOperand), std::move(L1),
                                               std::move(L2), ivar);
}

// ---------------------------------------------------------------------------------------------
// text and dependency

UString TIntegralExpression::Reconstruct() const {
  if (IsDegenerated()) return Operand() ? Operand()->Reconstruct() : UString(u"0");
  const UString text = Operand() ? Operand()->Reconstruct() : UString();
  const bool enclose = Operand() != nullptr && MustEnclose(Operand(), Precedence());
  return TBuilder::BuildIntegral(text, Variable(), Limit1() ? Limit1()->Reconstruct() : UString(),
                                 Limit2() ? Limit2()->Reconstruct() : UString(), enclose);
}

bool TIntegralExpression::IsConstant() const {
  if (IsDegenerated()) return Operand() == nullptr || Operand()->IsConstant();
  if (Operand() != nullptr && TLiteralExpression::IsZero(Operand()->This())) return true;
  if (HasLimits()) return Limit1()->IsConstant() && Limit2()->IsConstant() && Operand() == nullptr;
  return false;
}

bool TIntegralExpression::DependsOn(const UString& vName) const {
  if (IsDegenerated()) return Operand() != nullptr && Operand()->DependsOn(vName);
  if (Operand() != nullptr && TLiteralExpression::IsZero(Operand()->This())) return false;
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
  return TUtilities::GetOperatorPrecedence(otMultiply);
}

bool TIntegralExpression::MustEnclose(const TBaseExpression* opnd, int precedence) {
  return TDerivativeExpression::MustEnclose(opnd, precedence);
}

// ---------------------------------------------------------------------------------------------
// calculus

PExpression TIntegralExpression::Derivative(const UString& vName) const {
  if (!DependsOn(vName)) return TLiteralExpression::MakeZero();
  if (IsDegenerated()) {
    return Operand() ? Operand()->Derivative(vName) : TLiteralExpression::MakeZero();
  }
  if (vName != Variable() || HasLimits()) {
    const TBaseExpression* e = Explicit();
    if (e == nullptr) throw ENULLArgument(u"Integral Expression: Derivative", u"Explicit");
    return e->Derivative(vName);
  }
  // d/dx ∫f dx = f
  return Operand() ? Operand()->Copy(false) : TLiteralExpression::MakeUnit();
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
    SetExplicit(Operand() ? ExplicitExpression(Operand(), false) : TLiteralExpression::MakeZero());
    return;
  }
  PExpression e = Operand() ? ExplicitExpression(Operand(), true) : TLiteralExpression::MakeUnit();
  if (e->GetContext() == nullptr) e->SetContext(ctx);
  PExpression f = e->Integral(Variable());
  if (f->GetContext() == nullptr) f->SetContext(ctx);
  if (!HasLimits()) {
    f->Simplify();
    SetExplicit(std::move(f));
    return;
  }
  PExpression r = LimitsDifference(std::move(f), Variable(), *Limit1(), *Limit2());
  if (r->GetContext() == nullptr) r->SetContext(ctx);
  SetExplicit(std::move(r));
}

// ∫f dx from a to b = F(b) - F(a)
PExpression TIntegralExpression::LimitsDifference(PExpression f, const UString& vName,
                                                  const TBaseExpression& x1,
                                                  const TBaseExpression& x2) {
  f->Simplify();
  PExpression f2 = f->Copy(false);
  ReplaceInTree(f, vName, x1);
  ReplaceInTree(f2, vName, x2);
  PExpression d = TSumExpression::MakeDifference(std::move(f2), std::move(f));
  d->Simplify();
  return d;
}

void TIntegralExpression::AbsorbOperand() {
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
  if (!inner || order == 1) {
    opnd = std::move(inner);
  } else {
    opnd = std::make_unique<TDerivativeExpression>(dctx, UString(NotDefinedText), std::move(inner),
                                                   TStringArray{var}, std::vector<int>{order - 1});
  }
  SetOperand(std::move(opnd));
  MakeDegenerated();
}

void TIntegralExpression::ReduceOperand() {
  if (IsDegenerated() || Operand() == nullptr) return;
  if (!TLiteralExpression::IsZero(Operand()->This())) return;
  SetOperand(TLiteralExpression::MakeZero());
  MakeDegenerated();
}

}  // namespace engine
