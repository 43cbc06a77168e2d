#include "engine/calculus/integrator/by_parts_integrators.h"

#include <cstdint>

#include "engine/calculus/integrator/matchers.h"
#include "engine/expressions/function_expression.h"
#include "engine/expressions/integral_depth.h"
#include "engine/expressions/literal_expression.h"
#include "engine/expressions/product_expression.h"
#include "engine/expressions/sum_expression.h"
#include "engine/expressions/variable_expression.h"
#include "engine/runtime/class_list.h"
#include "engine/runtime/exceptions.h"

namespace engine {

ZV_CLASS_DEF(TByParts2Integrator, TAlgorithmIntegrator)
ZV_CLASS_DEF(TByPartsMultiIntegrator, TAlgorithmIntegrator)
ZV_CLASS_DEF(TByPartsReduceDVIntegrator, TByPartsMultiIntegrator)

namespace {

const UString AnyArgument;

// The most dependent factors the multi step tries one by one.
constexpr int MaxMultiFactors = 32;

// ln|v|, the logarithm the primitives of 1/v give.
bool IsLogarithmOfAbsolute(const TBaseExpression* e, const UString& v) {
  if (!TFunctionExpression::IsFunction(e, u"ln", AnyArgument)) return false;
  const auto* ln = NodeAs<TFunctionExpression>(e->This());
  return TFunctionExpression::IsFunction(ln->Arguments()[0].get(), u"abs", v);
}

// ln(v), ln|v|, lg(v), lb(v) or log{b}(v); an empty v accepts any argument.
bool IsLogarithmFactor(const TBaseExpression* e, const UString& v) {
  return TFunctionExpression::IsFunction(e, u"ln", v) || IsLogarithmOfAbsolute(e, v) ||
         TFunctionExpression::IsFunction(e, u"lg", v) ||
         TFunctionExpression::IsFunction(e, u"lb", v) ||
         TFunctionExpression::IsFunction(e, u"log", v, 1);
}

// n when e is log(v)^n (−n for 1/log(v)^n) with an integer literal n; 0 otherwise, a bare
// logarithm included.
std::int32_t LogarithmPower(const TBaseExpression* e, const UString& v) {
  for (const char16_t* name : {u"ln", u"lg", u"lb"}) {
    if (auto m = TFunctionPowerMatcher::Match(e, name, v, true, false)) return m->PowerValue;
  }
  if (auto m = TParametricFunctionPowerMatcher::Match(e, u"log", v, true, false))
    return m->PowerValue;
  return 0;
}

// The sign of the exponent n that TPowerMatcher found (negated for 1/x^n); 0 when n is not
// an integer literal.
int PowerSign(const TUnaryMatchData& m) {
  std::int64_t n = 0;
  if (!TLiteralExpression::IsInteger(m.Expr1, n)) return 0;
  const int s = (n > 0) - (n < 0);
  return m.Operation1 == otMinus ? -s : s;
}

// The choice between the power factor p (exponent sign s) and the other factor o: x^n with
// n > 0 is differentiated unless o is a positive power of a logarithm of x; with n < 0 it is
// integrated unless o is a negative power of such a logarithm.
bool DecidePower(TBaseExpression* p, int s, TBaseExpression* o, const UString& vName,
                 TBaseExpression*& u, TBaseExpression*& dv) {
  if (IsLogarithmFactor(o, AnyArgument)) return false;
  const std::int32_t b = LogarithmPower(o, AnyArgument);
  const std::int32_t c = LogarithmPower(o, vName);
  // a power of a logarithm of something else than the variable
  if (b != 0 && c == 0) return false;
  if (s > 0) {
    if (c < 0) return false;
    u = c == 0 ? p : o;
    dv = c == 0 ? o : p;
    return true;
  }
  if (c < 0) return false;
  u = o;
  dv = p;
  return true;
}

// Bounds the work of nested by-parts steps. Each step integrates two trees through every
// integrator again, and the rewriting integrators may split ∫v du into several integrals that
// each start steps of their own, so a chain that never ends (x·arctan(x) brings back its own
// integrand) grows exponentially long before the integral depth guard stops it. All steps
// started inside one outermost step share one budget; past it a step answers "no result".
class TByPartsStep {
 public:
  static constexpr int Budget = 500;
  TByPartsStep() {
    State& s = Current();
    if (s.depth == 0) s.steps = 0;
    FAllowed = s.steps < Budget;
    if (!FAllowed) return;
    ++s.steps;
    ++s.depth;
  }
  ~TByPartsStep() {
    if (FAllowed) --Current().depth;
  }
  TByPartsStep(const TByPartsStep&) = delete;
  TByPartsStep& operator=(const TByPartsStep&) = delete;
  bool Allowed() const { return FAllowed; }

