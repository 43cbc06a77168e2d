/*
 * Implements the primitive rule bases and the integral registry. A simple or parametric rule
 * copies the call's first argument, and first parameter, unsimplified and hands them to the
 * concrete MakeIntegral. A parametric rule first checks that no parameter depends on the variable.
 * TIntegralContext forwards everything to two TRuleRegistry members: function rules keyed by name,
 * parameter count and argument count, and integrators keyed by class. TAutoIntegralContext fills
 * both from process-wide discovery caches, which IntegralRegistryStartup builds and
 * IntegralRegistryShutdown resets.
 */
#include "engine/expressions/integral_rules.h"

#include "engine/expressions/function_expression.h"
#include "engine/expressions/integrator_bases.h"
#include "engine/expressions/tree_shorthands.h"
#include "engine/runtime/class_list.h"

namespace engine {

ZV_CLASS_DEF(TFunctionalIntegral, TObject)
ZV_CLASS_DEF(TSimpleFunctionalIntegral, TFunctionalIntegral)
ZV_CLASS_DEF(TBaseParametricFunctionalIntegral, TFunctionalIntegral)
ZV_CLASS_DEF(TParametricFunctionalIntegral, TBaseParametricFunctionalIntegral)
ZV_CLASS_DEF(TIntegralContext, TObject)
ZV_CLASS_DEF(TAutoIntegralContext, TIntegralContext)

// ---------------------------------------------------------------------------------------------
// rule bases

const TBaseExpression& TFunctionalIntegral::CallOperand(const TExpressionList& l,
                                                        std::size_t index) {
  return tree_shorthands::EntryOf(l, index, u"Function call without an operand to integrate");
}

PExpression TSimpleFunctionalIntegral::Integral(const TFunctionExpression& afunction,
                                                const UString&) const {
  // The copy leaves the call node's argument untouched, and MakeIntegral owns the copy it is
  // given.
  return MakeIntegral(CallOperand(afunction.Arguments(), 0).Copy(false));
}

void TBaseParametricFunctionalIntegral::CheckParameters(
    const UString& vName, const TFunctionExpression& afunction) const {
  afunction.CheckParametersDependency(vName, 2);
}

PExpression TParametricFunctionalIntegral::Integral(const TFunctionExpression& afunction,
                                                    const UString& vName) const {
  // The check comes before any copy is made, so a parameter that depends on vName raises before a
  // tree is built.
  CheckParameters(vName, afunction);
  PExpression p = CallOperand(afunction.Parameters(), 0).Copy(false);
  PExpression u = CallOperand(afunction.Arguments(), 0).Copy(false);
  return MakeIntegral(std::move(p), std::move(u));
}

// ---------------------------------------------------------------------------------------------
// registry

TIntegralContext::TIntegralContext() = default;

// Clearing here frees the function rules before the integrators, in the order Clear keeps.
TIntegralContext::~TIntegralContext() { Clear(); }

// The mutable accessors create an empty list when there is none. The const ones below read an
// empty list instead and leave the context as it was.
TFunctionIntegralList& TIntegralContext::FunctionIntegrals() { return FFunctions.Items(); }

TIntegratorList& TIntegralContext::ExpressionIntegrators() { return FIntegrators.Items(); }

const TFunctionIntegralList& TIntegralContext::FunctionIntegrals() const {
  return FFunctions.ReadItems();
}

const TIntegratorList& TIntegralContext::ExpressionIntegrators() const {
  return FIntegrators.ReadItems();
}

int TIntegralContext::IndexOf(const UString& func, int pcount, int acount) const {
  return FFunctions.IndexOf({func, pcount, acount});
}

int TIntegralContext::IndexOfClass(TIntegratorClass ic) const {
  // A null class gives -1 without asking the registry, so Remove(ic) returns false for it.
  return ic == nullptr ? -1 : FIntegrators.IndexOf(ic);
}

TFunctionalIntegral* TIntegralContext::GetValues(const UString& func, int pcount,
                                                 int acount) const {
  return FFunctions.Find({func, pcount, acount});
}

TIntegrator* TIntegralContext::GetIntegrators(int index) const { return FIntegrators.At(index); }

bool TIntegralContext::Add(std::unique_ptr<TFunctionalIntegral>& i) { return FFunctions.Add(i); }

bool TIntegralContext::Add(std::unique_ptr<TIntegrator>& i) { return FIntegrators.Add(i); }

void TIntegralContext::SetIntegral(std::unique_ptr<TFunctionalIntegral> i) {
  FFunctions.Set(std::move(i));
}

bool TIntegralContext::Remove(const UString& func, int pcount, int acount) {
  const int k = IndexOf(func, pcount, acount);
  // An unknown key gives -1, and the && stops there without calling Remove(int).
  return k >= 0 && Remove(k);
}

bool TIntegralContext::Remove(int index) { return FFunctions.RemoveAt(index); }

bool TIntegralContext::Remove(TIntegratorClass ic) {
  const int k = IndexOfClass(ic);
  return k >= 0 && FIntegrators.RemoveAt(k);
}

void TIntegralContext::Clear() {
  FFunctions.Clear();
  FIntegrators.Clear();
}

namespace {

TFunctionIntegralList DiscoverPrimitives() {
  // Collects an instance of each realized class derived from TFunctionalIntegral in the program's
  // class list.
  return TRuleRegistry<TFunctionalIntegral, TFunctionRuleKeying>::DiscoverList(
      TFunctionalIntegral::StaticClass());
}

TIntegratorList DiscoverIntegrators() {
  return TRuleRegistry<TIntegrator, TClassKeying>::DiscoverList(TIntegrator::StaticClass());
}

TDiscoveryCache<TFunctionIntegralList>& SharedPrimitives() {
  // This function-local static is built on its first Get and is shared by every
  // TAutoIntegralContext, so discovery runs once rather than once per context.
  static TDiscoveryCache<TFunctionIntegralList> cache(&DiscoverPrimitives);
  return cache;
}

TDiscoveryCache<TIntegratorList>& SharedIntegrators() {
  static TDiscoveryCache<TIntegratorList> cache(&DiscoverIntegrators);
  return cache;
}

}  // namespace

// Inside this constructor, the virtual call resolves to TAutoIntegralContext's own UpdateDefault,
// so both lists are filled at construction.
TAutoIntegralContext::TAutoIntegralContext() { UpdateDefault(); }

void TAutoIntegralContext::FindFunctionIntegrals() {
  // The context shares the cached list. The discovery function goes along with it so that the
  // registry can build a list of its own.
  FFunctions.Share(SharedPrimitives().Get(), &DiscoverPrimitives);
}

void TAutoIntegralContext::FindIntegrators() {
  FIntegrators.Share(SharedIntegrators().Get(), &DiscoverIntegrators);
}

void IntegralRegistryStartup() {
  // The caches are built eagerly here, so the first context created does not pay for discovery.
  SharedPrimitives().Get();
  SharedIntegrators().Get();
}

void IntegralRegistryShutdown() {
  SharedPrimitives().Reset();
  SharedIntegrators().Reset();
}

void RegisterIntegralRuleClasses() {
  // Only the bases and the two registries are listed here. Concrete rules must be registered in
  // the class list before discovery can find them.
  for (TClass c : {TFunctionalIntegral::StaticClass(), TSimpleFunctionalIntegral::StaticClass(),
                   TBaseParametricFunctionalIntegral::StaticClass(),
                   TParametricFunctionalIntegral::StaticClass(), TIntegralContext::StaticClass(),
                   TAutoIntegralContext::StaticClass()})
    RegisterProgramClass(c);
}

}  // namespace engine
