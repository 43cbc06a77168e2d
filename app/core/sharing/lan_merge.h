// The merge of one received transfer into this peer's record files: every equation of the
// transfer is stored in full (header, variables, data table) under a name that clashes with none
// of this peer's, and the links between the equations of the transfer follow with the new IDs.
// An equation that cannot be stored (its name cannot name an equation, its data table is no data
// table) is left out alone, with the reason. The merge is one action: the record files and the
// data tables change together through one commit, or not at all.
#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "app/core/equations/equation_names.h"
#include "app/platform/table_file_format.h"

namespace quillfer {

class TFileCommit;
class TTableStore;
class TWorkHost;
class TWorkspace;

// A transfer refused whole before anything of it is merged: it holds more than any transfer of
// this program does. what says what, for the receiving user and the sender.
struct ETransferRefused {
  QString What;
};

// What one merge did, for the receiving user and for the sender.
struct TMergeOutcome {
  QStringList Added;     // "Area as AreaLAN2", or "Volume" when it kept its name
  QStringList Refused;   // "\"Area\" (its data table is not a data table)", ...
  int DroppedLinks = 0;  // links that join an equation not in the transfer, or one to itself
  // Variables whose name, once cleaned and cut to its field, is empty or repeats another of
  // their equation.
  int DroppedVariables = 0;
};

class TLanMerge {
 public:
  // What one transfer may hold. No sender of this program sends more: a formula of 200
  // characters names fewer than kMaxRowsPerEquation variables, and a link feeds one of them.
  static constexpr int kMaxEquations = 10000;
  static constexpr int kMaxRowsPerEquation = 100;
  // The longest text or picture of one field; the pictures kept are far smaller.
  static constexpr qint64 kMaxValueBytes = 16 * 1024 * 1024;
  // The most the changes appended to one received table take (a table written by this program
  // keeps them under a quarter of its records, and far smaller in a few saves).
  static constexpr qint64 kMaxChangeBytes = 128 * 1024 * 1024;
  // The most rows the data tables of one transfer hold together. The program is measured with
  // tables of a million rows; a transfer of more than twice that is no one's real work, and a
  // few kilobytes of archive can declare millions of empty rows.
  static constexpr qint64 kMaxDataRows = 2'000'000;
  // A received comment is cut to this many characters.
  static constexpr int kCommentLength = 64 * 1024;

  // files: the extracted transfer tables, by the name the archive gave them.
  TLanMerge(TWorkspace& workspace, TWorkHost& host, QHash<QString, QString> files);

  // Reads the equations of the transfer and checks its other tables, keeping none of their
  // records. Raises ETransferRefused when a table holds more than a transfer may, and
  // EDatabaseError when one is not a transfer table.
  void ReadTransfer();
  // The data tables the equations of the transfer name (entry names); known after ReadTransfer.
  QSet<QString> NamedTables() const;
  // The most bytes the variables or links table (its entry name) of a transfer of these
  // equations takes, each text no longer than its field; known after ReadTransfer.
  qint64 MostBytesOf(const QString& table) const;
  // Adds extracted entries: the variables and links tables, which are checked as ReadTransfer
  // checks them, and the data tables.
  void AddFiles(const QHash<QString, QString>& files);

  // Merges the transfer (reading it first when ReadTransfer was not called); alsoCommit stages
  // what else the same commit carries (the transfer's own bookkeeping). Raises, changing nothing
  // in memory or on disk, when a transfer table is not one or a file cannot be written.
  TMergeOutcome MergeReceivedHeaders(const std::function<void(TFileCommit&)>& alsoCommit);

 private:
  struct TReceived {
    QString Name;     // as the sender named it
    QString NewName;  // as it is stored here
    qint64 NewID = 0;
    QString Table;  // the extracted data table, empty when none came
    // The extracted tables of the values of its removed variables.
    QStringList Kept;
  };

  // Raises ETransferRefused when the variables or links table declares more records than the
  // equations need.
  void CheckRecordCounts() const;
  void CollectTakenNames();
  // Checks one equation of the transfer and appends its header; false when it is left out.
  bool MergeReceivedHeader(const QVector<QVariant>& row, TReceived& received);
  // Reads the received variables one record at a time and adds those of the equations stored.
  void MergeReceivedVariables();
  // The one place where a received data table joins this peer's data tables.
  void MoveReceivedDataTable(const TReceived& received, TFileCommit& commit);
  // The values of its removed variables, under its name here with the next free numbers.
  void MoveKeptValues(const TReceived& received, TFileCommit& commit);
  void MergeReceivedLinks();
  void ShowMerged();

  TWorkspace& FWork;
  TWorkHost& FHost;
  QHash<QString, QString> FFiles;
  bool FRead = false;
  int FEquations = 0;                             // as the received equations table declares
  QHash<QString, QString> FTables;                // the extracted data tables, by entry name
  TTableFileContent FHeaders;                     // the received equations; their comments cut
  TTakenEquationNames FTakenNames;                // names here and those stored by the merge
  QSet<QString> FGroups;                          // the groups here
  qint64 FDataRows = 0;                           // rows of the data tables merged so far
  QSet<QPair<QString, QString>> FTakenVariables;  // equation name, variable name
  std::vector<TReceived> FReceived;
  QHash<QString, qint64> FNewIDs;  // received name -> ID stored under (the last of that name)
  TMergeOutcome FOutcome;
};

}  // namespace quillfer
