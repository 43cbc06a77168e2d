/*
 * Builds and runs the print window: a page of fixed size holding three tabs (equations of a name
 * range, one equation's data table, the Graphs tab's chart), with Print, Cancel and Help below and
 * a progress bar and Stop shown while long work runs. Showing the window fills the equation list
 * and follows the main window's current equation, which reads that table into FTable and shows it
 * through FModel. Hiding the window drops the table and gives its memory back. Edits to the open
 * table restart a single-shot timer, which reads the table again once they pause. A job begins
 * with BeginJob, which sets the page's dots per inch and the page range, and it closes with
 * EndJob.
 */
#include "app/gui/print_window/print_window.h"

#include <QApplication>
#include <QChartView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <cstdio>

#include "app/core/data_tables/data_table_document.h"
#include "app/core/equations/record_layouts.h"
#include "app/core/workspace/workspace.h"
#include "app/gui/shell/chart_source.h"
#include "app/gui/shell/current_equation.h"
#include "app/gui/shell/long_work.h"
#include "app/gui/shell/window_fit.h"
#include "app/gui/shell/window_keys.h"
#include "app/platform/app_exceptions.h"
#include "app/platform/dialog_service.h"
#include "app/platform/exception_display.h"
#include "app/platform/gui/memory_release.h"
#include "app/platform/table_store.h"

