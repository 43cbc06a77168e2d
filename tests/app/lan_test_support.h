// Helpers of the LAN tests: free loopback ports and waiting on the event loop.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTreeWidget>
#include <QUdpSocket>
#include <functional>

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

}  // namespace quillfer
