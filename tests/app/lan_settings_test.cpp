// The LAN pairing password and the transfer cap are the user's settings; without them the
// built-in defaults hold.
#include "app/gui/lan/lan_settings.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "app/gui/main_window/main_window.h"
#include "app/gui/options_window/share_tab.h"
#include "app/platform/gui/spake2.h"
#include "app/platform/peer_text.h"
#include "app_fixture.h"
#include "drivers/lan_driver.h"
#include "drivers/share_page_driver.h"
#include "drivers/window_shell_driver.h"
#include "lan_test_support.h"

namespace quillfer {
namespace {

class LanSettingsTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    FDefaultPath = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, FConfig.path());
  }
  void TearDown() override {
    AppTest::TearDown();
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, FDefaultPath);
  }

  // A copy whose network is on, answering pairing under the password the settings hold; the
  // port it answers on.
  quint16 StartAnswering() {
    TQuillfer1& w = StartWindow();
    QTest::mouseClick(SharePage(w)->ConnectBtn, Qt::LeftButton);
    EXPECT_TRUE(Lan(w).TethMangr1()->Enabled());
    return Lan(w).TethMangr1()->StreamPort();
  }

 private:
  QTemporaryDir FConfig;
  QString FDefaultPath;
};

TEST_F(LanSettingsTest, WithoutSettingsTheDefaultsHold) {
  TQuillfer1& w = StartWindow();
  EXPECT_EQ(Lan(w).LanSettings().Password, QStringLiteral("0864"));
  EXPECT_EQ(Lan(w).LanSettings().MaxBytes, 256LL * 1024 * 1024);
}

TEST_F(LanSettingsTest, SettingsReplaceTheDefaults) {
  {
    QSettings settings(QStringLiteral("Quillfer"), QStringLiteral("Quillfer"));
    settings.setValue(QStringLiteral("LAN/Password"), QStringLiteral("s3cret"));
    settings.setValue(QStringLiteral("LAN/MaxBytes"), 1024);
  }
  TQuillfer1& w = StartWindow();
  EXPECT_EQ(Lan(w).LanSettings().Password, QStringLiteral("s3cret"));
  EXPECT_EQ(Lan(w).LanSettings().MaxBytes, 1024);
}

