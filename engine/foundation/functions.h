// Functions of the formula language: one class per overload (a name with its parameter,
// argument and result types). Parameters are written in braces, arguments in parentheses:
// root{3}(x). The registry makes one instance of every realized class per translator; function
// formulas call Calculate after the types were checked once, when the formula was built.
#pragma once

#include <memory>
#include <vector>

#include "engine/foundation/generic_classes.h"
#include "engine/foundation/value_reading.h"
#include "engine/runtime/object.h"
#include "engine/runtime/value.h"

namespace engine {

struct TComplex;
using TTypeArray = std::vector<PTypeInfo>;

class TFunction : public TObject {
  ZV_CLASS_DECL(TFunction)
 public:
  ~TFunction() override = default;

  // construction
  // The virtual constructor's work, run by the factory after the C++ constructor (which
  // cannot reach derived overrides): records the parameter, argument and result types.
  // A subclass that owns objects calls this first and then makes what it owns.
  virtual void Initialize();
  // Makes an instance through a class reference: the parameterless constructor, then
  // Initialize. nullptr for a class that is not a concrete function class.
  static std::unique_ptr<TFunction> CreateFunction(TClass functionClass);
  template <class F>
  static std::unique_ptr<F> Make() {
    auto f = std::make_unique<F>();
    f->Initialize();
    return f;
  }

  // signature
  virtual UString GetName() const = 0;
  virtual int GetArgumentCount() const = 0;
  virtual TTypeArray DefineArgumentTypes() const = 0;
  virtual int GetParameterCount() const = 0;
  virtual TTypeArray DefineParameterTypes() const = 0;
  virtual PTypeInfo DefineResultType() const = 0;

  // evaluation
  virtual TValue DoCalculate(const TValueArray& parameters, const TValueArray& arguments) const = 0;

  // printing
  // The call text with `replacer` in every parameter and argument place: if{x}(x x).
  virtual UString ToTemplate(const UString& replacer) const;

  UString Name() const { return GetName(); }
  int ParameterCount() const { return GetParameterCount(); }
  int ArgumentCount() const { return GetArgumentCount(); }
  const TTypeArray& ParameterTypes() const { return FParameterTypes; }
  const TTypeArray& ArgumentTypes() const { return FArgumentTypes; }
  PTypeInfo ResultType() const { return FResultType; }

  // No check of counts or types: the function formula made them when it was built.
  TValue Calculate(const TValueArray& parameters, const TValueArray& arguments) const {
    return DoCalculate(parameters, arguments);
  }
  // True for an overload whose parameters, arguments and result are all reals and that
  // calculates them as plain reals with CalculateReals (the value Calculate would wrap), so
  // that formulas of reals need not go through the dynamic value type.
  virtual bool HasRealKernel() const { return false; }
  // Only called when HasRealKernel answers true.
  virtual TFloat CalculateReals(const TFloat* parameters, const TFloat* arguments) const;
  // The signature: sin(TFloat)->(TFloat), root{TFloat}(TFloat)->(TFloat).
  UString ToString() const;

 protected:
  TFunction() = default;

