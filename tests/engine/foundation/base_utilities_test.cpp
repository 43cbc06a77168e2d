/*
 * The name helpers that turn type and enumeration names into display texts are tested here, along
 * with the exact lookups in string and class lists and the freeing of object lists. The text
 * tables are built column by column. AlignColumn pads a header and its cells to one width.
 * AppendColumn or AddAlignedColumn adds them after a separator to a header line and to one line
 * per row. JoinLines then joins the header line and the lines with "\r".
 */
#include "engine/foundation/base_utilities.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine {
namespace {

TEST(BaseUtilities, StripTypePrefix) {
  struct Case {
    const char16_t* in;
    const char16_t* out;
  };
  const Case cases[] = {
      {u"TSumExpression", u"SumExpression"},
      {u"EZovezudi", u"Zovezudi"},
      {u"TFloat", u"Float"},
      {u"TArray<TFloat>", u"Array<Float>"},
      {u"TArray<TArray<TFloat>>", u"Array<Array<Float>>"},
      {u"TArray<Integer>", u"Array<Integer>"},
      {u"PTypeInfo", u"TypeInfo"},
      {u"IInterface", u"Interface"},
      {u"Boolean", u"Boolean"},
      {u"Integer", u"Integer"},
      {u"T", u"T"},
      {u"Tx", u"Tx"},
      {u"", u""},
      {u"TArray<T>", u"Array<T>"},                 // a lone prefix letter inside brackets stays
      {u"TMap<TKey,TValue>", u"Map<Key,TValue>"},  // only a prefix right after "<"
  };
  for (const auto& c : cases) {
    UString s = c.in;
    StripTypePrefix(s);
    EXPECT_EQ(s, c.out) << ToUtf8(c.in);
  }
}

TEST(BaseUtilities, StripEnumPrefix) {
  struct Case {
    const char16_t* in;
    const char16_t* out;
  };
  // The leading lower-case letters are dropped when something follows them. "x1" loses only x,
  // while "abc" and "Abc" stay whole.
  const Case cases[] = {{u"otAnd", u"And"}, {u"ntNotNumber", u"NotNumber"}, {u"abc", u"abc"},
                        {u"", u""},         {u"otUnknown", u"Unknown"},     {u"Abc", u"Abc"},
                        {u"x1", u"1"}};
  for (const auto& c : cases) {
    UString s = c.in;
    StripEnumPrefix(s);
    EXPECT_EQ(s, c.out) << ToUtf8(c.in);
  }
}

TEST(BaseUtilities, SplitWordsAndDisplayNames) {
  struct Case {
    const char16_t* in;
    const char16_t* out;
  };
  // Spaces go between a lower-case letter and a capital or digit, and between digits and a
  // capital. The last capital of a run that begins a word is split off, as in XMLFile, while "ABC"
  // and "A1" stay together.
  const Case split[] = {
      {u"SumExpression", u"Sum Expression"},
      {u"SquareRoot", u"Square Root"},
      {u"XMLFile", u"XML File"},
      {u"Log10Function", u"Log 10 Function"},
      {u"Greaterorequal", u"Greaterorequal"},
      {u"ABC", u"ABC"},
      {u"A1", u"A1"},
      {u"aB", u"a B"},
      {u"", u""},
  };
  for (const auto& c : split) EXPECT_EQ(SplitWords(c.in), c.out) << ToUtf8(c.in);
  // The expected texts match StripTypePrefix or StripEnumPrefix followed by SplitWords.
  EXPECT_EQ(GetDisplayName(u"TClassFinder"), u"Class Finder");
  EXPECT_EQ(GetDisplayName(u"TSumExpression"), u"Sum Expression");
  EXPECT_EQ(GetEnumDisplayName(u"otSquareRoot"), u"Square Root");
  EXPECT_EQ(GetEnumDisplayName(u"vtScalar"), u"Scalar");
}

TEST(BaseUtilities, GetEnumNames) {
  const PTypeInfo e =
      MakeEnumerationType(u"TTestKind", {u"tkUnknown", u"tkSquareRoot", u"tkXMLFile"});
  // Starting from a stale entry shows that the list is replaced, not appended to. A type without
  // enumeration names and nullptr both leave it empty.
  TStringArray names = {u"stale"};
  GetEnumNames(e, false, names);
  EXPECT_EQ(names, (TStringArray{u"tkUnknown", u"tkSquareRoot", u"tkXMLFile"}));
  GetEnumNames(e, true, names);
  EXPECT_EQ(names, (TStringArray{u"Unknown", u"Square Root", u"XML File"}));
  GetEnumNames(TypeOf<TFloat>::Get(), true, names);
  EXPECT_TRUE(names.empty());
  GetEnumNames(nullptr, false, names);
  EXPECT_TRUE(names.empty());
}

TEST(BaseUtilities, FindStringIsExact) {
  const TStringArray list = {u"x", u"y", u"x"};
  // The first of duplicate entries wins, and the comparison is case sensitive.
  EXPECT_EQ(FindString(u"x", list), 0);
  EXPECT_EQ(FindString(u"y", list), 1);
  EXPECT_EQ(FindString(u"X", list), -1);
  EXPECT_EQ(FindString(u"x", {}), -1);
}

TEST(BaseUtilities, FindClassByNameAndAppendClasses) {
  TClass obj = TObject::StaticClass();
  // The null entry is passed over by the search. AppendClasses appends every entry, nulls
  // included, and returns the target's last index, which is -1 when the target stays empty.
  const TClassArray classes = {nullptr, obj};
  EXPECT_EQ(FindClassByName(u"TObject", classes), obj);
  EXPECT_EQ(FindClassByName(u"tobject", classes), nullptr);
  EXPECT_EQ(FindClassByName(u"", classes), nullptr);
  TClassArray target = {obj};
  EXPECT_EQ(AppendClasses(classes, target), 2);
  EXPECT_EQ(target, (TClassArray{obj, nullptr, obj}));
  TClassArray empty;
  EXPECT_EQ(AppendClasses({}, empty), -1);
}

// Records its id in the shared vector when deleted, so the order of frees can be checked.
class TCountedObject : public TObject {
 public:
  TCountedObject(std::vector<int>& log, int id) : FLog(log), FId(id) {}
  ~TCountedObject() override { FLog.push_back(FId); }