namespace quillfer {

namespace {

void SetPixelFont(QWidget* w, int size) {
  QFont f = w->font();
  f.setPixelSize(size);
  w->setFont(f);
}

// High resolution makes the dots per inch that BeginJob derives those of the printer itself. A
// cancelled dialog gives nullptr, which BeginJob takes as no job. The page range the dialog offers
// is read back as FFromPage and FToPage.
std::unique_ptr<QPrinter> AskForPrinter(QWidget* parent) {
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  QPrintDialog dialog(printer.get(), parent);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
  if (dialog.exec() != QDialog::Accepted) return nullptr;
  return printer;
}

}  // namespace

TPrntEqtn1::TPrntEqtn1(QWidget* parent, TPrintSources sources)
    : QWidget(parent, Qt::Window), S(std::move(sources)) {
  // BeginJob calls whatever is set here, so a job can get a printer without the dialog.
  PrinterFactory = [this] { return AskForPrinter(this); };
  CreateControls();
  connect(CMBFILE, &QComboBox::currentIndexChanged, this,
          Guarded(this, &TPrntEqtn1::CMBFILEChange));
  connect(PrintBtn, &QPushButton::clicked, this, Guarded(this, &TPrntEqtn1::PrintBtnClick));
  connect(CancelBtn, &QPushButton::clicked, this, Guarded(this, &TPrntEqtn1::CancelBtnClick));
  CloseOnEscape(*this, CancelBtn);
  SetHelpPage(*this, 7);
  connect(TabControl1, &QTabWidget::currentChanged, this, [this] {
    // The chart picture is made only when the Graphs tab comes into view, and only if
    // DrawPrintChart left one waiting.
    if (TabControl1->currentWidget() == TabItem3) RunHandler([this] { ShowPendingChart(); });
  });
  // The preview follows the Data tab's edits, once they pause.
  FRefresh.setSingleShot(true);
  FRefresh.setInterval(250);
  connect(&FRefresh, &QTimer::timeout, this, [this] {
    // The table is read again only while the window is shown and still shows the open table;
    // another equation's file is never read again here.
    if (isVisible() && ShowsOpenTable()) RunHandler([this] { OpenPrintTable(FTablePath); });
  });
  const auto changed = [this] {
    // Each change restarts the 250 ms timer, so a burst of edits leads to one reading, 250 ms
    // after the last edit.
    if (isVisible()) FRefresh.start();
  };
  // FRefresh is the context, so these connections end when the timer, a member of the window, is
  // destroyed.
  connect(&S.OpenTable.Table(), &TTableStore::RecordChanged, &FRefresh, changed);
  connect(&S.OpenTable.Table(), &TTableStore::FieldChanged, &FRefresh, changed);
}

TPrntEqtn1::~TPrntEqtn1() = default;

void TPrntEqtn1::CreateControls() {
  setWindowTitle(QStringLiteral("Print Equations, Tables, and Graphs"));
  // The controls keep their places on a page of the design size, which scrolls on a screen too
  // small for it.
  resize(441, 516);
  // The children below are placed at absolute positions within this 441 by 516 page.
  setMaximumSize(441, 516);
  QWidget* page = ScrollingPage(*this);
  page->setFixedSize(441, 516);

  TabControl1 = new QTabWidget(page);
  TabControl1->setObjectName(QStringLiteral("TabControl1"));
  TabControl1->setGeometry(0, 0, 441, 445);
  TabControl1->setStyleSheet(QStringLiteral("QTabBar::tab { height: 31px; }"));
  SetPixelFont(TabControl1, 14);
  TabItem1 = new QWidget;
  TabItem1->setObjectName(QStringLiteral("TabItem1"));
  TabItem2 = new QWidget;
  TabItem2->setObjectName(QStringLiteral("TabItem2"));
  TabItem3 = new QWidget;
  TabItem3->setObjectName(QStringLiteral("TabItem3"));
  TabControl1->addTab(TabItem1, QStringLiteral("Equations"));
  TabControl1->addTab(TabItem2, QStringLiteral("Data"));
  TabControl1->addTab(TabItem3, QStringLiteral("Graphs"));

  // -- Equations: the name range
  const auto caption = [this](const QString& text, int y) {
    auto* l = new QLabel(text, TabItem1);
    l->setGeometry(6, y, 250, 22);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    SetPixelFont(l, 14);
    return l;
  };
  Label1 = caption(QStringLiteral("Enter Starting Letter for Equations:"), 107);
  Label1->setObjectName(QStringLiteral("Label1"));
  Edit1 = new QLineEdit(TabItem1);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Edit1->setGeometry(258, 107, 136, 22);
  Edit1->setToolTip(QStringLiteral("Enter Letter or Letters from to Start Printing "));
  Label2 = caption(QStringLiteral("Enter Ending Letter for Equations:"), 182);
  Label2->setObjectName(QStringLiteral("Label2"));
  Edit2 = new QLineEdit(TabItem1);
  Edit2->setObjectName(QStringLiteral("Edit2"));
  Edit2->setGeometry(258, 182, 136, 22);
  Edit2->setToolTip(QStringLiteral("Enter Letter or Letters to End Printing "));

  // -- Data: the equation, its formula and its table
  auto* data = new QVBoxLayout(TabItem2);
  data->setContentsMargins(0, 0, 0, 0);
  data->setSpacing(0);
  auto* toolBar = new QWidget(TabItem2);
  toolBar->setFixedHeight(40);
  data->addWidget(toolBar);
  CMBFILE = new QComboBox(toolBar);
  CMBFILE->setObjectName(QStringLiteral("CMBFILE"));
  CMBFILE->setGeometry(21, 8, 178, 22);
  Label3 = new QLabel(toolBar);
  Label3->setObjectName(QStringLiteral("Label3"));
  Label3->setTextFormat(Qt::PlainText);  // an equation's text, perhaps from another peer
  Label3->setGeometry(207, 8, 226, 24);
  SetPixelFont(Label3, 14);
  StrGrid1 = new QTableView(TabItem2);
  StrGrid1->setObjectName(QStringLiteral("StrGrid1"));
  // The model keeps a reference to FTable, so each assignment to FTable must be followed by
  // FModel->Reset, as OpenPrintTable and ReleaseTable do.
  FModel = new TPrintTableModel(FTable, StrGrid1);
  StrGrid1->setModel(FModel);
  StrGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  StrGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  StrGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  NewRowHeader();
  data->addWidget(StrGrid1, 1);
  TableNote = new QLabel(TabItem2);
  TableNote->setObjectName(QStringLiteral("TableNote"));
  TableNote->setTextFormat(Qt::PlainText);  // may name an equation
  TableNote->setAlignment(Qt::AlignCenter);
  TableNote->setWordWrap(true);
  SetPixelFont(TableNote, 14);
  TableNote->hide();
  data->addWidget(TableNote, 1);

  // -- Graphs: what the Graphs tab's chart looks like
  auto* graphs = new QVBoxLayout(TabItem3);
  Chart1 = new QLabel(TabItem3);
  Chart1->setObjectName(QStringLiteral("Chart1"));
  Chart1->setAlignment(Qt::AlignCenter);
  Chart1->setWordWrap(true);
  SetPixelFont(Chart1, 14);
  graphs->addWidget(Chart1);

  const auto button = [page](const QString& text, const QString& hint, int x, int w) {
    auto* b = new QPushButton(text, page);
    b->setGeometry(x, 470, w, 22);
    b->setToolTip(hint);
    SetPixelFont(b, 14);
    return b;
  };
  PrintBtn = button(QStringLiteral("Print"),
                    QStringLiteral("Print all Entrered and Calculated Data"), 30, 81);
  PrintBtn->setObjectName(QStringLiteral("PrintBtn"));
  CancelBtn = button(QStringLiteral("Cancel"),
                     QStringLiteral("Print all Entrered and Calculated Data"), 186, 81);
  CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
  HelpBtn = button(QStringLiteral("Help"), QStringLiteral("help with Quillfer"), 339, 75);
  HelpBtn->setObjectName(QStringLiteral("HelpBtn"));
  // Between the tabs and the buttons, while a long print or reading runs.
  PrintProgress = new QProgressBar(page);
  PrintProgress->setObjectName(QStringLiteral("PrintProgress"));
  PrintProgress->setGeometry(30, 447, 300, 20);
  PrintProgress->hide();
  StopBtn =
      button(QStringLiteral("Stop"), QStringLiteral("Stop printing; no page is printed"), 339, 75);
  StopBtn->setObjectName(QStringLiteral("StopBtn"));
  // Stop takes Help's column, one row higher, level with the progress bar.
  StopBtn->move(339, 446);
  StopBtn->hide();
}

void TPrntEqtn1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  RunHandler([this] { FormShow(); });
}

