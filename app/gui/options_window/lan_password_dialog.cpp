/*
 * Builds the LAN password dialog and the two checks it relies on. A typed password passes a length
 * check, and one that is too short needs the user's Yes. A made password is drawn from an alphabet
 * without look-alike characters and shown for typing elsewhere. The old shared password is kept
 * only after a warning. Each path the user confirms stores its password in FPassword and accepts
 * the dialog, while Cancel rejects it and leaves FPassword untouched.
 */
#include "app/gui/options_window/lan_password_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QVBoxLayout>

#include "app/platform/dialog_service.h"

namespace quillfer {

const char kSamePasswordNote[] = "Both computers need the same password to pair.";
const char kOldLanPassword[] = "0864";

// Eight characters or more pass without a question. A shorter password returns whether the user
// answered Yes to the warning.
bool AcceptTypedPassword(const QString& password) {
  constexpr int kShortest = 8;
  if (password.size() >= kShortest) return true;
  return Dialogs().MessageDlg(
             QStringLiteral("This password has fewer than %1 characters: anyone on the network "
                            "can guess it in a few minutes. Set it all the same?")
                 .arg(kShortest),
             TMsgDlgType::mtWarning, mbYes | mbNo) == TModalResult::mrYes;
}

// Draws 16 characters, each taken uniformly by the system generator from the 31 in the alphabet
// (23 letters without i, l and o, and the digits 2 to 9). The result is 19 characters in the shape
// xxxx-xxxx-xxxx-xxxx.
QString MakeStrongPassword() {
  // No letters that read alike (0/o, 1/l/i) when typed from the screen.
  static const QString kAlphabet = QStringLiteral("abcdefghjkmnpqrstuvwxyz23456789");
  QString password;
  for (int i = 0; i < 16; ++i) {
    // Because i > 0 is required, a dash goes only before positions 4, 8 and 12, never at the start
    // or the end.
    if (i > 0 && i % 4 == 0) password += QLatin1Char('-');
    password +=
        kAlphabet.at(static_cast<qsizetype>(QRandomGenerator::system()->bounded(kAlphabet.size())));
  }
  return password;
}

TLanPasswordDialog::TLanPasswordDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("LAN Password"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(
      QStringLiteral("Choose the password with which this computer pairs with other users on "
                     "the LAN. %1")
          .arg(QLatin1String(kSamePasswordNote)),
      this));
  PasswordEdit = new QLineEdit(this);
  PasswordEdit->setEchoMode(QLineEdit::Password);
  layout->addWidget(PasswordEdit);
  MadeLabel = new QLabel(this);
  // Plain text that can be selected, so the made password is shown exactly as it is and can be
  // copied by mouse.
  MadeLabel->setTextFormat(Qt::PlainText);
  MadeLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
  MadeLabel->hide();
  layout->addWidget(MadeLabel);
  auto* buttons = new QHBoxLayout;
  SetBtn = new QPushButton(QStringLiteral("Set"), this);
  SetBtn->setDefault(true);
  MakeBtn = new QPushButton(QStringLiteral("Make a Strong One"), this);
  KeepBtn = new QPushButton(QStringLiteral("Keep the Old Password"), this);
  KeepBtn->setToolTip(QStringLiteral("Pair with copies that still use the old shared password"));
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  for (QPushButton* b : {SetBtn, MakeBtn, KeepBtn, cancel}) buttons->addWidget(b);
  layout->addLayout(buttons);

  connect(SetBtn, &QPushButton::clicked, this, [this] {
    // An empty field does nothing. If the user declines the short-password warning, the dialog
    // stays open with the text as typed.
    if (PasswordEdit->text().isEmpty() || !AcceptTypedPassword(PasswordEdit->text())) return;
    FPassword = PasswordEdit->text();
    accept();
  });
  // The password made is shown once here, to be typed on the other computer, and set.
  connect(MakeBtn, &QPushButton::clicked, this, [this] {
    // The made password fills the edit, so Set then takes it through AcceptTypedPassword, where
    // its 19 characters pass without a question. MakeBtn is disabled after one use, so the label
    // keeps showing the password first put in the field.
    PasswordEdit->setText(MakeStrongPassword());
    MadeLabel->setText(
        QStringLiteral("Type this password on the other computer: %1").arg(PasswordEdit->text()));
    MadeLabel->show();
    MakeBtn->setEnabled(false);
  });
  // The old password is the same in every copy, so anyone who has the program knows it: the
  // user keeps it knowingly, for peers that still use it.
  connect(KeepBtn, &QPushButton::clicked, this, [this] {
    // Only an explicit Yes keeps the old password. Any other answer returns and leaves the dialog
    // open.
    if (Dialogs().MessageDlg(
            QStringLiteral("The old password is the same on every copy of Quillfer: anyone on the "
                           "network who has the program can pair with this computer. Keep it "
                           "all the same?"),
            TMsgDlgType::mtWarning, mbYes | mbNo) != TModalResult::mrYes)
      return;
    FPassword = QLatin1String(kOldLanPassword);
    accept();
  });
  // Cancel closes the dialog without setting FPassword, so Password() gives what it held before.
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

}  // namespace quillfer
