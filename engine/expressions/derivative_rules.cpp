/*
 * Registers the functional derivative rule classes and implements how they apply the chain rule,
 * along with a per-context rule list and a shared sorted index. Single-argument rules hand
 * TFunctionExpression::ChainRule a builder of the outer derivative made from the call's parameters
 * and argument. Two-argument rules sum two partial chain rules. TAutoDerivativeContext shares a
 * discovered rule list and, while it still holds that list, looks rules up through the index.
 * Startup fills the discovery cache; shutdown drops the index and then the cache.
 */
#include "engine/expressions/derivative_rules.h"

#include <algorithm>
#include <tuple>

#include "engine/expressions/function_expression.h"
#include "engine/expressions/sum_expression.h"
#include "engine/expressions/tree_shorthands.h"
#include "engine/runtime/class_list.h"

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

// ---------------------------------------------------------------------------------------------
// rule bases

const TBaseExpression& TFunctionalDerivative::CallOperand(const TExpressionList& l,
                                                          std::size_t index) {
  return tree_shorthands::EntryOf(l, index, u"Function call without an operand to differentiate");
}

PExpression TCompositeFunctionalDerivative::Derivative(const TFunctionExpression& afunction,
                                                       const UString& vName) const {
  // Argument 0 is the inner expression, and the lambda supplies the outer derivative for the call
  // at hand.
  return TFunctionExpression::ChainRule(
      &afunction, 0, [this](const TFunctionExpression& f) { return OuterDerivative(f); }, vName);
}

PExpression TCompositeParametricDerivative::Derivative(const TFunctionExpression& afunction,
                                                       const UString& vName) const {
  // The parameter check runs first; after it, the same single-argument chain rule as the base
  // class is applied.
  afunction.CheckParametersDependency(vName, 1);
  return TCompositeFunctionalDerivative::Derivative(afunction, vName);
}

PExpression TSimpleFunctionalDerivative::OuterDerivative(const TFunctionExpression& f) const {
  return MakeDerivative(CallOperand(f.Arguments(), 0).Copy(true));
}

PExpression TParametricFunctionalDerivative::OuterDerivative(const TFunctionExpression& f) const {
  PExpression p = CallOperand(f.Parameters(), 0).Copy(true);
  PExpression u = CallOperand(f.Arguments(), 0).Copy(true);
  // Parameter first, then argument, in the order MakeDerivative takes them.
  return MakeDerivative(std::move(p), std::move(u));
}

PExpression TBiparametricFunctionalDerivative::OuterDerivative(const TFunctionExpression& f) const {
  PExpression p1 = CallOperand(f.Parameters(), 0).Copy(true);
  PExpression p2 = CallOperand(f.Parameters(), 1).Copy(true);
  PExpression u = CallOperand(f.Arguments(), 0).Copy(true);
  return MakeDerivative(std::move(p1), std::move(p2), std::move(u));
}

// d f(u, v) = f1 * du + f2 * dv
PExpression TBicompositeFunctionalDerivative::Derivative(const TFunctionExpression& afunction,
                                                         const UString& vName) const {
  // For f(u, v), d1 is the chain rule through argument 0 with the first partial, and d2 is the
  // chain rule through argument 1 with the second; MakeSum joins them.
  PExpression d1 = TFunctionExpression::ChainRule(
      &afunction, 0, [this](const TFunctionExpression& f) { return OuterDerivative1(f); }, vName);
  PExpression d2 = TFunctionExpression::ChainRule(
      &afunction, 1, [this](const TFunctionExpression& f) { return OuterDerivative2(f); }, vName);
  return TSumExpression::MakeSum(std::move(d1), std::move(d2));
}

PExpression TBinaryFunctionalDerivative::OuterDerivative1(const TFunctionExpression& f) const {
  PExpression u = CallOperand(f.Arguments(), 0).Copy(true);
  PExpression v = CallOperand(f.Arguments(), 1).Copy(true);
  return MakeDerivative1(std::move(u), std::move(v));
}

PExpression TBinaryFunctionalDerivative::OuterDerivative2(const TFunctionExpression& f) const {
  PExpression u = CallOperand(f.Arguments(), 0).Copy(true);
  PExpression v = CallOperand(f.Arguments(), 1).Copy(true);
  return MakeDerivative2(std::move(u), std::move(v));
}

// ---------------------------------------------------------------------------------------------
// registry

// The first rule of every key of a rule list, sorted by key: calls ask for their rule at every
// derivative, and a walk over the list would ask every rule for its name.
struct TDerivativeIndex {
  struct TEntry {
    UString name;
    int pcount;
    int acount;
    TFunctionalDerivative* rule;
  };
  std::shared_ptr<const TDerivativeList> List;
  std::vector<TEntry> Entries;

  // Ordering and equality both compare name, then parameter count, then argument count, as one
  // tuple.
  static auto Key(const TEntry& e) { return std::tie(e.name, e.pcount, e.acount); }

