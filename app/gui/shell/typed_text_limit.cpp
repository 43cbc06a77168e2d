#include "app/gui/shell/typed_text_limit.h"

#include <QLineEdit>
#include <QValidator>

#include "app/platform/dialog_service.h"
#include "app/platform/text_fit.h"

namespace quillfer {

namespace {

// Refuses a text longer than the field; QLineEdit's own maximum length would cut a pasted text,
// possibly through a character.
class TLengthValidator : public QValidator {
 public:
  TLengthValidator(int size, QObject* parent) : QValidator(parent), FSize(size) {}
  State validate(QString& input, int&) const override {
    return TextFits(input, FSize) ? Acceptable : Invalid;
  }

 private:
  int FSize;
};

}  // namespace

void LimitTypedText(QLineEdit* edit, int size, const QString& caption) {
  edit->setMaxLength(32767);  // the validator limits, with a word
  edit->setValidator(new TLengthValidator(size, edit));
  QObject::connect(edit, &QLineEdit::inputRejected, edit, [size, caption] {
    Dialogs().MessageDlg(TextTooLongMessage(caption, size), TMsgDlgType::mtWarning, mbOK);
  });
}

}  // namespace quillfer
