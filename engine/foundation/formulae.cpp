#include "engine/foundation/formulae.h"

#include "engine/foundation/complex.h"
#include "engine/foundation/functions.h"
#include "engine/foundation/operators.h"
#include "engine/foundation/standard_variables.h"
#include "engine/foundation/utilities.h"
#include "engine/foundation/value_reading.h"
#include "engine/foundation/variables.h"
#include "engine/foundation/zovezudi_exceptions.h"
#include "engine/runtime/class_list.h"

namespace engine {

ZV_CLASS_DEF(TFormula, TObject)
ZV_CLASS_DEF(TSimpleFormula, TFormula)
ZV_CLASS_DEF(TStructuredFormula, TFormula)
ZV_CLASS_DEF(TLiteralFormula, TSimpleFormula)
ZV_CLASS_DEF(TVariableFormula, TSimpleFormula)
ZV_CLASS_DEF(TIndexingFormula, TStructuredFormula)
ZV_CLASS_DEF(TFunctionFormula, TStructuredFormula)
ZV_CLASS_DEF(TUnaryOperationFormula, TStructuredFormula)
ZV_CLASS_DEF(TBinaryOperationsFormula, TStructuredFormula)
ZV_CLASS_DEF(TArrayFormula, TStructuredFormula)
ZV_CLASS_DEF(TVectorFormula, TArrayFormula)
ZV_CLASS_DEF(TMatrixFormula, TArrayFormula)
ZV_CLASS_DEF(TBlockFormula, TArrayFormula)
ZV_CLASS_DEF(TImplicitOperatorFormula, TStructuredFormula)
ZV_CLASS_DEF(TSequenceFormula, TStructuredFormula)

namespace {
PTypeInfo RealHandle() { return TypeInfoOf<TFloat>(); }

// Raised on the real path when a real variable holds no real: the outermost formula on the
// path (the one whose Calculate wraps the plain real) then calculates through the dynamic value
// type, where the value is read (and refused) exactly where it always was.
struct TRealPathMiss {};

bool AllOnRealPath(const TFormulaList& list) {
  for (const auto& f : list)
    if (!f || !f->IsRealPath()) return false;
  return true;
}

bool AllConstant(const TFormulaList& list) {
  for (const auto& f : list)
    if (!f || !f->IsConstant()) return false;
  return true;
}

std::int32_t CountOf(const TFormulaList& list) { return static_cast<std::int32_t>(list.size()); }

bool HasNullEntry(const TFormulaList& list) {
  for (const auto& f : list)
    if (!f) return true;
  return false;
}

// An index or a limit: an integer within the tolerance and the 32-bit range.
std::int32_t IntegerValue(TFormula& f) { return TUtilities::IndexValue(ReadFloat(f.Calculate())); }

// The items of a vector whose elements are E, each read as E.
template <class E>
bool TryVector(PTypeInfo aType, const TValueArray& items, TValue& result) {
  if (aType != TypeInfoOf<TArray<E>>()) return false;
  TArray<E> a;
  a.reserve(items.size());
  for (const TValue& v : items) a.push_back(v.AsType<E>());
  result = TValue::From<TArray<E>>(a);
  return true;
}

// m rows of n scalars S.
template <class S>
bool TryMatrix(PTypeInfo aType, const TValueArray& items, int m, int n, TValue& result) {
  if (aType != TypeInfoOf<TArray<TArray<S>>>()) return false;
  TArray<TArray<S>> a(m);
  for (int r = 0; r < m; ++r)
    for (int c = 0; c < n; ++c) a[r].push_back(items[r * n + c].AsType<S>());
  result = TValue::From<TArray<TArray<S>>>(a);
  return true;
}

template <class S>
bool TryBlock(PTypeInfo aType, const TValueArray& items, int m, int n, int k, TValue& result) {
  if (aType != TypeInfoOf<TArray<TArray<TArray<S>>>>()) return false;
  TArray<TArray<TArray<S>>> a(m, TArray<TArray<S>>(n));
  for (int i = 0; i < m; ++i)
    for (int j = 0; j < n; ++j)
      for (int l = 0; l < k; ++l) a[i][j].push_back(items[(i * n + j) * k + l].AsType<S>());
  result = TValue::From<TArray<TArray<TArray<S>>>>(a);
  return true;
}
}  // namespace

// -- TFormula

UString TFormula::ToString() const {
  return ClassName() + u" (Result Type = " + (FResultType ? FResultType->Name : UString(u"NULL")) +
         u")";
}

std::vector<PTypeInfo> TFormula::GetResultTypes(const TFormulaList& values) {
  std::vector<PTypeInfo> types;
  types.reserve(values.size());
  GetResultTypes(values, types);
  return types;
}

const std::vector<PTypeInfo>& TFormula::GetResultTypes(const TFormulaList& values,
                                                       std::vector<PTypeInfo>& types) {
  types.clear();
  for (const auto& f : values) types.push_back(f ? f->ResultType() : nullptr);
  return types;
}

void TFormula::CalculateArray(int count, const TFormulaList& a, TValueArray& values) {
  for (int i = 0; i < count; ++i) values[i] = a[i] ? a[i]->Calculate() : TValue();
}

TFloat TFormula::CalculateFloat() { return ReadFloat(Calculate()); }

bool TFormula::AppendTo(TRealProgram&) const { return false; }

bool TFormula::CalculateOnNodes(TFloat& x) {
  if (FRealCalculations < 2 && ++FRealCalculations == 2) {
    auto program = std::make_unique<TRealProgram>();
    if (AppendTo(*program) && program->IsRunnable()) {
      FProgram = std::move(program);
      return FProgram->Run(x);
    }
  }
  try {
    x = CalculateFloat();
    return true;
  } catch (const TRealPathMiss&) {
    return false;
  }
}

// -- leaves

TLiteralFormula::TLiteralFormula(PTypeInfo t, const TValue& value) : FLiteral(value) {
  FResultType = t;
  if (const TFloat* x = FLiteral.FloatPointer(); x && t == RealHandle()) {
    FReal = *x;
    FRealPath = true;
    FConstant = true;
  }
}

TVariableFormula::TVariableFormula(TVariable* v) : FVariable(v) {
  if (!v) throw ENULLArgument(u"Variable Formula", u"Variable");
  FResultType = v->ValueType();
  // (the kind is final: its class reference names it exactly)
  if (v->ClassType() == TRealVariable::StaticClass()) {
    FSlot = &static_cast<TRealVariable*>(v)->StoredValue();
    FRealPath = true;
  }
}

TValue TVariableFormula::Calculate() { return FVariable->Value(); }

// A real variable's value read in place. An empty value and integers read as the real
// operators would read them; anything else leaves the real path.
TFloat TVariableFormula::CalculateFloat() {
  if (const TFloat* x = FSlot->FloatPointer()) return *x;
  if (FSlot->IsEmpty() || FSlot->IsType<std::int32_t>() || FSlot->IsType<std::int64_t>())
    return ReadFloat(*FSlot);
  throw TRealPathMiss();
}

bool TLiteralFormula::AppendTo(TRealProgram& program) const {
  if (!FRealPath) return false;
  program.PushConstant(FReal);
  return true;
}

bool TVariableFormula::AppendTo(TRealProgram& program) const {
  if (!FSlot) return false;
  program.PushVariable(FSlot);
  return true;
}

// -- indexing

TIndexingFormula::TIndexingFormula(TIndexedVariable* a, TFormulaList&& aindexes) : FSource(a) {
  if (!a) throw ENULLArgument(u"Array Item Formula", u"Variable");
  if (CountOf(aindexes) != a->IndexCount()) throw EIndexCount(a->IndexCount(), CountOf(aindexes));
  for (const auto& f : aindexes)
    if (f && f->ResultType() != RealHandle()) throw EIndexType(RealHandle(), f->ResultType());
  if (HasNullEntry(aindexes)) {
    if (!a->IsSlicingImplemented()) throw ESlicingNotImplemented(a->Name());
    TIntArray shape;
    for (const auto& f : aindexes) shape.push_back(f ? 0 : -1);
    FResultType = a->GetItemType(shape);
  } else {
    FResultType = a->BaseType();
  }
  FIndexes = std::move(aindexes);
  FIndexValues.resize(FIndexes.size());
}

// A computed index must not be negative: a negative entry would open the axis and hand back a
// slice instead of the element the formula's type promises.
TValue TIndexingFormula::Calculate() {
  for (std::size_t i = 0; i < FIndexes.size(); ++i) {
    if (!FIndexes[i]) {
      FIndexValues[i] = -1;
      continue;
    }
    const std::int32_t index = IntegerValue(*FIndexes[i]);
    if (index < 0)
      throw EWrongArgument(u"Array index out of range.",
                           TValue::From<UString>(u"a nonnegative index"),
                           TValue::From<std::int32_t>(index));
    FIndexValues[i] = index;
  }
  return FSource->GetItemValue(FIndexValues);
}

// -- function calls

TFunctionFormula::TFunctionFormula(TFunction* f, TFormulaList&& prms, TFormulaList&& args)
    : FFunction(f) {
  if (!f) throw ENULLArgument(u"Function Formula", u"Function");
  if (CountOf(prms) != f->ParameterCount())
    throw EParameterCount(f->ParameterCount(), CountOf(prms));
  if (CountOf(args) != f->ArgumentCount()) throw EArgumentCount(f->ArgumentCount(), CountOf(args));
  PTypeInfo expected = nullptr, got = nullptr;
  if (!TUtilities::TypesCompatible(f->ParameterTypes(), GetResultTypes(prms), expected, got))
    throw EParameterType(expected, got);
  if (!TUtilities::TypesCompatible(f->ArgumentTypes(), GetResultTypes(args), expected, got))
    throw EArgumentType(expected, got);
  FResultType = f->ResultType();
  FParameters = std::move(prms);
  FArguments = std::move(args);
  if (f->HasRealKernel() && AllOnRealPath(FParameters) && AllOnRealPath(FArguments)) {
    FRealParameters.resize(FParameters.size());
    FRealArguments.resize(FArguments.size());
    FRealPath = true;
    FConstant = AllConstant(FParameters) && AllConstant(FArguments);
  }
}

TValue TFunctionFormula::Calculate() {
  // a real variable that holds no real is read by the road of the dynamic value type
  if (TFloat x; FRealPath && CalculateOnReals(x)) return TValue::From<TFloat>(x);
  return CalculateValues();
}

TValue TFunctionFormula::CalculateValues() {
  // the work areas of the dynamic values, made when this road is first taken
  FParameterValues.resize(FParameters.size());
  FArgumentValues.resize(FArguments.size());
  CalculateArray(CountOf(FParameters), FParameters, FParameterValues);
  CalculateArray(CountOf(FArguments), FArguments, FArgumentValues);
  return FFunction->Calculate(FParameterValues, FArgumentValues);
}

TFloat TFunctionFormula::CalculateFloat() {
  for (std::size_t i = 0; i < FParameters.size(); ++i)
    FRealParameters[i] = FParameters[i]->CalculateFloat();
  for (std::size_t i = 0; i < FArguments.size(); ++i)
    FRealArguments[i] = FArguments[i]->CalculateFloat();
  return FFunction->CalculateReals(FRealParameters.data(), FRealArguments.data());
}

bool TFunctionFormula::AppendTo(TRealProgram& program) const {
  if (!FRealPath) return false;
  for (const auto& f : FParameters)
    if (!f->AppendTo(program)) return false;
  for (const auto& f : FArguments)
    if (!f->AppendTo(program)) return false;
  program.CallFunction(*FFunction, CountOf(FParameters), CountOf(FArguments));
  return true;
}

// -- operations

TUnaryOperationFormula::TUnaryOperationFormula(TUnaryOperator* op, std::unique_ptr<TFormula>&& opnd)
    : FOperation(op) {
  if (!op) throw ENULLArgument(u"Unary Operation Formula", u"Operator");
  if (!opnd) throw ENULLArgument(u"Unary Operation Formula", u"Operand");
  if (!TUtilities::TypeCompatible(op->OperandType(), opnd->ResultType()))
    throw EArgumentType(op->OperandType(), opnd->ResultType());
  FResultType = op->ReturnType();
  FOperand = std::move(opnd);
  FKernel = op->RealKernel();
  FRealPath = FKernel != nullptr && FOperand->IsRealPath();
  FConstant = FRealPath && FOperand->IsConstant();
}

TValue TUnaryOperationFormula::Calculate() {
  // a real variable that holds no real is read by the road of the dynamic value type
  if (TFloat x; FRealPath && CalculateOnReals(x)) return TValue::From<TFloat>(x);
  return CalculateValues();
}

TValue TUnaryOperationFormula::CalculateValues() {
  FOperandValue.resize(1);
  FOperandValue[0] = FOperand->Calculate();
  return FOperation->Calculate(FOperandValue);
}

bool TUnaryOperationFormula::AppendTo(TRealProgram& program) const {
  if (!FRealPath || !FOperand->AppendTo(program)) return false;
  program.ApplyUnary(*FOperation);
  return true;
}

TBinaryOperationsFormula::TBinaryOperationsFormula(const std::vector<TBinaryOperator*>& ops,
                                                   TFormulaList&& opnds) {
  if (opnds.empty() || HasNullEntry(opnds))
    throw ENULLArgument(u"Binary Operations Formula", u"Operands");
  for (const TBinaryOperator* op : ops)
    if (!op) throw ENULLArgument(u"Binary Operations Formula", u"Operator");
  const auto count = static_cast<std::int32_t>(ops.size());
  if (CountOf(opnds) != count + 1) throw EOperandCount(count + 1, CountOf(opnds));
  PTypeInfo t = opnds[0]->ResultType();
  for (std::int32_t i = 0; i < count; ++i) {
    if (!TUtilities::TypeCompatible(ops[i]->Operand1Type(), t))
      throw EArgumentType(ops[i]->Operand1Type(), t);
    if (!TUtilities::TypeCompatible(ops[i]->Operand2Type(), opnds[i + 1]->ResultType()))
      throw EArgumentType(ops[i]->Operand2Type(), opnds[i + 1]->ResultType());
    t = ops[i]->ReturnType();
  }
  FResultType = t;
  FOperations.assign(ops.begin(), ops.end());
  FOperands = std::move(opnds);
  FRealPath = AllOnRealPath(FOperands);
  FKernels.reserve(FOperations.size());
  for (const TBinaryOperator* op : FOperations) {
    FKernels.push_back(op->RealKernel());
    if (!FKernels.back()) FRealPath = false;
  }
  FConstant = FRealPath && AllConstant(FOperands);
}

TValue TBinaryOperationsFormula::Calculate() {
  // a real variable that holds no real is read by the road of the dynamic value type
  if (TFloat x; FRealPath && CalculateOnReals(x)) return TValue::From<TFloat>(x);
  return CalculateValues();
}

// As CalculateValues, the operators from the left. The real kernels of operators neither raise
// nor change anything, so each one may take its operand as soon as that is calculated: the
// operands are still calculated in order, and an operand that raises still raises before any
// later operand is calculated.
TFloat TBinaryOperationsFormula::CalculateFloat() {
  const std::size_t n = FOperands.size();
  TFloat r = FOperands[0]->CalculateFloat();
  for (std::size_t i = 1; i < n; ++i) r = FKernels[i - 1](r, FOperands[i]->CalculateFloat());
  return r;
}

// In the order of CalculateFloat: each operator as soon as its right operand is calculated.
bool TBinaryOperationsFormula::AppendTo(TRealProgram& program) const {
  if (!FRealPath || !FOperands[0]->AppendTo(program)) return false;
  for (std::size_t i = 0; i < FOperations.size(); ++i) {
    if (!FOperands[i + 1]->AppendTo(program)) return false;
    program.ApplyBinary(*FOperations[i]);
  }
  return true;
}

TValue TBinaryOperationsFormula::CalculateValues() {
  // the work areas of the dynamic values, made when this road is first taken
  FOperandValues.resize(FOperands.size());
  if (!FOperations.empty()) FOperatorOperands.resize(2);
  CalculateArray(CountOf(FOperands), FOperands, FOperandValues);
  TValue r = FOperandValues[0];
  for (std::size_t i = 0; i < FOperations.size(); ++i) {
    FOperatorOperands[0] = r;
    FOperatorOperands[1] = FOperandValues[i + 1];
    r = FOperations[i]->Calculate(FOperatorOperands);
  }
  return r;
}

// -- arrays

TArrayFormula::TArrayFormula(PTypeInfo aType, TFormulaList&& itemsf, const TIntArray& sizes) {
  if (!aType) throw ENULLArgument(u"Array Formula", u"Array Type");
  if (itemsf.empty() || HasNullEntry(itemsf)) throw ENULLArgument(u"Array Formula", u"Items");
  if (sizes.empty()) throw ENULLArgument(u"Array Formula", u"Sizes");
  std::int64_t product = 1;
  for (std::int32_t s : sizes) {
    product *= s;
    // Past the item count the product can only be wrong; stop before it overflows.
    if (product < 0 || product > CountOf(itemsf)) break;
  }
  if (product != CountOf(itemsf))
    throw EWrongArgument(u"Array Formula items count", TValue::From<std::int64_t>(product),
                         TValue::From<std::int32_t>(CountOf(itemsf)));
  const PTypeInfo first = itemsf[0]->ResultType();
  for (std::size_t i = 1; i < itemsf.size(); ++i)
    if (!TUtilities::TypeCompatible(first, itemsf[i]->ResultType()))
      throw EArgumentType(first, itemsf[i]->ResultType());
  FResultType = aType;
  FItemType = first;
  FItems = std::move(itemsf);
  FSize = sizes;
  FItemValues.resize(FItems.size());
}

TValue TArrayFormula::Calculate() {
  CalculateArray(CountOf(FItems), FItems, FItemValues);
  return BuildValue();
}

TVectorFormula::TVectorFormula(PTypeInfo aType, TFormulaList&& itemsf)
    : TArrayFormula(aType, std::move(itemsf), {static_cast<std::int32_t>(itemsf.size())}) {}

TValue TVectorFormula::BuildValue() {
  TValue r;
  if (TryVector<TFloat>(FResultType, FItemValues, r) ||
      TryVector<bool>(FResultType, FItemValues, r) ||
      TryVector<TComplex>(FResultType, FItemValues, r) ||
      TryVector<TArray<TFloat>>(FResultType, FItemValues, r) ||
      TryVector<TArray<bool>>(FResultType, FItemValues, r) ||
      TryVector<TArray<TComplex>>(FResultType, FItemValues, r) ||
      TryVector<TArray<TArray<TFloat>>>(FResultType, FItemValues, r) ||
      TryVector<TArray<TArray<bool>>>(FResultType, FItemValues, r) ||
      TryVector<TArray<TArray<TComplex>>>(FResultType, FItemValues, r))
    return r;
  throw EUnsupportedExpressionType(FResultType);
}

TMatrixFormula::TMatrixFormula(PTypeInfo aType, TFormulaList&& itemsf, int m, int n)
    : TArrayFormula(aType, std::move(itemsf), {m, n}) {}

TValue TMatrixFormula::BuildValue() {
  const int m = FSize[0], n = FSize[1];
  TValue r;
  if (TryMatrix<TFloat>(FResultType, FItemValues, m, n, r) ||
      TryMatrix<bool>(FResultType, FItemValues, m, n, r) ||
      TryMatrix<TComplex>(FResultType, FItemValues, m, n, r))
    return r;
  throw EUnsupportedExpressionType(FResultType);
}

TBlockFormula::TBlockFormula(PTypeInfo aType, TFormulaList&& itemsf, int m, int n, int k)
    : TArrayFormula(aType, std::move(itemsf), {m, n, k}) {}

TValue TBlockFormula::BuildValue() {
  const int m = FSize[0], n = FSize[1], k = FSize[2];
  TValue r;
  if (TryBlock<TFloat>(FResultType, FItemValues, m, n, k, r) ||
      TryBlock<bool>(FResultType, FItemValues, m, n, k, r) ||
      TryBlock<TComplex>(FResultType, FItemValues, m, n, k, r))
    return r;
  throw EUnsupportedExpressionType(FResultType);
}

// -- implicit operators and sequences

TImplicitOperatorFormula::TImplicitOperatorFormula(std::unique_ptr<TFormula>&& explt) {
  if (!explt) throw ENULLArgument(u"Implicit Operator Formula", u"Explicit");
  FResultType = explt->ResultType();
  FExplicit = std::move(explt);
  FRealPath = FExplicit->IsRealPath();
  FConstant = FExplicit->IsConstant();
}

TSequenceFormula::TSequenceFormula(std::unique_ptr<TFormula>&& operand, TVariable* v,
                                   std::unique_ptr<TFormula>&& lim1,
                                   std::unique_ptr<TFormula>&& lim2, TBinaryOperator* op)
    : FOperator(op), FVariable(v) {
  const char16_t* kind = u"Implicit Sequence Formula";
  if (!operand) throw ENULLArgument(kind, u"Operand");
  if (!lim1) throw ENULLArgument(kind, u"Limit 1");
  if (!lim2) throw ENULLArgument(kind, u"Limit 2");
  if (!op) throw ENULLArgument(kind, u"Operator");
  if (!v) throw ENULLArgument(kind, u"Variable");
  if (v->ValueType() != RealHandle()) throw EIndexType(RealHandle(), v->ValueType());
  if (lim1->ResultType() != RealHandle()) throw EIndexType(RealHandle(), lim1->ResultType());
  if (lim2->ResultType() != RealHandle()) throw EIndexType(RealHandle(), lim2->ResultType());
  FResultType = op->ReturnType();
  FOperand = std::move(operand);
  FLimit1 = std::move(lim1);
  FLimit2 = std::move(lim2);
}

namespace {
// The operand evaluations of the sequence formulas running on this thread, nested ones
// included: the outermost Calculate starts the count.
thread_local int SequenceDepth = 0;
thread_local std::int64_t SequenceIterations = 0;

class TIterationBudget {
 public:
  TIterationBudget() {
    if (SequenceDepth++ == 0) SequenceIterations = 0;
  }
  ~TIterationBudget() { --SequenceDepth; }
  TIterationBudget(const TIterationBudget&) = delete;
  TIterationBudget& operator=(const TIterationBudget&) = delete;

