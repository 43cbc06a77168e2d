// Keys every window of the program answers: Escape closes a window as it closes a dialog, and
// F1 opens the help page of the control that has the focus.
#pragma once

#include <QObject>

class QAbstractButton;
class QWidget;

namespace quillfer {

// Escape in the window, unless a control of it takes the key itself (an open list, a cell
// being edited), presses `cancel` when it is given and enabled, else closes the window as its
// close box does.
void CloseOnEscape(QWidget& window, QAbstractButton* cancel = nullptr);

// The help page (1 to 10) of a control and of everything inside it.
void SetHelpPage(QWidget& control, int page);
// The page of the control or of the nearest of its containers that has one; 0 for none.
int HelpPageAt(const QWidget* control);

// F1 anywhere in the program asks for the help of the widget that has the focus (or of the
// active window when none has).
class TF1Help : public QObject {
  Q_OBJECT
 public:
  explicit TF1Help(QObject* parent);

 signals:
  void HelpWanted(QWidget* focus);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace quillfer
