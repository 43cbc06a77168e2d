/*
 * Represents A*x+B, with A and B free of x, as a sum whose first operand is the product A*x and
 * whose optional second operand is B. FX, FA and FB view into those operands. Create checks the
 * coefficients and builds the node. Extract recognizes the form in a tree that is a variable, a
 * unary minus, a power with exponent 1, a product with one dependent factor, or a sum. It recurses
 * into the dependent parts and rebuilds A and B from copies, returning null when the tree has no
 * such form. The helpers build error messages, reject NaN or cancelling coefficients, and
 * reassemble term lists.
 */
#include "engine/expressions/linear_expression.h"

#include <cmath>

#include "engine/expressions/literal_expression.h"
#include "engine/expressions/power_expression.h"
#include "engine/expressions/product_expression.h"
#include "engine/expressions/tree_shorthands.h"
#include "engine/expressions/unary_expression.h"
#include "engine/expressions/variable_expression.h"
#include "engine/foundation/utilities.h"
#include "engine/foundation/zovezudi_exceptions.h"
#include "engine/runtime/value.h"

namespace engine {

ZV_CLASS_DEF(TLinearExpression, TSumExpression)

using namespace tree_shorthands;

namespace {

// The expected kind and the reconstructed text of the offending tree are both passed as string
// values.
[[noreturn]] void RaiseWrong(UStringView msg, UStringView expected, const TBaseExpression& got) {
  throw EWrongArgument(msg, TValue::From<UString>(UString(expected)),
                       TValue::From<UString>(got.Reconstruct()));
}

// This catches a NaN literal and also any node whose real value reads as NaN; v is consulted only
// when GetRealValue succeeds.
bool IsNaNCoefficient(const TBaseExpression* a) {
  TFloat v = 0;
  return TLiteralExpression::IsNaN(a) || (TLiteralExpression::GetRealValue(a, v) && std::isnan(v));
}

// A coefficient whose terms cancel: a sum or product that simplifies to the literal 0 (the
// literal itself is refused by Create).
bool IsCancellingCoefficient(const TBaseExpression* a) {
  // Only structured nodes are folded, and on a copy, so a is untouched. For example, 2*x-3*x+x
  // yields the coefficient 2-3+1, which folds to 0.
  if (a == nullptr || NodeAs<TStructuredExpression>(a) == nullptr) return false;
  PExpression folded = Simplified(a->Copy(false));
  return TLiteralExpression::IsZero(folded.get());
}

// The first sign of a term list that does not start with the chain's first term is dropped;
// a dropped "-" negates the first term.
void DropLeadingSign(TExpressionList& terms, TStringList& signs) {
  // Mismatched lists are left unchanged. For example, terms [p, q] with signs ["-", "+"] become
  // terms [-p, q] with signs ["+"].
  if (terms.empty() || signs.size() != terms.size()) return;
  const UString first = signs.front();
  signs.erase(signs.begin());
  if (TSumExpression::IsSubtraction(first)) {
    terms[0] = TUnaryOperatorExpression::Negate(std::move(terms[0]));
  }
}

// One term, or a new sum of the terms.
PExpression Joined(TExpressionList terms, TStringList signs) {
  // An empty list gives null, which Extract reads as having no A or no B.
  if (terms.empty()) return nullptr;
  if (terms.size() == 1) return std::move(terms[0]);
  return std::make_unique<TSumExpression>(UString(NotDefinedText), std::move(signs),
                                          std::move(terms));
}

}  // namespace

TLinearExpression::TLinearExpression(UString aValue, TStringList&& theOperators,
                                     TExpressionList&& theOperands)
    : TSumExpression(std::move(aValue), std::move(theOperators), std::move(theOperands)) {}

std::unique_ptr<TLinearExpression> TLinearExpression::Create(
    const UString& aValue, std::unique_ptr<TVariableExpression>&& x, PExpression&& a,
    PExpression&& b) {
  // b may be null, which means there is no constant term.
  if (!x) throw ENULLArgument(u"Linear expression", u"Variable");
  if (!a) throw ENULLArgument(u"Linear expression", u"Linear coefficient");
  if (TLiteralExpression::IsZero(a.get())) {
    RaiseWrong(u"Linear coefficient must not be 0", u"Nonzero", *a);
  }
  // x*NaN folds to NaN and would drop x, which X must keep pointing at.
  if (IsNaNCoefficient(a.get())) RaiseWrong(u"Linear coefficient must not be NaN", u"Number", *a);
  // The name is read while x is still owned here; x is moved into the product below.
  const UString& name = x->PrimaryValue();
  if (a->DependsOn(name)) {
    RaiseWrong(u"Linear expression coefficient must not depend on the variable", u"Const", *a);
  }
  if (b && b->DependsOn(name)) {
    RaiseWrong(u"Linear expression coefficient must not depend on the variable", u"Const", *b);
  }

  // The product with x consumes a coefficient 1 or -1; A then is a literal of the node's own.
  PExpression aData;
  if (TLiteralExpression::IsUnit(a.get())) {
    aData = TLiteralExpression::MakeUnit();
  } else if (IsNegationShape(a.get())) {
    aData = TLiteralExpression::Make(static_cast<std::int64_t>(-1));
  } else if (TLiteralExpression::IsInfinity(a.get())) {
    aData = TLiteralExpression::MakeInfinity();
  }
  // The views are taken before a, x and b are moved. FA points to aData when it is set, and
  // otherwise to the node a held.
  TBaseExpression* aView = aData ? aData.get() : a.get();
  TVariableExpression* xView = x.get();
  TBaseExpression* bView = b.get();

  TExpressionList operands;
  TStringList signs;
  // B follows the product behind an addition sign, so the sum reads A*x+B.
  operands.push_back(TProductExpression::MakeProduct(std::move(a), std::move(x)));
  if (b) {
    signs.push_back(TUtilities::GetOperatorSign(otAdd));
    operands.push_back(std::move(b));
  }
  auto r = std::make_unique<TLinearExpression>(aValue, std::move(signs), std::move(operands));
  // FAData owns the replacement literal, so FA stays valid for as long as the node lives.
  r->FAData = std::move(aData);
  r->FX = xView;
  r->FA = aView;
  r->FB = bView;
  return r;
}

std::unique_ptr<TLinearExpression> TLinearExpression::Extract(const TBaseExpression* expr,
                                                              const UString& vName) {
  if (expr == nullptr) return nullptr;
  if (auto s = NodeAs<TStructuredExpression>(expr);
      s != nullptr && s->IsDegenerated() && s->Degenerated() != nullptr) {
    // A degenerated structured node is read through its degenerated content.
    expr = s->Degenerated();
  }
  // A tree that does not depend on vName is a constant, not a linear form.
  if (!expr->DependsOn(vName)) return nullptr;

  // x = 1*x
  if (auto v = NodeAs<TVariableExpression>(expr)) {
    // A different variable that still depends on vName yields null.
    if (v->Name() != vName) return nullptr;
    return Create(vName, TVariableExpression::Create(vName), TLiteralExpression::MakeUnit(),
                  nullptr);
  }

  PExpression a;
  PExpression b;
  if (auto u = NodeAs<TUnaryOperatorExpression>(expr)) {
    // -(A*x+B) = (-A)*x+(-B)
    if (u->OperatorType() != otMinus) return nullptr;
    auto inner = Extract(u->Operand(), vName);
    if (!inner) return nullptr;
    a = TUnaryOperatorExpression::Negate(CopyOf(inner->A()));
    if (inner->B() != nullptr) b = TUnaryOperatorExpression::Negate(CopyOf(inner->B()));
  } else if (auto p = NodeAs<TPowerExpression>(expr)) {
    // (A*x+B)^1
    if (p->OperationCount() == 1 && TLiteralExpression::IsUnit(p->Operands()[1].get())) {
      return Extract(p->Operands()[0].get(), vName);
    }
    return nullptr;
  } else if (auto q = NodeAs<TProductExpression>(expr)) {
    // C*(A*x+B) = (C*A)*x+C*B, with exactly one factor depending on x, multiplied
    const TExpressionList& factors = q->Operands();
    const TStringList& signs = q->Operators();
    // d starts at the factor count, which stands for "none found". A second dependent factor, as
    // in x*x or (x+1)*x, yields null.
    std::size_t d = factors.size();
    for (std::size_t i = 0; i < factors.size(); ++i) {
      if (!factors[i] || !factors[i]->DependsOn(vName)) continue;
      if (d != factors.size()) return nullptr;
      d = i;
    }
    if (d == factors.size()) return nullptr;
    // The dependent factor must be joined by multiplication, so in 2/x the divisor x yields null.
    if (d > 0 && TUtilities::GetOperatorType(signs[d - 1], oaBinary) != otMultiply) return nullptr;
    auto inner = Extract(factors[d].get(), vName);
    if (!inner) return nullptr;
    TExpressionList c;
    TStringList cs;
    for (std::size_t i = 0; i < factors.size(); ++i) {
      if (i == d) continue;
      // For factors [x, 2, 3] with signs ["/", "*"], d is 0 and the constant becomes 1/2*3. For
      // 2*x, the constant is 2 alone.
      if (c.empty()) {
        // x/2*... reads 1/2*...: the sign between x and the first kept factor comes along
        // only as a division
        if (d == 0 && TProductExpression::IsDivisionSign(signs[0])) {
          c.push_back(TLiteralExpression::MakeUnit());
          cs.push_back(signs[0]);
        }
      } else {
        cs.push_back(signs[i - 1]);
      }
      c.push_back(CopyOf(factors[i].get()));
    }
    PExpression constant = c.size() == 1
                               ? std::move(c[0])
                               : std::make_unique<TProductExpression>(UString(NotDefinedText),
                                                                      std::move(cs), std::move(c));
    if (inner->B() != nullptr) {
      // B takes a copy of constant because constant itself is moved into A.
      b = TProductExpression::MakeProduct(constant->Copy(false), CopyOf(inner->B()));
    }
    a = TProductExpression::MakeProduct(std::move(constant), CopyOf(inner->A()));
  } else if (auto s = NodeAs<TSumExpression>(expr)) {
    // Σ(Ai*x+Bi) + Σc = (ΣAi)*x + (ΣBi + Σc)
    TExpressionList aTerms;
    TExpressionList bTerms;
    TStringList aSigns;
    TStringList bSigns;
    const TExpressionList& terms = s->Operands();
    for (std::size_t i = 0; i < terms.size(); ++i) {
      const UString* sign = i > 0 ? &s->Operators()[i - 1] : nullptr;
      if (terms[i] && terms[i]->DependsOn(vName)) {
        auto inner = Extract(terms[i].get(), vName);
        if (!inner) return nullptr;
        if (sign) aSigns.push_back(*sign);
        aTerms.push_back(CopyOf(inner->A()));
        if (inner->B() != nullptr) {
          if (sign) bSigns.push_back(*sign);
          bTerms.push_back(CopyOf(inner->B()));
        }
      } else {
        if (sign) bSigns.push_back(*sign);
        bTerms.push_back(CopyOf(terms[i].get()));
      }
    }
    DropLeadingSign(aTerms, aSigns);
    DropLeadingSign(bTerms, bSigns);
    a = Joined(std::move(aTerms), std::move(aSigns));
    b = Joined(std::move(bTerms), std::move(bSigns));
  } else {
    return nullptr;
  }
  // A NaN coefficient is no linear form; nor is one whose terms cancel (2*x-3*x+x): the
  // expression does not change with the variable, and every rule would divide by it.
  if (IsNaNCoefficient(a.get()) || IsCancellingCoefficient(a.get())) return nullptr;
  // Unlike the case x = 1*x, the node's value here is NotDefinedText rather than the variable
  // name.
  return Create(UString(NotDefinedText), TVariableExpression::Create(vName), std::move(a),
                std::move(b));
}

}  // namespace engine
