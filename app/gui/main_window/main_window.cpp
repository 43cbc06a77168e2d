#include "app/gui/main_window/main_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <initializer_list>
#include <utility>

#include "app/core/engine_door/equation_engine.h"
#include "app/core/equations/equation_library.h"
#include "app/core/equations/group_list.h"
#include "app/core/options/options_file.h"
#include "app/gui/data_tab/data_tab.h"
#include "app/gui/equations_tab/equations_tab.h"
#include "app/gui/equations_tab/variable_grid.h"
#include "app/gui/graphs_tab/graphs_tab.h"
#include "app/gui/groups_window/groups_window.h"
#include "app/gui/help_window/help_window.h"
#include "app/gui/help_window/tips_window.h"
#include "app/gui/lan/lan_sharing.h"
#include "app/gui/main_window/record_files.h"
#include "app/gui/main_window/window_life.h"
#include "app/gui/options_window/options_window.h"
#include "app/gui/options_window/share_tab.h"
#include "app/gui/options_window/style_file.h"
#include "app/gui/print_window/print_window.h"
#include "app/gui/shell/current_equation.h"
#include "app/gui/shell/data_table_file.h"
#include "app/gui/shell/long_work.h"
#include "app/gui/shell/window_keys.h"
#include "app/gui/shell/window_status_bar.h"
#include "app/gui/sort_window/sort_window.h"
#include "app/platform/exception_display.h"
#include "app/platform/table_store.h"

