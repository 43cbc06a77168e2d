#include "app/platform/variant_column.h"

#include <algorithm>

namespace quillfer {

bool TVariantColumn::AnyPresent() const {
  return std::any_of(FPlaces.begin(), FPlaces.end(),
                     [this](std::uint32_t at) { return !(*FPool)[at].isNull(); });
}

void TVariantColumn::Reserve(size_t records) {
  FPlaces.reserve(records);
  // A pool shared with another copy grows for both; it is reserved only when this copy alone
  // holds it.
  if (FPool.use_count() == 1) FPool->reserve(records);
}

std::uint32_t TVariantColumn::Pooled(const QVariant& value) {
  FPool->push_back(value);
  return static_cast<std::uint32_t>(FPool->size() - 1);
}

void TVariantColumn::Append(const QVariant& value) {
  FPlaces.push_back(Pooled(value));
  DropUnnamedValues();
}

void TVariantColumn::Append(size_t records, const QVariant& value) {
  if (records == 0) return;
  FPlaces.insert(FPlaces.end(), records, Pooled(value));
  DropUnnamedValues();
}

void TVariantColumn::Append(const TVariantColumn& from, size_t first, size_t end) {
  // A column made from another shares its values.
  if (FPlaces.empty() && FPool->empty()) FPool = from.FPool;
  if (FPool != from.FPool) {
    for (size_t r = first; r < end; ++r) FPlaces.push_back(Pooled(from[r]));
  } else {
    FPlaces.insert(FPlaces.end(), from.FPlaces.begin() + static_cast<std::ptrdiff_t>(first),
                   from.FPlaces.begin() + static_cast<std::ptrdiff_t>(end));
  }
  DropUnnamedValues();
}

void TVariantColumn::Set(size_t record, const QVariant& value) {
  FPlaces[record] = Pooled(value);
  DropUnnamedValues();
}

void TVariantColumn::Erase(size_t record) {
  FPlaces.erase(FPlaces.begin() + static_cast<std::ptrdiff_t>(record));
  DropUnnamedValues();
}

void TVariantColumn::Assign(size_t records, const QVariant& value) {
  FPlaces.clear();
  FPool = std::make_shared<std::vector<QVariant>>();
  Append(records, value);
}

void TVariantColumn::DropUnnamedValues() {
  const size_t pooled = FPool->size();
  if (pooled < 4096 || pooled <= 2 * FPlaces.size()) return;
  // A pool of its own with the named values only, in the records' order; the copies that
  // share the old one keep it.
  auto kept = std::make_shared<std::vector<QVariant>>();
  kept->reserve(FPlaces.size());
  for (std::uint32_t& at : FPlaces) {
    kept->push_back((*FPool)[at]);
    at = static_cast<std::uint32_t>(kept->size() - 1);
  }
  FPool = std::move(kept);
}

}  // namespace quillfer
