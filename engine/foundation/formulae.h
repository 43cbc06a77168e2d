// Formulae: the typed evaluation tree the translator compiles an expression tree into. Every
// formula knows its result type once it is built; constructors check counts and types once,
// and a constructor that raises takes nothing (child formulas passed as rvalue references stay
// with the caller). Calculation is depth-first, left to right, without short-circuit. A formula
// owns its child formulas and refers to variables, operators and functions without owning them.
// A formula whose operands are all reals (real literals, real variables, real operators and
// functions over them) also calculates on plain reals: its nodes pass doubles to each other
// and only the outermost wraps the result in a TValue; any other formula takes the road of
// the dynamic value type. Calculated a second time, such a formula lays itself out as a flat
// program of reals and runs that from then on.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/foundation/operators.h"
#include "engine/foundation/real_program.h"
#include "engine/runtime/base_types.h"
#include "engine/runtime/object.h"
#include "engine/runtime/value.h"

namespace engine {

class TVariable;
class TIndexedVariable;
class TFunction;
class TUnaryOperator;
class TBinaryOperator;
class TFormula;

using TFormulaList = std::vector<std::unique_ptr<TFormula>>;

class TFormula : public TObject {
  ZV_CLASS_DECL(TFormula)
 public:
  virtual TValue Calculate() = 0;

  PTypeInfo ResultType() const { return FResultType; }
  // True when CalculateFloat gives this formula's value as a plain real.
  bool IsRealPath() const { return FRealPath; }
  // A formula of reals over real literals only: its value never changes, so the compiler may
  // calculate it once when it is built.
  bool IsConstant() const { return FConstant; }
  // The value as a plain real, for the formulas that read it on the real path: only asked of
  // a formula whose IsRealPath answers true. A real variable that holds no real at the time
  // makes the outermost formula on the path calculate again through Calculate's own road.
  virtual TFloat CalculateFloat();
  // Appends this formula's calculation to a flat program of reals: only asked of a formula
  // whose IsRealPath answers true. False when this kind cannot be laid out flat.
  virtual bool AppendTo(TRealProgram& program) const;
  // True once this formula runs its flat program (from its second calculation on).
  bool RunsProgram() const { return FProgram != nullptr; }
  // <class name> (Result Type = <type name>)
  UString ToString() const;

  // The result type of each formula, an empty handle for a nullptr entry.
  static std::vector<PTypeInfo> GetResultTypes(const TFormulaList& values);
  // The same in a buffer the caller keeps (reused across look-ups); gives the buffer.
  static const std::vector<PTypeInfo>& GetResultTypes(const TFormulaList& values,
                                                      std::vector<PTypeInfo>& types);
  // values[i] = a[i]->Calculate() for i < count, in order; the empty value for a nullptr entry.
  static void CalculateArray(int count, const TFormulaList& a, TValueArray& values);

 protected:
  TFormula() = default;
  // The value on plain reals for a formula on the real path, by its flat program once it has
  // one; false when a real variable holds no real.
  bool CalculateOnReals(TFloat& x) { return FProgram ? FProgram->Run(x) : CalculateOnNodes(x); }

  PTypeInfo FResultType = nullptr;
  bool FRealPath = false;
  bool FConstant = false;

 private:
  // Calculations on reals so far, counted up to the second, when the program is made: a
  // formula calculated once (one press of Go) never pays for it. One byte, so that it sits in
  // the room the flags above leave and formulas grow by the program pointer only.
  std::uint8_t FRealCalculations = 0;
  std::unique_ptr<TRealProgram> FProgram;

  // CalculateOnReals before there is a program: makes it on the second calculation.
  bool CalculateOnNodes(TFloat& x);
};

class TSimpleFormula : public TFormula {
  ZV_CLASS_DECL(TSimpleFormula)
};

class TStructuredFormula : public TFormula {
  ZV_CLASS_DECL(TStructuredFormula)
};

// A constant.
class TLiteralFormula : public TSimpleFormula {
  ZV_CLASS_DECL(TLiteralFormula)
 public:
  TLiteralFormula(PTypeInfo t, const TValue& value);
  TValue Calculate() override { return FLiteral; }
  TFloat CalculateFloat() override { return FReal; }
  bool AppendTo(TRealProgram& program) const override;

 private:
  TValue FLiteral;
  TFloat FReal = 0;
};

// The variable's value at the time of calculation.
class TVariableFormula : public TSimpleFormula {
  ZV_CLASS_DECL(TVariableFormula)
 public:
  explicit TVariableFormula(TVariable* v);
  TValue Calculate() override;
  TFloat CalculateFloat() override;
  bool AppendTo(TRealProgram& program) const override;

 private:
  TVariable* FVariable;
  // The stored value of a real variable, read in place; nullptr for other kinds.
  const TValue* FSlot = nullptr;
};

// An element or slice of an indexed variable; a nullptr index formula leaves its axis open.
class TIndexingFormula : public TStructuredFormula {
  ZV_CLASS_DECL(TIndexingFormula)
 public:
  TIndexingFormula(TIndexedVariable* a, TFormulaList&& aindexes);
  // Each index must be an integer within the tolerance and the 32-bit range (EIndexValue).
  TValue Calculate() override;

