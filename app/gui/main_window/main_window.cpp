#include "app/gui/main_window/main_window.h"

#include <QChartView>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <QTreeWidget>
#include <initializer_list>
#include <utility>

#include "app/core/engine_door/equation_engine.h"
#include "app/core/equations/date_texts.h"
#include "app/core/equations/equation_names.h"
#include "app/core/equations/group_list.h"
#include "app/core/equations/record_layouts.h"
#include "app/core/options/options_file.h"
#include "app/gui/data_tab/csv_exchange.h"
#include "app/gui/data_tab/data_tab.h"
#include "app/gui/data_tab/equation_calculation.h"
#include "app/gui/equations_tab/document_views.h"
#include "app/gui/equations_tab/equation_deletion.h"
#include "app/gui/equations_tab/equation_links.h"
#include "app/gui/equations_tab/equation_save.h"
#include "app/gui/equations_tab/equation_selection.h"
#include "app/gui/equations_tab/equation_sort.h"
#include "app/gui/equations_tab/equation_tree.h"
#include "app/gui/equations_tab/equation_views.h"
#include "app/gui/equations_tab/number_label.h"
#include "app/gui/equations_tab/picture_loading.h"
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
#include "app/gui/shell/typed_text_limit.h"
#include "app/gui/shell/window_keys.h"
#include "app/gui/sort_window/sort_window.h"
#include "app/platform/exception_display.h"
#include "app/platform/gui/field_binding.h"
#include "app/platform/table_store.h"

