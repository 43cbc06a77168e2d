// Deleting the equation or the link of the selected tree item, by the Delete button and by the
// Delete key alike. A top-level item is an equation: it goes with its variables, the links that
// feed it and its item, and its data table is moved aside. A linked item is a link: only that
// link and its item go.
#pragma once

#include <QString>

class QTreeWidgetItem;

namespace quillfer {

class TDataTableFile;
class TEquationSelection;
class TQuillfer1;

class TEquationDeletion {
 public:
  TEquationDeletion(TQuillfer1& window, TDataTableFile& tables, TEquationSelection& selection)
      : W(window), FTables(tables), FSelection(selection) {}

  void DeleteSelected();

 private:
  // Whether another equation takes the result of the equation `id` through a link.
  bool ResultInUse(qint64 id);
  // Name of the equation `id` for the confirmation: the saved one, else the current header's.
  QString EquationName(qint64 id);
  void DeleteEquation(qint64 id);
  // The link by which `primaryId` takes the result of `secondaryId` into its variable `field`.
  void DeleteLink(qint64 primaryId, qint64 secondaryId, const QString& field);
  // Drops a deleted equation's name from the lists that hold the equation names, and shows the
  // equation that is current after the deletion.
  void AfterEquationDeleted(const QString& name);

  TQuillfer1& W;
  TDataTableFile& FTables;
  TEquationSelection& FSelection;
};

}  // namespace quillfer
