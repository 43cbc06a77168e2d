// Small utilities shared by the whole engine: display names of identifiers, enumeration
// names, look-ups by name, freeing object lists; and plain-text tables whose columns are
// padded to a common width and separated by "  |  ".
#pragma once

#include "engine/runtime/base_types.h"
#include "engine/runtime/object.h"
#include "engine/runtime/type_info.h"
#include "engine/runtime/ustring.h"

namespace engine {

// identifiers as display text

// TSumExpression -> SumExpression, TArray<TFloat> -> Array<Float>; Boolean stays.
void StripTypePrefix(UString& s);
// otAnd -> And; a text of lower-case letters only stays.
void StripEnumPrefix(UString& s);
// SumExpression -> Sum Expression, XMLFile -> XML File, Log10Function -> Log 10 Function.
UString SplitWords(UStringView s);
// TClassFinder -> Class Finder
UString GetDisplayName(UStringView className);
// otSquareRoot -> Square Root
UString GetEnumDisplayName(UStringView name);
// The value names of an enumeration from lowest to highest (display forms when `display`);
// empty for a type that is not an enumeration.
void GetEnumNames(PTypeInfo enumType, bool display, TStringArray& names);

// look-ups

// 0-based index of the first exactly equal string; -1 when none.
int FindString(UStringView value, const TStringArray& strings);
// The first class (empty entries skipped) whose name equals aName exactly; none otherwise.
TClass FindClassByName(UStringView aName, const TClassArray& classes);
// Appends source to target; answers the new highest index of target.
int AppendClasses(const TClassArray& source, TClassArray& target);
// Frees every object in order and empties the list. A failure while freeing one is added
// to `errors` as CR + message and makes the answer false; freeing goes on. (Destructors
// here never raise, so in practice the answer is true and `errors` stays empty.)
bool FreeObjects(TObjectArray& objects, UString& errors);

// text tables

// The separator written before every column.
inline constexpr char16_t TableColumnSeparator[] = u"  |  ";

// widths[i] = length of cells[i]; answers the largest of them and the header's length.
int GetColumnWidth(const TStringArray& cells, UStringView header, TIntArray& widths);
// Pads the header and the cells with blanks to the column's width: mode 0 on the right
// (left-aligned), 1 on the left (right-aligned), 2 on both sides (centred).
void AlignColumn(int mode, UString& header, TStringArray& cells);
// n empty lines.
void NewLines(int n, TStringArray& lines);
// Appends separator + header to headerLine and separator + cells[i] to lines[i]; empty
// `lines` are first made one per cell.
void AppendColumnSeparated(UStringView header, const TStringArray& cells, UStringView separator,
                           UString& headerLine, TStringArray& lines);
// AppendColumnSeparated with "  |  ".
void AppendColumn(UStringView header, const TStringArray& cells, UString& headerLine,
                  TStringArray& lines);
// Aligns copies of header and cells, then appends them with the separator.
void AddAlignedColumn(int mode, UString header, TStringArray cells, UStringView separator,
                      UString& headerLine, TStringArray& lines);
// first, then CR + line for every line.
UString JoinLines(UStringView first, const TStringArray& lines);

}  // namespace engine
