// Operators of the formula language: one class per overload (an operator kind with its operand
// and result types). The registry makes one instance of every realized class per translator;
// when none fits, it wraps an operator that the operand's record type declares in a run-time
// operator. Operation formulas call Calculate with one or two operand values.
#pragma once

#include "engine/foundation/generic_classes.h"
#include "engine/foundation/operator_catalogue.h"
#include "engine/runtime/object.h"
#include "engine/runtime/value.h"

namespace engine {

class TOperator : public TObject {
  ZV_CLASS_DECL(TOperator)
 public:
  // types (cached on first use)
  virtual PTypeInfo GetReturnType() const;
  virtual TOperatorType GetAType() const = 0;
  virtual PTypeInfo DefineReturnType() const = 0;

  // evaluation
  virtual TValue DoCalculate(const TValueArray& operands) const = 0;
  TValue Calculate(const TValueArray& operands) const { return DoCalculate(operands); }

  TOperatorType AType() const { return GetAType(); }
  PTypeInfo ReturnType() const { return GetReturnType(); }
  TOperatorArity Arity() const;
  TOperatorPosition Position() const;
  UString Sign() const;

 protected:
  TOperator() = default;
  mutable PTypeInfo FReturnType = nullptr;
};

class TUnaryOperator : public TOperator {
  ZV_CLASS_DECL(TUnaryOperator)
 public:
  virtual PTypeInfo GetOperandType() const;
  virtual PTypeInfo DefineOperandType() const = 0;
  virtual TValue EvaluateValue(const TValue& operand) const = 0;
  // For an operator of a real operand and a real result: the same calculation on a plain
  // real, so that formulas of reals need not go through the dynamic value type. nullptr for
  // any other operator.
  using TRealKernel = TFloat (*)(TFloat);
  virtual TRealKernel RealKernel() const { return nullptr; }
  // EvaluateValue(operands[0]).
  TValue DoCalculate(const TValueArray& operands) const override;

  PTypeInfo OperandType() const { return GetOperandType(); }
  // Operator -(TFloat)=(TFloat); Operator (TFloat)!=(TFloat); Operator |(TFloat)|=(TFloat).
  UString ToString() const;

 protected:
  mutable PTypeInfo FOperandType = nullptr;
};

class TBinaryOperator : public TOperator {
  ZV_CLASS_DECL(TBinaryOperator)
 public:
  virtual PTypeInfo GetOperand1Type() const;
  virtual PTypeInfo GetOperand2Type() const;
  virtual PTypeInfo DefineOperand1Type() const = 0;
  virtual PTypeInfo DefineOperand2Type() const = 0;
  virtual TValue EvaluateValues(const TValue& operand1, const TValue& operand2) const = 0;
  // For an operator of real operands and a real result: the same calculation on plain reals.
  // nullptr for any other operator.
  using TRealKernel = TFloat (*)(TFloat, TFloat);
  virtual TRealKernel RealKernel() const { return nullptr; }
  // EvaluateValues(operands[0], operands[1]); further values are never read.
  TValue DoCalculate(const TValueArray& operands) const override;

  PTypeInfo Operand1Type() const { return GetOperand1Type(); }
  PTypeInfo Operand2Type() const { return GetOperand2Type(); }
  // Operator (TFloat)+(TFloat)=(TFloat).
  UString ToString() const;

