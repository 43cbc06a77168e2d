#include "app/gui/data_tab/data_tab.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QTableView>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextDocument>
#include <optional>

#include "app/core/data_tables/data_cell_text.h"
#include "app/core/data_tables/data_columns.h"
#include "app/core/data_tables/data_table_document.h"
#include "app/core/data_tables/data_table_model.h"
#include "app/core/data_tables/row_calculation.h"
#include "app/core/engine_door/equation_engine.h"
#include "app/core/equations/equation_document.h"
#include "app/core/equations/equation_names.h"
#include "app/core/equations/equation_text.h"
#include "app/core/equations/record_layouts.h"
#include "app/core/equations/variable_links.h"
#include "app/core/workspace/workspace.h"
#include "app/gui/data_tab/csv_exchange.h"
#include "app/gui/equations_tab/picture_loading.h"
#include "app/gui/equations_tab/record_navigator.h"
#include "app/gui/shell/current_equation.h"
#include "app/gui/shell/data_table_file.h"
#include "app/gui/shell/long_work.h"
#include "app/gui/shell/window_services.h"
#include "app/platform/app_exceptions.h"
#include "app/platform/dialog_service.h"
#include "app/platform/exception_display.h"
#include "app/platform/file_commit.h"
#include "app/platform/table_file_format.h"
#include "app/platform/table_store.h"

namespace quillfer {

using namespace records;

namespace {

constexpr int kDataTabIndex = 1;
constexpr int kGraphsTabIndex = 2;
constexpr int kColumnWidth = 200;
// Runs a step when the scope ends, however it ends. The steps only put the window back as it
// was (the grid, the order the table had); one that fails is shown and the rest still runs.
class TAtExit {
 public:
  explicit TAtExit(std::function<void()> step) : FStep(std::move(step)) {}
  ~TAtExit() { RunHandler(FStep); }
  TAtExit(const TAtExit&) = delete;
  TAtExit& operator=(const TAtExit&) = delete;

