#include "app/gui/equations_tab/equation_save.h"

#include <QDir>
#include <QPushButton>
#include <QTabWidget>

#include "app/core/equations/equation_store.h"
#include "app/core/equations/record_layouts.h"
#include "app/gui/data_tab/data_table_file.h"
#include "app/gui/equations_tab/current_equation.h"
#include "app/gui/equations_tab/picture_loading.h"
#include "app/gui/main_window/main_window.h"
#include "app/gui/main_window/window_life.h"
#include "app/gui/sort_window/sort_window.h"
#include "app/platform/dialog_service.h"
#include "app/platform/field_binding.h"
#include "app/platform/file_commit.h"
#include "app/platform/table_store.h"

namespace quillfer {

using namespace records;

namespace {

void Warn(const QString& text) { Dialogs().MessageDlg(text, TMsgDlgType::mtWarning, mbOK); }

bool Editing(const TTableStore& t) {
  return t.State() == TDataSetState::dsEdit || t.State() == TDataSetState::dsInsert;
}

}  // namespace

bool TEquationSave::WriteBackTypedText() {
  for (TFieldLink* link : W.findChildren<TFieldLink*>())
    if (link->Table() == W.ClientDataSet1 && !link->WriteBack()) return false;
  return true;
}

void TEquationSave::Save() {
  TTableStore& header = *W.ClientDataSet1;
  if (!header.Active()) {
    // The start-up stopped before the equation file was open: there is nowhere to store the
    // equation, and the user must not take it for stored.
    Warn(QStringLiteral("The equation was not saved: Quillfer could not open its equation file "
                        "\"%1\" when it started (see the message shown then). Please quit "
                        "Quillfer, mend what that message names, and start Quillfer again.")
             .arg(QDir::toNativeSeparators(W.ROOTPATH + W.FILE_DELIM + Header::File)));
    return;
  }
  // What is still typed into a cell or an edit is part of what is saved.
  if (!W.Document->Pass(TOutsideAction::Save) || !WriteBackTypedText()) return;

  TSaveRequest request;
  request.FirstRun = W.FIRSTDATA_FLG;
  // The picture went into the record small when it was chosen, so that a Save never encodes it
  // again; one stored whole by an earlier version is made small with its equation's Save.
  request.Prepare = [](TTableStore& header) {
    if (header.IsEmpty() && !Editing(header)) return;
    const QByteArray picture = header.Value(Header::EqtnIcon).toByteArray();
    if (const QByteArray small = SmallStoredPicture(picture); small.size() != picture.size()) {
      if (!Editing(header)) header.Edit();
      header.SetValue(Header::EqtnIcon, small);
    }
  };
  // The data table's first row mirrors the equation, in the same commit.
  request.Extra = [this](const QString& name, const QString& renamedFrom, TFileCommit& commit) {
    FTables.CreateDataTable(name, &commit, renamedFrom);
  };
  request.ExtraTables = {W.ClientDataSet5};
  const TSaveOutcome outcome = TEquationStore(W.Workspace()).Save(*W.Document, request);
  if (!outcome.Saved) {
    Warn(outcome.Fault);
    return;
  }
  if (outcome.GroupsLifted) W.SortSelct1->ShowAllGroups();

  W.NEEDSAVE_FLG = false;
  W.OptnBtn->setEnabled(true);
  W.LoadCMBFILE();
  if (!W.FIRSTDATA_FLG) {
    W.FRMOPTNS_FLG = false;
    W.GetMatchData(2);
  }
  EnableAfterFirstSave();
  // The saved equation stays current: the rebuilt lists and tree select it, and the labels and
  // the Data tab show what was stored.
  W.Current->Moved();
}

void TEquationSave::EnableAfterFirstSave() {
  W.FIRSTDATA_FLG = false;
  W.TabControl1->setTabEnabled(1, true);
  W.TabControl1->setTabEnabled(2, true);
  for (QPushButton* b : {W.MatchBtn, W.DeleteBtn2, W.SortBtn, W.PrintBtn}) b->setEnabled(true);
}

}  // namespace quillfer
