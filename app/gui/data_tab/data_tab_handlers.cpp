// The Data tab's handlers, connected to its controls, its table and its model.
#include <QComboBox>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTableView>

#include "app/core/data_tables/data_table_document.h"
#include "app/core/data_tables/data_table_model.h"
#include "app/core/equations/equation_document.h"
#include "app/gui/data_tab/data_tab.h"
#include "app/gui/equations_tab/record_navigator.h"
#include "app/platform/dialog_service.h"
#include "app/platform/exception_display.h"
#include "app/platform/table_store.h"

namespace quillfer {

void TDataTab::ConnectHandlers() {
  FModel = new TDataTableModel(FOpen, this);
  StrGrid2->setModel(FModel);
  const auto guarded = [](auto step) { return [step] { RunHandler(step); }; };
  connect(GoBtn2, &QPushButton::clicked, this, guarded([this] { GoBtn2Click(); }));
  connect(CalcBtn, &QPushButton::clicked, this, guarded([this] { CalcBtnClick(); }));
  connect(ColmnTotalBtn, &QPushButton::clicked, this, guarded([this] { ColmnTotalBtnClick(); }));
  connect(ColMeanBtn, &QPushButton::clicked, this, guarded([this] { ColmnMeanBtnClick(); }));
  connect(DeleteBtn3, &QPushButton::clicked, this, guarded([this] { DeleteBtn3Click(); }));
  connect(ImportBtn, &QPushButton::clicked, this, guarded([this] { ImportBtnClick(); }));
  connect(ExportBtn, &QPushButton::clicked, this, guarded([this] { ExportBtnClick(); }));
  connect(HelpBtn2, &QPushButton::clicked, this, &TDataTab::HelpRequested);
  connect(PrintBtn3, &QPushButton::clicked, this, &TDataTab::PrintRequested);
  // The user's choice only: the list is refilled whenever a table opens.
  connect(CMBSORT, &QComboBox::activated, this, guarded([this] { CMBSORTChange(); }));
  // Each button acts on what the user typed, the value still in a cell's editor included.
  BindNavigator1->BeforePress = [this](TNavigateBtn which) {
    if (!FDocument.Pass(TOutsideAction::DataRow)) return false;
    // A stored row goes only when the user says so; a row still being inserted is only dropped.
    if (which == TNavigateBtn::nbDelete && FOpen.Table().State() != TDataSetState::dsInsert)
      return Dialogs().MessageDlg(QStringLiteral("Do you want to Delete this Row of Data ?"),
                                  TMsgDlgType::mtWarning, mbYes | mbNo) == TModalResult::mrYes;
    return true;
  };
  // The table's rows change through the open table's own steps, which keep its file up to date.
  BindNavigator1->Act = [this](TNavigateBtn which) {
    TDataTableDocument& open = FOpen;
    TTableStore& table = FOpen.Table();
    switch (which) {
      case TNavigateBtn::nbFirst:
        table.First();
        break;
      case TNavigateBtn::nbPrior:
        table.Prior();
        break;
      case TNavigateBtn::nbNext:
        table.Next();
        break;
      case TNavigateBtn::nbLast:
        table.Last();
        break;
      case TNavigateBtn::nbInsert:
        open.Insert();
        break;
      case TNavigateBtn::nbDelete:
        open.Delete();
        break;
      case TNavigateBtn::nbEdit:
        open.Edit();
        break;
      case TNavigateBtn::nbPost:
        open.Post();
        break;
      case TNavigateBtn::nbCancel:
        open.Cancel();
        break;
      case TNavigateBtn::nbRefresh:
        break;
    }
  };
  connect(BindNavigator1, &TBindNavigator::Clicked, this,
          [this](TNavigateBtn which) { RunHandler([=, this] { BindNavigator1Click(which); }); });
  connect(FModel, &TDataTableModel::ValueRefused, this, [](const QString& message) {
    Dialogs().MessageDlg(message, TMsgDlgType::mtWarning, mbOK);
  });
  connect(FModel, &TDataTableModel::CellTyped, this,
          [this] { FDocument.Mark(TEditPart::DataTable); });
  // The grid follows the table's current record, and a row the user picks becomes it.
  connect(&FOpen.Table(), &TTableStore::RecordChanged, this, [this] { ShowCurrentRecord(); });
  connect(FModel, &QAbstractItemModel::modelReset, this, [this] { LayColumns(true); });
  connect(StrGrid2->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current, const QModelIndex& previous) {
            RunHandler([&] {
              StrGrid2SelChanged();
              if (FFollowing || !current.isValid() || current.row() == previous.row()) return;
              if (current.row() >= FModel->RecordRows()) return;  // a grid-only row
              if (current.row() == FModel->CurrentRecordRow()) return;
              TTableStore& table = FOpen.Table();
              if (table.State() == TDataSetState::dsInsert && current.row() == table.RecordCount())
                return;
              FOpen.MoveTo(current.row() + 1);
            });
          });
}

}  // namespace quillfer
