// Changing the folder of the data tables moves the tables there, together with the options file
// that names the new folder, in one commit: after a crash at any moment the next start finds the
// tables and the options both in the old place or both in the new one, and the Data tab never
// shows new empty tables in place of the user's.
#pragma once

#include <QString>

namespace quillfer {

class TOptionsFile;
class TTableStore;
class TWorkspace;

class TDataFolderMove {
 public:
  // open is the open data table, which moves with the others; it is closed for the move, and
  // TableToReopen names it once it is to be opened again.
  TDataFolderMove(TWorkspace& workspace, TTableStore& open, TOptionsFile& options)
      : FWork(workspace), FOpen(open), FOptions(options) {}

  // Moves every data table of FILE_PATH into folder, makes folder FILE_PATH and writes every
  // setting into the options file. When there are tables to move the user is asked first. False,
  // with nothing changed, when the user declines or when folder already holds tables of the same
  // names (said in a message). A table that holds nothing but what its equation's records hold
  // (no row, or only its mirror row with each variable's stored value and the stored result)
  // gives way to folder's own and is removed in the same commit: the program makes that row
  // again from the records whenever the table is missing, so nothing the user could lose goes.
  bool MoveTo(const QString& folder);
  // The equation whose data table MoveTo closed and left in FILE_PATH, moved or not (a failed
  // move throws): the caller opens it again from there. Empty when none is to be opened.
  const QString& TableToReopen() const { return FTableToReopen; }

 private:
  TWorkspace& FWork;
  TTableStore& FOpen;
  TOptionsFile& FOptions;
  QString FTableToReopen;
};

// The question asked before the tables move.
QString MoveTablesQuestion(int count, const QString& from, const QString& to);

}  // namespace quillfer
