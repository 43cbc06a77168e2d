#include "app/gui/main_window/record_files.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <algorithm>
#include <optional>
#include <vector>

#include "app/core/equations/equation_document.h"
#include "app/core/equations/record_layouts.h"
#include "app/gui/equations_tab/current_equation.h"
#include "app/gui/equations_tab/picture_loading.h"
#include "app/gui/main_window/main_window.h"
#include "app/gui/main_window/window_life.h"
#include "app/platform/table_store.h"

namespace quillfer {

TRecordFiles::TRecordFiles(TQuillfer1& window) : W(window) {
  // A new equation takes the group chosen in the group list.
  W.Workspace().NewRecordGroup = [this]() -> std::optional<QString> {
    if (W.CMBGROUP->count() > 0 && W.CMBGROUP->currentIndex() >= 0)
      return W.CMBGROUP->currentText();
    return std::nullopt;
  };
}

void TRecordFiles::OpenHeaderFile() {
  if (W.Workspace().OpenHeaderTables()) {
    W.FIRSTDATA_FLG = true;
    W.RUNQKSTRT_FLG = true;
  }
  if (W.ClientDataSet1->IsEmpty()) {
    W.OpenGroupsFile();
    W.ClientDataSet1->Append();
    W.ClientDataSet1->SetValue(records::Header::FileName, QStringLiteral("First Equation"));
  } else {
    // The start-up equation is current from the start, so that the lists select it and the
    // first paint opens it; without one (or when it is gone) the first equation is.
    if (W.START_EQUATN.isEmpty() ||
        !W.ClientDataSet1->Locate(records::Header::FileName, {W.START_EQUATN}))
      W.ClientDataSet1->First();
    W.LoadCMBFILE();
    W.FRMOPTNS_FLG = false;
    W.GetMatchData(2);
    W.ClientDataSet1->Edit();
    W.setWindowTitle(WindowCaption(W.Current->Name()));
  }
}

void TRecordFiles::OpenVariableFile() {
  W.Workspace().OpenVariableTables();
  // An empty file receives no blank record: it would be stored by the next save of any
  // equation's variables as a nameless variable of no equation.
  if (!W.ClientDataSet2->IsEmpty()) {
    W.LoadVariables();
    W.ClientDataSet2->Edit();
  }
}

void TRecordFiles::OpenMatchFile() {
  W.Workspace().OpenLinkTable();
  if (!W.ClientDataSet3->IsEmpty()) W.ClientDataSet3->Edit();
}

void TRecordFiles::LoadVariables() {
  TTableStore& variables = *W.ClientDataSet2;
  W.ListBox1->clear();
  W.ListBox2->clear();
  variables.SetFilter(FieldEquals(records::Variables::FileName,
                                  W.ClientDataSet1->AsString(records::Header::FileName)));
  std::vector<TVariableRow> rows;
  for (variables.First(); !variables.Eof(); variables.Next()) {
    // Written with "." so that the calculation's number reading gets the value back whole.
    rows.push_back({variables.AsInteger(records::Variables::ID),
                    variables.AsString(records::Variables::VarName),
                    variables.AsString(records::Variables::VarDesc),
                    variables.AsString(records::Variables::VarValue)});
    // The chart's lists name the variable's record too, whose column is plotted.
    for (QListWidget* list : {W.ListBox1, W.ListBox2})
      (new QListWidgetItem(variables.AsString(records::Variables::VarName), list))
          ->setData(VariableIDRole, variables.AsInteger(records::Variables::ID));
  }
  // The grid shows as many rows as the spin box can count; an equation without variables still
  // gets a row to type into.
  const int count = std::min(static_cast<int>(rows.size()), W.SpinBox1->maximum());
  rows.resize(static_cast<size_t>(std::max(count, 1)));
  // Shown as stored: no change of the user's; the spin box counts them.
  W.Document->Variables().Load(std::move(rows));
  W.ListBox1->addItem(QStringLiteral("Result"));
  W.ListBox2->addItem(QStringLiteral("Result"));
  if (W.ListBox1->count() > 0) W.ListBox1->setCurrentRow(0);
  if (W.ListBox2->count() >= 2)
    W.ListBox2->setCurrentRow(1);
  else if (W.ListBox2->count() == 1)
    W.ListBox2->setCurrentRow(0);
  W.DrawChart();
}

void TRecordFiles::NewEquation() {
  // The table shown so far is another equation's; rows typed for the new one must not reach it.
  W.CloseDataTable();
  // One empty row to type into.
  W.Document->Variables().Load({TVariableRow{}});
  W.Memo2->clear();
  // A new equation not saved yet (the first run's "First Equation" among them) is dropped rather
  // than stored by the append: only Save stores an equation, after its checks.
  if (W.ClientDataSet1->State() == TDataSetState::dsInsert) W.ClientDataSet1->Cancel();
  W.ClientDataSet1->Append();
  LoadPicture(W.Image1, W.DFLTICON_PATH);
  W.Current->Moved();
  W.Edit2->setFocus();
}

}  // namespace quillfer
