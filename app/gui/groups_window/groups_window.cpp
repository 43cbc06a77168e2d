/*
 * Runs the modeless window that lists, adds, edits, saves and deletes group records. The
 * constructor makes a table store and hands it to a TGroupsFile that opens and writes it, lets the
 * group list follow it, then builds the controls and binds the grid and the three edits to the
 * store's fields. Text typed into an edit reaches the record only through the explicit WriteBack
 * calls made before every check, save and close, so any handler that posts must write back first.
 * Save posts, reopens the file and finds the saved group again. Deleting a stored group and
 * closing with pending changes ask TGroupsFile whether the change may be written before they touch
 * the store.
 */
#include "app/gui/groups_window/groups_window.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/core/equations/group_list.h"
#include "app/core/equations/record_layouts.h"
#include "app/core/workspace/workspace.h"
#include "app/gui/groups_window/groups_file.h"
#include "app/gui/shell/typed_text_limit.h"
#include "app/gui/shell/window_fit.h"
#include "app/gui/shell/window_keys.h"
#include "app/platform/dialog_service.h"
#include "app/platform/exception_display.h"
#include "app/platform/gui/field_binding.h"
#include "app/platform/gui/grid_binding.h"
#include "app/platform/table_store.h"

namespace quillfer {

using namespace records;

// The store is made first because TGroupsFile is handed it by reference, and the controls must
// exist before ConnectHandlers binds them. FormCreate runs last, so the file may be opened while
// the window is still hidden.
TGroup1::TGroup1(QWidget& parent, TWorkspace& workspace, TGroupList& groups)
    : QWidget(&parent, Qt::Window), FWork(workspace) {
  ClientDataSet1 = new TTableStore(this);
  FFile = std::make_unique<TGroupsFile>(FWork, *ClientDataSet1);
  groups.Follow(*ClientDataSet1);
  CreateControls();
  CloseOnEscape(*this);
  ConnectHandlers();
  RunHandler([this] { FormCreate(); });
}

// Close runs here even when FormClose has already closed the store.
TGroup1::~TGroup1() {
  // What the window did not write yet reaches the file when the program ends.
  RunHandler([this] { ClientDataSet1->Close(); });
}

void TGroup1::CreateControls() {
  setWindowTitle(QStringLiteral("Group Maintenance"));
  // The 407 pixel width equals the splitter's starting sizes set at the end of this method: 179
  // for the grid plus 228 for the side pane.
  resize(407, 220);
  KeepOnScreen(*this);

  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(0, 0, 0, 0);
  Splitter1 = new QSplitter(Qt::Horizontal, this);
  Splitter1->setObjectName(QStringLiteral("Splitter1"));
  page->addWidget(Splitter1);

  Grid1 = new QTableWidget(Splitter1);
  Grid1->setObjectName(QStringLiteral("Grid1"));
  Grid1->verticalHeader()->setDefaultSectionSize(21);
  Grid1->verticalHeader()->setVisible(false);
  Grid1->setAlternatingRowColors(true);
  Grid1->horizontalHeader()->setSectionsMovable(true);
  Grid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  Grid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  Grid1->setSelectionMode(QAbstractItemView::SingleSelection);

  auto* side = new QWidget(Splitter1);
  auto* column = new QVBoxLayout(side);
  column->setContentsMargins(6, 0, 6, 6);
  column->setSpacing(2);
  // A plain row rather than a tool bar, which would hide what does not fit behind a menu.
  ToolBar1 = new QWidget(side);
  ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
  auto* row = new QHBoxLayout(ToolBar1);
  row->setContentsMargins(0, 4, 0, 4);
  row->setSpacing(2);
  // Each button gets a 13 pixel font and a minimum width of its caption's advance plus 12 pixels,
  // so a narrowed pane cannot clip the caption. Expanding lets the four buttons share the row's
  // spare width. Example: a caption 30 pixels wide never shrinks below 42.
  const auto button = [this, row](const QString& text, const QString& hint) {
    auto* b = new QPushButton(text, ToolBar1);
    QFont f = b->font();
    f.setPixelSize(13);
    b->setFont(f);
    b->setToolTip(hint);
    b->setMinimumWidth(b->fontMetrics().horizontalAdvance(text) + 12);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    row->addWidget(b);
    return b;
  };
  AddBtn = button(QStringLiteral("Add"), QStringLiteral("Add New Group"));
  AddBtn->setObjectName(QStringLiteral("AddBtn"));
  EdtBtn = button(QStringLiteral("Edit"), QStringLiteral("Edit Group Information"));
  EdtBtn->setObjectName(QStringLiteral("EdtBtn"));
  SavBtn = button(QStringLiteral("Save"), QStringLiteral("Save Group Information"));
  SavBtn->setObjectName(QStringLiteral("SavBtn"));
  DeltBtn = button(QStringLiteral("Delete"), QStringLiteral("Delete Group Information"));
  DeltBtn->setObjectName(QStringLiteral("DeltBtn"));
  column->addWidget(ToolBar1);
  // Puts each edit below its caption label in the side column. The lambda captures by reference,
  // which holds only because it is called before CreateControls returns.
  const auto edit = [&](const QString& caption, const QString& hint) {
    column->addWidget(new QLabel(caption, side));
    auto* e = new QLineEdit(side);
    e->setToolTip(hint);
    column->addWidget(e);
    return e;
  };
  Edit1 = edit(QStringLiteral("Name"), QStringLiteral("Enter Name of Group"));
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Edit2 = edit(QStringLiteral("Description"), QStringLiteral("Enter Description of Group"));
  Edit2->setObjectName(QStringLiteral("Edit2"));
  Edit3 = edit(QStringLiteral("Icon Path"),
               QStringLiteral("Load Icon Path - Double Click to Locate Icon"));
  Edit3->setObjectName(QStringLiteral("Edit3"));
  // The stretch keeps the edits at the top of the pane and pushes Label4 to the bottom.
  column->addStretch(1);
  Label4 = new QLabel(side);
  Label4->setObjectName(QStringLiteral("Label4"));
  column->addWidget(Label4);

  Splitter1->addWidget(Grid1);
  Splitter1->addWidget(side);
  Splitter1->setSizes({179, 228});
  // Giving stretch factor 1 to index 1, the side pane, hands it the extra width when the window
  // grows, while the grid keeps its own.
  Splitter1->setStretchFactor(1, 1);
}

void TGroup1::ConnectHandlers() {
  new TGridLink(ClientDataSet1, Grid1);
  // Only the three edit links are kept, because only they are written back. Label4's link at the
  // end of this method is for display and is never written back.
  FEditLinks = {new TFieldLink(ClientDataSet1, Groups::Name, Edit1),
                new TFieldLink(ClientDataSet1, Groups::Description, Edit2),
                new TFieldLink(ClientDataSet1, Groups::IconPath, Edit3)};
  // Each edit's limit is read from its field's size in Groups::Fields(), so a change to the record
  // layout carries over to this window.
  const QVector<TFieldDef> fields = Groups::Fields();
  LimitTypedText(Edit1, FieldSize(fields, Groups::Name), QStringLiteral("The Name of a Group"));
  LimitTypedText(Edit2, FieldSize(fields, Groups::Description),
                 QStringLiteral("The Description of a Group"));
  LimitTypedText(Edit3, FieldSize(fields, Groups::IconPath),
                 QStringLiteral("The Icon Path of a Group"));
  new TFieldLink(ClientDataSet1, Groups::DateCreated, Label4);
  connect(AddBtn, &QPushButton::clicked, this, Guarded(this, &TGroup1::AddBtnClick));
  connect(EdtBtn, &QPushButton::clicked, this, Guarded(this, &TGroup1::EdtBtnClick));
  connect(SavBtn, &QPushButton::clicked, this, Guarded(this, &TGroup1::SavBtnClick));
  connect(DeltBtn, &QPushButton::clicked, this, Guarded(this, &TGroup1::DeltBtnClick));
  // Lets eventFilter see Edit3's double clicks before the line edit does.
  Edit3->installEventFilter(this);
}

// -- window events

void TGroup1::showEvent(QShowEvent* event) {
  // Runs on every show, not once, so the file is reopened each time the window appears.
  QWidget::showEvent(event);
  RunHandler([this] { FormShow(); });
}

void TGroup1::closeEvent(QCloseEvent* event) {
  RunHandler([this] { FormClose(); });
  // The close is always accepted. Changes that fail FormClose's checks are dropped after its
  // warning rather than kept by refusing the close.
  event->accept();
}

bool TGroup1::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Edit3 && event->type() == QEvent::MouseButtonDblClick) {
    RunHandler([this] { Edit3DblClick(); });
    // Returning true consumes the double click, so the line edit does not also select a word, and
    // the file dialog opens in its place.
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

// -- handlers

void TGroup1::OpenDataFile() { FFile->OpenDataFile(); }

void TGroup1::FormCreate() {
  // While the workspace's FOLDERBUSY_FLG is set, no file is opened and the store stays inactive,
  // which FormClose and DeltBtnClick test before doing anything.
  if (!FWork.FOLDERBUSY_FLG) OpenDataFile();
}

void TGroup1::FormShow() {
  if (FWork.FOLDERBUSY_FLG) return;
  OpenDataFile();
  // Column 0 is hidden again after every opening, once OpenDataFile has loaded the table.
  Grid1->setColumnHidden(0, true);  // ID
}

void TGroup1::FormClose() {
  // An inactive store, such as when the folder was busy, has nothing to post or cancel.
  if (!ClientDataSet1->Active()) return;
  // What was typed is kept when it may be stored; what may not is dropped, with the reason.
  for (TFieldLink* link : FEditLinks) link->WriteBack();
  // A fault in the record is tested before a refusal to write. Either one cancels the record after
  // its warning, and the record is posted only when there is neither. Example: a pending edit with
  // no fault but a write refusal shows the refusal and is cancelled, so the typed change is lost.
  if (FFile->PendingChanges()) {
    if (const QString fault = FFile->Fault(); !fault.isEmpty()) {
      Dialogs().MessageDlg(fault + QStringLiteral(" The changes to the Group were not saved."),
                           TMsgDlgType::mtWarning, mbOK);
      ClientDataSet1->Cancel();
    } else if (const QString refusal = FFile->WriteRefusal(); !refusal.isEmpty()) {
      Dialogs().MessageDlg(refusal, TMsgDlgType::mtWarning, mbOK);
      ClientDataSet1->Cancel();
    } else {
      ClientDataSet1->Post();
    }
  } else {
    ClientDataSet1->Cancel();  // a record opened and left as it was is not stamped again
  }
  // Closing comes only after the record is posted or cancelled, so no insert or edit is left open.
  ClientDataSet1->Close();
}

void TGroup1::AddBtnClick() {
  // A group being added or edited is posted by the new one; it must pass the checks first.
  if (!RecordMayBeLeft()) return;
  // Append is reached only when the record being left has passed the checks. Focus then goes to
  // the new record's Name edit.
  ClientDataSet1->Append();
  Edit1->setFocus();
}

// Runs no checks. These run later, when the record is left by Add, Save or closing.
void TGroup1::EdtBtnClick() { ClientDataSet1->Edit(); }

void TGroup1::Edit3DblClick() {
  const QString picked = Dialogs().GetOpenFileName(QString());
  // A cancelled dialog gives an empty name and leaves both the record and its state untouched.
  if (picked.isEmpty()) return;
  // A record being inserted stays in insert state. Any other record is put into edit before its
  // text changes, so the path set here is written back with it.
  if (ClientDataSet1->State() != TDataSetState::dsInsert) ClientDataSet1->Edit();
  Edit3->setText(picked);
}

bool TGroup1::RecordMayBeLeft() {
  // The edits' texts reach the record when it is posted.
  for (TFieldLink* link : FEditLinks) link->WriteBack();
  const TDataSetState state = ClientDataSet1->State();
  // A browsed record has nothing typed to check, so only the insert and edit states reach
  // TakeFault.
  if (state != TDataSetState::dsInsert && state != TDataSetState::dsEdit) return true;
  // The record stays as typed, to be corrected or cancelled.
  if (const QString fault = FFile->TakeFault(); !fault.isEmpty()) {
    Dialogs().MessageDlg(fault, TMsgDlgType::mtWarning, mbOK);
    return false;
  }
  return true;
}

void TGroup1::SavBtnClick() {
  if (!RecordMayBeLeft()) return;
  // The typed group stays in the window when it cannot be stored.
  if (const QString refusal = FFile->WriteRefusal(); !refusal.isEmpty()) {
    Dialogs().MessageDlg(refusal, TMsgDlgType::mtWarning, mbOK);
    return;
  }
  ClientDataSet1->Post();
  // The ID is read before Close, while the posted record is still current; reopening reloads the
  // table and loses the position.
  const QVariant saved = ClientDataSet1->Value(Groups::ID);
  ClientDataSet1->Close();
  OpenDataFile();
  // The saved group stays the current one.
  if (!saved.isNull()) ClientDataSet1->Locate(Groups::ID, {saved});
}

void TGroup1::DeltBtnClick() {
  TTableStore& t = *ClientDataSet1;
  // Without an open store there is nothing to delete.
  if (!t.Active()) return;
  // A record being inserted exists only in the store, so it skips the in-use check, the write
  // check and the file write below.
  const bool inserting = t.State() == TDataSetState::dsInsert;
  if (!inserting && t.RecNo() == 0) return;  // no group to delete
  // The record that is deleted is named, as stored: equations hold the stored name, not the
  // one being typed.
  const QString name =
      inserting ? t.AsString(Groups::Name) : t.StoredValue(t.RecNo(), Groups::Name).toString();
  // Only a stored group can be used by an equation, so the check asks with its stored name.
  if (!inserting && FFile->InUse(name)) {
    Dialogs().MessageDlg(
        QStringLiteral("This Group is being used in Brannock. Cannot Delete this Group."),
        TMsgDlgType::mtWarning, mbOK);
    return;
  }
  // The if-initialiser calls WriteRefusal even while inserting, but its answer stops only the
  // deletion of a stored group.
  if (const QString refusal = FFile->WriteRefusal(); !inserting && !refusal.isEmpty()) {
    Dialogs().MessageDlg(refusal, TMsgDlgType::mtWarning, mbOK);
    return;
  }
  // Only a No result stops here; any other result goes on to the delete.
  if (Dialogs().MessageDlg(
          QStringLiteral("Do you want to Delete this Group - ") + name + QStringLiteral(" ?"),
          TMsgDlgType::mtWarning, mbYes | mbNo) == TModalResult::mrNo)
    return;
  t.Delete();
  // The file is written only for a stored group, after its row has left the store.
  if (!inserting) FFile->WriteDeletion();
}

}  // namespace quillfer
