/*
 * The checks that the array variable templates run before each read or write, each raising its
 * exception instead of returning a result. It also builds the extents' bracketed text, e.g.
 * [2][3].
 */
#include "engine/foundation/array_variables.h"

#include "engine/foundation/builder.h"
#include "engine/foundation/utilities.h"
#include "engine/foundation/zovezudi_exceptions.h"
#include "engine/runtime/exceptions.h"

namespace engine::array_variables_detail {

void CheckArrayValue(PTypeInfo arrayType, const TValue& value) {
  if (!value.IsEmpty() && !TUtilities::TypeCompatible(arrayType, value.TypeInfo()))
    throw EArgumentException(u"Value is not an array.");
}

void CheckIndex(std::int64_t index, std::size_t extent) {
  // A negative index fails the first test before the cast, so it never wraps to a huge size_t.
  if (index >= 0 && static_cast<std::size_t>(index) < extent) return;
  // For index 5 in extent 3 the expected text is "0 to 2". An extent of 0 has no valid index at
  // all.
  const TValue expected =
      extent == 0
          ? TValue::From<UString>(u"no index")
          : TValue::From<UString>(u"0 to " + IntToStr(static_cast<std::int64_t>(extent) - 1));
  throw EWrongArgument(u"Array index out of range.", expected, TValue::From<std::int64_t>(index));
}

void CheckIndexEntries(std::size_t count, int expected) {
  // Only too few entries raise; extra entries pass and are ignored by the callers shown.
  if (count < static_cast<std::size_t>(expected))
    throw EIndexCount(expected, static_cast<std::int32_t>(count));
}

void CheckLength(std::size_t expected, std::size_t got) {
  // Both counts are narrowed to 32 bits for the exception's fields.
  if (expected != got)
    throw EIndexCount(static_cast<std::int32_t>(expected), static_cast<std::int32_t>(got));
}

UString ExtentsText(const TIntArray& extents) {
  TStringArray texts;
  for (int e : extents) texts.push_back(IntToStr(e));
  return TBuilder::BuildArrayIndexes(texts);
}

}  // namespace engine::array_variables_detail
