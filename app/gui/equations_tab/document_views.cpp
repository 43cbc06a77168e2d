#include "app/gui/equations_tab/document_views.h"

#include <QComboBox>
#include <QSpinBox>
#include <QTableView>

#include "app/core/equations/equation_document.h"
#include "app/gui/equations_tab/current_equation.h"
#include "app/gui/equations_tab/variable_grid.h"
#include "app/gui/main_window/main_window.h"
#include "app/platform/dialog_service.h"
#include "app/platform/field_binding.h"
#include "app/platform/open_editor.h"
#include "app/platform/table_store.h"

namespace quillfer {

TDocumentViews::TDocumentViews(TQuillfer1& window) : QObject(&window), W(window) {
  TEquationDocument& document = *W.Document;
  // The grid is a view of the document's variable rows: what the user changes in it is an
  // edit of the rows, which marks the document (TVariableRows::Edited); rows loaded are not.
  // The spin box counts the rows, whatever changed them; it changes none when it shows their
  // number.
  TVariableRows* rows = &document.Variables();
  const auto count = [this] { W.SpinBox1->setValue(W.Document->Variables().rowCount()); };
  for (const auto change : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
    connect(rows, change, W.SpinBox1, count);
  connect(rows, &QAbstractItemModel::modelReset, W.SpinBox1, count);
  // The header record is the current equation's header; the document holds its values as the
  // record has them, typed values written back included.
  connect(W.ClientDataSet1, &TTableStore::FieldChanged, &document, [this] { TakeHeader(); });
  connect(W.ClientDataSet1, &TTableStore::RecordChanged, &document, [this] { TakeHeader(); });
  TakeHeader();
  // The group chosen in the list is the one Save stores.
  connect(W.CMBGROUP, &QComboBox::currentIndexChanged, &document, [this] { TakeGroup(); });
  TakeGroup();
  for (TFieldLink* link : W.findChildren<TFieldLink*>())
    if (link->Table() == W.ClientDataSet1)
      connect(link, &TFieldLink::Typed, this, [this] { W.Document->Mark(TEditPart::Header); });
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
}

void TDocumentViews::TakeHeader() {
  const TTableStore& header = *W.ClientDataSet1;
  QVariantMap values;
  if (header.Active() && (header.State() == TDataSetState::dsInsert || !header.IsEmpty()))
    for (const TFieldDef& f : header.FieldDefs()) values.insert(f.Name, header.Value(f.Name));
  W.Document->TakeHeaderValues(values);
}

void TDocumentViews::TakeGroup() {
  const QComboBox& list = *W.CMBGROUP;
  W.Document->ChooseGroup(list.count() > 0 && list.currentIndex() >= 0 ? list.currentText()
                                                                       : QString());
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
