/*
 * Builds the help window as a top-level child of the main window, with a toolbar, a read-only text
 * that shows one help page, and a contents list that floats over the text. A page is chosen from a
 * context (HelpPageOf), from a control (HelpPageAt), from the situation callback, or from a row of
 * the list. Open first matches the window's modality to any active modal window and then shows it.
 * A show that the program asks for runs FormShow, which places the window the first time and shows
 * the page for the situation. An event filter on the text's viewport turns presses into zoom steps
 * and drops from the list into moves of the list.
 */
#include "app/gui/help_window/help_window.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>
#include <cmath>
#include <utility>

#include "app/gui/help_window/help_texts.h"
#include "app/gui/help_window/tips_window.h"
#include "app/gui/shell/window_fit.h"
#include "app/gui/shell/window_keys.h"
#include "app/platform/exception_display.h"

namespace quillfer {

// Equations has no page of its own and falls through to page 1. A value outside the enumerators
// also gives page 1.
int HelpPageOf(THelpContext context) {
  switch (context) {
    case THelpContext::Options:
      return 9;
    case THelpContext::Sort:
      return 4;
    case THelpContext::Graphs:
      return 6;
    case THelpContext::Data:
      return 5;
    case THelpContext::Equations:
      break;
  }
  return 1;
}

THelpWin1::THelpWin1(QWidget& window, std::function<THelpContext()> situation)
    : QWidget(&window, Qt::Window), FMain(window), FSituation(std::move(situation)) {
  setWindowTitle(QStringLiteral("Help with Mirelle"));
  CloseOnEscape(*this);
  resize(650, 598);
  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(0, 0, 0, 0);
  page->setSpacing(0);
  ToolBar1 = new QToolBar(this);
  ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
  ToolBar1->setMovable(false);
  ContBtn = new QPushButton(QStringLiteral("Contents"), ToolBar1);
  ContBtn->setObjectName(QStringLiteral("ContBtn"));
  SizeBtn = new QPushButton(QStringLiteral("Reduce"), ToolBar1);
  SizeBtn->setObjectName(QStringLiteral("SizeBtn"));
  SizeBtn->setToolTip(QStringLiteral("Double Click to reduce Text Size"));
  auto* spacer = new QWidget(ToolBar1);
  spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  ToolBar1->addWidget(ContBtn);
  ToolBar1->addWidget(spacer);
  ToolBar1->addWidget(SizeBtn);
  page->addWidget(ToolBar1);
  Memo1 = new QTextEdit(this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setReadOnly(true);
  Memo1->setToolTip(QStringLiteral("Double Click to enlarge Text"));
  QFont text = Memo1->font();
  text.setPixelSize(kTextPixels);
  Memo1->setFont(text);
  // The contents list may be dropped on the text to move it out of the way.
  Memo1->setAcceptDrops(true);
  Memo1->viewport()->setAcceptDrops(true);
  page->addWidget(Memo1, 1);

  // Floats over the text.
  ListBox1 = new QListWidget(this);
  ListBox1->setObjectName(QStringLiteral("ListBox1"));
  // The list is not in the layout, so this geometry is in window coordinates and holds until
  // Memo1DragDrop moves the list.
  ListBox1->setGeometry(8, 70, 245, 151);
  ListBox1->addItems(HelpContents());
  ListBox1->setDragEnabled(true);
  ListBox1->setDragDropMode(QAbstractItemView::DragOnly);
  ListBox1->hide();

  connect(ContBtn, &QPushButton::clicked, this, Guarded(this, &THelpWin1::ContBtnClick));
  connect(SizeBtn, &QPushButton::clicked, this, Guarded(this, &THelpWin1::SizeBtnClick));
  connect(ListBox1, &QListWidget::itemClicked, this, Guarded(this, &THelpWin1::ListBox1ItemClick));
  // A QTextEdit gets its mouse and drag events on its viewport, so the filter watches the viewport
  // and not Memo1.
  Memo1->viewport()->installEventFilter(this);
  RunHandler([this] { FormCreate(); });
}

void THelpWin1::FormCreate() {}

void THelpWin1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Spontaneous shows come from the window system, as when the window is restored from a minimised
  // state. They keep the page the user had open.
  if (!event->spontaneous()) RunHandler([this] { FormShow(); });
}

bool THelpWin1::eventFilter(QObject* watched, QEvent* event) {
  if (watched != Memo1->viewport()) return QWidget::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      RunHandler([this] { Memo1Click(); });
      // The press is consumed, so the text never gets a cursor or a selection from the mouse.
      // Every press is one zoom step in.
      return true;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto* drag = static_cast<QDragMoveEvent*>(event);
      // Drags from any other source are left to the viewport's own handling.
      if (drag->source() != ListBox1) return false;
      drag->acceptProposedAction();
      return true;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      if (drop->source() != ListBox1) return false;
      // The list is a child of the window, so the drop point is mapped from viewport coordinates
      // to the window's before the list is moved there.
      const QPoint at = Memo1->viewport()->mapTo(this, drop->position().toPoint());
      RunHandler([this, at] { Memo1DragDrop(at); });
      drop->acceptProposedAction();
      return true;
    }
    default:
      return QWidget::eventFilter(watched, event);
  }
}

