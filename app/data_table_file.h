// The file of an equation's data table, as saving, renaming and deleting the equation need it:
// made when missing with a column per variable, its first row written from the equation, carried
// over to a new name, and moved aside when the equation is deleted. The Data tab's own work on
// the table (showing, calculating and restructuring it) is not here.
#pragma once

#include <QString>

namespace quillfer {

class TQuillfer1;

class TDataTableFile {
 public:
  explicit TDataTableFile(TQuillfer1& window) : W(window) {}

  // <data folder><name>.cds
  QString PathOf(const QString& name) const;

  // Makes the table of the equation `name` when its file is missing (one column per named row
  // of the variable grid), then writes the grid's values and the current header's result into
  // its first row and saves it. Raises EEquationName for a name that cannot name an equation
  // and EConvertError for a value cell that is not a number, before touching any file.
  void CreateDataTable(const QString& name);

  // The table of a renamed equation follows it, unless the new name already has a table.
  // Nothing happens for names that fail the name check.
  void Rename(const QString& from, const QString& to);

  // The table of a deleted equation becomes <name>@1.cds, replacing an older one of that
  // name, so that no later equation of the same name inherits its rows. Nothing happens for a
  // name that fails the name check, or when the table cannot be moved.
  void SetAside(const QString& name);

 private:
  TQuillfer1& W;
};

}  // namespace quillfer
