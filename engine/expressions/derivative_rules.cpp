#include "engine/expressions/derivative_rules.h"

#include "engine/expressions/function_expression.h"
#include "engine/expressions/sum_expression.h"
#include "engine/foundation/class_finder.h"
#include "engine/runtime/class_list.h"
#include "engine/runtime/exceptions.h"

namespace engine {

ZV_CLASS_DEF(TFunctionalDerivative, TObject)
ZV_CLASS_DEF(TCompositeFunctionalDerivative, TFunctionalDerivative)
ZV_CLASS_DEF(TCompositeParametricDerivative, TCompositeFunctionalDerivative)
ZV_CLASS_DEF(TSimpleFunctionalDerivative, TCompositeFunctionalDerivative)
ZV_CLASS_DEF(TParametricFunctionalDerivative, TCompositeParametricDerivative)
ZV_CLASS_DEF(TBiparametricFunctionalDerivative, TCompositeParametricDerivative)
ZV_CLASS_DEF(TBicompositeFunctionalDerivative, TFunctionalDerivative)
ZV_CLASS_DEF(TBinaryFunctionalDerivative, TBicompositeFunctionalDerivative)
ZV_CLASS_DEF(TDerivativeContext, TObject)
ZV_CLASS_DEF(TAutoDerivativeContext, TDerivativeContext)

namespace {

PExpression CopyOf(const TExpressionList& l, int index) {
  const TBaseExpression* e = l.at(static_cast<std::size_t>(index)).get();
  if (e == nullptr) throw EArgumentException(u"Function call without an operand to differentiate");
  return e->Copy(true);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// rule bases

PExpression TCompositeFunctionalDerivative::Derivative(const TFunctionExpression& afunction,
                                                       const UString& vName) const {
  return TFunctionExpression::ChainRule(
      &afunction, 0, [this](const TFunctionExpression& f) { return OuterDerivative(f); }, vName);
}

PExpression TCompositeParametricDerivative::Derivative(const TFunctionExpression& afunction,
                                                       const UString& vName) const {
  afunction.CheckParametersDependency(vName, 1);
  return TCompositeFunctionalDerivative::Derivative(afunction, vName);
}

PExpression TSimpleFunctionalDerivative::OuterDerivative(const TFunctionExpression& f) const {
  return MakeDerivative(CopyOf(f.Arguments(), 0));
}

PExpression TParametricFunctionalDerivative::OuterDerivative(const TFunctionExpression& f) const {
  PExpression p = CopyOf(f.Parameters(), 0);
  PExpression u = CopyOf(f.Arguments(), 0);
  return MakeDerivative(std::move(p), std::move(u));
}

PExpression TBiparametricFunctionalDerivative::OuterDerivative(const TFunctionExpression& f) const {
  PExpression p1 = CopyOf(f.Parameters(), 0);
  PExpression p2 = CopyOf(f.Parameters(), 1);
  PExpression u = CopyOf(f.Arguments(), 0);
  return MakeDerivative(std::move(p1), std::move(p2), std::move(u));
}

// d f(u, v) = f1 * du + f2 * dv
PExpression TBicompositeFunctionalDerivative::Derivative(const TFunctionExpression& afunction,
                                                         const UString& vName) const {
  PExpression d1 = TFunctionExpression::ChainRule(
      &afunction, 0, [this](const TFunctionExpression& f) { return OuterDerivative1(f); }, vName);
  PExpression d2 = TFunctionExpression::ChainRule(
      &afunction, 1, [this](const TFunctionExpression& f) { return OuterDerivative2(f); }, vName);
  return TSumExpression::MakeSum(std::move(d1), std::move(d2));
}

PExpression TBinaryFunctionalDerivative::OuterDerivative1(const TFunctionExpression& f) const {
  PExpression u = CopyOf(f.Arguments(), 0);
  PExpression v = CopyOf(f.Arguments(), 1);
  return MakeDerivative1(std::move(u), std::move(v));
}

PExpression TBinaryFunctionalDerivative::OuterDerivative2(const TFunctionExpression& f) const {
  PExpression u = CopyOf(f.Arguments(), 0);
  PExpression v = CopyOf(f.Arguments(), 1);
  return MakeDerivative2(std::move(u), std::move(v));
}

// ---------------------------------------------------------------------------------------------
// registry

TDerivativeList& TDerivativeContext::FunctionDerivatives() {
  if (!FFunctions) FFunctions.emplace();
  return *FFunctions;
}

int TDerivativeContext::IndexOf(const UString& func, int pcount, int acount) const {
  if (!FFunctions) return -1;
  for (std::size_t i = 0; i < FFunctions->size(); ++i) {
    const TFunctionalDerivative* d = (*FFunctions)[i].get();
    if (d == nullptr) continue;
    if (d->FunctionName() == func && d->ParameterCount() == pcount && d->ArgumentCount() == acount)
      return static_cast<int>(i);
  }
  return -1;
}

TFunctionalDerivative* TDerivativeContext::GetValues(const UString& func, int pcount,
                                                     int acount) const {
  const int i = IndexOf(func, pcount, acount);
  return i < 0 ? nullptr : (*FFunctions)[static_cast<std::size_t>(i)].get();
}

bool TDerivativeContext::Add(std::unique_ptr<TFunctionalDerivative>& d) {
  if (!d) return false;
  if (IndexOf(d->FunctionName(), d->ParameterCount(), d->ArgumentCount()) >= 0) return false;
  FunctionDerivatives().push_back(std::move(d));
  return true;
}

void TDerivativeContext::SetDerivative(std::unique_ptr<TFunctionalDerivative> d) {
  if (!d) return;
  const int i = IndexOf(d->FunctionName(), d->ParameterCount(), d->ArgumentCount());
  if (i >= 0)
    (*FFunctions)[static_cast<std::size_t>(i)] = std::move(d);
  else
    FunctionDerivatives().push_back(std::move(d));
}

bool TDerivativeContext::Remove(const UString& func, int pcount, int acount) {
  const int i = IndexOf(func, pcount, acount);
  return i >= 0 && Remove(i);
}

bool TDerivativeContext::Remove(int index) {
  if (index < 0 || index >= FunctionCount()) return false;
  FFunctions->erase(FFunctions->begin() + index);
  return true;
}

void TDerivativeContext::Clear() {
  if (!FFunctions) return;
  while (!FFunctions->empty()) FFunctions->pop_back();
  FFunctions.reset();
}

TAutoDerivativeContext::TAutoDerivativeContext() { UpdateDefault(); }

void TAutoDerivativeContext::FindDerivatives() {
  FFunctions.emplace();
  DiscoverRealizedInstances(TFunctionalDerivative::StaticClass(),
                            [this](std::unique_ptr<TObject> o) {
                              auto* d = dynamic_cast<TFunctionalDerivative*>(o.get());
                              if (d == nullptr) return;
                              o.release();
                              FFunctions->emplace_back(d);
                            });
}

// ---------------------------------------------------------------------------------------------
// discovery

namespace {

// The proper descendants of a root, cached per root while the class list keeps its length
// (registration only ever appends, so a longer list means new classes).
const TClassArray& DescendantsOf(TClass root) {
  struct Entry {
    TClass root;
    std::size_t listSize;
    TClassArray classes;
  };
  static std::vector<Entry> cache;
  const std::size_t n = ProgramClasses().size();
  for (Entry& e : cache) {
    if (e.root != root) continue;
    if (e.listSize != n) {
      TClassFinder::FindAllDescendants(root, e.classes);
      e.listSize = n;
    }
    return e.classes;
  }
  Entry e{root, n, {}};
  TClassFinder::FindAllDescendants(root, e.classes);
  cache.push_back(std::move(e));
  return cache.back().classes;
}

}  // namespace

void DiscoverRealizedInstances(TClass root,
                               const std::function<void(std::unique_ptr<TObject>)>& append) {
  if (root == nullptr) return;
  const TClassOperation* rootOp = root->FindOperation(u"IsRealized");
  const TClassArray classes = DescendantsOf(root);  // a copy: append may register classes
  for (TClass c : classes) {
    const TClassOperation* op = c->FindOperation(u"IsRealized");
    if (op == nullptr || op == rootOp) continue;  // not overridden
    if (TClassFinder::IsClassGeneric(c)) continue;
    try {
      if (!op->Call()) continue;
      if (!c->Create) continue;
      std::unique_ptr<TObject> o = c->Create();
      if (o) append(std::move(o));
    } catch (const Exception&) {
      // the class is left out
    }
  }
}

void RegisterDerivativeRuleClasses() {
  for (TClass c :
       {TFunctionalDerivative::StaticClass(), TCompositeFunctionalDerivative::StaticClass(),
        TCompositeParametricDerivative::StaticClass(), TSimpleFunctionalDerivative::StaticClass(),
        TParametricFunctionalDerivative::StaticClass(),
        TBiparametricFunctionalDerivative::StaticClass(),
        TBicompositeFunctionalDerivative::StaticClass(), TBinaryFunctionalDerivative::StaticClass(),
        TDerivativeContext::StaticClass(), TAutoDerivativeContext::StaticClass()})
    RegisterProgramClass(c);
}

}  // namespace engine
