/*
 * Builds the modal sort dialog in code and keeps two flags that the main window reads after the
 * dialog closes. FRMSORT_FLG is true from the moment the dialog shows until Sort is pressed or the
 * dialog hides. CANCEL_FLG is cleared on each showing and set by any rejection. The group combo
 * shows a proxy that puts one fixed "All Groups" row ahead of whatever group model ListGroups
 * attaches, so the combo follows the main window's group list as it changes, and row 0 always
 * stands for every group.
 */
#include "app/gui/sort_window/sort_window.h"

#include <QComboBox>
#include <QConcatenateTablesProxyModel>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStringListModel>
#include <QVBoxLayout>

#include "app/gui/shell/control_sizing.h"
#include "app/gui/shell/window_fit.h"
#include "app/gui/shell/window_keys.h"
#include "app/platform/exception_display.h"

namespace quillfer {

TSortSelct1::TSortSelct1(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Sort"));
  SetHelpPage(*this, 4);
  resize(452, 463);
  setModal(true);
  auto* page = new QVBoxLayout(ScrollingPage(*this));

  GRPSELCT = Sized(new QGroupBox(QStringLiteral(" Select Sort Order "), this), 15);
  GRPSELCT->setObjectName(QStringLiteral("GRPSELCT"));
  auto* choices = new QVBoxLayout(GRPSELCT);
  RDSORT1 = Sized(new QRadioButton(QStringLiteral("Sort by Equation Name"), GRPSELCT), 14,
                  QStringLiteral("Sort by Equation Name"));
  RDSORT1->setObjectName(QStringLiteral("RDSORT1"));
  RDSORT2 = Sized(new QRadioButton(QStringLiteral("Sort by Equation Date (yyyymmdd)"), GRPSELCT),
                  14, QStringLiteral("Sort by Equation Date"));
  RDSORT2->setObjectName(QStringLiteral("RDSORT2"));
  RDSORT3 = Sized(new QRadioButton(QStringLiteral("Sort by Equation Sequence"), GRPSELCT), 14,
                  QStringLiteral("Sort by Equation Sequence Added"));
  RDSORT3->setObjectName(QStringLiteral("RDSORT3"));
  RDSORT4 = Sized(new QRadioButton(QStringLiteral("Sort by Group"), GRPSELCT), 14,
                  QStringLiteral("Sort by Group"));
  RDSORT4->setObjectName(QStringLiteral("RDSORT4"));
  CMBGROUP2 = Sized(new QComboBox(GRPSELCT), 14);
  CMBGROUP2->setObjectName(QStringLiteral("CMBGROUP2"));
  // The proxy's first source holds only "All Groups", so that row stays at index 0 whatever groups
  // are appended after it.
  FGroups = new QConcatenateTablesProxyModel(CMBGROUP2);
  FGroups->addSourceModel(new QStringListModel({AllGroups()}, FGroups));
  CMBGROUP2->setModel(FGroups);
  // A group that goes gives way to every group, not to its neighbour.
  connect(FGroups, &QAbstractItemModel::rowsAboutToBeRemoved, CMBGROUP2,
          [this](const QModelIndex&, int first, int last) {
            // This runs before the rows go, while currentIndex still names the chosen row. For
            // example, with rows All Groups, A, B and B chosen at 2, removing rows 2..2 resets the
            // choice to 0.
            const int chosen = CMBGROUP2->currentIndex();
            if (chosen >= first && chosen <= last) CMBGROUP2->setCurrentIndex(0);
          });
  // Name order is chosen only here; showEvent resets no radio button, so a later choice stays
  // across showings.
  RDSORT1->setChecked(true);
  for (QWidget* w : std::initializer_list<QWidget*>{RDSORT1, RDSORT2, RDSORT3, RDSORT4, CMBGROUP2})
    choices->addWidget(w);
  page->addWidget(GRPSELCT);

  page->addWidget(
      Sized(new QLabel(QStringLiteral("Enter Search Name, Date, or Equation Added."), this), 14));
  Edit1 = Sized(new QLineEdit(this), 14,
                QStringLiteral("Enter Search Name, Date, or Equation Added sequence number."));
  Edit1->setObjectName(QStringLiteral("Edit1"));
  page->addWidget(Edit1);
  page->addStretch(1);

  auto* buttons = new QHBoxLayout;
  SortBtn = Sized(new QPushButton(QStringLiteral("Sort"), this), 14);
  SortBtn->setObjectName(QStringLiteral("SortBtn"));
  CancelBtn = Sized(new QPushButton(QStringLiteral("Cancel"), this), 14);
  CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
  HelpBtn = Sized(new QPushButton(QStringLiteral("Help"), this), 14,
                  QStringLiteral("help with Quillfer"));
  HelpBtn->setObjectName(QStringLiteral("HelpBtn"));
  // As the default button, Sort is the one that Enter in the search text presses.
  SortBtn->setDefault(true);
  for (QPushButton* b : {SortBtn, CancelBtn, HelpBtn}) buttons->addWidget(b);
  page->addLayout(buttons);

  connect(SortBtn, &QPushButton::clicked, this, Guarded(this, &TSortSelct1::SortBtnClick));
  connect(CancelBtn, &QPushButton::clicked, this, Guarded(this, &TSortSelct1::CancelBtnClick));
  connect(HelpBtn, &QPushButton::clicked, this, Guarded(this, &TSortSelct1::HelpBtnClick));
}

void TSortSelct1::ListGroups(const QComboBox& groups) {
  // Passing the model already listed does nothing, so repeated calls never list the groups twice.
  if (groups.model() == FListed) return;
  // Only one group model follows "All Groups": the previous one is detached before the new one is
  // appended.
  if (FListed) FGroups->removeSourceModel(FListed);
  FListed = groups.model();
  FGroups->addSourceModel(FListed);
}

QString TSortSelct1::ChosenGroup() const {
  // Row 0 is "All Groups" and maps to an empty string rather than to its text.
  return CMBGROUP2->currentIndex() > 0 ? CMBGROUP2->currentText() : QString();
}

void TSortSelct1::ShowAllGroups() { CMBGROUP2->setCurrentIndex(0); }

void TSortSelct1::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FRMSORT_FLG = true;
  // Each showing starts as not cancelled; only reject sets the flag again, so a Sort leaves it
  // false.
  CANCEL_FLG = false;
}

void TSortSelct1::hideEvent(QHideEvent* event) {
  QDialog::hideEvent(event);
  FRMSORT_FLG = false;
}

void TSortSelct1::reject() {
  // The close box and Escape leave everything as it was, as Cancel does.
  CANCEL_FLG = true;
  QDialog::reject();
}

void TSortSelct1::SortBtnClick() {
  // Showing() turns false before accept runs, so anything accept sets off already sees the window
  // as closing.
  FRMSORT_FLG = false;
  accept();
}

// Cancel goes through reject, so it sets CANCEL_FLG exactly as Escape and the close box do.
void TSortSelct1::CancelBtnClick() { reject(); }

void TSortSelct1::HelpBtnClick() {
  // Tells the help window, which reads it, that it was opened from here.
  FRMSORT_FLG = true;
  emit HelpRequested();
}

}  // namespace quillfer
