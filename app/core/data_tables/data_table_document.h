// The open data table of the current equation, apart from any window: its one file path, its
// columns and rows, and what the user does to it (insert, post, delete, cancel, a typed cell, a
// row calculation, Calculate with the results of linked equations, a rebuild for changed
// variables). A posted row reaches the file at once, written whole beside it and put in its
// place, so that a program that is stopped loses at most the row still being typed. The
// equation's variables come in as plain values (TEquationValues): this part never reads a
// widget.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "app/core/data_tables/data_columns.h"

namespace quillfer {

class TEquationEngine;
class TFileCommit;
class TTableStore;
class TWorkspace;

// What the equation gives its data table: its named variables in order, each with its record (0
// for one not stored yet) and its value (none for an empty cell), and its stored result.
struct TEquationValues {
  std::vector<TTableVariable> Variables;
  std::vector<std::optional<double>> Values;  // one per variable
  QVariant Result;                            // the header's EqntTotl
  // The equation's stored variable records: a table written before its columns had owners
  // gives each column the record of its name.
  std::vector<TTableVariable> Stored;
};

// A link of the current equation as Calculate uses it: the supplying equation's header ID and
// the open table's column that takes its results (-1: none).
struct TDependentLink {
  qint64 SecondaryID = 0;
  int Column = -1;
};

// What the row calculation of one row did: whether the formula had a finite value, the engine's
// text, the number stored and the values it was calculated with ("a = 1, b = 2").
struct TRowOutcome {
  bool Finite = false;
  QString Text;
  double Result = 0.0;
  QString Values;
};

// What Calculate did: rows calculated, rows without a finite value, the first of them, and the
// last row's text and number.
struct TCalculationOutcome {
  int Done = 0;
  int Failed = 0;
  qint64 FirstFailedID = 0;
  QString FirstFailedValues, FirstFailedText;
  QString LastText;
  double LastResult = 0.0;
  bool Stopped = false;  // the user stopped the run before its last row
};

// What a rebuild did: the removed variables whose values were kept in a copy of the old table,
// and that copy's path (empty when nothing needed keeping).
struct TRestructureOutcome {
  QStringList Removed;
  // The variables whose old column held texts that are not numbers: those texts are not carried
  // over.
  QStringList NotNumbers;
  QString KeptCopy;
};

// The ID of the row that mirrors the equation. Every table the program makes numbers its rows
// from 1 and writes the equation into that row first; when the user deletes it, the next write
// of the equation makes it anew, never taking another row for it.
inline constexpr qint64 MirrorRowID = 1;

// Posts a record left in edit or insert state, then closes the table, which writes its changes
// to its file: an edit typed into the grid is kept as moving to another record would keep it.
void PostAndClose(TTableStore& table);
// Writes the table to its own file; a failure is told in words, naming that file and saying that
// it was left as it was (a full disk, a folder that cannot be written to).
void SaveDataTableFile(TTableStore& table);

// The position of the table's column named exactly `name` (case-sensitive); -1 when it has none.
int DataColumnOf(const TTableStore& table, const QString& name);

class TDataTableDocument : public QObject {
  Q_OBJECT
 public:
  TDataTableDocument(TWorkspace& workspace, QObject* parent = nullptr);
  ~TDataTableDocument() override;

  // The open table (the window's ClientDataSet5) and the table of a linked equation while
  // Calculate reads it (ClientDataSet10).
  TTableStore& Table() { return *FTable; }
  const TTableStore& Table() const { return *FTable; }
  TTableStore& Dependent() { return *FDependent; }
  // The path of the open table; empty when none is open. The print window's PRINT_FILE.
  const QString& Path() const { return FPath; }
  // <data folder><name>.cds
  QString PathOf(const QString& name) const;

  // -- life
  // Opens the table of the equation `name`, the one open before closed with its changes
  // written; a missing file is made first from `values` (see Create).
  void Open(const QString& name, const std::function<TEquationValues()>& values);
  // Closes the open table, its posted rows written; no table is open afterwards.
  void Close();
  // Closes the open table as the program ends: a row still being typed is posted and everything
  // written once; a write refused there is told in words and the table closed all the same, so
  // that nothing is tried again. No table is open afterwards.
  void CloseAtEnd();
  // Closes the open table without writing what its file does not hold yet (a row being typed,
  // rows whose write was refused): the user chose to leave them. No table is open afterwards.
  void Drop();
  // Makes the table of `name` when its file is missing (ID, a column per variable, Result,
  // Date), opens it and writes the equation into its mirror row. Without a commit the file is
  // written at once; with one it is staged there, and a renamed equation's table
  // (`renamedFrom`) is read from its old file and staged under the new name.
  void Create(const QString& name, const TEquationValues& values, TFileCommit* commit = nullptr,
              const QString& renamedFrom = QString());
  // Writes the equation into the open table's mirror row (posted): each value into its
  // variable's column, no value as an empty cell, the stored result into Result.
  void WriteMirrorRow(const TEquationValues& values);
  // The open table's file is closed when it is `path`, its changes written there first, so that
  // the file can move; no table is open afterwards. Whether it closed the open table.
  bool Release(const QString& path);
  // The table Release closed is opened again from path, where its file stayed (a move that did
  // not happen); nothing when another table has been opened since.
  void Reopen(const QString& path);

