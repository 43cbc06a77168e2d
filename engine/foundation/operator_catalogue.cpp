/*
 * Checks at compile time that each name array and the catalogue match their enumerations. It also
 * builds one enumeration type handle per enumeration on first request, naming its values from
 * those arrays.
 */
#include "engine/foundation/operator_catalogue.h"

#include <iterator>
#include <vector>

namespace engine {

// One name per ordinal: adding an enumerator without its name, or a name without its enumerator,
// stops the build.
static_assert(std::size(OperatorTypeNames) == otNorm + 1);
static_assert(std::size(OperatorArityNames) == oaBinary + 1);
static_assert(std::size(OperatorPositionNames) == opOutfix + 1);
static_assert(std::size(BinaryOperationTypeNames) == botArrow + 1);
// otUnknown has no row, so the catalogue holds exactly otNorm rows.
static_assert(OperatorCatalogueSize == otNorm);

namespace {
// N is taken from the array, so every name becomes a value in ordinal order.
template <std::size_t N>
PTypeInfo EnumerationHandle(const char16_t* name, const char16_t* const (&names)[N]) {
  return MakeEnumerationType(name, std::vector<UString>(std::begin(names), std::end(names)));
}

// The catalogue lists its rows in kind order; a row out of place would misreport a kind.
constexpr bool RowsInKindOrder() {
  for (int i = 0; i < OperatorCatalogueSize; ++i)
    if (OperatorCatalogue[i].Kind != i + 1) return false;
  return true;
}
// Row i must hold kind i + 1; for example, row 0 is otAnd (1) and row 37 is otNorm (38).
static_assert(RowsInKindOrder());
}  // namespace

PTypeInfo TypeOf<TOperatorType>::Get() {
  // Made on the first call; later calls return the same handle.
  static const PTypeInfo t = EnumerationHandle(u"TOperatorType", OperatorTypeNames);
  return t;
}
PTypeInfo TypeOf<TOperatorArity>::Get() {
  static const PTypeInfo t = EnumerationHandle(u"TOperatorArity", OperatorArityNames);
  return t;
}
PTypeInfo TypeOf<TOperatorPosition>::Get() {
  static const PTypeInfo t = EnumerationHandle(u"TOperatorPosition", OperatorPositionNames);
  return t;
}
PTypeInfo TypeOf<TBinaryOperationType>::Get() {
  static const PTypeInfo t = EnumerationHandle(u"TBinaryOperationType", BinaryOperationTypeNames);
  return t;
}

}  // namespace engine
