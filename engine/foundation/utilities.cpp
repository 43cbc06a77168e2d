/*
 * Implements the TUtilities helpers over shared state that is built once and read many times.
 * Catalogue questions go to FindOperatorInfo, and a missing row raises an error that includes the
 * enum's name. Sign look-ups use tables built on the first call. Values turn into text through a
 * converter registry. Registry() creates it on first use, SafeToString only reads it if it already
 * exists, and UtilitiesShutdown frees it together with every converter it owns. The number helpers
 * share one rounding rule, ties to even, through RoundToNearest.
 */
#include "engine/foundation/utilities.h"

#include <algorithm>
#include <any>
#include <array>
#include <charconv>
#include <cmath>
#include <string>
#include <typeinfo>
#include <unordered_map>

#include "engine/foundation/numeric.h"
#include "engine/foundation/real_text.h"
#include "engine/foundation/tolerances.h"
#include "engine/foundation/value_model.h"
#include "engine/foundation/zovezudi_exceptions.h"
#include "engine/runtime/exceptions.h"
#include "engine/runtime/format_settings.h"
#include "engine/runtime/value.h"

namespace engine {

namespace {

// -- converter registry

// Converters in registration order (the compatible search walks this order), an index by
// type handle for the exact look-up, and the converter objects created from class references.
struct TConverterRegistry {
  // Converters are only ever appended and never removed, so an index stored in ByType keeps
  // pointing at the same entry.
  std::vector<TConverter> Entries;
  std::unordered_map<PTypeInfo, std::size_t> ByType;
  // The lambdas in Entries hold raw pointers to these objects, so both lists live and die together
  // in this one struct.
  std::vector<std::unique_ptr<TBaseConverter>> Owned;
};

// Stays null until Registry() runs. SafeToString tests it instead of calling Registry(), so
// turning a value into text never creates the registry.
std::unique_ptr<TConverterRegistry> gRegistry;

TConverterRegistry& Registry() {
  // This lets a converter be registered before UtilitiesStartup, and after UtilitiesShutdown the
  // next registration starts a fresh, empty registry.
  if (!gRegistry) gRegistry = std::make_unique<TConverterRegistry>();
  return *gRegistry;
}

// -- catalogue access

const TOperatorInfo& CatalogueRow(TOperatorType t, const char16_t* what) {
  // `what` is the start of the error message. For example, GetOperatorSign raises "Operator Sign "
  // followed by the kind's enum name.
  const TOperatorInfo* row = FindOperatorInfo(t);
  if (!row) throw ENotImplemented(what + TUtilities::EnumToString(t));
  return *row;
}

// `names` is indexed by the ordinal. A negative ordinal, or one of N or more, gives its decimal
// text instead, e.g. -1 gives "-1".
template <class E, std::size_t N>
UString EnumName(E value, const char16_t* const (&names)[N]) {
  const auto k = static_cast<long long>(value);
  if (k >= 0 && k < static_cast<long long>(N)) return names[k];
  return IntToStr(k);
}

// -- record operators

const TRecordOperator* FindRecordOperator(PTypeInfo from, UStringView mname,
                                          const std::vector<PTypeInfo>& parameters,
                                          PTypeInfo& res) {
  // Only records carry operators, so a null type or any other kind finds nothing.
  if (!from || from->Kind != TTypeKind::tkRecord) return nullptr;
  for (const TRecordOperator& op : from->Operators) {
    // The parameter lists must be equal handle for handle, so a merely compatible operand type
    // does not match; the first match in declaration order wins.
    if (op.Name == mname && op.Parameters == parameters) {
      res = op.Result;
      return &op;
    }
  }
  return nullptr;
}

// -- the fallback text of a value whose type has no converter

UString OwnText(const TValue& x) {
  // SafeToString calls this only for a value that is not empty and that no converter took.
  PTypeInfo t = x.TypeInfo();
  switch (t->Kind) {
    case TTypeKind::tkClass: {
      TObject* obj = x.AsObject();
      return obj ? obj->ClassName() : UString(u"NULL");
    }
    case TTypeKind::tkRecord:
      return TUtilities::TypeToString(t);
    case TTypeKind::tkFloat:
      return RealToText(x.AsFloat());
    case TTypeKind::tkEnumeration: {
      // bool is an enumeration kind here, so it is checked first and gets True/False instead of a
      // name from EnumNames.
      if (t == TypeInfoOf<bool>()) return x.AsBoolean() ? u"True" : u"False";
      int ordinal = 0;
      try {
        ordinal = x.AsOrdinal();
      } catch (const std::bad_any_cast&) {
        // The payload is not an ordinal (made with TValue::From of the enum type).
        return TUtilities::TypeToString(t);
      }
      // An ordinal outside EnumNames gives its decimal text, e.g. 7 for a type with three names.
      if (ordinal >= 0 && static_cast<std::size_t>(ordinal) < t->EnumNames.size())
        return t->EnumNames[ordinal];
      return IntToStr(ordinal);
    }
    case TTypeKind::tkInteger:
      return IntToStr(x.AsInteger());
    case TTypeKind::tkInt64:
      return IntToStr(x.AsType<std::int64_t>());
    case TTypeKind::tkString:
      return x.AsString();
    case TTypeKind::tkDynArray:
      return u"(dynamic array)";
    default:
      return TUtilities::TypeToString(t);
  }
}

// -- numbers

// Ties to even: the C++ default rounding mode, which the engine never changes.
TFloat RoundToNearest(TFloat x) { return std::nearbyint(x); }

// Only the ASCII digits 0 to 9 count, so TryStrToFloatX rejects digits from any other script.
bool IsAsciiDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// operator catalogue

UString TUtilities::GetOperatorSign(TOperatorType aType) {
  return CatalogueRow(aType, u"Operator Sign ").Sign;
}

std::int32_t TUtilities::GetOperatorPrecedence(TOperatorType aType) {
  return CatalogueRow(aType, u"Operator Precedence ").Precedence;
}

TOperatorArity TUtilities::GetOperatorArity(TOperatorType aType) {
  return CatalogueRow(aType, u"Operator Arity ").Arity;
}

TOperatorPosition TUtilities::GetOperatorPosition(TOperatorType aType) {
  return CatalogueRow(aType, u"Operator Position ").Position;
}

TBinaryOperationType TUtilities::GetBinaryOperationType(TOperatorType aType) {
  // This does not use CatalogueRow, because a missing row and a non-binary kind must both raise
  // this one message.
  const TOperatorInfo* row = FindOperatorInfo(aType);
  if (!row || row->Arity != oaBinary)
    throw ENotImplemented(u"Binary operation type not defined for " + EnumToString(aType));
  return row->BinaryType;
}

TBinaryOperationType TUtilities::GetBinaryOperationType(UStringView sign) {
  return GetBinaryOperationType(GetOperatorType(sign, oaBinary));
}

bool TUtilities::IsCommutative(TOperatorType aType) {
  const TOperatorInfo* row = FindOperatorInfo(aType);
  if (!row || row->Arity != oaBinary)
    throw ENotSupportedException(u"Commutative property not supported for " + EnumToString(aType));
  return row->Commutative;
}

bool TUtilities::IsCommutative(UStringView sign) {
  return IsCommutative(GetOperatorType(sign, oaBinary));
}

TOperatorType TUtilities::GetOperatorType(UStringView sign, TOperatorArity arity) {
  // The passes ask for the kind of every sign of every chain again and again: the catalogue's
  // signs by arity, read once (the first row of a sign and arity wins, as in the catalogue).
  // Nearly every sign is one ASCII character, answered by an index instead of a hash.
  using TSignTable = std::unordered_map<UStringView, TOperatorType>;
  using TCharTable = std::array<TOperatorType, 128>;
  struct TSignTables {
    std::array<TSignTable, 3> bySign;
    std::array<TCharTable, 3> byChar;
  };
  static const TSignTables tables = [] {
    TSignTables t;
    // Every ASCII sign that is not in the catalogue answers otUnknown from the char table, without
    // a hash look-up.
    for (TCharTable& c : t.byChar) c.fill(otUnknown);
    for (const TOperatorInfo& row : OperatorCatalogue) {
      if (row.Arity < oaNullary || row.Arity > oaBinary) continue;
      const auto a = static_cast<std::size_t>(row.Arity);
      // When emplace finds the sign already present, the char table is skipped as well, so both
      // tables keep the first row of that sign and arity.
      if (!t.bySign[a].emplace(row.Sign, row.Kind).second) continue;
      const UStringView rowSign = row.Sign;
      // Every one-unit ASCII sign of an arity is written here. That makes this table complete for
      // the single-character branch at the look-up, so such a sign never needs the hash map.
      if (rowSign.size() == 1 && rowSign[0] < 128) t.byChar[a][rowSign[0]] = row.Kind;
    }
    return t;
  }();
  // An out-of-range arity answers otUnknown instead of indexing past the three tables.
  if (arity < oaNullary || arity > oaBinary) return otUnknown;
  const auto a = static_cast<std::size_t>(arity);
  if (sign.size() == 1 && sign[0] < 128) return tables.byChar[a][sign[0]];
  const TSignTable& table = tables.bySign[a];
  const auto found = table.find(sign);
  return found == table.end() ? otUnknown : found->second;
}

bool TUtilities::IsDerivativeDefined(TOperatorType aType) {
  const TOperatorInfo* row = FindOperatorInfo(aType);
  return row && row->DerivativeDefined;
}

UString TUtilities::GetOverloadedOperatorName(TOperatorType t) {
  const TOperatorInfo* row = FindOperatorInfo(t);
  // An empty result tells the callers below that this kind cannot be overloaded.
  if (!row || !row->RuntimeWord) return UString();
  return u"&op_" + UString(row->RuntimeWord);
}

// ---------------------------------------------------------------------------------------------
// overloaded operators of record types

const TRecordOperator* TUtilities::GetUnaryOperatorMethodFrom(PTypeInfo from, UStringView mname,
                                                              PTypeInfo operandType,
                                                              PTypeInfo& res) {
  // The braces build the one-element parameter list that FindRecordOperator compares exactly.
  return FindRecordOperator(from, mname, {operandType}, res);
}

const TRecordOperator* TUtilities::GetBinaryOperatorMethodFrom(PTypeInfo from, UStringView mname,
                                                               PTypeInfo operand1Type,
                                                               PTypeInfo operand2Type,
                                                               PTypeInfo& res) {
  return FindRecordOperator(from, mname, {operand1Type, operand2Type}, res);
}

UString TUtilities::GetExplicitUnaryOperator(TOperatorType t, PTypeInfo operandType,
                                             PTypeInfo& res) {
  // The operator is looked up on the operand's own type, taking one parameter of that same type.
  if (!operandType) return UString();
  UString name = GetOverloadedOperatorName(t);
  if (name.empty()) return name;
  if (GetUnaryOperatorMethodFrom(operandType, name, operandType, res)) return name;
  return UString();
}

UString TUtilities::GetExplicitBinaryOperator(TOperatorType t, PTypeInfo operand1Type,
                                              PTypeInfo operand2Type, PTypeInfo& overloader,
                                              PTypeInfo& res) {
  // Cleared first, so no stale type is left behind when the result is empty.
  overloader = nullptr;
  UString name = GetOverloadedOperatorName(t);
  if (name.empty()) return name;
  // Both searches use the parameter list (operand1Type, operand2Type). An operator declared by the
  // right operand's type must therefore still take the left operand first.
  if (GetBinaryOperatorMethodFrom(operand1Type, name, operand1Type, operand2Type, res)) {
    overloader = operand1Type;
    return name;
  }
  if (GetBinaryOperatorMethodFrom(operand2Type, name, operand1Type, operand2Type, res)) {
    overloader = operand2Type;
    return name;
  }
  return UString();
}

// ---------------------------------------------------------------------------------------------
// types

UString TUtilities::GetTypeName(PTypeInfo t) { return t ? TypeToString(t) : UString(u"NULL"); }

std::vector<UString> TUtilities::GetTypeNames(const std::vector<PTypeInfo>& types) {
  std::vector<UString> names;
  names.reserve(types.size());
  for (PTypeInfo t : types) names.push_back(TypeToString(t));
  return names;
}

UString TUtilities::TypeToString(PTypeInfo t) {
  if (!t) return u"NULL";
  if (t->Kind == TTypeKind::tkDynArray)
    return BuildGeneric(u"TArray", TypeToString(t->ElementType));
  return t->Name;
}

UString TUtilities::BuildGeneric(UStringView gt, UStringView gp) {
  UString s(gt);
  s += u'<';
  s += gp;
  s += u'>';
  return s;
}

TValue TUtilities::TypeToValue(PTypeInfo t) { return TValue::From<UString>(TypeToString(t)); }

bool TUtilities::TypeEquals(PTypeInfo t1, PTypeInfo t2) { return t1 == t2; }

bool TUtilities::TypeCompatible(PTypeInfo expected, PTypeInfo actual) {
  // Two nulls are compatible; one null alone is not.
  if (!expected && !actual) return true;
  if (!expected || !actual) return false;
  if (expected == actual) return true;
  // Arrays are compared by rendered name, e.g. "TArray<Double>". Two distinct handles with the
  // same element name count as compatible, but a subclass element type does not.
  if (expected->Kind == TTypeKind::tkDynArray)
    return actual->Kind == TTypeKind::tkDynArray && TypeToString(expected) == TypeToString(actual);
  if (expected->Kind == TTypeKind::tkClass && actual->Kind == TTypeKind::tkClass)
    return expected->ClassRef && actual->ClassRef &&
           actual->ClassRef->InheritsFrom(expected->ClassRef);
  // Every other kind matches only by identity; an integer type, for example, is not compatible
  // with a float type.
  return false;
}

namespace {
template <class Pairwise>
bool CompareTypeLists(const std::vector<PTypeInfo>& t1, const std::vector<PTypeInfo>& t2,
                      PTypeInfo& l, PTypeInfo& r, Pairwise same) {
  // Both are cleared first, so they stay null when the lengths differ or every pair matches.
  l = nullptr;
  r = nullptr;
  if (t1.size() != t2.size()) return false;
  for (std::size_t i = 0; i < t1.size(); ++i) {
    if (!same(t1[i], t2[i])) {
      l = t1[i];
      r = t2[i];
      return false;
    }
  }
  return true;
}
}  // namespace

bool TUtilities::TypesEqual(const std::vector<PTypeInfo>& t1, const std::vector<PTypeInfo>& t2) {
  PTypeInfo l, r;
  return TypesEqual(t1, t2, l, r);
}

bool TUtilities::TypesEqual(const std::vector<PTypeInfo>& t1, const std::vector<PTypeInfo>& t2,
                            PTypeInfo& l, PTypeInfo& r) {
  return CompareTypeLists(t1, t2, l, r, &TUtilities::TypeEquals);
}

bool TUtilities::TypesCompatible(const std::vector<PTypeInfo>& expected,
                                 const std::vector<PTypeInfo>& actual) {
  PTypeInfo l, r;
  return TypesCompatible(expected, actual, l, r);
}

bool TUtilities::TypesCompatible(const std::vector<PTypeInfo>& expected,
                                 const std::vector<PTypeInfo>& actual, PTypeInfo& l, PTypeInfo& r) {
  return CompareTypeLists(expected, actual, l, r, &TUtilities::TypeCompatible);
}

// ---------------------------------------------------------------------------------------------
// text of any value

UString TUtilities::SafeToString(const TValue& x) {
  // With no registry, every value falls through to its own text.
  if (gRegistry) {
    const TConverterRegistry& reg = *gRegistry;
    auto exact = reg.ByType.find(x.TypeInfo());
    // An exact-type converter wins over any compatible one, whatever their order.
    if (exact != reg.ByType.end()) return reg.Entries[exact->second].Convert(x);
    // The remaining search goes in registration order. If converters for class A and then for its
    // subclass B were registered, a value of C (derived from B) gets A's converter.
    for (const TConverter& c : reg.Entries)
      if (TypeCompatible(c.TargetType, x.TypeInfo())) return c.Convert(x);
  }
  // An empty value gets "NULL" only when no converter matched its type.
  if (x.IsEmpty()) return u"NULL";
  return OwnText(x);
}

bool TUtilities::RegisterConverter(const TConverter& converter) {
  TConverterRegistry& reg = Registry();
  // A duplicate type is refused and the earlier converter stays.
  if (reg.ByType.count(converter.TargetType)) return false;
  // The index is taken before push_back, so it equals the new entry's position.
  reg.ByType.emplace(converter.TargetType, reg.Entries.size());
  reg.Entries.push_back(converter);
  return true;
}

TBaseConverter* TUtilities::RegisterBaseConverter(TClass cc) {
  // The class must exist, descend from TBaseConverter and have a factory.
  if (!cc || !cc->InheritsFrom(TBaseConverter::StaticClass()) || !cc->Create)
    throw EArgumentException(u"Not a concrete converter class: " +
                             (cc ? cc->Name : UString(u"NULL")));
  // If the cast fails, the throw leaves `obj` owning the object, which frees it. On success,
  // ownership passes to `owned` before `obj` lets go, so the object always has an owner.
  std::unique_ptr<TObject> obj = cc->Create();
  auto* converter = dynamic_cast<TBaseConverter*>(obj.get());
  if (!converter) throw EArgumentException(u"Not a concrete converter class: " + cc->Name);
  std::unique_ptr<TBaseConverter> owned(converter);
  obj.release();
  TConverterRegistry& reg = Registry();
  // The instance is kept even when RegisterConverter refuses its type (a false result that is
  // ignored). In that case the returned pointer still works, but SafeToString never uses it.
  reg.Owned.push_back(std::move(owned));
  RegisterConverter(
      {converter->TargetType(), [converter](const TValue& v) { return converter->Convert(v); }});
  return converter;
}

// ---------------------------------------------------------------------------------------------
// reals and integers

namespace {

// The nearest 64-bit integer of value when value lies within `tolerance` of it.
bool NearestInteger64(TFloat value, TFloat tolerance, std::int64_t& ivalue) {
  // Set first, so it is 0 on every false result.
  ivalue = 0;
  // 2^63 itself is within the bound but has no 64-bit value: only -2^63 fits.
  constexpr TFloat bound = 9.223372036854775808e18;
  const TFloat a = std::fabs(value);
  // Written as a negated test so that NaN, like infinity, fails here.
  if (!(a <= bound)) return false;  // also NaN
  // The distance is measured on |value| so the test is symmetric. For example, 3.000000001 lies
  // within 1e-8 of 3 and passes.
  if (!(std::fabs(a - RoundToNearest(a)) <= tolerance)) return false;
  const TFloat r = RoundToNearest(value);
  // A value that rounds to 2^63 fails. A value that rounds to -2^63 passes, since r is then
  // negative.
  if (r >= bound) return false;
  ivalue = static_cast<std::int64_t>(r);
  return true;
}

}  // namespace

bool TUtilities::IsInteger(TFloat value, std::int64_t& ivalue) {
  return NearestInteger64(value, IntegerTolerance, ivalue);
}

bool TUtilities::IsWholeNumber(TFloat value, std::int64_t& ivalue) {
  // The tolerance scales with |value|: 16 * epsilon is about 3.6e-15. For 1e-16 the tolerance is
  // about 3.6e-31, far below its distance of 1e-16 from 0, so it fails; 0 itself has tolerance 0
  // and passes.
  return NearestInteger64(value, WholeNumberTolerance * std::fabs(value), ivalue);
}

bool TUtilities::IsInteger(TFloat value, std::int32_t& ivalue) {
  ivalue = 0;
  const TFloat a = std::fabs(value);
  // Values above 2147483647 in magnitude fail, as do NaN and infinity.
  if (!(a <= 2147483647.0)) return false;
  if (!(std::fabs(a - RoundToNearest(a)) <= IntegerTolerance)) return false;
  ivalue = static_cast<std::int32_t>(RoundToNearest(value));
  return true;
}

std::int32_t TUtilities::IndexValue(TFloat value) {
  std::int32_t i = 0;
  if (IsInteger(value, i)) return i;
  const TFloat a = std::fabs(value);
  // A whole number beyond the 32-bit range, e.g. 3e9, raises EIndexValue(value). A fraction, NaN
  // or infinity raises the plain EIndexValue().
  if (std::isfinite(a) && std::fabs(a - RoundToNearest(a)) <= IntegerTolerance)
    throw EIndexValue(value);
  throw EIndexValue();
}

bool TUtilities::IsFraction(TFloat value, std::int64_t& num, std::int64_t& den) {
  const bool ok = ToFraction(value, num, den);
  auto within = [](std::int64_t v) { return v >= -FractionLimit && v <= FractionLimit; };
  // A failed ToFraction gives false whatever it left in num and den.
  return ok && within(num) && within(den);
}

std::vector<std::int64_t> TUtilities::ToIntegers64(const std::vector<TFloat>& values) {
  // The result is sized up front so that IsInteger can write each slot in place.
  std::vector<std::int64_t> result(values.size());
  for (std::size_t i = 0; i < values.size(); ++i)
    if (!IsInteger(values[i], result[i])) throw EIntegerValue(u"Integer coversion");
  return result;
}

std::vector<std::int32_t> TUtilities::ToIntegers(const std::vector<TFloat>& values) {
  std::vector<std::int32_t> result(values.size());
  for (std::size_t i = 0; i < values.size(); ++i)
    if (!IsInteger(values[i], result[i])) throw EIntegerValue(u"Integer coversion");
  return result;
}

void TUtilities::CheckNonnegativeArgument(TFloat value, UStringView operation) {
  // NaN and -0 both compare false with < 0, so they pass.
  if (value < 0) throw ENonnegativeValue(operation);
}

void TUtilities::CheckIntegerArgument(TFloat value, UStringView operation) {
  // `i` only receives IsInteger's result and is not used.
  std::int64_t i;
  if (!IsInteger(value, i)) throw EIntegerValue(operation);
}

bool TUtilities::TryStrToFloatX(UStringView s, TFloat& x, const TFormatSettings& settings) {
  // [sign] digits [sep digits] [(E|e) [sign] digits], with at least one mantissa digit
  std::string ascii;
  ascii.reserve(s.size());
  std::size_t i = 0;
  bool negative = false;
  // The sign is stripped here and applied to the final value, so "-1e-400" ends as -0.
  if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) negative = s[i++] == u'-';
  std::size_t mantissaDigits = 0;
  // Decimal exponent of the leading significant digit, used only to tell overflow from
  // underflow when the value is out of range.
  long long leadExponent = 0;
  bool seenSignificant = false;
  // Counts the digits from the first nonzero one, e.g. "0012" gives 2.
  for (; i < s.size() && IsAsciiDigit(s[i]); ++i, ++mantissaDigits) {
    ascii.push_back(static_cast<char>(s[i]));
    if (seenSignificant || s[i] != u'0') {
      seenSignificant = true;
      ++leadExponent;
    }
  }
  if (i < s.size() && s[i] == settings.DecimalSeparator) {
    ascii.push_back('.');
    for (++i; i < s.size() && IsAsciiDigit(s[i]); ++i, ++mantissaDigits) {
      ascii.push_back(static_cast<char>(s[i]));
      if (!seenSignificant) {
        if (s[i] != u'0')
          seenSignificant = true;
        else
          --leadExponent;
      }
    }
  }
  // At least one digit must appear before or after the separator, so "5." and ".5" are accepted
  // and "." or "-" is refused.
  if (mantissaDigits == 0) return false;
  long long exponent = 0;
  if (i < s.size() && (s[i] == u'E' || s[i] == u'e')) {
    ascii.push_back('e');
    ++i;
    bool negativeExponent = false;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) {
      negativeExponent = s[i] == u'-';
      ascii.push_back(static_cast<char>(s[i++]));
    }
    std::size_t exponentDigits = 0;
    for (; i < s.size() && IsAsciiDigit(s[i]); ++i, ++exponentDigits) {
      ascii.push_back(static_cast<char>(s[i]));
      // Accumulation stops growing once the exponent reaches 100000, which keeps the long long
      // from overflowing; any exponent that large is out of range anyway.
      if (exponent < 100000) exponent = exponent * 10 + (s[i] - u'0');
    }
    // "1e" and "1e+" are refused.
    if (exponentDigits == 0) return false;
    if (negativeExponent) exponent = -exponent;
  }
  // Any trailing character refuses the whole text and leaves x unchanged.
  if (i != s.size()) return false;

