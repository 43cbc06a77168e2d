/*
 * Builds each record file's field definitions, in file order, from the name constants of the
 * header, and looks up a field's Size by name. Each Fields() call returns a new vector. F turns a
 * Latin-1 name into a TFieldDef, with size and precision 0 unless given. DataTable::Fields is the
 * only layout whose columns come from the caller.
 */
#include "app/core/equations/record_layouts.h"

namespace quillfer::records {

namespace {
// Size is the most characters kept for text fields; precision is used here only for the header's
// EqntTotl and the variable file's VarValue, both 4.
TFieldDef F(QLatin1String name, TFieldType type, int size = 0, int precision = 0) {
  return TFieldDef{QString(name), type, size, precision};
}
}  // namespace

// The first field of that name wins, compared case-sensitively. Fields defined without a size also
// give 0, e.g. the memo EqtnComt, the same as a missing name.
int FieldSize(const QVector<TFieldDef>& fields, const QString& name) {
  for (const TFieldDef& d : fields)
    if (d.Name == name) return d.Size;
  return 0;
}

// GroupName is 20, the same as Groups::Name, so any group name fits in a header.
QVector<TFieldDef> Header::Fields() {
  using T = TFieldType;
  return {
      F(ID, T::ftAutoInc),           F(FileName, T::ftString, 50),  F(FileDesc, T::ftString, 250),
      F(Equation, T::ftString, 200), F(EqntTotl, T::ftFloat, 0, 4), F(EqtnComt, T::ftMemo),
      F(EqtnIcon, T::ftBlob),        F(GroupName, T::ftString, 20), F(DateCreated, T::ftString, 30),
      F(LastUpDated, T::ftDateTime)};
}

QVector<TFieldDef> Variables::Fields() {
  using T = TFieldType;
  return {F(ID, T::ftAutoInc),
          F(FileName, T::ftString, 50),
          F(LinkID, T::ftLargeint),
          F(VarName, T::ftString, 20),
          F(VarDesc, T::ftString, 100),
          F(VarValue, T::ftFloat, 0, 4),
          F(DateCreated, T::ftString, 20),
          F(LastUpDated, T::ftDateTime)};
}

// ComFieldNam keeps 25 characters, so any 20-character VarName fits in a link.
QVector<TFieldDef> Links::Fields() {
  using T = TFieldType;
  return {F(ID, T::ftAutoInc),
          F(PrimaryID, T::ftLargeint),
          F(SecondaryID, T::ftLargeint),
          F(ComFieldNam, T::ftString, 25),
          F(TreeLevel, T::ftInteger),
          F(TreeIndex, T::ftLargeint),
          F(DateCreated, T::ftString, 30),
          F(LastUpDated, T::ftDateTime)};
}

// Seventeen fields, read by position elsewhere, so a new field goes where the file expects it.
QVector<TFieldDef> Options::Fields() {
  using T = TFieldType;
  return {F(ID, T::ftAutoInc),
          F(StyleName, T::ftString, 25),
          F(IconPath, T::ftString, 250),
          F(FilePath, T::ftString, 250),
          F(StrtEquation, T::ftString, 50),
          F(TreeItemHeight, T::ftSmallint),
          F(PrntFactr, T::ftInteger),
          F(FontSize, T::ftSmallint),
          F(FontColor, T::ftLargeint),
          F(FontName, T::ftString, 50),
          F(LocalUser, T::ftString, 25),
          F(Left, T::ftSmallint),
          F(Top, T::ftSmallint),
          F(Height, T::ftSmallint),
          F(Width, T::ftSmallint),
          F(QuikStrt, T::ftBoolean),
          F(LastUpdated, T::ftDateTime)};
}

// For {"a", "b"}: ID, a, b, Result, Date, so variable i sits at column i + 1; an empty list gives
// ID, Result, Date.
QVector<TFieldDef> DataTable::Fields(const QStringList& variables) {
  using T = TFieldType;
  QVector<TFieldDef> fields{F(ID, T::ftAutoInc)};
  // Variable columns take size and precision 0; names are not checked for duplicates.
  for (const QString& name : variables) fields.push_back(TFieldDef{name, T::ftFloat, 0, 0});
  fields.push_back(F(Result, T::ftFloat));
  fields.push_back(F(Date, T::ftDateTime));
  return fields;
}

QVector<TFieldDef> Groups::Fields() {
  using T = TFieldType;
  return {F(ID, T::ftAutoInc), F(Name, T::ftString, 20), F(Description, T::ftString, 200),
          F(IconPath, T::ftString, 200), F(DateCreated, T::ftString, 25)};
}

}  // namespace quillfer::records
