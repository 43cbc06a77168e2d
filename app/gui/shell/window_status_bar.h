// The main window's status bar: the status text, the clock and, while a long work runs, its
// progress and the button that stops it.
#pragma once

#include <QStatusBar>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace quillfer {

struct TWorkPlace;

class TWindowStatusBar : public QStatusBar {
  Q_OBJECT
 public:
  explicit TWindowStatusBar(QWidget* parent);

  QLabel& Status() { return *Label9; }
  const QLabel& Status() const { return *Label9; }
  // Where a long work shows how far it is and its Cancel button (long_work.h).
  TWorkPlace WorkPlace() const;
  // Starts the clock, which then shows the time every second.
  void StartClock();

 private:
  void Timer1Timer();  // refreshes the clock

  QLabel* Label9 = nullptr;  // status text, left
  QLabel* Label3 = nullptr;  // the clock, right
  QTimer* Timer1 = nullptr;
  QProgressBar* WorkProgress = nullptr;
  QPushButton* WorkCancelBtn = nullptr;
};

}  // namespace quillfer