// The settings never hold the password in clear: a clear one of older settings is turned into
// its pairing key at the start, a later start works from the key alone, and only the user may
// read the file.
TEST_F(LanSettingsTest, ThePasswordIsKeptAsItsPairingKeyInAFileOnlyTheUserReads) {
  const QString file = QSettings(QStringLiteral("Quillfer"), QStringLiteral("Quillfer")).fileName();
  {
    QSettings settings(QStringLiteral("Quillfer"), QStringLiteral("Quillfer"));
    settings.setValue("LAN/Password", "s3cret");
  }
  QFile::setPermissions(file,
                        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
  StartWindow();
  CloseWindow();
  QFile stored(file);
  ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
  const QByteArray text = stored.readAll();
  EXPECT_FALSE(text.contains("s3cret")) << text.toStdString();
  EXPECT_TRUE(text.contains(TSpake2::PasswordScalar("s3cret").toHex())) << text.toStdString();
  EXPECT_EQ(QFile::permissions(file) & ~(QFile::ExeOwner | QFile::ExeUser),
            QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
  TQuillfer1& w = StartWindow();
  EXPECT_TRUE(Lan(w).LanSettings().PasswordChosen);
  EXPECT_EQ(LanPasswordKey(Lan(w).LanSettings()), TSpake2::PasswordScalar("s3cret"));
}

// The addresses that paired are kept in the settings, newest last and only so many of them,
// and a window started later hears them as paired ones.
TEST_F(LanSettingsTest, PairedAddressesAreKeptAcrossStarts) {
  TLanSettings lan;
  lan.PairedAddressesKept = 4;
  for (const char* address : {"10.0.0.1", "10.0.0.2", "10.0.0.3", "10.0.0.4", "10.0.0.5"})
    RememberPairedAddress(lan, QLatin1String(address));
  RememberPairedAddress(lan, QStringLiteral("10.0.0.3"));  // again: it moves to the end
  const QStringList kept = QSettings(QStringLiteral("Quillfer"), QStringLiteral("Quillfer"))
                               .value("LAN/PairedAddresses")
                               .toStringList();
  EXPECT_EQ(kept, QStringList({"10.0.0.2", "10.0.0.4", "10.0.0.5", "10.0.0.3"}));
  TQuillfer1& w = StartWindow();
  EXPECT_EQ(Lan(w).TethMangr1()->TrustedAddresses(),
            QStringList({"10.0.0.2", "10.0.0.3", "10.0.0.4", "10.0.0.5"}));
}

// Pairings are kept under the password they were made with: a new password on the Share tab
// forgets them at once and at the next start, and so does a start under another password or
// with pairings a build kept without saying under which password.
TEST_F(LanSettingsTest, PairedAddressesAreForgottenWithThePasswordTheyWereMadeUnder) {
  QSettings settings(QStringLiteral("Quillfer"), QStringLiteral("Quillfer"));
  settings.setValue("LAN/Password", "0864");
  TLanSettings lan;
  RememberPairedAddress(lan, QStringLiteral("10.0.0.9"));
  settings.sync();
  {
    TQuillfer1& w = StartWindow();
    ASSERT_EQ(Lan(w).TethMangr1()->TrustedAddresses(), QStringList({"10.0.0.9"}));
    QTest::mouseClick(SharePage(w)->PasswordEdit, Qt::LeftButton);
    QTest::keyClicks(SharePage(w)->PasswordEdit, "long walk 7");
    QTest::mouseClick(SharePage(w)->PasswordBtn, Qt::LeftButton);
    EXPECT_TRUE(Lan(w).TethMangr1()->TrustedAddresses().isEmpty());
    CloseWindow();
  }
  settings.sync();
  EXPECT_FALSE(settings.value("LAN/PairedAddresses").isValid());
  EXPECT_TRUE(Lan(StartWindow()).TethMangr1()->TrustedAddresses().isEmpty());
  CloseWindow();
  // Kept under 0864, started under another password.
  RememberPairedAddress(lan, QStringLiteral("10.0.0.9"));
  settings.sync();
  EXPECT_TRUE(Lan(StartWindow()).TethMangr1()->TrustedAddresses().isEmpty());
  CloseWindow();
  // Kept by a build that did not say under which password.
  settings.setValue("LAN/Password", "0864");
  settings.remove("LAN/PairedUnder");
  settings.sync();
  EXPECT_TRUE(Lan(StartWindow()).TethMangr1()->TrustedAddresses().isEmpty());
}

QHostAddress Loopback(int host) { return QHostAddress(QStringLiteral("127.0.0.%1").arg(host)); }

// One pairing try from that loopback address: the reason it was refused ("wrong password", "too
// many wrong passwords", ...), "paired" when it paired; workBits receives the work asked.
QString Guess(quint16 port, int host, const QByteArray& password, int* workBits = nullptr) {
  QTcpSocket s;
  if (!ConnectFrom(s, Loopback(host), port)) return QStringLiteral("no connection");
  const QJsonObject reply = TryPairing(s, QStringLiteral("g%1").arg(host), password,
                                       QStringLiteral("QuillferApp1:G"), nullptr, true, workBits);
  return reply.value("type") == "paired" ? QStringLiteral("paired")
                                         : reply.value("reason").toString().section(';', 0, 0);
}

// A stranger who spent the allowances gets no fresh ones by a restart of the copy it guesses
// at: its own pause and the network's spent allowance hold in the copy started next. The
// history is written a while after the guesses and at the close, not for each guess, and holds
// no secret.
TEST_F(LanSettingsTest, AGuessersPauseAndTheSpentAllowanceOutlastARestart) {
  QSettings settings(QStringLiteral("Quillfer"), QStringLiteral("Quillfer"));
  settings.setValue("LAN/Password", "0864");
  settings.sync();
  quint16 port = StartAnswering();
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Guess(port, 2, "0000"), "wrong password") << i;
  settings.sync();
  EXPECT_FALSE(settings.contains("LAN/GuessingHistory"));
  // With the five of that address, the network's twenty.
  for (int host = 3; host < 18; ++host) EXPECT_EQ(Guess(port, host, "0000"), "wrong password");
  CloseWindow();
  settings.sync();
  const QString kept = settings.value("LAN/GuessingHistory").toString();
  EXPECT_TRUE(kept.contains("127.0.0.2"));
  EXPECT_FALSE(kept.contains(TSpake2::PasswordScalar("0864").toHex()));

  port = StartAnswering();
  EXPECT_EQ(Guess(port, 2, "0864"), "too many wrong passwords");
  int bits = 0;
  EXPECT_EQ(Guess(port, 40, "0000", &bits), "wrong password");
  EXPECT_GT(bits, 0);
  TakeDialogs();
}

// What is kept is judged before it is taken: a damaged history is ignored, and of a readable
// one the entries no run could have left (a pause beyond the longest, times far ahead, no
// address) are left out while the sound ones hold.
TEST_F(LanSettingsTest, ADamagedOrAbsurdGuessingHistoryIsLeftOut) {
  QSettings settings(QStringLiteral("Quillfer"), QStringLiteral("Quillfer"));
  settings.setValue("LAN/Password", "0864");
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  const auto entry = [](const QString& address, qint64 count, qint64 until, qint64 last) {
    return QStringLiteral(R"({"address":"%1","count":%2,"refusedUntil":%3,"lastAt":%4})")
        .arg(address)
        .arg(count)
        .arg(until)
        .arg(last);
  };
  const qint64 year = 365LL * 24 * 3600 * 1000;
  // Each history, and whether 127.0.0.2, paused soundly in the readable ones, is still refused.
  const std::vector<std::pair<QString, bool>> histories{
      {"not a history {", false},
      {R"({"addresses":5,"recent":"x","globalPauseUntil":"soon"})", false},
      {QStringLiteral(R"({"addresses":[%1,%2,%3,%4,%5]})")
           .arg(entry("127.0.0.1", 9, now + year, now),
                entry("127.0.0.1", 9, now + year, now + year),
                entry("no address", 9, now + 60000, now), entry("127.0.0.1", -3, now + 60000, now),
                entry("127.0.0.2", 5, now + 60000, now)),
       true},
      {QStringLiteral(R"({"addresses":[%1],"recent":[%2],"globalPauseUntil":%3})")
           .arg(entry("127.0.0.2", 5, now + 60000, now),
                QStringList(40, QString::number(now + year)).join(','),
                QString::number(now + year)),
       true},
  };
  int newcomer = 10;  // an address that never paired nor guessed
  for (const auto& [history, refused] : histories) {
    settings.setValue("LAN/GuessingHistory", history);
    settings.sync();
    const quint16 port = StartAnswering();
    int bits = -1;
    EXPECT_EQ(Guess(port, ++newcomer, "0864", &bits), "paired") << history.toStdString();
    EXPECT_EQ(bits, 0) << history.toStdString();
    EXPECT_EQ(Guess(port, 2, "0864"), refused ? "too many wrong passwords" : "paired")
        << history.toStdString();
    CloseWindow();
  }
}

// Someone guessing the password is told in the status bar in plain words: the address it came
// from, how many in a row, and when; nothing of what the guesser made up.
TEST_F(LanSettingsTest, SomeoneGuessingIsToldInTheStatusBar) {
  QSettings settings(QStringLiteral("Quillfer"), QStringLiteral("Quillfer"));
  settings.setValue("LAN/Password", "0864");
  settings.sync();
  const quint16 port = StartAnswering();
  QTcpSocket s;
  ASSERT_TRUE(ConnectFrom(s, Loopback(5), port));
  TryPairing(s, QStringLiteral("g\u202E\n<b>x</b>"), "0000");
  const QString status = Shell(*Window).Label9()->text();
  EXPECT_TRUE(
      status.startsWith("A LAN User at 127.0.0.5 gave a wrong password when pairing (1 in "
                        "a row) at "))
      << status.toStdString();
  EXPECT_EQ(status, PrintableText(status));
  EXPECT_FALSE(status.contains("<b>"));
  TakeDialogs();
}

// A wrong password told gives way once that address pairs with the right one: left standing,
// it would read as a pairing still failing.
TEST_F(LanSettingsTest, AWrongPasswordToldGivesWayWhenThatAddressPairs) {
  QSettings settings(QStringLiteral("Quillfer"), QStringLiteral("Quillfer"));
  settings.setValue("LAN/Password", "0864");
  settings.sync();
  const quint16 port = StartAnswering();
  const auto status = [this] { return Shell(*Window).Label9()->text(); };
  EXPECT_EQ(Guess(port, 5, "0000"), "wrong password");
  EXPECT_EQ(Guess(port, 6, "0000"), "wrong password");
  ASSERT_TRUE(status().startsWith("A LAN User at 127.0.0.6 gave a wrong password"));
  EXPECT_EQ(Guess(port, 6, "0864"), "paired");
  EXPECT_TRUE(WaitFor([&] { return status() == "Paired with the LAN User at 127.0.0.6."; }))
      << status().toStdString();
  TakeDialogs();
}

// A stranger guessing from many addresses interrupts the user once, not once per address: the
// rest is counted in the status bar, with the totals of the last minute.
TEST_F(LanSettingsTest, GuessesFromManyAddressesInterruptOnceAndAreCountedInTheStatusBar) {
  QSettings settings(QStringLiteral("Quillfer"), QStringLiteral("Quillfer"));
  settings.setValue("LAN/Password", "0864");
  settings.sync();
  const quint16 port = StartAnswering();
  for (int host = 2; host < 14; ++host) EXPECT_EQ(Guess(port, host, "0000"), "wrong password");
  EXPECT_EQ(Guess(port, 2, "0000"), "wrong password");
  QTest::qWait(50);
  const auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(shown.front().Text.startsWith("A LAN User at 127.0.0.2 gave a wrong password"));
  const QString status = Shell(*Window).Label9()->text();
  EXPECT_TRUE(
      status.startsWith("A LAN User at 127.0.0.2 gave a wrong password when pairing (2 in "
                        "a row) at "))
      << status.toStdString();
  EXPECT_TRUE(status.endsWith(" 13 wrong passwords from 12 addresses in the last minute."))
      << status.toStdString();
}

// Every test of the program runs on settings of its own: a window's settings are neither
// read from nor written to the user's.
TEST(SettingsIsolation, WindowTestsNeverTouchTheUsersSettings) {
  const QString file = QSettings(QStringLiteral("Quillfer"), QStringLiteral("Quillfer")).fileName();
  EXPECT_TRUE(file.startsWith(QDir::tempPath())) << file.toStdString();
  EXPECT_FALSE(file.startsWith(QDir::homePath() + QStringLiteral("/.config")))
      << file.toStdString();
}

}  // namespace
}  // namespace quillfer