namespace quillfer {

TQuillfer1::TQuillfer1(TWorkspace& workspace, QWidget* parent)
    : QMainWindow(parent), FWorkspace(workspace) {
  Current = new TCurrentEquation(FWorkspace.Header(), FWorkspace.Variables(), this);
  Current->setObjectName(QStringLiteral("Current"));
  CreateControls();
  FRecordFiles = std::make_unique<TRecordFiles>(FWorkspace, *Document, *Current,
                                                TRecordFilesParts{.Frame = *this,
                                                                  .CMBGROUP = *TabItem1->CMBGROUP,
                                                                  .ListBox1 = *TabItem3->ListBox1,
                                                                  .ListBox2 = *TabItem3->ListBox2,
                                                                  .SpinBox1 = *TabItem1->SpinBox1,
                                                                  .Memo2 = *TabItem2->Memo2,
                                                                  .Image1 = *TabItem1->Image1,
                                                                  .Edit2 = *TabItem1->Edit2});
  // The LAN components and the Share page, which the options window shows on its Share tab.
  CreateSharing();
  FOptionsFile = std::make_unique<TOptionsFile>(
      FWorkspace, [this] { TabItem1->OptnBtn->setEnabled(true); }, ApplyStyleFile);
  FLife = std::make_unique<TWindowLife>(FWorkspace, *Document, *Current, *OpenTable, *FOptionsFile,
                                        *this,
                                        TWindowLifeParts{.Frame = *this,
                                                         .Tabs = *TabControl1,
                                                         .EquationsTab = *TabItem1,
                                                         .ProfileText = FLanSharing->ProfileText});
  ConnectLife();
  PrntEqtn1 = new TPrntEqtn1(this, {.Workspace = FWorkspace,
                                    .OpenTable = *OpenTable,
                                    .Current = *Current,
                                    .Window = *this,
                                    .Equations = *TabItem1->CMBFILE,
                                    .Charts = *TabItem3});
  PrntEqtn1->setObjectName(QStringLiteral("PrntEqtn1"));
  SortSelct1 = new TSortSelct1(this);
  SortSelct1->setObjectName(QStringLiteral("SortSelct1"));
  FDataTables = std::make_unique<TDataTableFile>(FWorkspace, *Document, *Current, *OpenTable);
  TabItem1->Connect({*FDataTables, *SortSelct1, *PrntEqtn1, *TabItem3->CMBXAXIS,
                     *TabItem3->CMBYAXIS, *TabItem3->ListBox1, *TabItem3->ListBox2,
                     *TabItem2->Memo2, *TabItem2->Label10, *TabItem2->StrGrid2,
                     FLanSharing->ShareTab1, FTranslators});
  ConnectHandlers();
  RunHandler([this] { FLife->FormCreate(); });
  // -- options, help and start-up tips windows
  SetOptions1 = new TSetOptions1(this, FWorkspace,
                                 {.Document = *Document,
                                  .Current = *Current,
                                  .OpenTable = OpenTable->Table(),
                                  .Options = *FOptionsFile,
                                  .Window = *this,
                                  .Equations = *TabItem1->CMBFILE,
                                  .Share = FLanSharing->ShareTab1});
  SetOptions1->setObjectName(QStringLiteral("SetOptions1"));
  connect(SetOptions1, &TSetOptions1::LookChanged, TabItem2, &TDataTab::SetGridProperties);
  connect(SetOptions1, &TSetOptions1::DataTableNeeded, this, &TQuillfer1::OpenDataTable);
  HelpWin1 = new THelpWin1(*this, [this] {
    if (SetOptions1->Showing()) return THelpContext::Options;
    if (SortSelct1->Showing()) return THelpContext::Sort;
    if (TabControl1->currentWidget() == TabItem3) return THelpContext::Graphs;
    if (TabControl1->currentWidget() == TabItem2) return THelpContext::Data;
    return THelpContext::Equations;
  });
  HelpWin1->setObjectName(QStringLiteral("HelpWin1"));
  connect(SetOptions1, &TSetOptions1::HelpRequested, HelpWin1, &THelpWin1::Open);
  connect(SortSelct1, &TSortSelct1::HelpRequested, HelpWin1,
          [this] { HelpWin1->OpenAt(THelpContext::Sort); });
  // F1 opens the help page of the control that has the focus, in every window.
  connect(new TF1Help(this), &TF1Help::HelpWanted, HelpWin1, &THelpWin1::OpenFor);
  for (const auto& [control, page] :
       std::initializer_list<std::pair<QWidget*, int>>{{TabItem1->Edit1, 1},
                                                       {TabItem1->CMBOPER, 1},
                                                       {TabItem1->StrGrid1, 2},
                                                       {TabItem1->SpinBox1, 2},
                                                       {TabItem1->GoBtn, 2},
                                                       {TabItem1->DervtvBtn, 2},
                                                       {TabItem1->IntgrlBtn, 2},
                                                       {TabItem1->Memo1, 2},
                                                       {TabItem1->SaveBtn, 2},
                                                       {TabItem1->ClearBtn, 2},
                                                       {TabItem1->MatchBtn, 3},
                                                       {TabItem1->DeleteBtn2, 3},
                                                       {TabItem1->CHKUSESUBEQTN, 3},
                                                       {TabItem1->TreeView1, 3},
                                                       {TabItem1->SortBtn, 4},
                                                       {TabItem2, 5},
                                                       {TabItem3, 6},
                                                       {TabItem1->PrintBtn, 7},
                                                       {TabItem1->OptnBtn, 9}})
    SetHelpPage(*control, page);
  QuikStart1 = new TQuikStart1(*this);
  QuikStart1->setObjectName(QStringLiteral("QuikStart1"));
  // The group lists offer the groups of the groups file and of the saved equations; the
  // companion windows follow the create handler, and the groups window opens its file.
  // Made after the sort window, which lets it go first.
  auto* groups = new TGroupList(*TabItem1->Order().sourceModel(), this);
  TabItem1->UseGroups(*groups);
  SortSelct1->ListGroups(*TabItem1->CMBGROUP);
  Group1 = new TGroup1(*this, FWorkspace, *groups);
  Group1->setObjectName(QStringLiteral("Group1"));
  connect(FRecordFiles.get(), &TRecordFiles::GroupsFileNeeded, Group1, &TGroup1::OpenDataFile);
  StatusBar->StartClock();
}

TQuillfer1::~TQuillfer1() {
  CloseTables();
  delete FLanSharing;  // tells the paired peers that this one goes away
}

void TQuillfer1::CreateSharing() {
  FLanSharing = new TLanSharing(*this, {.Workspace = FWorkspace,
                                        .Document = *Document,
                                        .Current = *Current,
                                        .Equations = *TabItem1->CMBFILE,
                                        .Window = *this});
  connect(FLanSharing, &TLanSharing::StatusChanged, &StatusBar->Status(), &QLabel::setText);
  connect(FLanSharing, &TLanSharing::StatusTipChanged, &StatusBar->Status(), &QLabel::setToolTip);
  connect(FLanSharing, &TLanSharing::LinksToList, this, [this] { TabItem1->FillShareTree(); });
  connect(FLanSharing, &TLanSharing::CurrentToSelect, this,
          [this] { TabItem1->SelectCurrentEquation(); });
  connect(FLanSharing, &TLanSharing::LinkTableNeeded, FRecordFiles.get(),
          &TRecordFiles::OpenMatchFile);
}

void TQuillfer1::ConnectLife() {
  // -- what the record files ask of the tabs (the groups window's file, once it is made)
  TRecordFiles* files = FRecordFiles.get();
  connect(files, &TRecordFiles::CurrentToSelect, TabItem1, &TEquationsTab::SelectCurrentEquation);
  connect(files, &TRecordFiles::LinksToList, TabItem1, &TEquationsTab::GetMatchData);
  connect(files, &TRecordFiles::VariablesToLoad, TabItem1, &TEquationsTab::LoadVariables);
  connect(files, &TRecordFiles::ChartWanted, TabItem3, &TGraphsTab::DrawChart);
  connect(files, &TRecordFiles::DataTableToClose, TabItem2, &TDataTab::CloseDataTable);
  // -- the start-up sequence's steps
  TWindowLife* life = FLife.get();
  connect(life, &TWindowLife::HeaderFileNeeded, files, &TRecordFiles::OpenHeaderFile);
  connect(life, &TWindowLife::VariableFileNeeded, files, &TRecordFiles::OpenVariableFile);
  connect(life, &TWindowLife::MatchFileNeeded, files, &TRecordFiles::OpenMatchFile);
  connect(life, &TWindowLife::PeersToFind, FLanSharing, &TLanSharing::FindList);
  connect(life, &TWindowLife::WaitingTransfersToOffer, FLanSharing,
          &TLanSharing::OfferWaitingTransfers);
  connect(life, &TWindowLife::GridToSetUp, TabItem2, &TDataTab::SetGridProperties);
  connect(life, &TWindowLife::StartupTipsWanted, this, &TQuillfer1::ShowStartupTips);
}

void TQuillfer1::ConnectHandlers() {
  // -- what the Equations tab asks of the window
  connect(TabItem1, &TEquationsTab::NewEquationNeeded, this,
          [this] { FRecordFiles->NewEquation(); });
  connect(TabItem1, &TEquationsTab::MatchFileNeeded, FRecordFiles.get(),
          &TRecordFiles::OpenMatchFile);
  connect(TabItem1, &TEquationsTab::StoredVariablesNeeded, this,
          [this] { FRecordFiles->LoadVariables(); });
  // The views that follow an edit dropped by Quit open no data table.
  connect(TabItem1, &TEquationsTab::DataTableNeeded, this, [this](const QString& name) {
    if (!FLife->QuitDropping()) OpenDataTable(name);
  });
  connect(TabItem1, &TEquationsTab::QuitRequested, this,
          [this] { RunHandler([this] { close(); }); });
  connect(TabItem1, &TEquationsTab::GroupsRequested, this, Guarded(this, &TQuillfer1::GrpBtnClick));
  // -- options and help
  connect(TabItem1, &TEquationsTab::OptionsRequested, this,
          Guarded(this, &TQuillfer1::OptnBtnClick));
  connect(TabItem1, &TEquationsTab::HelpRequested, this, Guarded(this, &TQuillfer1::HelpBtnClick));
  // -- printing
  connect(TabItem1, &TEquationsTab::PrintRequested, this,
          Guarded(this, &TQuillfer1::PrintBtnClick));
  connect(TabItem3, &TGraphsTab::PrintRequested, this, Guarded(this, &TQuillfer1::PrintBtn2Click));
  connect(TabItem2, &TDataTab::PrintRequested, this, Guarded(this, &TQuillfer1::PrintBtn3Click));
  // -- the Data and Graphs tabs' buttons that open other windows
  connect(TabItem2, &TDataTab::HelpRequested, this, Guarded(this, &TQuillfer1::HelpBtnClick));
  connect(TabItem3, &TGraphsTab::HelpRequested, this, Guarded(this, &TQuillfer1::HelpBtnClick));
  connect(TabItem3, &TGraphsTab::OptionsRequested, this, Guarded(this, &TQuillfer1::OptnBtnClick));
  TabControl1->installEventFilter(this);
  // The Data tab brings the open table up to date as the tabs change, and asks for the chart
  // and the link file meanwhile.
  connect(TabControl1, &QTabWidget::currentChanged, TabItem2,
          [this](int tab) { RunHandler([this, tab] { TabItem2->TabControl1Change(tab); }); });
  connect(TabItem2, &TDataTab::ChartWanted, TabItem3, &TGraphsTab::DrawChart);
  connect(TabItem2, &TDataTab::LinksWanted, FRecordFiles.get(), &TRecordFiles::OpenMatchFile);
  // After the Data tab's tab-change handler, which draws the chart itself on the Graphs tab once
  // a pending restructure is done; this one draws a chart the Graphs tab left waiting.
  connect(TabControl1, &QTabWidget::currentChanged, this, [this] {
    if (TabControl1->currentWidget() == TabItem3)
      RunHandler([this] { TabItem3->DrawPendingChart(); });
  });
}

void TQuillfer1::CloseTables() {
  // A data-table row typed into the grid and not yet posted is kept. The write is tried once: a
  // refusal is told in words, and the table closes all the same. After Quit nothing is left to
  // write here: the close query wrote the table or the user chose to drop its edits.
  RunHandler([this] { OpenTable->CloseAtEnd(); });
  FWorkspace.CloseTables();
  RunHandler([this] { OpenTable->Dependent().Close(); });
}

// -- window events

void TQuillfer1::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (FShowHandlerRan) return;
  FShowHandlerRan = true;
  RunHandler([this] { FormShow(); });
}

