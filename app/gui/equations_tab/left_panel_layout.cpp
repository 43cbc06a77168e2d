// The left panel's layout: its controls follow its width, and on a low screen the variable
// grid gives up rows before the panel scrolls.
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <algorithm>

#include "app/core/equations/date_texts.h"
#include "app/gui/equations_tab/equations_tab.h"
#include "app/gui/equations_tab/number_label.h"
#include "app/gui/equations_tab/variable_grid.h"

namespace quillfer {

namespace {
// Design height of the variable grid and width of the creation date.
constexpr int kGridHeight = 211;
constexpr int kDateWidth = 153;
// Design widths of Go and of Derivative and Integral, and the gap between them.
constexpr int kGoWidth = 56;
constexpr int kCalculusWidth = 70;
constexpr int kButtonGap = 8;
}  // namespace

void TEquationsTab::Panel1Resize() {
  const int w = Panel1->width();
  for (QWidget* c : std::initializer_list<QWidget*>{Label0, Label1, Label2, CMBFILE, Edit2, Edit3})
    c->resize(w - 40, c->height());
  Image1->move(w - (16 + Image1->width()), Image1->y());
  SpinBox1->move(w - (16 + SpinBox1->width()), SpinBox1->y());
  // The captions reach up to the control they name, so their texts are not cut.
  Label5->resize(SpinBox1->x() - 8 - Label5->x(), Label5->height());
  Label8->resize(Image1->x() - 8 - Label8->x(), Label8->height());
  // The grid keeps inside the panel, as far from its right edge as from its left; its
  // description column takes what the name and value columns leave.
  StrGrid1->resize(w - 2 * StrGrid1->x(), StrGrid1->height());
  Memo1->resize(w, Memo1->height());
  // The calculation buttons keep their design widths, or more when a style's text needs it; the
  // result follows them up to the panel's edge.
  int x = GoBtn->x();
  for (QPushButton* b : {GoBtn, DervtvBtn, IntgrlBtn}) {
    const int design = b == GoBtn ? kGoWidth : kCalculusWidth;
    const int text = b->fontMetrics().horizontalAdvance(b->text()) + 12;
    b->setGeometry(x, b->y(), std::max(design, text), b->height());
    x = b->geometry().right() + 1 + kButtonGap;
  }
  Label4->move(x, Label4->y());
  Label4->resize(w - 4 - Label4->x(), Label4->height());
  CHKUSESUBEQTN->resize(w - 4 - CHKUSESUBEQTN->x(), CHKUSESUBEQTN->height());
  // The creation date takes the room its longest text needs in the font at hand; the time of
  // the last change what is left.
  const int dateNeeds =
      Label6->fontMetrics().horizontalAdvance(SetupDate(QStringLiteral("20281228235858"))) + 6;
  Label6->resize(std::max(kDateWidth, dateNeeds), Label6->height());
  Label7->move(Label6->geometry().right() + 8, Label7->y());
  Label7->resize(std::max(0, w - Label7->x()), Label7->height());
  FitPanelHeight();
}

void TEquationsTab::FitPanelHeight() {
  // On a low screen the variable grid gives up rows, down to a few, before the panel scrolls:
  // everything below it moves up with it.
  QTableView* grid = StrGrid1;
  const std::initializer_list<QWidget*> below = {Edit1,     CMBOPER, Memo1,  GoBtn,  DervtvBtn,
                                                 IntgrlBtn, Label4,  Label6, Label7, CHKUSESUBEQTN};

  const int gridBottom = grid->y() + grid->height();
  const int tail = CHKUSESUBEQTN->geometry().bottom() + 8 - gridBottom;
  const int fewRows = grid->horizontalHeader()->sizeHint().height() + 2 * grid->frameWidth() +
                      3 * grid->verticalHeader()->defaultSectionSize();
  const int smallest = std::min(kGridHeight, fewRows);
  const int height = std::clamp(Panel1->height() - grid->y() - tail, smallest, kGridHeight);
  if (height != grid->height()) {
    grid->resize(grid->width(), height);
    for (QWidget* c : below) c->move(c->x(), c->y() + height - (gridBottom - grid->y()));
  }
  const int needs = grid->y() + smallest + tail;
  if (Panel1->minimumHeight() != needs) Panel1->setMinimumHeight(needs);
}

}  // namespace quillfer
