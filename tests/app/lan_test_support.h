// Helpers of the LAN tests: free loopback ports and waiting on the event loop.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTest>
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

}  // namespace quillfer
