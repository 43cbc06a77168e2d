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

#include "app/platform/table_file_format.h"

namespace quillfer {

class TFileCommit;
class TQuillfer1;
class TTableStore;

// What one merge did, for the receiving user and for the sender.
struct TMergeOutcome {
  QStringList Added;     // "Area as AreaLAN2", or "Volume" when it kept its name
  QStringList Refused;   // "\"Area\" (its data table is not a data table)", ...
  int DroppedLinks = 0;  // links that join an equation not in the transfer, or one to itself
};

class TLanMerge {
 public:
  // files: the extracted entries of the transfer, by the name the archive gave them.
  TLanMerge(TQuillfer1& window, QHash<QString, QString> files);

  // Merges the transfer; alsoCommit stages what else the same commit carries (the transfer's
  // own bookkeeping). Raises, changing nothing in memory or on disk, when a transfer table is
  // not one or a file cannot be written.
  TMergeOutcome MergeReceivedHeaders(const std::function<void(TFileCommit&)>& alsoCommit);

 private:
  struct TReceived {
    QString Name;     // as the sender named it
    QString NewName;  // as it is stored here
    qint64 NewID = 0;
    QString Table;  // the extracted data table, empty when none came
  };

  void ReadTransfer();
  void CollectTakenNames();
  // The first of name, name + "LAN1", name + "LAN2" ... that no equation here bears (compared
  // after the clean-up of peer texts and as the file system compares file names) and that no
  // data table here is named after.
  QString UniqueEquationName(const QString& name) const;
  // Checks one equation of the transfer and appends its header; false when it is left out.
  bool MergeReceivedHeader(const QVector<QVariant>& row, TReceived& received);
  void MergeReceivedVariables(const TReceived& received);
  // The one place where a received data table joins this peer's data tables.
  void MoveReceivedDataTable(const TReceived& received, TFileCommit& commit);
  void MergeReceivedLinks();
  void ShowMerged();

  TQuillfer1& W;
  QHash<QString, QString> FFiles;
  TTableFileContent FHeaders, FVariables, FLinks;
  QHash<QString, std::vector<int>> FVariablesOf;  // received name -> rows of FVariables
  QSet<QString> FTakenNames;                      // names here, as compared for clashes
  QSet<QPair<QString, QString>> FTakenVariables;  // equation name, variable name
  std::vector<TReceived> FReceived;
  QHash<QString, qint64> FNewIDs;  // received name -> ID stored under (the last of that name)
  TMergeOutcome FOutcome;
};

}  // namespace quillfer
