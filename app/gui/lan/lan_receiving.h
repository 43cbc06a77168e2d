// LAN sharing, the receiving side: a transfer that arrives is kept in a folder of its own with a
// note of who sent it, so that it survives the program's end; the user is asked about it once no
// other question is open and no edit of the user's is under way; on Yes the archive is extracted
// and merged (one commit), on No it is dropped; the sender is told what became of it. At start-up
// the transfers that still wait are offered again and the remains of any other are removed.
#pragma once

#include <QDateTime>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QTimer>
#include <deque>

namespace quillfer {

class TTetheringManager;
class TUserEdit;
class TWindowServices;
class TWorkspace;
struct TLanSettings;
struct TRemoteResource;

class TLanReceiving : public QObject {
  Q_OBJECT

 public:
  // parent: the main window, whose services are window; edit tells when the user's edit ends.
  TLanReceiving(QObject& parent, TWorkspace& workspace, TWindowServices& window,
                TTetheringManager& manager, const TLanSettings& settings, TUserEdit& edit);
  ~TLanReceiving() override;

  // Caps on what one archive may unpack into.
  static constexpr int kMaxArchiveEntries = 3 + 10000;
  static constexpr qint64 kMaxExtractedBytes = 1024LL * 1024 * 1024;

  // Keeps the arrival and asks about it in turn; arrivals wait in the order they came.
  void ResourceReceived(const TRemoteResource& resource);
  // Why a stream of `size` bytes from that manager and address is not taken now; empty when it
  // is: one transfer per peer and a few per address wait at a time, and all that wait or arrive
  // together stay within the LAN settings' HeldBytes.
  QString RefusalOfStream(const QString& managerIdentifier, const QHostAddress& address,
                          qint64 size) const;
  // The bytes of the transfers that wait for an answer or are being merged.
  qint64 HeldBytes() const;
  // Start-up: the transfers kept before the program last ended are offered again; the remains
  // of streams cut short and of transfers that cannot be read are removed.
  void OfferWaitingTransfers();
  // How many transfers wait for an answer.
  int Waiting() const { return static_cast<int>(FArrivals.size()); }

 signals:
  // The user's answer to a transfer was carried out (or failed): the sending manager's
  // identifier and the sender's profile text.
  void Answered(const QString& managerIdentifier, const QString& sender);

 private:
  struct TArrival {
    QString Folder;       // ends with "/"
    QString Description;  // the stream description from its fifth character, made printable
    QString Sender;       // the sender's profile text, made printable
    QHostAddress Address;
    QString ManagerIdentifier;
    QString TransferIdentifier;  // under which the sender takes a report; may be empty
    qint64 Size = 0;
    bool Earlier = false;  // kept before the program last ended
  };

  void StoreArchive(const TRemoteResource& resource, const QString& path);
  QString FreshFolder() const;
  void SaveNote(const TArrival& arrival) const;
  static bool ReadNote(const QString& folder, TArrival& arrival);
  // Asks about the waiting arrivals once nothing else holds the user; otherwise tries again
  // when that may have changed.
  void TryToAsk();
  // Why the question must wait now; empty when it can be asked.
  QString WaitReason() const;
  void AnswerArrivals();
  void Answer(const TArrival& arrival);
  void Merge(const TArrival& arrival);
  void Report(const TArrival& arrival, const QString& text) const;

  TWorkspace& FWork;
  TWindowServices& FWindow;
  TTetheringManager& FManager;
  const TLanSettings& FSettings;
  TUserEdit& FEdit;
  std::deque<TArrival> FArrivals;  // the first is being asked about while FAsking
  bool FAsking = false;
  QTimer FWait;         // looks again while arrivals wait for the user
  QString FWaitReason;  // what they wait for, as last told
};

}  // namespace quillfer
