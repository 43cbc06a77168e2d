/*
 * Drives the Data tab. It opens the current equation's table in ClientDataSet5 and lays its grid
 * columns. When the grid's variables no longer match the table's columns, it rebuilds the table
 * from a file moved aside. It calculates Result record by record, feeding each variable's column
 * value to a newly taken translator. The window's SKIP_FLG silences change handlers while lists
 * are refilled, and NEEDSAVEDTL_FLG marks rows not yet saved. Long runs suspend the model, put the
 * table's order back in a TAtExit step, and process events so that Cancel or a close request can
 * stop them.
 */
#include "app/data_tab.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>

#include "app/current_equation.h"
#include "app/data_cell_text.h"
#include "app/data_table_file.h"
#include "app/data_table_model.h"
#include "app/equation_engine.h"
#include "app/equation_text.h"
#include "app/grid_variables.h"
#include "app/main_window.h"
#include "app/platform/app_exceptions.h"
#include "app/platform/dialog_service.h"
#include "app/platform/exception_display.h"
#include "app/platform/table_file_format.h"
#include "app/platform/table_store.h"
#include "app/record_layouts.h"
#include "app/record_navigator.h"
#include "app/sort_window.h"

namespace quillfer {

using namespace records;

namespace {

// Positions of the Data and Graphs tabs in TabControl1, checked by TabControl1Change.
constexpr int kDataTabIndex = 1;
constexpr int kGraphsTabIndex = 2;
constexpr int kColumnWidth = 200;
// A run of rows shows its progress once it has taken this long, and lets the window answer
// at this interval.
constexpr qint64 kProgressAfterMs = 100;
constexpr qint64 kPumpEveryMs = 50;

// A missing item and an empty cell both read as an empty string.
QString GridCell(const QTableWidget* grid, int row, int column) {
  const QTableWidgetItem* item = grid->item(row, column);
  return item ? item->text() : QString();
}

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

// Whether the table's order is decided by a column that a run writes: such a run walks the
// records in ID order, so that no record moves past the walk.
bool OrderUses(const TTableStore& table, int column) {
  // A column of -1 (no such field) never decides the order.
  if (column < 0) return false;
  const QString name = table.FieldDefs()[column].Name;
  // IndexFieldNames lists fields separated by ';'. Names are compared trimmed and without case, so
  // "ID; result" counts as using Result.
  for (const QString& part : table.IndexFieldNames().split(QLatin1Char(';'), Qt::SkipEmptyParts))
    if (part.trimmed().compare(name, Qt::CaseInsensitive) == 0) return true;
  return false;
}

}  // namespace

std::vector<int> CarriedColumns(const QVector<TFieldDef>& from, const QVector<TFieldDef>& to) {
  const auto named = [](const QVector<TFieldDef>& defs, const QString& name) {
    for (int c = 0; c < defs.size(); ++c)
      if (defs[c].Name == name) return c;
    return -1;
  };
  // The variables of a layout: its columns but ID, Result and Date, in order.
  const auto variables = [](const QVector<TFieldDef>& defs) {
    std::vector<int> found;
    for (int c = 0; c < defs.size(); ++c)
      if (defs[c].DataType == TFieldType::ftFloat && defs[c].Name != DataTable::Result)
        found.push_back(c);
    return found;
  };
  std::vector<int> carried(static_cast<size_t>(to.size()), -1);
  for (int c = 0; c < to.size(); ++c) {
    const int old = named(from, to[c].Name);
    // A same-named column of another type is not carried, so no value is converted between types.
    if (old >= 0 && from[old].DataType == to[c].DataType) carried[c] = old;
  }
  const std::vector<int> oldVariables = variables(from), newVariables = variables(to);
  // Example: from ID, A, B, Result, Date and to ID, A, C, Result, Date. The name pass gives [0, 1,
  // -1, 3, 4]. The variables are A, B against A, C. Pair 0 is skipped because A is named in both.
  // For pair 1, C is absent from `from` and B is absent from `to`, so C takes column 2.
  for (size_t k = 0; k < std::min(oldVariables.size(), newVariables.size()); ++k) {
    const int was = oldVariables[k], is = newVariables[k];
    // Both names must be unmatched, so a variable that only moved position keeps its values by
    // name rather than by place.
    if (named(from, to[is].Name) < 0 && named(to, from[was].Name) < 0) carried[is] = was;
  }
  return carried;
}

TDataTab::TDataTab(TQuillfer1& window, TDataTableFile& files) : W(window), FFiles(files) {}

TDataTab::~TDataTab() = default;

// -- opening and showing the table

void TDataTab::OpenDataTable(const QString& name) {
  TTableStore& table = *W.ClientDataSet5;
  // Pending edits of whatever table was open are posted before it is closed.
  PostAndClose(table);
  W.SKIP_FLG = true;
  // The TAtExit clears SKIP_FLG even if Open throws. Until then, handlers that test it, such as
  // CMBSORTChange, stay silent.
  const TAtExit skipCleared([this] { W.SKIP_FLG = false; });
  // The order is cleared before the new file opens, so no order of the previous table carries
  // over.
  table.SetIndexFieldNames(QString());
  const QString path = FFiles.PathOf(name);
  table.SetFileName(path);
  // A name without a file gets its table made by the window first, so Open finds a file.
  if (!QFile::exists(path)) W.CreateDataTable(name);
  table.Open();
  LayColumns(true);
  W.PRINT_FILE = path;
  // RefillSortLists acts only when the open table has this path, which it now has.
  RefillSortLists(W.PRINT_FILE);
}

void TDataTab::RefillSortLists(const QString& path) {
  TTableStore& table = *W.ClientDataSet5;
  // A call for a path other than the open table's does nothing.
  if (!table.Active() || table.FileName() != path) return;
  W.SKIP_FLG = true;
  W.CMBSORT->setCurrentIndex(-1);
  W.CMBSORT->clear();
  for (const TFieldDef& d : table.FieldDefs()) W.CMBSORT->addItem(d.Name);
  // The sort box ends with no choice, and SKIP_FLG keeps CMBSORTChange from reordering the table
  // while items are added.
  W.CMBSORT->setCurrentIndex(-1);
  if (W.SortSelct1) W.SortSelct1->ListGroups(*W.CMBGROUP);
  W.SKIP_FLG = false;
}

void TDataTab::SetGridProperties() {
  QFont font = W.StrGrid2->font();
  if (!W.FONT_NAME.isEmpty()) font.setFamily(W.FONT_NAME);
  if (W.FONT_SIZE > 0) font.setPixelSize(W.FONT_SIZE);
  W.StrGrid2->setFont(font);
  QPalette palette = W.StrGrid2->palette();
  palette.setColor(QPalette::Text, QColor::fromRgba(W.FONT_COLOR));
  W.StrGrid2->setPalette(palette);
  // Row height follows the chosen font, with 8 pixels of room.
  W.StrGrid2->verticalHeader()->setDefaultSectionSize(W.StrGrid2->fontMetrics().height() + 8);
  // The ID column is shown only while FIRST_TIME_FLG is set.
  LayColumns(!W.FIRST_TIME_FLG);
  W.StrGrid2->viewport()->update();
}

void TDataTab::LayColumns(bool hideID) {
  const int columns = FModel->columnCount();
  for (int c = 0; c < columns; ++c) {
    // Column 0 is ID. It is hidden or shown but never resized.
    W.StrGrid2->setColumnHidden(c, c == 0 && hideID);
    if (c > 0) W.StrGrid2->setColumnWidth(c, kColumnWidth);
  }
}

void TDataTab::ShowCurrentRecord() {
  // While a run has the model suspended the grid is left alone. CalcBtnClick calls this again
  // after Resume.
  if (FModel->Suspended()) return;
  const int row = FModel->CurrentRecordRow();
  FFollowing = true;
  const TAtExit followed([this] { FFollowing = false; });
  if (row < 0) {
    W.StrGrid2->setCurrentIndex(QModelIndex());
    return;
  }
  const QModelIndex current = W.StrGrid2->currentIndex();
  // Already on the record's row: the user's column is kept and nothing scrolls.
  if (current.isValid() && current.row() == row) return;
  // With no cell selected, column 1 is taken, the first past the ID column. std::min keeps it
  // inside a table with fewer columns.
  const int column = current.isValid() ? current.column() : 1;
  const QModelIndex target = FModel->index(row, std::min(column, FModel->columnCount() - 1));
  W.StrGrid2->setCurrentIndex(target);
  W.StrGrid2->scrollTo(target);
}

// -- variables against columns

std::vector<std::pair<QString, int>> TDataTab::VariableColumns() const {
  std::vector<std::pair<QString, int>> variables;
  for (int r = 0; r < W.StrGrid1->rowCount(); ++r) {
    const QString name = GridCell(W.StrGrid1, r, 0);
    // An unnamed grid row is kept too, and is looked up like any other name.
    variables.emplace_back(name, DataColumnOf(*W.ClientDataSet5, name));
  }
  return variables;
}

bool TDataTab::VariablesChanged() const {
  const auto& defs = W.ClientDataSet5->FieldDefs();
  int matched = 0;
  for (int r = 0; r < W.StrGrid1->rowCount(); ++r) {
    const QString name = GridCell(W.StrGrid1, r, 0);
    for (const TFieldDef& d : defs)
      if (d.Name == name) {
        ++matched;
        break;
      }
  }
  // Only a grid row without a column of its name counts as a change. Example: grid A, B against
  // columns ID, A, B, C, Result, Date matches 2 of 2 rows, so C's extra column alone reads as
  // unchanged.
  return matched != W.StrGrid1->rowCount();
}

bool TDataTab::RestructureDataTable() {
  const QString name = W.Current->Name();
  // The new table must be makeable before the old one is moved aside.
  FFiles.CheckCreate(name);
  TTableStore& table = *W.ClientDataSet5;
  const QString path = table.FileName();
  PostAndClose(table);
  // The old file moves to a single aside file in the data folder, named A plus the extension. One
  // left by an earlier rebuild is deleted first.
  const QString aside = W.FILE_PATH + QStringLiteral("A") + DataTable::Extension;
  if (QFile::exists(aside) && !QFile::remove(aside))
    throw EInOutError(QStringLiteral("Cannot delete file \"%1\".").arg(aside));
  // From this rename until WriteTableFile, no file exists under the table's own name.
  if (!QFile::rename(path, aside))
    throw EInOutError(QStringLiteral("Cannot rename file \"%1\".").arg(path));

  // Every old row becomes a row of the new table, with its number and date; its first row then
  // mirrors the equation as always.
  TTableFileContent old = ReadTableFile(aside);
  QStringList variables;
  for (const TGridVariable& v : ReadGridVariables(W.StrGrid1).Rows) variables << v.Name;
  // The new layout comes from the grid's variables. NextAutoInc is kept, so new records go on
  // numbering after the old ones.
  TTableFileContent made{DataTable::Fields(variables), old.NextAutoInc, {}};
  const std::vector<int> from = CarriedColumns(old.FieldDefs, made.FieldDefs);
  for (qsizetype c = 0; c < made.FieldDefs.size(); ++c)
    if (from[c] >= 0) made.FieldDefs[c].Precision = old.FieldDefs[from[c]].Precision;
  made.Rows.reserve(old.Rows.size());
  for (QVector<QVariant>& row : old.Rows) {
    QVector<QVariant> values(made.FieldDefs.size());
    for (qsizetype c = 0; c < values.size(); ++c)
      if (from[c] >= 0) values[c] = std::move(row[from[c]]);
    made.Rows.push_back(std::move(values));
  }
  old.Rows.clear();
  WriteTableFile(FFiles.PathOf(name), made);
  made.Rows.clear();
  W.CreateDataTable(name);
  W.PRINT_FILE = table.FileName();
  RefillSortLists(W.PRINT_FILE);
  // Every path that returns gives true; failures come as exceptions from the checks, the file
  // moves or the writes.
  return true;
}

// -- tab change

void TDataTab::TabControl1Change() {
  const int tab = W.TabControl1->currentIndex();
  // A new equation has no table until Save makes one.
  if (W.SKIP_FLG || W.FIRSTDATA_FLG || W.Current->ID() == 0) return;
  // Only the Data and Graphs tabs check the table.
  if (tab != kDataTabIndex && tab != kGraphsTabIndex) return;
  TTableStore& table = *W.ClientDataSet5;
  // With no table file there is nothing to rebuild or save.
  if (table.FileName().isEmpty() || !QFile::exists(table.FileName())) return;
  {
    if (VariablesChanged()) {
      // Answering No leaves the table as it is and skips the memo copy and the chart as well.
      if (Dialogs().MessageDlg(
              QStringLiteral("Do you want to Adjust Grid and Data Below to reflect Variable "
                             "Changes to - ") +
                  W.ClientDataSet1->AsString(Header::FileName) + QStringLiteral(" ?"),
              TMsgDlgType::mtWarning, mbYes | mbNo) == TModalResult::mrNo)
        return;
      if (QFile::exists(table.FileName())) RestructureDataTable();
    } else if (W.NEEDSAVEDTL_FLG) {
      // With the variables unchanged, pending row edits are written to the file once and the flag
      // is cleared.
      if (table.Active()) table.SaveToFile();
      W.NEEDSAVEDTL_FLG = false;
    }
  }
  if (tab == kDataTabIndex) {
    // Memo2 takes Edit1's text only while Memo2 is empty, so a formula the user has typed is not
    // overwritten here.
    if (!W.Edit1->text().isEmpty() && W.Memo2->toPlainText().isEmpty())
      W.Memo2->setPlainText(W.Edit1->text());
  } else {
    W.DrawChart();
  }
}

// -- row calculation

QString TDataTab::Formula() const {
  const QString text = W.Memo2->toPlainText();
  QString first = text.section(QLatin1Char('\n'), 0, 0);
  first.remove(QLatin1Char('\r'));
  // Only the first line of Memo2 is the formula. A '\r' from CRLF text is dropped, so
  // "x+y\r\nnote" reads as x+y.
  return first;
}

void TDataTab::CalculateCurrentRecord(const QString& formula,
                                      const std::vector<std::pair<QString, int>>& variables) {
  TTableStore& table = *W.ClientDataSet5;
  // W.FTranslator is replaced for every record, with TranslatorFactory taking precedence over
  // NewTranslator when it is set.
  W.FTranslator = W.TranslatorFactory ? W.TranslatorFactory() : NewTranslator();
  for (const auto& [name, column] : variables) {
    // A variable without a column of its name reads as an empty cell.
    const QVariant v = column >= 0 ? table.Value(column) : QVariant();
    // A null cell counts as 0, so a blank variable does not stop the row.
    W.FTranslator->Add(name, v.isNull() ? 0.0 : v.toDouble());
  }
  const QString text = W.FTranslator->Calculate(formula);
  // The engine writes reals with the locale's separator; the number is read with a point.
  QString pointed = text;
  pointed.replace(EngineDecimalSeparator(), QLatin1Char('.'));
  // With a comma as separator, the engine's "3,5" becomes "3.5" and is read as 3.5.
  const double result = ReadNumber(pointed);
  FLastText = text;
  FLastResult = result;
  // A record already in insert or edit state is posted as it is; only a browsing one is put into
  // edit first.
  if (table.State() == TDataSetState::dsBrowse) table.Edit();
  table.SetValue(DataTable::Result, result);
  table.Post();
}

void TDataTab::GoBtn2Click() {
  const QString formula = Formula();
  if (formula.isEmpty()) return;
  TTableStore& table = *W.ClientDataSet5;
  // A Totals or Mean row is a text of the grid, not a record to calculate.
  const QModelIndex selected = W.StrGrid2->currentIndex();
  if (selected.isValid() && FModel->IsGridOnlyRow(selected.row())) return;
  // An empty table has no record to calculate unless a new one is being inserted.
  if (!table.Active() || (table.IsEmpty() && table.State() != TDataSetState::dsInsert)) return;
  CalculateCurrentRecord(formula, VariableColumns());
  W.Label10->setText(ResultLabelText(FLastText, FLastResult));
  // The new Result counts as unsaved until a tab change writes the table.
  W.NEEDSAVEDTL_FLG = true;
}

void TDataTab::ShowProgress(bool shown, int total) {
  // A range of at least 1 keeps an empty table's bar from having a zero range.
  W.CalcProgress->setRange(0, std::max(total, 1));
  W.CalcProgress->setValue(0);
  W.CalcProgress->setVisible(shown);
  W.CalcCancelBtn->setVisible(shown);
  // The tabs are disabled during a run, so the table cannot be reopened or rebuilt beneath the
  // walk.
  W.TabControl1->setEnabled(!shown);
}

void TDataTab::CalcBtnClick() {
  TTableStore& table = *W.ClientDataSet5;
  // FCalculating stops a second run from starting when processEvents lets another click through.
  if (FCalculating || !table.Active()) return;
  FCalculating = true;
  FCancelRequested = false;
  bool progressShown = false;
  // The model is suspended so the grid does not follow each record of the run.
  FModel->Suspend();
  const QString order = table.IndexFieldNames();
  // The step runs on every exit, early returns and exceptions included. It hides the bar, restores
  // the user's order, resumes the model, reselects the current record and clears FCalculating.
  const TAtExit finished([&] {
    if (progressShown) ShowProgress(false, 0);
    if (table.Active() && table.IndexFieldNames() != order) table.SetIndexFieldNames(order);
    FModel->Resume();
    ShowCurrentRecord();
    FCalculating = false;
  });
  // Dependent results are copied before the formula is read, so they arrive even when the formula
  // is empty.
  if (W.CHKUSEDEP->isChecked()) CopyDependentResults();
  const QString formula = Formula();
  if (formula.isEmpty()) return;
  const auto variables = VariableColumns();
  if (OrderUses(table, DataColumnOf(table, DataTable::Result)))
    table.SetIndexFieldNames(DataTable::ID);

  QElapsedTimer clock;
  clock.start();
  qint64 nextPump = kProgressAfterMs;
  const int total = table.RecordCount();
  int done = 0;
  bool any = false;
  // The flag is set before the loop, so a cancelled or failing run still marks its posted rows as
  // unsaved.
  W.NEEDSAVEDTL_FLG = true;
  // Eof and IsEmpty are both tested on each step of the walk.
  for (table.First(); !table.Eof() && !table.IsEmpty(); table.Next()) {
    CalculateCurrentRecord(formula, variables);
    any = true;
    ++done;
    // Example: the first pump comes once 100 ms have passed, then no sooner than 50 ms after the
    // previous one ends. A run under 100 ms never shows the bar.
    if (clock.elapsed() >= nextPump) {
      // A long run shows how far it is and keeps the window answering; only Cancel acts.
      if (!progressShown) {
        ShowProgress(true, total);
        progressShown = true;
      }
      W.CalcProgress->setValue(done);
      QApplication::processEvents();
      nextPump = clock.elapsed() + kPumpEveryMs;
    }
    // Cancel is read only after the current record is posted, so a stopped run ends between
    // records.
    if (FCancelRequested) break;
  }
  // With no record calculated, the label keeps its previous text.
  if (any) W.Label10->setText(ResultLabelText(FLastText, FLastResult));
}

void TDataTab::CopyDependentResults() {
  if (!W.ClientDataSet3->Active()) {
    const bool skip = W.SKIP_FLG;
    W.OpenMatchFile();
    // Opening the match file may change SKIP_FLG, so the caller's value is put back.
    W.SKIP_FLG = skip;
  }
  TTableStore& links = *W.ClientDataSet3;
  TTableStore& headers = *W.ClientDataSet1b;
  TTableStore& table = *W.ClientDataSet5;
  TTableStore& dependent = *W.ClientDataSet10;
  // Only links whose PrimaryID is the current equation's header ID are walked.
  links.SetFilter(QStringLiteral("[PrimaryID] = ") +
                  QuotedFilterValue(QString::number(W.ClientDataSet1->AsInteger(Header::ID))));
  if (!headers.Active() && QFile::exists(headers.FileName())) headers.Open();
  for (links.First(); !links.Eof(); links.Next()) {
    // A link whose secondary header cannot be found is skipped.
    if (!headers.Active() || !headers.Locate(Header::ID, {links.AsInteger(Links::SecondaryID)}))
      continue;
    dependent.Close();
    dependent.SetIndexFieldNames(QString());
    dependent.SetFileName(FFiles.PathOf(headers.AsString(Header::FileName)));
    // For each link the dependent table is reopened from its file with no sort, in file order.
    dependent.Open();
    const int target = DataColumnOf(table, links.AsString(Links::ComFieldNam));
    const int source = DataColumnOf(dependent, DataTable::Result);
    // A link naming no float column here, or a dependent without Result, copies nothing.
    if (target < 0 || table.FieldDefs()[target].DataType != TFieldType::ftFloat || source < 0)
      continue;
    const QString order = table.IndexFieldNames();
    if (OrderUses(table, target)) table.SetIndexFieldNames(DataTable::ID);
    // Rows pair by position until either table ends. A table of 5 records with a dependent of 3
    // fills only its first 3.
    for (table.First(), dependent.First(); !table.Eof() && !dependent.Eof();
         table.Next(), dependent.Next()) {
      const QVariant v = dependent.Value(source);
      // A null Result leaves the target cell as it was.
      if (v.isNull()) continue;
      table.Edit();
      table.SetValue(target, v);
      table.Post();
    }
    // Each link puts the order back before the next one is walked.
    if (table.IndexFieldNames() != order) table.SetIndexFieldNames(order);
  }
  // The dependent table is left closed after the last link.
  dependent.Close();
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
    // The check on columnCount makes sure column 1 exists.
    if (row >= 0 && FModel->columnCount() > 1) {
      FFollowing = true;
      const TAtExit followed([this] { FFollowing = false; });
      const QModelIndex cell = FModel->index(row, 1);
      W.StrGrid2->setCurrentIndex(cell);
      W.StrGrid2->scrollTo(cell);
    }
  }
}

