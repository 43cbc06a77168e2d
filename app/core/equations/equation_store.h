// The current equation between the record tables of a workspace and its document: loading it,
// and committing the document back with Save's checks, in one commit. Other records are looked
// up, renamed and deleted by key, so that no cursor or filter of the tables moves for them: the
// header record the edits show stays the current equation's.
#pragma once

#include <QHash>
#include <QString>
#include <functional>
#include <utility>
#include <vector>

#include "app/core/equations/variable_rows.h"

namespace quillfer {

class TEquationDocument;
class TFileCommit;
class TTableStore;
class TWorkspace;

// A variable row that Save stores, read and checked.
struct TVariableToStore {
  int Row = 0;    // the row of the document's variables
  qint64 ID = 0;  // the record it stands for; 0 for none
  QString Name;
  QString Description;
  QString ValueText;  // the cell as typed; blank when no value was given
  double Value = 0.0;
};

struct TVariablesToStore {
  std::vector<TVariableToStore> Rows;
  // The warning for the first row that cannot be stored; empty when every row can.
  QString Fault;
};

// The rows that have a name, each checked: a value that is not a number, or a name or
// description longer than the variable file keeps, stops the reading with a fault naming the
// variable. A row without a name holds no variable.
TVariablesToStore ReadVariableRows(const std::vector<TVariableRow>& rows);

// What else a Save writes, in its commit.
struct TSaveRequest {
  // The first run: no equation file yet, so no name can be taken.
  bool FirstRun = false;
  // Stages the equation's other files once its header is posted under `name` (`renamedFrom`:
  // its stored name when Save renames it).
  std::function<void(const QString& name, const QString& renamedFrom, TFileCommit& commit)> Extra;
  // Tables that Extra changes: put back when the Save fails.
  std::vector<TTableStore*> ExtraTables;
};

struct TSaveOutcome {
  bool Saved = false;
  QString Fault;  // why nothing was stored, for the user
  // The header table showed one group, and shows every group now: the saved equation stays in
  // view.
  bool GroupsLifted = false;
};

class TEquationStore {
 public:
  explicit TEquationStore(TWorkspace& workspace) : W(workspace) {}

  // The header table's current record and its stored variables into the document, as stored
  // (no change pending).
  void Load(TEquationDocument& document);
  // Makes the saved equation `id` current and loads it; a new equation never saved is left.
  // False when the header table shows none (the current one stays).
  bool Open(TEquationDocument& document, qint64 id);
  // A new equation, unsaved until Save: a header record appended, one empty variable row.
  void New(TEquationDocument& document);
  // The document's changes are left: a new equation is dropped, a saved one shows what is
  // stored. With no equation left a new one is begun, as on the first run.
  void Drop(TEquationDocument& document);

  // Stores the document whole: checks first (the name, the variables, the formula against
  // variables renamed away), then the header, the variables, the links of renamed variables
  // and what the request adds, all in one commit. A Save that fails leaves the tables and the
  // document as they were.
  TSaveOutcome Save(TEquationDocument& document, const TSaveRequest& request);

  // Deletes the saved equation `id` with its variables and the links that feed it, in one
  // commit with what `extra` stages for its name. The current equation, a pending edit of it
  // and a new equation being written stay as they are; when the current equation is the one
  // deleted, the header table goes to the next one.
  void DeleteEquation(qint64 id,
                      const std::function<void(const QString& name, TFileCommit&)>& extra = {});
  // Deletes variable row `row` of the document; its stored record and the links it takes go
  // from the files at once. A stored variable of the row's name stands for a row without record.
  // True when links went with it.
  bool DeleteVariable(TEquationDocument& document, int row);

 private:
  QString NameFault(const QString& name, bool firstRun, QString& renamedFrom);
  QString FormulaFault(const TEquationDocument& document,
                       const std::vector<TVariableToStore>& rows) const;
  bool PostHeader(const TEquationDocument& document);
  // A picture stored larger than the record keeps it is stored small.
  static void ShrinkPicture(TTableStore& header);
  void CarryOver(const QString& from, const QString& to, qint64 id);
  // Stores the rows; the record IDs of the rows, and the stored names of the records renamed
  // with their new names.
  std::vector<std::pair<int, qint64>> StoreVariables(const QString& name, qint64 id,
                                                     const std::vector<TVariableToStore>& rows,
                                                     QHash<QString, QString>& renamed);
  std::vector<TVariableRow> StoredRows(qint64 id, const QString& name);

  TWorkspace& W;
};

}  // namespace quillfer