 private:
  TIndexedVariable* FSource;
  TFormulaList FIndexes;
  TIntArray FIndexValues;
};

// A call of a function overload.
class TFunctionFormula : public TStructuredFormula {
  ZV_CLASS_DECL(TFunctionFormula)
 public:
  TFunctionFormula(TFunction* f, TFormulaList&& prms, TFormulaList&& args);
  // All parameters, then all arguments, then the function.
  TValue Calculate() override;
  TFloat CalculateFloat() override;
  bool AppendTo(TRealProgram& program) const override;

 private:
  TValue CalculateValues();

  const TFunction* FFunction;
  TFormulaList FParameters;
  TFormulaList FArguments;
  TValueArray FParameterValues;
  TValueArray FArgumentValues;
  std::vector<TFloat> FRealParameters;
  std::vector<TFloat> FRealArguments;
};

class TUnaryOperationFormula : public TStructuredFormula {
  ZV_CLASS_DECL(TUnaryOperationFormula)
 public:
  TUnaryOperationFormula(TUnaryOperator* op, std::unique_ptr<TFormula>&& opnd);
  TValue Calculate() override;
  TFloat CalculateFloat() override { return FKernel(FOperand->CalculateFloat()); }
  bool AppendTo(TRealProgram& program) const override;

 private:
  TValue CalculateValues();

  const TUnaryOperator* FOperation;
  std::unique_ptr<TFormula> FOperand;
  TValueArray FOperandValue;
  TUnaryOperator::TRealKernel FKernel = nullptr;
};

// A chain of n operators over n + 1 operands, folded strictly from the left:
// [a, b, c] with [-, -] is (a - b) - c.
class TBinaryOperationsFormula : public TStructuredFormula {
  ZV_CLASS_DECL(TBinaryOperationsFormula)
 public:
  TBinaryOperationsFormula(const std::vector<TBinaryOperator*>& ops, TFormulaList&& opnds);
  // Every operand first, then the operators from the left.
  TValue Calculate() override;
  TFloat CalculateFloat() override;
  bool AppendTo(TRealProgram& program) const override;
  int OperationCount() const { return static_cast<int>(FOperations.size()); }

 private:
  TValue CalculateValues();

  std::vector<const TBinaryOperator*> FOperations;
  TFormulaList FOperands;
  TValueArray FOperandValues;
  TValueArray FOperatorOperands;
  std::vector<TBinaryOperator::TRealKernel> FKernels;
};

// An array value of the type aType assembled from item formulas in row order.
class TArrayFormula : public TStructuredFormula {
  ZV_CLASS_DECL(TArrayFormula)
 public:
  TValue Calculate() override;
  // Makes the array value from FItemValues.
  virtual TValue BuildValue() = 0;

 protected:
  TArrayFormula(PTypeInfo aType, TFormulaList&& itemsf, const TIntArray& sizes);

  PTypeInfo FItemType = nullptr;
  TFormulaList FItems;
  TIntArray FSize;
  TValueArray FItemValues;
};

class TVectorFormula : public TArrayFormula {
  ZV_CLASS_DECL(TVectorFormula)
 public:
  TVectorFormula(PTypeInfo aType, TFormulaList&& itemsf);
  TValue BuildValue() override;
};

// m rows of n items: item r*n + c goes to row r, column c.
class TMatrixFormula : public TArrayFormula {
  ZV_CLASS_DECL(TMatrixFormula)
 public:
  TMatrixFormula(PTypeInfo aType, TFormulaList&& itemsf, int m, int n);
  TValue BuildValue() override;
};

// m x n x k items, the last index running fastest.
class TBlockFormula : public TArrayFormula {
  ZV_CLASS_DECL(TBlockFormula)
 public:
  TBlockFormula(PTypeInfo aType, TFormulaList&& itemsf, int m, int n, int k);
  TValue BuildValue() override;
};

// The explicit form of a derivative, implicit call or integral written inside a formula.
class TImplicitOperatorFormula : public TStructuredFormula {
  ZV_CLASS_DECL(TImplicitOperatorFormula)
 public:
  explicit TImplicitOperatorFormula(std::unique_ptr<TFormula>&& explt);
  TValue Calculate() override { return FExplicit->Calculate(); }
  TFloat CalculateFloat() override { return FExplicit->CalculateFloat(); }
  bool AppendTo(TRealProgram& program) const override { return FExplicit->AppendTo(program); }

 private:
  std::unique_ptr<TFormula> FExplicit;
};

// The operand's values for v = i1, i1 + 1, ..., i2 folded from the left with op:
// sum{i=1:4} of i is ((1 + 2) + 3) + 4. The variable gets its old value back afterwards,
// also when a step raises.
class TSequenceFormula : public TStructuredFormula {
  ZV_CLASS_DECL(TSequenceFormula)
 public:
  // One evaluation runs the operand at most this many times, nested sequences counted
  // together (a range of 1:2000000000 would otherwise keep the program busy for minutes);
  // beyond it Calculate raises EZovezudi.
  static constexpr std::int64_t IterationLimit = 1000000;

  TSequenceFormula(std::unique_ptr<TFormula>&& operand, TVariable* v,
                   std::unique_ptr<TFormula>&& lim1, std::unique_ptr<TFormula>&& lim2,
                   TBinaryOperator* op);
  TValue Calculate() override;

 private:
  std::unique_ptr<TFormula> FOperand;
  std::unique_ptr<TFormula> FLimit1;
  std::unique_ptr<TFormula> FLimit2;
  const TBinaryOperator* FOperator;
  TVariable* FVariable;
};

void RegisterFormulaClasses();

}  // namespace engine
