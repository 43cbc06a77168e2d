// The groups file Groups.cds: opened or created with the default groups, the stamps its
// records receive, and the main window's group list filled from it in name order.
#pragma once

#include <QString>

namespace quillfer {

class TQuillfer1;
class TTableStore;

class TGroupsFile {
 public:
  TGroupsFile(TQuillfer1& window, TTableStore& table);

  // Opens the table (created with the default groups when the file is missing or empty) and
  // fills the main window's group list.
  void OpenDataFile();
  // Refills the main window's group list from the open table, by name. The group selected
  // before stays selected when it is still listed, otherwise the first is.
  void FillGroupList();
  // Whether an equation, saved or being edited, belongs to the group of that name.
  bool InUse(const QString& name) const;

  void NewRecord(TTableStore& table);
  void BeforePost(TTableStore& table);

 private:
  TQuillfer1& W;
  TTableStore& FTable;
};

}  // namespace quillfer