void TDataTab::AddColumnRow(bool mean) {
  TTableStore& table = *W.ClientDataSet5;
  const int columns = FModel->columnCount();
  // With no open table or no columns, no row is added.
  if (!table.Active() || columns == 0) return;
  const auto& defs = table.FieldDefs();
  const int records = FModel->RecordRows();
  QStringList texts;
  // The last model column holds the label instead of a value, so the loop stops one short of it.
  for (int c = 0; c + 1 < columns; ++c) {
    const TFieldType type = defs[c].DataType;
    // Only float and integer columns are summed; any other column gets an empty cell.
    if (type != TFieldType::ftFloat && !IsIntegerType(type)) {
      texts << QString();
      continue;
    }
    double sum = 0.0;
    for (int r = 0; r < records; ++r) {
      const QVariant v = FModel->RecordValue(r, c);
      // A null cell adds nothing but still counts in the mean's divisor: values 2, null and 4 give
      // a mean of 6 / 3 = 2.
      if (!v.isNull()) sum += v.toDouble();
    }
    // The mean of no rows is no number: the cell stays empty.
    if (mean)
      texts << (records > 0 ? ColumnSumText(sum / records) : QString());
    else
      texts << ColumnSumText(sum);
  }
  texts << (mean ? QStringLiteral("Mean") : QStringLiteral("Totals"));
  FModel->AddGridOnlyRow(texts);
  W.StrGrid2->scrollToBottom();  // the new row in view
}

