// The registries of every operator and function overload a translator can use: operators in
// one list per kind, functions in one list per name. TAutoOperations fills both by class
// discovery. Look-ups seek an exact type match first, then the first compatible one; an
// operator look-up that finds neither may append a run-time operator of the operand's record
// type. The sets own what they hold; formulas built from them must not outlive them. What
// discovery finds is built once per process and shared by every TAutoOperations until one of
// them changes its set, which then first takes a copy of its own.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "engine/foundation/functions.h"
#include "engine/foundation/operators.h"
#include "engine/foundation/shared_registry.h"

namespace engine {

class TOperatorSet : public TObject {
  ZV_CLASS_DECL(TOperatorSet)
 public:
  using TOperatorList = std::vector<std::unique_ptr<TOperator>>;
  // Indexed by the kind's ordinal; entry 0 (otUnknown) is never used.
  using TOperatorTable = std::vector<TOperatorList>;

  TOperatorSet();
  ~TOperatorSet() override;
  TOperatorSet(const TOperatorSet&) = delete;
  TOperatorSet& operator=(const TOperatorSet&) = delete;

  // Makes the 38 kind lists when they are missing (a new set makes them on the first Add).
  virtual void InitializeData();

  // Appends op to its kind's list and takes it (op becomes empty); answers false, leaving op
  // with the caller, for nullptr and for an operator of kind otUnknown.
  bool Add(std::unique_ptr<TOperator>&& op);
  // Exact operand type, then compatible, then a run-time operator of the operand's record type
  // (appended, so later look-ups find it exactly); nullptr when none. A run-time operator
  // whose creation fails raises EZovezudi and nothing is appended.
  TUnaryOperator* FindUnary(TOperatorType atype, PTypeInfo operand);
  TBinaryOperator* FindBinary(TOperatorType atype, PTypeInfo operand1, PTypeInfo operand2);
  // Frees every operator, leaving 38 empty lists.
  void Clear();
  int Count() const;
  // The kind's list (nullptr for otUnknown and values outside the catalogue).
  const TOperatorList* Operators(TOperatorType atype) const;
  // Columns "Operator", "Operand 1", "Operand 2", "Result"; kinds in catalogue order.
  UString Print() const;

  // Holds the shared table until the set changes; maker makes an equal table of its own then.
  void Share(std::shared_ptr<TOperatorTable> table, TOperatorTable (*maker)());

 private:
  // The kind's list to read, or to change (the set's own).
  const TOperatorList* List(TOperatorType atype) const;
  TOperatorList* MutableList(TOperatorType atype);
  void FreeOwn();
  TSharedData<TOperatorTable> FData;
};

class TFunctionSet : public TObject {
  ZV_CLASS_DECL(TFunctionSet)
 public:
  using TFunctionList = std::vector<std::unique_ptr<TFunction>>;
  using TFunctionTable = std::map<UString, TFunctionList>;

  TFunctionSet();
  ~TFunctionSet() override;
  TFunctionSet(const TFunctionSet&) = delete;
  TFunctionSet& operator=(const TFunctionSet&) = delete;

  virtual void InitializeData();

  // Appends x to the overloads of its name and takes it; false (x stays) for nullptr.
  bool Add(std::unique_ptr<TFunction>&& x);
  // The overload of `name` (exact, case-sensitive) whose parameter and argument types equal
  // the given ones, else the first whose types are all compatible; nullptr when none.
  TFunction* FindFunction(const UString& name, const TTypeArray& parameters,
                          const TTypeArray& arguments) const;
  void Clear();
  int Count() const;
  // Every function (still owned by the set); names in ascending order, the overloads of one
  // name in registration order.
  std::vector<TFunction*> GetAll() const;
  // Columns "Function", "Parameters", "Arguments", "Returns"; names in code-unit order.
  UString Print() const;

  // Holds the shared table until the set changes; maker makes an equal table of its own then.
  void Share(std::shared_ptr<TFunctionTable> table, TFunctionTable (*maker)());

 private:
  TSharedData<TFunctionTable> FData;
};

class TOperationSet : public TObject {
  ZV_CLASS_DECL(TOperationSet)
 public:
  // Two empty sets.
  TOperationSet();
  ~TOperationSet() override;

  virtual void InitializeOperators();
  virtual void InitializeFunctions();
  virtual void Initialize();
  virtual void UpdateDefault();

  TOperatorSet* Operators() const { return FOperators.get(); }
  TFunctionSet* Functions() const { return FFunctions.get(); }

  std::vector<TFunction*> GetAllFunctions() const;
  // CR "Operators: " CR <operator table> CR "Functions: " CR <function table>.
  UString Print() const;
  UString PrintOperators() const;
  UString PrintFunctions() const;

 private:
  std::unique_ptr<TOperatorSet> FOperators;
  std::unique_ptr<TFunctionSet> FFunctions;
};

// A complete registry: one instance of every realized, non-generic operator class, then of
// every such function class, in the program's class order. A class whose IsRealized, creation
// or registration raises is left out. Empty sets take the process-wide shared tables.
class TAutoOperations : public TOperationSet {
  ZV_CLASS_DECL(TAutoOperations)
 public:
  TAutoOperations();
  void UpdateDefault() override;
};

// The display form of a type in the print tables: TFloat -> Float, TArray<TFloat> -> Array<Float>.
UString TypeDisplayName(PTypeInfo t);

// Builds the shared operator and function tables from the class list (start-up) and drops
// them (shut-down); a TAutoOperations made outside builds them when it needs them.
void OperationRegistriesStartup();
void OperationRegistriesShutdown();

}  // namespace engine
