// Field types and definitions of a record table, shared by the table store, its file format
// and its filter parser.
#pragma once

#include <QString>
#include <QtGlobal>

namespace quillfer {

enum class TFieldType {
  ftAutoInc,   // 32-bit, assigned by the table on the first post of a new record
  ftString,    // at most Size characters
  ftSmallint,  // 16-bit signed
  ftInteger,   // 32-bit signed
  ftLargeint,  // 64-bit signed
  ftFloat,     // double; Precision is the number of significant digits shown as text
  ftMemo,      // text of any length
  ftBlob,      // bytes
  ftDateTime,
  ftBoolean,
};

struct TFieldDef {
  QString Name;
  TFieldType DataType = TFieldType::ftString;
  int Size = 0;
  int Precision = 0;
  // The identity of the record this field belongs to, 0 for none: a field follows that record
  // whatever it is named. Kept in the table's file.
  qint64 Owner = 0;
};

// Types held as a 64-bit integer in memory and on file.
inline bool IsIntegerType(TFieldType t) {
  return t == TFieldType::ftAutoInc || t == TFieldType::ftSmallint || t == TFieldType::ftInteger ||
         t == TFieldType::ftLargeint;
}

// Types held as text.
inline bool IsTextType(TFieldType t) {
  return t == TFieldType::ftString || t == TFieldType::ftMemo;
}

}  // namespace quillfer
