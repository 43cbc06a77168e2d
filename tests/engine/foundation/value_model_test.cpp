/*
 * Checks the value model. This covers its fixed table of twelve value kinds (Boolean, real and
 * complex, each as scalar, vector, matrix and block), the type handles those kinds carry, how
 * TValueData::Create fills a row, the numeric tolerance constants, enumeration name lists, and a
 * generic converter built through its class reference. The table, handles and constants are shared
 * read-only data, so each test only reads them. The one exception is the converter test, which
 * owns the object it creates.
 */
#include "engine/foundation/value_model.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/foundation/base_utilities.h"
#include "engine/foundation/complex.h"

namespace engine {
namespace {

// The table runs Boolean, then real, then complex, each from scalar up to block. The BoolType
// check depends on that order, since it expects true for exactly the first four rows.
TEST(ValueModel, TableHasTwelveRowsInOrder) {
  struct Row {
    PTypeInfo handle;
    const char16_t* name;
    TNumberType nt;
    TValueType vt;
  };
  const Row expected[12] = {
      {BooleanType, u"Boolean", ntNotNumber, vtScalar},
      {BooleanArrayType, u"TArray<Boolean>", ntNotNumber, vtVector},
      {BooleanMatrixType, u"TArray<TArray<Boolean>>", ntNotNumber, vtMatrix},
      {BooleanBlockType, u"TArray<TArray<TArray<Boolean>>>", ntNotNumber, vtBlock},
      {RealType, u"TFloat", ntReal, vtScalar},
      {RealArrayType, u"TArray<TFloat>", ntReal, vtVector},
      {RealMatrixType, u"TArray<TArray<TFloat>>", ntReal, vtMatrix},
      {RealBlockType, u"TArray<TArray<TArray<TFloat>>>", ntReal, vtBlock},
      {ComplexType, u"TComplex", ntComplex, vtScalar},
      {ComplexArrayType, u"TArray<TComplex>", ntComplex, vtVector},
      {ComplexMatrixType, u"TArray<TArray<TComplex>>", ntComplex, vtMatrix},
      {ComplexBlockType, u"TArray<TArray<TArray<TComplex>>>", ntComplex, vtBlock},
  };
  ASSERT_EQ(ValueDataTable.size(), 12u);
  for (int i = 0; i < 12; ++i) {
    const TValueData& row = ValueDataTable[i];
    ASSERT_NE(row.TypeData, nullptr) << i;
    EXPECT_EQ(row.TypeData, expected[i].handle) << i;
    EXPECT_EQ(row.TypeData->Name, expected[i].name) << i;
    EXPECT_EQ(row.NumberType, expected[i].nt) << i;
    EXPECT_EQ(row.ValueType, expected[i].vt) << i;
    EXPECT_EQ(row.BoolType, i < 4) << i;
  }
}

TEST(ValueModel, HandlesAreDistinctAndMatchTheValuesMade) {
  const PTypeInfo handles[12] = {BooleanType,      BooleanArrayType,  BooleanMatrixType,
                                 BooleanBlockType, RealType,          RealArrayType,
                                 RealMatrixType,   RealBlockType,     ComplexType,
                                 ComplexArrayType, ComplexMatrixType, ComplexBlockType};
  // Twelve distinct entries in the set prove that no two kinds share a handle.
  EXPECT_EQ(std::set<PTypeInfo>(std::begin(handles), std::end(handles)).size(), 12u);
  // a value made from a typed value carries the same handle
  EXPECT_EQ(TValue::From(TFloat(1.5)).TypeInfo(), RealType);
  EXPECT_EQ(TValue::From(TArray<TArray<bool>>{{true}}).TypeInfo(), BooleanMatrixType);
  EXPECT_EQ(TValue::From(TComplex::I()).TypeInfo(), ComplexType);
  // the element of an array handle is the handle one level down
  EXPECT_EQ(RealBlockType->ElementType, RealMatrixType);
  EXPECT_EQ(ComplexArrayType->ElementType, ComplexType);
}

// BoolType is derived from the number type alone. ntNotNumber gives true even with RealType as the
// handle, so the flag ignores TypeData.
TEST(ValueModel, CreateDerivesBoolType) {
  EXPECT_TRUE(TValueData::Create(RealType, ntNotNumber, vtMatrix).BoolType);
  const TValueData d = TValueData::Create(RealType, ntReal, vtMatrix);
  EXPECT_FALSE(d.BoolType);
  EXPECT_EQ(d.TypeData, RealType);
  EXPECT_EQ(d.ValueType, vtMatrix);
}

TEST(ValueModel, TolerancesHaveTheirValues) {
  EXPECT_EQ(IntegerTolerance, 1e-8);
  EXPECT_EQ(FractionLimit, 10000);
  // Makes the exact type of FractionLimit a compile-time check: a const 64-bit integer, not a
  // float compared by value.
  static_assert(std::is_same_v<decltype(FractionLimit), const std::int64_t>);
  EXPECT_EQ(ConstantTolerance, 1e-10);
  EXPECT_EQ(ApproximateTolerance, 1e-14);
}

TEST(ValueModel, EnumerationHandlesListTheirNames) {
  TStringArray names;
  // The second argument picks the form. false lists the enumerators as declared, and true gives
  // readable names such as "Not Number".
  GetEnumNames(TypeOf<TValueType>::Get(), false, names);
  EXPECT_EQ(names, (TStringArray{u"vtScalar", u"vtVector", u"vtMatrix", u"vtBlock"}));
  GetEnumNames(TypeOf<TNumberType>::Get(), true, names);
  EXPECT_EQ(names, (TStringArray{u"Not Number", u"Real", u"Complex"}));
}

// A converter of reals, made through its class reference as the converter registry does.
class TTestRealConverter : public TBaseGenericConverter<TFloat> {
  ZV_CLASS_DECL(TTestRealConverter)
 public:
  // While SkipInfo is set this returns "?". Otherwise it returns "real " plus the value truncated
  // to int, so 7.0 gives "real 7".
  UString Convert(const TValue& v) override {
    return SkipInfo() ? u"?" : u"real " + IntToStr(static_cast<int>(v.AsFloat()));
  }
};
ZV_CLASS_DEF(TTestRealConverter, TBaseGenericConverter<TFloat>)

TEST(ValueModel, GenericConverterTargetsItsTypeAndIsCreatedByClass) {
  TClass generic = TBaseGenericConverter<TFloat>::StaticClass();
  EXPECT_EQ(generic->Name, u"TBaseGenericConverter<TFloat>");
  EXPECT_TRUE(generic->InheritsFrom(TBaseConverter::StaticClass()));
  EXPECT_FALSE(generic->Create);  // abstract: Convert is not defined

  TClass cls = TTestRealConverter::StaticClass();
  ASSERT_TRUE(cls->Create);
  std::unique_ptr<TObject> obj = cls->Create();
  auto* conv = dynamic_cast<TBaseConverter*>(obj.get());
  ASSERT_NE(conv, nullptr);
  // TargetType is not overridden here, so RealType comes from the TFloat template argument of the
  // base.
  EXPECT_EQ(conv->TargetType(), RealType);
  EXPECT_FALSE(conv->SkipInfo());
  // The lambda captures the pointer, not a copy, so a later SetSkipInfo on conv changes what the
  // bound function returns.
  const TValueToString bound = [conv](const TValue& v) { return conv->Convert(v); };
  EXPECT_EQ(bound(TValue::From(TFloat(7))), u"real 7");
  conv->SetSkipInfo(true);
  EXPECT_EQ(bound(TValue::From(TFloat(7))), u"?");
}

}  // namespace
}  // namespace engine
