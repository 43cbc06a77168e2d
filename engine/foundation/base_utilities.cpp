/*
 * Turns identifiers into display text and builds plain-text tables one column at a time. A display
 * name is made by StripTypePrefix or StripEnumPrefix and then SplitWords. A table column is
 * measured by GetColumnWidth and padded by AlignColumn. AppendColumnSeparated then adds separator
 * plus text to a header line and to one line per row, and JoinLines joins the header and rows with
 * CR. The caller's list of row lines carries state from column to column: the first column sizes
 * it when it is empty, and later columns only grow it.
 */
#include "engine/foundation/base_utilities.h"

#include <algorithm>

#include "engine/runtime/exceptions.h"

namespace engine {

namespace {
bool IsLower(char16_t c) { return c >= u'a' && c <= u'z'; }
bool IsUpper(char16_t c) { return c >= u'A' && c <= u'Z'; }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsUpperOrDigit(char16_t c) { return IsUpper(c) || IsDigit(c); }
bool IsTypePrefix(char16_t c) { return c == u'E' || c == u'I' || c == u'P' || c == u'T'; }
}  // namespace

void StripTypePrefix(UString& s) {
  // The leading letter goes only when an upper-case letter follows it, so "TSumExpression" becomes
  // "SumExpression" while "Time" or a lone "T" stays.
  if (s.size() >= 2 && IsTypePrefix(s[0]) && IsUpper(s[1])) s.erase(0, 1);
  // "<T" followed by an upper letter, from the right so earlier positions stay valid
  for (std::size_t i = s.size(); i-- > 1;) {
    // The bound check means a prefix letter is only dropped when a letter follows it: in
    // "Array<TFloat>", i=6 is the T after '<' and s[7] is 'F', so the T is erased.
    if (s[i - 1] == u'<' && IsTypePrefix(s[i]) && i + 1 < s.size() && IsUpper(s[i + 1]))
      s.erase(i, 1);
  }
}

void StripEnumPrefix(UString& s) {
  std::size_t n = 0;
  while (n < s.size() && IsLower(s[n])) ++n;
  // The n < s.size() test keeps a text that is all lower case whole, so "and" stays; "otAnd" gives
  // n=2 and becomes "And".
  if (n > 0 && n < s.size()) s.erase(0, n);
}

UString SplitWords(UStringView s) {
  // Capitals and digits alone, such as "XML", can never meet either break rule below, so they
  // return at once; an empty text also returns here.
  if (std::all_of(s.begin(), s.end(), IsUpperOrDigit)) return UString(s);
  UString out;
  out.reserve(s.size() + s.size() / 2);
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (i > 0) {
      // The first rule puts a blank between a lower letter and a following capital or digit, as in
      // "SumExpression". The second puts one before the last capital of a run when a lower letter
      // follows it: "XMLFile" breaks at F because 'i' follows, giving "XML File". In
      // "Log10Function" the blanks fall before 1 and before F, but not before 0.
      const bool lowerThenUpper = IsLower(s[i - 1]) && IsUpperOrDigit(s[i]);
      const bool upperThenLower = i + 1 < s.size() && IsUpperOrDigit(s[i]) && IsLower(s[i + 1]);
      if (lowerThenUpper || upperThenLower) out += u' ';
    }
    out += s[i];
  }
  return out;
}

UString GetDisplayName(UStringView className) {
  UString s(className);
  StripTypePrefix(s);
  return SplitWords(s);
}

UString GetEnumDisplayName(UStringView name) {
  UString s(name);
  StripEnumPrefix(s);
  return SplitWords(s);
}

void GetEnumNames(PTypeInfo enumType, bool display, TStringArray& names) {
  names.clear();
  // A null type, or a type of any other kind, leaves names empty.
  if (!enumType || enumType->Kind != TTypeKind::tkEnumeration) return;
  names.reserve(enumType->EnumNames.size());
  for (const UString& n : enumType->EnumNames) names.push_back(display ? GetEnumDisplayName(n) : n);
}

