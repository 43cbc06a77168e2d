// Names and layouts of the record files: file names, field names in their binding order,
// index field lists. Every file carries its own field list; the file format's magic number
// and version are TTableStore::FileMagic and TTableStore::FileVersion.
#pragma once

#include <QLatin1String>
#include <QVector>

#include "app/platform/table_store.h"

namespace quillfer::records {

// -- EqtnHdr.cds: one header per equation
inline constexpr QLatin1String HeaderFile{"EqtnHdr.cds"};
inline constexpr QLatin1String HeaderIndex{"FileName"};
inline constexpr QLatin1String ID{"ID"};
inline constexpr QLatin1String FileName{"FileName"};
inline constexpr QLatin1String FileDesc{"FileDesc"};
inline constexpr QLatin1String Equation{"Equation"};
inline constexpr QLatin1String EqntTotl{"EqntTotl"};
inline constexpr QLatin1String EqtnComt{"EqtnComt"};
inline constexpr QLatin1String EqtnIcon{"EqtnIcon"};
inline constexpr QLatin1String GroupName{"GroupName"};
inline constexpr QLatin1String DateCreated{"DateCreated"};
inline constexpr QLatin1String LastUpDated{"LastUpDated"};

// -- EqtnDtl.cds: one record per variable of an equation
inline constexpr QLatin1String VariableFile{"EqtnDtl.cds"};
inline constexpr QLatin1String VariableIndex{"FileName;LinkID;VarName"};
inline constexpr QLatin1String LinkID{"LinkID"};
inline constexpr QLatin1String VarName{"VarName"};
inline constexpr QLatin1String VarDesc{"VarDesc"};
inline constexpr QLatin1String VarValue{"VarValue"};

// -- EqtnMtch.cds: one record per link between equations
inline constexpr QLatin1String MatchFile{"EqtnMtch.cds"};
inline constexpr QLatin1String MatchIndex{"PrimaryID;SecondaryID"};
inline constexpr QLatin1String PrimaryID{"PrimaryID"};
inline constexpr QLatin1String SecondaryID{"SecondaryID"};
inline constexpr QLatin1String ComFieldNam{"ComFieldNam"};
inline constexpr QLatin1String TreeLevel{"TreeLevel"};
inline constexpr QLatin1String TreeIndex{"TreeIndex"};

// -- Options.cds: the user's settings, one record
inline constexpr QLatin1String OptionsFile{"Options.cds"};
inline constexpr QLatin1String OptionsIndex{"ID"};
inline constexpr QLatin1String StyleName{"StyleName"};
inline constexpr QLatin1String IconPath{"IconPath"};
inline constexpr QLatin1String FilePath{"FilePath"};
inline constexpr QLatin1String StrtEquation{"StrtEquation"};
inline constexpr QLatin1String TreeItemHeight{"TreeItemHeight"};
inline constexpr QLatin1String PrntFactr{"PrntFactr"};
inline constexpr QLatin1String FontSize{"FontSize"};
inline constexpr QLatin1String FontColor{"FontColor"};
inline constexpr QLatin1String FontName{"FontName"};
inline constexpr QLatin1String LocalUser{"LocalUser"};
inline constexpr QLatin1String Left{"Left"};
inline constexpr QLatin1String Top{"Top"};
inline constexpr QLatin1String Height{"Height"};
inline constexpr QLatin1String Width{"Width"};
inline constexpr QLatin1String QuikStrt{"QuikStrt"};
inline constexpr QLatin1String LastUpdated{"LastUpdated"};

// Field definitions in file order; other code copies records by field position.
QVector<TFieldDef> HeaderFields();
QVector<TFieldDef> VariableFields();
QVector<TFieldDef> MatchFields();
QVector<TFieldDef> OptionsFields();

}  // namespace quillfer::records
