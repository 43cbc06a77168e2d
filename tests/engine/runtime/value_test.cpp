#include <gtest/gtest.h>

#include "engine/runtime/exceptions.h"
#include "engine/runtime/value.h"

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
  TValue alias = m;
  (*m.AsShared<TArray<TFloat>>())[1][0] = 7;
  EXPECT_EQ(alias.AsType<TArray<TArray<TFloat>>>()[1][0], 7);
}
