/*
 * Exercises class discovery and registration over a small test hierarchy added to the runtime's
 * program class list. TClassFinder walks that list to find descendants, optionally keeping only
 * classes whose named class-level test answers true. TClassFactory keeps the registered classes
 * under one base and reports additions and removals through callbacks. TClassAssembly holds
 * several factories and sends each class to the factory whose base is nearest to it. The fixture
 * registers the family once per suite in a fixed interleaved order, and the expected order of
 * found classes follows that list.
 */
#include "engine/foundation/class_finder.h"

#include <gtest/gtest.h>

#include "engine/runtime/class_list.h"
#include "engine/runtime/exceptions.h"

namespace engine {
namespace {

// A small family: TDiscRoot declares no IsRealized; TDiscMid answers false, TDiscLeafA true,
// TDiscLeafC inherits TDiscLeafA's answer; TDiscLeafB has none at all.
class TDiscRoot : public TObject {
  ZV_CLASS_DECL(TDiscRoot)
};
class TDiscMid : public TDiscRoot {
  ZV_CLASS_DECL(TDiscMid)
 public:
  // This is the static test the finder asks for by name. Answering false makes TDiscMid count as
  // abstract.
  static bool IsRealized() { return false; }
};
class TDiscLeafA : public TDiscMid {
  ZV_CLASS_DECL(TDiscLeafA)
 public:
  static bool IsRealized() { return true; }
};
class TDiscLeafB : public TDiscRoot {
  ZV_CLASS_DECL(TDiscLeafB)
};
class TDiscLeafC : public TDiscLeafA {
  ZV_CLASS_DECL(TDiscLeafC)
};
class TDiscOther : public TObject {
  ZV_CLASS_DECL(TDiscOther)
};
// Each definition pairs a class with its parent. These links make TDiscLeafC a descendant of
// TDiscRoot in the checks below.
ZV_CLASS_DEF(TDiscRoot, TObject)
ZV_CLASS_DEF(TDiscMid, TDiscRoot)
ZV_CLASS_DEF(TDiscLeafA, TDiscMid)
ZV_CLASS_DEF(TDiscLeafB, TDiscRoot)
ZV_CLASS_DEF(TDiscLeafC, TDiscLeafA)
ZV_CLASS_DEF(TDiscOther, TObject)

// A generic instance (named with angle brackets) that answers true.
TClass GenericLeaf() {
  // The static initialiser builds the metadata on the first call only, so every call returns the
  // same pointer and the arrays below can compare it by identity. The test is added as a named
  // operation, under the same name as the declared statics.
  static TClassMeta* meta = [] {
    TClassMeta* m = detail::AllocateClassMeta("TDiscGeneric<TFloat>", TDiscMid::StaticClass());
    m->Operations.push_back({u"IsRealized", [] { return true; }});
    return m;
  }();
  return meta;
}

// A class whose class-level test raises.
TClass ThrowingLeaf() {
  static TClassMeta* meta = [] {
    TClassMeta* m = detail::AllocateClassMeta("TDiscThrowing", TDiscRoot::StaticClass());
    // This test throws instead of answering. The class is never registered in the fixture, so it
    // never appears in the descendant lists.
    m->Operations.push_back({u"IsRealized", []() -> bool { throw EAbstractError(u"asked"); }});
    return m;
  }();
  return meta;
}

class ClassFinderTest : public ::testing::Test {
 protected:
  // The list order is Other, LeafA, Root, Mid, Generic, LeafB, LeafC. Results follow this order,
  // not depth, which is why LeafA comes before Mid.
  static void SetUpTestSuite() {
    // a fixed order of the program's list, with the family interleaved with other classes
    for (TClass c : {TDiscOther::StaticClass(), TDiscLeafA::StaticClass(), TDiscRoot::StaticClass(),
                     TDiscMid::StaticClass(), GenericLeaf(), TDiscLeafB::StaticClass(),
                     TDiscLeafC::StaticClass()})
      RegisterProgramClass(c);
  }
};

TEST_F(ClassFinderTest, FindAllDescendantsListsProperDescendantsInClassListOrder) {
  // The count 5 covers the proper descendants only: TDiscRoot itself and the unrelated TDiscOther
  // are absent from the result.
  TClassArray found = {TDiscOther::StaticClass()};  // emptied first
  EXPECT_EQ(TClassFinder::FindAllDescendants(TDiscRoot::StaticClass(), found), 5);
  const TClassArray expected = {TDiscLeafA::StaticClass(), TDiscMid::StaticClass(), GenericLeaf(),
                                TDiscLeafB::StaticClass(), TDiscLeafC::StaticClass()};
  EXPECT_EQ(found, expected);
  // A second search gives the same array, so results do not depend on earlier calls.
  TClassArray again;
  TClassFinder::FindAllDescendants(TDiscRoot::StaticClass(), again);
  EXPECT_EQ(again, found);

  // A leaf with no descendants returns 0 and leaves the array empty. A null class also returns 0.
  EXPECT_EQ(TClassFinder::FindAllDescendants(TDiscLeafC::StaticClass(), found), 0);
  EXPECT_TRUE(found.empty());
  EXPECT_EQ(TClassFinder::FindAllDescendants(nullptr, found), 0);
}

TEST_F(ClassFinderTest, FindAllDescendantsCanKeepOnlyRealizedClasses) {
  TClassArray found;
  // LeafA and Generic answer true, LeafC inherits LeafA's true, Mid answers false and LeafB has no
  // test, so 3 of the 5 remain.
  EXPECT_EQ(TClassFinder::FindAllDescendants(TDiscRoot::StaticClass(), found, u"IsRealized"), 3);
  EXPECT_EQ(found,
            (TClassArray{TDiscLeafA::StaticClass(), GenericLeaf(), TDiscLeafC::StaticClass()}));
}

// A class is not its own descendant, and null on either side gives false.
TEST_F(ClassFinderTest, IsDescendantIsProper) {
  EXPECT_TRUE(TClassFinder::IsDescendant(TDiscLeafC::StaticClass(), TDiscRoot::StaticClass()));
  EXPECT_FALSE(TClassFinder::IsDescendant(TDiscRoot::StaticClass(), TDiscRoot::StaticClass()));
  EXPECT_FALSE(TClassFinder::IsDescendant(TDiscRoot::StaticClass(), TDiscLeafC::StaticClass()));
  EXPECT_FALSE(TClassFinder::IsDescendant(nullptr, TDiscRoot::StaticClass()));
  EXPECT_FALSE(TClassFinder::IsDescendant(TDiscRoot::StaticClass(), nullptr));
}

TEST_F(ClassFinderTest, IsClassGeneric) {
  EXPECT_TRUE(TClassFinder::IsClassGeneric(GenericLeaf()));
  EXPECT_FALSE(TClassFinder::IsClassGeneric(TDiscLeafA::StaticClass()));
  EXPECT_FALSE(TClassFinder::IsClassGeneric(nullptr));
}

TEST_F(ClassFinderTest, IsAbstractAsksTheNamedClassLevelTest) {
  // A class is abstract when it is null, has no test of that name, or its test answers false. An
  // inherited answer counts, as TDiscLeafC shows.
  EXPECT_TRUE(TClassFinder::IsAbstract(nullptr, u"IsRealized"));
  EXPECT_TRUE(TClassFinder::IsAbstract(TDiscRoot::StaticClass(), u"IsRealized"));
  EXPECT_TRUE(TClassFinder::IsAbstract(TDiscLeafB::StaticClass(), u"IsRealized"));
  EXPECT_TRUE(TClassFinder::IsAbstract(TDiscMid::StaticClass(), u"IsRealized"));
  EXPECT_FALSE(TClassFinder::IsAbstract(TDiscLeafA::StaticClass(), u"IsRealized"));
  EXPECT_FALSE(TClassFinder::IsAbstract(TDiscLeafC::StaticClass(), u"IsRealized"));  // inherited
  // The name must match case-sensitively. "isrealized" is not found, so TDiscLeafA is reported
  // abstract under it.
  EXPECT_TRUE(TClassFinder::IsAbstract(TDiscLeafA::StaticClass(), u"isrealized"));
  EXPECT_THROW(TClassFinder::IsAbstract(ThrowingLeaf(), u"IsRealized"), EAbstractError);
  TClassFinder::InstantiateClass(TDiscLeafA::StaticClass());  // does nothing, never fails
}

// A factory based on TDiscRoot accepts its base and descendants. A duplicate, an unrelated class
// or null returns false and fires no callback, and callbacks fire once per accepted class in
// registration order.
TEST(ClassFactory, RegistersClassesOfItsHierarchyOnce) {
  TClassFactory factory(TDiscRoot::StaticClass());
  TClassArray registered, unregistered;
  factory.SetOnClassRegistered([&](TClass c) { registered.push_back(c); });
  factory.SetOnClassUnregistered([&](TClass c) { unregistered.push_back(c); });

  EXPECT_TRUE(factory.RegisterClass(TDiscLeafA::StaticClass()));
  EXPECT_FALSE(factory.RegisterClass(TDiscLeafA::StaticClass()));
  EXPECT_FALSE(factory.RegisterClass(TDiscOther::StaticClass()));
  EXPECT_FALSE(factory.RegisterClass(nullptr));
  EXPECT_TRUE(factory.RegisterClass(TDiscRoot::StaticClass()));
  EXPECT_TRUE(factory.RegisterClass(TDiscLeafC::StaticClass()));
  EXPECT_EQ(factory.ClassCount(), 3);
  EXPECT_EQ(registered, (TClassArray{TDiscLeafA::StaticClass(), TDiscRoot::StaticClass(),
                                     TDiscLeafC::StaticClass()}));
  // Indexes follow registration order (LeafA 0, Root 1, LeafC 2). Out-of-range indexes return null
  // rather than throwing.
  EXPECT_EQ(factory.IndexOf(TDiscRoot::StaticClass()), 1);
  EXPECT_EQ(factory.Classes(2), TDiscLeafC::StaticClass());
  EXPECT_EQ(factory.Classes(3), nullptr);
  EXPECT_EQ(factory.Classes(-1), nullptr);

  // Names are looked up among registered classes only. TDiscLeafB belongs to the hierarchy but was
  // never registered.
  EXPECT_EQ(factory.FindClass(u"TDiscLeafC"), TDiscLeafC::StaticClass());
  EXPECT_EQ(factory.FindClass(u"TDiscLeafB"), nullptr);
  // Descendants are the registered proper descendants of the given class, in registration order.
  EXPECT_EQ(factory.GetDescendants(TDiscMid::StaticClass()),
            (TClassArray{TDiscLeafA::StaticClass(), TDiscLeafC::StaticClass()}));

  // Removing an absent or null class returns false and fires no callback.
  EXPECT_TRUE(factory.UnRegisterClass(TDiscLeafA::StaticClass()));
  EXPECT_FALSE(factory.UnRegisterClass(TDiscLeafA::StaticClass()));
  EXPECT_FALSE(factory.UnRegisterClass(nullptr));
  EXPECT_EQ(unregistered, (TClassArray{TDiscLeafA::StaticClass()}));
  EXPECT_EQ(factory.Classes(0), TDiscRoot::StaticClass());  // later classes moved up
  EXPECT_EQ(factory.IndexOf(TDiscLeafA::StaticClass()), -1);
}

// A root given twice makes only one factory, so three roots return 2. A null root is refused.
TEST(ClassAssembly, RegistersInTheMostSpecificFactory) {
  TClassAssembly assembly;
  EXPECT_EQ(assembly.BeginClassHierarchies(
                {TDiscRoot::StaticClass(), TDiscMid::StaticClass(), TDiscRoot::StaticClass()}),
            2);
  EXPECT_FALSE(assembly.BeginClassHierarchy(nullptr));
  EXPECT_EQ(assembly.FactoryCount(), 2);
  EXPECT_EQ(assembly.IndexOfRoot(TDiscMid::StaticClass()), 1);

  // TDiscLeafC lies under both roots, so two factories qualify, and the nearest base, TDiscMid, is
  // chosen. TDiscOther fits no root and gets null.
  EXPECT_EQ(assembly.FactoriesFor(TDiscLeafC::StaticClass()).size(), 2u);
  EXPECT_EQ(assembly.FactoryFor(TDiscLeafC::StaticClass())->BaseClass(), TDiscMid::StaticClass());
  EXPECT_EQ(assembly.FactoryFor(TDiscLeafB::StaticClass())->BaseClass(), TDiscRoot::StaticClass());
  EXPECT_EQ(assembly.FactoryFor(TDiscOther::StaticClass()), nullptr);

  // Only new registrations count. LeafC and LeafB succeed, Other fits no factory and the second
  // LeafC is a duplicate, so the total is 2. LeafC goes only into TDiscMid's factory.
  EXPECT_EQ(assembly.RegisterClasses({TDiscLeafC::StaticClass(), TDiscLeafB::StaticClass(),
                                      TDiscOther::StaticClass(), TDiscLeafC::StaticClass()}),
            2);
  EXPECT_EQ(assembly.FindFactory(TDiscMid::StaticClass())->Classes(0), TDiscLeafC::StaticClass());
  EXPECT_EQ(assembly.FindFactory(TDiscRoot::StaticClass())->Classes(0), TDiscLeafB::StaticClass());
  // Factories are found by exact root. TDiscLeafA is no root.
  EXPECT_EQ(assembly.FindFactory(TDiscLeafA::StaticClass()), nullptr);

  // look-ups by name
  EXPECT_EQ(assembly.FindClass(u"TDiscLeafC"), TDiscLeafC::StaticClass());
  EXPECT_EQ(assembly.FindClass(u"TDiscMissing"), nullptr);
  // The root-scoped search looks only in that root's factory, which lacks TDiscLeafC. The Boolean
  // form with true still finds it from TDiscRoot, while false behaves like the root-only search.
  EXPECT_EQ(assembly.FindClass(TDiscRoot::StaticClass(), u"TDiscLeafC"), nullptr);
  EXPECT_EQ(assembly.FindClass(TDiscMid::StaticClass(), u"TDiscLeafC"), TDiscLeafC::StaticClass());
  EXPECT_EQ(assembly.FindClass(false, TDiscRoot::StaticClass(), u"TDiscLeafC"), nullptr);
  EXPECT_EQ(assembly.FindClass(true, TDiscRoot::StaticClass(), u"TDiscLeafC"),
            TDiscLeafC::StaticClass());
  // The array form finds the class through TDiscMid's factory, even though TDiscLeafA has no
  // factory.
  EXPECT_EQ(assembly.FindClass({TDiscLeafA::StaticClass(), TDiscMid::StaticClass()}, u"TDiscLeafC"),
            TDiscLeafC::StaticClass());
  // Two factories are reported for TDiscRoot and only its own for TDiscMid. Descendants gather
  // across factories: LeafB from Root's, LeafC from Mid's.
  EXPECT_EQ(assembly.FindFactories(TDiscRoot::StaticClass()).size(), 2u);
  EXPECT_EQ(assembly.FindFactories(TDiscMid::StaticClass()).size(), 1u);
  EXPECT_EQ(assembly.GetDescendants(TDiscRoot::StaticClass()),
            (TClassArray{TDiscLeafB::StaticClass(), TDiscLeafC::StaticClass()}));

  // Removing a hierarchy also drops its classes from name look-ups, and a second removal returns
  // false.
  EXPECT_TRUE(assembly.RemoveClassHierarchy(TDiscMid::StaticClass()));
  EXPECT_FALSE(assembly.RemoveClassHierarchy(TDiscMid::StaticClass()));
  EXPECT_EQ(assembly.FindClass(u"TDiscLeafC"), nullptr);
  // Only removals that take place are counted: TDiscMid is already gone, so the result is 1 and no
  // factories remain.
  EXPECT_EQ(assembly.RemoveClassHierarchies({TDiscRoot::StaticClass(), TDiscMid::StaticClass()}),
            1);
  EXPECT_EQ(assembly.FactoryCount(), 0);
}

// The handler set on the assembly reaches the TDiscRoot factory made before it and the TDiscMid
// factory made after. LeafB lands in the first and LeafA in the second, and both are seen in
// order.
TEST(ClassAssembly, EventsReachEveryFactory) {
  TClassAssembly assembly;
  assembly.BeginClassHierarchy(TDiscRoot::StaticClass());
  TClassArray seen;
  assembly.SetOnClassRegistered([&](TClass c) { seen.push_back(c); });
  assembly.BeginClassHierarchy(TDiscMid::StaticClass());  // a later factory gets it too
  assembly.RegisterClass(TDiscLeafB::StaticClass());
  assembly.RegisterClass(TDiscLeafA::StaticClass());
  EXPECT_EQ(seen, (TClassArray{TDiscLeafB::StaticClass(), TDiscLeafA::StaticClass()}));

  assembly.AddFactory(nullptr);  // ignored
  EXPECT_EQ(assembly.FactoryCount(), 2);
  assembly.DeleteFactory(5);  // ignored
  // Deleting index 0 removes TDiscRoot's factory, so TDiscMid's factory moves to index 0.
  assembly.DeleteFactory(0);
  EXPECT_EQ(assembly.FactoryCount(), 1);
  EXPECT_EQ(assembly.Factories(0)->BaseClass(), TDiscMid::StaticClass());
}

// ClassAssembly() returns a non-null instance whose runtime class is TClassAssembly.
TEST(ClassAssembly, OneProcessWideAssemblyExistsAfterStartUp) {
  ASSERT_NE(ClassAssembly(), nullptr);
  EXPECT_EQ(ClassAssembly()->ClassType(), TClassAssembly::StaticClass());
}

}  // namespace
}  // namespace engine
