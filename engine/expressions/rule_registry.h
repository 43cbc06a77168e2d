// The plumbing the calculus registries share: an owned list of rules that exists only once it
// is asked for or filled, found by key in insertion order, filled from the program's class list.
// A list filled by discovery is shared by every registry until one of them changes its list.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/foundation/shared_registry.h"
#include "engine/runtime/object.h"
#include "engine/runtime/ustring.h"

namespace engine {

// Discovery shared by the calculus registries: for every proper descendant of root in the
// program's class order that declares an IsRealized of its own or inherited (the roots
// declare none), is not generic and whose IsRealized answers true, one instance made by the
// parameterless constructor is handed to append. An Exception raised for one class leaves
// that class out.
void DiscoverRealizedInstances(TClass root,
                               const std::function<void(std::unique_ptr<TObject>)>& append);

// The key of a function rule: the function name (exact), the parameter count and the argument
// count of the calls it serves.
struct TFunctionRuleKey {
  UString name;
  int pcount;
  int acount;
};

// Keys rules by their function name and counts.
struct TFunctionRuleKeying {
  using TKey = TFunctionRuleKey;
  template <class TRule>
  static TKey KeyOf(const TRule& r) {
    return {r.FunctionName(), r.ParameterCount(), r.ArgumentCount()};
  }
  template <class TRule>
  static bool Matches(const TRule& r, const TKey& k) {
    return r.FunctionName() == k.name && r.ParameterCount() == k.pcount &&
           r.ArgumentCount() == k.acount;
  }
};

// Keys rules by their exact class.
struct TClassKeying {
  using TKey = TClass;
  static TKey KeyOf(const TObject& r) { return r.ClassType(); }
  static bool Matches(const TObject& r, TKey k) { return r.ClassType() == k; }
};

// Owns the rules; TKeying says which key a rule has and whether it matches one. Look-ups skip
// null entries and answer the first rule of a key. The registries call Clear when they go, so
// that the rules are freed from the last to the first. A shared list (Share) is read in place
// and copied, by the discovery that made it, before the first change.
template <class TRule, class TKeying>
class TRuleRegistry {
 public:
  using TList = std::vector<std::unique_ptr<TRule>>;
  using TKey = typename TKeying::TKey;

  TRuleRegistry() = default;  // no list
  ~TRuleRegistry() = default;
  TRuleRegistry(const TRuleRegistry&) = delete;
  TRuleRegistry& operator=(const TRuleRegistry&) = delete;

  // The list to change, created empty when there is none.
  TList& Items() { return FItems.Write(); }
  // The list to read (an empty one when there is none).
  const TList& ReadItems() const {
    static const TList kNone;
    return FItems.Get() ? *FItems.Get() : kNone;
  }
  bool HasList() const { return FItems.Get() != nullptr; }
  // The list is shared read-only with other registries: it cannot change while so.
  bool Shared() const { return FItems.Shared(); }
  int Count() const { return FItems.Get() ? static_cast<int>(FItems.Get()->size()) : 0; }
  // Null for an index out of range.
  TRule* At(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return (*FItems.Get())[static_cast<std::size_t>(index)].get();
  }

  int IndexOf(const TKey& key) const {
    const TList* items = FItems.Get();
    if (!items) return -1;
    for (std::size_t i = 0; i < items->size(); ++i) {
      const TRule* r = (*items)[i].get();
      if (r != nullptr && TKeying::Matches(*r, key)) return static_cast<int>(i);
    }
    return -1;
  }
  // The first rule of the key, or null.
  TRule* Find(const TKey& key) const {
    const int i = IndexOf(key);
    return i < 0 ? nullptr : (*FItems.Get())[static_cast<std::size_t>(i)].get();
  }

  // Appends r and takes it (r becomes null); false, r left with the caller, when r is null or
  // its key is present.
  bool Add(std::unique_ptr<TRule>& r) {
    if (!r) return false;
    if (IndexOf(TKeying::KeyOf(*r)) >= 0) return false;
    Items().push_back(std::move(r));
    return true;
  }
  // Puts r in the place of the rule of its key (freeing that one) or appends it.
  void Set(std::unique_ptr<TRule> r) {
    if (!r) return;
    const int i = IndexOf(TKeying::KeyOf(*r));
    if (i >= 0)
      Items()[static_cast<std::size_t>(i)] = std::move(r);
    else
      Items().push_back(std::move(r));
  }
  bool RemoveAt(int index) {
    if (index < 0 || index >= Count()) return false;
    TList& items = Items();
    items.erase(items.begin() + index);
    return true;
  }
  bool Remove(const TKey& key) {
    const int i = IndexOf(key);
    return i >= 0 && RemoveAt(i);
  }
  // Frees the rules from the last to the first and drops the list.
  void Clear() {
    if (FItems.Get() && !FItems.Shared()) {
      TList& items = FItems.Write();
      while (!items.empty()) items.pop_back();
    }
    FItems.Reset();
  }

  // A new list of one instance of every realized descendant of root that is a TRule, in the
  // program's class order (DiscoverRealizedInstances).
  void Discover(TClass root) {
    Clear();
    FItems.Own(DiscoverList(root));
  }
  static TList DiscoverList(TClass root) {
    TList items;
    DiscoverRealizedInstances(root, [&items](std::unique_ptr<TObject> o) {
      auto* r = dynamic_cast<TRule*>(o.get());
      if (r == nullptr) return;
      o.release();
      items.emplace_back(r);
    });
    return items;
  }
  // The shared list of a discovery (the old list is freed); maker makes an equal list of its
  // own on the first change.
  void Share(std::shared_ptr<TList> items, TList (*maker)()) {
    Clear();
    FItems.Share(std::move(items), maker);
  }

 private:
  TSharedData<TList> FItems;
};

}  // namespace engine
