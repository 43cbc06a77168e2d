#include "app/gui/equations_tab/equation_selection.h"

#include <QComboBox>
#include <QLabel>
#include <QPixmap>

#include "app/core/equations/equation_document.h"
#include "app/core/equations/group_list.h"
#include "app/core/equations/record_layouts.h"
#include "app/core/workspace/workspace.h"
#include "app/gui/equations_tab/picture_loading.h"
#include "app/gui/shell/current_equation.h"
#include "app/platform/dialog_service.h"
#include "app/platform/table_store.h"

namespace quillfer {

using namespace records;

void TEquationSelection::DropUnsavedNewEquation() {
  TTableStore& header = FWork.Header();
  if (header.Active() && header.State() == TDataSetState::dsInsert) header.Cancel();
}

void TEquationSelection::ChooseFromList() {
  if (P.CMBFILE.count() == 0 || P.CMBFILE.currentIndex() < 0) return;
  TTableStore& header = FWork.Header();
  if (!header.Active() || header.RecordCount() == 0) return;
  const QString name = P.CMBFILE.currentText().trimmed();
  // The changes of the equation shown are saved, dropped, or kept with it shown.
  if (name != FCurrent.Name() && !FDocument.Pass(TOutsideAction::Move)) {
    emit SelectionNeeded();
    return;
  }
  FCurrent.ChooseName(name);
  FDocument.Clear(TEditPart::Header);
  FDocument.Clear(TEditPart::Variables);
}

void TEquationSelection::GroupChosen() {
  TTableStore& header = FWork.Header();
  if (P.CMBGROUP.count() > 0 && P.CMBGROUP.currentIndex() >= 0 && header.Active() &&
      header.State() == TDataSetState::dsBrowse)
    header.Edit();
  FDocument.Mark(TEditPart::Header);
}

void TEquationSelection::SelectGroupItem(const QString& name) {
  // A group the groups file lacks is offered all the same: the equation keeps it when saved.
  if (auto* groups = qobject_cast<TGroupList*>(P.CMBGROUP.model())) groups->Offer(name);
  const int index = P.CMBGROUP.findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (index >= 0) P.CMBGROUP.setCurrentIndex(index);
}

void TEquationSelection::ChoosePicture() {
  const QString file = Dialogs().GetOpenFileName(QString());
  if (file.isEmpty()) return;
  const QImage picture = ReadPicture(file);
  P.Image1.setPixmap(QPixmap::fromImage(picture));
  // Save stores the picture; the header is only put into edit mode, never posted here, so that
  // a new equation is not stored before Save has checked it. The record takes the small
  // picture's bytes now, so that no Save has to encode it again.
  TTableStore& header = FWork.Header();
  if (!header.Active()) return;
  if (header.State() == TDataSetState::dsBrowse) header.Edit();
  header.SetValue(Header::EqtnIcon, StoredPictureBytes(picture));
  FDocument.Mark(TEditPart::Header);
}

}  // namespace quillfer
