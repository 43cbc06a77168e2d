#include "app/equation_save.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <set>

#include "app/core/equations/equation_names.h"
#include "app/core/equations/record_layouts.h"
#include "app/core/equations/record_views.h"
#include "app/current_equation.h"
#include "app/data_table_file.h"
#include "app/grid_variables.h"
#include "app/main_window.h"
#include "app/picture_loading.h"
#include "app/platform/dialog_service.h"
#include "app/platform/field_binding.h"
#include "app/platform/file_commit.h"
#include "app/platform/table_store.h"
#include "app/sort_window.h"
#include "app/variable_links.h"
#include "app/window_life.h"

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

bool TEquationSave::NameMayBeStored(const QString& name, QString& renamedFrom) {
  TTableStore& header = *W.ClientDataSet1;
  TTableStore& others = *W.ClientDataSet1b;
  const bool inserting = header.State() == TDataSetState::dsInsert;
  // A name stored before (when the check was less strict) stays its equation's name; only a new
  // or changed name is checked.
  const QVariant savedId = header.Value(Header::ID);
  const bool unchanged =
      !inserting && !savedId.isNull() && StoredEquationName(others, savedId.toLongLong()) == name;
  if (const QString fault = EquationNameFault(name); !fault.isEmpty() && !unchanged) {
    Warn(RefusedEquationNameMessage(name, fault));
    return false;
  }
  if (inserting) {
    if (!W.FIRSTDATA_FLG && UniqueEquationName(others, name) != name) {
      Warn(QStringLiteral(
          "Equation Name already Exists. Please enter new name or attach number to Name."));
      return false;
    }
    return true;
  }
  const QVariant id = header.Value(Header::ID);
  if (id.isNull()) return true;
  // A saved equation renamed to the name of another would share its variables and data table.
  if (NameTakenByAnother(others, name, id)) {
    Warn(NameOfAnotherEquationMessage(name));
    return false;
  }
  const QString stored = StoredEquationName(others, id.toLongLong());
  if (!stored.isNull() && stored != name) renamedFrom = stored;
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
  const QString name = header.AsString(Header::FileName);
  QString renamedFrom;
  if (!NameMayBeStored(name, renamedFrom)) return;
  const TGridVariables grid = ReadGridVariables(W.StrGrid1);
  if (!grid.Fault.isEmpty()) {
    Warn(grid.Fault);
    return;
  }

  W.SKIP_FLG = true;
  // Change handlers come back to life even when a write fails.
  struct TSkipCleared {
    TQuillfer1& W;
    ~TSkipCleared() { W.SKIP_FLG = false; }
  } skipCleared{W};

  // One Save, one commit: the header, the data table and the variables reach their files all
  // together or not at all, and a Save that fails leaves the tables as they were, the typed
  // record still pending, so that the next Save writes everything again.
  TTableRollback rollback;
  for (TTableStore* t : {W.ClientDataSet1, W.ClientDataSet2, W.ClientDataSet5}) rollback.Keep(*t);
  TFileCommit commit(W.ROOTPATH);
  // The picture went into the record small when it was chosen, so that a Save never encodes it
  // again; one stored whole by an earlier version is made small with its equation's Save.
  if (!header.IsEmpty() || Editing(header)) {
    const QByteArray picture = header.Value(Header::EqtnIcon).toByteArray();
    if (const QByteArray small = SmallStoredPicture(picture); small.size() != picture.size()) {
      if (!Editing(header)) header.Edit();
      header.SetValue(Header::EqtnIcon, small);
    }
  }
  const bool headerChanged = Editing(header) || header.Modified();
  const bool allGroups = Editing(header) && PostHeader();
  const QString saved = header.AsString(Header::FileName);
  const qint64 id = header.AsInteger(Header::ID);
  if (headerChanged) commit.WriteTable(header);
  if (!renamedFrom.isEmpty()) CarryOver(renamedFrom, saved, id);
  FTables.CreateDataTable(saved, &commit, renamedFrom);
  const QHash<QString, QString> renamedVariables = StoreVariables(saved, id, grid.Rows);
  commit.WriteTable(*W.ClientDataSet2);
  FollowRenamedVariables(id, renamedVariables, rollback, commit);
  commit.Commit();
  rollback.Release();
  if (allGroups) W.SortSelct1->ShowAllGroups();
  ReopenView(*W.ClientDataSet1b);
  ReopenView(*W.ClientDataSet2b);
  W.ClientDataSet2b->SetIndexFieldNames(Variables::Index);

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
  W.SKIP_FLG = false;
}

