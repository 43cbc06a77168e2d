// The store of named variables a translator owns, and the creators with which it makes a
// variable of the right kind for a value type. Names compare exactly (case-sensitive, no
// trimming). The set owns its variables, except that Delete hands one back unfreed.
#pragma once

#include <memory>
#include <vector>

#include "engine/foundation/variables.h"

namespace engine {

class TVariableSet : public TObject {
  ZV_CLASS_DECL(TVariableSet)
 public:
  // An empty set with no creators.
  TVariableSet();
  ~TVariableSet() override;
  TVariableSet(const TVariableSet&) = delete;
  TVariableSet& operator=(const TVariableSet&) = delete;

  virtual void InitializeData();
  virtual void InitializeCreators();

  // The first creator, in registration order, whose target type is compatible with TargetType
  // (as the expected type); nullptr for none.
  TVariableCreatorClass FindCreator(PTypeInfo TargetType) const;
  // Position of the first variable of that name; -1 when none.
  int VariableExists(const UString& name) const;
  int GetVariableCount() const { return static_cast<int>(FData.size()); }
  int VariableCount() const { return GetVariableCount(); }
  // Appends v and takes it (v becomes empty); false, leaving v with the caller, for nullptr or
  // a name already held.
  bool Add(std::unique_ptr<TVariable>&& v);
  // By name / by position; nullptr when absent or out of range.
  TVariable* GetValues(const UString& index) const;
  TVariable* GetVariables(int index) const;
  TVariable* Values(const UString& index) const { return GetValues(index); }
  TVariable* Variables(int index) const { return GetVariables(index); }
  // Removes the variable and hands it back (the later ones move down); nullptr when absent.
  std::unique_ptr<TVariable> Delete(const UString& name);
  std::unique_ptr<TVariable> Delete(int index);
  // Columns "Variable", "Name", "Type", "Value", one row per variable in list order.
  UString Print() const;

  const std::vector<std::unique_ptr<TVariable>>& Data() const { return FData; }
  const std::vector<TVariableCreatorClass>& Creators() const { return FCreators; }

 protected:
  std::vector<std::unique_ptr<TVariable>> FData;
  std::vector<TVariableCreatorClass> FCreators;
};

// A set whose creators are every realized variable creator of the program, in class order
// (found once and copied).
class TAutoVariableSet : public TVariableSet {
  ZV_CLASS_DECL(TAutoVariableSet)
 public:
  TAutoVariableSet();
  virtual void UpdateDefault();
};

// Finds the realized variable creators once (start-up, after every creator is registered) and
// forgets them (shut-down).
void VariableCreatorsStartup();
void VariableCreatorsShutdown();

}  // namespace engine
