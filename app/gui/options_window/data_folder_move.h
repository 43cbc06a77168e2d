// Changing the folder of the data tables moves the tables there, together with the options file
// that names the new folder, in one commit: after a crash at any moment the next start finds the
// tables and the options both in the old place or both in the new one, and the Data tab never
// shows new empty tables in place of the user's.
#pragma once

#include <QString>
#include <functional>
#include <utility>

namespace quillfer {

class TOptionsFile;
class TTableStore;
class TWorkspace;

class TDataFolderMove {
 public:
  // open is the open data table, which moves with the others and is opened again by
  // openDataTable (given the equation's name) from its new place.
  TDataFolderMove(TWorkspace& workspace, TTableStore& open, TOptionsFile& options,
                  std::function<void(const QString&)> openDataTable)
      : FWork(workspace),
        FOpen(open),
        FOptions(options),
        FOpenDataTable(std::move(openDataTable)) {}

  // Moves every data table of FILE_PATH into folder, makes folder FILE_PATH and writes every
  // setting into the options file. When there are tables to move the user is asked first. False,
  // with nothing changed, when the user declines or when folder already holds tables of the same
  // names (said in a message). A table that holds nothing but what its equation's records hold
  // (no row, or only its mirror row with each variable's stored value and the stored result)
  // gives way to folder's own and is removed in the same commit: the program makes that row
  // again from the records whenever the table is missing, so nothing the user could lose goes.
  bool MoveTo(const QString& folder);

 private:
  TWorkspace& FWork;
  TTableStore& FOpen;
  TOptionsFile& FOptions;
  std::function<void(const QString&)> FOpenDataTable;
};

// The question asked before the tables move.
QString MoveTablesQuestion(int count, const QString& from, const QString& to);

}  // namespace quillfer