 private:
  TTypeArray FParameterTypes;
  TTypeArray FArgumentTypes;
  PTypeInfo FResultType = nullptr;
};

// All parameters, arguments and the result share the result type.
class TMonotypeFunction : public TFunction {
  ZV_CLASS_DECL(TMonotypeFunction)
 public:
  TTypeArray DefineArgumentTypes() const override;
  TTypeArray DefineParameterTypes() const override;
};

class TBaseElementaryFunction : public TMonotypeFunction {
  ZV_CLASS_DECL(TBaseElementaryFunction)
};

class TBaseRealElementaryFunction : public TBaseElementaryFunction {
  ZV_CLASS_DECL(TBaseRealElementaryFunction)
 public:
  PTypeInfo DefineResultType() const override;
};

class TBaseComplexElementaryFunction : public TBaseElementaryFunction {
  ZV_CLASS_DECL(TBaseComplexElementaryFunction)
 public:
  PTypeInfo DefineResultType() const override;
};

// f(x) of a real x.
class TRealElementaryFunction : public TBaseRealElementaryFunction {
  ZV_CLASS_DECL(TRealElementaryFunction)
 public:
  int GetParameterCount() const override { return 0; }
  int GetArgumentCount() const override { return 1; }
  TValue DoCalculate(const TValueArray& parameters, const TValueArray& arguments) const override;
  virtual TFloat Evaluate(TFloat x) const = 0;
  bool HasRealKernel() const override { return true; }
  // final: flat programs of reals call Evaluate directly
  TFloat CalculateReals(const TFloat*, const TFloat* arguments) const final {
    return Evaluate(arguments[0]);
  }
};

// f{p}(x) of reals, the parameter first.
class TRealParametricElementaryFunction : public TBaseRealElementaryFunction {
  ZV_CLASS_DECL(TRealParametricElementaryFunction)
 public:
  int GetParameterCount() const override { return 1; }
  int GetArgumentCount() const override { return 1; }
  TValue DoCalculate(const TValueArray& parameters, const TValueArray& arguments) const override;
  virtual TFloat Evaluate(TFloat p, TFloat x) const = 0;
  bool HasRealKernel() const override { return true; }
  TFloat CalculateReals(const TFloat* parameters, const TFloat* arguments) const override {
    return Evaluate(parameters[0], arguments[0]);
  }
};

class TComplexElementaryFunction : public TBaseComplexElementaryFunction {
  ZV_CLASS_DECL(TComplexElementaryFunction)
 public:
  int GetParameterCount() const override { return 0; }
  int GetArgumentCount() const override { return 1; }
  TValue DoCalculate(const TValueArray& parameters, const TValueArray& arguments) const override;
  virtual TComplex Evaluate(const TComplex& z) const = 0;
};

class TComplexParametricElementaryFunction : public TBaseComplexElementaryFunction {
  ZV_CLASS_DECL(TComplexParametricElementaryFunction)
 public:
  int GetParameterCount() const override { return 1; }
  int GetArgumentCount() const override { return 1; }
  TValue DoCalculate(const TValueArray& parameters, const TValueArray& arguments) const override;
  virtual TComplex Evaluate(const TComplex& p, const TComplex& z) const = 0;
};

class TBaseSpecialFunction : public TMonotypeFunction {
  ZV_CLASS_DECL(TBaseSpecialFunction)
};

class TBaseRealSpecialFunction : public TBaseSpecialFunction {
  ZV_CLASS_DECL(TBaseRealSpecialFunction)
 public:
  PTypeInfo DefineResultType() const override;
};

class TRealSpecialFunction : public TBaseRealSpecialFunction {
  ZV_CLASS_DECL(TRealSpecialFunction)
 public:
  int GetParameterCount() const override { return 0; }
  int GetArgumentCount() const override { return 1; }
  TValue DoCalculate(const TValueArray& parameters, const TValueArray& arguments) const override;
  virtual TFloat Evaluate(TFloat x) const = 0;
  bool HasRealKernel() const override { return true; }
  TFloat CalculateReals(const TFloat*, const TFloat* arguments) const override {
    return Evaluate(arguments[0]);
  }
};

// Generic bases: parameters and arguments are unwrapped as their declared types (checked
// reads; the types were tested when the formula was built) and the result wrapped as R.
template <class R>
class TBaseGenericFunction : public TFunction {
  ZV_GENERIC_CLASS(TBaseGenericFunction, (TypeInfoOf<R>()), TFunction)
 public:
  PTypeInfo DefineResultType() const override { return TypeInfoOf<R>(); }
};

template <class A, class R>
class TGenericSimpleFunction : public TBaseGenericFunction<R> {
  ZV_GENERIC_CLASS(TGenericSimpleFunction, (TypeInfoOf<A>(), TypeInfoOf<R>()),
                   TBaseGenericFunction<R>)
 public:
  int GetParameterCount() const override { return 0; }
  int GetArgumentCount() const override { return 1; }
  TTypeArray DefineParameterTypes() const override { return {}; }
  TTypeArray DefineArgumentTypes() const override { return {TypeInfoOf<A>()}; }
  TValue DoCalculate(const TValueArray&, const TValueArray& arguments) const override {
    return TValue::From<R>(Evaluate(arguments.at(0).template AsType<A>()));
  }
  virtual R Evaluate(const A& x) const = 0;
};

template <class P, class A, class R>
class TGenericParametricFunction : public TBaseGenericFunction<R> {
  ZV_GENERIC_CLASS(TGenericParametricFunction, (TypeInfoOf<P>(), TypeInfoOf<A>(), TypeInfoOf<R>()),
                   TBaseGenericFunction<R>)
 public:
  int GetParameterCount() const override { return 1; }
  int GetArgumentCount() const override { return 1; }
  TTypeArray DefineParameterTypes() const override { return {TypeInfoOf<P>()}; }
  TTypeArray DefineArgumentTypes() const override { return {TypeInfoOf<A>()}; }
  TValue DoCalculate(const TValueArray& parameters, const TValueArray& arguments) const override {
    return TValue::From<R>(
        Evaluate(parameters.at(0).template AsType<P>(), arguments.at(0).template AsType<A>()));
  }
  virtual R Evaluate(const P& p, const A& x) const = 0;
};

template <class P1, class P2, class A, class R>
class TGenericBiparametricFunction : public TBaseGenericFunction<R> {
  ZV_GENERIC_CLASS(TGenericBiparametricFunction,
                   (TypeInfoOf<P1>(), TypeInfoOf<P2>(), TypeInfoOf<A>(), TypeInfoOf<R>()),
                   TBaseGenericFunction<R>)
 public:
  int GetParameterCount() const override { return 2; }
  int GetArgumentCount() const override { return 1; }
  TTypeArray DefineParameterTypes() const override { return {TypeInfoOf<P1>(), TypeInfoOf<P2>()}; }
  TTypeArray DefineArgumentTypes() const override { return {TypeInfoOf<A>()}; }
  TValue DoCalculate(const TValueArray& parameters, const TValueArray& arguments) const override {
    return TValue::From<R>(Evaluate(parameters.at(0).template AsType<P1>(),
                                    parameters.at(1).template AsType<P2>(),
                                    arguments.at(0).template AsType<A>()));
  }
  virtual R Evaluate(const P1& p1, const P2& p2, const A& x) const = 0;
};

template <class P1, class P2, class P3, class A, class R>
class TGenericTriparametricFunction : public TBaseGenericFunction<R> {
  ZV_GENERIC_CLASS(TGenericTriparametricFunction,
                   (TypeInfoOf<P1>(), TypeInfoOf<P2>(), TypeInfoOf<P3>(), TypeInfoOf<A>(),
                    TypeInfoOf<R>()),
                   TBaseGenericFunction<R>)
 public:
  int GetParameterCount() const override { return 3; }
  int GetArgumentCount() const override { return 1; }
  TTypeArray DefineParameterTypes() const override {
    return {TypeInfoOf<P1>(), TypeInfoOf<P2>(), TypeInfoOf<P3>()};
  }
  TTypeArray DefineArgumentTypes() const override { return {TypeInfoOf<A>()}; }
  TValue DoCalculate(const TValueArray& parameters, const TValueArray& arguments) const override {
    return TValue::From<R>(
        Evaluate(parameters.at(0).template AsType<P1>(), parameters.at(1).template AsType<P2>(),
                 parameters.at(2).template AsType<P3>(), arguments.at(0).template AsType<A>()));
  }
  virtual R Evaluate(const P1& p1, const P2& p2, const P3& p3, const A& x) const = 0;
};

template <class A1, class A2, class R>
class TGenericBinaryFunction : public TBaseGenericFunction<R> {
  ZV_GENERIC_CLASS(TGenericBinaryFunction, (TypeInfoOf<A1>(), TypeInfoOf<A2>(), TypeInfoOf<R>()),
                   TBaseGenericFunction<R>)
 public:
  int GetParameterCount() const override { return 0; }
  int GetArgumentCount() const override { return 2; }
  TTypeArray DefineParameterTypes() const override { return {}; }
  TTypeArray DefineArgumentTypes() const override { return {TypeInfoOf<A1>(), TypeInfoOf<A2>()}; }
  TValue DoCalculate(const TValueArray&, const TValueArray& arguments) const override {
    return TValue::From<R>(
        Evaluate(arguments.at(0).template AsType<A1>(), arguments.at(1).template AsType<A2>()));
  }
  virtual R Evaluate(const A1& x1, const A2& x2) const = 0;
};

// if{condition}(a b): a when the condition is true, else b. Both arguments were evaluated.
class TBaseIfFunction : public TFunction {
  ZV_CLASS_DECL(TBaseIfFunction)
 public:
  UString GetName() const override { return u"if"; }
  int GetParameterCount() const override { return 1; }
  int GetArgumentCount() const override { return 2; }
  TTypeArray DefineParameterTypes() const override;
  TTypeArray DefineArgumentTypes() const override;
  TValue DoCalculate(const TValueArray& parameters, const TValueArray& arguments) const override;
};

template <class T>
class TGenericIfFunction : public TBaseIfFunction {
  ZV_GENERIC_CLASS(TGenericIfFunction, (TypeInfoOf<T>()), TBaseIfFunction)
 public:
  PTypeInfo DefineResultType() const override { return TypeInfoOf<T>(); }
};

// Class registration of the abstract function bases, in declaration order.
void RegisterFunctionClasses();

}  // namespace engine