void THelpWin1::FormShow() {
  // Beside the main window the first time; where the user left it afterwards.
  if (!FPlaced) {
    move(FMain.geometry().topLeft() + QPoint(50, 50));
    FPlaced = true;
  }
  FitIntoScreen(*this);
  ShowContextHelp();
}

void THelpWin1::FollowModalWindow() {
  // A modal window (the Sort window) blocks input to every other window while it is open. Help
  // asked for then is shown modal over it, so that it takes input and the modal window is
  // back once help is closed; at any other time help is modeless.
  QWidget* modal = QApplication::activeModalWidget();
  // When help is itself the active modal window it counts as none, so it turns modeless.
  const Qt::WindowModality wanted = modal && modal != this ? Qt::ApplicationModal : Qt::NonModal;
  if (windowModality() == wanted) return;
  // The modality of a window on the screen changes only when it is shown again.
  if (isVisible()) hide();
  setWindowModality(wanted);
}

void THelpWin1::Open() {
  FollowModalWindow();
  show();
  raise();
  activateWindow();
}

void THelpWin1::OpenAt(THelpContext context) {
  // If the window was hidden, Open's show already displays the situation's page. The context's
  // page then replaces it.
  Open();
  ShowHelpPage(HelpPageOf(context));
}

void THelpWin1::OpenFor(const QWidget* control) {
  // A request from a control inside the help window leaves the window and its page as they are.
  if (control && control->window() == this) return;
  const int page = HelpPageAt(control);
  Open();
  // A page of 0 or less from HelpPageAt means the control has no page of its own, so the situation
  // decides.
  ShowHelpPage(page > 0 ? page : HelpPageOf(FSituation()));
}

void THelpWin1::ShowHelpPage(int page) {
  const QStringList lines = PageText(HelpLines(), HelpPages, page);
  // An empty text means the page number is out of range, and Page() then reports 0.
  FPage = lines.isEmpty() ? 0 : page;
  ShowCentredLines(Memo1, lines);
}

void THelpWin1::ShowContextHelp() { ShowHelpPage(HelpPageOf(FSituation())); }

void THelpWin1::ContBtnClick() {
  if (ListBox1->isVisible()) {
    ListBox1->hide();
    ContBtn->setText(QStringLiteral("Contents"));
  } else {
    ListBox1->show();
    ListBox1->raise();
    ContBtn->setText(QStringLiteral("Contents Off"));
  }
}

void THelpWin1::ListBox1ItemClick() {
  const int row = ListBox1->currentRow();
  // List rows count from 0 and pages from 1, so row 0 opens page 1. With no current row, page 1 is
  // shown.
  ShowHelpPage(row >= 0 ? row + 1 : 1);
}

void THelpWin1::Zoom(int step) {
  const int steps = FZoomSteps + step;
  // A step past either limit is ignored, so neither the font nor the window size changes. From 20
  // steps, one more step in does nothing.
  if (steps < kFewestSteps || steps > kMostSteps) return;
  FZoomSteps = steps;
  QFont text = Memo1->font();
  // The size is recomputed from the base size each time, so no rounding accumulates. For example,
  // at 1 step the scale is 1.1 and 16 × 1.1 = 17.6 rounds to 18 pixels. At -5 steps the text is 8
  // pixels, and at 20 steps it is 48.
  text.setPixelSize(static_cast<int>(std::lround(kTextPixels * Scale())));
  Memo1->setFont(text);
  resize(width() + 25 * step, height() + 25 * step);
}

void THelpWin1::Memo1Click() { Zoom(1); }
void THelpWin1::SizeBtnClick() { Zoom(-1); }

// The list lands 50 pixels to the right of the drop point, at the same height.
void THelpWin1::Memo1DragDrop(const QPoint& pos) { ListBox1->move(pos.x() + 50, pos.y()); }

}  // namespace quillfer