void TDataTab::ColmnTotalBtnClick() { AddColumnRow(false); }

void TDataTab::ColmnMeanBtnClick() { AddColumnRow(true); }

void TDataTab::DeleteBtn3Click() {
  if (Dialogs().MessageDlg(QStringLiteral("Do you want to Delete this Row of Data ?"),
                           TMsgDlgType::mtWarning, mbYes | mbNo) == TModalResult::mrNo)
    return;
  TTableStore& table = *W.ClientDataSet5;
  const QModelIndex selected = W.StrGrid2->currentIndex();
  // A stored record is deleted through the table. A selected grid-only row is removed by reopening
  // the table instead.
  if (!selected.isValid() || !FModel->IsGridOnlyRow(selected.row())) {
    if (table.Active() && (!table.IsEmpty() || table.State() == TDataSetState::dsInsert))
      table.Delete();
    return;
  }
  // Reopening the table drops every grid-only row and writes its changes to its file.
  PostAndClose(table);
  table.Open();
  // SetGridProperties lays the columns again after the reopen.
  SetGridProperties();
  W.NEEDSAVEDTL_FLG = true;
}

void TDataTab::CMBSORTChange() {
  if (W.SKIP_FLG) return;
  TTableStore& table = *W.ClientDataSet5;
  // An empty list or no choice changes nothing.
  if (W.CMBSORT->count() == 0 || W.CMBSORT->currentIndex() < 0 || !table.Active()) return;
  QString column = W.CMBSORT->currentText();
  if (column == DataTable::Date) column = DataTable::ID;
  table.SetIndexFieldNames(column);
}

// Any change of selection marks the table unsaved, whether or not a value changed.
void TDataTab::StrGrid2SelChanged() { W.NEEDSAVEDTL_FLG = true; }

void TDataTab::ClientDataSet5NewRecord(TTableStore& table) {
  const int date = DataColumnOf(table, DataTable::Date);
  // A table with a Date column stamps each new record with the time it is created.
  if (date >= 0) table.SetValue(date, QDateTime::currentDateTime());
}

// -- window events

bool TDataTab::eventFilter(QObject* watched, QEvent* event) {
  // Closing the window during a run stops the run; the window stays until the user closes it
  // again.
  if (watched == &W && event->type() == QEvent::Close && FCalculating) {
    FCancelRequested = true;
    // Ignoring the event keeps the window open, and returning true stops it here.
    event->ignore();
    return true;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace quillfer