namespace quillfer {

TQuillfer1::TQuillfer1(QWidget* parent) : QMainWindow(parent) {
  Current = new TCurrentEquation(*ClientDataSet1, *ClientDataSet2, this);
  Current->setObjectName(QStringLiteral("Current"));
  CreateControls();
  // The LAN components and the Share page, which the options window shows on its Share tab.
  CreateSharing();
  FRecordFiles = std::make_unique<TRecordFiles>(
      *FWorkspace, *Document, *Current,
      TRecordFilesParts{*this, *CMBGROUP, *TabItem3->ListBox1, *TabItem3->ListBox2, *SpinBox1,
                        *Memo2, *Image1, *Edit2},
      TRecordFilesSteps{[this] { OpenGroupsFile(); }, [this] { SelectCurrentEquation(); },
                        [this](int child) { return GetMatchData(child); },
                        [this] { LoadVariables(); }, [this] { TabItem3->DrawChart(); },
                        [this] { CloseDataTable(); }});
  FOptionsFile = std::make_unique<TOptionsFile>(
      *FWorkspace, [this] { OptnBtn->setEnabled(true); }, ApplyStyleFile);
  FCalculation = std::make_unique<TEquationCalculation>(
      *FWorkspace, *Document, *Current,
      TEquationCalculationParts{*Edit1, *CMBOPER, *SpinBox1, *Memo1, *Label4, *StrGrid1,
                                *TabItem3->ListBox1, *TabItem3->ListBox2, NOLFPARN, NORGPARN,
                                CURFIELD, CURFIELD_ID, FTranslator, TranslatorFactory},
      TEquationCalculationSteps{[this](int child) { return GetMatchData(child); },
                                [this](qint64 id) { return ListLinkedEquations(id); },
                                [this] { SelectCurrentEquation(); }, [this] { OpenMatchFile(); }});
  FLife = std::make_unique<TWindowLife>(
      *FWorkspace, *Document, *Current, *OpenTable, *FOptionsFile, *this,
      TWindowLifeParts{*this,
                       *TabControl1,
                       *TreeView1,
                       *Label3,
                       *OptnBtn,
                       {MatchBtn, DeleteBtn2, SortBtn, PrintBtn},
                       TREE_INDEX,
                       FLanSharing->ProfileText},
      TWindowLifeSteps{
          [this] { OpenHeaderFile(); }, [this] { OpenVariableFile(); }, [this] { OpenMatchFile(); },
          [this] { FLanSharing->FindList(); }, [this] { FLanSharing->OfferWaitingTransfers(); },
          [this] { SetGridProperties(); }, [this](qint64 id) { ListLinkedEquations(id); },
          [this] { ShowStartupTips(); }, [this] { TreeView1Click(); }},
      TLeftPanel{Panel1,    Label0,    CMBFILE,  Label1,   Edit2,  Label2,       Edit3, Label8,
                 Image1,    Label5,    SpinBox1, StrGrid1, Edit1,  CMBOPER,      Memo1, GoBtn,
                 DervtvBtn, IntgrlBtn, Label4,   Label6,   Label7, CHKUSESUBEQTN});
  FTree = std::make_unique<TEquationTree>(
      *FWorkspace, *Document, *Current,
      TEquationTreeParts{*TreeView1, *CMBFILE, *TabItem3->CMBXAXIS, *TabItem3->CMBYAXIS, CURFIELD,
                         CURFIELD_ID, [this] { SelectCurrentEquation(); }});
  FLinks = std::make_unique<TEquationLinks>(
      *FWorkspace, *Document, *Current, *FTree,
      TEquationLinksParts{*TreeView1, CURFIELD, CURFIELD_ID, FLanSharing->ShareTab1, *CHKUSESUBEQTN,
                          *Memo2, *Edit1, [this] { SelectCurrentEquation(); },
                          [this] { LoadVariables(); }, [this] { GoBtnClick(); }});
  PrntEqtn1 = new TPrntEqtn1(
      this, {*FWorkspace, *OpenTable, *Current, *this, *CMBFILE, PRINT_SELCT, [this] {
               TabItem3->DrawPendingChart();
               return TabItem3->findChild<QChartView*>();
             }});
  PrntEqtn1->setObjectName(QStringLiteral("PrntEqtn1"));
  SortSelct1 = new TSortSelct1(this, [this] {
    if (HelpWin1) HelpWin1->OpenAt(THelpContext::Sort);
  });
  SortSelct1->setObjectName(QStringLiteral("SortSelct1"));
  FDataTables = std::make_unique<TDataTableFile>(*FWorkspace, *Document, *Current, *OpenTable);
  FSelection = std::make_unique<TEquationSelection>(
      *FWorkspace, *Document, *Current,
      TEquationSelectionParts{*CMBFILE, *CMBGROUP, *Image1, [this] { SelectCurrentEquation(); }});
  FSort = std::make_unique<TEquationSort>(
      *Current, *FSelection,
      TEquationSortParts{*SortSelct1, *TreeView1, FTree->Order(),
                         [this](const QString& text) { return FindFileNameIndex2(text); },
                         [this] { GetMatchData(2); }, [this] { ClearBtnClick(); },
                         [this] { SelectCurrentEquation(); }});
  FViews = std::make_unique<TEquationViews>(
      *Current, *FSelection,
      TEquationViewsParts{*this, *CMBFILE, *TabItem3->CMBXAXIS, *TabItem3->CMBYAXIS, *TreeView1,
                          TREE_INDEX, *Image1, *TabItem3->ListBox1, *TabItem3->ListBox2, *Label6,
                          *Label10, *Memo2, *PrntEqtn1, [this] { LoadVariables(); },
                          [this](qint64 id) { ListLinkedEquations(id); },
                          [this](const QString& name) {
                            if (!FLife->QuitDropping()) OpenDataTable(name);
                          }});
  FSave = std::make_unique<TEquationSave>(
      *FWorkspace, *Document, *Current, *OpenTable, *FDataTables,
      TEquationSaveParts{*this,
                         *SortSelct1,
                         *OptnBtn,
                         *TabControl1,
                         {MatchBtn, DeleteBtn2, SortBtn, PrintBtn},
                         [this] {
                           // A group view that leaves out the saved equation gives way to every
                           // group; its items then get their links.
                           const bool lifted = FTree->LiftGroupView(Current->ID());
                           if (lifted) GetMatchData(2);
                           if (!FWorkspace->FIRSTDATA_FLG)
                             FLinks->FollowSavedEquation(Current->ID());
                           // Its own item is selected, not a linked one.
                           TreeView1->setCurrentItem(nullptr);
                           SelectCurrentEquation();
                           return lifted;
                         }});
  FDeletion = std::make_unique<TEquationDeletion>(
      *FWorkspace, *Document, *Current, *FDataTables, *FSelection,
      TEquationDeletionParts{*TreeView1, FTree->Order(), *SortSelct1,
                             [this] { SelectCurrentEquation(); },
                             [this] { return FTree->LiftGroupView(0); },
                             [this] { GetMatchData(2); }, [this] { ClearBtnClick(); }, *this});
  FDataTab = std::make_unique<TDataTab>(
      *FWorkspace, *Document, *Current, *OpenTable, *this, *FDataTables,
      TDataTabParts{*TabControl1, *StrGrid2, *CMBSORT, *Memo2, *Edit1, *Label10, *CHKUSEDEP,
                    *CMBGROUP, *GoBtn2, *CalcBtn, *ColmnTotalBtn, *ColMeanBtn, *DeleteBtn3,
                    *BindNavigator1, SortSelct1, [this] { return FirstPaintPending(); },
                    FTranslator, TranslatorFactory},
      TDataTabSteps{[this] { TabItem3->DrawChart(); }, [this] { OpenMatchFile(); }});
  FCsvExchange = std::make_unique<TCsvExchange>(
      *FWorkspace, *Document, *Current, *ClientDataSet5, *this,
      TCsvViews{[this] { return PictureBytes(Image1); },
                [this] { return Memo2->document()->firstBlock().text(); },
                [this] { SetGridProperties(); },
                [this] { return TranslatorFactory ? TranslatorFactory() : NewTranslator(); }});
  ConnectHandlers();
  RunHandler([this] { FLife->FormCreate(); });
  // -- options, help and start-up tips windows
  SetOptions1 = new TSetOptions1(
      this, *FWorkspace,
      {*Document, *Current, *ClientDataSet5, *FOptionsFile, *this, *CMBFILE, FLanSharing->ShareTab1,
       WKFILTER, [this] { HelpWin1->Open(); }, [this] { SetGridProperties(); },
       [this](const QString& name) { OpenDataTable(name); }});
  SetOptions1->setObjectName(QStringLiteral("SetOptions1"));
  HelpWin1 = new THelpWin1(*this, [this] {
    if (SetOptions1->Showing()) return THelpContext::Options;
    if (SortSelct1->Showing()) return THelpContext::Sort;
    if (TabControl1->currentWidget() == TabItem3) return THelpContext::Graphs;
    if (TabControl1->currentWidget() == TabItem2) return THelpContext::Data;
    return THelpContext::Equations;
  });
  HelpWin1->setObjectName(QStringLiteral("HelpWin1"));
  // F1 opens the help page of the control that has the focus, in every window.
  new TF1Help(this, [this](QWidget* focus) {
    if (HelpWin1) HelpWin1->OpenFor(focus);
  });
  for (const auto& [control, page] :
       std::initializer_list<std::pair<QWidget*, int>>{{Edit1, 1},
                                                       {CMBOPER, 1},
                                                       {StrGrid1, 2},
                                                       {SpinBox1, 2},
                                                       {GoBtn, 2},
                                                       {DervtvBtn, 2},
                                                       {IntgrlBtn, 2},
                                                       {Memo1, 2},
                                                       {SaveBtn, 2},
                                                       {ClearBtn, 2},
                                                       {MatchBtn, 3},
                                                       {DeleteBtn2, 3},
                                                       {CHKUSESUBEQTN, 3},
                                                       {TreeView1, 3},
                                                       {SortBtn, 4},
                                                       {TabItem2, 5},
                                                       {TabItem3, 6},
                                                       {PrintBtn, 7},
                                                       {OptnBtn, 9}})
    SetHelpPage(*control, page);
  QuikStart1 = new TQuikStart1(*this);
  QuikStart1->setObjectName(QStringLiteral("QuikStart1"));
  // The group lists offer the groups of the groups file and of the saved equations; the
  // companion windows follow the create handler, and the groups window opens its file.
  // Made after the sort window, which lets it go first.
  auto* groups = new TGroupList(*FTree->Order().sourceModel(), this);
  CMBGROUP->setModel(groups);
  SortSelct1->ListGroups(*CMBGROUP);
  Group1 = new TGroup1(*this, *FWorkspace, *groups);
  Group1->setObjectName(QStringLiteral("Group1"));
  Timer1->start();
}

TQuillfer1::~TQuillfer1() {
  CloseTables();
  delete FLanSharing;  // tells the paired peers that this one goes away
  // Controls bound to the tables may still write to them as they go (a focus leaving an edit):
  // the workspace stays until the window's last child is gone.
  auto* keeper = new QObject(this);
  connect(keeper, &QObject::destroyed, [workspace = FWorkspace.release()] { delete workspace; });
}

void TQuillfer1::CreateSharing() {
  FLanSharing = new TLanSharing(*this, {*FWorkspace, *Document, *Current, *CMBFILE, *this});
  connect(FLanSharing, &TLanSharing::StatusChanged, Label9, &QLabel::setText);
  connect(FLanSharing, &TLanSharing::StatusTipChanged, Label9, &QLabel::setToolTip);
  connect(FLanSharing, &TLanSharing::LinksToList, this, [this] { FLinks->FillShareTree(); });
  connect(FLanSharing, &TLanSharing::CurrentToSelect, this, [this] { SelectCurrentEquation(); });
  connect(FLanSharing, &TLanSharing::LinkTableNeeded, this, [this] { OpenMatchFile(); });
}

void TQuillfer1::ConnectHandlers() {
  using namespace records;
  new TFieldLink(ClientDataSet1, Header::FileName, Edit2);
  new TFieldLink(ClientDataSet1, Header::FileDesc, Edit3);
  new TFieldLink(ClientDataSet1, Header::EqtnComt, Memo1);
  new TFieldLink(ClientDataSet1, Header::Equation, Edit1);
  // The user types no more than the fields keep, so that what is seen is what is stored.
  const QVector<TFieldDef> fields = Header::Fields();
  LimitTypedText(Edit2, FieldSize(fields, Header::FileName), QStringLiteral("The Equation Name"));
  LimitTypedText(Edit3, FieldSize(fields, Header::FileDesc), QStringLiteral("The Description"));
  LimitTypedText(Edit1, FieldSize(fields, Header::Equation), QStringLiteral("The Equation"));
  // The result as a number, with as many digits as the label has room for.
  const auto showResult = [this] {
    if (!ClientDataSet1->Active() || ClientDataSet1->FieldIndex(Header::EqntTotl) < 0 ||
        ClientDataSet1->IsNull(Header::EqntTotl))
      Label4->SetPlainText(QString());
    else
      Label4->SetNumber(ClientDataSet1->AsFloat(Header::EqntTotl));
  };
  connect(ClientDataSet1, &TTableStore::RecordChanged, Label4, showResult);
  connect(ClientDataSet1, &TTableStore::FieldChanged, Label4, [showResult](const QString& field) {
    if (field.compare(Header::EqntTotl, Qt::CaseInsensitive) == 0) showResult();
  });
  new TFieldLink(ClientDataSet1, Header::LastUpDated, Label7);

  connect(GoBtn, &QPushButton::clicked, this, Guarded(this, &TQuillfer1::GoBtnClick));
  connect(DervtvBtn, &QPushButton::clicked, this, Guarded(this, &TQuillfer1::DervtvBtnClick));
  connect(IntgrlBtn, &QPushButton::clicked, this, Guarded(this, &TQuillfer1::IntgrlBtnClick));
  connect(CMBOPER, &QComboBox::activated, this, Guarded(this, &TQuillfer1::CMBOPERChange));
  connect(SpinBox1, &QSpinBox::valueChanged, this, Guarded(this, &TQuillfer1::SpinBox1Change));
  connect(StrGrid1, &TVariableGrid::CellChosen, this, [this](int row, int column) {
    RunHandler([this, row, column] { StrGrid1SelectCell(row, column); });
  });
  connect(DeleteBtn, &QPushButton::clicked, this, Guarded(this, &TQuillfer1::DeleteBtnClick));
  connect(Edit3, &QLineEdit::textEdited, this, Guarded(this, &TQuillfer1::Edit3Typing));
  connect(ClearBtn, &QPushButton::clicked, this, Guarded(this, &TQuillfer1::ClearBtnClick));
  connect(QuitBtn, &QPushButton::clicked, this, Guarded(this, &TQuillfer1::QuitBtnClick));
  connect(GrpBtn, &QPushButton::clicked, this, Guarded(this, &TQuillfer1::GrpBtnClick));
  connect(Timer1, &QTimer::timeout, this, Guarded(this, &TQuillfer1::Timer1Timer));
  connect(TreeView1, &QTreeWidget::itemClicked, this, Guarded(this, &TQuillfer1::TreeView1Click));
  connect(MatchBtn, &QPushButton::clicked, this, Guarded(this, &TQuillfer1::MatchBtnClick));
  // A click only: loading stored values unticks the box without running it.
  connect(CHKUSESUBEQTN, &QCheckBox::clicked, this,
          Guarded(this, &TQuillfer1::CHKUSESUBEQTNChange));
  connect(SortBtn, &QPushButton::clicked, this, Guarded(this, &TQuillfer1::SortBtnClick));
  connect(SaveBtn, &QPushButton::clicked, this, Guarded(this, &TQuillfer1::SaveBtnClick));
  // The user's choice only: the program moves the list too when it shows an equation.
  connect(CMBFILE, &QComboBox::activated, this, Guarded(this, &TQuillfer1::CMBFILEChange));
  connect(CMBGROUP, &QComboBox::activated, this, Guarded(this, &TQuillfer1::CMBGROUPChange));
  connect(DeleteBtn2, &QPushButton::clicked, this, Guarded(this, &TQuillfer1::DeleteBtn2Click));
  // -- options and help
  connect(OptnBtn, &QPushButton::clicked, this, Guarded(this, &TQuillfer1::OptnBtnClick));
  connect(HelpBtn, &QPushButton::clicked, this, Guarded(this, &TQuillfer1::HelpBtnClick));
  // -- printing
  connect(PrintBtn, &QPushButton::clicked, this, Guarded(this, &TQuillfer1::PrintBtnClick));
  connect(TabItem3, &TGraphsTab::PrintRequested, this, Guarded(this, &TQuillfer1::PrintBtn2Click));
  connect(PrintBtn3, &QPushButton::clicked, this, Guarded(this, &TQuillfer1::PrintBtn3Click));
  // -- the Data and Graphs tabs' buttons that open other windows or exchange CSV text
  connect(ImportBtn, &QPushButton::clicked, this, Guarded(this, &TQuillfer1::ImportBtnClick));
  connect(ExportBtn, &QPushButton::clicked, this, Guarded(this, &TQuillfer1::ExportBtnClick));
  connect(HelpBtn2, &QPushButton::clicked, this, Guarded(this, &TQuillfer1::HelpBtn2Click));
  connect(TabItem3, &TGraphsTab::HelpRequested, this, Guarded(this, &TQuillfer1::HelpBtn3Click));
  connect(TabItem3, &TGraphsTab::OptionsRequested, this, Guarded(this, &TQuillfer1::OptnBtnClick));
  Image1->installEventFilter(this);
  TreeView1->installEventFilter(this);
  Edit1->installEventFilter(this);
  Panel1->installEventFilter(this);
  TabControl1->installEventFilter(this);
  FDataTab->ConnectHandlers();
  // After the Data tab's tab-change handler, which draws the chart itself on the Graphs tab once
  // a pending restructure is done; this one draws a chart the Graphs tab left waiting.
  connect(TabControl1, &QTabWidget::currentChanged, this, [this] {
    if (TabControl1->currentWidget() == TabItem3)
      RunHandler([this] { TabItem3->DrawPendingChart(); });
  });
  connect(Current, &TCurrentEquation::Changed, this,
          Guarded(this, &TQuillfer1::ShowCurrentEquation));
  FDocumentViews = new TDocumentViews(*FWorkspace, *Document, *Current,
                                      TDocumentViewsParts{*this, *SpinBox1, *CMBGROUP, *StrGrid1,
                                                          *StrGrid2, [this] { SaveBtnClick(); }});
}

void TQuillfer1::CloseTables() {
  // A data-table row typed into the grid and not yet posted is kept. The write is tried once: a
  // refusal is told in words, and the table closes all the same. After Quit nothing is left to
  // write here: the close query wrote the table or the user chose to drop its edits.
  RunHandler([this] { OpenTable->CloseAtEnd(); });
  FWorkspace->CloseTables();
  RunHandler([this] { ClientDataSet10->Close(); });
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
  if (watched == Edit1 && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    RunHandler([this, key] { Edit1KeyDown(key); });
  }
  if (watched == Panel1 && event->type() == QEvent::Resize) RunHandler([this] { Panel1Resize(); });
  // A style changes the fonts and the sizes of rows: the panel is laid out again once its
  // controls have taken the style.
  if (watched == Panel1 && event->type() == QEvent::StyleChange)
    QTimer::singleShot(0, this, Guarded(this, &TQuillfer1::Panel1Resize));
  if (watched == Image1 && event->type() == QEvent::MouseButtonDblClick)
    RunHandler([this] { Image1DblClick(); });
  if (watched == TreeView1 && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    RunHandler([this, key] { TreeView1KeyDown(key); });
  }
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
void TQuillfer1::Timer1Timer() { FLife->Timer1Timer(); }
void TQuillfer1::Panel1Resize() { FLife->Panel1Resize(); }
void TQuillfer1::QuitBtnClick() { close(); }
void TQuillfer1::ClearBtnClick() {
  if (Document->Pass(TOutsideAction::Add)) FRecordFiles->NewEquation();
}
void TQuillfer1::GoBtnClick() { FCalculation->Go(); }
void TQuillfer1::Edit1KeyDown(int key) {
  if (key == Qt::Key_Return || key == Qt::Key_Enter) GoBtnClick();
}
void TQuillfer1::DervtvBtnClick() { FCalculation->Derivative(); }
void TQuillfer1::IntgrlBtnClick() { FCalculation->Integral(); }
void TQuillfer1::CMBOPERChange() { FCalculation->InsertOperator(); }
void TQuillfer1::SpinBox1Change() { FCalculation->FollowSpinBox(); }
void TQuillfer1::StrGrid1SelectCell(int row, int) { FCalculation->SelectCell(row); }
void TQuillfer1::DeleteBtnClick() { FCalculation->DeleteRow(); }
void TQuillfer1::Edit3Typing() { FCalculation->DescriptionTyped(); }
void TQuillfer1::SaveBtnClick() { FSave->Save(); }
void TQuillfer1::CMBFILEChange() { FSelection->ChooseFromList(); }
void TQuillfer1::CMBGROUPChange() { FSelection->GroupChosen(); }
void TQuillfer1::Image1DblClick() { FSelection->ChoosePicture(); }
void TQuillfer1::DeleteBtn2Click() { FDeletion->DeleteSelected(); }
void TQuillfer1::TreeView1KeyDown(int key) {
  if (key == Qt::Key_Delete) FDeletion->DeleteSelected();
}
void TQuillfer1::GrpBtnClick() {
  Group1->show();
  Group1->raise();
  Group1->activateWindow();
}

// -- options and help

void TQuillfer1::OptnBtnClick() {
  if (!Document->Pass(TOutsideAction::Options)) return;
  if (FWorkspace->FIRSTDATA_FLG || !ClientDataSet1->Active() || ClientDataSet1->IsEmpty()) return;
  SetOptions1->show();
  SetOptions1->raise();
  SetOptions1->activateWindow();
}
void TQuillfer1::HelpBtnClick() { HelpWin1->Open(); }
void TQuillfer1::HelpBtn2Click() { HelpBtnClick(); }
void TQuillfer1::HelpBtn3Click() { HelpBtnClick(); }

// -- methods

void TQuillfer1::OpenHeaderFile() { FRecordFiles->OpenHeaderFile(); }
void TQuillfer1::OpenVariableFile() { FRecordFiles->OpenVariableFile(); }
void TQuillfer1::OpenMatchFile() { FRecordFiles->OpenMatchFile(); }
void TQuillfer1::LoadVariables() {
  FRecordFiles->LoadVariables();
  // The grid shows the stored values, not the linked results: the box says so, and ticking it
  // again brings the linked results back.
  CHKUSESUBEQTN->setChecked(false);
}
void TQuillfer1::UpDateOptionsFile() { FOptionsFile->UpDateOptionsFile(); }
void TQuillfer1::SelectGroupItem(const QString& name) { FSelection->SelectGroupItem(name); }
void TQuillfer1::CreateDataTable(const QString& name) { FDataTables->CreateDataTable(name); }

// -- equation tree, links, sort and search

void TQuillfer1::ShowEquationList() {
  LoadCMBFILE();
  // The items are new: the tree selects the current equation's, wherever it now stands.
  TreeView1->clearSelection();
  GetMatchData(2);
  SelectCurrentEquation();
  FLanSharing->FollowRecords();
}
void TQuillfer1::ShowStatus(const QString& text) { Label9->setText(text); }
QString TQuillfer1::StatusText() const { return Label9->text(); }
bool TQuillfer1::Started() const { return FShowHandlerRan && isVisible(); }
void TQuillfer1::ReopenRecordFiles() {
  // The views follow the reopened tables once they are all open.
  const TCurrentEquation::THold hold(*Current);
  OpenHeaderFile();
  OpenVariableFile();
  OpenMatchFile();
  NEEDSAVE_FLG = false;
}
TMainWorkPlace TQuillfer1::WorkPlace() {
  return {{WorkProgress, WorkCancelBtn}, TabControl1, this};
}

void TQuillfer1::LoadCMBFILE() { FTree->LoadCMBFILE(); }
void TQuillfer1::ShowCurrentEquation() { FViews->Follow(); }
void TQuillfer1::SelectCurrentEquation() { FViews->SelectInLists(); }
int TQuillfer1::FindFileNameIndex(const QString& WrkFileName) const {
  return FTree->FindFileNameIndex(WrkFileName);
}
int TQuillfer1::FindFileNameIndex2(const QString& WrkFileName) const {
  return FTree->FindFileNameIndex2(WrkFileName);
}
bool TQuillfer1::GetMatchData(int) { return FLinks->GetMatchData(); }
bool TQuillfer1::ListLinkedEquations(qint64 ID) { return FLinks->ListLinkedEquations(ID); }
void TQuillfer1::TreeView1Click() { FTree->TreeView1Click(); }
void TQuillfer1::MatchBtnClick() { FLinks->MatchBtnClick(); }
void TQuillfer1::CHKUSESUBEQTNChange() { FLinks->CHKUSESUBEQTNChange(); }
void TQuillfer1::SortBtnClick() {
  // A new order or a search reloads what the views show: an unsaved edit is saved, dropped or
  // kept first, never half posted by the re-sort.
  if (Document->Pass(TOutsideAction::Move)) FSort->SortBtnClick();
}

}  // namespace quillfer
