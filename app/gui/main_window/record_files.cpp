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
#include "app/core/equations/equation_text.h"
#include "app/core/equations/record_layouts.h"
#include "app/gui/equations_tab/equation_views.h"
#include "app/gui/equations_tab/picture_loading.h"
#include "app/gui/shell/current_equation.h"
#include "app/platform/table_store.h"

namespace quillfer {

TRecordFiles::TRecordFiles(TWorkspace& workspace, TEquationDocument& document,
                           TCurrentEquation& current, const TRecordFilesParts& parts,
                           QObject* parent)
    : QObject(parent), FWork(workspace), FDocument(document), FCurrent(current), P(parts) {
  // A new equation takes the group chosen in the group list.
  FWork.NewRecordGroup = [this]() -> std::optional<QString> {
    if (P.CMBGROUP.count() > 0 && P.CMBGROUP.currentIndex() >= 0) return P.CMBGROUP.currentText();
    return std::nullopt;
  };
}

void TRecordFiles::OpenHeaderFile() {
  if (FWork.OpenHeaderTables()) {
    FWork.FIRSTDATA_FLG = true;
    FWork.Values.RUNQKSTRT_FLG = true;
  }
  if (FWork.Header().IsEmpty()) {
    emit GroupsFileNeeded();
    FWork.Header().Append();
    FWork.Header().SetValue(records::Header::FileName, QStringLiteral("First Equation"));
  } else {
    // The start-up equation is current from the start, so that the lists select it and the
    // first paint opens it; without one (or when it is gone) the first equation is.
    if (FWork.Values.START_EQUATN.isEmpty() || !FCurrent.ChooseName(FWork.Values.START_EQUATN))
      FCurrent.Choose(FWork.Header().StoredValue(1, records::Header::ID).toLongLong());
    emit CurrentToSelect();
    emit LinksToList(2);
    FWork.Header().Edit();
    P.Frame.setWindowTitle(WindowCaption(FCurrent.Name()));
  }
}

void TRecordFiles::OpenVariableFile() {
  FWork.OpenVariableTables();
  // An empty file receives no blank record: it would be stored by the next save of any
  // equation's variables as a nameless variable of no equation.
  if (!FWork.Variables().IsEmpty()) {
    emit VariablesToLoad();
    FWork.Variables().Edit();
  }
}

void TRecordFiles::OpenMatchFile() {
  FWork.OpenLinkTable();
  if (!FWork.Links().IsEmpty()) FWork.Links().Edit();
}

void TRecordFiles::LoadVariables() {
  using namespace records;
  const TTableStore& variables = FWork.Variables();
  P.ListBox1.clear();
  P.ListBox2.clear();
  std::vector<TVariableRow> rows;
  // Read by key as stored, in the variable file's order: the table's cursor and filter stay.
  const std::vector<QVariantList> stored =
      variables.Active() ? variables.OrderedRecordsWhere(Variables::FileName, FCurrent.Name(),
                                                         {Variables::ID, Variables::VarName,
                                                          Variables::VarDesc, Variables::VarValue})
                         : std::vector<QVariantList>{};
  for (const QVariantList& v : stored) {
    // Shown in the user's locale, as typed; the calculation reads that form back whole.
    rows.push_back({v[0].toLongLong(), v[1].toString(), v[2].toString(), ValueCellText(v[3])});
    // The chart's lists name the variable's record too, whose column is plotted.
    for (QListWidget* list : {&P.ListBox1, &P.ListBox2})
      (new QListWidgetItem(v[1].toString(), list))->setData(VariableIDRole, v[0].toLongLong());
  }
  // The grid shows as many rows as the spin box can count; an equation without variables still
  // gets a row to type into.
  const int count = std::min(static_cast<int>(rows.size()), P.SpinBox1.maximum());
  rows.resize(static_cast<size_t>(std::max(count, 1)));
  // Shown as stored: no change of the user's; the spin box counts them.
  FDocument.Variables().Load(std::move(rows));
  P.ListBox1.addItem(QStringLiteral("Result"));
  P.ListBox2.addItem(QStringLiteral("Result"));
  if (P.ListBox1.count() > 0) P.ListBox1.setCurrentRow(0);
  if (P.ListBox2.count() >= 2)
    P.ListBox2.setCurrentRow(1);
  else if (P.ListBox2.count() == 1)
    P.ListBox2.setCurrentRow(0);
  emit ChartWanted();
}

void TRecordFiles::NewEquation() {
  // Dropping an unsaved new equation shows a saved one for a moment; the views follow the new
  // one only.
  const TCurrentEquation::THold hold(FCurrent);
  // The table shown so far is another equation's; rows typed for the new one must not reach it.
  emit DataTableToClose();
  // One empty row to type into.
  FDocument.Variables().Load({TVariableRow{}});
  P.Memo2.clear();
  // A new equation not saved yet (the first run's "First Equation" among them) is dropped rather
  // than stored by the append: only Save stores an equation, after its checks.
  if (FWork.Header().State() == TDataSetState::dsInsert) FWork.Header().Cancel();
  FWork.Header().Append();
  LoadPicture(&P.Image1, FWork.DFLTICON_PATH);
  P.Edit2.setFocus();
}

}  // namespace quillfer
