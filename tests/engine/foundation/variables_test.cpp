/*
 * Tests the variable kinds (real, Boolean and complex scalars and arrays, plus the object
 * variable) and the creators that build a kind from a name and a value. It also tests
 * TVariableSet, which owns variables through unique_ptr, finds them by case-sensitive name or by
 * index, and prints them as a padded table. TAutoVariableSet fills itself with twelve standard
 * creators and picks one by value type. Every test builds its own variables and sets, so no state
 * carries from one test to the next.
 */
#include <gtest/gtest.h>

#include "engine/foundation/standard_variables.h"
#include "engine/foundation/utilities.h"
#include "engine/foundation/variable_set.h"
#include "engine/runtime/exceptions.h"
#include "support/type_handles.h"

using namespace engine;
using namespace engine::test_kit;

namespace {

// Returns an owned real variable in the unique_ptr form that TVariableSet::Add takes.
std::unique_ptr<TVariable> RealVar(const UString& name, TFloat value) {
  return std::make_unique<TRealVariable>(name, value);
}
}  // namespace

// A scalar kind built from a name alone holds its type's default: real 0, Boolean False, and
// complex with real part 0.
TEST(Variables, ScalarKindsStartFromTheirDefaultOnlyWhenGivenANameAlone) {
  TRealVariable r(u"x");
  EXPECT_EQ(r.Value().AsFloat(), 0);
  EXPECT_EQ(r.ValueToString(), u"0");
  TBooleanVariable b(u"b");
  EXPECT_EQ(b.ValueToString(), u"False");
  TComplexVariable c(u"z");
  EXPECT_EQ(c.Value().AsType<TComplex>().Re, 0);
  EXPECT_EQ(c.ValueType(), TypeInfoOf<TComplex>());
  // an object variable has no default: it can only be made with a value and a type
  EXPECT_THROW(TVariable::Create(TObjectVariable::StaticClass(), u"o"), ENotImplemented);
  // The third argument is the declared type. With an empty value, ValueType falls back to it.
  TObjectVariable o(u"o", TValue(), Real());
  EXPECT_EQ(o.ValueType(), Real());
}

TEST(Variables, TextOfAVariable) {
  // ToString joins the name, the type name in parentheses and the value text. An array value shows
  // only its length, so three elements give [3].
  TRealVariable x(u"x", 2.5);
  EXPECT_EQ(x.ToString(), u"x (TFloat) = 2.5");
  EXPECT_EQ(x.TypeToString(), u"TFloat");
  TRealArrayVariable v(u"v", TArray<TFloat>{1, 2, 3});
  EXPECT_EQ(v.ToString(), u"v (TArray<TFloat>) = [3]");
}

TEST(Variables, ScalarKindsStoreAnyValueAndRenameFreely) {
  TRealVariable x(u"x", 1);
  // A scalar kind accepts a value of another type, but ValueType still answers the kind's own
  // type, not the stored value's.
  x.SetValue(TValue::From(true));
  EXPECT_TRUE(x.Value().AsBoolean());
  EXPECT_EQ(x.ValueType(), Real());
  x.SetName(u"");
  EXPECT_EQ(x.Name(), u"");
}

TEST(Variables, ObjectVariableReportsTheTypeOfItsLastNonEmptyValue) {
  // Here ValueType follows the stored value: Boolean first, then Real after 2.0. After an empty
  // value it keeps Real, the type of the last non-empty value, while the text becomes NULL.
  TObjectVariable o(u"o", TValue::From(true), Real());
  EXPECT_EQ(o.ValueType(), TypeInfoOf<bool>());
  o.SetValue(TValue::From(2.0));
  EXPECT_EQ(o.ValueType(), Real());
  o.SetValue(TValue());
  EXPECT_EQ(o.ValueType(), Real());
  EXPECT_EQ(o.ValueToString(), u"NULL");
}

TEST(Variables, CreatorsMakeTheirKindAndPassTheValue) {
  // ClassReference turns a creator class into a reference whose CreateVariable builds that kind.
  // For the abstract base TVariableCreator it gives nullptr instead.
  TVariableCreatorClass c = TVariableCreator::ClassReference(TRealVariableCreator::StaticClass());
  ASSERT_NE(c, nullptr);
  std::unique_ptr<TVariable> v = c->CreateVariable(u"x", TValue::From(4.0));
  EXPECT_EQ(v->ClassName(), u"TRealVariable");
  EXPECT_EQ(v->Name(), u"x");
  EXPECT_EQ(v->Value().AsFloat(), 4);
  // an array kind checks the value; no variable results
  TVariableCreatorClass a =
      TVariableCreator::ClassReference(TRealArrayVariableCreator::StaticClass());
  // try/catch is used instead of EXPECT_THROW so the message text can be checked as well.
  try {
    a->CreateVariable(u"v", TValue::From(1.0));
    FAIL() << "no exception";
  } catch (const EArgumentException& e) {
    EXPECT_EQ(e.Message(), u"Value is not an array.");
  }
  EXPECT_EQ(TVariableCreator::ClassReference(TVariableCreator::StaticClass()), nullptr);
}