  // Counts n more evaluations; raises when one range or the total exceeds the limit.
  static void Charge(std::int64_t n) {
    SequenceIterations += n;
    if (n > TSequenceFormula::IterationLimit ||
        SequenceIterations > TSequenceFormula::IterationLimit) {
      throw EZovezudi(u"Sequence too long to evaluate: more than " +
                      IntToStr(TSequenceFormula::IterationLimit) + u" terms.");
    }
  }
};
}  // namespace

TValue TSequenceFormula::Calculate() {
  const std::int32_t i1 = IntegerValue(*FLimit1);
  const std::int32_t i2 = IntegerValue(*FLimit2);
  if (i1 > i2)
    throw EWrongArgument(u"Implicit sequence Limit1 > Limit2", TValue::From<std::int32_t>(i2),
                         TValue::From<std::int32_t>(i1));
  TIterationBudget budget;
  // The whole range is charged before the first term: a range beyond the limit fails at once.
  TIterationBudget::Charge(std::int64_t(i2) - std::int64_t(i1) + 1);
  const TValue saved = FVariable->Value();
  TValue r;
  try {
    FVariable->SetValue(TValue::From<TFloat>(i1));
    r = FOperand->Calculate();
    TValueArray operands(2);
    // A 64-bit counter: the loop must end also when i2 is the largest 32-bit integer.
    for (std::int64_t i = std::int64_t(i1) + 1; i <= i2; ++i) {
      FVariable->SetValue(TValue::From<TFloat>(static_cast<TFloat>(i)));
      operands[1] = FOperand->Calculate();
      operands[0] = r;
      r = FOperator->Calculate(operands);
    }
  } catch (...) {
    FVariable->SetValue(saved);
    throw;
  }
  FVariable->SetValue(saved);
  return r;
}

void RegisterFormulaClasses() {
  for (TClass c :
       {TFormula::StaticClass(), TSimpleFormula::StaticClass(), TStructuredFormula::StaticClass(),
        TLiteralFormula::StaticClass(), TVariableFormula::StaticClass(),
        TIndexingFormula::StaticClass(), TFunctionFormula::StaticClass(),
        TUnaryOperationFormula::StaticClass(), TBinaryOperationsFormula::StaticClass(),
        TArrayFormula::StaticClass(), TVectorFormula::StaticClass(), TMatrixFormula::StaticClass(),
        TBlockFormula::StaticClass(), TImplicitOperatorFormula::StaticClass(),
        TSequenceFormula::StaticClass()})
    RegisterProgramClass(c);
}

}  // namespace engine
