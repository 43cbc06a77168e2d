#include "app/gui/main_window/window_life.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>
#include <functional>

#include "app/core/data_tables/data_table_document.h"
#include "app/core/equations/date_texts.h"
#include "app/core/equations/equation_document.h"
#include "app/core/equations/record_layouts.h"
#include "app/core/options/options_file.h"
#include "app/core/workspace/damaged_file.h"
#include "app/core/workspace/data_folder.h"
#include "app/core/workspace/folder_lock.h"
#include "app/core/workspace/workspace.h"
#include "app/gui/equations_tab/equations_tab.h"
#include "app/gui/equations_tab/picture_loading.h"
#include "app/gui/shell/current_equation.h"
#include "app/gui/shell/long_work.h"
#include "app/gui/shell/screen_area.h"
#include "app/gui/shell/window_fit.h"
#include "app/platform/app_exceptions.h"
#include "app/platform/dialog_service.h"
#include "app/platform/exception_display.h"
#include "app/platform/file_commit.h"
#include "app/platform/folder_listing.h"
#include "app/platform/table_store.h"

namespace quillfer {

namespace {
// The window may not be made smaller than this, unless the screen is.
const QSize kMinimumSize(800, 800);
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

TWindowLife::TWindowLife(TWorkspace& workspace, TEquationDocument& document,
                         TCurrentEquation& current, TDataTableDocument& open, TOptionsFile& options,
                         TWindowServices& window, const TWindowLifeParts& parts, QObject* parent)
    : QObject(parent),
      FWork(workspace),
      FDocument(document),
      FCurrent(current),
      FOpen(open),
      FOptions(options),
      FWindow(window),
      P(parts) {}
TWindowLife::~TWindowLife() = default;

void TWindowLife::SetDefaultAppearance() {
  FWork.Values.FONT_NAME = QStringLiteral("Arial");
  FWork.Values.FONT_COLOR = 0xFFFF7F50u;
  FWork.Values.FONT_SIZE = 14;
}

void TWindowLife::FormCreate() {
  // The folders, and the options values' defaults (the picture, the tree's item height, the
  // style, the print scale).
  FWork.SetRoot(QDir::currentPath());
  FWork.Values.RUNQKSTRT_FLG = false;
  for (const TEditPart part : {TEditPart::Header, TEditPart::Variables, TEditPart::DataTable})
    FDocument.Clear(part);
  // A second copy on the folder reads and writes nothing; the program ends.
  FLock = std::make_unique<TFolderLock>(FWork.ROOTPATH);
  if (!FLock->TryLock()) {
    FWork.FOLDERBUSY_FLG = true;
    Dialogs().MessageDlg(SecondCopyMessage(FWork.ROOTPATH), TMsgDlgType::mtWarning, mbOK);
    return;
  }
  // A newer Quillfer's record files are neither read nor set aside as damaged: this copy makes,
  // reads and writes nothing (no folder, no default groups, no commit recovery), as a second
  // copy on the folder does, and ends.
  if (const QString newer = FWork.NewerRecordFile(); !newer.isEmpty()) {
    FWork.FOLDERBUSY_FLG = true;
    Dialogs().MessageDlg(NewerFileMessage(newer), TMsgDlgType::mtWarning, mbOK);
    QTimer::singleShot(0, &P.Frame, [&frame = P.Frame] { frame.close(); });
    return;
  }
  // On a read-only disk no folder or file can be made: what is missing stays missing (the
  // picture is shown from the program's own copy), and start-up says so once (FormShow).
  FWork.READONLY_FLG = !DataFolderUsable(FWork.ROOTPATH);
  if (FWork.READONLY_FLG) {
    if (!QFile::exists(FWork.DFLTICON_PATH)) FWork.DFLTICON_PATH = kShippedPicture;
    return;
  }
  FWork.CreateFolders();
  InstallDefaultPicture();
  InstallStyles();
}

void TWindowLife::InstallDefaultPicture() {
  if (!QFile::exists(FWork.DFLTICON_PATH)) CopyWritable(kShippedPicture, FWork.DFLTICON_PATH);
}

void TWindowLife::InstallStyles() {
  // A style file already there may have been changed by the user and is kept.
  for (const QString& name : QDir(kShippedStyles).entryList(QDir::Files))
    if (!QFile::exists(FWork.STYLE_PATH + name))
      CopyWritable(kShippedStyles + QLatin1Char('/') + name, FWork.STYLE_PATH + name);
}

void TWindowLife::NameLanPeer() {
  const int n = static_cast<int>(QRandomGenerator::global()->bounded(150));
  const QString& user = FWork.Values.LOCAL_USER;
  if (!user.trimmed().isEmpty())
    P.ProfileText = QStringLiteral("QuillferApp1:") + user + QLatin1Char(' ') + QString::number(n);
  else
    P.ProfileText = QStringLiteral("QuillferApp1:") + QString::number(n);
}

void TWindowLife::RestoreBounds() {
  TOptionValues& v = FWork.Values;
  if (v.WINLEFT <= 0) v.WINLEFT = 100;
  if (v.WINTOP <= 0) v.WINTOP = 100;
  if (v.WINHEIGHT <= 0) v.WINHEIGHT = 900;
  if (v.WINWIDTH <= 0) v.WINWIDTH = 920;
  // The window lies on the available screen, so that Go and the status bar can be reached; on
  // a screen smaller than the minimum size, the minimum gives way.
  QWidget& w = P.Frame;
  const QRect area = AvailableScreenArea(&w);
  const QMargins frame = FrameMargins(w);
  if (!area.isEmpty())
    w.setMinimumSize(std::min(kMinimumSize.width(), area.width() - frame.left() - frame.right()),
                     std::min(kMinimumSize.height(), area.height() - frame.top() - frame.bottom()));
  // The bounds are the client area's, as the close query takes them: a window manager frames
  // the window only once it is on screen, so a frame position given now would place the client
  // there, and the window would creep by its title bar at every start.
  const QSize wanted = QSize(v.WINWIDTH, v.WINHEIGHT).expandedTo(w.minimumSize());
  const QPoint toClient(frame.left(), frame.top());
  const QRect fitted =
      FitIntoArea(QRect(QPoint(v.WINLEFT, v.WINTOP) - toClient, wanted), area, frame);
  w.setGeometry(QRect(fitted.topLeft() + toClient, fitted.size()));
  // Fitted again once the window manager has framed it.
  FitIntoScreen(w);
}

void TWindowLife::FormShow() {
  if (FWork.FOLDERBUSY_FLG) return;
  // An action that a crash cut short is completed, or its pieces removed, before any file is
  // read.
  // Kept to tell again at the next start until the user has answered it.
  FWork.RecoverCommits().Tell();
  FIRST_TIME_FLG = true;
  LoadPicture(P.EquationsTab.Image1, FWork.DFLTICON_PATH);
  SetDefaultAppearance();
  TOptionValues& v = FWork.Values;
  v.WINLEFT = 100;
  v.WINTOP = 100;
  v.WINHEIGHT = 775;
  v.WINWIDTH = 1310;
  P.EquationsTab.OptnBtn->setEnabled(false);
  FOptions.LoadOptions();
  // Temporary files of an action cut short also lie in a data folder of the user's choosing.
  // The journals lie in the working folder, done with above: nothing is left to tell.
  if (!SamePath(FWork.FILE_PATH, FWork.DefaultDataFolder())) FWork.RecoverCommits().Answered();
  ReportUnwritableFolders();
  RemoveOlderRestoreLeftovers();
  NameLanPeer();
  emit HeaderFileNeeded();
  emit VariableFileNeeded();
  // A damaged link file is told about now, with the others, not at the first link shown.
  if (!FWork.Links().Active() &&
      QFile::exists(FWork.ROOTPATH + FWork.FILE_DELIM + records::Links::File))
    emit MatchFileNeeded();
  if (!FWork.FIRSTDATA_FLG) {
    emit PeersToFind();
    emit WaitingTransfersToOffer();
    emit GridToSetUp();
    if (!FWork.Header().IsEmpty())
      P.EquationsTab.ListLinkedEquations(FWork.Header().AsInteger(records::Header::ID));
  }
  // The record files are open: from now on the views follow the current equation. The first
  // paint shows it.
  FCurrent.Start();
  RestoreBounds();
  {
    // The tabs are set up, not chosen by the user.
    const QSignalBlocker quiet(P.Tabs);
    P.Tabs.setCurrentIndex(0);
    if (FWork.FIRSTDATA_FLG) {
      P.Tabs.setTabEnabled(1, false);
      P.Tabs.setTabEnabled(2, false);
      for (QPushButton* b : P.EquationsTab.FirstRunDisabled()) b->setEnabled(false);
    }
  }
  P.EquationsTab.Edit2->setFocus();
  FDocument.Clear(TEditPart::Header);
  FDocument.Clear(TEditPart::Variables);
  if (v.RUNQKSTRT_FLG) emit StartupTipsWanted();
}

void TWindowLife::ReportUnwritableFolders() {
  // The data folder inside a read-only working folder is told with it.
  const QString data = FWork.FILE_PATH;
  const bool dataReadOnly = QFileInfo(data).isDir() && !DataFolderUsable(data) &&
                            !(FWork.READONLY_FLG && PathInside(data, FWork.ROOTPATH));
  const QString text = UnwritableFoldersMessage(FWork.READONLY_FLG ? FWork.ROOTPATH : QString(),
                                                dataReadOnly ? data : QString());
  if (!text.isEmpty()) Dialogs().MessageDlg(text, TMsgDlgType::mtWarning, mbOK);
}

void TWindowLife::RemoveOlderRestoreLeftovers() {
  // Restores of earlier versions wrote their copies beside the files as "*.restoring", then put
  // them in place one by one; copies left by one cut short were never put in place.
  int removed = 0;
  for (const QString& folder : {FWork.ROOTPATH, FWork.FILE_PATH}) {
    const QDir dir(folder);
    for (const QString& name : FileNamesEndingWith(folder, QStringLiteral(".restoring")))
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
  if (FIRST_TIME_FLG) P.EquationsTab.OpenItemAtTreeIndex();
  FIRST_TIME_FLG = false;
}

bool TWindowLife::FormCloseQuery() {
  if (FWork.FOLDERBUSY_FLG) return true;
  // The equation's changes are saved or dropped as the user answers, or keep the window open;
  // the open data table's are written, or dropped with the equation's when the user said so.
  bool dropped = false;
  const std::function<void()> drop = FDocument.Drop;
  FDocument.Drop = [this, &dropped, &drop] {
    dropped = true;
    QUITDROP_FLG = true;
    const std::shared_ptr<void> over(nullptr, [this](void*) { QUITDROP_FLG = false; });
    if (drop) drop();
  };
  const std::shared_ptr<void> restored(nullptr, [this, &drop](void*) { FDocument.Drop = drop; });
  const bool canClose = FDocument.Pass(TOutsideAction::Quit);
  if (canClose && dropped) FOpen.Drop();
  if (!canClose || !SaveOpenDataTable()) return false;
  // Only a window that really closes leaves its place for the next start.
  TOptionValues& v = FWork.Values;
  const QRect client = P.Frame.geometry();  // the kind of bounds the start restores
  v.WINLEFT = client.left();
  v.WINTOP = client.top();
  v.WINHEIGHT = client.height();
  v.WINWIDTH = client.width();
  // Restored settings keep the bounds they came with. A write the disk refuses (full, or no
  // longer writable) is not told: the window's place is no work of the user's, nothing can be
  // done about it while leaving, and the next start opens where the window last was.
  if (QFile::exists(FWork.ROOTPATH + FWork.FILE_DELIM + records::Options::File) &&
      !FWork.FIRSTDATA_FLG && !FWork.OPTNSRESTORED_FLG && !FWork.READONLY_FLG)
    RunHandler([this] {
      try {
        FOptions.SaveWindowBounds();
      } catch (const EInOutError&) {
      }
    });
  return true;
}

bool TWindowLife::SaveOpenDataTable() {
  TTableStore& table = FOpen.Table();
  if (!table.Active() || table.FileName().isEmpty()) return true;
  const bool editing =
      table.State() == TDataSetState::dsEdit || table.State() == TDataSetState::dsInsert;
  if (!editing && !table.Modified()) return true;
  bool stopped = false;
  QString refused;
  // Written while the window still shows how far it is.
  RunHandler([&] {
    try {
      TLongWork work(FWindow, QStringLiteral("Saving the data table of ") + FCurrent.Name());
      const TDataTableDocument::THold once(FOpen);  // the post on the way writes nothing
      SaveDataTableFile(table);
    } catch (const EAbort&) {
      stopped = true;
    } catch (const EInOutError& e) {
      refused = MessageOf(e);
    }
  });
  if (stopped) return false;
  if (refused.isEmpty()) return true;
  // Told once, and the user decides: nothing typed is lost unasked, and a folder that cannot be
  // written never keeps anyone from quitting.
  if (Dialogs().MessageDlg(
          refused + QStringLiteral(" Quit without the changes to the data table of %1? No keeps "
                                   "Quillfer open with them.")
                        .arg(FCurrent.Name()),
          TMsgDlgType::mtWarning, mbYes | mbNo) != TModalResult::mrYes)
    return false;
  FOpen.Drop();
  return true;
}

}  // namespace quillfer