void TPrntEqtn1::FormShow() {
  bool ok = false;
  const double factor = S.Workspace.Values.MULTPLYFONT.toDouble(&ok);
  // A print factor that is not a positive number falls back to 5; for example, "0" or "-2" gives
  // 5.
  MULTPLYFONT = ok && factor > 0 ? factor : 5;
  Edit1->setText(QStringLiteral("a"));
  Edit2->setText(QStringLiteral("z"));
  // The tab first: the chart is drawn only when the window opens on the Graphs tab.
  const QChar tab = PRINT_SELCT;
  // Any PRINT_SELCT other than 'D' or 'G' opens on Equations. The tab is set before
  // FollowCurrentEquation, so its DrawPrintChart makes the picture at once only on Graphs.
  TabControl1->setCurrentWidget(tab == QLatin1Char('D')   ? TabItem2
                                : tab == QLatin1Char('G') ? TabItem3
                                                          : TabItem1);

  // Every equation of the main window's list; the main window's equation is chosen, which
  // opens its table.
  {
    // While blocked, clearing and refilling the list do not call CMBFILEChange, so no table is
    // read for the entries passing by. Index -1 makes the later setCurrentIndex count as a change.
    const QSignalBlocker quiet(CMBFILE);
    CMBFILE->clear();
    for (int i = 0; i < S.Equations.count(); ++i) CMBFILE->addItem(S.Equations.itemText(i));
    CMBFILE->setCurrentIndex(-1);
  }
  FollowCurrentEquation();
}

void TPrntEqtn1::FollowCurrentEquation() {
  const QString name = S.Current.IsNew() ? QString() : S.Current.Name();
  const int chosen = CMBFILE->findText(name, Qt::MatchExactly);
  // setCurrentIndex with the index already chosen emits no signal, so the handler is called
  // directly to read the table again.
  if (chosen >= 0 && chosen == CMBFILE->currentIndex())
    CMBFILEChange();
  else
    CMBFILE->setCurrentIndex(chosen);
  // No entry matches (a new equation, or one not in the list): index -1 made CMBFILEChange return
  // early, so the open table's own path is shown.
  if (chosen < 0) OpenPrintTable(S.OpenTable.Path());
  DrawPrintChart();
  // This is set last, so the current equation's formula replaces whatever the header lookup in
  // CMBFILEChange put there.
  Label3->setText(S.Current.Formula());
}

