// The values of one field of a table's records that are not kept as numbers (texts, pictures),
// cheap to copy: copies share the values.
#pragma once

#include <QVariant>
#include <cstdint>
#include <memory>
#include <vector>

namespace quillfer {

// Each record names the place of its value in a pool that copies of the column share; a changed
// or added value joins the end of the pool, and no place a copy names is ever changed. A
// snapshot taken and then a record deleted copies the places (four bytes a record), not the
// values, and the old copy is let go without a value freed: a library of thousands of
// equations was copied and freed value by value at every Delete. Values no record names any
// longer are dropped when they outnumber the named ones.
class TVariantColumn {
 public:
  TVariantColumn() : FPool(std::make_shared<std::vector<QVariant>>()) {}

  const QVariant& operator[](size_t record) const { return (*FPool)[FPlaces[record]]; }
  size_t size() const { return FPlaces.size(); }
  bool AnyPresent() const;

  void Reserve(size_t records);
  void Append(const QVariant& value);
  void Append(size_t records, const QVariant& value);
  // The values of records [first, end) of another column.
  void Append(const TVariantColumn& from, size_t first, size_t end);
  void Set(size_t record, const QVariant& value);
  void Erase(size_t record);
  void Assign(size_t records, const QVariant& value);

 private:
  std::uint32_t Pooled(const QVariant& value);
  void DropUnnamedValues();

  std::vector<std::uint32_t> FPlaces;
  std::shared_ptr<std::vector<QVariant>> FPool;
};

}  // namespace quillfer