 private:
  std::function<void()> FStep;
};

}  // namespace

TDataTab::TDataTab(const TDataTabSources& sources, QWidget* parent)
    : QWidget(parent),
      FWork(sources.Workspace),
      FDocument(sources.Document),
      FCurrent(sources.Current),
      FOpen(sources.Open),
      FWindow(sources.Window),
      FFormula(sources.Formula),
      FFiles(std::make_unique<TDataTableFile>(FWork, FDocument, FCurrent, FOpen)) {
  setObjectName(QStringLiteral("TabItem2"));
  const QLabel& picture = sources.Picture;
  FCsv = std::make_unique<TCsvExchange>(
      FWork, FDocument, FCurrent, FOpen.Table(), FWindow,
      TCsvSources{[&picture] { return PictureBytes(&picture); },
                  [this] { return Memo2->document()->firstBlock().text(); },
                  [this] { return FWindow.MakeTranslator(); }});
  CreateControls();
  ConnectHandlers();
}

TDataTab::~TDataTab() = default;

// -- opening and showing the table

void TDataTab::OpenDataTable(const QString& name) {
  TTableStore& table = FOpen.Table();
  TLongWork work(FWindow, QStringLiteral("Opening the data table of ") + name);
  {
    // The table left behind keeps its edits: once begun, saving them runs to its end.
    const TLongWork::THold saving;
    PostAndClose(table);
  }
  try {
    FOpen.Open(name, [this, &name] {
      FFiles->CheckCreate(name);
      return FFiles->EquationValues();
    });
  } catch (const EAbort&) {
    // Stopped while reading: the equation shows no table until it is opened again; nothing
    // acts on the file meanwhile.
    FOpen.Close();
    FWindow.ShowStatus(QStringLiteral("The data table of %1 was not opened.").arg(name));
    throw;
  }
  FFiles->OwnColumns(table);
  LayColumns(true);
  FWindow.ShowStatus(QStringLiteral("."));
  RefillSortLists(FOpen.Path());
}

void TDataTab::CloseDataTable() {
  FOpen.Close();
  FDocument.Clear(TEditPart::DataTable);
  CMBSORT->clear();
}

void TDataTab::RefillSortLists(const QString& path) {
  TTableStore& table = FOpen.Table();
  if (!table.Active() || table.FileName() != path) return;
  CMBSORT->setCurrentIndex(-1);
  CMBSORT->clear();
  for (const TFieldDef& d : table.FieldDefs()) CMBSORT->addItem(d.Name);
  CMBSORT->setCurrentIndex(-1);
}

void TDataTab::SetGridProperties() {
  QFont font = StrGrid2->font();
  if (!FWork.Values.FONT_NAME.isEmpty()) font.setFamily(FWork.Values.FONT_NAME);
  if (FWork.Values.FONT_SIZE > 0) font.setPixelSize(FWork.Values.FONT_SIZE);
  StrGrid2->setFont(font);
  QPalette palette = StrGrid2->palette();
  palette.setColor(QPalette::Text, QColor::fromRgba(FWork.Values.FONT_COLOR));
  StrGrid2->setPalette(palette);
  // The header sets every row's size anew, even to the size it has: millions of rows keep the
  // window still a moment for nothing.
  QHeaderView& rows = *StrGrid2->verticalHeader();
  if (const int height = StrGrid2->fontMetrics().height() + 8; rows.defaultSectionSize() != height)
    rows.setDefaultSectionSize(height);
  LayColumns(!FWindow.FirstPaintPending());
  StrGrid2->viewport()->update();
}

void TDataTab::LayColumns(bool hideID) {
  const int columns = FModel->columnCount();
  for (int c = 0; c < columns; ++c) {
    StrGrid2->setColumnHidden(c, c == 0 && hideID);
    if (c > 0) StrGrid2->setColumnWidth(c, kColumnWidth);
  }
}

void TDataTab::ShowCurrentRecord() {
  if (FModel->Suspended()) return;
  const int row = FModel->CurrentRecordRow();
  FFollowing = true;
  const TAtExit followed([this] { FFollowing = false; });
  if (row < 0) {
    StrGrid2->setCurrentIndex(QModelIndex());
    return;
  }
  const QModelIndex current = StrGrid2->currentIndex();
  if (current.isValid() && current.row() == row) return;
  const int column = current.isValid() ? current.column() : 1;
  const QModelIndex target = FModel->index(row, std::min(column, FModel->columnCount() - 1));
  StrGrid2->setCurrentIndex(target);
  StrGrid2->scrollTo(target);
}

// -- variables against columns

std::vector<std::pair<QString, int>> TDataTab::VariableColumns() const {
  return FOpen.VariableColumns(FFiles->GridVariables());
}

bool TDataTab::VariablesChanged() const { return FOpen.VariablesChanged(FFiles->GridVariables()); }

bool TDataTab::RestructureDataTable() {
  const QString name = FCurrent.Name();
  // The new table must be makeable before anything changes.
  FFiles->CheckCreate(name);
  const TEquationValues values = FFiles->EquationValues();
  TRestructureOutcome outcome;
  {
    // Cancel leaves the table and every file as they were.
    TLongWork work(FWindow, QStringLiteral("Adjusting the data table of ") + name);
    std::optional<TLongWork::THold> decided;
    outcome = FOpen.Restructure(name, values, [&](int part, int parts) {
      if (part < parts)
        work.Part(part, parts);
      else
        decided.emplace();  // the files are written: once begun, the commit runs to its end
    });
  }
  RefillSortLists(FOpen.Path());
  if (!outcome.KeptCopy.isEmpty()) {
    QStringList said;
    if (!outcome.Removed.isEmpty())
      said << QStringLiteral(
                  "The values of %1, which %2 no longer has, are not in the adjusted Data Table.")
                  .arg(outcome.Removed.join(QStringLiteral(", ")), name);
    if (!outcome.NotNumbers.isEmpty())
      said << QStringLiteral(
                  "The values of %1 that are not numbers are not in the adjusted Data "
                  "Table.")
                  .arg(outcome.NotNumbers.join(QStringLiteral(", ")));
    said << QStringLiteral("They are kept in a copy of the table as it was: %1")
                .arg(QDir::toNativeSeparators(outcome.KeptCopy));
    Dialogs().MessageDlg(said.join(QLatin1Char(' ')), TMsgDlgType::mtInformation, mbOK);
  }
  return true;
}

// -- tab change

void TDataTab::TabControl1Change(int tab) {
  // A value still being typed into a cell belongs to the table the tab shows.
  FDocument.Pass(TOutsideAction::Tab);
  // A new equation has no table until Save makes one.
  if (FWork.FIRSTDATA_FLG || FCurrent.ID() == 0) return;
  const bool showsTable = tab == kDataTabIndex || tab == kGraphsTabIndex;
  TTableStore& table = FOpen.Table();
  if (table.FileName().isEmpty() || !QFile::exists(table.FileName())) return;
  // A table that could not be opened (a newer Quillfer's file, told when its equation opened)
  // has no columns to adjust and nothing to write.
  if (!table.Active()) return;
  {
    // Leaving for the Equations tab asks nothing about the columns but writes what was typed.
    if (showsTable && VariablesChanged()) {
      if (Dialogs().MessageDlg(
              QStringLiteral("Do you want to Adjust Grid and Data Below to reflect Variable "
                             "Changes to - ") +
                  FWork.Header().AsString(Header::FileName) + QStringLiteral(" ?"),
              TMsgDlgType::mtWarning, mbYes | mbNo) == TModalResult::mrNo)
        return;
      if (QFile::exists(table.FileName())) RestructureDataTable();
    } else if (FDocument.Has(TEditPart::DataTable)) {
      // A table shown and left as it was is not written again (a read-only disk refuses it).
      if (table.Active() && (table.Modified() || table.State() != TDataSetState::dsBrowse)) {
        // Cancel leaves the file as it was and the edits unsaved, and the tab as it is.
        TLongWork work(FWindow, QStringLiteral("Saving the data table of ") + FCurrent.Name());
        const TDataTableDocument::THold once(FOpen);  // the post on the way writes nothing
        SaveDataTableFile(table);
      }
      FDocument.Clear(TEditPart::DataTable);
    }
  }
  if (!showsTable) return;
  if (tab == kDataTabIndex) {
    if (!FFormula.text().isEmpty() && Memo2->toPlainText().isEmpty())
      Memo2->setPlainText(FFormula.text());
  } else {
    emit ChartWanted();
  }
}

// -- row calculation

QString TDataTab::Formula() const {
  const QString text = Memo2->toPlainText();
  QString first = text.section(QLatin1Char('\n'), 0, 0);
  first.remove(QLatin1Char('\r'));
  return first;
}

bool TDataTab::RefusedForMissingColumns() {
  const QStringList missing =
      VariablesWithoutColumn(FOpen.Table().FieldDefs(), FFiles->GridVariables());
  if (missing.isEmpty()) return false;
  Dialogs().MessageDlg(
      QStringLiteral("The Data Table of - %1 has no column for %2, so its rows cannot be "
                     "calculated; nothing was changed. Choose the Equations tab and then the "
                     "Data tab again, and answer Yes to adjust the table to the variables.")
          .arg(FCurrent.Name(), missing.join(QStringLiteral(", "))),
      TMsgDlgType::mtWarning, mbOK);
  return true;
}

void TDataTab::GoBtn2Click() {
  if (!FDocument.Pass(TOutsideAction::Calculate)) return;
  const QString formula = Formula();
  if (formula.isEmpty()) return;
  TTableStore& table = FOpen.Table();
  // A Totals or Mean row is a text of the grid, not a record to calculate.
  const QModelIndex selected = StrGrid2->currentIndex();
  if (selected.isValid() && FModel->IsGridOnlyRow(selected.row())) return;
  if (!table.Active() || (table.IsEmpty() && table.State() != TDataSetState::dsInsert)) return;
  if (RefusedForMissingColumns()) return;
  const TRowOutcome row =
      FOpen.CalculateCurrent(FWindow.NewCurrentTranslator(), formula, VariableColumns());
  Label10->setText(row.Finite ? ResultLabelText(row.Text, row.Result) : row.Text);
  FDocument.Mark(TEditPart::DataTable);
  if (!row.Finite)
    Dialogs().MessageDlg(
        QStringLiteral("The formula has no finite value for this row (%1): it gives %2. The "
                       "row's Result is left empty.")
            .arg(row.Values, row.Text),
        TMsgDlgType::mtWarning, mbOK);
}

void TDataTab::CalcBtnClick() {
  TTableStore& table = FOpen.Table();
  if (FCalculating || !table.Active()) return;
  if (!FDocument.Pass(TOutsideAction::Calculate)) return;
  FCalculating = true;
  FModel->Suspend();
  // Run on every way out, and before a warning is shown, so that the grid shows the results the
  // warning speaks of.
  std::optional<TAtExit> finished;
  finished.emplace([&] {
    FModel->Resume();
    ShowCurrentRecord();
    FCalculating = false;
  });
  const QString formula = Formula();
  // Nothing is written for a formula whose variables the table cannot give.
  if (!formula.isEmpty() && RefusedForMissingColumns()) return;
  // A link whose variable is gone brings nothing: the user is told before the rows take the
  // results of the others.
  if (CHKUSEDEP->isChecked()) ReportUnboundDependents();
  TCalculationOutcome outcome;
  // The dependents' results change the rows' inputs: a run that does not reach its end would
  // leave rows whose Result was worked out from other values, so such a run changes nothing.
  const bool copying = CHKUSEDEP->isChecked();
  const TTableStore::TSnapshot before = copying ? table.Snapshot() : TTableStore::TSnapshot{};
  try {
    {
      // With the dependents' results the file is written once, when the run is whole.
      std::optional<TDataTableDocument::TWritesHeld> held;
      if (copying) held.emplace(FOpen);
      auto back = qScopeGuard([&] { table.Restore(before); });
      if (!copying) back.dismiss();
      {
        // A long run shows how far it is and keeps the window answering; Cancel stops it after
        // the row it is calculating, and the rows calculated keep their results.
        TLongWork work(FWindow, QStringLiteral("Calculating"));
        if (copying) CopyDependentResults();
        if (!formula.isEmpty()) {
          FDocument.Mark(TEditPart::DataTable);
          outcome = FOpen.Calculate(FWindow.NewCurrentTranslator(), formula, VariableColumns(),
                                    [&work](int done, int total) { work.Step(done, total); });
        }
      }
      if (!outcome.Stopped) back.dismiss();
    }
    FOpen.Save();
    if (formula.isEmpty()) return;
  } catch (const EAbort&) {
    throw;
  } catch (const engine::Exception& e) {
    // Variables renamed in the grid but not saved: the formula still names the old ones.
    const QString renamed = UnsavedRenames();
    if (renamed.isEmpty()) throw;
    finished.reset();
    Dialogs().MessageDlg(
        QStringLiteral("The variables of %1 were renamed and not saved (%2), and its formula "
                       "cannot be calculated with the names the grid shows: %3. Write the "
                       "formula with the new names and Save %1 first, then Calculate. Nothing "
                       "was changed.")
            .arg(FCurrent.Name(), renamed, MessageOf(e)),
        TMsgDlgType::mtWarning, mbOK);
    return;
  }
  if (outcome.Done > 0) Label10->setText(ResultLabelText(outcome.LastText, outcome.LastResult));
  finished.reset();
  if (outcome.Failed > 0)
    Dialogs().MessageDlg(
        QStringLiteral("%1 of %2 rows have no finite Result; their Result is left empty. The "
                       "first is row %3 (%4): the formula gives %5.")
            .arg(outcome.Failed)
            .arg(outcome.Done)
            .arg(outcome.FirstFailedID)
            .arg(outcome.FirstFailedValues, outcome.FirstFailedText),
        TMsgDlgType::mtWarning, mbOK);
}

QString TDataTab::UnsavedRenames() const {
  QStringList renamed;
  const std::vector<TTableVariable> stored = FFiles->StoredVariables();
  for (const TTableVariable& v : FFiles->GridVariables())
    for (const TTableVariable& s : stored)
      if (v.ID > 0 && s.ID == v.ID && s.Name != v.Name)
        renamed << QStringLiteral("%1 to %2").arg(s.Name, v.Name);
  return renamed.join(QStringLiteral(", "));
}

void TDataTab::OpenLinks() {
  if (!FWork.Links().Active()) emit LinksWanted();
}

int TDataTab::LinkedColumn(const QString& field) const {
  const std::vector<TTableVariable> current = FFiles->GridVariables();
  const int v = LinkedVariable(FFiles->StoredVariables(), current, field);
  return v < 0 ? -1 : BoundColumns(FOpen.Table().FieldDefs(), current)[static_cast<size_t>(v)];
}

void TDataTab::ReportUnboundDependents() {
  OpenLinks();
  const TTableStore& headers = FWork.Header();
  const std::vector<TTableVariable> current = FFiles->GridVariables();
  const std::vector<TTableVariable> stored = FFiles->StoredVariables();
  QStringList unbound;
  for (const TVariableLink& link : LinksOf(FWork.Links(), FCurrent.ID())) {
    // A link whose supplying equation is gone brings nothing to report.
    const QString supplier = StoredEquationName(headers, link.SecondaryID);
    if (!supplier.isNull() && LinkedVariable(stored, current, link.Field) < 0)
      unbound << UnboundLinkText(link.Field, supplier);
  }
  if (!unbound.isEmpty())
    Dialogs().MessageDlg(UnboundLinksMessage(FCurrent.Name(), unbound), TMsgDlgType::mtWarning,
                         mbOK);
}

void TDataTab::CopyDependentResults() {
  OpenLinks();
  std::vector<TDependentLink> links;
  // The column of the variable each link names, found by its record after a rename; a link
  // that reaches no variable was reported before the run.
  for (const TVariableLink& link : LinksOf(FWork.Links(), FCurrent.ID()))
    links.push_back({link.SecondaryID, LinkedColumn(link.Field)});
  FOpen.CopyDependentResults(links);
}

// -- navigator, totals, means, deletion, sorting, selection

void TDataTab::BindNavigator1Click(TNavigateBtn which) {
  if (which == TNavigateBtn::nbRefresh) {
    // The stored records shown again, without the grid-only rows.
    FModel->ClearGridOnlyRows();
    FModel->Resume();
    ShowCurrentRecord();
    return;
  }
  if (which == TNavigateBtn::nbInsert) {
    // The new record's row, at its first variable, ready for typing.
    const int row = FModel->CurrentRecordRow();
    if (row >= 0 && FModel->columnCount() > 1) {
      FFollowing = true;
      const TAtExit followed([this] { FFollowing = false; });
      const QModelIndex cell = FModel->index(row, 1);
      StrGrid2->setCurrentIndex(cell);
      StrGrid2->scrollTo(cell);
      // What the user types next goes into that cell, not to the button just pressed.
      StrGrid2->setFocus(Qt::OtherFocusReason);
    }
  }
}

void TDataTab::AddColumnRow(bool mean) {
  TTableStore& table = FOpen.Table();
  if (!table.Active() || FModel->columnCount() == 0) return;
  FModel->AddGridOnlyRow(mean);
  StrGrid2->scrollToBottom();  // the new row in view
}

void TDataTab::ColmnTotalBtnClick() { AddColumnRow(false); }

void TDataTab::ColmnMeanBtnClick() { AddColumnRow(true); }

void TDataTab::DeleteBtn3Click() {
  if (!FDocument.Pass(TOutsideAction::DataRow)) return;
  if (Dialogs().MessageDlg(QStringLiteral("Do you want to Delete this Row of Data ?"),
                           TMsgDlgType::mtWarning, mbYes | mbNo) == TModalResult::mrNo)
    return;
  TTableStore& table = FOpen.Table();
  const QModelIndex selected = StrGrid2->currentIndex();
  if (!selected.isValid() || !FModel->IsGridOnlyRow(selected.row())) {
    if (table.Active() && (!table.IsEmpty() || table.State() == TDataSetState::dsInsert))
      FOpen.Delete();
    return;
  }
  // Reopening the table drops every grid-only row and writes its changes to its file.
  PostAndClose(table);
  table.Open();
  SetGridProperties();
  FDocument.Mark(TEditPart::DataTable);
}

void TDataTab::CMBSORTChange() {
  TTableStore& table = FOpen.Table();
  if (CMBSORT->count() == 0 || CMBSORT->currentIndex() < 0 || !table.Active()) return;
  QString column = CMBSORT->currentText();
  if (column == DataTable::Date) column = DataTable::ID;
  // Millions of rows take seconds to order: the window shows how far it is meanwhile, and
  // Cancel keeps the order the rows had.
  TLongWork work(FWindow, QStringLiteral("Sorting the data table by ") + column);
  try {
    table.SetIndexFieldNames(column);
  } catch (const EAbort&) {
    CMBSORT->setCurrentIndex(CMBSORT->findText(table.IndexFieldNames()));
    throw;
  }
}

void TDataTab::StrGrid2SelChanged() { FDocument.Mark(TEditPart::DataTable); }

// -- CSV text

void TDataTab::ExportBtnClick() { FCsv->ExportBtnClick(); }

void TDataTab::ImportBtnClick() {
  FCsv->ImportBtnClick();
  // The grid takes the appearance after an import, whether or not it made an equation.
  SetGridProperties();
}

}  // namespace quillfer
