// Many copies of the program on one machine share its address: a copy that was killed leaves
// its pairings behind on the others, and every copy that starts pairs by itself with all that
// answer. Neither may keep a handful of copies from pairing, nor put questions in the user's way.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>
#include <vector>

#include "app/gui/main_window/main_window.h"
#include "app/gui/options_window/share_tab.h"
#include "app/platform/gui/tethering.h"
#include "app_fixture.h"
#include "drivers/lan_driver.h"
#include "drivers/share_page_driver.h"
#include "drivers/window_shell_driver.h"
#include "lan_peers.h"
#include "lan_test_support.h"

namespace quillfer {
namespace {

// Pairs over a raw socket as a copy listening on `streamPort` would, from the loopback address;
// whether it was paired.
bool PairAsCopyAt(quint16 port, const QString& id, quint16 streamPort) {
  QTcpSocket socket;
  socket.connectToHost(QHostAddress::LocalHost, port);
  if (!socket.waitForConnected(5000)) return false;
  TSpake2 spake(TSpake2::TRole::A, TSpake2::PasswordScalar(QStringLiteral("0864")));
  SendFrame(socket, {{"type", "pair"},
                     {"manager", QJsonObject{{"id", id},
                                             {"text", "Quillfer"},
                                             {"noticePort", 1},
                                             {"streamPort", static_cast<int>(streamPort)}}},
                     {"share", QString::fromLatin1(spake.Share().toHex())}});
  const QJsonObject exchange = ReadFrame(socket);
  const auto hex = [&](const char* field) {
    return QByteArray::fromHex(exchange.value(QLatin1String(field)).toString().toLatin1());
  };
  const QString theirs = exchange.value("manager").toObject().value("id").toString();
  if (!spake.Finish(hex("share"), id.toUtf8(), theirs.toUtf8()) ||
      !spake.PeerConfirmationIs(hex("confirm")))
    return false;
  TSealedChannel channel(spake.Ke(), true);
  SendFrame(socket, {{"type", "confirm"},
                     {"confirm", QString::fromLatin1(spake.OwnConfirmation().toHex())}});
  QByteArray plain;
  if (!channel.Open(ReadFrameBody(socket), plain) ||
      QJsonDocument::fromJson(plain).object().value("type") != "paired")
    return false;
  const QByteArray sealed = channel.Seal(QJsonDocument(QJsonObject{{"type", "confirmed"},
                                                                   {"profiles", QJsonArray{}},
                                                                   {"token", "aa"},
                                                                   {"transfers", "sealed"}})
                                             .toJson(QJsonDocument::Compact));
  QByteArray frame(4, Qt::Uninitialized);
  qToBigEndian<quint32>(static_cast<quint32>(sealed.size()), frame.data());
  socket.write(frame + sealed);
  socket.waitForBytesWritten(1000);
  return true;
}

// The window and the loopback peers it asks at start-up.
class LanManyCopiesTest : public AppTest {
 protected:
  void StartAmong(const std::vector<std::unique_ptr<TLoopbackPeer>>& peers,
                  const std::function<void(TQuillfer1&)>& configure = {}) {
    WriteSeed(QDir(Path(".")), ReceiverSeed());
    MakeWindow();
    TQuillfer1& w = *Window;
    Lan(w).LanSettings().Endpoint.DiscoveryPort = FreeLoopbackPort();
    Lan(w).LanSettings().Endpoint.DiscoveryTimeoutMs = 300;
    for (const auto& peer : peers)
      Lan(w).LanSettings().Endpoint.DiscoveryTargets.append(
          {QHostAddress(QHostAddress::LocalHost), peer->Manager.DiscoveryPort()});
    if (configure) configure(w);
    w.show();
    ASSERT_TRUE(WaitFor([&] { return Shell(w).Painted(); }));
  }

