/*
 * Builds a row of ten tool buttons from kLooks and keeps them in FButtons, indexed by the
 * TNavigateBtn value. A click runs Press inside RunHandler. Press asks BeforePress, refreshes the
 * enabled states, and then either hands the action to Act or steps the table itself. After that it
 * refreshes the buttons again and emits Clicked. The table's RecordChanged and FieldChanged
 * signals also refresh the buttons.
 */
#include "app/gui/equations_tab/record_navigator.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

#include "app/platform/exception_display.h"
#include "app/platform/table_store.h"

namespace quillfer {

namespace {

struct TButtonLook {
  TNavigateBtn Which;
  const char* Text;  // drawn on the button
  const char* Hint;
};

// Each TNavigateBtn value appears exactly once, so every FButtons slot gets a button.
constexpr std::array<TButtonLook, 10> kLooks{{
    {TNavigateBtn::nbFirst, "|\u25C0", "First"},
    {TNavigateBtn::nbPrior, "\u25C0", "Prior"},
    {TNavigateBtn::nbNext, "\u25B6", "Next"},
    {TNavigateBtn::nbLast, "\u25B6|", "Last"},
    {TNavigateBtn::nbInsert, "+", "Insert"},
    {TNavigateBtn::nbDelete, "\u2212", "Delete"},
    {TNavigateBtn::nbEdit, "\u25B2", "Edit"},
    {TNavigateBtn::nbPost, "\u2714", "Post"},
    {TNavigateBtn::nbCancel, "\u2716", "Cancel"},
    {TNavigateBtn::nbRefresh, "\u27F3", "Refresh"},
}};

}  // namespace

TBindNavigator::TBindNavigator(TTableStore* table, QWidget* parent)
    : QWidget(parent), FTable(table) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(2);
  for (const TButtonLook& look : kLooks) {
    auto* b = new QToolButton(this);
    b->setText(QString::fromUtf8(look.Text));
    b->setToolTip(QString::fromLatin1(look.Hint));
    b->setAutoRaise(false);
    b->setMinimumSize(30, 26);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    FButtons[static_cast<size_t>(look.Which)] = b;
    row->addWidget(b);
    // Copied into the lambda, so each button keeps its own value.
    const TNavigateBtn which = look.Which;
    connect(b, &QToolButton::clicked, this,
            [this, which] { RunHandler([this, which] { Press(which); }); });
  }
  connect(FTable, &TTableStore::RecordChanged, this, &TBindNavigator::UpdateButtons);
  connect(FTable, &TTableStore::FieldChanged, this, &TBindNavigator::UpdateButtons);
  UpdateButtons();
}

void TBindNavigator::UpdateButtons() {
  const bool active = FTable->Active();
  const TDataSetState state = FTable->State();
  const bool editing = state == TDataSetState::dsEdit || state == TDataSetState::dsInsert;
  const bool browsing = state == TDataSetState::dsBrowse;
  const int count = FTable->RecordCount();
  const int at = FTable->RecNo();
  // While editing, moving is allowed even at an edge. While browsing, First and Prior need RecNo
  // above 1, and Next and Last need RecNo below the count. For example, with 3 records at RecNo 3,
  // up is enabled and down is disabled.
  const bool upOk = active && count > 0 && (editing || at > 1);
  const bool downOk = active && count > 0 && (editing || at < count);
  Button(TNavigateBtn::nbFirst)->setEnabled(upOk);
  Button(TNavigateBtn::nbPrior)->setEnabled(upOk);
  Button(TNavigateBtn::nbNext)->setEnabled(downOk);
  Button(TNavigateBtn::nbLast)->setEnabled(downOk);
  Button(TNavigateBtn::nbInsert)->setEnabled(active);
  // Delete stays enabled while editing even with no records, for example during the insert of a
  // first record.
  Button(TNavigateBtn::nbDelete)->setEnabled(active && (count > 0 || editing));
  Button(TNavigateBtn::nbEdit)->setEnabled(browsing && count > 0);
  Button(TNavigateBtn::nbPost)->setEnabled(editing);
  Button(TNavigateBtn::nbCancel)->setEnabled(editing);
  Button(TNavigateBtn::nbRefresh)->setEnabled(active);
}

void TBindNavigator::Press(TNavigateBtn which) {
  // When BeforePress returns false, nothing follows: no refresh, no action and no Clicked.
  if (BeforePress && !BeforePress(which)) return;
  // What happened before may have changed the table (a value posted): the button acts on it as
  // it is now.
  UpdateButtons();
  // A button that the refreshed state disables does nothing, even though it was enabled when it
  // was clicked.
  if (!Button(which)->isEnabled()) return;
  // When Act is set, the table's own step below is skipped for every button.
  if (Act) {
    Act(which);
    UpdateButtons();
    emit Clicked(which);
    return;
  }
  switch (which) {
    case TNavigateBtn::nbFirst:
      FTable->First();
      break;
    case TNavigateBtn::nbPrior:
      FTable->Prior();
      break;
    case TNavigateBtn::nbNext:
      FTable->Next();
      break;
    case TNavigateBtn::nbLast:
      FTable->Last();
      break;
    case TNavigateBtn::nbInsert:
      FTable->Append();
      break;
    case TNavigateBtn::nbDelete:
      FTable->Delete();
      break;
    case TNavigateBtn::nbEdit:
      FTable->Edit();
      break;
    case TNavigateBtn::nbPost:
      FTable->Post();
      break;
    case TNavigateBtn::nbCancel:
      FTable->Cancel();
      break;
    // Refresh leaves the table as it is; only the refresh and Clicked below follow.
    case TNavigateBtn::nbRefresh:
      break;
  }
  UpdateButtons();
  emit Clicked(which);
}

}  // namespace quillfer
