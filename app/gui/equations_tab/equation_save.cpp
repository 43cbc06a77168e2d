#include "app/gui/equations_tab/equation_save.h"

#include <QDir>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

#include "app/core/data_tables/data_table_document.h"
#include "app/core/equations/equation_document.h"
#include "app/core/equations/equation_store.h"
#include "app/core/equations/record_layouts.h"
#include "app/core/workspace/damaged_file.h"
#include "app/core/workspace/workspace.h"
#include "app/gui/equations_tab/equation_links.h"
#include "app/gui/equations_tab/equation_tree.h"
#include "app/gui/equations_tab/picture_loading.h"
#include "app/gui/shell/current_equation.h"
#include "app/gui/shell/data_table_file.h"
#include "app/gui/sort_window/sort_window.h"
#include "app/platform/dialog_service.h"
#include "app/platform/exception_display.h"
#include "app/platform/file_commit.h"
#include "app/platform/gui/field_binding.h"
#include "app/platform/table_file_format.h"
#include "app/platform/table_store.h"

namespace quillfer {

using namespace records;

namespace {

void Warn(const QString& text) { Dialogs().MessageDlg(text, TMsgDlgType::mtWarning, mbOK); }

}  // namespace

bool TEquationSave::WriteBackTypedText() {
  for (TFieldLink* link : P.Frame.findChildren<TFieldLink*>())
    if (link->Table() == &FWork.Header() && !link->WriteBack()) return false;
  return true;
}

void TEquationSave::Save() {
  TTableStore& header = FWork.Header();
  if (!header.Active()) {
    // The start-up stopped before the equation file was open: there is nowhere to store the
    // equation, and the user must not take it for stored.
    Warn(QStringLiteral("The equation was not saved: Quillfer could not open its equation file "
                        "\"%1\" when it started (see the message shown then). Please quit "
                        "Quillfer, mend what that message names, and start Quillfer again.")
             .arg(QDir::toNativeSeparators(FWork.ROOTPATH + FWork.FILE_DELIM + Header::File)));
    return;
  }
  // What is still typed into a cell or an edit is part of what is saved.
  if (!FDocument.Pass(TOutsideAction::Save) || !WriteBackTypedText()) return;
  // The header is posted before the variables are stored: views that followed it then would
  // load the old variables over the user's. The saved equation stays current, and the views
  // show what was stored once the Save ends.
  const TCurrentEquation::THold hold(FCurrent);

  TSaveRequest request;
  request.FirstRun = FWork.FIRSTDATA_FLG;
  // The picture went into the record small when it was chosen, so that a Save never encodes it
  // again; one stored whole by an earlier version is made small with its equation's Save.
  // The data table's first row mirrors the equation, in the same commit.
  request.Extra = [this](const QString& name, const QString& renamedFrom, TFileCommit& commit) {
    FTables.CreateDataTable(name, &commit, renamedFrom);
  };
  request.ExtraTables = {&FOpen.Table()};
  TSaveOutcome outcome;
  // The data table is written with its equation, and a newer Quillfer's table, or a damaged one
  // that a read-only folder keeps in place, is never replaced: the Save stops whole, the edit
  // kept.
  const auto notSaved = [this](const engine::Exception& e) {
    Warn(MessageOf(e) + QStringLiteral(" The equation \"%1\" was not saved, since its data "
                                       "table is saved with it; your changes are still shown.")
                            .arg(FCurrent.Name()));
  };
  try {
    // The Save's commit writes the data table with the equation; a failed commit putting the
    // table back writes nothing of its own, so that one refusal is told once and the step stops
    // there, the table's edits kept.
    const TDataTableDocument::THold once(FOpen);
    outcome = TEquationStore(FWork).Save(FDocument, request);
  } catch (const ENewerTableFile& e) {
    notSaved(e);
    return;
  } catch (const EFileLeftAsItIs& e) {
    notSaved(e);
    return;
  }
  if (!outcome.Saved) {
    Warn(outcome.Fault);
    return;
  }

  FDocument.Clear(TEditPart::Header);
  FDocument.Clear(TEditPart::Variables);
  P.OptnBtn.setEnabled(true);
  // The lists and the tree show the saved equation already; its links and its selection follow.
  if (ShowSavedEquation() || outcome.GroupsLifted) P.SortSelct1.ShowAllGroups();
  EnableAfterFirstSave();
}

bool TEquationSave::ShowSavedEquation() {
  // A group view that leaves out the saved equation gives way to every group; its items then
  // get their links.
  const bool lifted = FTree.LiftGroupView(FCurrent.ID());
  if (lifted) FLinks.GetMatchData();
  if (!FWork.FIRSTDATA_FLG) FLinks.FollowSavedEquation(FCurrent.ID());
  // Its own item is selected, not a linked one.
  P.TreeView1.setCurrentItem(nullptr);
  emit SelectionNeeded();
  return lifted;
}

void TEquationSave::EnableAfterFirstSave() {
  FWork.FIRSTDATA_FLG = false;
  P.TabControl1.setTabEnabled(1, true);
  P.TabControl1.setTabEnabled(2, true);
  for (QPushButton* b : P.FirstRunDisabled) b->setEnabled(true);
}

}  // namespace quillfer
