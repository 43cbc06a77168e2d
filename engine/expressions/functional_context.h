// User functions: named functions of named variables defined by a formula, kept per translator
// and called inside other formulas as name(arguments).
#pragma once

#include <memory>
#include <vector>

#include "engine/runtime/object.h"
#include "engine/runtime/ustring.h"

namespace engine {

// One user function: name(variables) -> formula. Nothing is checked here.
class TFunctionalData : public TObject {
  ZV_CLASS_DECL(TFunctionalData)
 public:
  TFunctionalData(UString aName, std::vector<UString> vars, UString f)
      : FName(std::move(aName)), FVariables(std::move(vars)), FFormula(std::move(f)) {}

  const UString& Name() const { return FName; }
  const std::vector<UString>& Variables() const { return FVariables; }
  const UString& Formula() const { return FFormula; }

  // The same names in the same order (exact comparison).
  bool CheckVariables(const std::vector<UString>& vars) const { return vars == FVariables; }
  // name(variables)->formula
  UString ToString() const;

 private:
  UString FName;
  std::vector<UString> FVariables;
  UString FFormula;
};

// The ordered list of a translator's user functions; owns its records.
class TFunctionalContext : public TObject {
  ZV_CLASS_DECL(TFunctionalContext)
 public:
  TFunctionalContext() = default;

  // False, and f is freed, when a function of that name is present (names are case-sensitive).
  bool Add(std::unique_ptr<TFunctionalData> f);
  // False when no function has that name.
  bool Remove(const UString& name);
  void Clear() { FData.clear(); }
  // Each function as name(variables)->formula followed by a carriage return, in order of Add.
  UString Print() const;
  // The function of that name, or null.
  const TFunctionalData* GetData(const UString& name) const;
  int Count() const { return static_cast<int>(FData.size()); }

 private:
  int IndexOf(const UString& name) const;

  std::vector<std::unique_ptr<TFunctionalData>> FData;
};

}  // namespace engine
