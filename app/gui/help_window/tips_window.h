// The start-up tips window "Getting Started": five pages of tips with Back and Next. Shown
// modeless and on top at start-up when the options ask for it and on the first run; it starts
// at the first page each time it is shown.
#pragma once

#include <QWidget>

class QPushButton;
class QTextEdit;
class QToolBar;

namespace quillfer {

class TQuikStart1 : public QWidget {
  Q_OBJECT
 public:
  explicit TQuikStart1(QWidget& parent);

  QTextEdit* Memo1 = nullptr;  // the tip page shown
  QToolBar* ToolBar1 = nullptr;
  QPushButton* PrevBtn = nullptr;   // "Back"
  QPushButton* NextBtn = nullptr;   // "Next"
  QPushButton* CloseBtn = nullptr;  // "Close"
  int WkIndex = 1;                  // the tip page shown, 1 to 5

  // Memo1 := the tip page's lines; a page outside 1 to 5 leaves Memo1 empty.
  void ShowTipPage(int page);

 public slots:
  void FormShow();
  void NextBtnClick();
  void PrevBtnClick();
  void CloseBtnClick();

 protected:
  void showEvent(QShowEvent* event) override;
};

// Memo := lines, each centred.
void ShowCentredLines(QTextEdit* memo, const QStringList& lines);

}  // namespace quillfer