 private:
  std::vector<int>& FLog;
  int FId;
};

TEST(BaseUtilities, FreeObjectsFreesAllInOrderAndEmptiesTheList) {
  std::vector<int> freed;
  // The null entry is skipped, the others are deleted in list order, and the errors text is
  // cleared.
  TObjectArray objects = {new TCountedObject(freed, 1), nullptr, new TCountedObject(freed, 2),
                          new TCountedObject(freed, 3)};
  UString errors = u"stale";
  EXPECT_TRUE(FreeObjects(objects, errors));
  EXPECT_TRUE(errors.empty());
  EXPECT_TRUE(objects.empty());
  EXPECT_EQ(freed, (std::vector<int>{1, 2, 3}));
}

TEST(TextTables, AlignColumnPadsToTheWidestText) {
  UString header = u"Name";
  TStringArray cells = {u"a", u"abc", u"abcdef"};
  // Column 0 pads on the right and column 1 on the left. Column 2 centres, with an odd space going
  // right: "abc" in width 6 gets 1 space before and 2 after.
  AlignColumn(0, header, cells);
  EXPECT_EQ(header, u"Name  ");
  EXPECT_EQ(cells, (TStringArray{u"a     ", u"abc   ", u"abcdef"}));

  header = u"Value";
  cells = {u"1", u"22"};
  AlignColumn(1, header, cells);
  EXPECT_EQ(header, u"Value");
  EXPECT_EQ(cells, (TStringArray{u"    1", u"   22"}));

  header = u"ab";
  cells = {u"abcdef", u"abc"};
  AlignColumn(2, header, cells);
  EXPECT_EQ(header, u"  ab  ");
  EXPECT_EQ(cells[1], u" abc  ");

  // wide columns are padded in full
  header = u"h";
  cells = {UString(300, u'x')};
  AlignColumn(0, header, cells);
  EXPECT_EQ(header.size(), 300u);
}

TEST(TextTables, GetColumnWidth) {
  TIntArray widths;
  // Returns the widest text including the header (4 from "Name"), while widths holds the cells'
  // widths only.
  EXPECT_EQ(GetColumnWidth({u"a", u"abc"}, u"Name", widths), 4);
  EXPECT_EQ(widths, (TIntArray{1, 3}));
  EXPECT_EQ(GetColumnWidth({}, u"", widths), 0);
  EXPECT_TRUE(widths.empty());
}

TEST(TextTables, BuildsATableColumnByColumn) {
  UString h1 = u"Name";
  TStringArray c1 = {u"a", u"abc"};
  AlignColumn(0, h1, c1);
  UString headerLine;
  TStringArray lines;
  // The header line and each line get the separator "  |  " before the column's text.
  AppendColumn(h1, c1, headerLine, lines);
  EXPECT_EQ(headerLine, u"  |  Name");
  EXPECT_EQ(lines, (TStringArray{u"  |  a   ", u"  |  abc "}));

  // Index 1 right-aligns, so "N" becomes " N" and "1" becomes " 1" after the given " ; "
  // separator.
  AddAlignedColumn(1, u"N", {u"1", u"10"}, u" ; ", headerLine, lines);
  EXPECT_EQ(headerLine, u"  |  Name ;  N");
  EXPECT_EQ(lines, (TStringArray{u"  |  a    ;  1", u"  |  abc  ; 10"}));

  EXPECT_EQ(JoinLines(headerLine, lines), u"  |  Name ;  N\r  |  a    ;  1\r  |  abc  ; 10");
  EXPECT_EQ(JoinLines(u"header", {}), u"header");
}

TEST(TextTables, ATableWithoutRowsIsItsHeaderLine) {
  UString headerLine;
  TStringArray lines;
  // With no cells only the header line grows, so the table is that line alone.
  AppendColumn(u"A", {}, headerLine, lines);
  AppendColumn(u"B", {}, headerLine, lines);
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(JoinLines(headerLine, lines), u"  |  A  |  B");
  NewLines(3, lines);
  EXPECT_EQ(lines, (TStringArray{u"", u"", u""}));
}

TEST(TextTables, AColumnWithMoreCellsThanLinesDoesNotOverrun) {
  UString headerLine;
  TStringArray lines;
  // The extra cell y starts a line of its own without padding for column A.
  AppendColumn(u"A", {u"1"}, headerLine, lines);
  AppendColumn(u"B", {u"x", u"y"}, headerLine, lines);
  EXPECT_EQ(lines, (TStringArray{u"  |  1  |  x", u"  |  y"}));
}

}  // namespace
}  // namespace engine
