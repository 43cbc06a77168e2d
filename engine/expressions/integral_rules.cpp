#include "engine/expressions/integral_rules.h"

#include "engine/expressions/derivative_rules.h"
#include "engine/expressions/function_expression.h"
#include "engine/expressions/integrator_bases.h"
#include "engine/runtime/class_list.h"
#include "engine/runtime/exceptions.h"

namespace engine {

ZV_CLASS_DEF(TFunctionalIntegral, TObject)
ZV_CLASS_DEF(TSimpleFunctionalIntegral, TFunctionalIntegral)
ZV_CLASS_DEF(TBaseParametricFunctionalIntegral, TFunctionalIntegral)
ZV_CLASS_DEF(TParametricFunctionalIntegral, TBaseParametricFunctionalIntegral)
ZV_CLASS_DEF(TIntegralContext, TObject)
ZV_CLASS_DEF(TAutoIntegralContext, TIntegralContext)

namespace {

PExpression CopyOf(const TExpressionList& l, int index) {
  const TBaseExpression* e = l.at(static_cast<std::size_t>(index)).get();
  if (e == nullptr) throw EArgumentException(u"Function call without an operand to integrate");
  return e->Copy(false);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// rule bases

PExpression TSimpleFunctionalIntegral::Integral(const TFunctionExpression& afunction,
                                                const UString&) const {
  return MakeIntegral(CopyOf(afunction.Arguments(), 0));
}

void TBaseParametricFunctionalIntegral::CheckParameters(
    const UString& vName, const TFunctionExpression& afunction) const {
  afunction.CheckParametersDependency(vName, 2);
}

PExpression TParametricFunctionalIntegral::Integral(const TFunctionExpression& afunction,
                                                    const UString& vName) const {
  CheckParameters(vName, afunction);
  PExpression p = CopyOf(afunction.Parameters(), 0);
  PExpression u = CopyOf(afunction.Arguments(), 0);
  return MakeIntegral(std::move(p), std::move(u));
}

// ---------------------------------------------------------------------------------------------
// registry

TIntegralContext::TIntegralContext() = default;

TIntegralContext::~TIntegralContext() { Clear(); }

TFunctionIntegralList& TIntegralContext::FunctionIntegrals() {
  if (!FFunctions) FFunctions.emplace();
  return *FFunctions;
}

TIntegratorList& TIntegralContext::ExpressionIntegrators() {
  if (!FIntegrators) FIntegrators.emplace();
  return *FIntegrators;
}

int TIntegralContext::IndexOf(const UString& func, int pcount, int acount) const {
  if (!FFunctions) return -1;
  for (std::size_t i = 0; i < FFunctions->size(); ++i) {
    const TFunctionalIntegral* r = (*FFunctions)[i].get();
    if (r == nullptr) continue;
    if (r->FunctionName() == func && r->ParameterCount() == pcount && r->ArgumentCount() == acount)
      return static_cast<int>(i);
  }
  return -1;
}

int TIntegralContext::IndexOfClass(TIntegratorClass ic) const {
  if (!FIntegrators || ic == nullptr) return -1;
  for (std::size_t i = 0; i < FIntegrators->size(); ++i) {
    const TIntegrator* r = (*FIntegrators)[i].get();
    if (r != nullptr && r->ClassType() == ic) return static_cast<int>(i);
  }
  return -1;
}

TFunctionalIntegral* TIntegralContext::GetValues(const UString& func, int pcount,
                                                 int acount) const {
  const int i = IndexOf(func, pcount, acount);
  return i < 0 ? nullptr : (*FFunctions)[static_cast<std::size_t>(i)].get();
}

TIntegrator* TIntegralContext::GetIntegrators(int index) const {
  if (index < 0 || index >= IntegratorCount()) return nullptr;
  return (*FIntegrators)[static_cast<std::size_t>(index)].get();
}

bool TIntegralContext::Add(std::unique_ptr<TFunctionalIntegral>& i) {
  if (!i) return false;
  if (IndexOf(i->FunctionName(), i->ParameterCount(), i->ArgumentCount()) >= 0) return false;
  FunctionIntegrals().push_back(std::move(i));
  return true;
}

bool TIntegralContext::Add(std::unique_ptr<TIntegrator>& i) {
  if (!i) return false;
  if (IndexOfClass(i->ClassType()) >= 0) return false;
  ExpressionIntegrators().push_back(std::move(i));
  return true;
}

void TIntegralContext::SetIntegral(std::unique_ptr<TFunctionalIntegral> i) {
  if (!i) return;
  const int k = IndexOf(i->FunctionName(), i->ParameterCount(), i->ArgumentCount());
  if (k >= 0)
    (*FFunctions)[static_cast<std::size_t>(k)] = std::move(i);
  else
    FunctionIntegrals().push_back(std::move(i));
}

bool TIntegralContext::Remove(const UString& func, int pcount, int acount) {
  const int k = IndexOf(func, pcount, acount);
  return k >= 0 && Remove(k);
}

bool TIntegralContext::Remove(int index) {
  if (index < 0 || index >= FunctionCount()) return false;
  FFunctions->erase(FFunctions->begin() + index);
  return true;
}

bool TIntegralContext::Remove(TIntegratorClass ic) {
  const int k = IndexOfClass(ic);
  if (k < 0) return false;
  FIntegrators->erase(FIntegrators->begin() + k);
  return true;
}

void TIntegralContext::Clear() {
  if (FFunctions) {
    while (!FFunctions->empty()) FFunctions->pop_back();
    FFunctions.reset();
  }
  if (FIntegrators) {
    while (!FIntegrators->empty()) FIntegrators->pop_back();
    FIntegrators.reset();
  }
}

TAutoIntegralContext::TAutoIntegralContext() { UpdateDefault(); }

void TAutoIntegralContext::FindFunctionIntegrals() {
  FFunctions.emplace();
  DiscoverRealizedInstances(TFunctionalIntegral::StaticClass(), [this](std::unique_ptr<TObject> o) {
    auto* r = dynamic_cast<TFunctionalIntegral*>(o.get());
    if (r == nullptr) return;
    o.release();
    FFunctions->emplace_back(r);
  });
}

void TAutoIntegralContext::FindIntegrators() {
  FIntegrators.emplace();
  DiscoverRealizedInstances(TIntegrator::StaticClass(), [this](std::unique_ptr<TObject> o) {
    auto* r = dynamic_cast<TIntegrator*>(o.get());
    if (r == nullptr) return;
    o.release();
    FIntegrators->emplace_back(r);
  });
}

void RegisterIntegralRuleClasses() {
  for (TClass c : {TFunctionalIntegral::StaticClass(), TSimpleFunctionalIntegral::StaticClass(),
                   TBaseParametricFunctionalIntegral::StaticClass(),
                   TParametricFunctionalIntegral::StaticClass(), TIntegralContext::StaticClass(),
                   TAutoIntegralContext::StaticClass()})
    RegisterProgramClass(c);
}

}  // namespace engine
