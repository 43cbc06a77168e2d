/*
 * Defines the class references of the function hierarchy and its shared machinery. The factory
 * builds an instance through a class reference, and Initialize then records the signature. The
 * monotype bases derive every parameter and argument type from the result type. The concrete real,
 * complex, special and if bases unwrap the values, call Evaluate and wrap the result.
 * RegisterFunctionClasses puts the thirteen non-generic classes into the program's class list.
 */
#include "engine/foundation/functions.h"

#include <algorithm>
#include <limits>

#include "engine/foundation/builder.h"
#include "engine/foundation/complex.h"
#include "engine/foundation/utilities.h"
#include "engine/runtime/base_types.h"
#include "engine/runtime/class_list.h"

namespace engine {

ZV_CLASS_DEF(TFunction, TObject)
ZV_CLASS_DEF(TMonotypeFunction, TFunction)
ZV_CLASS_DEF(TBaseElementaryFunction, TMonotypeFunction)
ZV_CLASS_DEF(TBaseRealElementaryFunction, TBaseElementaryFunction)
ZV_CLASS_DEF(TBaseComplexElementaryFunction, TBaseElementaryFunction)
ZV_CLASS_DEF(TRealElementaryFunction, TBaseRealElementaryFunction)
ZV_CLASS_DEF(TRealParametricElementaryFunction, TBaseRealElementaryFunction)
ZV_CLASS_DEF(TComplexElementaryFunction, TBaseComplexElementaryFunction)
ZV_CLASS_DEF(TComplexParametricElementaryFunction, TBaseComplexElementaryFunction)
ZV_CLASS_DEF(TBaseSpecialFunction, TMonotypeFunction)
ZV_CLASS_DEF(TBaseRealSpecialFunction, TBaseSpecialFunction)
ZV_CLASS_DEF(TRealSpecialFunction, TBaseRealSpecialFunction)
ZV_CLASS_DEF(TBaseIfFunction, TFunction)

void TFunction::Initialize() {
  // The Define methods are virtual, so they run here and not in the constructor. The arrays stored
  // here are what ParameterTypes, ArgumentTypes, ResultType and ToString read afterwards.
  FParameterTypes = DefineParameterTypes();
  FArgumentTypes = DefineArgumentTypes();
  FResultType = DefineResultType();
}

std::unique_ptr<TFunction> TFunction::CreateFunction(TClass functionClass) {
  // Refuses a null reference, a class without a creator and any class outside the TFunction tree,
  // so the downcast below never reaches an unrelated type.
  if (!functionClass || !functionClass->Create ||
      !functionClass->InheritsFrom(TFunction::StaticClass()))
    return nullptr;
  std::unique_ptr<TObject> obj = functionClass->Create();
  // release hands ownership from the TObject pointer to the TFunction pointer, so the object never
  // has two owners.
  std::unique_ptr<TFunction> f(static_cast<TFunction*>(obj.release()));
  f->Initialize();
  return f;
}

// Never reached: a formula asks only overloads whose HasRealKernel answers true.
TFloat TFunction::CalculateReals(const TFloat*, const TFloat*) const {
  return std::numeric_limits<TFloat>::quiet_NaN();
}

UString TFunction::ToTemplate(const UString& replacer) const {
  // The counts come from the Get methods and not from the stored type arrays, so this works
  // whether or not Initialize has run.
  return TBuilder::BuildFunction(Name(), TBuilder::MakeList(replacer, ParameterCount(), false),
                                 TBuilder::MakeList(replacer, ArgumentCount(), false));
}

UString TFunction::ToString() const {
  // Unlike ToTemplate, this reads the arrays recorded by Initialize, so it depends on the instance
  // having come from CreateFunction or Make.
  return TBuilder::BuildFunction(Name(), TUtilities::GetTypeNames(FParameterTypes),
                                 TUtilities::GetTypeNames(FArgumentTypes)) +
         u"->(" + TUtilities::TypeToString(FResultType) + u")";
}

TTypeArray TMonotypeFunction::DefineArgumentTypes() const {
  // std::max keeps a negative count from becoming a huge vector size. Each place gets the result
  // type: one argument with a TFloat result gives {TFloat}.
  return TTypeArray(std::max(0, ArgumentCount()), DefineResultType());
}

TTypeArray TMonotypeFunction::DefineParameterTypes() const {
  return TTypeArray(std::max(0, ParameterCount()), DefineResultType());
}

// Both the real elementary base and the real special base report TFloat, so through the monotype
// rules all their parameters and arguments are TFloat too.
PTypeInfo TBaseRealElementaryFunction::DefineResultType() const { return TypeInfoOf<TFloat>(); }
PTypeInfo TBaseComplexElementaryFunction::DefineResultType() const {
  return TypeInfoOf<TComplex>();
}
PTypeInfo TBaseRealSpecialFunction::DefineResultType() const { return TypeInfoOf<TFloat>(); }

TValue TRealElementaryFunction::DoCalculate(const TValueArray&,
                                            const TValueArray& arguments) const {
  // The parameter array is ignored because the count is zero. at(0) throws std::out_of_range on an
  // empty argument array instead of reading past it.
  return TValue::From<TFloat>(Evaluate(ReadFloat(arguments.at(0))));
}

TValue TRealParametricElementaryFunction::DoCalculate(const TValueArray& parameters,
                                                      const TValueArray& arguments) const {
  // The parameter goes first and the argument second, matching Evaluate(p, x).
  return TValue::From<TFloat>(Evaluate(ReadFloat(parameters.at(0)), ReadFloat(arguments.at(0))));
}

TValue TComplexElementaryFunction::DoCalculate(const TValueArray&,
                                               const TValueArray& arguments) const {
  // Complex values are unwrapped with AsType<TComplex>, not with a reader such as ReadFloat.
  return TValue::From<TComplex>(Evaluate(arguments.at(0).AsType<TComplex>()));
}

TValue TComplexParametricElementaryFunction::DoCalculate(const TValueArray& parameters,
                                                         const TValueArray& arguments) const {
  return TValue::From<TComplex>(
      Evaluate(parameters.at(0).AsType<TComplex>(), arguments.at(0).AsType<TComplex>()));
}

TValue TRealSpecialFunction::DoCalculate(const TValueArray&, const TValueArray& arguments) const {
  return TValue::From<TFloat>(Evaluate(ReadFloat(arguments.at(0))));
}

// The condition is the only parameter and is typed bool whatever the result type. The two
// arguments take the result type chosen by the generic subclass.
TTypeArray TBaseIfFunction::DefineParameterTypes() const { return {TypeInfoOf<bool>()}; }

TTypeArray TBaseIfFunction::DefineArgumentTypes() const {
  return {DefineResultType(), DefineResultType()};
}

TValue TBaseIfFunction::DoCalculate(const TValueArray& parameters,
                                    const TValueArray& arguments) const {
  // Returns one of the two values already computed, unchanged. A true parameter with arguments (1
  // 2) gives 1.
  return ReadBoolean(parameters.at(0)) ? arguments.at(0) : arguments.at(1);
}

void RegisterFunctionClasses() {
  // Generic template instances are not listed, because ZV_GENERIC_CLASS builds their class
  // references on the first StaticClass call.
  for (TClass c :
       {TFunction::StaticClass(), TMonotypeFunction::StaticClass(),
        TBaseElementaryFunction::StaticClass(), TBaseRealElementaryFunction::StaticClass(),
        TBaseComplexElementaryFunction::StaticClass(), TRealElementaryFunction::StaticClass(),
        TRealParametricElementaryFunction::StaticClass(), TComplexElementaryFunction::StaticClass(),
        TComplexParametricElementaryFunction::StaticClass(), TBaseSpecialFunction::StaticClass(),
        TBaseRealSpecialFunction::StaticClass(), TRealSpecialFunction::StaticClass(),
        TBaseIfFunction::StaticClass()})
    RegisterProgramClass(c);
}

}  // namespace engine
