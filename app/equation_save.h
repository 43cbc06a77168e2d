// Save: stores the current equation's header, its data table's first row and its variables,
// all in one commit. Every check runs before anything is written: the texts fit their fields,
// the name check, the name being free, and every value cell of the grid being a number.
#pragma once

#include <QHash>
#include <QString>
#include <vector>

namespace quillfer {

class TDataTableFile;
class TFileCommit;
class TTableRollback;
class TQuillfer1;
struct TGridVariable;

class TEquationSave {
 public:
  TEquationSave(TQuillfer1& window, TDataTableFile& tables) : W(window), FTables(tables) {}

  void Save();

 private:
  // Edits and memos bound to the header write back when they lose focus; Save takes what is
  // typed even when the focus never left them. False when a text was refused.
  bool WriteBackTypedText();
  // Whether the header may be stored under its name; shows the reason when not. A renamed
  // equation's stored name goes into `renamedFrom`.
  bool NameMayBeStored(const QString& name, QString& renamedFrom);
  // Posts the header with its group; the table's cursor stays on it. True when the group view
  // had to show every group again to keep it in view.
  bool PostHeader();
  // The variables of a renamed equation follow it to its new name.
  void CarryOver(const QString& from, const QString& to, qint64 id);
  // Stores the grid's rows; the stored names of the records renamed, with their new names.
  QHash<QString, QString> StoreVariables(const QString& name, qint64 id,
                                         const std::vector<TGridVariable>& rows);
  // The links of the equation `id` name their variables: a renamed variable keeps its links, in
  // the same commit as the rename.
  void FollowRenamedVariables(qint64 id, const QHash<QString, QString>& renamed,
                              TTableRollback& rollback, TFileCommit& commit);
  void EnableAfterFirstSave();

  TQuillfer1& W;
  TDataTableFile& FTables;
};

}  // namespace quillfer