  explicit TDerivativeIndex(std::shared_ptr<const TDerivativeList> list) : List(std::move(list)) {
    for (const auto& r : *List) {
      // Null entries in the list are skipped.
      if (r)
        Entries.push_back({r->FunctionName(), r->ParameterCount(), r->ArgumentCount(), r.get()});
    }
    // Stable, so that of equal keys the first in the list stays first and is kept.
    std::stable_sort(Entries.begin(), Entries.end(),
                     [](const TEntry& a, const TEntry& b) { return Key(a) < Key(b); });
    // std::unique keeps the first of each run of equal keys; after the stable sort, that is the
    // rule listed earliest.
    Entries.erase(std::unique(Entries.begin(), Entries.end(),
                              [](const TEntry& a, const TEntry& b) { return Key(a) == Key(b); }),
                  Entries.end());
  }

  TFunctionalDerivative* Find(const UString& func, int pcount, int acount) const {
    const auto key = std::tie(func, pcount, acount);
    auto it = std::lower_bound(Entries.begin(), Entries.end(), key,
                               [](const TEntry& e, const auto& k) { return Key(e) < k; });
    // lower_bound finds the first key not less than the one asked for; only an exact match returns
    // its rule, and anything else gives null.
    return it != Entries.end() && Key(*it) == key ? it->rule : nullptr;
  }
};

TDerivativeContext::TDerivativeContext() = default;

TDerivativeContext::~TDerivativeContext() { Clear(); }

TDerivativeList& TDerivativeContext::FunctionDerivatives() { return FFunctions.Items(); }

const TDerivativeList& TDerivativeContext::FunctionDerivatives() const {
  return FFunctions.ReadItems();
}

int TDerivativeContext::IndexOf(const UString& func, int pcount, int acount) const {
  return FFunctions.IndexOf({func, pcount, acount});
}

TFunctionalDerivative* TDerivativeContext::GetValues(const UString& func, int pcount,
                                                     int acount) const {
  // The index is used only while the context still shares a list and that list is the same object
  // the index was built from; otherwise the lookup falls back to FFunctions.Find.
  if (FSharedIndex && FFunctions.Shared() && &FFunctions.ReadItems() == FSharedIndex->List.get())
    return FSharedIndex->Find(func, pcount, acount);
  return FFunctions.Find({func, pcount, acount});
}

bool TDerivativeContext::Add(std::unique_ptr<TFunctionalDerivative>& d) {
  return FFunctions.Add(d);
}

void TDerivativeContext::SetDerivative(std::unique_ptr<TFunctionalDerivative> d) {
  FFunctions.Set(std::move(d));
}

bool TDerivativeContext::Remove(const UString& func, int pcount, int acount) {
  const int i = IndexOf(func, pcount, acount);
  // Gives false when no rule has that key; the short-circuit keeps Remove(-1) from running.
  return i >= 0 && Remove(i);
}

bool TDerivativeContext::Remove(int index) { return FFunctions.RemoveAt(index); }

void TDerivativeContext::Clear() { FFunctions.Clear(); }

namespace {

TDerivativeList DiscoverDerivatives() {
  return TRuleRegistry<TFunctionalDerivative, TFunctionRuleKeying>::DiscoverList(
      TFunctionalDerivative::StaticClass());
}

TDiscoveryCache<TDerivativeList>& SharedDerivatives() {
  // A function-local static, so the cache is built on first use with DiscoverDerivatives as the
  // way to fill it.
  static TDiscoveryCache<TDerivativeList> cache(&DiscoverDerivatives);
  return cache;
}

// The index of the last shared list handed out.
std::shared_ptr<const TDerivativeIndex>& SharedIndex() {
  // One index for the process, replaced whenever FindDerivatives receives a list other than the
  // one it covers.
  static std::shared_ptr<const TDerivativeIndex> index;
  return index;
}

}  // namespace

TAutoDerivativeContext::TAutoDerivativeContext() { UpdateDefault(); }

void TAutoDerivativeContext::FindDerivatives() {
  std::shared_ptr<TDerivativeList> list = SharedDerivatives().Get();
  std::shared_ptr<const TDerivativeIndex>& index = SharedIndex();
  // A new index is built only for a list that the current index does not cover. Each context keeps
  // its own shared_ptr, so an older index stays alive while any context still holds it.
  if (list && (!index || index->List != list)) index = std::make_shared<TDerivativeIndex>(list);
  FFunctions.Share(std::move(list), &DiscoverDerivatives);
  // If the cache returned null, the index stays as it was, and GetValues' identity check decides
  // whether it applies.
  FSharedIndex = index;
}

// Only the effect of Get on the cache is wanted here; the returned list is dropped.
void DerivativeRegistryStartup() { SharedDerivatives().Get(); }

void DerivativeRegistryShutdown() {
  // The index is reset before the cache, releasing its own hold on the list that its raw rule
  // pointers point into.
  SharedIndex().reset();
  SharedDerivatives().Reset();
}

// Registers all ten rule and context classes defined in this file by their StaticClass.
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
