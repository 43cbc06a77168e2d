// Names and layouts of the record files, one namespace per file: its file name, its index field
// list, its field names and its field definitions in file order. Fields of the same name in two
// files (ID, FileName, DateCreated, LastUpDated) are listed in each file that has them; the
// options file spells its time stamp LastUpdated, with a small d.
//
// Every record file is written in the table file format of app/platform/table_file_format.h:
// magic number TableFileMagic, format version TableFileVersion. Both stay with the table store
// that reads and writes them, so that app/platform does not depend on these layouts.
#pragma once

#include <QLatin1String>
#include <QStringList>
#include <QVector>

#include "app/platform/table_fields.h"
#include "app/platform/table_file_format.h"

namespace quillfer::records {

// Other code copies records by field position, so each Fields() keeps the file's field order.

// The Size of the named field among `fields` (the most characters a text field keeps); 0 when
// there is no such field.
int FieldSize(const QVector<TFieldDef>& fields, const QString& name);

// EqtnHdr.cds: one header per equation.
namespace Header {
inline constexpr QLatin1String File{"EqtnHdr.cds"};
inline constexpr QLatin1String Index{"FileName"};
inline constexpr QLatin1String ID{"ID"};              // the equation's identity
inline constexpr QLatin1String FileName{"FileName"};  // the equation's name, unique
inline constexpr QLatin1String FileDesc{"FileDesc"};
inline constexpr QLatin1String Equation{"Equation"};  // the formula text
inline constexpr QLatin1String EqntTotl{"EqntTotl"};  // the last numeric result
inline constexpr QLatin1String EqtnComt{"EqtnComt"};  // results, derivatives, integrals, notes
inline constexpr QLatin1String EqtnIcon{"EqtnIcon"};  // the equation's picture
inline constexpr QLatin1String GroupName{"GroupName"};
inline constexpr QLatin1String DateCreated{"DateCreated"};  // a FlopDate text
inline constexpr QLatin1String LastUpDated{"LastUpDated"};  // time of the last post
QVector<TFieldDef> Fields();
}  // namespace Header

// EqtnDtl.cds: one record per variable of an equation.
namespace Variables {
inline constexpr QLatin1String File{"EqtnDtl.cds"};
inline constexpr QLatin1String Index{"FileName;LinkID;VarName"};
inline constexpr QLatin1String ID{"ID"};
inline constexpr QLatin1String FileName{"FileName"};  // name of the equation it belongs to
inline constexpr QLatin1String LinkID{"LinkID"};      // ID of that equation's header
inline constexpr QLatin1String VarName{"VarName"};    // the name used in the formula
inline constexpr QLatin1String VarDesc{"VarDesc"};
inline constexpr QLatin1String VarValue{"VarValue"};
inline constexpr QLatin1String DateCreated{"DateCreated"};  // a FlopDate text
inline constexpr QLatin1String LastUpDated{"LastUpDated"};  // time of the last post
QVector<TFieldDef> Fields();
}  // namespace Variables

// EqtnMtch.cds: one record per link, the result of one equation feeding a variable of another.
namespace Links {
inline constexpr QLatin1String File{"EqtnMtch.cds"};
inline constexpr QLatin1String Index{"PrimaryID;SecondaryID"};
inline constexpr QLatin1String ID{"ID"};
inline constexpr QLatin1String PrimaryID{"PrimaryID"};      // ID of the receiving equation
inline constexpr QLatin1String SecondaryID{"SecondaryID"};  // ID of the supplying equation
inline constexpr QLatin1String ComFieldNam{"ComFieldNam"};  // name of the receiving variable
inline constexpr QLatin1String TreeLevel{"TreeLevel"};      // level of the tree item linked under
inline constexpr QLatin1String TreeIndex{"TreeIndex"};      // its position among its siblings
inline constexpr QLatin1String DateCreated{"DateCreated"};  // a FlopDate text
inline constexpr QLatin1String LastUpDated{"LastUpDated"};  // time the link was made
QVector<TFieldDef> Fields();
}  // namespace Links

// Options.cds: the user's settings, one record. The start-up equation keeps as many characters
// as an equation's name, and the font name as many as font families have; files written with
// shorter fields are read as they are and written in this layout. Folders and files inside the
// working folder are stored relative to it.
namespace Options {
inline constexpr QLatin1String File{"Options.cds"};
inline constexpr QLatin1String Index{"ID"};
inline constexpr QLatin1String ID{"ID"};
inline constexpr QLatin1String StyleName{"StyleName"};
inline constexpr QLatin1String IconPath{"IconPath"};
inline constexpr QLatin1String FilePath{"FilePath"};
inline constexpr QLatin1String StrtEquation{"StrtEquation"};
inline constexpr QLatin1String TreeItemHeight{"TreeItemHeight"};
inline constexpr QLatin1String PrntFactr{"PrntFactr"};  // print scale factor
inline constexpr QLatin1String FontSize{"FontSize"};
inline constexpr QLatin1String FontColor{"FontColor"};
inline constexpr QLatin1String FontName{"FontName"};
inline constexpr QLatin1String LocalUser{"LocalUser"};
inline constexpr QLatin1String Left{"Left"};
inline constexpr QLatin1String Top{"Top"};
inline constexpr QLatin1String Height{"Height"};
inline constexpr QLatin1String Width{"Width"};
inline constexpr QLatin1String QuikStrt{"QuikStrt"};        // open the start-up tips at start
inline constexpr QLatin1String LastUpdated{"LastUpdated"};  // time all settings were last written
QVector<TFieldDef> Fields();
}  // namespace Options

// <data folder><equation name>.cds: the data table of one equation, rows of values for its
// variables with the result of each row. Its first row mirrors the equation.
namespace DataTable {
inline constexpr QLatin1String Extension{".cds"};
inline constexpr QLatin1String Index{"ID"};
inline constexpr QLatin1String ID{"ID"};          // row number
inline constexpr QLatin1String Result{"Result"};  // the equation's result for the row
inline constexpr QLatin1String Date{"Date"};      // when the row was made
// ID, one float column per variable name in the given order, Result, Date.
QVector<TFieldDef> Fields(const QStringList& variables);
}  // namespace DataTable
// Groups.cds: the groups an equation can belong to (an equation's GroupName is a Name here).
namespace Groups {
inline constexpr QLatin1String File{"Groups.cds"};
inline constexpr QLatin1String Index{"Name"};
inline constexpr QLatin1String ID{"ID"};
inline constexpr QLatin1String Name{"Name"};
inline constexpr QLatin1String Description{"Description"};
inline constexpr QLatin1String IconPath{"IconPath"};  // a picture file the user picked; stored only
// A FlopDate text when the record is made; each post replaces it with the time of that post as
// the user's locale writes it.
inline constexpr QLatin1String DateCreated{"DateCreated"};
QVector<TFieldDef> Fields();
}  // namespace Groups

}  // namespace quillfer::records
