/*
 * Implements the derivative notation node, which keeps parallel arrays of variables and their
 * orders. Its text is the ∂ notation, split into nested steps of at most 9 orders. Update builds
 * the explicit tree by differentiating the operand one order at a time. Derivative either adds an
 * order to a copy of the notation or differentiates inside it. AbsorbOperand and ReduceOperand
 * fold a nested notation, an integral without limits, or a missing variable into this node. A node
 * left with no variables is degenerate and stands for its operand.
 */
#include "engine/expressions/derivative_expression.h"

#include <algorithm>
#include <utility>

#include "engine/expressions/binary_expression.h"
#include "engine/expressions/function_expression.h"
#include "engine/expressions/integral_expression.h"
#include "engine/expressions/literal_expression.h"
#include "engine/expressions/unary_expression.h"
#include "engine/expressions/variable_expression.h"
#include "engine/foundation/builder.h"
#include "engine/foundation/literals.h"
#include "engine/foundation/utilities.h"
#include "engine/foundation/zovezudi_exceptions.h"
#include "engine/runtime/value.h"

namespace engine {

ZV_CLASS_DEF(TDerivativeExpression, TImplicitOperatorExpression)

TDerivativeExpression::TDerivativeExpression(TExpressionContext* ctxt, UString aValue,
                                             PExpression anOperand, TStringArray vars,
                                             std::vector<int> orders)
    : TImplicitOperatorExpression(ctxt, std::move(aValue), std::move(anOperand)),
      FVariables(std::move(vars)),
      FOrders(std::move(orders)) {}

// Virtual, so that ImplicitDerivative, BuildSame and DirectIntegral make nodes of the subclass's
// own kind wherever a subclass overrides it.
PExpression TDerivativeExpression::CreateSame(TExpressionContext* ctxt, const UString& aValue,
                                              PExpression anOperand, TStringArray vars,
                                              std::vector<int> orders) const {
  return std::make_unique<TDerivativeExpression>(ctxt, aValue, std::move(anOperand),
                                                 std::move(vars), std::move(orders));
}

// For example, ∂³f/∂x²∂y has orders {2, 1} and therefore Order 3.
int TDerivativeExpression::Order() const {
  int n = 0;
  for (int o : FOrders) n += o;
  return n;
}

// Linear search in which the first match wins; the result is -1 when vName is not one of the
// differentiation variables.
int TDerivativeExpression::IndexOfVariable(const UString& vName) const {
  for (std::size_t i = 0; i < FVariables.size(); ++i) {
    if (FVariables[i] == vName) return static_cast<int>(i);
  }
  return -1;
}

// ---------------------------------------------------------------------------------------------
// text

namespace {

// The reader takes an order of one superscript digit, so a derivative of a higher total order
// is written as nested notations of at most 9 orders each: ∂¹⁰f/∂x¹⁰ as ∂⁹(∂f/∂x)/∂x⁹. The
// outermost takes the first variables: the notations read back join into one with the
// variables in the same order, so the text is written again the same way.
UString NotationText(const UString& operand, bool enclose, const TStringArray& vars,
                     const std::vector<int>& orders) {
  // The bound is one superscript digit, which is the most the reader accepts for a single
  // notation.
  constexpr int kLargestOrder = 9;
  std::vector<int> left(vars.size());
  // The total is kept as long long so that summing many large orders cannot overflow an int.
  long long total = 0;
  for (std::size_t i = 0; i < vars.size(); ++i) {
    // A variable without an order entry counts as order 1.
    left[i] = i < orders.size() ? orders[i] : 1;
    total += left[i];
  }
  // When the total is 9 or less, one notation is written with the orders exactly as given.
  if (total <= kLargestOrder) return TBuilder::BuildDerivative(operand, enclose, vars, orders);
  // the steps from the outermost in
  std::vector<std::pair<TStringArray, std::vector<int>>> steps;
  // Each step fills up to 9 orders, taking variables in written order. For example, x:5 and y:7
  // give the steps {x:5, y:4} and then {y:3}; x:10 gives {x:9} and then {x:1}.
  while (total > 0) {
    auto& [stepVars, stepOrders] = steps.emplace_back();
    int room = kLargestOrder;
    for (std::size_t i = 0; i < vars.size() && room > 0; ++i) {
      if (left[i] <= 0) continue;
      const int take = std::min(left[i], room);
      stepVars.push_back(vars[i]);
      stepOrders.push_back(take);
      left[i] -= take;
      room -= take;
      total -= take;
    }
  }
  UString text = operand;
  // Built from the innermost step outwards, so the last step in the list wraps the operand first
  // and the first step ends up outermost.
  for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
    text = TBuilder::BuildDerivative(text, enclose, step->first, step->second);
    // a notation as the operand of another is always bracketed
    enclose = true;
  }
  return text;
}

}  // namespace

