// Objects with class references: every engine class that the registries discover, or whose
// class name or ancestry is asked at run time, derives from TObject and carries class metadata.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/ustring.h"

namespace engine {

class TObject;
struct TClassMeta;
struct TypeInfo;

// A class reference: a pointer to the one metadata object of a class.
using TClass = const TClassMeta*;
using TClassArray = std::vector<TClass>;

// A named class-level test such as IsRealized, called through the class reference.
struct TClassOperation {
  std::u16string Name;
  std::function<bool()> Call;
};

struct TClassMeta {
  UString Name;
  TClass Parent = nullptr;
  // Parameterless constructor through the class reference; empty for abstract classes.
  std::function<std::unique_ptr<TObject>()> Create;
  // Class-level Boolean operations declared on this class itself (inherited ones are found
  // by walking Parent).
  std::vector<TClassOperation> Operations;
  // The type handle of the class, for dynamic values holding its objects.
  const TypeInfo* Type = nullptr;

  // The classes from the root down to this one, itself last. The kind tests of the tree
  // passes ask "inherits from" many times per node: one look-up at the ancestor's depth
  // answers it instead of a walk up the chain.
  std::vector<TClass> Ancestors;
  // Ancestors.size(), 0 for metadata not made by AllocateClassMeta.
  std::size_t Depth = 0;
  // The first ancestors again, inside the metadata: the test then reads no further memory.
  static constexpr std::size_t NearDepth = 12;
  std::array<TClass, NearDepth> NearAncestors{};

  // true for itself too
  bool InheritsFrom(TClass ancestor) const {
    if (ancestor == nullptr) return false;
    const std::size_t depth = ancestor->Depth;
    if (depth == 0 || depth > Depth) return false;
    return (depth <= NearDepth ? NearAncestors[depth - 1] : Ancestors[depth - 1]) == ancestor;
  }
  // The nearest class-level operation of that name, own or inherited; nullptr when none.
  const TClassOperation* FindOperation(UStringView name) const;
};

class TObject {
 public:
  virtual ~TObject() = default;
  static TClass StaticClass();
  virtual TClass ClassType() const { return StaticClass(); }
  UString ClassName() const;
  bool InheritsFrom(TClass c) const;
};

// Builds the metadata of class C with parent P. A class that declares `static bool
// IsRealized()` (itself or through a parent) gets it as a class-level operation; a
// default-constructible concrete class gets its constructor.
template <class C>
TClassMeta* NewClassMeta(const char* name, TClass parent);

namespace detail {
TClassMeta* AllocateClassMeta(const char* name, TClass parent);
}

template <class C>
TClassMeta* NewClassMeta(const char* name, TClass parent) {
  TClassMeta* m = detail::AllocateClassMeta(name, parent);
  if constexpr (!std::is_abstract_v<C> && std::is_default_constructible_v<C>) {
    m->Create = [] { return std::unique_ptr<TObject>(new C()); };
  }
  if constexpr (requires {
                  { C::IsRealized() } -> std::convertible_to<bool>;
                }) {
    m->Operations.push_back({u"IsRealized", [] { return static_cast<bool>(C::IsRealized()); }});
  }
  return m;
}

}  // namespace engine

// Declares the class reference of a class derived from TObject.
#define ZV_CLASS_DECL(Name)              \
 public:                                 \
  static ::engine::TClass StaticClass(); \
  ::engine::TClass ClassType() const override { return StaticClass(); }

// Defines the class reference of `Name` (a descendant of `Parent`). Extra class-level
// operations can be added in the optional block, which sees the metadata as `meta`.
#define ZV_CLASS_DEF(Name, Parent)                                  \
  ::engine::TClass Name::StaticClass() {                            \
    static const ::engine::TClassMeta* meta =                       \
        ::engine::NewClassMeta<Name>(#Name, Parent::StaticClass()); \
    return meta;                                                    \
  }
