/*
 * Reads and writes link records through the workspace's link table, which Table() opens on first
 * use. The readers All, Of, Supplies and Find query by key. Match and Unlink first find the
 * record's ID with Find. They then run their change inside WriteLinks, which keeps a rollback of
 * the table, applies the change, writes the table through a file commit under the workspace root,
 * and releases the rollback last.
 */
#include "app/core/equations/link_store.h"

#include <QDateTime>
#include <algorithm>

#include "app/core/equations/record_layouts.h"
#include "app/core/workspace/workspace.h"
#include "app/platform/file_commit.h"
#include "app/platform/table_store.h"

namespace quillfer {

using namespace records;

namespace {

// The order fixes the positions ToLinks reads: PrimaryID, SecondaryID, field name, TreeLevel.
// TreeIndex is not read into a TStoredLink.
const QStringList& LinkFields() {
  static const QStringList fields{Links::PrimaryID, Links::SecondaryID, Links::ComFieldNam,
                                  Links::TreeLevel};
  return fields;
}

// Expects each record to hold the four LinkFields values in that order.
std::vector<TStoredLink> ToLinks(const std::vector<QVariantList>& records) {
  std::vector<TStoredLink> links;
  links.reserve(records.size());
  for (const QVariantList& v : records)
    links.push_back({v[0].toLongLong(), v[1].toLongLong(), v[2].toString(), v[3].toInt()});
  return links;
}

// Makes the change and writes the link file in one commit; a change or write that fails leaves
// the table as it was.
template <class TChange>
void WriteLinks(TTableStore& links, const QString& root, TChange&& change) {
  TTableRollback rollback;
  // Kept before the change, so what the rollback holds is the table as it was before it.
  rollback.Keep(links);
  change(links);
  TFileCommit commit(root);
  commit.WriteTable(links);
  commit.Commit();
  // Reached only after Commit returns, so a step that throws leaves the rollback unreleased.
  rollback.Release();
}

}  // namespace

TTableStore& TLinkStore::Table() const {
  TTableStore& links = W.Links();
  // Opened only when inactive; either way the same workspace table is returned.
  if (!links.Active()) W.OpenLinkTable();
  return links;
}

std::vector<TStoredLink> TLinkStore::All() const {
  const TTableStore& links = Table();
  // Stored in the order they were added, which breaks the ties of the index as the table does.
  std::vector<TStoredLink> all = ToLinks(links.StoredRecords(LinkFields()));
  // Stable, so equal pairs keep their stored order: (2,5)a, (1,9), (2,5)b sort to (1,9), (2,5)a,
  // (2,5)b.
  std::stable_sort(all.begin(), all.end(), [](const TStoredLink& a, const TStoredLink& b) {
    return a.PrimaryID != b.PrimaryID ? a.PrimaryID < b.PrimaryID : a.SecondaryID < b.SecondaryID;
  });
  return all;
}

std::vector<TStoredLink> TLinkStore::Of(qint64 primaryId) const {
  const TTableStore& links = Table();
  return ToLinks(links.OrderedRecordsWhere(Links::PrimaryID, primaryId, LinkFields()));
}

bool TLinkStore::Supplies(qint64 secondaryId) const {
  // Asks for ID only to test whether any record has this SecondaryID.
  return Table().ValueWhere(Links::SecondaryID, secondaryId, Links::ID).has_value();
}

qint64 TLinkStore::Find(qint64 primaryId, qint64 secondaryId, const QString& field) const {
  // Scans only the primary's records and returns the first whose secondary and field both match.
  // Field matching is case-sensitive.
  for (const QVariantList& v : Table().RecordsWhere(
           Links::PrimaryID, primaryId, {Links::ID, Links::SecondaryID, Links::ComFieldNam}))
    if (v[1].toLongLong() == secondaryId && v[2].toString() == field) return v[0].toLongLong();
  // 0 stands for no link, so callers treat ID 0 as absent.
  return 0;
}

void TLinkStore::Match(qint64 primaryId, qint64 secondaryId, const QString& field, int treeLevel,
                       qint64 treeIndex) {
  // Looked up before WriteLinks, so the choice between update and append is made on the table
  // before the change.
  const qint64 id = Find(primaryId, secondaryId, field);
  WriteLinks(Table(), W.ROOTPATH, [&](TTableStore& links) {
    const QDateTime now = QDateTime::currentDateTime();
    if (id != 0) {
      // By key: the time of the link is what always changes, and the place of the primary's
      // item goes with it.
      const QVariant made =
          links.ValueWhere(Links::ID, id, Links::LastUpDated).value_or(QVariant());
      links.ReplaceWhere(Links::ID, id, Links::LastUpDated, made, now,
                         {{Links::TreeLevel, treeLevel}, {Links::TreeIndex, treeIndex}});
      return;
    }
    // No link is stored for the three, so a record is appended with every field set, then posted.
    links.Append();
    links.SetValue(Links::PrimaryID, primaryId);
    links.SetValue(Links::SecondaryID, secondaryId);
    links.SetValue(Links::ComFieldNam, field);
    links.SetValue(Links::TreeLevel, treeLevel);
    links.SetValue(Links::TreeIndex, treeIndex);
    links.SetValue(Links::LastUpDated, now);
    links.Post();
  });
}

bool TLinkStore::Unlink(qint64 primaryId, qint64 secondaryId, const QString& field) {
  const qint64 id = Find(primaryId, secondaryId, field);
  // Nothing is written when there is no such link.
  if (id == 0) return false;
  WriteLinks(Table(), W.ROOTPATH, [id](TTableStore& links) { links.DeleteWhere(Links::ID, id); });
  return true;
}

}  // namespace quillfer
