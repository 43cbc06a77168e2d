#include "app/gui/shell/long_work.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>
#include <exception>

#include "app/gui/shell/window_services.h"
#include "app/platform/app_exceptions.h"
#include "app/platform/row_progress.h"

namespace quillfer {

namespace {

constexpr int kBarSteps = 1000;
// The bar starts a little before its zero, so that a work just begun already fills a chunk of it
// that can be seen in every style (a thousandth of the bar is narrower than a pixel, and a long
// run takes seconds to fill one percent); its text says how far the work truly is.
constexpr int kBarLead = 20;

}  // namespace

// What the works of one outermost work share: its clock, the places its progress shows in,
// whether the user cancelled, and the hold on the user's other input.
class TLongWork::TRoot : public QObject {
 public:
  TRoot(const TMainWorkPlace& main, const TWorkPlace& extra) : W(main) {
    FPlaces.push_back(W.Place);
    if (extra.Bar || extra.Cancel) FPlaces.push_back(extra);
    for (const TWorkPlace& p : FPlaces)
      if (p.Cancel)
        FConnections.push_back(connect(p.Cancel, &QAbstractButton::clicked, this, [this] {
          if (Stoppable()) Cancelled = true;
        }));
    qApp->installEventFilter(this);
    FPreviousListener = SetRowListener([](qint64 done, qint64 total) {
      if (FInnermost) FInnermost->Step(done, total);
    });
    Clock.start();
  }
  ~TRoot() override {
    qApp->removeEventFilter(this);
    SetRowListener(std::move(FPreviousListener));
    for (const QMetaObject::Connection& c : FConnections) disconnect(c);
    if (Shown) {
      for (const TWorkPlace& p : FPlaces) {
        if (p.Bar) p.Bar->hide();
        if (p.Cancel) p.Cancel->hide();
      }
      if (FDisabledTabs && W.Controls) W.Controls->setEnabled(true);
    }
  }

  void Show(const QString& what) {
    Shown = true;
    for (const TWorkPlace& p : FPlaces) {
      if (p.Bar) {
        p.Bar->setRange(-kBarLead, kBarSteps);
        p.Bar->show();
      }
      if (p.Cancel) {
        p.Cancel->setEnabled(Holds == 0);
        p.Cancel->show();
      }
    }
    Describe(what);
    // The window's controls look as unavailable as they are while the work runs.
    FDisabledTabs = W.Controls && W.Controls->isEnabled();
    if (FDisabledTabs) W.Controls->setEnabled(false);
  }
  void Describe(const QString& what) {
    FWhat = what;
    Label();
  }
  void Hold(int change) {
    Holds += change;
    if (Shown)
      for (const TWorkPlace& p : FPlaces)
        if (p.Cancel) p.Cancel->setEnabled(Holds == 0);
  }
  void ShowFraction(double fraction) {
    fraction = std::clamp(fraction, 0.0, 1.0);
    const int value = static_cast<int>(fraction * kBarSteps);
    for (const TWorkPlace& p : FPlaces)
      if (p.Bar && p.Bar->value() != value) p.Bar->setValue(value);
    if (const int percent = static_cast<int>(fraction * 100); percent != FPercent) {
      FPercent = percent;
      Label();
    }
  }

  // Whether Cancel and a close stop the work now: not while a stretch of it must run to its end.
  bool Stoppable() const { return Holds == 0 && !RowsHeld(); }

  const TMainWorkPlace W;
  QPointer<QWidget> Closing;  // the window the user closed while the work ran
  QElapsedTimer Clock;
  qint64 NextPump = 0;
  bool Shown = false;
  bool Cancelled = false;
  int Holds = 0;  // THold objects alive: the work cannot be stopped