int FindString(UStringView value, const TStringArray& strings) {
  for (std::size_t i = 0; i < strings.size(); ++i)
    if (strings[i] == value) return static_cast<int>(i);
  return -1;
}

TClass FindClassByName(UStringView aName, const TClassArray& classes) {
  for (TClass c : classes)
    if (c && c->Name == aName) return c;
  return nullptr;
}

int AppendClasses(const TClassArray& source, TClassArray& target) {
  target.insert(target.end(), source.begin(), source.end());
  // Answers size minus one, so -1 when both lists are empty; an empty source gives the old highest
  // index.
  return static_cast<int>(target.size()) - 1;
}

bool FreeObjects(TObjectArray& objects, UString& errors) {
  errors.clear();
  bool ok = true;
  // Take the list first so that it ends empty whatever happens.
  TObjectArray pending;
  pending.swap(objects);
  for (TObject* obj : pending) {
    try {
      delete obj;
    } catch (const Exception& e) {
      // Every message is preceded by CR, so a non-empty errors text always starts with CR.
      errors += u'\r';
      errors += e.Message();
      ok = false;
    }
  }
  return ok;
}

int GetColumnWidth(const TStringArray& cells, UStringView header, TIntArray& widths) {
  widths.clear();
  widths.reserve(cells.size());
  // The header's length is the floor: header "Name" with cells "a" and "bb" gives 4.
  int width = static_cast<int>(header.size());
  for (const UString& c : cells) {
    widths.push_back(static_cast<int>(c.size()));
    width = std::max(width, widths.back());
  }
  return width;
}

namespace {
void Pad(int mode, UString& text, std::size_t width) {
  // Texts already at or past the width are left as they are; nothing is cut.
  if (text.size() >= width) return;
  const std::size_t blanks = width - text.size();
  switch (mode) {
    case 1:
      text.insert(0, blanks, u' ');
      break;
    case 2:
      // Centring puts the smaller half on the left: 5 blanks give 2 before and 3 after.
      text.insert(0, blanks / 2, u' ');
      text.append(blanks - blanks / 2, u' ');
      break;
    default:
      text.append(blanks, u' ');
      break;
  }
}
}  // namespace

void AlignColumn(int mode, UString& header, TStringArray& cells) {
  TIntArray widths;
  const std::size_t w = static_cast<std::size_t>(GetColumnWidth(cells, header, widths));
  Pad(mode, header, w);
  for (UString& c : cells) Pad(mode, c, w);
}

// A zero or negative count gives an empty list.
void NewLines(int n, TStringArray& lines) { lines.assign(n > 0 ? n : 0, UString()); }

void AppendColumnSeparated(UStringView header, const TStringArray& cells, UStringView separator,
                           UString& headerLine, TStringArray& lines) {
  // Only an empty list is sized here, to the first column's cell count.
  if (lines.empty()) NewLines(static_cast<int>(cells.size()), lines);
  headerLine += separator;
  headerLine += header;
  // a column with fewer cells than the table has lines leaves the rest unchanged;
  // extra cells get new lines
  if (lines.size() < cells.size()) lines.resize(cells.size());
  for (std::size_t i = 0; i < cells.size(); ++i) {
    lines[i] += separator;
    lines[i] += cells[i];
  }
}

void AppendColumn(UStringView header, const TStringArray& cells, UString& headerLine,
                  TStringArray& lines) {
  AppendColumnSeparated(header, cells, TableColumnSeparator, headerLine, lines);
}

void AddAlignedColumn(int mode, UString header, TStringArray cells, UStringView separator,
                      UString& headerLine, TStringArray& lines) {
  // Header and cells arrive by value, so only these copies are padded and the caller's texts stay
  // unpadded.
  AlignColumn(mode, header, cells);
  AppendColumnSeparated(header, cells, separator, headerLine, lines);
}

// Lines are joined with CR before each line, so there is no trailing CR and an empty list gives
// first alone.
UString JoinLines(UStringView first, const TStringArray& lines) {
  UString r(first);
  for (const UString& l : lines) {
    r += u'\r';
    r += l;
  }
  return r;
}

}  // namespace engine
