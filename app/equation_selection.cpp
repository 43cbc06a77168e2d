/*
 * Moves the header table to the equation chosen in the list and shows it. ChooseFromList first
 * cancels an unsaved new record, then locates the name. ShowCurrentEquation then refreshes the
 * title, picture, variables, creation date, data table and group box. The axis boxes follow the
 * list position before the chart is redrawn. Choosing a group or a picture only puts the header
 * into edit mode and leaves posting to Save.
 */
#include "app/equation_selection.h"

#include <QComboBox>
#include <QLabel>

#include "app/date_texts.h"
#include "app/main_window.h"
#include "app/picture_loading.h"
#include "app/platform/dialog_service.h"
#include "app/platform/table_store.h"
#include "app/record_layouts.h"
#include "app/window_life.h"

namespace quillfer {

using namespace records;

void TEquationSelection::DropUnsavedNewEquation() {
  TTableStore& header = *W.ClientDataSet1;
  if (header.Active() && header.State() == TDataSetState::dsInsert) header.Cancel();
}

void TEquationSelection::ChooseFromList() {
  // SKIP_FLG is set while the program fills the controls, so a list change made then is not taken
  // as the user's choice.
  if (W.SKIP_FLG || W.CMBFILE->count() == 0 || W.CMBFILE->currentIndex() < 0) return;
  TTableStore& header = *W.ClientDataSet1;
  if (!header.Active() || header.RecordCount() == 0) return;
  // The new record is cancelled before Locate moves the cursor, so a new equation is dropped
  // rather than kept without Save's checks.
  DropUnsavedNewEquation();
  if (header.Locate(Header::FileName, {W.CMBFILE->currentText().trimmed()})) {
    ShowCurrentEquation();
    const int position = W.CMBFILE->currentIndex();
    // The axis boxes follow the list's index: position 3 in the list selects item 3 of each axis
    // box that has at least four items.
    for (QComboBox* axis : {W.CMBXAXIS, W.CMBYAXIS})
      if (position < axis->count()) axis->setCurrentIndex(position);
    W.DrawChart();
  }
  W.NEEDSAVE_FLG = false;
}

void TEquationSelection::ShowCurrentEquation() {
  TTableStore& header = *W.ClientDataSet1;
  const QString name = header.AsString(Header::FileName);
  W.setWindowTitle(WindowCaption(name));
  // A stored picture that cannot be read leaves the picture empty.
  ShowStoredPicture(W.Image1, header.Value(Header::EqtnIcon).toByteArray());
  W.LoadVariables();
  const QString created = header.AsString(Header::DateCreated);
  W.Label6->setText(created.isEmpty() ? QStringLiteral(".") : SetupDate(created));
  W.OpenDataTable(name);
  const QString group = header.AsString(Header::GroupName);
  if (!group.isEmpty()) SelectGroupItem(group);
}

void TEquationSelection::GroupChosen() {
  TTableStore& header = *W.ClientDataSet1;
  // Choosing a group only starts an edit from browse mode; Save's PostHeader stores the group.
  if (W.CMBGROUP->count() > 0 && W.CMBGROUP->currentIndex() >= 0 && header.Active() &&
      header.State() == TDataSetState::dsBrowse)
    header.Edit();
}

void TEquationSelection::SelectGroupItem(const QString& name) {
  const int index = W.CMBGROUP->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (index >= 0) W.CMBGROUP->setCurrentIndex(index);
}

void TEquationSelection::ChoosePicture() {
  const QString file = Dialogs().GetOpenFileName(QString());
  if (file.isEmpty()) return;
  LoadPicture(W.Image1, file);
  // Save stores the picture; the header is only put into edit mode, never posted here, so that
  // a new equation is not stored before Save has checked it.
  TTableStore& header = *W.ClientDataSet1;
  if (header.Active() && header.State() == TDataSetState::dsBrowse) header.Edit();
}

}  // namespace quillfer
