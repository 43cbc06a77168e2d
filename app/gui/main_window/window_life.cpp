#include "app/gui/main_window/window_life.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <algorithm>

#include "app/core/equations/date_texts.h"
#include "app/core/equations/record_layouts.h"
#include "app/core/workspace/data_folder.h"
#include "app/core/workspace/folder_lock.h"
#include "app/gui/equations_tab/current_equation.h"
#include "app/gui/equations_tab/picture_loading.h"
#include "app/gui/equations_tab/variable_grid.h"
#include "app/gui/main_window/long_work.h"
#include "app/gui/main_window/main_window.h"
#include "app/gui/main_window/screen_area.h"
#include "app/platform/app_exceptions.h"
#include "app/platform/dialog_service.h"
#include "app/platform/exception_display.h"
#include "app/platform/file_commit.h"
#include "app/platform/table_store.h"

namespace quillfer {

namespace {
// The window may not be made smaller than this, unless the screen is.
const QSize kMinimumSize(800, 800);
// Design height of the variable grid and width of the creation date.
constexpr int kGridHeight = 211;
constexpr int kDateWidth = 153;
// Design widths of Go and of Derivative and Integral, and the gap between them.
constexpr int kGoWidth = 56;
constexpr int kCalculusWidth = 70;
constexpr int kButtonGap = 8;
// The picture shipped with the program, installed into Bmps when missing.
const QString kShippedPicture = QStringLiteral(":/quillfer/quillferIC.Ico");
// The style sheets shipped with the program, installed into Styles when missing.
const QString kShippedStyles = QStringLiteral(":/quillfer/styles");

// A copy from the resources is read-only; the user may change or replace the file later.
void CopyWritable(const QString& from, const QString& to) {
  if (QFile::copy(from, to))
    QFile::setPermissions(
        to, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
}
}  // namespace

TWindowLife::TWindowLife(TQuillfer1& window) : W(window) {}
TWindowLife::~TWindowLife() = default;

QString WindowCaption(const QString& equationName) {
  return equationName.isEmpty() ? QStringLiteral("Quillfer")
                                : QStringLiteral("Quillfer - ") + equationName;
}

void TWindowLife::SetDefaultAppearance() {
  W.FONT_NAME = QStringLiteral("Arial");
  W.FONT_COLOR = 0xFFFF7F50u;
  W.FONT_SIZE = 14;
}

void TWindowLife::FormCreate() {
  W.SKIP_FLG = true;
  // The folders, and the options values' defaults (the picture, the tree's item height, the
  // style, the print scale).
  W.Workspace().SetRoot(QDir::currentPath());
  W.TREE_INDEX = 0;
  W.PRINT_SELCT = QLatin1Char('E');
  W.FRMOPTIONS_FLG = W.FIRSTDATA_FLG = W.CONNECTED_FLG = W.FRMOPTNS_FLG = W.FRMSORT_FLG = false;
  W.RUNQKSTRT_FLG = W.CANCEL_FLG = false;
  W.NEEDSAVE_FLG = W.NEEDSAVEDTL_FLG = false;
  // A second copy on the folder reads and writes nothing; the program ends.
  FLock = std::make_unique<TFolderLock>(W.ROOTPATH);
  if (!FLock->TryLock()) {
    W.FOLDERBUSY_FLG = true;
    Dialogs().MessageDlg(SecondCopyMessage(W.ROOTPATH), TMsgDlgType::mtWarning, mbOK);
    return;
  }
  W.Workspace().CreateFolders();
  InstallDefaultPicture();
  InstallStyles();
}

void TWindowLife::InstallDefaultPicture() {
  if (!QFile::exists(W.DFLTICON_PATH)) CopyWritable(kShippedPicture, W.DFLTICON_PATH);
}

void TWindowLife::InstallStyles() {
  // A style file already there may have been changed by the user and is kept.
  for (const QString& name : QDir(kShippedStyles).entryList(QDir::Files))
    if (!QFile::exists(W.STYLE_PATH + name))
      CopyWritable(kShippedStyles + QLatin1Char('/') + name, W.STYLE_PATH + name);
}

void TWindowLife::NameLanPeer() {
  const int n = static_cast<int>(QRandomGenerator::global()->bounded(150));
  if (!W.LOCAL_USER.trimmed().isEmpty())
    W.ProfileText =
        QStringLiteral("QuillferApp1:") + W.LOCAL_USER + QLatin1Char(' ') + QString::number(n);
  else
    W.ProfileText = QStringLiteral("QuillferApp1:") + QString::number(n);
}

void TWindowLife::RestoreBounds() {
  if (W.WINLEFT <= 0) W.WINLEFT = 100;
  if (W.WINTOP <= 0) W.WINTOP = 100;
  if (W.WINHEIGHT <= 0) W.WINHEIGHT = 900;
  if (W.WINWIDTH <= 0) W.WINWIDTH = 920;
  // The window lies on the available screen, so that Go and the status bar can be reached; on
  // a screen smaller than the minimum size, the minimum gives way.
  const QRect area = AvailableScreenArea(&W);
  const QRect frameRect = W.frameGeometry(), client = W.geometry();
  const QMargins frame(client.left() - frameRect.left(), client.top() - frameRect.top(),
                       frameRect.right() - client.right(), frameRect.bottom() - client.bottom());
  if (!area.isEmpty())
    W.setMinimumSize(std::min(kMinimumSize.width(), area.width() - frame.left() - frame.right()),
                     std::min(kMinimumSize.height(), area.height() - frame.top() - frame.bottom()));
  const QSize wanted = QSize(W.WINWIDTH, W.WINHEIGHT).expandedTo(W.minimumSize());
  const QRect fitted = FitIntoArea(QRect(QPoint(W.WINLEFT, W.WINTOP), wanted), area, frame);
  W.move(fitted.topLeft());
  W.resize(fitted.size());
}

void TWindowLife::FormShow() {
  if (W.FOLDERBUSY_FLG) return;
  // An action that a crash cut short is completed, or its pieces removed, before any file is
  // read.
  const TCommitRecovery recovery = W.Workspace().RecoverCommits();
  if (recovery.FoundAny()) Dialogs().MessageDlg(recovery.Message(), TMsgDlgType::mtWarning, mbOK);
  W.FIRST_TIME_FLG = true;
  LoadPicture(W.Image1, W.DFLTICON_PATH);
  SetDefaultAppearance();
  W.WINLEFT = 100;
  W.WINTOP = 100;
  W.WINHEIGHT = 775;
  W.WINWIDTH = 1310;
  W.OptnBtn->setEnabled(false);
  W.LoadOptions();
  // Temporary files of an action cut short also lie in a data folder of the user's choosing.
  if (!SamePath(W.FILE_PATH, W.Workspace().DefaultDataFolder())) W.Workspace().RecoverCommits();
  RemoveOlderRestoreLeftovers();
  NameLanPeer();
  W.OpenHeaderFile();
  W.OpenVariableFile();
  // A damaged link file is told about now, with the others, not at the first link shown.
  if (!W.ClientDataSet3->Active() &&
      QFile::exists(W.ROOTPATH + W.FILE_DELIM + records::Links::File))
    W.OpenMatchFile();
  if (!W.FIRSTDATA_FLG) {
    W.FindList();
    W.OfferWaitingTransfers();
    W.SetGridProperties();
    if (!W.ClientDataSet1->IsEmpty())
      W.ListLinkedEquations(W.ClientDataSet1->AsInteger(records::Header::ID));
  }
  W.SKIP_FLG = false;
  RestoreBounds();
  W.SKIP_FLG = true;
  W.TabControl1->setCurrentIndex(0);
  if (W.FIRSTDATA_FLG) {
    W.TabControl1->setTabEnabled(1, false);
    W.TabControl1->setTabEnabled(2, false);
    for (QPushButton* b : {W.MatchBtn, W.DeleteBtn2, W.SortBtn, W.PrintBtn}) b->setEnabled(false);
  }
  W.SKIP_FLG = false;
  W.Edit2->setFocus();
  W.NEEDSAVE_FLG = false;
  if (W.RUNQKSTRT_FLG) W.ShowStartupTips();
}

void TWindowLife::RemoveOlderRestoreLeftovers() {
  // Restores of earlier versions wrote their copies beside the files as "*.restoring", then put
  // them in place one by one; copies left by one cut short were never put in place.
  int removed = 0;
  for (const QString& folder : {W.ROOTPATH, W.FILE_PATH}) {
    const QDir dir(folder);
    for (const QString& name : dir.entryList({QStringLiteral("*.restoring")}, QDir::Files))
      if (QFile::remove(dir.filePath(name))) ++removed;
  }
  if (removed > 0)
    Dialogs().MessageDlg(
        QStringLiteral("A restore was cut short. The %1 copies it had not put in place yet were "
                       "removed; files it had replaced already hold the backup's version. Please "
                       "restore again to bring the whole backup back.")
            .arg(removed),
        TMsgDlgType::mtWarning, mbOK);
}

void TWindowLife::FormPaint() {
  // Selecting may open a large data table as a long work, whose repainting asks for this again
  // meanwhile: the selection would start over inside itself, again and again.
  if (FPainting) return;
  FPainting = true;
  const std::shared_ptr<void> painted(nullptr, [this](void*) { FPainting = false; });
  if (W.FIRST_TIME_FLG && W.TreeView1->topLevelItemCount() > 0) {
    QTreeWidgetItem* item = W.TreeView1->topLevelItem(W.TREE_INDEX);
    if (!item) item = W.TreeView1->topLevelItem(0);
    W.TreeView1->setCurrentItem(item);
    W.TreeView1Click();
  }
  W.FIRST_TIME_FLG = false;
}

bool TWindowLife::FormCloseQuery() {
  if (W.FOLDERBUSY_FLG) return true;
  // The equation's changes are saved or dropped as the user answers, or keep the window open;
  // the open data table's are written.
  const bool canClose = W.Document->Pass(TOutsideAction::Quit);
  if (canClose && !SaveOpenDataTable()) return false;
  W.WINLEFT = W.x();
  W.WINTOP = W.y();
  W.WINHEIGHT = W.height();
  W.WINWIDTH = W.width();
  // A failed write is shown but never keeps the user from closing, nor lets unsaved typing go.
  // Restored settings keep the bounds they came with.
  if (QFile::exists(W.ROOTPATH + W.FILE_DELIM + records::Options::File) && !W.FIRSTDATA_FLG &&
      !W.OPTNSRESTORED_FLG)
    RunHandler([this] { W.SaveWindowBounds(); });
  return canClose;
}

bool TWindowLife::SaveOpenDataTable() {
  TTableStore& table = *W.ClientDataSet5;
  if (!table.Active() || table.FileName().isEmpty()) return true;
  const bool editing =
      table.State() == TDataSetState::dsEdit || table.State() == TDataSetState::dsInsert;
  if (!editing && !table.Modified()) return true;
  bool stopped = false;
  // Written while the window still shows how far it is. A failed write is shown, and closing
  // goes on as before (closing the table tries once more).
  RunHandler([&] {
    try {
      TLongWork work(W, QStringLiteral("Saving the data table of ") + W.Current->Name());
      table.SaveToFile();
    } catch (const EAbort&) {
      stopped = true;
    }
  });
  return !stopped;
}

void TWindowLife::Timer1Timer() {
  const QDateTime now = QDateTime::currentDateTime();
  const QLocale locale;
  W.Label3->setText(locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                    locale.toString(now.time(), QLocale::LongFormat));
}

void TWindowLife::Panel1Resize() {
  const int w = W.Panel1->width();
  for (QWidget* c :
       std::initializer_list<QWidget*>{W.Label0, W.Label1, W.Label2, W.CMBFILE, W.Edit2, W.Edit3})
    c->resize(w - 40, c->height());
  W.Image1->move(w - (16 + W.Image1->width()), W.Image1->y());
  W.SpinBox1->move(w - (16 + W.SpinBox1->width()), W.SpinBox1->y());
  // The captions reach up to the control they name, so their texts are not cut.
  W.Label5->resize(W.SpinBox1->x() - 8 - W.Label5->x(), W.Label5->height());
  W.Label8->resize(W.Image1->x() - 8 - W.Label8->x(), W.Label8->height());
  // The grid keeps inside the panel, as far from its right edge as from its left; its
  // description column takes what the name and value columns leave.
  W.StrGrid1->resize(w - 2 * W.StrGrid1->x(), W.StrGrid1->height());
  W.Memo1->resize(w, W.Memo1->height());
  // The calculation buttons keep their design widths, or more when a style's text needs it; the
  // result follows them up to the panel's edge.
  int x = W.GoBtn->x();
  for (QPushButton* b : {W.GoBtn, W.DervtvBtn, W.IntgrlBtn}) {
    const int design = b == W.GoBtn ? kGoWidth : kCalculusWidth;
    const int text = b->fontMetrics().horizontalAdvance(b->text()) + 12;
    b->setGeometry(x, b->y(), std::max(design, text), b->height());
    x = b->geometry().right() + 1 + kButtonGap;
  }
  W.Label4->move(x, W.Label4->y());
  W.Label4->resize(w - 4 - W.Label4->x(), W.Label4->height());
  W.CHKUSESUBEQTN->resize(w - 4 - W.CHKUSESUBEQTN->x(), W.CHKUSESUBEQTN->height());
  // The creation date takes the room its longest text needs in the font at hand; the time of
  // the last change what is left.
  const int dateNeeds =
      W.Label6->fontMetrics().horizontalAdvance(SetupDate(QStringLiteral("20281228235858"))) + 6;
  W.Label6->resize(std::max(kDateWidth, dateNeeds), W.Label6->height());
  W.Label7->move(W.Label6->geometry().right() + 8, W.Label7->y());
  W.Label7->resize(std::max(0, w - W.Label7->x()), W.Label7->height());
  FitPanelHeight();
}

void TWindowLife::FitPanelHeight() {
  // On a low screen the variable grid gives up rows, down to a few, before the panel scrolls:
  // everything below it moves up with it.
  QTableView* grid = W.StrGrid1;
  const std::initializer_list<QWidget*> below = {W.Edit1,     W.CMBOPER,      W.Memo1,  W.GoBtn,
                                                 W.DervtvBtn, W.IntgrlBtn,    W.Label4, W.Label6,
                                                 W.Label7,    W.CHKUSESUBEQTN};
  const int gridBottom = grid->y() + grid->height();
  const int tail = W.CHKUSESUBEQTN->geometry().bottom() + 8 - gridBottom;
  const int fewRows = grid->horizontalHeader()->sizeHint().height() + 2 * grid->frameWidth() +
                      3 * grid->verticalHeader()->defaultSectionSize();
  const int smallest = std::min(kGridHeight, fewRows);
  const int height = std::clamp(W.Panel1->height() - grid->y() - tail, smallest, kGridHeight);
  if (height != grid->height()) {
    grid->resize(grid->width(), height);
    for (QWidget* c : below) c->move(c->x(), c->y() + height - (gridBottom - grid->y()));
  }
  const int needs = grid->y() + smallest + tail;
  if (W.Panel1->minimumHeight() != needs) W.Panel1->setMinimumHeight(needs);
}

}  // namespace quillfer
