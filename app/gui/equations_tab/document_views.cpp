#include "app/gui/equations_tab/document_views.h"

#include <QComboBox>
#include <QSpinBox>
#include <QTableView>
#include <QTableWidget>

#include "app/core/equations/equation_document.h"
#include "app/gui/equations_tab/current_equation.h"
#include "app/gui/equations_tab/grid_variables.h"
#include "app/gui/main_window/main_window.h"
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
  // The grid shows the document's variable rows: a cell the user changes changes them (which
  // marks the document), and what the program fills in is taken as shown.
  // The rows' model is the connections' context: the grid outlives the document when the
  // window closes.
  QAbstractItemModel* grid = W.StrGrid1->model();
  TVariableRows* rows = &document.Variables();
  connect(grid, &QAbstractItemModel::dataChanged, rows, [this] { TakeGrid(W.SKIP_FLG); });
  for (const auto change : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
    connect(grid, change, rows, [this] { TakeGrid(true); });
  // A record the store gave a row is the grid row's too.
  connect(rows, &TVariableRows::RecordIDSet, this, [this](int row, qint64 id) {
    if (row < W.StrGrid1->rowCount() && GridVariableID(W.StrGrid1, row) != id)
      SetGridVariableID(W.StrGrid1, row, id);
  });
  TakeGrid(true);
  connect(W.SpinBox1, &QSpinBox::valueChanged, this, marks(TEditPart::Variables));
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
}

void TDocumentViews::TakeGrid(bool asShown) {
  const std::vector<TVariableRow> rows = GridRows(W.StrGrid1);
  TVariableRows& variables = W.Document->Variables();
  if (asShown) {
    if (variables.Rows() != rows) variables.Load(rows);
  } else {
    variables.Assign(rows);
  }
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