void TQuillfer1::closeEvent(QCloseEvent* event) {
  bool canClose = true;
  RunHandler([&] { canClose = FormCloseQuery(); });
  event->setAccepted(canClose);
}

bool TQuillfer1::eventFilter(QObject* watched, QEvent* event) {
  // The first paint runs once painting is over, not inside it.
  if (watched == TabControl1 && event->type() == QEvent::Paint && FirstPaintPending())
    QTimer::singleShot(0, this, Guarded(this, &TQuillfer1::FormPaint));
  return QMainWindow::eventFilter(watched, event);
}

// -- handlers

void TQuillfer1::FormShow() { FLife->FormShow(); }
bool TQuillfer1::FirstPaintPending() const { return FLife && FLife->FirstPaintPending(); }
void TQuillfer1::FormPaint() { FLife->FormPaint(); }
bool TQuillfer1::FormCloseQuery() { return FLife->FormCloseQuery(); }
void TQuillfer1::GrpBtnClick() {
  Group1->show();
  Group1->raise();
  Group1->activateWindow();
}

// -- options and help

void TQuillfer1::OptnBtnClick() {
  if (!Document->Pass(TOutsideAction::Options)) return;
  const TTableStore& header = FWorkspace.Header();
  if (FWorkspace.FIRSTDATA_FLG || !header.Active() || header.IsEmpty()) return;
  SetOptions1->show();
  SetOptions1->raise();
  SetOptions1->activateWindow();
}
void TQuillfer1::HelpBtnClick() { HelpWin1->Open(); }

