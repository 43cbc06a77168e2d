/*
 * Tests TValue: it is empty by default, and typed reads throw EInvalidCast for a different type or
 * an empty value. It also covers array type handles that name their element and share their
 * payload between copies, and enumerations registered through a TypeOf specialisation.
 */
#include "engine/runtime/value.h"

#include <gtest/gtest.h>

#include "engine/runtime/exceptions.h"

using namespace engine;

TEST(Value, EmptyByDefault) {
  TValue v;
  EXPECT_TRUE(v.IsEmpty());
  EXPECT_EQ(v.TypeInfo(), nullptr);
}

TEST(Value, ReadsBackWhatWasStoredAndRefusesOtherTypes) {
  TValue r = TValue::From<TFloat>(2.5);
  EXPECT_EQ(r.AsFloat(), 2.5);
  EXPECT_EQ(r.TypeInfo()->Name, u"TFloat");
  EXPECT_THROW(r.AsBoolean(), EInvalidCast);
  EXPECT_THROW(TValue().AsFloat(), EInvalidCast);
  TValue b = TValue::From(true);
  EXPECT_EQ(b.TypeInfo()->Name, u"Boolean");
  EXPECT_EQ(b.AsOrdinal(), 1);
}

TEST(Value, ArrayHandlesNameTheirElementsAndShareTheirPayload) {
  TValue m = TValue::From(TArray<TArray<TFloat>>{{1, 2}, {3}});
  EXPECT_EQ(m.TypeInfo()->Name, u"TArray<TArray<TFloat>>");
  EXPECT_EQ(m.TypeInfo()->ElementType, TypeInfoOf<TArray<TFloat>>());
  // Copying a TValue shares the array, so writing through AsShared on m is seen through alias.
  TValue alias = m;
  (*m.AsShared<TArray<TFloat>>())[1][0] = 7;
  EXPECT_EQ(alias.AsType<TArray<TArray<TFloat>>>()[1][0], 7);
}

namespace {
enum TTestColour : int { tcRed, tcGreen, tcBlue };
}
// Specialising TypeOf gives TValue::From a handle for the enum. The static local builds it once,
// so every call returns the same handle.
template <>
struct engine::TypeOf<TTestColour> {
  static PTypeInfo Get() {
    static const PTypeInfo t =
        MakeEnumerationType(u"TTestColour", {u"tcRed", u"tcGreen", u"tcBlue"});
    return t;
  }
};

TEST(Value, EnumerationsMadeFromTypedValuesReadBackAsOrdinals) {
  const TValue v = TValue::From(tcBlue);
  EXPECT_EQ(v.TypeInfo()->Name, u"TTestColour");
  EXPECT_EQ(v.AsOrdinal(), 2);
  EXPECT_EQ(v.AsType<TTestColour>(), tcBlue);
  const TValue w = TValue::FromOrdinal(TypeOf<TTestColour>::Get(), 1);
  EXPECT_EQ(w.AsType<TTestColour>(), tcGreen);
  // An enumeration reads back as an ordinal or as its own type, but not as an integer.
  EXPECT_THROW(v.AsInteger(), EInvalidCast);
}
