/*
 * Builds the main window's status bar: a status label on the left and a clock on the right,
 * ticking each second once StartClock runs. It also holds a progress bar and a Cancel button that
 * stay hidden until a long work takes them through WorkPlace.
 */
#include "app/gui/shell/window_status_bar.h"

#include <QDateTime>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "app/gui/shell/long_work.h"
#include "app/platform/exception_display.h"

namespace quillfer {

TWindowStatusBar::TWindowStatusBar(QWidget* parent) : QStatusBar(parent) {
  setFixedHeight(27);
  Label9 = new QLabel(QStringLiteral("."), this);
  Label9->setObjectName(QStringLiteral("Label9"));
  Label9->setTextFormat(Qt::PlainText);  // names peers and their texts
  Label3 = new QLabel(this);
  Label3->setObjectName(QStringLiteral("Label3"));
  Label3->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  QFont clock = Label3->font();
  clock.setPixelSize(14);
  Label3->setFont(clock);
  addWidget(Label9);
  addPermanentWidget(Label3);
  // A long work shows how far it is and its Cancel button here, the one part of the window that
  // takes the user's input while it runs.
  WorkProgress = new QProgressBar(this);
  WorkProgress->setObjectName(QStringLiteral("WorkProgress"));
  WorkProgress->setFixedWidth(320);
  // Both stay hidden here; the long work shows them only while it runs.
  WorkProgress->hide();
  WorkCancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
  WorkCancelBtn->setObjectName(QStringLiteral("WorkCancelBtn"));
  WorkCancelBtn->setToolTip(QStringLiteral("Stop this work; files are left as they were"));
  WorkCancelBtn->hide();
  // Normal widgets follow the status label on the left, while the permanent clock stays at the
  // right edge.
  addWidget(WorkProgress);
  addWidget(WorkCancelBtn);

  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(1000);
  connect(Timer1, &QTimer::timeout, this, Guarded(this, &TWindowStatusBar::Timer1Timer));
}

TWorkPlace TWindowStatusBar::WorkPlace() const { return {WorkProgress, WorkCancelBtn}; }

// The clock label stays empty until the first tick, one second after the timer starts.
void TWindowStatusBar::StartClock() { Timer1->start(); }

void TWindowStatusBar::Timer1Timer() {
  const QDateTime now = QDateTime::currentDateTime();
  const QLocale locale;
  // A default QLocale follows the application's locale, so the text is its short date, then a
  // space, then its long time.
  Label3->setText(locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                  locale.toString(now.time(), QLocale::LongFormat));
}

}  // namespace quillfer
