// The equation, variable and link record files: opening or creating them at start-up, the
// stamps every new or posted record receives, filling the variable grid, and starting a new
// equation (Add).
#pragma once

#include <QString>

namespace quillfer {

class TQuillfer1;
class TTableStore;

// Whether the record about to be posted is new or holds a value other than the stored one, the
// time stamp aside: a post that changes nothing (an edit left open and posted by a move) is no
// update of the record.
bool ValuesChanged(const TTableStore& table, const QString& stamp);

class TRecordFiles {
 public:
  explicit TRecordFiles(TQuillfer1& window);

  void OpenHeaderFile();
  void OpenVariableFile();
  void OpenMatchFile();
  void LoadVariables();
  void NewEquation();

  void HeaderNewRecord(TTableStore& table);
  void HeaderBeforePost(TTableStore& table);
  void VariableNewRecord(TTableStore& table);
  void VariableBeforePost(TTableStore& table);
  void LinkNewRecord(TTableStore& table);

 private:
  QString PathOf(const QString& fileName) const;

  TQuillfer1& W;
};

}  // namespace quillfer
