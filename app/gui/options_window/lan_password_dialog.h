// The question that comes before this copy first connects or shares while the user never chose
// a LAN password: type one, let the copy make a strong one (shown so that it can be typed on the
// other computer), or keep the old shared one so that copies still on it pair.
#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace quillfer {

// Both computers need the same password.
extern const char kSamePasswordNote[];
// The password copies used before the user chose one.
extern const char kOldLanPassword[];

// A password hard to guess: 16 letters and digits drawn by the system's generator, in groups of
// four for typing.
QString MakeStrongPassword();
// Whether a typed password is to be set: one of fewer than 8 characters is guessed in minutes
// by anyone on the network, which the user is told before it is set; false when the user
// declines.
bool AcceptTypedPassword(const QString& password);

class TLanPasswordDialog : public QDialog {
  Q_OBJECT
 public:
  explicit TLanPasswordDialog(QWidget* parent = nullptr);

  QLineEdit* PasswordEdit = nullptr;  // shown as dots
  QPushButton* SetBtn = nullptr;      // takes the typed password
  QPushButton* MakeBtn = nullptr;     // makes a strong one and shows it
  QPushButton* KeepBtn = nullptr;     // keeps the old shared password
  QLabel* MadeLabel = nullptr;        // the password made, to type on the other computer

  // The password chosen once the dialog was accepted.
  QString Password() const { return FPassword; }

 private:
  QString FPassword;
};

}  // namespace quillfer
