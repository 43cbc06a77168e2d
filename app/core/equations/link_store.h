// The links between saved equations, kept in the link table: read by key and written one change
// at a time, each in a commit of its own, so that the views that show links never stand on the
// link table's cursor or filter and a failed write leaves the table and its file as they were.
#pragma once

#include <QString>
#include <QtGlobal>
#include <vector>

namespace quillfer {

class TTableStore;
class TWorkspace;

// One stored link: the receiving (primary) equation takes the result of the supplying
// (secondary) one into its variable Field.
struct TStoredLink {
  qint64 PrimaryID = 0;
  qint64 SecondaryID = 0;
  QString Field;
  int TreeLevel = 0;  // the depth of the primary's tree item when the link was made
};

// The link table is opened, or made empty when its file is missing, at the first use.
class TLinkStore {
 public:
  explicit TLinkStore(TWorkspace& workspace) : W(workspace) {}

  // Every stored link, by primary and then secondary, as the link file's index orders them.
  std::vector<TStoredLink> All() const;
  // The links that feed `primaryId`, by secondary.
  std::vector<TStoredLink> Of(qint64 primaryId) const;
  // Whether another equation takes the result of `secondaryId`.
  bool Supplies(qint64 secondaryId) const;

  // Stores the link of primary, secondary and field: the one stored for the three takes the new
  // level, position and time, else a new one is added. Written at once.
  void Match(qint64 primaryId, qint64 secondaryId, const QString& field, int treeLevel,
             qint64 treeIndex);
  // Deletes the link by which `primaryId` takes the result of `secondaryId` into `field`, written
  // at once; false when there is none.
  bool Unlink(qint64 primaryId, qint64 secondaryId, const QString& field);

 private:
  TTableStore& Table() const;
  // The stored ID of that link; 0 when there is none.
  qint64 Find(qint64 primaryId, qint64 secondaryId, const QString& field) const;

  TWorkspace& W;
};

}  // namespace quillfer
