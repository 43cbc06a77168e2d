#include "app/gui/equations_tab/document_views.h"

#include <QComboBox>
#include <QSpinBox>
#include <QTableView>

#include "app/core/equations/equation_document.h"
#include "app/core/workspace/workspace.h"
#include "app/gui/equations_tab/variable_grid.h"
#include "app/gui/shell/current_equation.h"
#include "app/platform/dialog_service.h"
#include "app/platform/exception_display.h"
#include "app/platform/gui/field_binding.h"
#include "app/platform/gui/open_editor.h"
#include "app/platform/table_store.h"

namespace quillfer {

TDocumentViews::TDocumentViews(TWorkspace& workspace, TEquationDocument& document,
                               TCurrentEquation& current, TDocumentViewsParts parts)
    : QObject(&parts.Frame),
      FWork(workspace),
      FDocument(document),
      FCurrent(current),
      P(std::move(parts)) {
  // The grid is a view of the document's variable rows: what the user changes in it is an
  // edit of the rows, which marks the document (TVariableRows::Edited); rows loaded are not.
  // The spin box counts the rows, whatever changed them; it changes none when it shows their
  // number.
  TVariableRows* rows = &document.Variables();
  const auto count = [this] { P.SpinBox1.setValue(FDocument.Variables().rowCount()); };
  for (const auto change : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
    connect(rows, change, &P.SpinBox1, count);
  connect(rows, &QAbstractItemModel::modelReset, &P.SpinBox1, count);
  // The header record is the current equation's header; the document holds its values as the
  // record has them, typed values written back included.
  connect(&FWork.Header(), &TTableStore::FieldChanged, &document, [this] { TakeHeader(); });
  connect(&FWork.Header(), &TTableStore::RecordChanged, &document, [this] { TakeHeader(); });
  TakeHeader();
  // The group chosen in the list is the one Save stores.
  connect(&P.CMBGROUP, &QComboBox::currentIndexChanged, &document, [this] { TakeGroup(); });
  TakeGroup();
  for (TFieldLink* link : P.Frame.findChildren<TFieldLink*>())
    if (link->Table() == &FWork.Header()) {
      FHeaderLinks << link;
      connect(link, &TFieldLink::Typed, this, [this] { FDocument.Mark(TEditPart::Header); });
    }
  // Connected after the views that follow the current equation: whatever they filled in is
  // what is stored.
  connect(&FCurrent, &TCurrentEquation::Changed, this, &TDocumentViews::Opened);
  // A record appended or cancelled on the header (the first run's first equation) is the
  // equation edited as well.
  connect(&FWork.Header(), &TTableStore::RecordChanged, this,
          [this] { FDocument.Identify(FCurrent.Name(), FCurrent.IsNew()); });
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
    // A Save that fails (a file that cannot be written) is told here, once, and keeps the
    // changes: the action that asked for it does not go on over them.
    RunHandler([this] { emit SaveNeeded(); });
    return !FDocument.Modified();
  };
  document.Drop = [this] { Drop(); };
}

void TDocumentViews::TakeHeader() {
  const TTableStore& header = FWork.Header();
  QVariantMap values;
  if (header.Active() && (header.State() == TDataSetState::dsInsert || !header.IsEmpty()))
    for (const TFieldDef& f : header.FieldDefs()) values.insert(f.Name, header.Value(f.Name));
  FDocument.TakeHeaderValues(values);
}

void TDocumentViews::TakeGroup() {
  const QComboBox& list = P.CMBGROUP;
  FDocument.ChooseGroup(list.count() > 0 && list.currentIndex() >= 0 ? list.currentText()
                                                                     : QString());
}

void TDocumentViews::Opened() { FDocument.Open(FCurrent.Name(), FCurrent.IsNew()); }

bool TDocumentViews::CommitTypedInput() {
  // A cell being typed into, in either grid, and the header's edits and memos.
  if (!CommitOpenEditor(P.StrGrid2) || !CommitOpenEditor(P.StrGrid1)) return false;
  for (TFieldLink* link : std::as_const(FHeaderLinks))
    if (link && !link->WriteBack()) return false;
  return true;
}

void TDocumentViews::Drop() {
  // The header's changes are cancelled, never posted: no later Save of another equation can
  // store them. The action that asked shows the equation it goes to.
  TTableStore& header = FWork.Header();
  if (header.Active() &&
      (header.State() == TDataSetState::dsEdit || header.State() == TDataSetState::dsInsert))
    header.Cancel();
  for (TFieldLink* link : std::as_const(FHeaderLinks))
    if (link) link->Refresh();
  // The variables typed go too: the grid shows the stored ones again.
  FCurrent.ShowStored();
}

}  // namespace quillfer
