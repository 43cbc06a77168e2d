// The file of an equation's data table, as saving, renaming and deleting the equation need it:
// made when missing with a column per variable, its first row written from the equation, carried
// over to a new name, and moved aside when the equation is deleted. The table is the main
// window's open data table (ClientDataSet5), so that edits not yet saved are kept and saved with
// it. The work on the file itself is the core's TDataTableDocument; this side gives it the
// equation's values from the document's variable rows. The Data tab's own work on the table
// (showing, calculating and restructuring it) is in data_tab.h.
#pragma once

#include <QString>
#include <vector>

#include "app/core/data_tables/data_columns.h"
#include "app/core/data_tables/data_table_document.h"

namespace quillfer {

class TCurrentEquation;
class TEquationDocument;
class TFileCommit;
class TTableStore;
class TWorkspace;

// The positions (1-based) of the table's visible records in the order they were made (ID
// order), whatever order the table is sorted in; in the table's own order when it has no ID.
std::vector<int> RecordsInIDOrder(const TTableStore& table);

class TDataTableFile {
 public:
  TDataTableFile(TWorkspace& workspace, TEquationDocument& document, TCurrentEquation& current,
                 TDataTableDocument& open)
      : FWork(workspace), FDocument(document), FCurrent(current), FOpen(open) {}

  // <data folder><name>.cds
  QString PathOf(const QString& name) const;

  // Raises what CreateDataTable would raise for the name and the document's variable rows,
  // touching nothing.
  void CheckCreate(const QString& name) const;

  // The document's variable rows that have a name, in their order, each with the record it stands
  // for: the one it was loaded from, else the current equation's stored record of its name that
  // no other row stands for, else none (a new variable).
  std::vector<TTableVariable> GridVariables() const;
  // The current equation's stored variable records.
  std::vector<TTableVariable> StoredVariables() const;
  // Gives the open table's columns found by name the owner that the stored records give them.
  void OwnColumns(TTableStore& table) const;
  // What the equation gives its data table: the named variable rows with their records and
  // values, the stored result and the stored variable records. Raises EConvertError for a value
  // cell that is not a number.
  TEquationValues EquationValues() const;

  // Makes the table of the equation `name` when its file is missing (one column per named row
  // of the document's variables), opens it as the open data table, writes the mirror row and saves
  // it. Raises EEquationName for a name that cannot name an equation and EConvertError for a value
  // cell that is not a number, before touching any file.
  // With a commit, the table is staged in it instead of saved, and the table of a renamed
  // equation (`renamedFrom`) is read from its old file, staged under the new name and its old
  // file removed, all with the rest of that action.
  void CreateDataTable(const QString& name, TFileCommit* commit = nullptr,
                       const QString& renamedFrom = QString());
  // The table of a deleted equation becomes <name>@1.cds, or @2, @3, ... when earlier deleted
  // equations of that name left theirs, so that no later equation of the same name inherits its
  // rows and no older copy is lost. Nothing happens for a
  // name that fails the name check, or when the table cannot be moved. With a commit, the move
  // is staged in it.
  void SetAside(const QString& name, TFileCommit* commit = nullptr);

 private:
  TWorkspace& FWork;
  TEquationDocument& FDocument;
  TCurrentEquation& FCurrent;
  TDataTableDocument& FOpen;  // the window's open data table
};

}  // namespace quillfer
