// TUtilities: type names and compatibility, the text of values and the converter registry,
// the search of record types' operators, integer and fraction tests, argument checks, number
// reading and text search.
#include "engine/foundation/utilities.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/foundation/operator_catalogue.h"
#include "engine/foundation/value_model.h"
#include "engine/foundation/zovezudi_exceptions.h"
#include "engine/runtime/format_settings.h"
#include "engine/runtime/value.h"
#include "support/type_handles.h"

namespace engine {
// Test-only types that dynamic values can carry: a record, and element types whose handles
// render like TFloat / like each other, to make distinct array handles with one rendering.
struct UtilTestRecord {
  // Gives the record a field so TValue::From has something to carry. The value's text is the type
  // name, not the field.
  int Tag = 0;
};
// Its handle is named TFloat and has float kind, so an array of it renders as TArray<TFloat> like
// RealVector while being a different handle.
struct UtilTestAltFloat {
  double V = 0;
};
// Its handle and those of the next two structs all render as TShape with record kind, so their
// arrays render alike but are distinct handles, as the converter tests need.
struct UtilTestShapeA {};
struct UtilTestShapeB {};
struct UtilTestShapeC {};
// Target type of TUtilTestConverter, so the class-created converter has a handle of its own.
struct UtilTestConverted {};

namespace {
// Builds a record type handle and then overwrites its kind, so a handle's name and kind can be
// chosen freely.
PTypeInfo NamedHandle(const char16_t* name, TTypeKind kind) {
  auto* t = MakeRecordType(name);
  t->Kind = kind;
  return t;
}
}  // namespace

// Each specialisation keeps a function-local static that is built on the first Get and returned on
// every later call, so TypeInfoOf gives one pointer per type.
template <>
struct TypeOf<UtilTestRecord> {
  static PTypeInfo Get() {
    static const PTypeInfo t = MakeRecordType(u"TUtilTestRecord");
    return t;
  }
};
template <>
struct TypeOf<UtilTestAltFloat> {
  static PTypeInfo Get() {
    static const PTypeInfo t = NamedHandle(u"TFloat", TTypeKind::tkFloat);
    return t;
  }
};
// ShapeA, ShapeB and ShapeC each get a separate handle even though the name and kind are equal,
// because every specialisation has its own static.
template <>
struct TypeOf<UtilTestShapeA> {
  static PTypeInfo Get() {
    static const PTypeInfo t = NamedHandle(u"TShape", TTypeKind::tkRecord);
    return t;
  }
};
template <>
struct TypeOf<UtilTestShapeB> {
  static PTypeInfo Get() {
    static const PTypeInfo t = NamedHandle(u"TShape", TTypeKind::tkRecord);
    return t;
  }
};
template <>
struct TypeOf<UtilTestShapeC> {
  static PTypeInfo Get() {
    static const PTypeInfo t = NamedHandle(u"TShape", TTypeKind::tkRecord);
    return t;
  }
};
template <>
struct TypeOf<UtilTestConverted> {
  static PTypeInfo Get() {
    static const PTypeInfo t = MakeRecordType(u"TUtilTestConverted");
    return t;
  }
};

// Class fixtures for compatibility and object text.
class TUtilBase : public TObject {
  ZV_CLASS_DECL(TUtilBase)
};
// A base and derived class pair used for compatibility checks and for the class name shown as an
// object's text.
class TUtilDerived : public TUtilBase {
  ZV_CLASS_DECL(TUtilDerived)
};
ZV_CLASS_DEF(TUtilBase, TObject)
ZV_CLASS_DEF(TUtilDerived, TUtilBase)

// A converter made through its class reference.
class TUtilTestConverter : public TBaseGenericConverter<UtilTestConverted> {
  ZV_CLASS_DECL(TUtilTestConverter)
 public:
  // Ignores the value and always returns "converted", so the test can tell when this converter is
  // used.
  UString Convert(const TValue&) override { return u"converted"; }
};
ZV_CLASS_DEF(TUtilTestConverter, TBaseGenericConverter<UtilTestConverted>)

}  // namespace engine

using namespace engine;
using namespace engine::test_kit;

