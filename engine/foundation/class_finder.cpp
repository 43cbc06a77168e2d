/*
 * Finds and groups classes by ancestry. TClassFinder answers descent and abstractness questions
 * over ProgramClasses. A TClassFactory holds the registered classes under one base class; it
 * refuses duplicates and classes outside that base, and it calls its callbacks on each change. A
 * TClassAssembly owns one factory per root, hands each class to the factory of its most specific
 * root, and searches its factories in the order they were added. The assembly's two callbacks are
 * copied into every factory when it is added and again whenever a callback is set. The
 * process-wide assembly exists only between ClassFinderStartup and ClassFinderShutdown; outside
 * that span ClassAssembly returns null.
 */
#include "engine/foundation/class_finder.h"

#include <algorithm>

#include "engine/foundation/base_utilities.h"
#include "engine/runtime/class_list.h"

namespace engine {

ZV_CLASS_DEF(TClassFinder, TObject)
ZV_CLASS_DEF(TClassContainer, TObject)
ZV_CLASS_DEF(TClassFactory, TObject)
ZV_CLASS_DEF(TClassAssembly, TObject)

// TClassFinder

bool TClassFinder::IsDescendant(TClass it, TClass BaseClass) {
  // Descent is strict: a class is not its own descendant, and a null on either side answers false.
  return it && BaseClass && it != BaseClass && it->InheritsFrom(BaseClass);
}

int TClassFinder::FindAllDescendants(TClass BaseClass, TClassArray& classes) {
  classes.clear();
  for (TClass c : ProgramClasses())
    if (IsDescendant(c, BaseClass)) classes.push_back(c);
  return static_cast<int>(classes.size());
}

int TClassFinder::FindAllDescendants(TClass BaseClass, TClassArray& classes,
                                     UStringView notAbstract) {
  classes.clear();
  // notAbstract names an operation: IsAbstract counts a class as abstract when it lacks that
  // operation, when the operation has no call, or when the call answers false.
  for (TClass c : ProgramClasses())
    if (IsDescendant(c, BaseClass) && !IsAbstract(c, notAbstract)) classes.push_back(c);
  return static_cast<int>(classes.size());
}

bool TClassFinder::IsClassGeneric(TClass aClass) {
  // Any '<' or '>' in the name counts as generic, as in "TArray<TFloat>".
  return aClass && aClass->Name.find_first_of(u"<>") != UString::npos;
}

bool TClassFinder::IsAbstract(TClass aClass, UStringView cMethod) {
  if (!aClass) return true;
  const TClassOperation* op = aClass->FindOperation(cMethod);
  if (!op || !op->Call) return true;
  return !op->Call();
}

void TClassFinder::InstantiateClass(TClass) {}

// TClassFactory

int TClassFactory::IndexOf(TClass aClass) const {
  auto it = std::find(fClasses.begin(), fClasses.end(), aClass);
  return it == fClasses.end() ? -1 : static_cast<int>(it - fClasses.begin());
}

bool TClassFactory::RegisterClass(TClass aClass) {
  // A null class, a class outside the base's line, or a class already held is refused before the
  // list changes.
  if (!aClass || !aClass->InheritsFrom(fBaseClass) || IndexOf(aClass) >= 0) return false;
  fClasses.push_back(aClass);
  // The callback runs only after the class is in the list, so a handler sees it in Classes and
  // FindClass.
  if (fOnClassRegistered) fOnClassRegistered(aClass);
  return true;
}

bool TClassFactory::UnRegisterClass(TClass aClass) {
  const int i = aClass ? IndexOf(aClass) : -1;
  if (i < 0) return false;
  fClasses.erase(fClasses.begin() + i);
  if (fOnClassUnregistered) fOnClassUnregistered(aClass);
  return true;
}

TClass TClassFactory::FindClass(UStringView aName) const {
  return FindClassByName(aName, fClasses);
}

TClassArray TClassFactory::GetDescendants(TClass base) const {
  TClassArray result;
  // A null base gives an empty result.
  for (TClass c : fClasses)
    if (base && c->InheritsFrom(base)) result.push_back(c);
  return result;
}

TClass TClassFactory::Classes(int index) const {
  return index >= 0 && index < ClassCount() ? fClasses[index] : nullptr;
}

// TClassAssembly

TClassAssembly::~TClassAssembly() = default;

int TClassAssembly::IndexOfRoot(TClass root) const {
  for (std::size_t i = 0; i < fFactories.size(); ++i)
    if (fFactories[i]->BaseClass() == root) return static_cast<int>(i);
  return -1;
}

void TClassAssembly::AddFactory(std::unique_ptr<TClassFactory> factory) {
  if (!factory) return;
  // A factory takes the assembly's current callbacks when it is added, so handlers set beforehand
  // reach it too.
  factory->SetOnClassRegistered(fOnClassRegistered);
  factory->SetOnClassUnregistered(fOnClassUnregistered);
  fFactories.push_back(std::move(factory));
}

void TClassAssembly::DeleteFactory(int index) {
  if (index < 0 || index >= FactoryCount()) return;
  // Erasing the owning pointer destroys the factory, and every later factory's index drops by one.
  fFactories.erase(fFactories.begin() + index);
}

TClassFactories TClassAssembly::FactoriesFor(TClass aClass) const {
  TClassFactories result;
  if (!aClass) return result;
  for (const auto& f : fFactories)
    if (f->BaseClass() && aClass->InheritsFrom(f->BaseClass())) result.push_back(f.get());
  return result;
}

TClassFactory* TClassAssembly::FactoryFor(TClass aClass) const {
  // Example: with roots A and B, where B descends from A, a class under B has both factories as
  // candidates. A's factory is passed over because B descends from A, so B's factory is chosen.
  // When candidate roots are unrelated, the first one added wins.
  const TClassFactories candidates = FactoriesFor(aClass);
  for (TClassFactory* f : candidates) {
    // the most specific root: no other candidate's root descends from this one
    bool mostSpecific = true;
    for (TClassFactory* g : candidates)
      if (g != f && TClassFinder::IsDescendant(g->BaseClass(), f->BaseClass())) {
        mostSpecific = false;
        break;
      }
    if (mostSpecific) return f;
  }
  return nullptr;
}

bool TClassAssembly::BeginClassHierarchy(TClass RootClass) {
  // A null root or a root that already has a factory is refused, so each root has at most one
  // factory.
  if (!RootClass || IndexOfRoot(RootClass) >= 0) return false;
  AddFactory(std::make_unique<TClassFactory>(RootClass));
  return true;
}

bool TClassAssembly::RemoveClassHierarchy(TClass RootClass) {
  const int i = RootClass ? IndexOfRoot(RootClass) : -1;
  if (i < 0) return false;
  DeleteFactory(i);
  return true;
}

int TClassAssembly::BeginClassHierarchies(std::initializer_list<TClass> RootClasses) {
  int n = 0;
  // Only roots actually added are counted; a duplicate within the list counts once.
  for (TClass c : RootClasses)
    if (BeginClassHierarchy(c)) ++n;
  return n;
}

int TClassAssembly::RemoveClassHierarchies(std::initializer_list<TClass> RootClasses) {
  int n = 0;
  for (TClass c : RootClasses)
    if (RemoveClassHierarchy(c)) ++n;
  return n;
}

bool TClassAssembly::RegisterClass(TClass aClass) {
  TClassFactory* f = FactoryFor(aClass);
  // Answers false when no factory's root is an ancestor of the class, or when that factory refuses
  // it.
  return f && f->RegisterClass(aClass);
}

int TClassAssembly::RegisterClasses(std::initializer_list<TClass> classes) {
  int n = 0;
  for (TClass c : classes)
    if (RegisterClass(c)) ++n;
  return n;
}

TClass TClassAssembly::FindClass(UStringView aName) const {
  // The first factory in adding order that holds the name wins, so a name registered under two
  // roots resolves to the earlier factory.
  for (const auto& f : fFactories)
    if (TClass c = f->FindClass(aName)) return c;
  return nullptr;
}

TClass TClassAssembly::FindClass(TClass Root, UStringView aName) const {
  TClassFactory* f = FindFactory(Root);
  return f ? f->FindClass(aName) : nullptr;
}

TClass TClassAssembly::FindClass(bool ByInheritance, TClass Root, UStringView aName) const {
  if (!Root) return nullptr;
  for (const auto& f : fFactories) {
    // With ByInheritance set, factories whose root descends from Root are searched as well, in
    // adding order.
    const bool matches = f->BaseClass() == Root ||
                         (ByInheritance && TClassFinder::IsDescendant(f->BaseClass(), Root));
    if (!matches) continue;
    if (TClass c = f->FindClass(aName)) return c;
  }
  return nullptr;
}

TClass TClassAssembly::FindClass(std::initializer_list<TClass> Roots, UStringView aName) const {
  for (TClass root : Roots)
    if (TClass c = FindClass(root, aName)) return c;
  return nullptr;
}

TClassFactory* TClassAssembly::FindFactory(TClass Root) const {
  const int i = Root ? IndexOfRoot(Root) : -1;
  return i < 0 ? nullptr : fFactories[i].get();
}

TClassFactories TClassAssembly::FindFactories(TClass Base) const {
  TClassFactories result;
  if (!Base) return result;
  for (const auto& f : fFactories)
    if (f->BaseClass() && f->BaseClass()->InheritsFrom(Base)) result.push_back(f.get());
  return result;
}

TClassArray TClassAssembly::GetDescendants(TClass base) const {
  TClassArray result;
  // The results are concatenated factory by factory, so a class held by two factories appears
  // twice.
  for (const auto& f : fFactories) AppendClasses(f->GetDescendants(base), result);
  return result;
}

TClassFactory* TClassAssembly::Factories(int index) const {
  return index >= 0 && index < FactoryCount() ? fFactories[index].get() : nullptr;
}

void TClassAssembly::SetOnClassRegistered(TClassRegisteredEvent e) {
  fOnClassRegistered = std::move(e);
  // Setting a callback also replaces it in every factory already added.
  for (const auto& f : fFactories) f->SetOnClassRegistered(fOnClassRegistered);
}

void TClassAssembly::SetOnClassUnregistered(TClassRegisteredEvent e) {
  fOnClassUnregistered = std::move(e);
  for (const auto& f : fFactories) f->SetOnClassUnregistered(fOnClassUnregistered);
}

// The process-wide assembly

namespace {
std::unique_ptr<TClassAssembly>& GlobalAssembly() {
  // The function-local static exists from first use; it stays null until startup.
  static std::unique_ptr<TClassAssembly> assembly;
  return assembly;
}
}  // namespace

TClassAssembly* ClassAssembly() { return GlobalAssembly().get(); }

// Startup replaces any assembly already present, destroying it together with its factories.
void ClassFinderStartup() { GlobalAssembly() = std::make_unique<TClassAssembly>(); }

void ClassFinderShutdown() { GlobalAssembly().reset(); }

}  // namespace engine
