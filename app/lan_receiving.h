// LAN sharing, the receiving side: a transfer that arrives is stored, the user is asked, the
// archive is checked and extracted into a folder of its own, the received tables are checked,
// and the equations, variables, data tables and links are merged under names that do not clash
// with this peer's equations. The merge is all or nothing: when a step fails, the record files
// are put back as they were and the data tables it moved in are taken out again.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QString>
#include <QStringList>
#include <deque>
#include <memory>

namespace quillfer {

class TQuillfer1;
class TTableStore;
struct TRemoteResource;

class TLanReceiving {
 public:
  explicit TLanReceiving(TQuillfer1& window);
  ~TLanReceiving();

  // Caps on what one archive may unpack into.
  static constexpr int kMaxArchiveEntries = 3 + 10000;
  static constexpr qint64 kMaxExtractedBytes = 1024LL * 1024 * 1024;

  // Stores the arrival and asks about it once no other question is open; arrivals wait their
  // turn in the order they came.
  void ResourceReceived(const TRemoteResource& resource);
  // Why a stream of `size` bytes from that manager is not taken now; empty when it is: one
  // transfer per peer waits at a time, and all that wait together stay within LAN_HELDBYTES.
  QString RefusalOfStream(const QString& managerIdentifier, qint64 size) const;
  // The bytes of the transfers that wait for an answer or are being merged.
  qint64 HeldBytes() const;
  // Merges the transfer extracted into ReceivedFolder().
  void MergeReceivedHeaders();
  void MergeReceivedVariables(const QString& oldName, const QString& newName, qint64 newID);
  void MoveReceivedDataTable(const QString& source, const QString& destination);
  void MergeReceivedLinks();

  // The folder of the latest extracted transfer, ending with "/"; empty before the first.
  QString ReceivedFolder() const { return FFolder; }

 private:
  // One transfer that arrived: its own folder, holding the archive and, once the user said Yes,
  // the extracted files; the folder goes when the transfer is merged, refused or fails.
  struct TArrival {
    QString Folder;
    QString Description;  // the stream description from its fifth character, made printable
    QString Sender;       // the sender's profile text, made printable
    QHostAddress Address;
    QString ManagerIdentifier;
    qint64 Size = 0;
  };

  void StoreArchive(const TRemoteResource& resource, const QString& path);
  QString FreshFolder() const;
  // Asks about the waiting arrivals in turn until none is left.
  void AnswerArrivals();
  // AnswerArrivals once the event loop is free again and no long work runs.
  void AskSoon();
  void Answer(const TArrival& arrival);
  // Checks everything that can be checked before anything is written: the transfer tables'
  // layouts and the received names.
  void CheckTransfer();
  void Merge();
  void RollBack();

  TQuillfer1& W;
  QString FFolder;
  std::deque<TArrival> FArrivals;  // the first is being asked about while FAsking
  bool FAsking = false;
  int FDroppedLinks = 0;  // received links of the last merge that joined no two of its equations
  std::unique_ptr<TTableStore> FTransfer;           // the transfer table being read
  std::unique_ptr<TTableStore> FTransferVariables;  // Transfer2.cds, read per equation
  QString FGroupFilter;                             // the header table's filter before the merge
  QHash<QString, QString> FNewNames;                // received name -> stored name, this merge
  QStringList FMovedTables;              // data tables put into the data folder, this merge
  qint64 FKept = 0;                      // ID of the current equation when the merge began
  QHash<QString, QByteArray> FSnapshot;  // record file -> its bytes before the merge
};

}  // namespace quillfer
