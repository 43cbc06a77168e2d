/*
 * Holds the twelve type handles and the classification table behind the references the header
 * exports, and fills both at start-up. ValueModelStartup writes the handles in four-slot groups
 * (Boolean 0–3, TFloat 4–7, TComplex 8–11, each scalar, vector, matrix, block), then builds one
 * TValueData row per slot. The handles must therefore be set before the table is built.
 * ValueModelShutdown empties the table but leaves the handles set.
 */
#include "engine/foundation/value_model.h"

#include "engine/foundation/complex.h"

namespace engine {

namespace {
// The exported references alias these slots, so they read nullptr until start-up. The slot order
// must match the index arithmetic in ValueModelStartup.
PTypeInfo gHandles[12] = {};
TArray<TValueData> gValueDataTable;
}  // namespace

const PTypeInfo& BooleanType = gHandles[0];
const PTypeInfo& BooleanArrayType = gHandles[1];
const PTypeInfo& BooleanMatrixType = gHandles[2];
const PTypeInfo& BooleanBlockType = gHandles[3];
const PTypeInfo& RealType = gHandles[4];
const PTypeInfo& RealArrayType = gHandles[5];
const PTypeInfo& RealMatrixType = gHandles[6];
const PTypeInfo& RealBlockType = gHandles[7];
const PTypeInfo& ComplexType = gHandles[8];
const PTypeInfo& ComplexArrayType = gHandles[9];
const PTypeInfo& ComplexMatrixType = gHandles[10];
const PTypeInfo& ComplexBlockType = gHandles[11];

const TArray<TValueData>& ValueDataTable = gValueDataTable;

// The enumeration type is built on the first call and then reused, since it is a function-local
// static.
PTypeInfo TypeOf<TNumberType>::Get() {
  static const PTypeInfo t =
      MakeEnumerationType(u"TNumberType", {u"ntNotNumber", u"ntReal", u"ntComplex"});
  return t;
}

PTypeInfo TypeOf<TValueType>::Get() {
  static const PTypeInfo t =
      MakeEnumerationType(u"TValueType", {u"vtScalar", u"vtVector", u"vtMatrix", u"vtBlock"});
  return t;
}

TValueData TValueData::Create(PTypeInfo t, TNumberType nt, TValueType vt) {
  TValueData d;
  d.TypeData = t;
  d.NumberType = nt;
  d.ValueType = vt;
  // BoolType is derived, not passed in: it is true only for the Boolean rows.
  d.BoolType = nt == ntNotNumber;
  return d;
}

ZV_CLASS_DEF(TBaseConverter, TObject)

namespace {
// The scalar, vector, matrix and block handles of one item type.
template <class T>
void SetHandles(int first) {
  gHandles[first] = TypeOf<T>::Get();
  gHandles[first + 1] = TypeOf<TArray<T>>::Get();
  gHandles[first + 2] = TypeOf<TArray<TArray<T>>>::Get();
  gHandles[first + 3] = TypeOf<TArray<TArray<TArray<T>>>>::Get();
}
}  // namespace

void ValueModelStartup() {
  SetHandles<bool>(0);
  SetHandles<TFloat>(4);
  SetHandles<TComplex>(8);
  const TNumberType numberTypes[3] = {ntNotNumber, ntReal, ntComplex};
  const TValueType valueTypes[4] = {vtScalar, vtVector, vtMatrix, vtBlock};
  // Clearing first makes a repeated start-up rebuild twelve rows instead of appending twelve more.
  gValueDataTable.clear();
  gValueDataTable.reserve(12);
  // Row i takes number type i / 4 and shape i % 4. For example, i = 6 gives ntReal and vtMatrix,
  // matching RealMatrixType at gHandles[6].
  for (int i = 0; i < 12; ++i)
    gValueDataTable.push_back(
        TValueData::Create(gHandles[i], numberTypes[i / 4], valueTypes[i % 4]));
}

void ValueModelShutdown() { gValueDataTable.clear(); }

}  // namespace engine
