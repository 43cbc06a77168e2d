// A receiver under peers that break the rules: strangers that connect and stay silent, paired
// peers that drip or flood, forged discovery answers and peer texts made to disturb. In each
// case the receiver's descriptors, memory and disk stay bounded, the window keeps answering (its
// timers fire, Save reaches the disk) and honest peers still get through. The deadlines are set
// short, so that each case takes a second or two.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkDatagram>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTcpServer>
#include <QTimer>
#include <QUdpSocket>
#include <memory>
#include <vector>

#include "app/gui/lan/lan_sharing.h"
#include "app/gui/options_window/options_window.h"
#include "drivers/equations_tab_driver.h"
#include "drivers/lan_driver.h"
#include "drivers/options_window_driver.h"
#include "drivers/share_page_driver.h"
#include "drivers/window_shell_driver.h"
#include "lan_peers.h"
#include "made_up_managers.h"

namespace quillfer {
namespace {

int OpenDescriptors() {
  return static_cast<int>(QDir(QStringLiteral("/proc/self/fd"))
                              .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
                              .size());
}

qint64 FolderBytes(const QString& path) {
  qint64 bytes = 0;
  for (const QFileInfo& f :
       QDir(path).entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
    bytes += f.isDir() ? FolderBytes(f.filePath()) : f.size();
  return bytes;
}

QHostAddress Loopback(int n) { return QHostAddress(QStringLiteral("127.0.0.%1").arg(n)); }

// A peer of this program that plays by the rules, in this process, and what it was told.
struct THonestPeer : TLoopbackPeer {
  QStringList Reports;
  bool Stored = false;
  QString Failure;  // why the latest send failed

  THonestPeer() : TLoopbackPeer(QStringLiteral("QuillferApp1:Ann 1")) {
    QObject::connect(&Manager, &TTetheringManager::ReportReceived,
                     [this](const QString&, const QString&, const QString& t) { Reports << t; });
    QObject::connect(&Manager, &TTetheringManager::StreamSent,
                     [this](bool ok, const QString& reason, const QString&) {
                       Stored = ok;
                       Failure = reason;
                     });
  }
  bool Send(const QString& zip) {
    QFile archive(zip);
    if (!archive.open(QIODevice::ReadOnly) || Manager.RemoteProfiles().isEmpty()) return false;
    const TTetheringProfileInfo to = Manager.RemoteProfiles().front();
    return Profile.SendStream(to, "FileQuillfer^|^" + to.ProfileText, archive);
  }
};

class LanHostileTest : public LanPeersTest {
 protected:
  // Starts the receiver with short deadlines and small caps, then watches its timers.
  void Start(const std::function<void(TQuillfer1&)>& configure = {}) {
    WriteSeed(QDir(Path(".")), ReceiverSeed());
    QDir().mkpath(Path("forge"));
    WriteTable(Path("forge/Transfer.cds"), Header::Fields(), {EquationRecord(1, "Sent", "x")});
    ZipFiles(Path("forge"), {"Transfer.cds"}, Path("small.zip"));
    MakeWindow();
    TQuillfer1& b = *Window;
    Lan(b).LanSettings().Endpoint.DiscoveryPort = FreeLoopbackPort();
    Lan(b).LanSettings().Endpoint.DiscoveryTimeoutMs = 300;
    TLanLimits& l = Lan(b).LanSettings().Limits;
    l.HandshakeMs = 300;
    l.ProgressIntervalMs = 100;
    l.MinBytesPerInterval = 1000;
    l.MaxUnpaired = 8;
    l.MaxUnpairedPerAddress = 4;
    l.MaxPairedPerAddress = 6;
    l.MaxDiscoveredPerAddress = 4;
    if (configure) configure(b);
    b.show();
    ASSERT_TRUE(WaitFor([&] { return Shell(b).Painted(); }));
    FDescriptors = OpenDescriptors();
    FPeak = PeakMemoryBytes();
    FTicker.setInterval(10);
    QObject::connect(&FTicker, &QTimer::timeout,
                     [this] { FLongestGap = std::max(FLongestGap, FSinceTick.restart()); });
    FSinceTick.start();
    FTicker.start();
  }

  quint16 StreamPort() const { return Lan(*Window).TethMangr1()->StreamPort(); }
  QString Profile() const { return Lan(*Window).TetheringAppProfile1()->Identifier(); }

  // The window answered all along, held little memory, and a user's Save still reaches the
  // disk.
  void ExpectTheWindowAnswers() {
    FTicker.stop();
    EXPECT_LT(FLongestGap, 1000) << "the window's timers waited this long (ms)";
    EXPECT_LT(PeakMemoryBytes() - FPeak, 64LL * 1024 * 1024);
    ClickEquation(*Window, "Zeta");
    TypeInto(EquationsTab(*Window).Edit3(), "saved all along");
    QTest::mouseClick(EquationsTab(*Window).SaveBtn(), Qt::LeftButton);
    EXPECT_EQ(Find(ReadTable(Path(Header::File)), Header::FileName, "Zeta").value(Header::FileDesc),
              "saved all along");
  }

  // Pairs a raw identity from that address; empty when refused.
  TRawPairing PairFrom(const QHostAddress& from, const QString& id,
                       const QString& profileText = QStringLiteral("QuillferApp1:Raw")) {
    QTcpSocket socket;
    if (!ConnectFrom(socket, from, StreamPort())) return {};
    const TRawPairing pairing = PairRaw(socket, id, profileText);
    if (!pairing.isEmpty()) WaitFor([&] { return Lan(*Window).TethMangr1()->IsPaired(id); });
    return pairing;
  }

  int FDescriptors = 0;
  qint64 FPeak = 0;
  QTimer FTicker;
  QElapsedTimer FSinceTick;
  qint64 FLongestGap = 0;
};

// Strangers that connect and say nothing: only a few connections are taken at a time, each is
// closed soon, and the descriptors stay free for the program.
TEST_F(LanHostileTest, SilentStrangersHoldNeitherDescriptorsNorTheWindow) {
  Start();
  constexpr int kStrangers = 300;
  std::vector<std::unique_ptr<QTcpSocket>> strangers;
  int mostHeld = 0, mostDescriptors = 0;
  for (int i = 0; i < kStrangers; ++i) {
    auto s = std::make_unique<QTcpSocket>();
    s->bind(Loopback(2 + i % 3), 0);
    s->connectToHost(QHostAddress::LocalHost, StreamPort());
    strangers.push_back(std::move(s));
    if (i % 10 == 0) QCoreApplication::processEvents();
    mostHeld = std::max(mostHeld, Lan(*Window).TethMangr1()->Connections());
  }
  QElapsedTimer watched;
  watched.start();
  while (watched.elapsed() < 600) {
    QTest::qWait(5);
    mostHeld = std::max(mostHeld, Lan(*Window).TethMangr1()->Connections());
    mostDescriptors = std::max(mostDescriptors, OpenDescriptors());
  }
  EXPECT_LE(mostHeld, 8);
  // The strangers' own sockets are in this process too.
  EXPECT_LE(mostDescriptors - FDescriptors, kStrangers + 8 + 16);
  EXPECT_TRUE(WaitFor([&] {
    return std::all_of(strangers.begin(), strangers.end(), [](const auto& s) {
      return s->state() == QAbstractSocket::UnconnectedState;
    });
  }));
  EXPECT_EQ(Lan(*Window).TethMangr1()->Connections(), 0);
  strangers.clear();
  EXPECT_LE(OpenDescriptors() - FDescriptors, 16);
  ExpectTheWindowAnswers();
}

// Paired peers that announce the largest transfer and send a byte now and then: they are cut
// within a few intervals, leave nothing on disk, and an honest sender's transfer is taken
// meanwhile.
TEST_F(LanHostileTest, DrippingPeersAreCutAndAnHonestSenderGetsThrough) {
  THonestPeer ann;
  Start([&](TQuillfer1& b) {
    ann.Enable(0, {Lan(b).LanSettings().Endpoint.DiscoveryPort}, 200);
    Lan(b).LanSettings().Endpoint.DiscoveryTargets = {
        {QHostAddress(QHostAddress::LocalHost), ann.Manager.DiscoveryPort()}};
  });
  ASSERT_TRUE(PairUntil(ann.Manager, 1));
  std::vector<std::unique_ptr<QTcpSocket>> drips;
  std::vector<std::unique_ptr<TRawSealed>> sealed;
  for (int i = 0; i < 4; ++i) {
    const QString id = QStringLiteral("drip-%1").arg(i);
    const TRawPairing pairing = PairFrom(Loopback(2 + i), id);
    ASSERT_FALSE(pairing.isEmpty());
    auto s = std::make_unique<QTcpSocket>();
    ASSERT_TRUE(ConnectFrom(*s, Loopback(2 + i), StreamPort()));
    sealed.push_back(std::make_unique<TRawSealed>(*s));
    ASSERT_EQ(Announce(*sealed.back(), pairing, Profile(), Lan(*Window).LanSettings().MaxBytes)
                  .value("type"),
              "accepted");
    drips.push_back(std::move(s));
  }
  Dialogs.Answers = {TModalResult::mrNo};
  ASSERT_TRUE(ann.Send(Path("small.zip")));
  for (int step = 0; step < 15; ++step) {
    for (size_t d = 0; d < drips.size(); ++d)
      if (drips[d]->state() == QAbstractSocket::ConnectedState) sealed[d]->SendBody("x");
    QTest::qWait(40);
  }
  EXPECT_TRUE(WaitFor([&] { return ann.Stored && !ann.Reports.isEmpty(); }));
  EXPECT_EQ(ann.Reports, QStringList({"did not add the equations you sent."}));
  EXPECT_TRUE(WaitFor([&] {
    return std::all_of(drips.begin(), drips.end(), [](const auto& s) {
      return s->state() == QAbstractSocket::UnconnectedState;
    });
  }));
  EXPECT_EQ(Lan(*Window).TethMangr1()->BytesInFlight(), 0);
  // Only the declined archive stays, until the next arrival.
  EXPECT_EQ(FolderBytes(Path("RecdFiles")), QFileInfo(Path("RecdFiles/Transfer.Zip")).size());
  TakeDialogs();
  ExpectTheWindowAnswers();
}

// Discovery answers from a stranger: those that do not answer this copy's own request are not
// taken at all; those that repeat its number (the stranger heard the request) are taken only
// a few times, tried one at a time, while the real peer is paired and listed at once.
TEST_F(LanHostileTest, ForgedDiscoveryAnswersOpenFewConnectionsAndTheRealPeerIsListed) {
  QUdpSocket forger;
  ASSERT_TRUE(forger.bind(Loopback(2), 0));
  QTcpServer trap;
  ASSERT_TRUE(trap.listen(Loopback(2), 0));
  std::vector<std::unique_ptr<QTcpSocket>> trapped;
  QObject::connect(&trap, &QTcpServer::newConnection, [&] {
    while (trap.hasPendingConnections())
      trapped.emplace_back(trap.nextPendingConnection());  // held, never answered
  });
  bool echo = false;
  // 5,000 answers to each request, in bursts as a process of its own would send them.
  QObject::connect(&forger, &QUdpSocket::readyRead, [&] {
    while (forger.hasPendingDatagrams()) {
      const QNetworkDatagram request = forger.receiveDatagram();
      const QString nonce =
          QJsonDocument::fromJson(request.data()).object().value("nonce").toString();
      for (int burst = 0; burst < 10; ++burst)
        QTimer::singleShot(burst * 5, &forger, [&, request, nonce, burst] {
          for (int i = burst * 500; i < (burst + 1) * 500; ++i) {
            const QJsonObject answer{
                {"type", "manager"},
                {"nonce", echo ? nonce : QStringLiteral("00112233")},
                {"manager", QJsonObject{{"id", QStringLiteral("forged-%1").arg(i)},
                                        {"text", "Quillfer"},
                                        {"noticePort", 9},
                                        {"streamPort", static_cast<int>(trap.serverPort())}}}};
            forger.writeDatagram(QJsonDocument(answer).toJson(QJsonDocument::Compact),
                                 request.senderAddress(),
                                 static_cast<quint16>(request.senderPort()));
          }
        });
    }
  });
  THonestPeer ann;
  Start([&](TQuillfer1& b) {
    Lan(b).LanSettings().Limits.HandshakeMs = 500;
    ann.Enable(0, {Lan(b).LanSettings().Endpoint.DiscoveryPort}, 200);
    Lan(b).LanSettings().Endpoint.DiscoveryTargets = {
        {Loopback(2), forger.localPort()},
        {QHostAddress(QHostAddress::LocalHost), ann.Manager.DiscoveryPort()}};
  });
  QComboBox& users = *SharePage(*Window)->CMBUSERS;
  ASSERT_TRUE(WaitFor([&] { return users.count() == 1; }));
  QTest::qWait(200);
  EXPECT_EQ(trapped.size(), 0u);

  // The user presses Connect on the Share tab while the stranger answers with the number.
  echo = true;
  QTest::mouseClick(EquationsTab(*Window).OptnBtn(), Qt::LeftButton);
  TSetOptions1& options = *OptionsWindow(*Window);
  QTabBar* tabs = options.TabControl1->tabBar();
  QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
  ASSERT_TRUE(WaitFor([&] { return SharePage(*Window)->ConnectBtn->isVisible(); }));
  QTest::mouseClick(SharePage(*Window)->ConnectBtn, Qt::LeftButton);
  ASSERT_TRUE(WaitFor([&] { return users.count() == 1; }));
  EXPECT_EQ(users.itemText(0), "QuillferApp1:Ann 1");
  EXPECT_LE(trapped.size(), 1u);
  // Every forged manager taken has had its turn by now.
  QTest::qWait(4 * 500 + 500);
  EXPECT_LE(trapped.size(), 4u);
  EXPECT_EQ(users.count(), 1);
  options.close();
  ExpectTheWindowAnswers();
}

// Made-up managers that accept pairings and stay silent hold the search a while: the status bar
// tells from the start that pairings go on, the peer is listed, and at the end the user hears
// how many never answered.
TEST_F(LanHostileTest, TheStatusBarTellsOfPairingsUnderWayWhileMadeUpManagersStaySilent) {
  constexpr int kFakes = 100;
  THonestPeer ann;
  std::unique_ptr<TMadeUpCrowd> crowd;
  QElapsedTimer clock;
  Start([&](TQuillfer1& b) {
    Lan(b).LanSettings().Limits.HandshakeMs = 1500;
    ann.Enable(0, {Lan(b).LanSettings().Endpoint.DiscoveryPort}, 200);
    crowd = std::make_unique<TMadeUpCrowd>(kFakes, -1, ann.Manager.DiscoveryPort(), 4);
    Lan(b).LanSettings().Endpoint.DiscoveryTargets = {
        {QHostAddress(QHostAddress::LocalHost), crowd->Port()}};
    clock.start();
  });
  const QLabel& status = *Shell(*Window).Label9();
  ASSERT_TRUE(
      WaitFor([&] { return status.text().startsWith("Pairing with the LAN users found: "); }, 3000))
      << status.text().toStdString();
  EXPECT_LT(clock.elapsed(), 2000);
  ASSERT_TRUE(WaitFor([&] { return SharePage(*Window)->CMBUSERS->count() == 1; }, 8000));
  EXPECT_TRUE(WaitFor(
      [&] {
        return status.text() == QStringLiteral(
                                    "Left out: %1 LAN users that did not answer. Press Connect to "
                                    "search again.")
                                    .arg(kFakes);
      },
      8000))
      << status.text().toStdString();
  ExpectTheWindowAnswers();
}

// Made-up managers of both kinds, silent ones and ones asking for more work than a copy does for
// strangers: the status bar tells both counts in one sentence short enough to keep the hint to
// search again in sight in a window 1400 pixels wide; the tooltip has the full words.
TEST_F(LanHostileTest, BothKindsOfMadeUpManagersAreCountedInOneShortSentence) {
  constexpr int kSilent = 30, kGreedy = 20;
  THonestPeer ann;
  std::unique_ptr<TMadeUpCrowd> silent, greedy;
  Start([&](TQuillfer1& b) {
    Lan(b).LanSettings().Limits.HandshakeMs = 1500;
    Lan(b).LanSettings().Limits.StrangerWorkHashes = 0;
    ann.Enable(0, {Lan(b).LanSettings().Endpoint.DiscoveryPort}, 200);
    silent = std::make_unique<TMadeUpCrowd>(kSilent, -1, ann.Manager.DiscoveryPort(), 7);
    greedy = std::make_unique<TMadeUpCrowd>(kGreedy, 20, ann.Manager.DiscoveryPort(), 8);
    Lan(b).LanSettings().Endpoint.DiscoveryTargets = {
        {QHostAddress(QHostAddress::LocalHost), silent->Port()},
        {QHostAddress(QHostAddress::LocalHost), greedy->Port()}};
  });
  Window->resize(1400, Window->height());
  const QLabel& status = *Shell(*Window).Label9();
  const QString expected = QStringLiteral(
                               "Left out: %1 LAN users that did not answer, %2 that asked for too "
                               "much work. Press Connect to search again.")
                               .arg(kSilent)
                               .arg(kGreedy);
  EXPECT_TRUE(WaitFor([&] { return status.text() == expected; }, 10000))
      << status.text().toStdString();
  // The status bar lays its label out for a new text on a request it posts to itself.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  EXPECT_LE(status.fontMetrics().horizontalAdvance(status.text()), status.width());
  EXPECT_EQ(status.toolTip(),
            QStringLiteral("%1 LAN user(s) found did not answer when asked to pair, and were left "
                           "out. %2 LAN user(s) found asked for more work before pairing than "
                           "this copy does for users it never paired with, and were left out. If "
                           "a user is missing, press Connect to search again.")
                .arg(kSilent)
                .arg(kGreedy));
  ExpectTheWindowAnswers();
}

// Made-up managers that ask for a little work and hang up once it is solved, or ask for more
// than any copy would: each kind is counted in the summary, not left blank or told one by one.
struct TWorkingFakes {
  int Bits;
  const char* Told;
};
class LanHostileWorkTest : public LanHostileTest,
                           public testing::WithParamInterface<TWorkingFakes> {};

TEST_P(LanHostileWorkTest, MadeUpManagersThatAskForWorkAreCountedInTheSummary) {
  THonestPeer ann;
  std::unique_ptr<TMadeUpCrowd> crowd;
  Start([&](TQuillfer1& b) {
    // Each made-up manager here ends its pairing itself, no deadline does: the wall-clock limits
    // are long, so that a busy machine does not cut the peer's pairing either.
    Lan(b).LanSettings().Limits.HandshakeMs = 60000;
    Lan(b).LanSettings().Limits.PairingAnswerMs = 60000;
    ann.Enable(0, {Lan(b).LanSettings().Endpoint.DiscoveryPort}, 200);
    crowd = std::make_unique<TMadeUpCrowd>(12, GetParam().Bits, ann.Manager.DiscoveryPort(), 9);
    Lan(b).LanSettings().Endpoint.DiscoveryTargets = {
        {QHostAddress(QHostAddress::LocalHost), crowd->Port()}};
  });
  const QLabel& status = *Shell(*Window).Label9();
  ASSERT_TRUE(WaitFor([&] { return SharePage(*Window)->CMBUSERS->count() == 1; }, 8000));
  EXPECT_TRUE(WaitFor([&] { return status.text() == QString::fromUtf8(GetParam().Told); }, 10000))
      << status.text().toStdString();
  ExpectTheWindowAnswers();
}

INSTANTIATE_TEST_SUITE_P(
    SolvedThenGoneOrTooGreedy, LanHostileWorkTest,
    testing::Values(
        TWorkingFakes{1,
                      "Left out: 12 LAN users that did not answer. Press Connect to search again."},
        TWorkingFakes{200,
                      "Left out: 12 LAN users that asked for too much work. Press Connect to "
                      "search again."}));

// Passes discovery requests on to a peer and its answers back, a while later: the peer's answer
// comes after others.
struct TSlowRelay {
  QUdpSocket Socket;
  quint16 PeerPort = 0;
  explicit TSlowRelay(quint16 peerPort) : PeerPort(peerPort) {
    Socket.bind(QHostAddress::LocalHost, 0);
    QObject::connect(&Socket, &QUdpSocket::readyRead, [this] {
      while (Socket.hasPendingDatagrams()) {
        const QNetworkDatagram d = Socket.receiveDatagram();
        const bool fromPeer = d.senderPort() == PeerPort;
        if (!fromPeer) FAsker = static_cast<quint16>(d.senderPort());
        QTimer::singleShot(30, &Socket, [this, fromPeer, data = d.data()] {
          Socket.writeDatagram(data, QHostAddress::LocalHost, fromPeer ? FAsker : PeerPort);
        });
      }
    });
  }

 private:
  quint16 FAsker = 0;
};

// A stranger answers discovery first under Ann's identity, from its own address and port, and
// hangs up on every pairing: Ann is listed all the same, since every answer under an identity
// is kept until one proves the password; and once Ann paired, the user is told that an answer
// under her identity came from a new address.
TEST_F(LanHostileTest, AForgedAnswerUnderAPeersIdentityDoesNotHideThePeer) {
  THonestPeer ann;
  QUdpSocket forger;
  ASSERT_TRUE(forger.bind(Loopback(2), 0));
  QTcpServer trap;
  ASSERT_TRUE(trap.listen(Loopback(2), 0));
  int trapped = 0;
  QObject::connect(&trap, &QTcpServer::newConnection, [&] {
    while (trap.hasPendingConnections()) {
      ++trapped;
      QTcpSocket* s = trap.nextPendingConnection();
      s->abort();
      s->deleteLater();
    }
  });
  QObject::connect(&forger, &QUdpSocket::readyRead, [&] {
    while (forger.hasPendingDatagrams()) {
      const QNetworkDatagram request = forger.receiveDatagram();
      const QJsonObject answer{
          {"type", "manager"},
          {"nonce", QJsonDocument::fromJson(request.data()).object().value("nonce")},
          {"manager", QJsonObject{{"id", ann.Manager.Identifier()},
                                  {"text", "Quillfer"},
                                  {"noticePort", forger.localPort()},
                                  {"streamPort", trap.serverPort()}}}};
      forger.writeDatagram(QJsonDocument(answer).toJson(QJsonDocument::Compact),
                           request.senderAddress(), static_cast<quint16>(request.senderPort()));
    }
  });
  std::unique_ptr<TSlowRelay> relay;
  Start([&](TQuillfer1& b) {
    ann.Enable(0, {}, 200);
    relay = std::make_unique<TSlowRelay>(ann.Manager.DiscoveryPort());
    // Ann's answer comes late by design; the discovery waits for it on a busy machine too.
    Lan(b).LanSettings().Endpoint.DiscoveryTimeoutMs = 1500;
    Lan(b).LanSettings().Endpoint.DiscoveryTargets = {
        {Loopback(2), forger.localPort()},
        {QHostAddress(QHostAddress::LocalHost), relay->Socket.localPort()}};
  });
  QComboBox& users = *SharePage(*Window)->CMBUSERS;
  ASSERT_TRUE(WaitFor([&] { return users.count() == 1; }));
  EXPECT_EQ(users.itemText(0), "QuillferApp1:Ann 1");
  EXPECT_GE(trapped, 1);
  EXPECT_TRUE(Lan(*Window).TethMangr1()->IsPaired(ann.Manager.Identifier()));

  // Connect again: the forged answer now comes under a known identity from a new address.
  QTest::mouseClick(EquationsTab(*Window).OptnBtn(), Qt::LeftButton);
  TSetOptions1& options = *OptionsWindow(*Window);
  QTabBar* tabs = options.TabControl1->tabBar();
  QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
  ASSERT_TRUE(WaitFor([&] { return SharePage(*Window)->ConnectBtn->isVisible(); }));
  QTest::mouseClick(SharePage(*Window)->ConnectBtn, Qt::LeftButton);
  ASSERT_TRUE(WaitFor([&] { return Shell(*Window).Label9()->text().contains("new address"); }));
  EXPECT_EQ(Shell(*Window).Label9()->text(),
            "An answer as QuillferApp1:Ann 1 came from a new address, 127.0.0.2 (it paired from "
            "127.0.0.1 before).");
  ASSERT_TRUE(WaitFor([&] { return users.count() == 1; }));
  EXPECT_EQ(users.itemText(0), "QuillferApp1:Ann 1");
  options.close();
  ExpectTheWindowAnswers();
}

// A peer that knows the password pairs under an identity of its own with Ann's exact profile
// text: the two entries of the user list read differently, and a send goes to the entry the
// user picked, not to its twin.
TEST_F(LanHostileTest, TwinUserNamesAreToldApartAndASendGoesToTheOnePicked) {
  THonestPeer ann;
  TLoopbackPeer twin(QStringLiteral("QuillferApp1:Ann 1"));
  int annReceived = 0, twinReceived = 0;
  QObject::connect(&ann.Profile, &TTetheringAppProfile::ResourceReceived,
                   [&](const TRemoteResource&) { ++annReceived; });
  QObject::connect(&twin.Profile, &TTetheringAppProfile::ResourceReceived,
                   [&](const TRemoteResource&) { ++twinReceived; });
  Start([&](TQuillfer1& b) {
    twin.Enable(0, {}, 200, Loopback(2));
    ann.Enable(0, {}, 200);
    Lan(b).LanSettings().Endpoint.DiscoveryTargets = {
        {Loopback(2), twin.Manager.DiscoveryPort()},
        {QHostAddress(QHostAddress::LocalHost), ann.Manager.DiscoveryPort()}};
  });
  QComboBox& users = *SharePage(*Window)->CMBUSERS;
  ASSERT_TRUE(WaitFor([&] { return users.count() == 2; }));
  EXPECT_NE(users.itemText(0), users.itemText(1));
  int annEntry = -1;
  for (int i = 0; i < users.count(); ++i) {
    EXPECT_TRUE(users.itemText(i).startsWith("QuillferApp1:Ann 1")) << i;
    if (users.itemText(i).contains("127.0.0.1")) annEntry = i;
  }
  ASSERT_GE(annEntry, 0);
  // The user ticks an equation and picks Ann's entry with the keyboard.
  ASSERT_NO_FATAL_FAILURE(Tick({"Zeta"}));
  users.setFocus();
  for (int step = 0; step < 4 && users.currentIndex() != annEntry; ++step)
    QTest::keyClick(&users, users.currentIndex() < annEntry ? Qt::Key_Down : Qt::Key_Up);
  ASSERT_EQ(users.currentIndex(), annEntry);
  Dialogs.Answers = {TModalResult::mrYes};
  QTest::mouseClick(SharePage(*Window)->SendBtn, Qt::LeftButton);
  ASSERT_TRUE(WaitFor([&] { return annReceived + twinReceived > 0; }));
  QTest::qWait(200);
  EXPECT_EQ(annReceived, 1);
  EXPECT_EQ(twinReceived, 0);
  TakeDialogs();
  ExpectTheWindowAnswers();
}

// Many identities from one address: only a few pair, and of their transfers only a few wait for
// the user while the user is busy; the others are refused, each sender told why.
TEST_F(LanHostileTest, AFloodOfIdentitiesFromOneAddressQueuesAFewQuestions) {
  Start();
  ClickEquation(*Window, "Area");
  TypeInto(EquationsTab(*Window).Edit3(), "busy");
  QStringList pairings;
  std::vector<TRawPairing> paired;
  for (int i = 0; i < 20; ++i) {
    const QString id = QStringLiteral("flood-%1").arg(i);
    QTcpSocket socket;
    ASSERT_TRUE(ConnectFrom(socket, Loopback(2), StreamPort()));
    QByteArray key;
    const QJsonObject reply =
        TryPairing(socket, id, "0864", QStringLiteral("QuillferApp1:Raw"), &key);
    if (reply.value("type") == "paired") {
      paired.push_back({id, key});
      WaitFor([&] { return Lan(*Window).TethMangr1()->IsPaired(id); });
    } else {
      pairings << reply.value("reason").toString();
    }
  }
  ASSERT_EQ(paired.size(), 6u);
  EXPECT_EQ(pairings, QStringList(14, "too many peers are paired from your address"));
  QFile zip(Path("small.zip"));
  ASSERT_TRUE(zip.open(QIODevice::ReadOnly));
  const QByteArray bytes = zip.readAll();
  // The copy asks the flood's identities to pair back, and they never answer: the line that
  // tells of those left out may come at any moment and take the refusals' place.
  QSignalSpy told(&Lan(*Window).Sharing(), &TLanSharing::StatusChanged);
  QStringList replies;
  for (const TRawPairing& pairing : paired) {
    QTcpSocket s;
    ASSERT_TRUE(ConnectFrom(s, Loopback(2), StreamPort()));
    TRawSealed sealed(s);
    const QJsonObject reply = Announce(sealed, pairing, Profile(), bytes.size());
    if (reply.value("type") == "accepted") {
      sealed.SendBody(bytes);
      const QJsonObject last = sealed.Read();
      replies << last.value("type").toString() + " " + last.value("reason").toString();
    } else {
      replies << "refused " + reply.value("reason").toString();
    }
  }
  const QString full = "refused 3 transfers from your address already wait for an answer";
  EXPECT_EQ(replies, QStringList({"stored ", "stored ", "stored ", full, full, full}));
  QStringList refusals;
  for (const QList<QVariant>& line : told)
    if (line.at(0).toString().startsWith("A transfer from ")) refusals << line.at(0).toString();
  ASSERT_EQ(refusals.size(), 3) << refusals.join('\n').toStdString();
  for (const QString& line : refusals) EXPECT_TRUE(line.contains("already wait for an answer"));
  // The user is asked about the three once the edit is saved.
  Dialogs.Answers = {TModalResult::mrNo, TModalResult::mrNo, TModalResult::mrNo};
  QTest::mouseClick(EquationsTab(*Window).SaveBtn(), Qt::LeftButton);
  ASSERT_TRUE(WaitFor([&] { return Dialogs.Answers.empty(); }));
  QTest::qWait(100);
  EXPECT_EQ(TakeDialogs().size(), 3u);
  // Only the declined archive stays, until the next arrival.
  EXPECT_EQ(FolderBytes(Path("RecdFiles")), QFileInfo(Path("RecdFiles/Transfer.Zip")).size());
  ExpectTheWindowAnswers();
}

// Profile texts made to disturb (very long, with a right-to-left override, line breaks and a
// tab): listed and asked about on one line, cut, without the override; the options window keeps
// its size.
TEST_F(LanHostileTest, DisturbingProfileTextsAreShownOnOneLineAndCut) {
  Start();
  const QString text =
      QStringLiteral("QuillferApp1:") + QChar(0x202E) + "Mallory\r\n\t" + QString(60000, 'x');
  std::vector<TRawPairing> paired;
  for (int i = 0; i < 10; ++i) {
    const TRawPairing pairing = PairFrom(Loopback(2), QStringLiteral("long-%1").arg(i), text);
    if (!pairing.isEmpty()) paired.push_back(pairing);
  }
  ASSERT_EQ(paired.size(), 6u);
  QComboBox& users = *SharePage(*Window)->CMBUSERS;
  ASSERT_TRUE(WaitFor([&] { return users.count() == 6; }));
  for (int i = 0; i < users.count(); ++i) {
    const QString shown = users.itemText(i);
    EXPECT_LE(shown.size(), kPeerTextLength);
    EXPECT_TRUE(shown.startsWith("QuillferApp1:Mallory   xxx")) << shown.left(40).toStdString();
  }
  QTest::mouseClick(EquationsTab(*Window).OptnBtn(), Qt::LeftButton);
  TSetOptions1& options = *OptionsWindow(*Window);
  QTabBar* tabs = options.TabControl1->tabBar();
  QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
  ASSERT_TRUE(WaitFor([&] { return users.isVisible(); }));
  EXPECT_LT(options.width(), 1200);
  EXPECT_LT(users.width(), 800);
  options.close();

  QFile zip(Path("small.zip"));
  ASSERT_TRUE(zip.open(QIODevice::ReadOnly));
  const QByteArray bytes = zip.readAll();
  QTcpSocket s;
  ASSERT_TRUE(ConnectFrom(s, Loopback(2), StreamPort()));
  Dialogs.Answers = {TModalResult::mrNo};
  TRawSealed sealed(s);
  ASSERT_EQ(Announce(sealed, paired[0], Profile(), bytes.size()).value("type"), "accepted");
  sealed.SendBody(bytes);
  ASSERT_TRUE(WaitFor([&] { return Dialogs.Answers.empty(); }));
  const auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].Text.count('\n'), 2);
  EXPECT_FALSE(shown[0].Text.contains(QChar(0x202E)));
  EXPECT_TRUE(shown[0].Text.contains("Sent by QuillferApp1:Mallory   xxx"));
  ExpectTheWindowAnswers();
}

// A paired peer's connection carrying a frame that was changed on the way, replayed, sent out
// of its order or sealed by the key of another pairing: the connection ends at that frame,
// nothing is stored nor asked, and the status bar says why. The same peer's transfer sealed
// as it should be still reaches the user's question.
TEST_F(LanHostileTest, AFrameThatFailsItsCheckEndsTheTransferAndIsTold) {
  Start();
  const TRawPairing mallory = PairFrom(Loopback(2), "m-mallory");
  const TRawPairing other = PairFrom(Loopback(2), "m-other");
  ASSERT_FALSE(mallory.isEmpty());
  ASSERT_FALSE(other.isEmpty());
  QFile zip(Path("small.zip"));
  ASSERT_TRUE(zip.open(QIODevice::ReadOnly));
  const QByteArray bytes = zip.readAll();
  const qsizetype half = bytes.size() / 2;
  // What each case writes once the connection is open.
  const std::vector<std::pair<const char*, std::function<QByteArray(TRawSealed&)>>> faults = {
      {"a changed byte",
       [&](TRawSealed& c) {
         QByteArray announce = c.MessageFrame(ResourceMessage(Profile(), bytes.size()));
         announce[20] = static_cast<char>(announce[20] ^ 0x01);
         return announce;
       }},
      {"a replayed part",
       [&](TRawSealed& c) {
         const QByteArray announce = c.MessageFrame(ResourceMessage(Profile(), bytes.size()));
         const QByteArray part = c.Frame('b', bytes.left(half));
         return announce + part + part;
       }},
      {"parts out of order",
       [&](TRawSealed& c) {
         const QByteArray announce = c.MessageFrame(ResourceMessage(Profile(), bytes.size()));
         const QByteArray first = c.Frame('b', bytes.left(half));
         const QByteArray second = c.Frame('b', bytes.mid(half));
         return announce + second + first;
       }},
      {"another pairing's key",
       [&](TRawSealed& c) {
         c.Channel = TSealedChannel::ForConnection(other.Key, c.OwnNonce, c.TheirNonce, true);
         return c.MessageFrame(ResourceMessage(Profile(), bytes.size()));
       }},
  };
  Dialogs.Answers = {TModalResult::mrNo};
  for (const auto& [name, frames] : faults) {
    SCOPED_TRACE(name);
    Shell(*Window).Label9()->setText(QString());
    QTcpSocket s;
    ASSERT_TRUE(ConnectFrom(s, Loopback(2), StreamPort()));
    TRawSealed connection(s);
    ASSERT_TRUE(connection.Open(mallory));
    s.write(frames(connection));
    EXPECT_TRUE(WaitFor([&] { return s.state() == QAbstractSocket::UnconnectedState; }));
    ASSERT_TRUE(WaitFor([&] { return !Shell(*Window).Label9()->text().isEmpty(); }));
    EXPECT_TRUE(Shell(*Window).Label9()->text().startsWith(
        "A transfer from QuillferApp1:Raw at 127.0.0.2 was refused (a frame failed its check: "
        "changed, replayed, out of order or sealed for another pairing) at "))
        << Shell(*Window).Label9()->text().toStdString();
    EXPECT_EQ(Lan(*Window).TethMangr1()->BytesInFlight(), 0);
  }
  QTest::qWait(100);
  EXPECT_TRUE(Dialogs.Shown.empty());
  EXPECT_EQ(FolderBytes(Path("RecdFiles")), 0);

  QTcpSocket s;
  ASSERT_TRUE(ConnectFrom(s, Loopback(2), StreamPort()));
  TRawSealed connection(s);
  ASSERT_EQ(Announce(connection, mallory, Profile(), bytes.size()).value("type"), "accepted");
  connection.SendBody(bytes.left(half));
  connection.SendBody(bytes.mid(half));
  EXPECT_EQ(connection.Read().value("type"), "stored");
  ASSERT_TRUE(WaitFor([&] { return Dialogs.Answers.empty(); }));
  const auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(shown[0].Text.startsWith("Do You want to Add this Data "))
      << shown[0].Text.toStdString();
  ExpectTheWindowAnswers();
}

// Strangers that keep every place for silent connections filled: each is closed at its deadline
// and opened again at once.
struct TSilentFlood {
  QList<QHostAddress> From;
  quint16 Port = 0;
  int PerAddress = 0;
  std::vector<std::unique_ptr<QTcpSocket>> Sockets;
  QTimer Refill;
  int Opened = 0;