  // -- rows; each posted change is in the file when the call returns
  void Insert();
  void Edit();
  void Post();
  void Cancel();
  // Deletes the current row (or drops the one being inserted).
  void Delete();
  // The current row's column takes value, as typing into its cell does; posted with Post or a
  // move to another row.
  void SetCell(int column, const QVariant& value);
  void MoveTo(int recNo);
  // Writes the posted rows when the file does not hold them yet.
  void Save();
  // While a hold lives, posts are not written one by one; the last hold to end writes them.
  class THold {
   public:
    explicit THold(TDataTableDocument& document);
    ~THold();
    THold(const THold&) = delete;
    THold& operator=(const THold&) = delete;

   private:
    TDataTableDocument& FDocument;
  };

  // While one lives the table's file is not written at all, not even at the end of a step: a
  // run that may yet be undone whole writes once after it (Save), or nothing.
  class TWritesHeld {
   public:
    explicit TWritesHeld(TDataTableDocument& document) : FDocument(document) {
      ++FDocument.FWritesHeld;
    }
    ~TWritesHeld() { --FDocument.FWritesHeld; }
    TWritesHeld(const TWritesHeld&) = delete;
    TWritesHeld& operator=(const TWritesHeld&) = delete;

   private:
    TDataTableDocument& FDocument;
  };

  // -- calculation
  // The variables in order, each with the open table's column that holds it (-1: none).
  std::vector<std::pair<QString, int>> VariableColumns(
      const std::vector<TTableVariable>& variables) const;
  // Every row of the table in ID order takes, in the link's column, the Result of the row of
  // the same place in the supplying equation's table, for every link in turn; an empty Result
  // changes nothing. A supplying equation no longer stored is skipped.
  void CopyDependentResults(const std::vector<TDependentLink>& links);
  // Calculates the formula for the current row (or the one being inserted) and posts its Result.
  TRowOutcome CalculateCurrent(TEquationEngine& engine, const QString& formula,
                               const std::vector<std::pair<QString, int>>& variables);
  // Calculates the formula for every row (in ID order when the order depends on Result), each
  // row's Result posted; `step` hears of every row and may raise EAbort to stop after it.
  TCalculationOutcome Calculate(TEquationEngine& engine, const QString& formula,
                                const std::vector<std::pair<QString, int>>& variables,
                                const std::function<void(int done, int total)>& step = {});

  // -- variables against columns
  bool VariablesChanged(const std::vector<TTableVariable>& variables) const;
  // Rebuilds the open table of equation `name` for the variables: every row keeps its date,
  // result and the values of the variables still there, and its ID but for the mirror row, which
  // stays as an ordinary row under the next ID; a new mirror row takes the equation's values, so
  // the table gains one row. The values of removed variables are kept in a copy (see AsidePath).
  // Everything is written in one commit in the working folder; nothing temporary stays behind.
  TRestructureOutcome Restructure(const QString& name, const TEquationValues& values,
                                  const std::function<void(int part, int parts)>& step = {});
  // <data folder><name>@<k>.cds for the smallest k whose file does not exist.
  QString AsidePath(const QString& name) const;

 private:
  void WriteIfPosted();
  // Opens the table from its file, which exists; an unreadable file is kept as a copy and the
  // user told, and false given: the caller makes a new table, which replaces the file. A damaged
  // file of which rows read opens on them (told too), and true is given; on a read-only folder they
  // are shown from memory, the file left as it is.
  bool OpenOrSetAside(const QString& name);
  // The mirror row as it stands becomes an ordinary row of its own (the next ID), leaving the
  // mirror row's place to the equation's values.
  void KeepMirrorRowAsData();

  TWorkspace& FWorkspace;
  TTableStore* FTable;
  TTableStore* FDependent;
  QString FPath;
  int FHolds = 0;
  int FWritesHeld = 0;
  // The file OpenOrSetAside found unreadable and told of, left in its place for the Create that
  // follows to replace.
  QString FUnreadable;
};

}  // namespace quillfer
