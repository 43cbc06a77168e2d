#include <gtest/gtest.h>

#include "engine/runtime/object.h"
#include "engine/runtime/value.h"

using namespace engine;

namespace {
class TRoot : public TObject {
  ZV_CLASS_DECL(TRoot)
};
class TRealizedLeaf : public TRoot {
  ZV_CLASS_DECL(TRealizedLeaf)
 public:
  static bool IsRealized() { return true; }
};
class TInheritsRealized : public TRealizedLeaf {
  ZV_CLASS_DECL(TInheritsRealized)
};
ZV_CLASS_DEF(TRoot, TObject)
ZV_CLASS_DEF(TRealizedLeaf, TRoot)
ZV_CLASS_DEF(TInheritsRealized, TRealizedLeaf)
}  // namespace

TEST(ClassMeta, NamesAncestryAndConstruction) {
  TClass c = TInheritsRealized::StaticClass();
  EXPECT_EQ(c->Name, u"TInheritsRealized");
  EXPECT_TRUE(c->InheritsFrom(TRoot::StaticClass()));
  EXPECT_FALSE(TRoot::StaticClass()->InheritsFrom(c));
  auto obj = c->Create();
  ASSERT_TRUE(obj);
  EXPECT_EQ(obj->ClassType(), c);
  EXPECT_EQ(TValue::FromObject(obj.get()).TypeInfo()->Name, u"TInheritsRealized");
}

TEST(ClassMeta, ClassLevelOperationsAreFoundOwnOrInherited) {
  EXPECT_EQ(TRoot::StaticClass()->FindOperation(u"IsRealized"), nullptr);
  auto* op = TInheritsRealized::StaticClass()->FindOperation(u"IsRealized");
  ASSERT_NE(op, nullptr);
  EXPECT_TRUE(op->Call());
}
