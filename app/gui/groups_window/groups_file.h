// The groups file Groups.cds: opened or created with the default groups, and the stamps its
// records receive. The group lists follow its table.
#pragma once

#include <QString>

namespace quillfer {

class TTableStore;
class TWorkspace;

class TGroupsFile {
 public:
  TGroupsFile(TWorkspace& workspace, TTableStore& table);

  // Opens the table, created with the default groups when the file is missing or empty.
  void OpenDataFile();
  // Whether an equation, saved or being edited, belongs to the group of that name.
  bool InUse(const QString& name) const;
  // Why the group being added or edited cannot be stored as it stands; empty when it can: a text
  // longer than its field, an empty name, the name of another group in any letter case, or a new
  // name for a group that equations use. Every post asks it, however the record is left (Save,
  // Add, another row, closing the window).
  QString Fault() const;
  // Fault(), for a record that is refused: a new name for a group in use can be corrected into
  // nothing but the stored one, so that name is put back at once (the other typed fields kept)
  // and the window shows what is stored.
  QString TakeFault();
  // Writes the file once a group is deleted, so that a crash with the window open cannot
  // bring the group back.
  void WriteDeletion();
  // Whether the group being added or edited differs from what is stored (its stamp aside).
  bool PendingChanges() const;
  // Why no change of the groups can be stored now (the working folder cannot be written, as on
  // a read-only disk), naming the groups file; empty when it can.
  QString WriteRefusal() const;

  void NewRecord(TTableStore& table);
  void BeforePost(TTableStore& table);

 private:
  // Whether the group being edited has a new name while equations hold its stored one.
  bool RenamesGroupInUse() const;

  TWorkspace& FWork;
  TTableStore& FTable;
};

}  // namespace quillfer
