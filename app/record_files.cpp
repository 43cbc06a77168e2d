#include "app/record_files.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTableWidget>
#include <algorithm>

#include "app/core/equations/date_texts.h"
#include "app/core/equations/equation_names.h"
#include "app/core/equations/record_layouts.h"
#include "app/core/workspace/record_file_repair.h"
#include "app/current_equation.h"
#include "app/grid_variables.h"
#include "app/main_window.h"
#include "app/picture_loading.h"
#include "app/platform/app_exceptions.h"
#include "app/platform/table_store.h"
#include "app/window_life.h"

namespace quillfer {

TRecordFiles::TRecordFiles(TQuillfer1& window) : W(window) {
  W.ClientDataSet1->SetFieldDefs(records::Header::Fields());
  W.ClientDataSet1b->SetFieldDefs(records::Header::Fields());
  W.ClientDataSet2->SetFieldDefs(records::Variables::Fields());
  W.ClientDataSet2b->SetFieldDefs(records::Variables::Fields());
  W.ClientDataSet3->SetFieldDefs(records::Links::Fields());
  for (TTableStore* t : {W.ClientDataSet1, W.ClientDataSet1b}) {
    t->OnNewRecord = [this](TTableStore& table) { HeaderNewRecord(table); };
    t->BeforePost = [this](TTableStore& table) { HeaderBeforePost(table); };
  }
  for (TTableStore* t : {W.ClientDataSet2, W.ClientDataSet2b}) {
    t->OnNewRecord = [this](TTableStore& table) { VariableNewRecord(table); };
    t->BeforePost = [this](TTableStore& table) { VariableBeforePost(table); };
  }
  W.ClientDataSet3->OnNewRecord = [this](TTableStore& table) { LinkNewRecord(table); };
  // The header, variable and link tables filter; an empty filter passes every record.
  W.ClientDataSet1->SetFiltered(true);
  W.ClientDataSet2->SetFiltered(true);
  W.ClientDataSet3->SetFiltered(true);
}

bool ValuesChanged(const TTableStore& table, const QString& stamp) {
  if (table.State() == TDataSetState::dsInsert || table.RecNo() <= 0) return true;
  const int skipped = table.FieldIndex(stamp);
  for (int f = 0; f < table.FieldDefs().size(); ++f)
    if (f != skipped && table.Value(f) != table.StoredValue(table.RecNo(), f)) return true;
  return false;
}

QString TRecordFiles::PathOf(const QString& fileName) const {
  return W.ROOTPATH + W.FILE_DELIM + fileName;
}

void TRecordFiles::OpenHeaderFile() {
  W.SKIP_FLG = true;
  const QString path = PathOf(records::Header::File);
  W.ClientDataSet1->SetFileName(path);
  W.ClientDataSet1b->SetFileName(path);
  if (QFile::exists(path)) {
    ReportRepair(OpenRecordFile(*W.ClientDataSet1b, records::Header::Fields()));
  } else {
    W.ClientDataSet1->CreateDataSet();
    W.FIRSTDATA_FLG = true;
    W.RUNQKSTRT_FLG = true;
  }
  W.ClientDataSet1->Open();
  W.ClientDataSet1->SetIndexFieldNames(records::Header::Index);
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
  W.SKIP_FLG = false;
}

void TRecordFiles::OpenVariableFile() {
  W.SKIP_FLG = true;
  const QString path = PathOf(records::Variables::File);
  W.ClientDataSet2->SetFileName(path);
  W.ClientDataSet2b->SetFileName(path);
  if (!QFile::exists(path))
    W.ClientDataSet2->CreateDataSet();
  else
    ReportRepair(OpenRecordFile(*W.ClientDataSet2b, records::Variables::Fields()));
  W.ClientDataSet2->Open();
  W.ClientDataSet2->SetIndexFieldNames(records::Variables::Index);
  if (W.ClientDataSet2b->Active()) W.ClientDataSet2b->SetIndexFieldNames(records::Variables::Index);
  // An empty file receives no blank record: it would be stored by the next save of any
  // equation's variables as a nameless variable of no equation.
  if (!W.ClientDataSet2->IsEmpty()) {
    W.LoadVariables();
    W.ClientDataSet2->Edit();
  }
  W.SKIP_FLG = false;
}

void TRecordFiles::OpenMatchFile() {
  W.SKIP_FLG = true;
  const QString path = PathOf(records::Links::File);
  W.ClientDataSet3->SetFileName(path);
  if (!QFile::exists(path))
    W.ClientDataSet3->CreateDataSet();
  else
    ReportRepair(OpenRecordFile(*W.ClientDataSet3, records::Links::Fields()));
  W.ClientDataSet3->SetIndexFieldNames(records::Links::Index);
  if (!W.ClientDataSet3->IsEmpty()) W.ClientDataSet3->Edit();
  W.SKIP_FLG = false;
}

void TRecordFiles::LoadVariables() {
  const bool skip = W.SKIP_FLG;
  TTableStore& variables = *W.ClientDataSet2;
  W.StrGrid1->setRowCount(1);
  W.ListBox1->clear();
  W.ListBox2->clear();
  variables.SetFilter(FieldEquals(records::Variables::FileName,
                                  W.ClientDataSet1->AsString(records::Header::FileName)));
  W.StrGrid1->setRowCount(variables.RecordCount());
  W.SKIP_FLG = true;
  int row = 0;
  for (variables.First(); !variables.Eof(); variables.Next(), ++row) {
    const auto put = [&](int column, const QString& text) {
      W.StrGrid1->setItem(row, column, new QTableWidgetItem(text));
    };
    put(0, variables.AsString(records::Variables::VarName));
    SetGridVariableID(W.StrGrid1, row, variables.AsInteger(records::Variables::ID));
    put(1, variables.AsString(records::Variables::VarDesc));
    // Written with "." so that the calculation's number reading gets the value back whole.
    put(2, variables.AsString(records::Variables::VarValue));
    // The chart's lists name the variable's record too, whose column is plotted.
    for (QListWidget* list : {W.ListBox1, W.ListBox2})
      (new QListWidgetItem(variables.AsString(records::Variables::VarName), list))
          ->setData(VariableIDRole, variables.AsInteger(records::Variables::ID));
  }
  // An equation without variables still gets a row to type into, as the spin box shows.
  W.StrGrid1->setRowCount(std::max(row, 1));
  // The spin box keeps to its range; the grid follows it only when its value changes.
  W.SpinBox1->setValue(row);
  W.ListBox1->addItem(QStringLiteral("Result"));
  W.ListBox2->addItem(QStringLiteral("Result"));
  if (W.ListBox1->count() > 0) W.ListBox1->setCurrentRow(0);
  if (W.ListBox2->count() >= 2)
    W.ListBox2->setCurrentRow(1);
  else if (W.ListBox2->count() == 1)
    W.ListBox2->setCurrentRow(0);
  W.DrawChart();
  W.SKIP_FLG = skip;
}

void TRecordFiles::NewEquation() {
  // The table shown so far is another equation's; rows typed for the new one must not reach it.
  W.CloseDataTable();
  W.SKIP_FLG = true;
  W.StrGrid1->setRowCount(0);
  W.SpinBox1->setValue(1);
  // One empty row to type into, also when the spin box showed 1 already and did not change.
  W.StrGrid1->setRowCount(1);
  W.Memo2->clear();
  // A new equation not saved yet (the first run's "First Equation" among them) is dropped rather
  // than stored by the append: only Save stores an equation, after its checks.
  if (W.ClientDataSet1->State() == TDataSetState::dsInsert) W.ClientDataSet1->Cancel();
  W.ClientDataSet1->Append();
  LoadPicture(W.Image1, W.DFLTICON_PATH);
  W.Current->Moved();
  W.Edit2->setFocus();
  W.SKIP_FLG = false;
}

void TRecordFiles::HeaderNewRecord(TTableStore& table) {
  if (W.CMBGROUP->count() > 0 && W.CMBGROUP->currentIndex() >= 0)
    table.SetValue(records::Header::GroupName, W.CMBGROUP->currentText());
  table.SetValue(records::Header::DateCreated, FlopDate(QDateTime::currentDateTime()));
  // A new equation of the window shows the default picture and keeps it until another is chosen.
  if (&table == W.ClientDataSet1) {
    try {
      table.SetValue(records::Header::EqtnIcon, StoredPictureBytes(ReadPicture(W.DFLTICON_PATH)));
    } catch (const EInOutError&) {
      // Without the default picture the equation has none; showing it fails where it is shown.
    }
  }
}

void TRecordFiles::HeaderBeforePost(TTableStore& table) {
  // Every header passes here before it is stored, however its name came: typed, imported or
  // received. Save checks first and explains; this keeps any other way from storing a name that
  // could widen a filter or reach another file, or the name of another equation.
  const QString name = table.AsString(records::Header::FileName);
  // A name stored before (when the check was less strict) stays its equation's name; only a new
  // or changed name is checked.
  const bool unchanged =
      table.State() == TDataSetState::dsEdit &&
      table.StoredValue(table.RecNo(), records::Header::FileName).toString() == name;
  if (!unchanged) RequireEquationName(name);
  if (&table == W.ClientDataSet1 &&
      NameTakenByAnother(*W.ClientDataSet1b, name, table.Value(records::Header::ID)))
    throw EEquationName(NameOfAnotherEquationMessage(name));
  if (ValuesChanged(table, records::Header::LastUpDated))
    table.SetValue(records::Header::LastUpDated, QDateTime::currentDateTime());
}

void TRecordFiles::VariableNewRecord(TTableStore& table) {
  table.SetValue(records::Variables::DateCreated, FlopDate(QDateTime::currentDateTime()));
}

void TRecordFiles::VariableBeforePost(TTableStore& table) {
  if (ValuesChanged(table, records::Variables::LastUpDated))
    table.SetValue(records::Variables::LastUpDated, QDateTime::currentDateTime());
}

void TRecordFiles::LinkNewRecord(TTableStore& table) {
  table.SetValue(records::Links::DateCreated, FlopDate(QDateTime::currentDateTime()));
}

}  // namespace quillfer