UString TDerivativeExpression::Reconstruct() const {
  const UString text = Operand() ? Operand()->Reconstruct() : UString();
  // A degenerate node is written as its operand's text alone, without any notation.
  if (IsDegenerated()) return text;
  return NotationText(text, MustEnclose(Operand(), Precedence()), FVariables, FOrders);
}

void TDerivativeExpression::AddVariableNames(TStringList& names) const {
  TImplicitOperatorExpression::AddVariableNames(names);
  for (const auto& v : FVariables) AddVariableName(names, v);
}

UString TDerivativeExpression::Print(int level) const {
  const UString p = Indent(level);
  UString r = p + u"Derivative expression: Order=" + IntToStr(Order());
  r += u"\r" + p + u"Operand:" + u"\r" + (Operand() ? Operand()->Print(level + 1) : UString());
  r += u"\r" + p + u"Derivatives: ";
  for (std::size_t i = 0; i < FVariables.size(); ++i) {
    // An entry that has no order prints as (0).
    r += FVariables[i] + u"(" + IntToStr(i < FOrders.size() ? FOrders[i] : 0) + u") ";
  }
  r += u"\r" + p + u"Explicit: " + u"\r";
  r += CachedExplicit() ? CachedExplicit()->Print(level + 1) : p + u"NULL";
  return r + u"\r";
}

