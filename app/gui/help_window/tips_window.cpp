/*
 * Builds the "Getting Started" tips window: a toolbar with Back, Next and Close, above a read-only
 * text that shows one tip page. Every show the program asks for restarts at page 1. Next wraps
 * from the last page to the first, and Back stops at the first. ShowCentredLines is also used by
 * the help window to show its pages.
 */
#include "app/gui/help_window/tips_window.h"

#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

#include "app/gui/help_window/help_texts.h"
#include "app/gui/shell/window_fit.h"
#include "app/gui/shell/window_keys.h"
#include "app/platform/exception_display.h"

namespace quillfer {

void ShowCentredLines(QTextEdit* memo, const QStringList& lines) {
  // Clearing first means an empty list leaves the memo empty instead of keeping the previous page.
  memo->clear();
  if (lines.isEmpty()) return;
  // Each line becomes its own block. Merging a centred format over the whole document centres
  // every block and leaves the rest of each block's format as it was.
  memo->setPlainText(lines.join(QLatin1Char('\n')));
  QTextCursor cursor(memo->document());
  cursor.select(QTextCursor::Document);
  QTextBlockFormat centred;
  centred.setAlignment(Qt::AlignHCenter);
  cursor.mergeBlockFormat(centred);
}

TQuikStart1::TQuikStart1(QWidget& parent)
    : QWidget(&parent, Qt::Window | Qt::WindowStaysOnTopHint) {
  setWindowTitle(QStringLiteral("Getting Started"));
  resize(646, 418);
  KeepOnScreen(*this);
  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(0, 0, 0, 0);
  page->setSpacing(0);
  ToolBar1 = new QToolBar(this);
  ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
  ToolBar1->setMovable(false);
  // Every toolbar button gets the style's standard icon at 25 × 25 and a minimum size of 85 × 25.
  const auto button = [this](const QString& text, QStyle::StandardPixmap picture) {
    auto* b = new QPushButton(style()->standardIcon(picture), text, ToolBar1);
    b->setIconSize(QSize(25, 25));
    b->setMinimumSize(85, 25);
    return b;
  };
  PrevBtn = button(QStringLiteral("Back"), QStyle::SP_ArrowBack);
  PrevBtn->setObjectName(QStringLiteral("PrevBtn"));
  NextBtn = button(QStringLiteral("Next"), QStyle::SP_ArrowForward);
  NextBtn->setObjectName(QStringLiteral("NextBtn"));
  CloseBtn = button(QStringLiteral("Close"), QStyle::SP_DialogCloseButton);
  CloseBtn->setObjectName(QStringLiteral("CloseBtn"));
  auto* spacer = new QWidget(ToolBar1);
  spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  ToolBar1->addWidget(PrevBtn);
  ToolBar1->addWidget(NextBtn);
  ToolBar1->addWidget(spacer);
  ToolBar1->addWidget(CloseBtn);
  page->addWidget(ToolBar1);
  Memo1 = new QTextEdit(this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setReadOnly(true);
  QFont text = Memo1->font();
  text.setPixelSize(16);
  Memo1->setFont(text);
  page->addWidget(Memo1, 1);

  connect(PrevBtn, &QPushButton::clicked, this, Guarded(this, &TQuikStart1::PrevBtnClick));
  connect(NextBtn, &QPushButton::clicked, this, Guarded(this, &TQuikStart1::NextBtnClick));
  connect(CloseBtn, &QPushButton::clicked, this, Guarded(this, &TQuikStart1::CloseBtnClick));
  CloseOnEscape(*this, CloseBtn);
}

void TQuikStart1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Spontaneous shows, such as a restore from a minimised state, keep the current tip page.
  if (!event->spontaneous()) RunHandler([this] { FormShow(); });
}

void TQuikStart1::ShowTipPage(int page) {
  ShowCentredLines(Memo1, PageText(TipLines(), TipPages, page));
}

void TQuikStart1::FormShow() {
  // The application's style applies to this window as to every other.
  WkIndex = 1;
  // The page is reset on every show, so reopening never continues where the user stopped.
  ShowTipPage(WkIndex);
}

void TQuikStart1::NextBtnClick() {
  // When TipPages holds 5 entries, page 5 wraps to page 1 and page 3 goes to page 4.
  WkIndex = WkIndex >= static_cast<int>(TipPages.size()) ? 1 : WkIndex + 1;
  ShowTipPage(WkIndex);
}

void TQuikStart1::PrevBtnClick() {
  // Back does not wrap: on page 1 it does nothing.
  if (WkIndex <= 1) return;
  --WkIndex;
  ShowTipPage(WkIndex);
}

// close() hides the window. The next show restarts it at page 1 through FormShow.
void TQuikStart1::CloseBtnClick() { close(); }

}  // namespace quillfer
