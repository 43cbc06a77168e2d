/*
 * Implements the shared parts of variables and creators. A variable is made from its class
 * reference by the parameterless constructor and then Initialize, which sets the name and, for
 * scalar and indexed kinds, a first value through the virtual SetValue. A creator makes a variable
 * of its VariableClass and then assigns the given value. ClassReference keeps one instance per
 * creator class, made lazily, for the life of the process.
 */
#include "engine/foundation/variables.h"

#include <map>

#include "engine/foundation/utilities.h"
#include "engine/runtime/class_list.h"

namespace engine {

ZV_CLASS_DEF(TVariable, TObject)
ZV_CLASS_DEF(TScalarVariable, TVariable)
ZV_CLASS_DEF(TIndexedVariable, TVariable)
ZV_CLASS_DEF(TVariableCreator, TObject)

void TVariable::Initialize(const UString& aName) { FName = aName; }

std::unique_ptr<TVariable> TVariable::Create(TVariableClass variableClass, const UString& aName) {
  // The class must have a Create and descend from TVariable; this is what makes the static_cast
  // below sound.
  if (!variableClass || !variableClass->Create ||
      !variableClass->InheritsFrom(TVariable::StaticClass()))
    return nullptr;
  std::unique_ptr<TObject> obj = variableClass->Create();
  std::unique_ptr<TVariable> v(static_cast<TVariable*>(obj.release()));
  // Initialize is virtual, so scalar and indexed kinds also set their first value here.
  v->Initialize(aName);
  return v;
}

UString TVariable::TypeToString() const { return TUtilities::TypeToString(GetValueType()); }

UString TVariable::ToString() const {
  return Name() + u" (" + TypeToString() + u") = " + ValueToString();
}

void TScalarVariable::Initialize(const UString& aName) {
  TVariable::Initialize(aName);
  // Default and SetValue are both virtual, so each kind's own default goes through its own setter.
  SetValue(Default());
}

void TScalarVariable::Initialize(const UString& aName, const TValue& aValue) {
  TVariable::Initialize(aName);
  SetValue(aValue);
}

UString TScalarVariable::ValueToString() const { return TUtilities::SafeToString(FData); }

void TIndexedVariable::Initialize(const UString& aName) {
  TVariable::Initialize(aName);
  SetValue(Default());
}

void TIndexedVariable::Initialize(const UString& aName, const TValue& aValue) {
  TVariable::Initialize(aName);
  SetValue(aValue);
}

std::unique_ptr<TVariable> TVariableCreator::CreateVariable(const UString& aName,
                                                            const TValue& aValue) const {
  // The variable first takes its Default inside Create, and that value is then overwritten by
  // aValue. An unusable class yields nullptr and no assignment.
  std::unique_ptr<TVariable> v = TVariable::Create(VariableClass(), aName);
  if (v) v->SetValue(aValue);
  return v;
}

// Creators are stateless: one instance per class stands for the class itself, made on first
// need and kept for the life of the process.
const TVariableCreator* TVariableCreator::ClassReference(TClass creatorClass) {
  // The checks run before the map is touched, so a refused class never leaves an empty slot
  // behind.
  static std::map<TClass, std::unique_ptr<TVariableCreator>> references;
  if (!creatorClass || !creatorClass->Create ||
      !creatorClass->InheritsFrom(TVariableCreator::StaticClass()))
    return nullptr;
  auto& slot = references[creatorClass];
  // The instance is made only once; every later call for the same class returns the same pointer.
  if (!slot) {
    std::unique_ptr<TObject> obj = creatorClass->Create();
    slot.reset(static_cast<TVariableCreator*>(obj.release()));
  }
  return slot.get();
}

void RegisterVariableClasses() {
  for (TClass c : {TVariable::StaticClass(), TScalarVariable::StaticClass(),
                   TIndexedVariable::StaticClass(), TVariableCreator::StaticClass()})
    RegisterProgramClass(c);
}

}  // namespace engine
