// Class discovery over the program's class list, and a small class registry of factories
// keyed by root class (TClassAssembly).
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "engine/runtime/base_types.h"
#include "engine/runtime/object.h"

namespace engine {

// Which classes of the program descend from a class, in the program's class order.
class TClassFinder : public TObject {
  ZV_CLASS_DECL(TClassFinder)
 public:
  // true when `it` inherits from BaseClass and is not BaseClass itself
  static bool IsDescendant(TClass it, TClass BaseClass);
  // Empties `classes`, then lists every proper descendant of BaseClass in class-list order
  // (abstract and generic classes included); answers the number found.
  static int FindAllDescendants(TClass BaseClass, TClassArray& classes);
  // The same, keeping only the classes for which IsAbstract(class, notAbstract) is false.
  static int FindAllDescendants(TClass BaseClass, TClassArray& classes, UStringView notAbstract);
  // true when the class name contains "<" or ">"; false for none
  static bool IsClassGeneric(TClass aClass);
  // true for none or when the class has no class-level operation cMethod (own or
  // inherited); otherwise the negation of that operation's answer.
  static bool IsAbstract(TClass aClass, UStringView cMethod);
  // Does nothing: package lists call it for each of their classes.
  static void InstantiateClass(TClass aClass);
};

// Holds one class reference.
class TClassContainer : public TObject {
  ZV_CLASS_DECL(TClassContainer)
 public:
  TClassContainer() = default;
  explicit TClassContainer(TClass aClass) : Value(aClass) {}
  TClass Value = nullptr;
};

using TClassRegisteredEvent = std::function<void(TClass aClass)>;

// The classes registered under one root class, in registration order.
class TClassFactory : public TObject {
  ZV_CLASS_DECL(TClassFactory)
 public:
  explicit TClassFactory(TClass base = nullptr) : fBaseClass(base) {}

  virtual int IndexOf(TClass aClass) const;
  // false for none, a class outside the root's hierarchy or one already registered
  virtual bool RegisterClass(TClass aClass);
  // false for none or a class not registered
  virtual bool UnRegisterClass(TClass aClass);
  // first registered class with exactly that name; none otherwise
  virtual TClass FindClass(UStringView aName) const;
  // registered classes that are `base` or inherit from it, in registration order
  TClassArray GetDescendants(TClass base) const;

  TClass BaseClass() const { return fBaseClass; }
  int ClassCount() const { return static_cast<int>(fClasses.size()); }
  TClass Classes(int index) const;  // none when out of range

  const TClassRegisteredEvent& OnClassRegistered() const { return fOnClassRegistered; }
  void SetOnClassRegistered(TClassRegisteredEvent e) { fOnClassRegistered = std::move(e); }
  const TClassRegisteredEvent& OnClassUnregistered() const { return fOnClassUnregistered; }
  void SetOnClassUnregistered(TClassRegisteredEvent e) { fOnClassUnregistered = std::move(e); }

 private:
  TClassRegisteredEvent fOnClassRegistered;
  TClassRegisteredEvent fOnClassUnregistered;
  TClass fBaseClass = nullptr;
  TClassArray fClasses;
};

// Non-owning list of factories (the assembly owns them).
using TClassFactories = std::vector<TClassFactory*>;

// A set of factories, one per root class; owns them.
class TClassAssembly : public TObject {
  ZV_CLASS_DECL(TClassAssembly)
 public:
  TClassAssembly() = default;
  ~TClassAssembly() override;

  virtual int IndexOfRoot(TClass root) const;
  // Appends the factory (ignores none) and gives it both events.
  virtual void AddFactory(std::unique_ptr<TClassFactory> factory);
  // Removes and frees the factory; a bad index is ignored.
  virtual void DeleteFactory(int index);
  // Factories whose root is aClass or an ancestor of it, in list order.
  virtual TClassFactories FactoriesFor(TClass aClass) const;
  // The most specific of FactoriesFor(aClass); none when there is no candidate.
  virtual TClassFactory* FactoryFor(TClass aClass) const;
  virtual bool BeginClassHierarchy(TClass RootClass);
  virtual bool RemoveClassHierarchy(TClass RootClass);
  virtual int BeginClassHierarchies(std::initializer_list<TClass> RootClasses);
  virtual int RemoveClassHierarchies(std::initializer_list<TClass> RootClasses);
  virtual bool RegisterClass(TClass aClass);
  virtual int RegisterClasses(std::initializer_list<TClass> classes);
  virtual TClass FindClass(UStringView aName) const;
  virtual TClass FindClass(TClass Root, UStringView aName) const;
  virtual TClass FindClass(bool ByInheritance, TClass Root, UStringView aName) const;
  virtual TClass FindClass(std::initializer_list<TClass> Roots, UStringView aName) const;
  virtual TClassFactory* FindFactory(TClass Root) const;
  virtual TClassFactories FindFactories(TClass Base) const;
  TClassArray GetDescendants(TClass base) const;

  int FactoryCount() const { return static_cast<int>(fFactories.size()); }
  TClassFactory* Factories(int index) const;  // none when out of range

  const TClassRegisteredEvent& OnClassRegistered() const { return fOnClassRegistered; }
  void SetOnClassRegistered(TClassRegisteredEvent e);
  const TClassRegisteredEvent& OnClassUnregistered() const { return fOnClassUnregistered; }
  void SetOnClassUnregistered(TClassRegisteredEvent e);

 private:
  TClassRegisteredEvent fOnClassRegistered;
  TClassRegisteredEvent fOnClassUnregistered;
  std::vector<std::unique_ptr<TClassFactory>> fFactories;
};

// The process-wide assembly, alive between ClassFinderStartup and ClassFinderShutdown.
TClassAssembly* ClassAssembly();
void ClassFinderStartup();
void ClassFinderShutdown();

}  // namespace engine
