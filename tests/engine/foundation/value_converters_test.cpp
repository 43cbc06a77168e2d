// Texts of complex numbers and of Boolean, real and complex arrays through TUtilities.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/foundation/complex.h"
#include "engine/foundation/utilities.h"
#include "engine/runtime/format_settings.h"
#include "engine/runtime/value.h"

namespace engine {
namespace {

using RealVector = TArray<TFloat>;
using RealMatrix = TArray<RealVector>;
using RealBlock = TArray<RealMatrix>;
using ComplexVector = TArray<TComplex>;
using ComplexMatrix = TArray<ComplexVector>;
using ComplexBlock = TArray<ComplexMatrix>;
using BoolVector = TArray<bool>;
using BoolMatrix = TArray<BoolVector>;
using BoolBlock = TArray<BoolMatrix>;

struct ConverterCase {
  const char* label;
  TValue value;
  UString text;
};

TEST(ValueConvertersTest, WritesEachKindAsItsLiteral) {
  const ConverterCase cases[] = {
      {"complex", TValue::From(TComplex{5, 5}), u"5+5I"},
      {"complex negative imaginary", TValue::From(TComplex{1.5, -2}), u"1.5-2I"},
      {"real vector", TValue::From(RealVector{1, 2.5, -3}), u"[1 2.5 -3]"},
      {"real matrix", TValue::From(RealMatrix{{1, 2}, {3, 4}}), u"[[1 2] [3 4]]"},
      {"real block", TValue::From(RealBlock{{{1}, {2}}, {{3}, {4}}}), u"[[[1] [2]] [[3] [4]]]"},
      {"complex vector", TValue::From(ComplexVector{{1, 2}, {0, -1}}), u"[1+2I 0-1I]"},
      {"complex matrix", TValue::From(ComplexMatrix{{{1, 0}}, {{0, 1}}}), u"[[1+0I] [0+1I]]"},
      {"complex block", TValue::From(ComplexBlock{{{{2, 3}}}}), u"[[[2+3I]]]"},
      {"Boolean vector", TValue::From(BoolVector{true, false}), u"[True False]"},
      {"Boolean matrix", TValue::From(BoolMatrix{{true}, {false}}), u"[[True] [False]]"},
      {"Boolean block", TValue::From(BoolBlock{{{false, true}}}), u"[[[False True]]]"},
      {"empty vector", TValue::From(RealVector{}), u"[]"},
      // a ragged matrix still gives balanced brackets
      {"ragged matrix", TValue::From(RealMatrix{{1}, {2, 3}}), u"[[1] [2 3]]"},
  };
  for (const ConverterCase& c : cases)
    EXPECT_EQ(TUtilities::SafeToString(c.value), c.text) << c.label;
}

TEST(ValueConvertersTest, FollowsTheDecimalSeparator) {
  SetDecimalSeparator(u',');
  const UString vector = TUtilities::SafeToString(TValue::From(RealVector{0.5}));
  const UString complex = TUtilities::SafeToString(TValue::From(TComplex{0.5, 0.25}));
  SetDecimalSeparator(u'.');
  EXPECT_EQ(vector, u"[0,5]");
  EXPECT_EQ(complex, u"0,5+0,25I");
}

TEST(ValueConvertersTest, ScalarsAndEmptyValuesKeepTheirOwnTexts) {
  EXPECT_EQ(TUtilities::SafeToString(TValue()), u"NULL");
  EXPECT_EQ(TUtilities::SafeToString(TValue::From<TFloat>(2.5)), u"2.5");
  EXPECT_EQ(TUtilities::SafeToString(TValue::From(true)), u"True");
}

}  // namespace
}  // namespace engine
