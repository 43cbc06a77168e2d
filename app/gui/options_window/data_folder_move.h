// Changing the folder of the data tables moves the tables there, together with the options file
// that names the new folder, in one commit: after a crash at any moment the next start finds the
// tables and the options both in the old place or both in the new one, and the Data tab never
// shows new empty tables in place of the user's.
#pragma once

#include <QString>

namespace quillfer {

class TQuillfer1;

class TDataFolderMove {
 public:
  explicit TDataFolderMove(TQuillfer1& window) : W(window) {}

  // Moves every data table of FILE_PATH into folder, makes folder FILE_PATH and writes every
  // setting into the options file. When there are tables to move the user is asked first. False,
  // with nothing changed, when the user declines or when folder already holds tables of the same
  // names (said in a message).
  bool MoveTo(const QString& folder);

 private:
  TQuillfer1& W;
};

// The question asked before the tables move.
QString MoveTablesQuestion(int count, const QString& from, const QString& to);

}  // namespace quillfer
