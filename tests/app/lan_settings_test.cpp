// The LAN pairing password and the transfer cap are the user's settings; without them the
// built-in defaults hold.
#include "app/gui/lan/lan_settings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "app/gui/main_window/main_window.h"
#include "app/gui/options_window/share_tab.h"
#include "app/platform/spake2.h"
#include "app_fixture.h"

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

 private:
  QTemporaryDir FConfig;
  QString FDefaultPath;
};

TEST_F(LanSettingsTest, WithoutSettingsTheDefaultsHold) {
  TQuillfer1& w = StartWindow();
  EXPECT_EQ(w.LAN_PASSWORD, QStringLiteral("0864"));
  EXPECT_EQ(w.LAN_MAXBYTES, 256LL * 1024 * 1024);
}

TEST_F(LanSettingsTest, SettingsReplaceTheDefaults) {
  {
    QSettings settings(QStringLiteral("Quillfer"), QStringLiteral("Quillfer"));
    settings.setValue(QStringLiteral("LAN/Password"), QStringLiteral("s3cret"));
    settings.setValue(QStringLiteral("LAN/MaxBytes"), 1024);
  }
  TQuillfer1& w = StartWindow();
  EXPECT_EQ(w.LAN_PASSWORD, QStringLiteral("s3cret"));
  EXPECT_EQ(w.LAN_MAXBYTES, 1024);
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
  EXPECT_TRUE(w.LanSettings.PasswordChosen);
  EXPECT_EQ(LanPasswordKey(w.LanSettings), TSpake2::PasswordScalar("s3cret"));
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
  EXPECT_EQ(w.TethMangr1->TrustedAddresses(),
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
    ASSERT_EQ(w.TethMangr1->TrustedAddresses(), QStringList({"10.0.0.9"}));
    QTest::mouseClick(w.ShareTab1->PasswordEdit, Qt::LeftButton);
    QTest::keyClicks(w.ShareTab1->PasswordEdit, "long walk 7");
    QTest::mouseClick(w.ShareTab1->PasswordBtn, Qt::LeftButton);
    EXPECT_TRUE(w.TethMangr1->TrustedAddresses().isEmpty());
    CloseWindow();
  }
  settings.sync();
  EXPECT_FALSE(settings.value("LAN/PairedAddresses").isValid());
  EXPECT_TRUE(StartWindow().TethMangr1->TrustedAddresses().isEmpty());
  CloseWindow();
  // Kept under 0864, started under another password.
  RememberPairedAddress(lan, QStringLiteral("10.0.0.9"));
  settings.sync();
  EXPECT_TRUE(StartWindow().TethMangr1->TrustedAddresses().isEmpty());
  CloseWindow();
  // Kept by a build that did not say under which password.
  settings.setValue("LAN/Password", "0864");
  settings.remove("LAN/PairedUnder");
  settings.sync();
  EXPECT_TRUE(StartWindow().TethMangr1->TrustedAddresses().isEmpty());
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
