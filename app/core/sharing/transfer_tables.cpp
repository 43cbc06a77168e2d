/*
 * Opens the three transfer tables on their files, each with a fixed layout and index, compares
 * layouts field by field, and adds a table file to an archive whole. The three Open functions
 * share one path: close the table, clear its index and filter, set its layout and file, then
 * create the file or open it, checking the layout before any record is read, and set the index
 * last. AddTableWhole adds a file with no appended changes as it is; otherwise it adds a whole
 * copy and removes that copy afterwards.
 */
#include "app/core/sharing/transfer_tables.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>

#include "app/core/equations/record_layouts.h"
#include "app/platform/app_exceptions.h"
#include "app/platform/table_file_format.h"
#include "app/platform/table_store.h"
#include "app/platform/zip_archive.h"

namespace quillfer::transfer {

namespace {

void OpenTransfer(TTableStore& table, const QString& path, const QVector<TFieldDef>& layout,
                  const QString& index) {
  // Closed first, so the layout, file and index set below apply to a table no longer open on the
  // previous file.
  table.Close();
  // The index of the table opened before may name fields this one does not have.
  table.SetIndexFieldNames(QString());
  table.SetFilter(QString());
  table.SetFieldDefs(layout);
  table.SetFileName(path);
  // Sent to peers, some of which read no seals.
  table.SetSealsOwnFile(false);
  if (!QFile::exists(path)) {
    table.CreateDataSet();
  } else {
    // A file of another layout is refused before any of its records is read.
    table.Open([&](const QVector<TFieldDef>& fields) {
      if (!SameLayout(fields, layout))
        throw EDatabaseError(
            QStringLiteral("\"%1\" does not have the layout of a transfer table.").arg(path));
    });
  }
  // Set only after the layout and file are in place, since the index names fields of this layout.
  table.SetIndexFieldNames(index);
}

}  // namespace

bool IsTransferTable(const QString& name) {
  return name == Headers || name == Variables || name == Links;
}

QVector<TFieldDef> LinkFields() {
  using T = TFieldType;
  // Peers copy these fields by position, so their order and sizes must not change.
  return {{QStringLiteral("ID"), T::ftAutoInc, 0, 0},
          {PrimaryName, T::ftString, 50, 0},
          {SecondaryName, T::ftString, 50, 0},
          {records::Links::ComFieldNam, T::ftString, 25, 0},
          {records::Links::TreeLevel, T::ftLargeint, 0, 0},
          {records::Links::DateCreated, T::ftString, 30, 0},
          {records::Links::LastUpDated, T::ftDateTime, 0, 0}};
}

bool SameLayout(const QVector<TFieldDef>& a, const QVector<TFieldDef>& b) {
  // Sizes count too: a string field of 50 and one of 25 are different layouts.
  if (a.size() != b.size()) return false;
  for (int i = 0; i < a.size(); ++i)
    if (a[i].Name != b[i].Name || a[i].DataType != b[i].DataType || a[i].Size != b[i].Size)
      return false;
  return true;
}

void OpenTransferHeaders(TTableStore& table, const QString& path) {
  OpenTransfer(table, path, records::Header::Fields(), QStringLiteral("ID"));
}

void OpenTransferVariables(TTableStore& table, const QString& path) {
  OpenTransfer(table, path, records::Variables::Fields(), QStringLiteral("LinkID"));
}

void OpenTransferLinks(TTableStore& table, const QString& path) {
  OpenTransfer(table, path, LinkFields(), QStringLiteral("ID"));
}

void AddTableWhole(TZipWriter& zip, const QString& path, const QString& entryName,
                   const QString& workFolder) {
  const TTableFileExtent extent = TableFileExtent(path);
  // A base that ends where the file ends means no blocks of changes follow, so the file can go as
  // it is.
  if (extent.BaseEnd == extent.Size) {
    zip.Add(path, entryName);
    return;
  }
  const QString whole = QDir(workFolder).filePath(QStringLiteral("Whole ") + entryName);
  // The copy is removed when the function returns or an exception leaves it.
  const auto remove = qScopeGuard([&whole] { QFile::remove(whole); });
  CopyTableFile(path, whole);
  zip.Add(whole, entryName);
}

}  // namespace quillfer::transfer