 protected:
  // The user's input reaches only the Cancel buttons while the work runs; closing a window, or
  // Escape, asks the work to stop instead.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    // A question or a message the work shows takes its answer.
    if (const QWidget* modal = QApplication::activeModalWidget();
        modal && widget->window() == modal->window())
      return false;
    switch (event->type()) {
      case QEvent::Close: {
        if (widget != W.Window && !(event->spontaneous() && widget->isWindow())) return false;
        if (Stoppable()) Cancelled = true;
        Closing = widget;
        event->ignore();
        return true;
      }
      case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && Stoppable())
          Cancelled = true;
        return true;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::KeyRelease:
      case QEvent::Wheel:
      case QEvent::ContextMenu:
      case QEvent::Shortcut:
      case QEvent::ShortcutOverride:
      case QEvent::TouchBegin:
      case QEvent::TouchUpdate:
      case QEvent::TouchEnd:
        for (const TWorkPlace& p : FPlaces)
          if (watched == p.Cancel) return false;
        return true;
      default:
        return false;
    }
  }

 private:
  // The bar's text: the description and how far the work is, in percent.
  void Label() {
    for (const TWorkPlace& p : FPlaces) {
      if (!p.Bar) continue;
      const QString percent = p.Bar->locale().toString(FPercent) + QLatin1Char('%');
      p.Bar->setFormat(FWhat.isEmpty() ? percent : FWhat + QStringLiteral("  ") + percent);
    }
  }

  std::vector<TWorkPlace> FPlaces;
  std::vector<QMetaObject::Connection> FConnections;
  QString FWhat;
  int FPercent = 0;
  TRowListener FPreviousListener;
  bool FDisabledTabs = false;
};

TLongWork::TLongWork(TWindowServices& window, const QString& what, const TWorkPlace& extra)
    : FOuter(FInnermost), FWhat(what) {
  if (FOuter) {
    FRoot = FOuter->FRoot;
    FLow = FPartLow = FOuter->FPartLow;
    FHigh = FPartHigh = FOuter->FPartHigh;
    FFraction = FLow;
    if (FWhat.isEmpty()) FWhat = FOuter->FWhat;
    if (FRoot->Shown) FRoot->Describe(FWhat);
  } else {
    FRoot = new TRoot(window.WorkPlace(), extra);
    // The windows answer from the start; the progress shows once the work has run a moment.
    FRoot->NextPump = std::min(ShowAfterMs, AnswerEveryMs);
  }
  FInnermost = this;
}

TLongWork::~TLongWork() {
  FInnermost = FOuter;
  if (FOuter) {
    FOuter->FFraction = std::max(FOuter->FFraction, FHigh);
    if (FRoot->Shown) FRoot->Describe(FOuter->FWhat);
    return;
  }
  // A close is carried out once the work has ended, asking what a close asks, rather than lost:
  // the work it stopped has left every file as it was, and one it could not stop (held, or
  // asked too late) has run to its end.
  const QPointer<QWidget> closing = FRoot->Closing;
  delete FRoot;
  if (closing) QTimer::singleShot(0, closing, [closing] { closing->close(); });
}

void TLongWork::Step(qint64 done, qint64 total) {
  if (total > 0)
    FFraction =
        FPartLow + (FPartHigh - FPartLow) * std::clamp(static_cast<double>(done) / total, 0.0, 1.0);
  if (FRoot->Cancelled && FRoot->Stoppable())
    Stop();
  else if (FRoot->Clock.elapsed() >= FRoot->NextPump)
    Pump();
}

void TLongWork::Stop() {
  // Every step after Cancel raises, so that a stop caught on the way still ends the work; a
  // step reached while the stop unwinds (a destructor putting things back) does not.
  if (std::uncaught_exceptions() > 0) return;
  throw EAbort();
}

void TLongWork::Part(int index, int parts, const QString& what) {
  parts = std::max(parts, 1);
  FPartLow = FLow + (FHigh - FLow) * index / parts;
  FPartHigh = FLow + (FHigh - FLow) * (index + 1) / parts;
  FFraction = FPartLow;
  if (!what.isEmpty()) {
    FWhat = what;
    if (FRoot->Shown) FRoot->Describe(FWhat);
  }
}

void TLongWork::Pump() {
  TRoot& root = *FRoot;
  if (!root.Shown && root.Clock.elapsed() >= ShowAfterMs) root.Show(FWhat);
  if (root.Shown) root.ShowFraction(FFraction);
  QApplication::processEvents();
  // Repaints asked for while the events were handled (a clock's new text) are made now, not
  // at the next answer.
  QApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
  root.NextPump = root.Clock.elapsed() + AnswerEveryMs;
  if (root.Cancelled && root.Stoppable()) Stop();
}

TLongWork::THold::THold() : FRoot(FInnermost ? FInnermost->FRoot : nullptr) {
  if (FRoot) FRoot->Hold(+1);
}

TLongWork::THold::~THold() {
  if (FRoot) FRoot->Hold(-1);
}

bool TLongWork::CancelRequested() { return FInnermost && FInnermost->FRoot->Cancelled; }

}  // namespace quillfer