namespace {

// Handle for a vector of vectors of TFloat, rendered as TArray<TArray<TFloat>>.
PTypeInfo RealMatrix() { return TypeInfoOf<std::vector<std::vector<TFloat>>>(); }
// Renders the same as RealVector but is a different handle.
PTypeInfo AltVector() { return TypeInfoOf<std::vector<UtilTestAltFloat>>(); }

// -- types

TEST(UtilitiesTypes, Names) {
  // A null handle renders as NULL in both name functions.
  EXPECT_EQ(u"NULL", TUtilities::TypeToString(nullptr));
  EXPECT_EQ(u"NULL", TUtilities::GetTypeName(nullptr));
  EXPECT_EQ(u"TFloat", TUtilities::TypeToString(Real()));
  EXPECT_EQ(u"TArray<TArray<TFloat>>", TUtilities::TypeToString(RealMatrix()));
  EXPECT_EQ(u"TArray<TArray<TArray<Boolean>>>",
            TUtilities::GetTypeName(TypeInfoOf<std::vector<std::vector<std::vector<bool>>>>()));
  EXPECT_EQ(u"TUtilDerived", TUtilities::TypeToString(TUtilDerived::StaticClass()->Type));
  // Each handle is mapped in order, and a null entry becomes NULL.
  EXPECT_EQ((std::vector<UString>{u"TFloat", u"NULL", u"TArray<TFloat>"}),
            TUtilities::GetTypeNames({Real(), nullptr, RealVector()}));
  EXPECT_EQ(u"TList<string>", TUtilities::BuildGeneric(u"TList", u"string"));
  // TypeToValue gives a string value that holds the type's rendered name.
  TValue v = TUtilities::TypeToValue(RealVector());
  ASSERT_TRUE(v.IsType<UString>());
  EXPECT_EQ(u"TArray<TFloat>", v.AsString());
}

// In these cases two nulls are compatible, but a null on only one side is not. Array handles that
// render alike are compatible in either order. An array never matches a non-array, even one with
// the same name. Distinct record handles with one name are not compatible. A class accepts its
// subclass but not its base. TypeEquals is checked to be plain handle identity.
TEST(UtilitiesTypes, Compatibility) {
  PTypeInfo base = TUtilBase::StaticClass()->Type;
  PTypeInfo derived = TUtilDerived::StaticClass()->Type;
  PTypeInfo recordA = TypeInfoOf<UtilTestShapeA>();
  PTypeInfo recordB = TypeInfoOf<UtilTestShapeB>();
  // A record handle named like a float array, to show that compatibility is not decided by name
  // alone.
  PTypeInfo arrayLookAlike = NamedHandle(u"TArray<TFloat>", TTypeKind::tkRecord);
  struct Case {
    const char* what;
    PTypeInfo expected, actual;
    bool compatible;
  } cases[] = {
      {"none, none", nullptr, nullptr, true},
      {"real, none", Real(), nullptr, false},
      {"none, real", nullptr, Real(), false},
      {"same handle", Real(), Real(), true},
      {"real, Boolean", Real(), Bool(), false},
      {"arrays rendering alike", RealVector(), AltVector(), true},
      {"arrays rendering alike, reversed", AltVector(), RealVector(), true},
      {"vector, matrix", RealVector(), RealMatrix(), false},
      {"array, non-array of the same name", RealVector(), arrayLookAlike, false},
      {"non-array expected, array", arrayLookAlike, RealVector(), false},
      {"records of one name", recordA, recordB, false},
      {"base class, derived", base, derived, true},
      {"derived class, base", derived, base, false},
      {"class, record", base, recordA, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.compatible, TUtilities::TypeCompatible(c.expected, c.actual)) << c.what;
    EXPECT_EQ(c.expected == c.actual, TUtilities::TypeEquals(c.expected, c.actual)) << c.what;
  }
}

TEST(UtilitiesTypes, ListsComparedPairwise) {
  PTypeInfo l = Real(), r = Real();
  // Empty lists are equal, and the out-parameters are cleared to null.
  EXPECT_TRUE(TUtilities::TypesEqual({}, {}, l, r));
  EXPECT_EQ(nullptr, l);
  EXPECT_EQ(nullptr, r);
  EXPECT_FALSE(TUtilities::TypesEqual({}, {Real()}));
  // When the lengths differ no pair is compared, so both out-parameters come back null.
  EXPECT_FALSE(TUtilities::TypesEqual({Real()}, {Real(), Real()}, l, r));
  EXPECT_EQ(nullptr, l);  // lengths differ: no pair named
  // TypesEqual compares handles, so RealVector and AltVector differ and are reported as the first
  // unequal pair, ahead of the Bool/Real pair after them.
  EXPECT_FALSE(
      TUtilities::TypesEqual({Real(), RealVector(), Bool()}, {Real(), AltVector(), Real()}, l, r));
  EXPECT_EQ(RealVector(), l);
  EXPECT_EQ(AltVector(), r);

  // TypesCompatible checks each pair for compatibility. The alike-rendering arrays pass here, so
  // the first failing pair below is Real against Bool in third place.
  EXPECT_TRUE(TUtilities::TypesCompatible({Real(), RealVector()}, {Real(), AltVector()}));
  EXPECT_FALSE(TUtilities::TypesCompatible({Real(), RealVector(), Real()},
                                           {Real(), AltVector(), Bool()}, l, r));
  EXPECT_EQ(Real(), l);
  EXPECT_EQ(Bool(), r);
  // A null against a null counts as compatible in a list too.
  EXPECT_TRUE(TUtilities::TypesCompatible({nullptr}, {nullptr}));
}

// -- text of values

class DecimalSeparatorGuard {
 public:
  // Sets the global separator for the guard's scope and puts back '.' on destruction, so a failed
  // expectation cannot leave a comma for later tests.
  explicit DecimalSeparatorGuard(char16_t c) { SetDecimalSeparator(c); }
  ~DecimalSeparatorGuard() { SetDecimalSeparator(u'.'); }
};

// With no converter registered, booleans read True and False, and 0.1+0.2 is written 0.3 rather
// than its binary expansion. NaN and negative infinity read NAN and -INF. An enumeration shows its
// ordinal's name, a record its type name and an object its class name. An empty value and a null
// object both read NULL.
TEST(UtilitiesText, OwnTextOfValuesWithoutConverter) {
  TUtilDerived obj;
  struct Case {
    TValue value;
    const char16_t* text;
  } cases[] = {
      {TValue(), u"NULL"},
      {TValue::From(true), u"True"},
      {TValue::From(false), u"False"},
      {TValue::From<TFloat>(2.5), u"2.5"},
      {TValue::From<TFloat>(0.1 + 0.2), u"0.3"},
      {TValue::From<TFloat>(std::nan("")), u"NAN"},
      {TValue::From<TFloat>(-std::numeric_limits<TFloat>::infinity()), u"-INF"},
      {TValue::From<std::int32_t>(-42), u"-42"},
      {TValue::From<std::int64_t>(9000000000LL), u"9000000000"},
      {TValue::From<UString>(u"as is"), u"as is"},
      {TValue::FromOrdinal(TypeInfoOf<TBinaryOperationType>(), botSum), u"botSum"},
      {TValue::From(UtilTestRecord{7}), u"TUtilTestRecord"},
      {TValue::FromObject(&obj), u"TUtilDerived"},
      {TValue::FromObject(nullptr), u"NULL"},
  };
  for (const Case& c : cases) EXPECT_EQ(UString(c.text), TUtilities::SafeToString(c.value));
}

TEST(UtilitiesText, RealsFollowTheDecimalSeparatorInUse) {
  DecimalSeparatorGuard comma(u',');
  // Both plain and exponent forms use the separator in use, and the exponent is written with a
  // capital E.
  EXPECT_EQ(u"2,5", TUtilities::SafeToString(TValue::From<TFloat>(2.5)));
  EXPECT_EQ(u"1,5E-7", TUtilities::SafeToString(TValue::From<TFloat>(1.5e-7)));
}

// The three shape vectors render alike. B and A each get a converter, with B registered first, and
// C has none.
TEST(UtilitiesText, ExactConverterFirstThenFirstCompatibleInRegistrationOrder) {
  PTypeInfo vA = TypeInfoOf<std::vector<UtilTestShapeA>>();
  PTypeInfo vB = TypeInfoOf<std::vector<UtilTestShapeB>>();
  ASSERT_EQ(TUtilities::TypeToString(vA), TUtilities::TypeToString(vB));
  // RegisterConverter returns true while the handle has no converter yet.
  EXPECT_TRUE(TUtilities::RegisterConverter({vB, [](const TValue&) { return UString(u"B"); }}));
  EXPECT_TRUE(TUtilities::RegisterConverter({vA, [](const TValue&) { return UString(u"A"); }}));

  // Exact handle wins over an earlier compatible registration.
  EXPECT_EQ(u"A", TUtilities::SafeToString(TValue::From(std::vector<UtilTestShapeA>(2))));
  // No exact converter: all three render alike, and B was registered first.
  EXPECT_EQ(u"B", TUtilities::SafeToString(TValue::From(std::vector<UtilTestShapeC>(1))));
}

TEST(UtilitiesText, SecondRegistrationForATypeIsRefused) {
  PTypeInfo t = TypeInfoOf<UtilTestShapeC>();
  EXPECT_TRUE(TUtilities::RegisterConverter({t, [](const TValue&) { return UString(u"first"); }}));
  // A second registration for the same handle is refused, and the first converter stays in use.
  EXPECT_FALSE(
      TUtilities::RegisterConverter({t, [](const TValue&) { return UString(u"second"); }}));
  EXPECT_EQ(u"first", TUtilities::SafeToString(TValue::From(UtilTestShapeC{})));
}

// An exception thrown inside a converter is not caught by SafeToString and reaches the caller.
TEST(UtilitiesText, ConverterExceptionPassesThrough) {
  PTypeInfo t = TypeInfoOf<std::vector<UtilTestRecord>>();
  ASSERT_TRUE(TUtilities::RegisterConverter(
      {t, [](const TValue&) -> UString { throw EConvertError(u"cannot write"); }}));
  EXPECT_THROW(TUtilities::SafeToString(TValue::From(std::vector<UtilTestRecord>(1))),
               EConvertError);
}

// RegisterBaseConverter creates an instance from the class reference, registers it for the class's
// target type and returns it. SafeToString of a UtilTestConverted then goes through Convert.
TEST(UtilitiesText, BaseConverterCreatedFromItsClass) {
  TBaseConverter* c = TUtilities::RegisterBaseConverter(TUtilTestConverter::StaticClass());
  ASSERT_NE(nullptr, c);
  EXPECT_EQ(TUtilTestConverter::StaticClass(), c->ClassType());
  EXPECT_EQ(TypeInfoOf<UtilTestConverted>(), c->TargetType());
  EXPECT_EQ(u"converted", TUtilities::SafeToString(TValue::From(UtilTestConverted{})));

  // A null class and a class that is not a converter are both rejected with EArgumentException.
  EXPECT_THROW(TUtilities::RegisterBaseConverter(nullptr), EArgumentException);
  EXPECT_THROW(TUtilities::RegisterBaseConverter(TUtilBase::StaticClass()), EArgumentException);
  // The abstract root cannot be created.
  EXPECT_THROW(TUtilities::RegisterBaseConverter(TBaseConverter::StaticClass()),
               EArgumentException);
}

// -- overloaded operators of record types

TEST(UtilitiesRecordOperators, SearchInDeclarationOrderByExactHandles) {
  // Each operator entry gives a name, the parameter handles, the result handle and a fourth field,
  // which is left null here.
  TypeInfo* rec = MakeRecordType(u"TUtilOperand");
  TypeInfo* other = MakeRecordType(u"TUtilOther");
  PTypeInfo first = Bool(), second = RealVector();
  rec->Operators = {
      {u"&op_Addition", {rec, rec}, first, nullptr},
      {u"&op_Addition", {rec, rec}, second, nullptr},  // shadowed by the first
      {u"&op_Division", {Real(), rec}, rec, nullptr},
      {u"&op_UnaryNegation", {rec}, rec, nullptr},
      {u"&op_Multiply", {rec}, rec, nullptr},  // one parameter: not a binary match
  };
  // overloader starts non-null so the checks below show that each call overwrites it.
  PTypeInfo res = nullptr, overloader = Real();

  // The search runs in declaration order and matches parameters by exact handle. The first
  // addition entry wins, and its result, Bool, comes back in res.
  const TRecordOperator* op =
      TUtilities::GetBinaryOperatorMethodFrom(rec, u"&op_Addition", rec, rec, res);
  ASSERT_NE(nullptr, op);
  EXPECT_EQ(&rec->Operators[0], op);
  EXPECT_EQ(first, res);

  // Found in the second operand's type.
  EXPECT_EQ(u"&op_Division",
            TUtilities::GetExplicitBinaryOperator(otDivide, Real(), rec, overloader, res));
  EXPECT_EQ(rec, overloader);
  EXPECT_EQ(rec, res);
  // Found in the first.
  EXPECT_EQ(u"&op_Addition",
            TUtilities::GetExplicitBinaryOperator(otAdd, rec, rec, overloader, res));
  EXPECT_EQ(rec, overloader);

  // Each miss returns an empty name and nulls the overloader. Power has no entry, and operand
  // order must follow parameter order. The other record's own operator list is searched, not
  // rec's. A one-parameter multiply cannot take two operands, and reals or nulls offer no record
  // to search.
  struct Miss {
    const char* what;
    TOperatorType kind;
    PTypeInfo a, b;
  } misses[] = {
      {"no name for the kind", otPower, rec, rec},
      {"wrong operand order", otDivide, rec, Real()},
      {"other record with the same shape", otAdd, other, other},
      {"arity differs", otMultiply, rec, rec},
      {"real operands", otAdd, Real(), Real()},
      {"no operand types", otAdd, nullptr, nullptr},
  };
  for (const Miss& m : misses) {
    overloader = Real();
    EXPECT_EQ(u"", TUtilities::GetExplicitBinaryOperator(m.kind, m.a, m.b, overloader, res))
        << m.what;
    EXPECT_EQ(nullptr, overloader) << m.what;
  }

  // The unary search finds the one-parameter negation on rec. A null type, a kind with no listed
  // operator, or another record gives empty text.
  EXPECT_EQ(u"&op_UnaryNegation", TUtilities::GetExplicitUnaryOperator(otMinus, rec, res));
  EXPECT_EQ(rec, res);
  EXPECT_EQ(u"", TUtilities::GetExplicitUnaryOperator(otMinus, nullptr, res));
  EXPECT_EQ(u"", TUtilities::GetExplicitUnaryOperator(otSquareRoot, rec, res));
  EXPECT_EQ(u"", TUtilities::GetExplicitUnaryOperator(otMinus, other, res));
}

// The search is limited to record handles, so a class handle that lists a matching negation still
// yields null and leaves res null.
TEST(UtilitiesRecordOperators, OnlyRecordTypesHaveOperators) {
  // A handle of another kind that happens to list operators is not searched.
  TypeInfo notRecord;
  notRecord.Name = u"TNotRecord";
  notRecord.Kind = TTypeKind::tkClass;
  notRecord.Operators = {{u"&op_UnaryNegation", {&notRecord}, &notRecord, nullptr}};
  PTypeInfo res = nullptr;
  EXPECT_EQ(nullptr, TUtilities::GetUnaryOperatorMethodFrom(&notRecord, u"&op_UnaryNegation",
                                                            &notRecord, res));
  EXPECT_EQ(nullptr, res);
}

// -- reals and integers

TEST(UtilitiesNumbers, IsInteger64) {
  // 2^63 as a double, the first value past the largest int64.
  const TFloat two63 = 9223372036854775808.0;
  // The tolerance lies between these cases: 3.000000001 is 1e-9 off and accepted, while 3.00000002
  // is 2e-8 off and refused. Near-integers round, so -2.9999999999 gives -3. On refusal the
  // out-value is set to 0 over the 99 it held. -2^63 is exactly the smallest int64 and accepted,
  // while +2^63 has no int64 value.
  struct Case {
    TFloat value;
    bool integer;
    std::int64_t ivalue;
  } cases[] = {
      {3.000000001, true, 3},
      {3.00000002, false, 0},
      {-2.9999999999, true, -3},
      {-0.0, true, 0},
      {0.5, false, 0},
      {1e15 + 1, true, 1000000000000001LL},
      {1e19, false, 0},
      {-two63, true, std::numeric_limits<std::int64_t>::min()},
      // Within the bound but without a 64-bit value: refused rather than overflowing.
      {two63, false, 0},
      {std::nan(""), false, 0},
      {std::numeric_limits<TFloat>::infinity(), false, 0},
  };
  for (const Case& c : cases) {
    std::int64_t i = 99;
    EXPECT_EQ(c.integer, TUtilities::IsInteger(c.value, i)) << c.value;
    EXPECT_EQ(c.ivalue, i) << c.value;
  }
}

// -2147483648 is refused even though it is the smallest int32, so the accepted range here runs
// from -2147483647 to 2147483647.
TEST(UtilitiesNumbers, IsInteger32) {
  struct Case {
    TFloat value;
    bool integer;
    std::int32_t ivalue;
  } cases[] = {
      {3000000000.0, false, 0},
      {2147483647.0, true, 2147483647},
      {2147483646.999999999, true, 2147483647},
      {-2147483647.0, true, -2147483647},
      {-2147483648.0, false, 0},
      {7.0000000001, true, 7},
      {std::nan(""), false, 0},
  };
  for (const Case& c : cases) {
    std::int32_t i = 99;
    EXPECT_EQ(c.integer, TUtilities::IsInteger(c.value, i)) << c.value;
    EXPECT_EQ(c.ivalue, i) << c.value;
  }
}

// True when the value equals num/den with both terms at most 10000 in size. 10000/1 passes, while
// 10001 fails as a numerator or as a denominator. The sign is carried by num with den positive,
// and 0 gives 0/1.
TEST(UtilitiesNumbers, IsFraction) {
  struct Case {
    TFloat value;
    bool fraction;
    std::int64_t num, den;
  } cases[] = {
      {0.75, true, 3, 4},
      {-0.5, true, -1, 2},
      {1.0 / 3, true, 1, 3},
      {0, true, 0, 1},
      {10000, true, 10000, 1},
      {10001, false, 10001, 1},
      {1.0 / 10001, false, 1, 10001},
  };
  for (const Case& c : cases) {
    std::int64_t num = 0, den = 0;
    EXPECT_EQ(c.fraction, TUtilities::IsFraction(c.value, num, den)) << c.value;
    EXPECT_EQ(c.num, num) << c.value;
    EXPECT_EQ(c.den, den) << c.value;
  }
  std::int64_t num = 0, den = 0;
  EXPECT_FALSE(TUtilities::IsFraction(3.141592653589793, num, den));
  EXPECT_TRUE(std::abs(num) > 10000 || den > 10000);  // the pair is handed back anyway
  // NaN and infinities are never fractions.
  EXPECT_FALSE(TUtilities::IsFraction(std::nan(""), num, den));
  EXPECT_FALSE(TUtilities::IsFraction(-std::numeric_limits<TFloat>::infinity(), num, den));
}

TEST(UtilitiesNumbers, ToIntegers) {
  // Each near-integer entry is rounded, so 2.000000001 gives 2. 5e9 fits in 64 bits, but below the
  // 32-bit form throws for it.
  EXPECT_EQ((std::vector<std::int64_t>{1, 2, -3, 5000000000LL}),
            TUtilities::ToIntegers64({1, 2.000000001, -3, 5e9}));
  EXPECT_EQ((std::vector<std::int32_t>{1, 2, -3}), TUtilities::ToIntegers({1, 1.999999999, -3}));
  EXPECT_TRUE(TUtilities::ToIntegers({}).empty());
  try {
    TUtilities::ToIntegers64({1, 2.5});
    ADD_FAILURE();
  } catch (const EIntegerValue& e) {
    EXPECT_EQ(u"Argument value must be integer for Integer coversion.", e.Message());
  }
  EXPECT_THROW(TUtilities::ToIntegers({1, 5e9}), EIntegerValue);  // beyond 32 bits
}

TEST(UtilitiesNumbers, ArgumentChecks) {
  // NaN and -0.0 pass the nonnegative check, while even -1e-300 fails, so there is no tolerance
  // below zero. The message names the function given.
  for (TFloat ok : {0.0, -0.0, 3.5, std::nan("")})
    EXPECT_NO_THROW(TUtilities::CheckNonnegativeArgument(ok, u"sqrt")) << ok;
  try {
    TUtilities::CheckNonnegativeArgument(-1e-300, u"sqrt");
    ADD_FAILURE();
  } catch (const ENonnegativeValue& e) {
    EXPECT_EQ(u"Argument value must be nonnegative for sqrt.", e.Message());
  }
  EXPECT_THROW(TUtilities::CheckNonnegativeArgument(-std::numeric_limits<TFloat>::infinity(), u"f"),
               ENonnegativeValue);

  // Within the integer tolerance, values pass up to 1e18. 1e19, NaN and infinity fail like 2.5
  // does, all with the same message.
  for (TFloat ok : {0.0, -4.0, 4.000000001, 1e18})
    EXPECT_NO_THROW(TUtilities::CheckIntegerArgument(ok, u"factorial")) << ok;
  for (TFloat bad : {2.5, 1e19, std::nan(""), std::numeric_limits<TFloat>::infinity()}) {
    try {
      TUtilities::CheckIntegerArgument(bad, u"factorial");
      ADD_FAILURE() << bad;
    } catch (const EIntegerValue& e) {
      EXPECT_EQ(u"Argument value must be integer for factorial.", e.Message());
    }
  }
}

// Accepted: an optional sign, digits with at most one separator taken from the settings, and an
// optional signed exponent. Rejected: blanks, hex, the words inf and NAN, a lone sign or
// separator, a doubled sign and non-ASCII digits. On failure x keeps its earlier -99. An exponent
// that overflows fails, while one that underflows yields 0.
TEST(UtilitiesNumbers, TryStrToFloatX) {
  TFormatSettings point;
  point.DecimalSeparator = u'.';
  TFormatSettings comma;
  comma.DecimalSeparator = u',';
  struct Case {
    const char16_t* text;
    const TFormatSettings* settings;
    bool ok;
    TFloat value;
  } cases[] = {
      {u"2.5", &point, true, 2.5},       {u"-2.5", &point, true, -2.5},
      {u"+3", &point, true, 3},          {u"1e3", &point, true, 1000},
      {u"1.5E-7", &point, true, 1.5e-7}, {u"2E+2", &point, true, 200},
      {u".5", &point, true, 0.5},        {u"5.", &point, true, 5},
      {u"0.1", &point, true, 0.1},       {u"1e-400", &point, true, 0},  // underflow reads as zero
      {u"2,5", &comma, true, 2.5},       {u"1e400", &point, false, 0},  // beyond TFloat
      {u"2.5", &comma, false, 0},        {u"2,5", &point, false, 0},
      {u"", &point, false, 0},           {u".", &point, false, 0},
      {u"-", &point, false, 0},          {u"1e", &point, false, 0},
      {u"e5", &point, false, 0},         {u" 2", &point, false, 0},
      {u"2 ", &point, false, 0},         {u"1.2.3", &point, false, 0},
      {u"0x10", &point, false, 0},       {u"inf", &point, false, 0},
      {u"NAN", &point, false, 0},        {u"--1", &point, false, 0},
      {u"\uFF11", &point, false, 0},  // a full-width digit is not a decimal digit here
  };
  for (const Case& c : cases) {
    TFloat x = -99;
    EXPECT_EQ(c.ok, TUtilities::TryStrToFloatX(c.text, x, *c.settings)) << ToUtf8(c.text);
    EXPECT_EQ(c.ok ? c.value : -99, x) << ToUtf8(c.text);
  }
}

// Whole numbers are read bit for bit as the full conversion reads them, for every count of
// digits around the exact range of doubles, with leading zeros, signs and 0 and -0.
TEST(UtilitiesNumbers, TryStrToFloatXReadsWholeNumbersAsTheFullConversion) {
  TFormatSettings point;
  std::vector<std::string> texts = {"0",
                                    "-0",
                                    "+0",
                                    "000",
                                    "-007",
                                    "999999999999999",
                                    "1000000000000000",
                                    "9007199254740993",
                                    "123456789012345678",
                                    "000000000000000000001",
                                    "-999999999999999"};
  // A fixed seed makes the 3000 random texts the same on every run. Each text has 1 to 19 digits
  // and a minus sign about one time in three.
  std::mt19937_64 random(20261215);
  for (int i = 0; i < 3000; ++i) {
    std::string t = random() % 3 == 0 ? "-" : "";
    const int digits = static_cast<int>(random() % 19) + 1;
    for (int d = 0; d < digits; ++d) t += static_cast<char>('0' + random() % 10);
    texts.push_back(t);
  }
  for (const std::string& t : texts) {
    // std::from_chars does not take a leading '+', so the sign is stripped and applied afterwards.
    // Negating a read zero gives -0, whose bits differ from +0's.
    const std::string unsignedText = t[0] == '-' || t[0] == '+' ? t.substr(1) : t;
    TFloat expected = 0;
    std::from_chars(unsignedText.data(), unsignedText.data() + unsignedText.size(), expected);
    if (t[0] == '-') expected = -expected;
    TFloat x = -99;
    ASSERT_TRUE(TUtilities::TryStrToFloatX(FromUtf8(t), x, point)) << t;
    // Comparing bit patterns catches -0 against +0 and any one-step rounding difference, for
    // example 9007199254740993, which is 2^53+1 and must round as the full conversion rounds it.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(expected), std::bit_cast<std::uint64_t>(x)) << t;
  }
}

// -- text search and lists

TEST(UtilitiesSearch, FindLast) {
  // FindLast returns a 1-based position, or 0 when the character is absent, searching backward
  // from pos over count characters. 'a' from 5 over 2 checks positions 5 and 4 and returns 4. A
  // pos past the end is clamped to the length, and a count larger than pos stops at the first
  // character.
  struct Case {
    char16_t c;
    const char16_t* s;
    std::int32_t pos, count, expected;
  } cases[] = {
      {u'a', u"banana", 6, 6, 6},  {u'a', u"banana", 5, 2, 4}, {u'b', u"banana", 5, 2, 0},
      {u'b', u"banana", 6, 6, 1},  {u'b', u"banana", 1, 1, 1}, {u'a', u"banana", 6, 0, 0},
      {u'a', u"banana", 0, 3, 0},  {u'a', u"banana", 9, 9, 6},  // positions past the end
      {u'a', u"banana", 3, 99, 2}, {u'a', u"", 0, 0, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.expected, TUtilities::FindLast(c.c, c.s, c.pos, c.count))
        << ToUtf8(c.s) << " " << c.pos << " " << c.count;
  // The two-argument form searches the whole string from its end.
  EXPECT_EQ(6, TUtilities::FindLast(u'a', u"banana"));
  EXPECT_EQ(0, TUtilities::FindLast(u'z', u"banana"));
  EXPECT_EQ(0, TUtilities::FindLast(u'z', u""));
}

// GetCount gives 0 for a null raw pointer or an empty unique_ptr, and otherwise the list's size.
TEST(UtilitiesSearch, GetCountOfAbsentAndPresentLists) {
  const std::vector<int>* none = nullptr;
  std::vector<int> three{1, 2, 3};
  auto owned = std::make_unique<std::vector<UString>>(2);
  std::unique_ptr<std::vector<UString>> ownedNone;
  EXPECT_EQ(0, TUtilities::GetCount(none));
  EXPECT_EQ(3, TUtilities::GetCount(&three));
  EXPECT_EQ(2, TUtilities::GetCount(owned));
  EXPECT_EQ(0, TUtilities::GetCount(ownedNone));
}

}  // namespace
