// The direct integral of a product: the reciprocal rule and pulling the constant factors out.
#include <memory>

#include "engine/expressions/exceptional_values.h"
#include "engine/expressions/function_expression.h"
#include "engine/expressions/integral_depth.h"
#include "engine/expressions/linear_expression.h"
#include "engine/expressions/literal_expression.h"
#include "engine/expressions/power_expression.h"
#include "engine/expressions/product_expression.h"
#include "engine/expressions/unary_expression.h"
#include "engine/expressions/variable_expression.h"

namespace engine {

namespace {

// Adds item after sign s to a chain being collected; a leading unit multiplier gives way.
void AddFactor(TExpressionList& list, TStringList& signs, PExpression item, const UString* s) {
  const bool division = s != nullptr && TProductExpression::IsDivisionSign(*s);
  // s is null for the product's first operand; a divisor that starts its list gets a literal 1 in
  // front, so its "/" has a factor to follow: x arriving after "/" gives the chain 1/x.
  if (s == nullptr || list.empty()) {
    if (division) {
      list.push_back(TLiteralExpression::MakeUnit());
      signs.push_back(*s);
    }
    list.push_back(std::move(item));
    return;
  }
  // A unit put there for an earlier divisor is replaced by the new multiplier, whose sign is then
  // dropped: 1/x followed by "*" y gives y/x.
  if (!division && TLiteralExpression::IsUnit(list.front()->This())) {
    list.front() = std::move(item);
    return;
  }
  signs.push_back(*s);
  list.push_back(std::move(item));
}

// Consumes both lists; a single item yields a chain without signs, which DirectIntegral unwraps
// before multiplying.
PExpression MakeChain(TExpressionList& list, TStringList& signs, TExpressionContext* ctx) {
  if (list.empty()) return nullptr;
  PExpression r = std::make_unique<TProductExpression>(UString(NotDefinedText), std::move(signs),
                                                       std::move(list));
  r->SetContext(ctx);
  return r;
}

}  // namespace

void TProductExpression::SeparateConstant(const UString& vName, PExpression& constantPart,
                                          PExpression& variablePart) const {
  TExpressionList constants, variables;
  TStringList constantSigns, variableSigns;
  int negations = 0;
  const TExpressionList& operands = Operands();
  for (std::size_t i = 0; i < operands.size(); ++i) {
    const TBaseExpression* op = operands[i].get();
    if (op == nullptr) continue;
    // The sign written before operand i goes with the factor to whichever part it lands in, so
    // x/(-y) in y gives the variable part x/y.
    const UString* s = (i > 0 && i - 1 < Operators().size()) ? &Operators()[i - 1] : nullptr;
    if (op->DependsOn(vName)) {
      // Only a top-level unary minus on a variable factor is stripped; the parity of those counts
      // decides a single -1.
      auto minus = NodeAs<TUnaryOperatorExpression>(op->This());
      if (minus != nullptr && TUnaryOperatorExpression::IsUnary(minus, otMinus) &&
          minus->Operand() != nullptr) {
        ++negations;
        op = minus->Operand();
      }
      AddFactor(variables, variableSigns, op->Copy(false), s);
    } else {
      AddFactor(constants, constantSigns, op->Copy(false), s);
    }
  }
  // An even count cancels: (-x)*(-y) leaves x*y and adds nothing to the constant part.
  if (negations % 2 != 0) {
    if (!constants.empty()) constantSigns.push_back(u"*");
    constants.push_back(TLiteralExpression::Make(static_cast<std::int64_t>(-1)));
  }
  constantPart = MakeChain(constants, constantSigns, GetContext());
  variablePart = MakeChain(variables, variableSigns, GetContext());
}

PExpression TProductExpression::DirectIntegral(const UString& vName) const {
  // Past the depth limit the integral is reported as not found instead of recursing further.
  TIntegralDepthGuard guard;
  if (guard.Exceeded()) return nullptr;
  TExpressionContext* ctx = GetContext();
  const TExpressionList& operands = Operands();
  // Exactly the shape 1/x: one "/" with a unit literal before it.
  if (OperationCount() == 1 && IsDivisionSign(Operators()[0]) &&
      TLiteralExpression::IsUnit(operands[0].get())) {
    const TBaseExpression* x = operands[1].get();
    PExpression r;
    if (TVariableExpression::IsVariable(x, vName)) {
      // ∫dx/x = ln|x|, a primitive on both sides of 0
      r = TFunctionExpression::CreateSimple(
          u"ln", TFunctionExpression::CreateSimple(u"abs", TVariableExpression::Create(vName)));
    } else if (std::unique_ptr<TLinearExpression> lin = TLinearExpression::Extract(x, vName)) {
      // ∫dx/(a*x+b) = ln|a*x+b|/a
      PExpression argument =
          lin->B() != nullptr ? x->Copy(false) : PExpression(TVariableExpression::Create(vName));
      // The argument is the bare variable when B is null, since ln|a*x| and ln|x| differ only by a
      // constant; dividing by the copy of A undoes the inner factor a.
      r = MakeDivision(TFunctionExpression::CreateSimple(
                           u"ln", TFunctionExpression::CreateSimple(u"abs", std::move(argument))),
                       lin->A()->Copy(false));
      r = AtZeroCoefficient(std::move(r), *lin->A(), *this, vName);
    } else {
      // Any other divisor becomes x^-1; that power is simplified and integrated by its own rules,
      // and its result is returned as it comes.
      PExpression p =
          TPowerExpression::MakePower(x->Copy(false), TLiteralExpression::MakeNegation());
      p->SetContext(ctx);
      p->Simplify();
      return p->Integrate(vName);
    }
    r->SetContext(ctx);
    return r;
  }
  // expected marks a constant factor other than a literal 1; for 3*x/2 in x the constant part is
  // 3/2 and the variable part x.
  bool expected = false;
  for (const auto& op : operands) {
    if (op && !op->DependsOn(vName) && !TLiteralExpression::IsUnit(op->This())) expected = true;
  }
  PExpression c, v;
  SeparateConstant(vName, c, v);
  if (c) {
    c->Simplify();
    // A constant part that simplifies to 1, as in 2*x/2, is dropped, yet integration still goes on
    // because v has fewer factors than the product.
    if (TLiteralExpression::IsUnit(c->This())) c.reset();
  }
  // With no constant factor and no negation, v would hold every factor again, so integrating it
  // would only repeat this product; a product free of vName has no variable part.
  if ((!expected && !c) || !v) return nullptr;
  v->Simplify();
  if (c) c->SetContext(ctx);
  v->SetContext(ctx);
  PExpression r = v->Integrate(vName);
  if (!r) return nullptr;
  if (!c) return r;
  // MakeChain wraps a lone constant in a chain without signs; its item is taken out so that
  // MakeProduct sees the bare number and can fold -1 or 0.
  auto chain = NodeAs<TStructuredExpression>(c.get());
  if (chain != nullptr && chain->IsDegenerated()) {
    TExpressionList inner = chain->Release();
    if (!inner.empty() && inner.front()) c = std::move(inner.front());
  }
  PExpression result = MakeProduct(std::move(c), std::move(r));
  // MakeProduct may hand back a new node without context, so the context is set only where none
  // is.
  if (result->GetContext() == nullptr) result->SetContext(ctx);
  return result;
}

}  // namespace engine