 private:
  struct State {
    int depth = 0;  // steps under way on this thread
    int steps = 0;  // steps started since the outermost one began
  };
  static State& Current() {
    thread_local State state;
    return state;
  }
  bool FAllowed = false;
};

// ctx on e unless e has a context already.
void GiveContext(TBaseExpression& e, TExpressionContext* ctx) {
  if (ctx != nullptr && e.GetContext() == nullptr) e.SetContext(ctx);
}

// u' as a new tree, or null when the differentiation raises.
PExpression SafeDerivative(const TBaseExpression& u, const UString& vName) {
  try {
    return u.Derivative(vName);
  } catch (const Exception&) {
    return nullptr;
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// one step

PExpression TByPartsAlgorithm::Integrate(const TBaseExpression& u, const TBaseExpression& dv,
                                         const UString& vName) {
  PExpression v = dv.Integrate(vName);
  if (!v) return nullptr;
  PExpression du = SafeDerivative(u, vName);
  if (!du) return nullptr;
  return Integrate(u, dv, *v, *du, vName);
}

PExpression TByPartsAlgorithm::Integrate(const TBaseExpression& u, const TBaseExpression& dv,
                                         const TBaseExpression& v, const TBaseExpression& du,
                                         const UString& vName) {
  // ∫u dv = u·v − ∫v du
  PExpression w = TProductExpression::MakeProduct(v.Copy(false), du.Copy(false));
  // the rebuilt trees keep no context when the pieces had none: ∫v du needs the registries
  TExpressionContext* ctx = u.GetContext();
  if (ctx == nullptr) ctx = dv.GetContext();
  GiveContext(*w, ctx);
  w->Simplify();
  PExpression r = w->Integrate(vName);
  if (!r) return nullptr;
  PExpression result = TSumExpression::MakeDifference(
      TProductExpression::MakeProduct(u.Copy(false), v.Copy(false)), std::move(r));
  GiveContext(*result, ctx);
  return result;
}

// ---------------------------------------------------------------------------------------------
// two factors

bool TByParts2Integrator::Select(TBaseExpression* f, TBaseExpression* g, const UString& vName,
                                 TBaseExpression*& u, TBaseExpression*& dv) {
  u = nullptr;
  dv = nullptr;
  // a logarithm of x is differentiated, unless the other factor is 1/x
  if (IsLogarithmFactor(f, vName)) {
    if (!TInverseMatcher::Match(g, vName)) {
      u = f;
      dv = g;
    }
  } else if (IsLogarithmFactor(g, vName)) {
    if (!TInverseMatcher::Match(f, vName)) {
      u = g;
      dv = f;
    }
  }
  if (u != nullptr && dv != nullptr) return true;
  // an integer power of x
  if (auto m = TPowerMatcher::Match(f, vName)) {
    const int s = PowerSign(*m);
    if (s != 0) DecidePower(f, s, g, vName, u, dv);
  } else if (auto mg = TPowerMatcher::Match(g, vName)) {
    const int s = PowerSign(*mg);
    if (s != 0) DecidePower(g, s, f, vName, u, dv);
  }
  if (u != nullptr && dv != nullptr) return true;
  // x itself
  if (TVariableExpression::IsVariable(f, vName)) {
    DecidePower(f, 1, g, vName, u, dv);
  } else if (TVariableExpression::IsVariable(g, vName)) {
    DecidePower(g, 1, f, vName, u, dv);
  }
  if (u != nullptr && dv != nullptr) return true;
  u = nullptr;
  dv = nullptr;
  return false;
}

PExpression TByParts2Integrator::Integral(const TBaseExpression& expr, const UString& vName) const {
  TIntegralDepthGuard guard;
  if (guard.Exceeded()) return nullptr;
  std::unique_ptr<TBinaryMatchData> m = TProductMatcher::Match(&expr, vName);
  if (!m) return nullptr;
  PExpression e1 = m->GetExpr1Copy();
  PExpression e2 = m->GetExpr2Copy();
  TBaseExpression* u = nullptr;
  TBaseExpression* dv = nullptr;
  if (!Select(e1.get(), e2.get(), vName, u, dv)) return nullptr;
  TExpressionContext* ctx = expr.GetContext();
  GiveContext(*u, ctx);
  GiveContext(*dv, ctx);
  TByPartsStep step;
  if (!step.Allowed()) return nullptr;
  u->Simplify();
  dv->Simplify();
  return TByPartsAlgorithm::Integrate(*u, *dv, vName);
}

// ---------------------------------------------------------------------------------------------
// three or more factors

PExpression TByPartsMultiIntegrator::FactorCopy(int index, const TStringList& operators,
                                                const TExpressionList& operands) {
  const auto i = static_cast<std::size_t>(index);
  PExpression c = operands[i]->Copy(false);
  if (i > 0 && TProductExpression::IsDivisionSign(operators[i - 1]))
    return TProductExpression::MakeDivision(TLiteralExpression::MakeUnit(), std::move(c));
  return c;
}

PExpression TByPartsMultiIntegrator::OtherFactorsProduct(int index, const TStringList& operators,
                                                         const TExpressionList& operands,
                                                         const std::vector<bool>& dependent) {
  TExpressionList factors;
  for (std::size_t j = 0; j < operands.size(); ++j) {
    if (static_cast<int>(j) == index || !dependent[j]) continue;
    factors.push_back(FactorCopy(static_cast<int>(j), operators, operands));
  }
  PExpression r = TBinaryOperationsExpression::MakeBinary(std::move(factors), u"*");
  if (r) r->Simplify();
  return r;
}

PExpression TByPartsMultiIntegrator::Integral(const TBaseExpression& expr,
                                              const UString& vName) const {
  TIntegralDepthGuard guard;
  if (guard.Exceeded()) return nullptr;
  const auto* product = NodeAs<TProductExpression>(expr.This());
  if (product == nullptr || product->OperationCount() < 2) return nullptr;
  const TExpressionList& operands = product->Operands();
  const TStringList& operators = product->Operators();
  std::vector<bool> dependent(operands.size());
  int count = 0;
  for (std::size_t i = 0; i < operands.size(); ++i) {
    if (operands[i] == nullptr) return nullptr;
    dependent[i] = operands[i]->DependsOn(vName);
    if (dependent[i]) ++count;
  }
  // only a leading 1 of 1/f may be free of x; every other factor is multiplied or divided
  if (!dependent[0] && !(TLiteralExpression::IsUnit(operands[0]->This()) &&
                         TProductExpression::IsDivisionSign(operators[0])))
    return nullptr;
  for (std::size_t i = 1; i < operands.size(); ++i) {
    if (!dependent[i] || !TProductExpression::IsInvertibleSign(operators[i - 1])) return nullptr;
  }
  // every trial copies and simplifies the product of the others, a cost that grows with the
  // cube of the count; a product this long is never integrated by parts in practice
  if (count < 3 || count > MaxMultiFactors) return nullptr;
  TExpressionContext* ctx = expr.GetContext();
  for (std::size_t i = 0; i < operands.size(); ++i) {
    if (!dependent[i]) continue;
    const int index = static_cast<int>(i);
    PExpression u0 = GetFactor(index, *product, dependent);
    PExpression rest = GetOtherFactors(index, *product, dependent);
    if (!u0 || !rest) continue;
    TBaseExpression* u = nullptr;
    TBaseExpression* dv = nullptr;
    if (!ChooseParts(u0.get(), rest.get(), vName, u, dv)) continue;
    TByPartsStep step;
    if (!step.Allowed()) return nullptr;
    if (ctx != nullptr) {
      u->SetContext(ctx);
      dv->SetContext(ctx);
    }
    PExpression v = dv->Integrate(vName);
    if (!v) continue;
    v->Simplify();
    if (ctx != nullptr) v->SetContext(ctx);
    PExpression du = SafeDerivative(*u, vName);
    if (!du) continue;
    du->Simplify();
    if (ctx != nullptr) du->SetContext(ctx);
    if (PExpression r = TByPartsAlgorithm::Integrate(*u, *dv, *v, *du, vName)) return r;
  }
  return nullptr;
}

PExpression TByPartsReduceDVIntegrator::GetFactor(int index, const TProductExpression& product,
                                                  const std::vector<bool>&) const {
  return FactorCopy(index, product.Operators(), product.Operands());
}

PExpression TByPartsReduceDVIntegrator::GetOtherFactors(int index,
                                                        const TProductExpression& product,
                                                        const std::vector<bool>& dependent) const {
  return OtherFactorsProduct(index, product.Operators(), product.Operands(), dependent);
}

bool TByPartsReduceDVIntegrator::ChooseParts(TBaseExpression* f, TBaseExpression* g,
                                             const UString& vName, TBaseExpression*& u,
                                             TBaseExpression*& dv) const {
  return TByParts2Integrator::Select(f, g, vName, u, dv);
}

void RegisterByPartsIntegrators() {
  for (TClass c : {TByParts2Integrator::StaticClass(), TByPartsMultiIntegrator::StaticClass(),
                   TByPartsReduceDVIntegrator::StaticClass()})
    RegisterProgramClass(c);
}

}  // namespace engine