  static std::vector<std::unique_ptr<TLoopbackPeer>> Peers(int count) {
    std::vector<std::unique_ptr<TLoopbackPeer>> peers;
    for (int i = 0; i < count; ++i) {
      peers.push_back(
          std::make_unique<TLoopbackPeer>(QStringLiteral("QuillferApp1:Copy %1").arg(i)));
      peers.back()->Enable(0, {});
    }
    return peers;
  }
};

// A copy that starts pairs with every copy that answers; one that refuses (its places for the
// address are taken) is told in the status bar, and no question waits for the user, who did not
// ask for the pairing. The others are listed.
TEST_F(LanManyCopiesTest, ARefusedPairingTheUserDidNotAskIsToldWithoutAQuestion) {
  auto peers = Peers(3);
  peers[1]->Manager.Limits.MaxPairedPerAddress = 0;
  ASSERT_NO_FATAL_FAILURE(StartAmong(peers));
  ASSERT_TRUE(WaitFor([&] { return SharePage(*Window)->CMBUSERS->count() == 2; }));
  ASSERT_TRUE(WaitFor([&] { return Shell(*Window).Label9()->text().contains("did not pair"); }));
  EXPECT_EQ(Shell(*Window).Label9()->text(),
            QStringLiteral("The LAN User at 127.0.0.1 did not pair with you: too many peers are "
                           "paired from your address."));
  // Given the chance, a message would have opened by now.
  QTest::qWait(50);
  EXPECT_TRUE(TakeDialogs().empty());
}

// Copies that close together each say so at once; the user list is made anew once for all of
// them, not once for each, so that the window's work for such news stays that of one list.
TEST_F(LanManyCopiesTest, CopiesClosingTogetherRemakeTheUserListOnce) {
  auto peers = Peers(8);
  ASSERT_NO_FATAL_FAILURE(StartAmong(peers));
  QComboBox& users = *SharePage(*Window)->CMBUSERS;
  ASSERT_TRUE(WaitFor([&] { return users.count() == 8; }));
  QTest::qWait(50);
  int listed = 0;
  QObject::connect(users.model(), &QAbstractItemModel::rowsInserted,
                   [&](const QModelIndex&, int first, int last) { listed += last - first + 1; });
  peers.resize(2);  // six close before the window hears of any
  ASSERT_TRUE(WaitFor([&] { return users.count() == 2; }));
  QTest::qWait(50);
  EXPECT_EQ(listed, 2);
  EXPECT_TRUE(SharePage(*Window)->SendBtn->isEnabled());
  EXPECT_TRUE(TakeDialogs().empty());
}

// Copies killed without a word keep their pairings on the others; those whose port no longer
// takes connections give their places back, so that the copies still running pair. Copies that
// still listen keep theirs, and past them the address is refused as before.
TEST_F(LanManyCopiesTest, CopiesKilledOnOneMachineHoldNoPlaceOfTheirAddress) {
  TLoopbackPeer host(QStringLiteral("QuillferApp1:Host 1"));
  host.Manager.Limits.MaxPairedPerAddress = 3;
  host.Enable(0, {});
  const quint16 port = host.Manager.StreamPort();
  // The copies that keep running listen from the start, so that no killed copy's port is
  // taken again by one of them.
  std::vector<std::unique_ptr<QTcpServer>> running;
  for (int i = 0; i < 4; ++i) {
    running.push_back(std::make_unique<QTcpServer>());
    ASSERT_TRUE(running.back()->listen(QHostAddress::LocalHost, 0));
  }
  // Three copies pair, each listening on a port of its own, and are killed: their ports close.
  for (int i = 0; i < 3; ++i) {
    QTcpServer killed;
    ASSERT_TRUE(killed.listen(QHostAddress::LocalHost, 0));
    ASSERT_TRUE(PairAsCopyAt(port, QStringLiteral("killed-%1").arg(i), killed.serverPort()));
  }
  ASSERT_TRUE(WaitFor([&] { return host.Manager.PairedManagers().size() == 3; }));
  // The copies still running pair all the same, in the places of the killed ones.
  for (int i = 0; i < 3; ++i) {
    const QString id = QStringLiteral("running-%1").arg(i);
    EXPECT_TRUE(PairAsCopyAt(port, id, running[i]->serverPort())) << i;
    ASSERT_TRUE(WaitFor([&] { return host.Manager.IsPaired(id); })) << i;
  }
  // A fourth finds every place held by a copy that answers, and is refused.
  EXPECT_FALSE(PairAsCopyAt(port, "running-3", running[3]->serverPort()));
  QStringList paired;
  for (const TTetheringManagerInfo& m : host.Manager.PairedManagers())
    paired << m.ManagerIdentifier;
  paired.sort();
  EXPECT_EQ(paired, QStringList({"running-0", "running-1", "running-2"}));
}

}  // namespace
}  // namespace quillfer
