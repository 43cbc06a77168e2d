// The three tables that carry equations between LAN peers: Transfer.cds (headers, the equation
// file's layout), Transfer2.cds (variables, the variable file's layout) and Transfer3.cds
// (links by equation name, since IDs mean nothing on another peer). The merge copies fields by
// position, so their field order is part of what peers agree on.
#pragma once

#include <QLatin1String>
#include <QString>
#include <QVector>

#include "app/platform/table_fields.h"

namespace quillfer {

class TTableStore;
class TZipWriter;

namespace transfer {
inline constexpr QLatin1String Headers{"Transfer.cds"};
inline constexpr QLatin1String Variables{"Transfer2.cds"};
inline constexpr QLatin1String Links{"Transfer3.cds"};
inline constexpr QLatin1String Archive{"Transfer.Zip"};

// Whether a bare file name is one of the three transfer tables.
bool IsTransferTable(const QString& name);

// Transfer3.cds fields.
inline constexpr QLatin1String PrimaryName{"PrimaryName"};      // the receiving equation
inline constexpr QLatin1String SecondaryName{"SecondaryName"};  // the supplying equation
QVector<TFieldDef> LinkFields();

// Opens `table` on the file, creating the file empty from the layout when it does not exist,
// and sets its index ("ID", "LinkID", "ID"). A file whose layout differs from the expected one
// raises EDatabaseError and leaves the table closed.
void OpenTransferHeaders(TTableStore& table, const QString& path);
void OpenTransferVariables(TTableStore& table, const QString& path);
void OpenTransferLinks(TTableStore& table, const QString& path);

// Whether two layouts have the same fields in the same order: names, types and sizes.
bool SameLayout(const QVector<TFieldDef>& a, const QVector<TFieldDef>& b);

// Adds a table file to an archive for a peer, which may be of an earlier version and know no
// blocks of changes: a file with blocks goes as the table they leave, written whole through a
// copy in workFolder that is removed once added.
void AddTableWhole(TZipWriter& zip, const QString& path, const QString& entryName,
                   const QString& workFolder);
}  // namespace transfer

}  // namespace quillfer