  TSilentFlood(const QList<QHostAddress>& from, quint16 port, int perAddress)
      : From(from), Port(port), PerAddress(perAddress) {
    Refill.setInterval(1);
    QObject::connect(&Refill, &QTimer::timeout, [this] { TopUp(); });
    TopUp();
    Refill.start();
  }
  void TopUp() {
    std::erase_if(Sockets,
                  [](const auto& s) { return s->state() == QAbstractSocket::UnconnectedState; });
    for (const QHostAddress& a : From) {
      const auto open = std::count_if(Sockets.begin(), Sockets.end(),
                                      [&](const auto& s) { return s->localAddress() == a; });
      for (auto i = open; i < PerAddress; ++i) {
        auto s = std::make_unique<QTcpSocket>();
        s->bind(a, 0);
        s->connectToHost(QHostAddress::LocalHost, Port);
        Sockets.push_back(std::move(s));
        ++Opened;
      }
    }
  }
};

// Strangers on two addresses hold every place for connections that have not said what they
// want, and open a new one whenever one is closed: a peer paired before still sends, from
// places of its own, and what it sends is taken.
TEST_F(LanHostileTest, SilentStrangersElsewhereKeepNoPairedPeerOut) {
  THonestPeer ann;
  Start([&](TQuillfer1& b) {
    ann.Enable(0, {Lan(b).LanSettings().Endpoint.DiscoveryPort}, 200);
    Lan(b).LanSettings().Endpoint.DiscoveryTargets = {
        {QHostAddress(QHostAddress::LocalHost), ann.Manager.DiscoveryPort()}};
  });
  ASSERT_TRUE(PairUntil(ann.Manager, 1));
  TSilentFlood flood({Loopback(2), Loopback(3)}, StreamPort(), 4);
  // Every place is held, and the strangers have had theirs closed at the deadline and opened
  // again.
  ASSERT_TRUE(WaitFor([&] {
    return flood.Opened > 8 * 2 && Lan(*Window).TethMangr1()->UnpairedConnections() == 8;
  }));
  for (int send = 0; send < 3; ++send) {
    SCOPED_TRACE(send);
    ann.Stored = false;
    ann.Reports.clear();
    Dialogs.Answers = {TModalResult::mrNo};
    ASSERT_TRUE(ann.Send(Path("small.zip")));
    EXPECT_TRUE(WaitFor([&] { return ann.Stored && !ann.Reports.isEmpty(); }))
        << ann.Failure.toStdString();
    TakeDialogs();
  }
  flood.Refill.stop();
}

// Connections from the paired peer's own address that say nothing fill the places kept for it:
// its send is refused, and it is told why instead of finding the connection closed.
TEST_F(LanHostileTest, APairedPeerWhoseAddressIsFloodedIsToldWhy) {
  THonestPeer ann;
  Start([&](TQuillfer1& b) {
    Lan(b).LanSettings().Limits.HandshakeMs = 2000;
    ann.Enable(0, {Lan(b).LanSettings().Endpoint.DiscoveryPort}, 200);
    Lan(b).LanSettings().Endpoint.DiscoveryTargets = {
        {QHostAddress(QHostAddress::LocalHost), ann.Manager.DiscoveryPort()}};
  });
  ASSERT_TRUE(PairUntil(ann.Manager, 1));
  TSilentFlood flood({QHostAddress(QHostAddress::LocalHost)}, StreamPort(), 4);
  ASSERT_TRUE(WaitFor([&] { return Lan(*Window).TethMangr1()->UnpairedConnections() == 4; }));
  ASSERT_TRUE(ann.Send(Path("small.zip")));
  ASSERT_TRUE(WaitFor([&] { return !ann.Failure.isEmpty(); }));
  EXPECT_FALSE(ann.Stored);
  EXPECT_EQ(ann.Failure,
            "too many connections from your address have not said what they want; try again in "
            "a moment");
  flood.Refill.stop();
}

// Two copies that listen on addresses of their own (127.0.0.2 and 127.0.0.3) find each other,
// pair and send: each connects from its own address, where the other found it.
TEST_F(LanHostileTest, CopiesOnAddressesOfTheirOwnSendToEachOther) {
  ASSERT_NO_FATAL_FAILURE(StartBoth(SenderSeed(), ReceiverSeed(), [&](TQuillfer1& b) {
    TLanEndpoint& a = Lan(*Window).LanSettings().Endpoint;
    a.Address = Loopback(2);
    a.DiscoveryTargets = {{Loopback(3), Lan(b).LanSettings().Endpoint.DiscoveryPort}};
    Lan(b).LanSettings().Endpoint.Address = Loopback(3);
    Lan(b).LanSettings().Endpoint.DiscoveryTargets = {{Loopback(2), a.DiscoveryPort}};
  }));
  ASSERT_TRUE(WaitFor([&] { return SharePage(*Window)->CMBUSERS->count() == 1; }));
  ASSERT_TRUE(WaitFor([&] { return SharePage(*WindowB)->CMBUSERS->count() == 1; }));
  ASSERT_TRUE(WaitFor([&] { return Shell(*Window).Painted() && Shell(*WindowB).Painted(); }));
  for (const auto& w : {Window.get(), WindowB.get()}) {
    const QList<TTetheringProfileInfo> profiles = Lan(*w).TethMangr1()->RemoteProfiles();
    ASSERT_EQ(profiles.size(), 1);
    EXPECT_EQ(profiles[0].Address, w == Window.get() ? Loopback(3) : Loopback(2));
  }
  ASSERT_NO_FATAL_FAILURE(Tick({"Area"}));
  ASSERT_NO_FATAL_FAILURE(Send(TModalResult::mrYes));
  EXPECT_TRUE(Report().contains("added 1 equation(s)")) << Report().toStdString();
  EXPECT_TRUE(Names(ReadTable(PathB(Header::File))).contains("AreaLAN2"));
  for (const auto& d : TakeDialogs())
    EXPECT_FALSE(d.Text.contains("did not pair")) << d.Text.toStdString();
  EXPECT_FALSE(Shell(*Window).Label9()->text().contains("did not pair"));
  EXPECT_FALSE(Shell(*WindowB).Label9()->text().contains("did not pair"));
  EXPECT_FALSE(Shell(*Window).Label9()->text().contains("new address"));
  EXPECT_FALSE(Shell(*WindowB).Label9()->text().contains("new address"));
}

}  // namespace
}  // namespace quillfer
