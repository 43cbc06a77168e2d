#include "app/document_views.h"

#include <QSpinBox>
#include <QTableView>
#include <QTableWidget>

#include "app/core/equations/equation_document.h"
#include "app/current_equation.h"
#include "app/main_window.h"
#include "app/platform/dialog_service.h"
#include "app/platform/field_binding.h"
#include "app/platform/open_editor.h"
#include "app/platform/table_store.h"

namespace quillfer {

TDocumentViews::TDocumentViews(TQuillfer1& window) : QObject(&window), W(window) {
  TEquationDocument& document = *W.Document;
  // The program fills the controls with SKIP_FLG set; any other change is the user's.
  const auto marks = [this](TEditPart part) {
    return [this, part] {
      if (!W.SKIP_FLG) W.Document->Mark(part);
    };
  };
  connect(W.StrGrid1, &QTableWidget::itemChanged, this, marks(TEditPart::Variables));
  connect(W.SpinBox1, &QSpinBox::valueChanged, this, marks(TEditPart::Variables));
  for (TFieldLink* link : W.findChildren<TFieldLink*>())
    if (link->Table() == W.ClientDataSet1)
      connect(link, &TFieldLink::Typed, this, marks(TEditPart::Header));
  // Connected after the views that follow the current equation: whatever they filled in is
  // what is stored.
  connect(W.Current, &TCurrentEquation::Changed, this, &TDocumentViews::Opened);
  // A record appended or cancelled on the header (the first run's first equation) is the
  // equation edited as well.
  connect(W.ClientDataSet1, &TTableStore::RecordChanged, this,
          [this] { W.Document->Identify(W.Current->Name(), W.Current->IsNew()); });
  Opened();

  document.AddInputCommit([this] { return CommitTypedInput(); });
  document.Ask = [](const QString& question) {
    switch (Dialogs().MessageDlg(question, TMsgDlgType::mtWarning, mbYes | mbNo | mbCancel)) {
      case TModalResult::mrYes:
        return TEquationDocument::TAnswer::Save;
      case TModalResult::mrNo:
        return TEquationDocument::TAnswer::Drop;
      default:
        return TEquationDocument::TAnswer::Stay;
    }
  };
  document.Commit = [this] {
    W.SaveBtnClick();
    return !W.Document->Modified();
  };
  document.Drop = [this] { Drop(); };
  document.Refuse = [](const QString& message) {
    Dialogs().MessageDlg(message, TMsgDlgType::mtWarning, mbOK);
  };
}

void TDocumentViews::Opened() { W.Document->Open(W.Current->Name(), W.Current->IsNew()); }

bool TDocumentViews::CommitTypedInput() {
  // A cell being typed into, in either grid, and the header's edits and memos.
  if (!CommitOpenEditor(*W.StrGrid2) || !CommitOpenEditor(*W.StrGrid1)) return false;
  for (TFieldLink* link : W.findChildren<TFieldLink*>())
    if (link->Table() == W.ClientDataSet1 && !link->WriteBack()) return false;
  return true;
}

void TDocumentViews::Drop() {
  // The header's changes are cancelled, never posted: no later Save of another equation can
  // store them. The action that asked shows the equation it goes to.
  TTableStore& header = *W.ClientDataSet1;
  if (header.Active() &&
      (header.State() == TDataSetState::dsEdit || header.State() == TDataSetState::dsInsert))
    header.Cancel();
  for (TFieldLink* link : W.findChildren<TFieldLink*>())
    if (link->Table() == W.ClientDataSet1) link->Refresh();
}

}  // namespace quillfer
