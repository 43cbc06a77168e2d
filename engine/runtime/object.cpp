/*
 * Defines TObject's own class reference and the allocator from which every class's metadata and
 * type handle come. FindOperation walks up Parent, so a class's own operation hides an inherited
 * one of the same name.
 */
#include "engine/runtime/object.h"

#include <deque>

#include "engine/runtime/type_info.h"

namespace engine {

const TClassOperation* TClassMeta::FindOperation(UStringView name) const {
  for (TClass c = this; c; c = c->Parent)
    for (const auto& op : c->Operations)
      if (op.Name == name) return &op;
  return nullptr;
}

TClass TObject::StaticClass() {
  static const TClassMeta* meta = detail::AllocateClassMeta("TObject", nullptr);
  return meta;
}

UString TObject::ClassName() const { return ClassType()->Name; }

bool TObject::InheritsFrom(TClass c) const { return ClassType()->InheritsFrom(c); }

namespace detail {
// Metadata lives for the whole process; a deque keeps addresses stable.
TClassMeta* AllocateClassMeta(const char* name, TClass parent) {
  static std::deque<TClassMeta> metas;
  static std::deque<TypeInfo> types;
  TClassMeta& m = metas.emplace_back();
  m.Name = FromUtf8(name);
  m.Parent = parent;
  // The parent's chain is copied and the class appends itself, so Depth is the parent's Depth plus
  // 1: TObject has 1 and a direct child has 2, which InheritsFrom checks at index depth-1.
  if (parent != nullptr) m.Ancestors = parent->Ancestors;
  m.Ancestors.push_back(&m);
  m.Depth = m.Ancestors.size();
  // Classes deeper than NearDepth keep only their first 12 ancestors here; InheritsFrom reads
  // Ancestors for any ancestor deeper than that.
  for (std::size_t i = 0; i < m.Depth && i < TClassMeta::NearDepth; ++i) {
    m.NearAncestors[i] = m.Ancestors[i];
  }
  TypeInfo& t = types.emplace_back();
  t.Name = m.Name;
  t.Kind = TTypeKind::tkClass;
  t.ClassRef = &m;
  m.Type = &t;
  return &m;
}
}  // namespace detail

}  // namespace engine
