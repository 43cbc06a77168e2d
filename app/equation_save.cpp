#include "app/equation_save.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <set>

#include "app/current_equation.h"
#include "app/data_table_file.h"
#include "app/equation_names.h"
#include "app/grid_variables.h"
#include "app/main_window.h"
#include "app/picture_loading.h"
#include "app/platform/dialog_service.h"
#include "app/platform/field_binding.h"
#include "app/platform/table_store.h"
#include "app/record_layouts.h"
#include "app/window_life.h"

namespace quillfer {

using namespace records;

namespace {

void Warn(const QString& text) { Dialogs().MessageDlg(text, TMsgDlgType::mtWarning, mbOK); }

bool Editing(const TTableStore& t) {
  return t.State() == TDataSetState::dsEdit || t.State() == TDataSetState::dsInsert;
}

// Reopens a second view so that its look-ups see what was just saved.
void Reopen(TTableStore& view) {
  view.Close();
  view.Open();
}

}  // namespace

void TEquationSave::WriteBackTypedText() {
  for (TFieldLink* link : W.findChildren<TFieldLink*>())
    if (link->Table() == W.ClientDataSet1) link->WriteBack();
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
    // The start-up could not open the equation file: there is nowhere to store the equation,
    // and the user must not take it for stored.
    Warn(QStringLiteral("The equation was not saved: the equation file \"%1\" could not be "
                        "opened when Quillfer started. Please quit Quillfer, put a readable copy "
                        "of that file in its place, or move the file elsewhere to start without "
                        "equations, and start Quillfer again.")
             .arg(QDir::toNativeSeparators(W.ROOTPATH + W.FILE_DELIM + Header::File)));
    return;
  }
  WriteBackTypedText();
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

  if (Editing(header)) StoreHeader();
  const QString saved = header.AsString(Header::FileName);
  const qint64 id = header.AsInteger(Header::ID);
  if (!renamedFrom.isEmpty()) CarryOver(renamedFrom, saved, id);
  W.CreateDataTable(saved);
  StoreVariables(saved, id, grid.Rows);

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

void TEquationSave::StoreHeader() {
  TTableStore& header = *W.ClientDataSet1;
  const QByteArray picture = PictureBytes(W.Image1);
  header.SetValue(Header::EqtnIcon, picture.isEmpty() ? QVariant() : QVariant(picture));
  // Without a chosen group the equation keeps the one it has.
  if (W.CMBGROUP->count() > 0 && W.CMBGROUP->currentIndex() >= 0)
    header.SetValue(Header::GroupName, W.CMBGROUP->currentText());
  header.Post();
  header.SaveToFile();
  Reopen(*W.ClientDataSet1b);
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
  FTables.Rename(from, to);
}

void TEquationSave::StoreVariables(const QString& name, qint64 id,
                                   const std::vector<TGridVariable>& rows) {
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
                   !kept.count(variables.AsInteger(Variables::ID))))
      variables.Edit();
    else
      variables.Append();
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
  variables.SaveToFile();
  Reopen(*W.ClientDataSet2b);
  W.ClientDataSet2b->SetIndexFieldNames(Variables::Index);
}

void TEquationSave::EnableAfterFirstSave() {
  W.FIRSTDATA_FLG = false;
  W.TabControl1->setTabEnabled(1, true);
  W.TabControl1->setTabEnabled(2, true);
  for (QPushButton* b : {W.MatchBtn, W.DeleteBtn2, W.SortBtn, W.PrintBtn}) b->setEnabled(true);
}

}  // namespace quillfer
