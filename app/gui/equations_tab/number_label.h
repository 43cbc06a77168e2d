// A label that shows a number (after a caption such as "A = ") with as many digits as its width
// takes, so that a number is never cut or broken inside: a narrower label shows it rounded, and
// a caption too long for the label is elided.
#pragma once

#include <QLabel>

namespace quillfer {

class TNumberLabel : public QLabel {
  Q_OBJECT
 public:
  explicit TNumberLabel(QWidget* parent = nullptr);

  void SetNumber(double value, const QString& caption = QString());
  // A text that is not a number, shown elided to the width.
  void SetPlainText(const QString& text);
  bool HasNumber() const { return FHasNumber; }
  double Number() const { return FValue; }
  // What the label shows when it is wide enough.
  QString FullText() const { return FFull; }

  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void Show();

  bool FHasNumber = false;
  double FValue = 0;
  QString FCaption;
  QString FFull;
};

}  // namespace quillfer
