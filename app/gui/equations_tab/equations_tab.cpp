// The wiring of the Equations tab's controls to their handlers, and the handlers, which forward to
// the helpers.
#include "app/gui/equations_tab/equations_tab.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QTreeWidget>

#include "app/core/equations/equation_document.h"
#include "app/core/equations/group_list.h"
#include "app/core/equations/record_layouts.h"
#include "app/core/workspace/workspace.h"
#include "app/gui/equations_tab/equation_calculation.h"
#include "app/gui/equations_tab/equation_deletion.h"
#include "app/gui/equations_tab/equation_links.h"
#include "app/gui/equations_tab/equation_save.h"
#include "app/gui/equations_tab/equation_selection.h"
#include "app/gui/equations_tab/equation_sort.h"
#include "app/gui/equations_tab/equation_tree.h"
#include "app/gui/equations_tab/equation_views.h"
#include "app/gui/equations_tab/number_label.h"
#include "app/gui/equations_tab/variable_grid.h"
#include "app/gui/options_window/share_tab.h"
#include "app/gui/shell/current_equation.h"
#include "app/gui/shell/typed_text_limit.h"
#include "app/platform/exception_display.h"
#include "app/platform/gui/field_binding.h"
#include "app/platform/table_store.h"

namespace quillfer {

TEquationsTab::TEquationsTab(const TEquationsTabSources& sources, QWidget* parent)
    : QWidget(parent), S(sources) {
  setObjectName(QStringLiteral("TabItem1"));
  CreateControls();
}

TEquationsTab::~TEquationsTab() = default;

void TEquationsTab::UseGroups(TGroupList& groups) { CMBGROUP->setModel(&groups); }
TEquationOrder& TEquationsTab::Order() { return FTree->Order(); }

void TEquationsTab::ConnectHandlers() {
  using namespace records;
  TTableStore* header = &S.Workspace.Header();
  new TFieldLink(header, Header::FileName, Edit2);
  new TFieldLink(header, Header::FileDesc, Edit3);
  new TFieldLink(header, Header::EqtnComt, Memo1);
  new TFieldLink(header, Header::Equation, Edit1);
  // The user types no more than the fields keep, so that what is seen is what is stored.
  const QVector<TFieldDef> fields = Header::Fields();
  LimitTypedText(Edit2, FieldSize(fields, Header::FileName), QStringLiteral("The Equation Name"));
  LimitTypedText(Edit3, FieldSize(fields, Header::FileDesc), QStringLiteral("The Description"));
  LimitTypedText(Edit1, FieldSize(fields, Header::Equation), QStringLiteral("The Equation"));
  // The result as a number, with as many digits as the label has room for.
  const auto showResult = [this, header] {
    if (!header->Active() || header->FieldIndex(Header::EqntTotl) < 0 ||
        header->IsNull(Header::EqntTotl))
      Label4->SetPlainText(QString());
    else
      Label4->SetNumber(header->AsFloat(Header::EqntTotl));
  };
  connect(header, &TTableStore::RecordChanged, Label4, showResult);
  connect(header, &TTableStore::FieldChanged, Label4, [showResult](const QString& field) {
    if (field.compare(Header::EqntTotl, Qt::CaseInsensitive) == 0) showResult();
  });
  new TFieldLink(header, Header::LastUpDated, Label7);

  connect(GoBtn, &QPushButton::clicked, this, Guarded(this, &TEquationsTab::GoBtnClick));
  connect(DervtvBtn, &QPushButton::clicked, this, Guarded(this, &TEquationsTab::DervtvBtnClick));
  connect(IntgrlBtn, &QPushButton::clicked, this, Guarded(this, &TEquationsTab::IntgrlBtnClick));
  connect(CMBOPER, &QComboBox::activated, this, Guarded(this, &TEquationsTab::CMBOPERChange));
  connect(SpinBox1, &QSpinBox::valueChanged, this, Guarded(this, &TEquationsTab::SpinBox1Change));
  connect(StrGrid1, &TVariableGrid::CellChosen, this, [this](int row, int column) {
    RunHandler([this, row, column] { StrGrid1SelectCell(row, column); });
  });
  connect(DeleteBtn, &QPushButton::clicked, this, Guarded(this, &TEquationsTab::DeleteBtnClick));
  connect(Edit3, &QLineEdit::textEdited, this, Guarded(this, &TEquationsTab::Edit3Typing));
  connect(ClearBtn, &QPushButton::clicked, this, Guarded(this, &TEquationsTab::ClearBtnClick));
  connect(TreeView1, &QTreeWidget::itemClicked, this,
          Guarded(this, &TEquationsTab::TreeView1Click));
  connect(MatchBtn, &QPushButton::clicked, this, Guarded(this, &TEquationsTab::MatchBtnClick));
  // A click only: loading stored values unticks the box without running it.
  connect(CHKUSESUBEQTN, &QCheckBox::clicked, this,
          Guarded(this, &TEquationsTab::CHKUSESUBEQTNChange));
  connect(SortBtn, &QPushButton::clicked, this, Guarded(this, &TEquationsTab::SortBtnClick));
  connect(SaveBtn, &QPushButton::clicked, this, Guarded(this, &TEquationsTab::SaveBtnClick));
  // The user's choice only: the program moves the list too when it shows an equation.
  connect(CMBFILE, &QComboBox::activated, this, Guarded(this, &TEquationsTab::CMBFILEChange));
  connect(CMBGROUP, &QComboBox::activated, this, Guarded(this, &TEquationsTab::CMBGROUPChange));
  connect(DeleteBtn2, &QPushButton::clicked, this, Guarded(this, &TEquationsTab::DeleteBtn2Click));
  // -- what the window does: its close and its companion windows
  connect(QuitBtn, &QPushButton::clicked, this, &TEquationsTab::QuitRequested);
  connect(GrpBtn, &QPushButton::clicked, this, &TEquationsTab::GroupsRequested);
  connect(OptnBtn, &QPushButton::clicked, this, &TEquationsTab::OptionsRequested);
  connect(HelpBtn, &QPushButton::clicked, this, &TEquationsTab::HelpRequested);
  connect(PrintBtn, &QPushButton::clicked, this, &TEquationsTab::PrintRequested);
  Image1->installEventFilter(this);
  TreeView1->installEventFilter(this);
  Edit1->installEventFilter(this);
  Panel1->installEventFilter(this);
  connect(&S.Current, &TCurrentEquation::Changed, this,
          Guarded(this, &TEquationsTab::ShowCurrentEquation));
}

bool TEquationsTab::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Edit1 && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    RunHandler([this, key] { Edit1KeyDown(key); });
  }
  if (watched == Panel1 && event->type() == QEvent::Resize) RunHandler([this] { Panel1Resize(); });
  // A style changes the fonts and the sizes of rows: the panel is laid out again once its
  // controls have taken the style.
  if (watched == Panel1 && event->type() == QEvent::StyleChange)
    QTimer::singleShot(0, this, Guarded(this, &TEquationsTab::Panel1Resize));
  if (watched == Image1 && event->type() == QEvent::MouseButtonDblClick)
    RunHandler([this] { Image1DblClick(); });
  if (watched == TreeView1 && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    RunHandler([this, key] { TreeView1KeyDown(key); });
  }
  return QWidget::eventFilter(watched, event);
}