// -- methods

void TQuillfer1::OpenDataTable(const QString& name) { TabItem2->OpenDataTable(name); }

// -- what the objects working for the window ask of it

void TQuillfer1::ShowEquationList() { TabItem1->ShowEquationList(); }
void TQuillfer1::ShowStatus(const QString& text) { StatusBar->Status().setText(text); }
QString TQuillfer1::StatusText() const { return StatusBar->Status().text(); }
bool TQuillfer1::Started() const { return FShowHandlerRan && isVisible(); }
void TQuillfer1::ReopenRecordFiles() {
  // The views follow the reopened tables once they are all open.
  const TCurrentEquation::THold hold(*Current);
  FRecordFiles->OpenHeaderFile();
  FRecordFiles->OpenVariableFile();
  FRecordFiles->OpenMatchFile();
  TEditFlag(*Document, {TEditPart::Header, TEditPart::Variables}) = false;
}
TMainWorkPlace TQuillfer1::WorkPlace() { return {StatusBar->WorkPlace(), TabControl1, this}; }
std::unique_ptr<TEquationEngine> TQuillfer1::MakeTranslator() { return FTranslators.Make(); }
TEquationEngine& TQuillfer1::NewCurrentTranslator() { return FTranslators.Renew(); }

}  // namespace quillfer
