// The values of one field of a table's records that are kept as 64-bit words (integers, the bits
// of floats, dates as milliseconds, Booleans), each with whether it is there, packed: an open
// table of millions of records takes about what its file takes.
#pragma once

#include <QtGlobal>
#include <cstddef>
#include <vector>

namespace quillfer {

// Words are kept in four bytes each while every one of them is a 32-bit integer (an ID, a count,
// a Boolean, a record's key) and in eight once one is not; whether a value is there takes a bit.
class TWordColumn {
 public:
  size_t size() const { return FSize; }
  quint64 operator[](size_t record) const {
    return FWide ? FWords[record]
                 : static_cast<quint64>(static_cast<qint64>(static_cast<qint32>(FNarrow[record])));
  }
  bool Present(size_t record) const { return (FBits[record / 64] >> (record % 64)) & 1; }
  bool AnyPresent() const;

  void Reserve(size_t records);
  void Append(bool present, quint64 word);
  // `records` records of one value.
  void Append(size_t records, bool present, quint64 word);
  // The values of records [first, end) of another column.
  void Append(const TWordColumn& from, size_t first, size_t end);
  void Set(size_t record, bool present, quint64 word);
  void Erase(size_t record);
  void Assign(size_t records, bool present, quint64 word);

 private:
  static bool Narrow(quint64 word) {
    return static_cast<qint64>(static_cast<qint32>(word)) == static_cast<qint64>(word);
  }
  void Widen();
  void SetBit(size_t record, bool present);

  bool FWide = false;
  size_t FSize = 0;
  size_t FReserved = 0;          // the records room was asked for: a column widened keeps it
  std::vector<quint32> FNarrow;  // while every word is a 32-bit integer
  std::vector<quint64> FWords;   // once one is not
  std::vector<quint64> FBits;    // whether each value is there, 64 records a word
};

}  // namespace quillfer