  // Whole numbers of up to 15 digits are exact doubles: summed digit by digit they are the
  // very value the full conversion gives, and most numbers in formulas are such.
  if (mantissaDigits <= 15 && ascii.size() == mantissaDigits) {
    TFloat whole = 0;
    for (const char digit : ascii) whole = whole * 10 + (digit - '0');
    x = negative ? -whole : whole;
    return true;
  }
  TFloat value = 0;
  const auto [end, ec] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
  if (end != ascii.data() + ascii.size()) return false;
  if (ec == std::errc::result_out_of_range) {
    // "1e400" gives 1 + 400 > 0, which is an overflow and refused. "1e-400" gives 1 - 400, an
    // underflow, which reads as 0.
    if (seenSignificant && leadExponent + exponent > 0) return false;  // beyond TFloat
    value = 0;                                                         // underflow
  } else if (ec != std::errc()) {
    return false;
  }
  x = negative ? -value : value;
  return true;
}

// ---------------------------------------------------------------------------------------------
// text search

std::int32_t TUtilities::FindLast(char16_t c, UStringView s, std::int32_t pos, std::int32_t count) {
  // Positions are 1-based, and `pos` is clipped to the length. For "a,b,c", ',' with pos 5 and
  // count 2 scans 5, then 4, and returns 4. A count of 0 or less scans nothing.
  const auto length = static_cast<std::int64_t>(s.size());
  const std::int64_t last = std::min<std::int64_t>(pos, length);
  const std::int64_t first = std::max<std::int64_t>(1, static_cast<std::int64_t>(pos) - count + 1);
  for (std::int64_t p = last; p >= first; --p)
    if (s[p - 1] == c) return static_cast<std::int32_t>(p);
  return 0;
}

std::int32_t TUtilities::FindLast(char16_t c, UStringView s) {
  // Searches the whole text from its last character backwards.
  const auto n = static_cast<std::int32_t>(s.size());
  return FindLast(c, s, n, n);
}

// ---------------------------------------------------------------------------------------------
// enumeration names

UString TUtilities::EnumToString(TOperatorType t) { return EnumName(t, OperatorTypeNames); }
// Each overload reads its own name table through EnumName.
UString TUtilities::EnumToString(TOperatorArity t) { return EnumName(t, OperatorArityNames); }
UString TUtilities::EnumToString(TOperatorPosition t) { return EnumName(t, OperatorPositionNames); }
UString TUtilities::EnumToString(TBinaryOperationType t) {
  return EnumName(t, BinaryOperationTypeNames);
}

// ---------------------------------------------------------------------------------------------
// start-up

void UtilitiesStartup() { Registry(); }

// Frees every converter the registry owns, so any pointer returned by RegisterBaseConverter is
// invalid afterwards.
void UtilitiesShutdown() { gRegistry.reset(); }

}  // namespace engine