 protected:
  mutable PTypeInfo FOperand1Type = nullptr;
  mutable PTypeInfo FOperand2Type = nullptr;
};

// Classes that fix the kind and nothing else.
#define ZV_KIND_OPERATOR(Name, Parent, Kind)                 \
  class Name : public Parent {                               \
    ZV_CLASS_DECL(Name)                                      \
   public:                                                   \
    TOperatorType GetAType() const override { return Kind; } \
  };

ZV_KIND_OPERATOR(TAddOperator, TBinaryOperator, otAdd)
ZV_KIND_OPERATOR(TSubtractOperator, TBinaryOperator, otSubtract)
ZV_KIND_OPERATOR(TMultiplyOperator, TBinaryOperator, otMultiply)
ZV_KIND_OPERATOR(TDivideOperator, TBinaryOperator, otDivide)
ZV_KIND_OPERATOR(TPowerOperator, TBinaryOperator, otPower)
ZV_KIND_OPERATOR(TMinusOperator, TUnaryOperator, otMinus)
ZV_KIND_OPERATOR(TFactorialOperator, TUnaryOperator, otFactorial)
ZV_KIND_OPERATOR(TAbsoluteOperator, TUnaryOperator, otAbsolute)
#undef ZV_KIND_OPERATOR

// Typed bases: operands are unwrapped as their declared types (checked reads: an empty value
// raises EInvalidCast) and the result wrapped as R.
template <class T, class R>
class TGenericUnaryOperator : public TUnaryOperator {
  ZV_GENERIC_CLASS(TGenericUnaryOperator, (TypeInfoOf<T>(), TypeInfoOf<R>()), TUnaryOperator)
 public:
  PTypeInfo DefineOperandType() const override { return TypeInfoOf<T>(); }
  PTypeInfo DefineReturnType() const override { return TypeInfoOf<R>(); }
  TValue EvaluateValue(const TValue& operand) const override {
    return TValue::From<R>(Evaluate(operand.template AsType<T>()));
  }
  virtual R Evaluate(const T& operand) const = 0;
};

template <class T1, class T2, class R>
class TGenericBinaryOperator : public TBinaryOperator {
  ZV_GENERIC_CLASS(TGenericBinaryOperator, (TypeInfoOf<T1>(), TypeInfoOf<T2>(), TypeInfoOf<R>()),
                   TBinaryOperator)
 public:
  PTypeInfo DefineOperand1Type() const override { return TypeInfoOf<T1>(); }
  PTypeInfo DefineOperand2Type() const override { return TypeInfoOf<T2>(); }
  PTypeInfo DefineReturnType() const override { return TypeInfoOf<R>(); }
  TValue EvaluateValues(const TValue& operand1, const TValue& operand2) const override {
    return TValue::From<R>(
        Evaluate(operand1.template AsType<T1>(), operand2.template AsType<T2>()));
  }
  virtual R Evaluate(const T1& operand1, const T2& operand2) const = 0;
};

template <class T>
class TGenericUnaryBooleanOperator : public TGenericUnaryOperator<T, bool> {
  ZV_GENERIC_CLASS(TGenericUnaryBooleanOperator, (TypeInfoOf<T>()), TGenericUnaryOperator<T, bool>)
};

template <class T1, class T2>
class TGenericBinaryBooleanOperator : public TGenericBinaryOperator<T1, T2, bool> {
  ZV_GENERIC_CLASS(TGenericBinaryBooleanOperator, (TypeInfoOf<T1>(), TypeInfoOf<T2>()),
                   TGenericBinaryOperator<T1, T2, bool>)
};

template <class T, class R>
class TGenericUnarySpecialOperator : public TGenericUnaryOperator<T, R> {
  ZV_GENERIC_CLASS(TGenericUnarySpecialOperator, (TypeInfoOf<T>(), TypeInfoOf<R>()),
                   TGenericUnaryOperator<T, R>)
};

// One generic class per kind; each fixes AType and nothing else.
#define ZV_GENERIC_BOOLEAN_BINARY_KIND(Name, Kind)               \
  template <class T1, class T2>                                  \
  class Name : public TGenericBinaryBooleanOperator<T1, T2> {    \
    ZV_GENERIC_CLASS(Name, (TypeInfoOf<T1>(), TypeInfoOf<T2>()), \
                     TGenericBinaryBooleanOperator<T1, T2>)      \
   public:                                                       \
    TOperatorType GetAType() const override { return Kind; }     \
  };
#define ZV_GENERIC_UNARY_KIND(Name, Parent, Kind)                            \
  template <class T, class R>                                                \
  class Name : public Parent<T, R> {                                         \
    ZV_GENERIC_CLASS(Name, (TypeInfoOf<T>(), TypeInfoOf<R>()), Parent<T, R>) \
   public:                                                                   \
    TOperatorType GetAType() const override { return Kind; }                 \
  };
#define ZV_GENERIC_BINARY_KIND(Name, Kind)                                        \
  template <class T1, class T2, class R>                                          \
  class Name : public TGenericBinaryOperator<T1, T2, R> {                         \
    ZV_GENERIC_CLASS(Name, (TypeInfoOf<T1>(), TypeInfoOf<T2>(), TypeInfoOf<R>()), \
                     TGenericBinaryOperator<T1, T2, R>)                           \
   public:                                                                        \
    TOperatorType GetAType() const override { return Kind; }                      \
  };

ZV_GENERIC_BOOLEAN_BINARY_KIND(TGenericAndOperator, otAnd)
ZV_GENERIC_BOOLEAN_BINARY_KIND(TGenericOrOperator, otOr)
ZV_GENERIC_BOOLEAN_BINARY_KIND(TGenericIdenticallyOperator, otIdentically)
ZV_GENERIC_BOOLEAN_BINARY_KIND(TGenericApproximatelyOperator, otApproximately)
ZV_GENERIC_BOOLEAN_BINARY_KIND(TGenericNotequalOperator, otNotequal)
ZV_GENERIC_BOOLEAN_BINARY_KIND(TGenericGreaterOperator, otGreater)
ZV_GENERIC_BOOLEAN_BINARY_KIND(TGenericLessOperator, otLess)
ZV_GENERIC_BOOLEAN_BINARY_KIND(TGenericGreaterorequalOperator, otGreaterorequal)
ZV_GENERIC_BOOLEAN_BINARY_KIND(TGenericLessorequalOperator, otLessorequal)

template <class T>
class TGenericNotOperator : public TGenericUnaryBooleanOperator<T> {
  ZV_GENERIC_CLASS(TGenericNotOperator, (TypeInfoOf<T>()), TGenericUnaryBooleanOperator<T>)
 public:
  TOperatorType GetAType() const override { return otNot; }
};

ZV_GENERIC_UNARY_KIND(TGenericQuestionOperator, TGenericUnaryOperator, otQuestion)
ZV_GENERIC_UNARY_KIND(TGenericNumberOperator, TGenericUnaryOperator, otNumber)
ZV_GENERIC_UNARY_KIND(TGenericMinusOperator, TGenericUnaryOperator, otMinus)
ZV_GENERIC_UNARY_KIND(TGenericTildeOperator, TGenericUnaryOperator, otTilde)
ZV_GENERIC_UNARY_KIND(TGenericSquareRootOperator, TGenericUnaryOperator, otSquareRoot)
ZV_GENERIC_UNARY_KIND(TGenericApostropheOperator, TGenericUnaryOperator, otApostrophe)
ZV_GENERIC_UNARY_KIND(TGenericAccentOperator, TGenericUnaryOperator, otAccent)
ZV_GENERIC_UNARY_KIND(TGenericAbsoluteOperator, TGenericUnaryOperator, otAbsolute)
ZV_GENERIC_UNARY_KIND(TGenericNormOperator, TGenericUnaryOperator, otNorm)
ZV_GENERIC_UNARY_KIND(TGenericSumOperator, TGenericUnarySpecialOperator, otSum)
ZV_GENERIC_UNARY_KIND(TGenericProductOperator, TGenericUnarySpecialOperator, otProduct)
ZV_GENERIC_UNARY_KIND(TGenericDeltaOperator, TGenericUnarySpecialOperator, otDelta)
ZV_GENERIC_UNARY_KIND(TBaseGenericNotOperator, TGenericUnaryOperator, otNot)

ZV_GENERIC_BINARY_KIND(TGenericAddOperator, otAdd)
ZV_GENERIC_BINARY_KIND(TGenericSubtractOperator, otSubtract)
ZV_GENERIC_BINARY_KIND(TGenericMultiplyOperator, otMultiply)
ZV_GENERIC_BINARY_KIND(TGenericDivideOperator, otDivide)
ZV_GENERIC_BINARY_KIND(TGenericDotOperator, otDot)
ZV_GENERIC_BINARY_KIND(TGenericCrossOperator, otCross)
ZV_GENERIC_BINARY_KIND(TGenericPowerOperator, otPower)
// The same kinds with the result type given explicitly.
ZV_GENERIC_BINARY_KIND(TBaseGenericAndOperator, otAnd)
ZV_GENERIC_BINARY_KIND(TBaseGenericOrOperator, otOr)
ZV_GENERIC_BINARY_KIND(TBaseGenericIdenticallyOperator, otIdentically)
ZV_GENERIC_BINARY_KIND(TBaseGenericApproximatelyOperator, otApproximately)
ZV_GENERIC_BINARY_KIND(TBaseGenericNotequalOperator, otNotequal)
ZV_GENERIC_BINARY_KIND(TBaseGenericGreaterOperator, otGreater)
ZV_GENERIC_BINARY_KIND(TBaseGenericLessOperator, otLess)
ZV_GENERIC_BINARY_KIND(TBaseGenericGreaterorequalOperator, otGreaterorequal)
ZV_GENERIC_BINARY_KIND(TBaseGenericLessorequalOperator, otLessorequal)

#undef ZV_GENERIC_BOOLEAN_BINARY_KIND
#undef ZV_GENERIC_UNARY_KIND
#undef ZV_GENERIC_BINARY_KIND

// An operator that a record type declares (TComplex's "&op_UnaryNegation", ...), found at run
// time when no registered operator fits. Only the operator registry makes them.
class TRuntimeUnaryOperator : public TUnaryOperator {
  ZV_CLASS_DECL(TRuntimeUnaryOperator)
 public:
  TRuntimeUnaryOperator() = default;
  // Raises EZovezudi "Method is not an overloaded operator <oper>." when opnd declares no
  // such operator with one parameter of type opnd.
  TRuntimeUnaryOperator(TOperatorType t, PTypeInfo opnd, const UString& oper);
  static bool IsRealized() { return false; }