TEST(VariableSet, AddFindAndDelete) {
  TVariableSet s;
  EXPECT_TRUE(s.Add(RealVar(u"x", 1)));
  EXPECT_TRUE(s.Add(RealVar(u"X", 2)));  // names are case-sensitive
  auto again = RealVar(u"x", 3);
  // A second "x" is refused even though the set also holds "X". Add moves from its argument only
  // when it accepts it.
  EXPECT_FALSE(s.Add(std::move(again)));
  ASSERT_NE(again, nullptr);  // refused: the caller keeps it
  EXPECT_FALSE(s.Add(nullptr));
  EXPECT_EQ(s.VariableCount(), 2);
  // VariableExists returns the index of the name, or -1 when it is absent, not a bool.
  EXPECT_EQ(s.VariableExists(u"X"), 1);
  EXPECT_EQ(s.VariableExists(u"y"), -1);
  EXPECT_EQ(s.Values(u"x")->Value().AsFloat(), 1);
  EXPECT_EQ(s.Variables(1)->Name(), u"X");
  // An out-of-range index on either side gives nullptr rather than throwing.
  EXPECT_EQ(s.Variables(-1), nullptr);
  EXPECT_EQ(s.Variables(2), nullptr);

  // Delete, by name or by index, removes the entry and hands ownership to the caller. A missing
  // name or an index out of range gives nullptr. After "x" goes, only "X" remains at index 0, so
  // index 1 is out of range.
  std::unique_ptr<TVariable> removed = s.Delete(u"x");
  ASSERT_NE(removed, nullptr);
  EXPECT_EQ(removed->Value().AsFloat(), 1);  // handed back unfreed
  EXPECT_EQ(s.Values(u"x"), nullptr);
  EXPECT_EQ(s.VariableCount(), 1);
  EXPECT_EQ(s.Delete(u"x"), nullptr);
  EXPECT_EQ(s.Delete(-1), nullptr);
  EXPECT_EQ(s.Delete(1), nullptr);
  EXPECT_TRUE(s.Add(std::move(removed)));
  EXPECT_EQ(s.Variables(1)->Name(), u"x");  // appended at the end
}

// The set does not check names on rename, so "b" can become "a" and leave two entries named "a".
// Lookup by name then returns the earlier one, holding 1.
TEST(VariableSet, RenamingCanShadowAndLookUpFindsTheEarlier) {
  TVariableSet s;
  s.Add(RealVar(u"a", 1));
  s.Add(RealVar(u"b", 2));
  s.Variables(1)->SetName(u"a");
  EXPECT_EQ(s.Values(u"a")->Value().AsFloat(), 1);
}

TEST(VariableSet, CreatorsOfAPlainAndOfASelfFillingSet) {
  TVariableSet plain;
  EXPECT_EQ(plain.FindCreator(Real()), nullptr);
  TAutoVariableSet s;
  // Creators are ordered real, Boolean, complex, each from scalar to block. This differs from
  // ValueDataTable, which puts Boolean first.
  ASSERT_EQ(s.Creators().size(), 12u);
  const char16_t* order[] = {u"TRealVariableCreator",          u"TRealArrayVariableCreator",
                             u"TRealMatrixVariableCreator",    u"TRealBlockVariableCreator",
                             u"TBooleanVariableCreator",       u"TBooleanArrayVariableCreator",
                             u"TBooleanMatrixVariableCreator", u"TBooleanBlockVariableCreator",
                             u"TComplexVariableCreator",       u"TComplexArrayVariableCreator",
                             u"TComplexMatrixVariableCreator", u"TComplexBlockVariableCreator"};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(s.Creators()[i]->ClassName(), order[i]);
  EXPECT_EQ(s.FindCreator(nullptr), nullptr);
  EXPECT_EQ(s.FindCreator(Real())->ClassName(), u"TRealVariableCreator");
  EXPECT_EQ(s.FindCreator(TypeInfoOf<TArray<TFloat>>())->ClassName(), u"TRealArrayVariableCreator");
  EXPECT_EQ(s.FindCreator(TypeInfoOf<TArray<TComplex>>())->ClassName(),
            u"TComplexArrayVariableCreator");
  // A value type with no creator, such as a string, gives nullptr.
  EXPECT_EQ(s.FindCreator(TypeInfoOf<UString>()), nullptr);
  std::unique_ptr<TVariable> m =
      s.FindCreator(TypeInfoOf<TArray<TArray<bool>>>())
          ->CreateVariable(u"m", TValue::From(TArray<TArray<bool>>{{true, false}}));
  EXPECT_EQ(m->ClassName(), u"TBooleanMatrixVariable");
  // A matrix value is shown by its dimensions: one row of two gives [1][2].
  EXPECT_EQ(m->ValueToString(), u"[1][2]");
}

// Print puts the header and one row per variable on lines separated by "\r", and pads each column
// to its widest cell, header included. Adding the matrix widens the Type and Value columns on
// every row, including "1" under Value.
TEST(VariableSet, PrintPadsEveryColumn) {
  TVariableSet s;
  // An empty set still prints the header row.
  EXPECT_EQ(s.Print(), u"  |  Variable  |  Name  |  Type  |  Value");
  s.Add(RealVar(u"x", 1));
  EXPECT_EQ(s.Print(),
            u"  |  Variable       |  Name  |  Type   |  Value"
            u"\r  |  Real Variable  |  x     |  Float  |  1    ");
  s.Add(std::make_unique<TRealMatrixVariable>(u"m", TArray<TArray<TFloat>>{{1, 2, 3}, {4, 5, 6}}));
  EXPECT_EQ(s.Print(),
            u"  |  Variable              |  Name  |  Type                 |  Value "
            u"\r  |  Real Variable         |  x     |  Float                |  1     "
            u"\r  |  Real Matrix Variable  |  m     |  Array<Array<Float>>  |  [2][3]");
}