// Degenerate nodes are judged by the node they stand for. Other chains are bracketed by precedence
// or by a leading minus. A unary node is bracketed only when it is a minus. A literal is bracketed
// when it is negative or not a real. A derivative or integral notation is always bracketed.
bool TDerivativeExpression::MustEnclose(const TBaseExpression* opnd, int precedence) {
  if (opnd == nullptr) return false;
  auto structured = NodeAs<TStructuredExpression>(opnd);
  const bool degenerate = structured != nullptr && structured->IsDegenerated();
  if (auto chain = NodeAs<TBinaryOperationsExpression>(opnd)) {
    if (degenerate) return MustEnclose(chain->Degenerated(), precedence);
    // A chain whose precedence does not exceed the given precedence is bracketed.
    if (precedence >= chain->Precedence()) return true;
    // A chain that starts with a minus would be read as a difference.
    const UString text = chain->Reconstruct();
    return !text.empty() && text[0] == u'-';
  }
  if (auto u = NodeAs<TUnaryOperatorExpression>(opnd)) {
    if (degenerate) return MustEnclose(u->Degenerated(), precedence);
    return TUnaryOperatorExpression::IsUnary(u, otMinus);
  }
  if (auto l = NodeAs<TLiteralExpression>(opnd)) {
    TFloat x = 0;
    // A literal that reads as a real is bracketed only when negative; any other literal is always
    // bracketed.
    if (l->ReadReal(x)) return x < 0;
    return true;
  }
  if (NodeAs<TDerivativeExpression>(opnd) || NodeAs<TIntegralExpression>(opnd)) {
    if (degenerate) return MustEnclose(structured->Degenerated(), precedence);
    return true;
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// structure

int TDerivativeExpression::GetOperationPrecedence() const {
  // The notation ranks like a division, since it is written as the fraction ∂f/∂x.
  return TUtilities::GetOperatorPrecedence(otDivide);
}

// Emptying both arrays is what makes IsDegenerated report true.
void TDerivativeExpression::MakeDegenerated() {
  TImplicitOperatorExpression::MakeDegenerated();
  FVariables.clear();
  FOrders.clear();
}

// The returned count includes the rename of a differentiation variable plus whatever the operand
// replaced. Any change at all drops the cached explicit tree.
int TDerivativeExpression::ReplaceInChildren(const UString& vName, const TBaseExpression& expr) {
  int n = 0;
  const int index = IndexOfVariable(vName);
  if (index >= 0) {
    auto v = NodeAs<TVariableExpression>(&expr);
    if (v == nullptr) {
      // Named by its text: the node's class name means nothing to the user.
      throw EWrongArgument(u"Derivative Variable can be replaced by another variable only",
                           TValue::From<UString>(u"a variable"),
                           TValue::From<UString>(expr.Reconstruct()));
    }
    // Renaming a variable to its own name is not counted, so on its own it does not clear the
    // explicit tree.
    if (v->Name() != FVariables[index]) {
      FVariables[index] = v->Name();
      ++n;
    }
  }
  n += ReplaceInOperand(vName, expr);
  if (n > 0) ClearExplicit();
  return n;
}

// Worked example with orders {1, 2}: vn 0 leaves {2}, drops that variable and returns true; vn 1
// leaves {1, 1} and returns false.
bool TDerivativeExpression::DecreaseOrder(int vn, TStringArray& vars, std::vector<int>& orders) {
  if (vn < 0 || static_cast<std::size_t>(vn) >= orders.size()) {
    throw EArgumentOutOfRangeException(u"Derivative order index");
  }
  if (--orders[vn] > 0) return false;
  orders.erase(orders.begin() + vn);
  // vars may be shorter than orders, so the variable is erased only when it exists.
  if (static_cast<std::size_t>(vn) < vars.size()) vars.erase(vars.begin() + vn);
  return true;
}

// ---------------------------------------------------------------------------------------------
// calculus

PExpression TDerivativeExpression::Derivative(const UString& vName) const {
  // The tests run in this order: a node free of vName is 0, a degenerate node defers to its
  // operand, and a named variable gains an order.
  if (!DependsOn(vName)) return TLiteralExpression::MakeZero();
  if (IsDegenerated()) return Operand()->Derivative(vName);
  // For example, ∂f/∂x differentiated by x becomes the notation ∂²f/∂x², not an explicit
  // derivative.
  if (IndexOfVariable(vName) >= 0) return ImplicitDerivative(vName);
  // Another variable: the operand is differentiated explicitly inside the notation.
  return BuildSame(Operand()->Derivative(vName));
}

PExpression TDerivativeExpression::ImplicitDerivative(const UString& vName) const {
  TStringArray vars = FVariables;
  std::vector<int> orders = FOrders;
  // Orders are padded with 0 so that indexing by a variable's position stays in range.
  orders.resize(vars.size(), 0);
  const int index = IndexOfVariable(vName);
  if (index >= 0) {
    ++orders[index];
  } else {
    vars.push_back(vName);
    orders.push_back(1);
  }
  return CreateSame(GetContext(), UString(NotDefinedText),
                    Operand() ? Operand()->Copy(false) : nullptr, std::move(vars),
                    std::move(orders));
}

PExpression TDerivativeExpression::BuildSame(PExpression opnd) const {
  return CreateSame(GetContext(), UString(NotDefinedText), std::move(opnd), FVariables, FOrders);
}

PExpression TDerivativeExpression::DirectIntegral(const UString& vName) const {
  // Only a notation whose single variable is vName lowers its order. So ∂²f/∂x² integrates to
  // ∂f/∂x, and ∂f/∂x integrates to f.
  if (FVariables.size() == 1 && FVariables[0] == vName && !FOrders.empty() && FOrders[0] > 0) {
    // ∫ ∂ⁿf/∂xⁿ dx = ∂ⁿ⁻¹f/∂xⁿ⁻¹
    TStringArray vars = FVariables;
    std::vector<int> orders = FOrders;
    DecreaseOrder(0, vars, orders);
    PExpression copy = Operand() ? Operand()->Copy(false) : nullptr;
    // The order reached 0 and the variable was removed, so the operand copy is returned without
    // any notation around it.
    if (vars.empty()) return copy;
    return CreateSame(GetContext(), UString(NotDefinedText), std::move(copy), std::move(vars),
                      std::move(orders));
  }
  if (Operand() == nullptr) return nullptr;
  // ∫ ∂f/∂y dx = ∂/∂y ∫f dx
  PExpression r = Operand()->Integrate(vName);
  // A null result means no integral was found, and that null is passed up.
  if (!r) return nullptr;
  return BuildSame(std::move(r));
}

// ---------------------------------------------------------------------------------------------
// explicit tree and simplification

void TDerivativeExpression::Update() const {
  // The tree is cleared first, so each early return below leaves the node with no explicit tree.
  // These are a null operand, a step that cannot be differentiated, and a notation that produced
  // nothing.
  ClearExplicit();
  TExpressionContext* ctx = GetContext();
  if (ctx == nullptr) throw ENULLArgument(u"Derivative expression Update", u"Context");
  // The derivative of order 0 (∂⁰f/∂x⁰) is f itself, as the translator's 0-th derivative is.
  if (FOrders.empty() || Order() == 0) {
    SetExplicit(ExplicitExpression(Operand(), false));
    return;
  }
  if (Operand() == nullptr) return;
  // One step per order: ∂²f/∂x∂y is ∂/∂y (∂f/∂x), each step simplified.
  PExpression current;
  // Variables are taken in written order. For ∂²f/∂x∂y with orders {1, 1}, the operand is
  // differentiated by x and simplified, then by y and simplified.
  for (std::size_t i = 0; i < FVariables.size(); ++i) {
    const int order = i < FOrders.size() ? FOrders[i] : 0;
    for (int k = 0; k < order; ++k) {
      const TBaseExpression* source = current ? current.get() : Operand();
      // A call whose rule writes the orders left at once needs no steps.
      PExpression next;
      // This applies only when at least two orders of this variable remain. For example, with
      // order 3 and k 0 it asks DerivativeOfOrder for all 3 at once, and k moves to the last index
      // so the loop ends.
      if (const auto* call = NodeAs<TFunctionExpression>(source);
          call != nullptr && k + 1 < order) {
        next = call->DerivativeOfOrder(FVariables[i], order - k);
        if (next) k = order - 1;
      }
      if (!next) next = source->Derivative(FVariables[i]);
      // A step that cannot be differentiated leaves the node without an explicit tree.
      if (!next) return;
      if (next->GetContext() == nullptr) next->SetContext(ctx);
      next->Simplify();
      current = std::move(next);
    }
  }
  if (!current) return;
  // Implicit nodes left inside are replaced by their own explicit trees.
  PExpression e = ExplicitExpression(current.get(), false);
  if (e && e->GetContext() == nullptr) e->SetContext(ctx);
  SetExplicit(std::move(e));
}

// A degenerate operand is left as it is.
void TDerivativeExpression::AbsorbOperand() {
  if (IsDegenerated() || Operand() == nullptr) return;
  if (auto s = NodeAs<TStructuredExpression>(Operand()); s && s->IsDegenerated()) {
    return;
  }
  // Worked example: ∂/∂x over ∂²f/∂x∂y adds 1 to x's order and appends y, giving ∂³f/∂x²∂y with
  // variables {x, y} and orders {2, 1}.
  if (auto d = NodeAs<TDerivativeExpression>(Operand())) {
    // ∂/∂x (∂f/∂y) = ∂²f/∂x∂y: one node, the outer variables first
    for (std::size_t i = 0; i < d->FVariables.size(); ++i) {
      const int order = i < d->FOrders.size() ? d->FOrders[i] : 0;
      if (order <= 0) continue;
      const int index = IndexOfVariable(d->FVariables[i]);
      if (index >= 0) {
        FOrders[index] += order;
      } else {
        FVariables.push_back(d->FVariables[i]);
        FOrders.push_back(order);
      }
    }
    PExpression inner = d->TakeOperand();
    SetOperand(std::move(inner));
    return;
  }
  // Only an integral without limits is an antiderivative that differentiation undoes.
  if (auto integral = NodeAs<TIntegralExpression>(Operand()); integral && !integral->HasLimits()) {
    const int index = IndexOfVariable(integral->Variable());
    // An integral by a variable that this node does not differentiate by, or by one with no order
    // left, stays as it is.
    if (index < 0 || FOrders[index] <= 0) return;
    // ∂/∂x ∫f∂x = f
    PExpression inner = integral->TakeOperand();
    // An integral with no operand is replaced by the unit literal.
    SetOperand(inner ? std::move(inner) : TLiteralExpression::MakeUnit());
    // For example, ∂/∂x ∫f∂x drops x's last order, leaves no variables, and degenerates to f. With
    // ∂²/∂x², the result is ∂f/∂x over f.
    if (DecreaseOrder(index, FVariables, FOrders) && FVariables.empty()) MakeDegenerated();
  }
}

void TDerivativeExpression::ReduceOperand() {
  if (IsDegenerated()) return;
  for (std::size_t i = 0; i < FVariables.size(); ++i) {
    const int order = i < FOrders.size() ? FOrders[i] : 0;
    // The first variable with a positive order that DependsOn reports absent turns the whole node
    // into a degenerate 0.
    if (order > 0 && !DependsOn(FVariables[i])) {
      SetOperand(TLiteralExpression::MakeZero());
      MakeDegenerated();
      return;
    }
  }
}

}  // namespace engine