void TPrntEqtn1::CMBFILEChange() {
  if (CMBFILE->count() == 0 || CMBFILE->currentIndex() < 0) return;
  const QString name = CMBFILE->currentText();
  // The table's path is the data folder, then the name, then the data table extension. It is read
  // even when the header lookup below finds nothing.
  OpenPrintTable(S.Workspace.FILE_PATH + name + records::DataTable::Extension);
  const TTableStore& view = S.Workspace.Header();
  if (!view.Active()) return;
  // At most one match: the first header record whose FileName equals the name, case-sensitive. Its
  // Equation field becomes the label text.
  const auto found = view.RecordsWhere(records::Header::FileName, name, {records::Header::Equation},
                                       Qt::CaseSensitive, 1);
  if (!found.empty()) Label3->setText(found.front().front().toString());
}

bool TPrntEqtn1::ShowsOpenTable() const {
  const TTableStore& open = S.OpenTable.Table();
  // The open table counts only while it is active and was opened from the very path shown.
  return !FTablePath.isEmpty() && open.Active() && open.FileName() == FTablePath;
}

void TPrntEqtn1::ReadPrintTable() {
  if (ShowsOpenTable()) {
    // No progress or Stop here: the open table is wrapped where it stands, and no rows are read.
    FTable = TPrintTable::OfOpenTable(S.OpenTable.Table());
    return;
  }
  // Another equation's table is read from its file; Cancel shows none.
  try {
    // PrintProgress and StopBtn are handed to the long work while the file is read. A stopped
    // reading reaches here as EAbort, which OfFile passes on, and it becomes a note in place of
    // the grid.
    TLongWork work(S.Window, QStringLiteral("Reading the data table"), {PrintProgress, StopBtn});
    FTable = TPrintTable::OfFile(FTablePath);
  } catch (const EAbort&) {
    FTable = TPrintTable();
    FTable.Fault =
        QStringLiteral("The data table was not read. Choose the equation again to read it.");
  }
}

void TPrntEqtn1::OpenPrintTable(const QString& path) {
  FTablePath = path;
  ReadPrintTable();
  FModel->Reset();
  StrGrid1->resizeColumnsToContents();  // from the rows in view
  // The ID column is hidden on screen only when it is the first field; it is still there for
  // printing.
  if (!FTable.Fields.isEmpty() && FTable.Fields[0].Name == records::DataTable::ID)
    StrGrid1->setColumnHidden(0, true);
  // The grid and the note trade places: a table that did not load shows its Fault where the grid
  // was.
  StrGrid1->setVisible(FTable.Loaded);
  TableNote->setVisible(!FTable.Loaded);
  TableNote->setText(FTable.Fault);
}

void TPrntEqtn1::NewRowHeader() {
  auto* rows = new QHeaderView(Qt::Vertical, StrGrid1);
  StrGrid1->setVerticalHeader(rows);  // deletes the header it had
  rows->setVisible(false);
  // Rows of one height, so that a table of any size is laid out without measuring its rows.
  rows->setSectionResizeMode(QHeaderView::Fixed);
}

void TPrntEqtn1::ReleaseTable() {
  // An empty view also drops a table that was read from a file and owned by the old view.
  FTable = TPrintTable();
  FModel->Reset();
  // The row header keeps room for every row it has had, even once it has none.
  NewRowHeader();
  // What the window took is given back to the system, not only to the program's heap.
  ReleaseFreedMemory();
}

void TPrntEqtn1::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  FRefresh.stop();
  ReleaseTable();
}

void TPrntEqtn1::DrawPrintChart() {
  FChartPending = true;
  // Off the Graphs tab the picture waits in FChartPending until the tab's currentChanged handler
  // calls ShowPendingChart.
  if (TabControl1->currentWidget() == TabItem3) ShowPendingChart();
}

