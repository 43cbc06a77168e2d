/*
 * Defines the class records of the standard variable kinds: real, complex, Boolean and object
 * scalars, and real, complex and Boolean arrays, matrices and blocks. It also defines the creator
 * classes for the real, Boolean and complex kinds. The scalar kinds supply their default values,
 * and the object variable keeps a type that follows whatever non-empty value it holds.
 * RegisterStandardVariables then registers every kind and creator with the program's class list in
 * one fixed order.
 */
#include "engine/foundation/standard_variables.h"

#include "engine/runtime/class_list.h"
#include "engine/runtime/exceptions.h"

namespace engine {

// Each class is defined against the base named beside it. The creators use their own Base alias,
// so their definitions depend on the creator templates the header declares.
ZV_CLASS_DEF(TRealVariable, TScalarVariable)
ZV_CLASS_DEF(TComplexVariable, TScalarVariable)
ZV_CLASS_DEF(TBooleanVariable, TScalarVariable)
ZV_CLASS_DEF(TObjectVariable, TScalarVariable)
ZV_CLASS_DEF(TRealArrayVariable, TArrayVariable<TFloat>)
ZV_CLASS_DEF(TRealMatrixVariable, TMatrixVariable<TFloat>)
ZV_CLASS_DEF(TRealBlockVariable, TBlockVariable<TFloat>)
ZV_CLASS_DEF(TComplexArrayVariable, TArrayVariable<TComplex>)
ZV_CLASS_DEF(TComplexMatrixVariable, TMatrixVariable<TComplex>)
ZV_CLASS_DEF(TComplexBlockVariable, TBlockVariable<TComplex>)
ZV_CLASS_DEF(TBooleanArrayVariable, TArrayVariable<bool>)
ZV_CLASS_DEF(TBooleanMatrixVariable, TMatrixVariable<bool>)
ZV_CLASS_DEF(TBooleanBlockVariable, TBlockVariable<bool>)
ZV_CLASS_DEF(TRealVariableCreator, TRealVariableCreator::Base)
ZV_CLASS_DEF(TRealArrayVariableCreator, TRealArrayVariableCreator::Base)
ZV_CLASS_DEF(TRealMatrixVariableCreator, TRealMatrixVariableCreator::Base)
ZV_CLASS_DEF(TRealBlockVariableCreator, TRealBlockVariableCreator::Base)
ZV_CLASS_DEF(TBooleanVariableCreator, TBooleanVariableCreator::Base)
ZV_CLASS_DEF(TBooleanArrayVariableCreator, TBooleanArrayVariableCreator::Base)
ZV_CLASS_DEF(TBooleanMatrixVariableCreator, TBooleanMatrixVariableCreator::Base)
ZV_CLASS_DEF(TBooleanBlockVariableCreator, TBooleanBlockVariableCreator::Base)
ZV_CLASS_DEF(TComplexVariableCreator, TComplexVariableCreator::Base)
ZV_CLASS_DEF(TComplexArrayVariableCreator, TComplexArrayVariableCreator::Base)
ZV_CLASS_DEF(TComplexMatrixVariableCreator, TComplexMatrixVariableCreator::Base)
ZV_CLASS_DEF(TComplexBlockVariableCreator, TComplexBlockVariableCreator::Base)

TValue TRealVariable::Default() const { return TValue::From<TFloat>(0.0); }
// The complex default is the value TComplex::Create gives for 0, wrapped as a TComplex value.
TValue TComplexVariable::Default() const { return TValue::From<TComplex>(TComplex::Create(0)); }
TValue TBooleanVariable::Default() const { return TValue::From<bool>(false); }

// aType is kept only while the variable is empty. A non-empty initial value replaces it with the
// value's own type, whatever aType says.
TObjectVariable::TObjectVariable(const UString& aName, const TValue& aValue, PTypeInfo aType) {
  Initialize(aName, aValue);
  FObjectType = aType;
  if (!FData.IsEmpty()) FObjectType = FData.TypeInfo();
}

// After the base class stores the value, the type follows it. Setting an empty value keeps the
// type that was there before, so the variable still knows its object type.
void TObjectVariable::SetValue(const TValue& value) {
  TScalarVariable::SetValue(value);
  if (!FData.IsEmpty()) FObjectType = FData.TypeInfo();
}

// An object variable has no default value; asking for one throws ENotImplemented.
TValue TObjectVariable::Default() const { throw ENotImplemented(u"Default"); }

// The order is part of the contract. All kinds are registered first. Then, for each creator,
// TGenericVariableCreator of its kind, its Base and the creator itself follow in that order, so
// each class comes after the generic bases it derives from.
void RegisterStandardVariables() {
  for (TClass c :
       {// kinds
        // The thirteen variable kinds are registered first: four scalars, then arrays, matrices
        // and blocks of reals, complexes and Booleans.
        TRealVariable::StaticClass(), TComplexVariable::StaticClass(),
        TBooleanVariable::StaticClass(), TObjectVariable::StaticClass(),
        TRealArrayVariable::StaticClass(), TRealMatrixVariable::StaticClass(),
        TRealBlockVariable::StaticClass(), TComplexArrayVariable::StaticClass(),
        TComplexMatrixVariable::StaticClass(), TComplexBlockVariable::StaticClass(),
        TBooleanArrayVariable::StaticClass(), TBooleanMatrixVariable::StaticClass(),
        TBooleanBlockVariable::StaticClass(),
        // creators, each after its generic bases
        TGenericVariableCreator<TRealVariable>::StaticClass(),
        TRealVariableCreator::Base::StaticClass(), TRealVariableCreator::StaticClass(),
        TGenericVariableCreator<TRealArrayVariable>::StaticClass(),
        TRealArrayVariableCreator::Base::StaticClass(), TRealArrayVariableCreator::StaticClass(),
        TGenericVariableCreator<TRealMatrixVariable>::StaticClass(),
        TRealMatrixVariableCreator::Base::StaticClass(), TRealMatrixVariableCreator::StaticClass(),
        TGenericVariableCreator<TRealBlockVariable>::StaticClass(),
        TRealBlockVariableCreator::Base::StaticClass(), TRealBlockVariableCreator::StaticClass(),
        TGenericVariableCreator<TBooleanVariable>::StaticClass(),
        TBooleanVariableCreator::Base::StaticClass(), TBooleanVariableCreator::StaticClass(),
        TGenericVariableCreator<TBooleanArrayVariable>::StaticClass(),
        TBooleanArrayVariableCreator::Base::StaticClass(),
        TBooleanArrayVariableCreator::StaticClass(),
        TGenericVariableCreator<TBooleanMatrixVariable>::StaticClass(),
        TBooleanMatrixVariableCreator::Base::StaticClass(),
        TBooleanMatrixVariableCreator::StaticClass(),
        TGenericVariableCreator<TBooleanBlockVariable>::StaticClass(),
        TBooleanBlockVariableCreator::Base::StaticClass(),
        TBooleanBlockVariableCreator::StaticClass(),
        TGenericVariableCreator<TComplexVariable>::StaticClass(),
        TComplexVariableCreator::Base::StaticClass(), TComplexVariableCreator::StaticClass(),
        TGenericVariableCreator<TComplexArrayVariable>::StaticClass(),
        TComplexArrayVariableCreator::Base::StaticClass(),
        TComplexArrayVariableCreator::StaticClass(),
        TGenericVariableCreator<TComplexMatrixVariable>::StaticClass(),
        TComplexMatrixVariableCreator::Base::StaticClass(),
        TComplexMatrixVariableCreator::StaticClass(),
        TGenericVariableCreator<TComplexBlockVariable>::StaticClass(),
        TComplexBlockVariableCreator::Base::StaticClass(),
        TComplexBlockVariableCreator::StaticClass()})
    RegisterProgramClass(c);
}

}  // namespace engine
