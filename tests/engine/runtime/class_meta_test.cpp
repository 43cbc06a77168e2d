/*
 * Tests class metadata: names, parents, InheritsFrom, construction through Create, and class-level
 * operations found by name on a class or its ancestors. Three small classes are declared and
 * registered with the ZV_CLASS macros. InheritsFrom is then checked against a plain walk of Parent
 * links, both over every class the program lists and over a chain of twenty classes made at run
 * time.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/class_list.h"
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
  // A static, class-level operation that FindOperation looks up by name. TRoot does not declare
  // it.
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
  // TInheritsRealized declares nothing itself, so the operation is found through its parent
  // TRealizedLeaf.
  auto* op = TInheritsRealized::StaticClass()->FindOperation(u"IsRealized");
  ASSERT_NE(op, nullptr);
  EXPECT_TRUE(op->Call());
}

// The ancestry answered by depth must be the one the chain of parents gives, for every pair of
// the program's classes (some hundreds, at many depths) and for the root and nothing.
TEST(ClassMeta, AncestryByDepthAgreesWithTheChainOfParentsForEveryPairOfClasses) {
  // Reference answer: walk Parent links from c until null. A class therefore counts as its own
  // ancestor, and nullptr never matches.
  const auto byChain = [](TClass c, TClass ancestor) {
    for (; c != nullptr; c = c->Parent)
      if (c == ancestor) return true;
    return false;
  };
  TClassArray classes = ProgramClasses();
  classes.push_back(TObject::StaticClass());
  classes.push_back(TInheritsRealized::StaticClass());
  classes.push_back(TRoot::StaticClass());
  ASSERT_GT(classes.size(), 100u) << "the engine's classes are listed at start-up";
  int related = 0;
  for (TClass c : classes) {
    EXPECT_FALSE(c->InheritsFrom(nullptr));
    for (TClass a : classes) {
      ASSERT_EQ(c->InheritsFrom(a), byChain(c, a)) << ToUtf8(c->Name) << " / " << ToUtf8(a->Name);
      related += byChain(c, a) ? 1 : 0;
    }
  }
  // Self-pairs alone give exactly classes.size() matches, so exceeding that proves real ancestor
  // pairs were compared too.
  EXPECT_GT(related, static_cast<int>(classes.size()));
}

// A chain deeper than the ancestors kept inside the metadata is still answered in full.
TEST(ClassMeta, AncestryOfAChainDeeperThanTheKeptAncestors) {
  std::vector<TClass> chain = {TObject::StaticClass()};
  for (int i = 0; i < 20; ++i) {
    // Each new class takes the previous one as parent, so chain[c] descends from chain[a] exactly
    // when a <= c.
    chain.push_back(detail::AllocateClassMeta(("TDeep" + std::to_string(i)).c_str(), chain.back()));
  }
  for (std::size_t a = 0; a < chain.size(); ++a) {
    for (std::size_t c = 0; c < chain.size(); ++c) {
      EXPECT_EQ(chain[c]->InheritsFrom(chain[a]), a <= c) << c << " from " << a;
    }
    EXPECT_FALSE(chain[a]->InheritsFrom(TRoot::StaticClass()));
  }
}