void TPrntEqtn1::ShowPendingChart() {
  if (!FChartPending) return;
  FChartPending = false;
  // A chart left waiting for the Graphs tab is drawn for the print.
  QChartView* view = S.Charts.ChartToPrint();
  if (!view) {
    Chart1->setPixmap(QPixmap());
    Chart1->setText(QStringLiteral("There is no chart on the Graphs tab to print."));
    return;
  }
  // The chart view is grabbed as it is drawn now, then scaled to fit.
  const QPixmap picture = view->grab();
  // The tab's room in the fixed-size window, known before the tab is first laid out.
  const QSize room = TabControl1->size() - QSize(24, 31 + 24);
  Chart1->setPixmap(picture.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void TPrntEqtn1::PrintBtnClick() {
  // Each print starts again on a page of 8.3 by 10.8 inches and on page 1, whatever an earlier job
  // left behind.
  PageX = 8.3;
  PageY = 10.8;
  PAGENO = 1;
  PrintBtn->setEnabled(false);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The button and the cursor come back whatever happens to the job.
  const auto restore = qScopeGuard([this] {
    QApplication::restoreOverrideCursor();
    PrintBtn->setEnabled(true);
  });
  QWidget* tab = TabControl1->currentWidget();
  // The tab shown picks the job, not PRINT_SELCT.
  if (tab == TabItem2)
    PrintDataTable();
  else if (tab == TabItem3)
    PrintGraph();
  else
    PrintEquations();
}

void TPrntEqtn1::CancelBtnClick() { close(); }

bool TPrntEqtn1::BeginJob(const QString& title) {
  // A factory that is unset, or that returns nullptr, ends the job unprinted and without a
  // message.
  FPrinter = PrinterFactory ? PrinterFactory() : nullptr;
  if (!FPrinter) return false;
  FPrinter->setDocName(title);
  FOutputFile.clear();
  // A PDF chosen as report.pdf is written as report.pdf.part. EndJob renames it to report.pdf only
  // when the job completes.
  if (FPrinter->outputFormat() == QPrinter::PdfFormat && !FPrinter->outputFileName().isEmpty()) {
    FOutputFile = FPrinter->outputFileName();
    FPrinter->setOutputFileName(FOutputFile + QStringLiteral(".part"));
  }
  // Each page the PDF engine writes takes large buffers and frees them again.
  KeepLargeBlocksForReuse();
  FGlyphs.Clear();
  FCanvas = std::make_unique<QPainter>();
  // When the painter cannot begin, the printer is dropped too, so EndJob has nothing left to end.
  if (!FCanvas->begin(FPrinter.get())) {
    FCanvas.reset();
    FPrinter.reset();
    Dialogs().MessageDlg(
        QStringLiteral("The printer could not start \"") + title + QStringLiteral("\"."),
        TMsgDlgType::mtError, mbOK);
    return false;
  }
  // A page 4960 dots wide over 8.3 inches gives about 597.6 dots per inch across. X and Y convert
  // inches with these values.
  WkXRes = FPrinter->width() / PageX;
  WkYRes = FPrinter->height() / PageY;
  // A page range counts only when its first page is above 0; otherwise both values stay 0, meaning
  // every page. Example: pages 3 to 5 give FFromPage 3 and FToPage 5.
  const bool range = FPrinter->printRange() == QPrinter::PageRange && FPrinter->fromPage() > 0;
  FFromPage = range ? FPrinter->fromPage() : 0;
  FToPage = range ? FPrinter->toPage() : 0;
  FPagesPrinted = 0;
  FSkipping = false;
  return true;
}

void TPrntEqtn1::EndJob(bool completed) {
  if (FCanvas) {
    // abort comes before end, so the printer drops a stopped job rather than finishing it.
    if (!completed) FPrinter->abort();
    FCanvas->end();
  }
  FCanvas.reset();
  if (FPrinter && !FOutputFile.isEmpty()) {
    const QString written = FPrinter->outputFileName();
    if (!completed) {
      QFile::remove(written);
    } else if (std::rename(QFile::encodeName(written).constData(),
                           QFile::encodeName(FOutputFile).constData()) != 0) {
      QFile::remove(written);
      Dialogs().MessageDlg(QStringLiteral("The printout could not be written to \"%1\".")
                               .arg(QDir::toNativeSeparators(FOutputFile)),
                           TMsgDlgType::mtError, mbOK);
    }
  }
  FOutputFile.clear();
  FPrinter.reset();
  ReleaseFreedMemory();  // what the pages took while they were written
}

}  // namespace quillfer