bool TEquationSave::PostHeader() {
  TTableStore& header = *W.ClientDataSet1;
  // Without a chosen group the equation keeps the one it has.
  if (W.CMBGROUP->count() > 0 && W.CMBGROUP->currentIndex() >= 0)
    header.SetValue(Header::GroupName, W.CMBGROUP->currentText());
  // A group view that would lose the saved equation shows every group again: the equation stays
  // current and in view, and the table's cursor never slips to another equation.
  const bool lifted = !header.EditedRecordPasses();
  if (lifted) header.SetFilterKeepingRecord(QString());
  header.Post();
  return lifted;
}

void TEquationSave::CarryOver(const QString& from, const QString& to, qint64 id) {
  TTableStore& variables = *W.ClientDataSet2;
  variables.Cancel();
  variables.SetFilter(FieldEquals(Variables::FileName, from) + QStringLiteral(" And ") +
                      FieldEquals(Variables::LinkID, id));
  // Each renamed record leaves the filtered view.
  while (!variables.IsEmpty()) {
    variables.First();
    variables.Edit();
    variables.SetValue(Variables::FileName, to);
    variables.Post();
  }
}

QHash<QString, QString> TEquationSave::StoreVariables(const QString& name, qint64 id,
                                                      const std::vector<TGridVariable>& rows) {
  QHash<QString, QString> renamed;
  TTableStore& variables = *W.ClientDataSet2;
  // A record left open by loading, or the empty one of a new file, holds nothing of the grid.
  variables.Cancel();
  variables.SetFilter(FieldEquals(Variables::FileName, name));
  // A row loaded from a record stores into it whatever name it has now (a renamed variable stays
  // its record, so that its data-table column follows it); a row without one takes the record of
  // its name that no other row keeps.
  const auto own = [&](const TGridVariable& v) {
    return v.ID > 0 && variables.Locate(Variables::ID, {v.ID}) &&
           variables.AsInteger(Variables::LinkID) == id;
  };
  std::set<qint64> kept;
  for (const TGridVariable& v : rows)
    if (own(v)) kept.insert(v.ID);
  for (const TGridVariable& v : rows) {
    if (own(v) || (variables.Locate(Variables::Index, {name, id, v.Name}) &&
                   !kept.count(variables.AsInteger(Variables::ID)))) {
      variables.Edit();
      const QString stored = variables.AsString(Variables::VarName);
      if (stored != v.Name) renamed.insert(stored, v.Name);
    } else {
      variables.Append();
    }
    variables.SetValue(Variables::FileName, name);
    variables.SetValue(Variables::LinkID, id);
    variables.SetValue(Variables::VarName, v.Name);
    // An empty description cell leaves the stored one as it was.
    if (!v.Description.trimmed().isEmpty()) variables.SetValue(Variables::VarDesc, v.Description);
    variables.SetValue(Variables::VarValue,
                       v.ValueText.trimmed().isEmpty() ? QVariant() : QVariant(v.Value));
    variables.Post();
    kept.insert(variables.AsInteger(Variables::ID));
    SetGridVariableID(W.StrGrid1, v.Row, variables.AsInteger(Variables::ID));
  }
  return renamed;
}

void TEquationSave::FollowRenamedVariables(qint64 id, const QHash<QString, QString>& renamed,
                                           TTableRollback& rollback, TFileCommit& commit) {
  if (renamed.isEmpty()) return;
  TTableStore& links = *W.ClientDataSet3;
  if (!links.Active()) {
    // Opening the file is a fill of its own; Save goes on afterwards.
    const bool skip = W.SKIP_FLG;
    W.OpenMatchFile();
    W.SKIP_FLG = skip;
  }
  rollback.Keep(links);
  if (RenameLinkedVariables(links, id, renamed)) commit.WriteTable(links);
}

void TEquationSave::EnableAfterFirstSave() {
  W.FIRSTDATA_FLG = false;
  W.TabControl1->setTabEnabled(1, true);
  W.TabControl1->setTabEnabled(2, true);
  for (QPushButton* b : {W.MatchBtn, W.DeleteBtn2, W.SortBtn, W.PrintBtn}) b->setEnabled(true);
}

}  // namespace quillfer