  TOperatorType GetAType() const override { return FOperatorType; }
  PTypeInfo DefineOperandType() const override { return FOperandType; }
  PTypeInfo DefineReturnType() const override { return FReturnType; }
  TValue EvaluateValue(const TValue& operand) const override;

 private:
  TOperatorType FOperatorType = otUnknown;
  UString FOperation;
};

class TRuntimeBinaryOperator : public TBinaryOperator {
  ZV_CLASS_DECL(TRuntimeBinaryOperator)
 public:
  TRuntimeBinaryOperator() = default;
  // `overloader` is the operand type that declares the operator.
  TRuntimeBinaryOperator(TOperatorType t, PTypeInfo opnd1, PTypeInfo opnd2, PTypeInfo overloader,
                         const UString& oper);
  static bool IsRealized() { return false; }

  TOperatorType GetAType() const override { return FOperatorType; }
  PTypeInfo DefineOperand1Type() const override { return FOperand1Type; }
  PTypeInfo DefineOperand2Type() const override { return FOperand2Type; }
  PTypeInfo DefineReturnType() const override { return FReturnType; }
  TValue EvaluateValues(const TValue& operand1, const TValue& operand2) const override;

 private:
  TOperatorType FOperatorType = otUnknown;
  PTypeInfo FOverloader = nullptr;
  UString FOperation;
};

// Class registration of the abstract operator bases and the run-time operators.
void RegisterOperatorClasses();

}  // namespace engine