// -- equation tree, lists and links

void TEquationsTab::ShowEquationList() {
  LoadCMBFILE();
  // The items are new: the tree selects the current equation's, wherever it now stands.
  TreeView1->clearSelection();
  GetMatchData(2);
  SelectCurrentEquation();
  if (FShareTab && *FShareTab) (*FShareTab)->FollowRecords();
}
void TEquationsTab::LoadCMBFILE() { FTree->LoadCMBFILE(); }
void TEquationsTab::ShowCurrentEquation() { FViews->Follow(); }
void TEquationsTab::SelectCurrentEquation() { FViews->SelectInLists(); }
int TEquationsTab::FindFileNameIndex(const QString& WrkFileName) const {
  return FTree->FindFileNameIndex(WrkFileName);
}
int TEquationsTab::FindFileNameIndex2(const QString& WrkFileName) const {
  return FTree->FindFileNameIndex2(WrkFileName);
}
bool TEquationsTab::GetMatchData(int) { return FLinks->GetMatchData(); }
bool TEquationsTab::ListLinkedEquations(qint64 ID) { return FLinks->ListLinkedEquations(ID); }
void TEquationsTab::TreeView1Click() { FTree->TreeView1Click(); }
void TEquationsTab::FillShareTree() { FLinks->FillShareTree(); }
void TEquationsTab::OpenItemAtTreeIndex() {
  if (TreeView1->topLevelItemCount() == 0) return;
  QTreeWidgetItem* item = TreeView1->topLevelItem(TREE_INDEX);
  if (!item) item = TreeView1->topLevelItem(0);
  TreeView1->setCurrentItem(item);
  TreeView1Click();
}
void TEquationsTab::SelectGroupItem(const QString& name) { FSelection->SelectGroupItem(name); }
void TEquationsTab::LoadVariables() {
  emit StoredVariablesNeeded();
  // The grid shows the stored values, not the linked results: the box says so, and ticking it
  // again brings the linked results back.
  CHKUSESUBEQTN->setChecked(false);
}

// -- handlers

void TEquationsTab::ClearBtnClick() {
  if (S.Document.Pass(TOutsideAction::Add)) emit NewEquationNeeded();
}
void TEquationsTab::GoBtnClick() { FCalculation->Go(); }
void TEquationsTab::Edit1KeyDown(int key) {
  if (key == Qt::Key_Return || key == Qt::Key_Enter) GoBtnClick();
}
void TEquationsTab::DervtvBtnClick() { FCalculation->Derivative(); }
void TEquationsTab::IntgrlBtnClick() { FCalculation->Integral(); }
void TEquationsTab::CMBOPERChange() { FCalculation->InsertOperator(); }
void TEquationsTab::SpinBox1Change() { FCalculation->FollowSpinBox(); }
void TEquationsTab::StrGrid1SelectCell(int row, int) { FCalculation->SelectCell(row); }
void TEquationsTab::DeleteBtnClick() { FCalculation->DeleteRow(); }
void TEquationsTab::Edit3Typing() { FCalculation->DescriptionTyped(); }
void TEquationsTab::MatchBtnClick() { FLinks->MatchBtnClick(); }
void TEquationsTab::CHKUSESUBEQTNChange() { FLinks->CHKUSESUBEQTNChange(); }
void TEquationsTab::SortBtnClick() {
  // A new order or a search reloads what the views show: an unsaved edit is saved, dropped or
  // kept first, never half posted by the re-sort.
  if (S.Document.Pass(TOutsideAction::Move)) FSort->SortBtnClick();
}
void TEquationsTab::SaveBtnClick() { FSave->Save(); }
void TEquationsTab::CMBFILEChange() { FSelection->ChooseFromList(); }
void TEquationsTab::CMBGROUPChange() { FSelection->GroupChosen(); }
void TEquationsTab::Image1DblClick() { FSelection->ChoosePicture(); }
void TEquationsTab::DeleteBtn2Click() { FDeletion->DeleteSelected(); }
void TEquationsTab::TreeView1KeyDown(int key) {
  if (key == Qt::Key_Delete) FDeletion->DeleteSelected();
}

}  // namespace quillfer
