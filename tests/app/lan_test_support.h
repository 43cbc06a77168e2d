// Helpers of the LAN tests: free loopback ports and waiting on the event loop.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QProcess>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTreeWidget>
#include <QUdpSocket>
#include <functional>
#include <memory>

#include "app/platform/tethering.h"

namespace quillfer {

// A UDP port of the loopback address that nothing uses right now.
inline quint16 FreeLoopbackPort() {
  QUdpSocket probe;
  probe.bind(QHostAddress::LocalHost, 0);
  return probe.localPort();
}

// Runs the event loop until `done` holds or the time is up; whether it holds.
inline bool WaitFor(const std::function<bool()>& done, int timeoutMs = 10000) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > timeoutMs) return false;
    QTest::qWait(10);
  }
  return true;
}

// Clicks the check box of a tree item with the mouse, where the style draws it. The tree's
// window must be shown.
inline void ClickCheckBox(QTreeWidget& tree, QTreeWidgetItem* item) {
  tree.scrollToItem(item);
  QStyleOptionViewItem option;
  option.initFrom(tree.viewport());
  option.rect = tree.visualItemRect(item);
  option.features = QStyleOptionViewItem::HasCheckIndicator;
  const QRect box =
      tree.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &tree);
  QTest::mouseClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
}

// Looks for peers again and again, pairing with each that answers, until `count` profiles are
// paired; whether they were in time.
inline bool PairUntil(TTetheringManager& manager, int count, int timeoutMs = 30000) {
  const auto connection = QObject::connect(&manager, &TTetheringManager::EndManagersDiscovery,
                                           [&manager](const QList<TTetheringManagerInfo>& found) {
                                             for (const auto& info : found)
                                               if (!manager.IsPaired(info.ManagerIdentifier))
                                                 manager.PairManager(info);
                                             manager.DiscoverManagers();
                                           });
  manager.DiscoverManagers();
  const bool paired = WaitFor([&] { return manager.RemoteProfiles().size() >= count; }, timeoutMs);
  QObject::disconnect(connection);
  return paired;
}

#ifdef QF_QUILLFER_EXE
// Starts the program in `folder` on the loopback address: its discovery on `port`, asking the
// peers on the other ports. Its settings are its own, in the folder.
inline std::unique_ptr<QProcess> LaunchProgram(const QString& folder, quint16 port,
                                               const QList<quint16>& peers) {
  auto process = std::make_unique<QProcess>();
  process->setWorkingDirectory(folder);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("XDG_CONFIG_HOME", folder + "/config");
  process->setProcessEnvironment(env);
  QStringList arguments{"--lan-address", "127.0.0.1", "--lan-port", QString::number(port)};
  for (quint16 p : peers) arguments << "--lan-peer" << QStringLiteral("127.0.0.1:%1").arg(p);
  process->start(QStringLiteral(QF_QUILLFER_EXE), arguments);
  return process;
}
#endif

}  // namespace quillfer
