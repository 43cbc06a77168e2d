/*
 * Builds and runs the options window. It has four tabs: style choice, general settings, the LAN
 * share page lent by the main window, and backup or restore. Most general controls write into the
 * workspace's Values as soon as they change. Each opening refills every control from the
 * workspace. Save checks the typed data folder and texts against the options file's field sizes,
 * then either rewrites the options file or moves the data tables along with it. It rebuilds the
 * main window's tree when an item look setting changed. Backup and restore run through
 * TWindowBackupRestore inside a panel that shows while the copying runs.
 */
#include "app/gui/options_window/options_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFontComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>

#include "app/core/equations/record_layouts.h"
#include "app/core/options/options_file.h"
#include "app/core/workspace/data_folder.h"
#include "app/core/workspace/workspace.h"
#include "app/gui/options_window/backup_restore.h"
#include "app/gui/options_window/data_folder_move.h"
#include "app/gui/options_window/share_tab.h"
#include "app/gui/options_window/style_file.h"
#include "app/gui/shell/control_sizing.h"
#include "app/gui/shell/typed_text_limit.h"
#include "app/gui/shell/window_fit.h"
#include "app/gui/shell/window_keys.h"
#include "app/gui/shell/window_services.h"
#include "app/platform/dialog_service.h"
#include "app/platform/exception_display.h"
#include "app/platform/table_store.h"
#include "app/platform/text_fit.h"

namespace quillfer {

namespace {

// Tab positions in the order CreateControls adds them. FormShow opens on kGeneral, and
// BackRestBtnClick acts only while kBackup is current.
enum TTab { kStyles = 0, kGeneral = 1, kShare = 2, kBackup = 3 };

}  // namespace

// The style files the Styles list may offer, in the order shown. FillStyleList lists only those
// present in STYLE_PATH.
const QStringList& StyleFileNames() {
  static const QStringList names = {"Air.Style",
                                    "Amakrits.Style",
                                    "AquaGraphite.style",
                                    "Blend.Style",
                                    "Dark.style",
                                    "BlackLarge.style",
                                    "BlueLarge.style",
                                    "GreenLarge.style",
                                    "GoldenGraphite.style",
                                    "Copper.Style",
                                    "MaterialOxfordBlue.Style",
                                    "Light.Style",
                                    "BeigeGreen.Style",
                                    "MaterialOxfordBlueSE.Style",
                                    "Win10ModernGreen.Style",
                                    "RubyGraphite.style",
                                    "GrayGraphite.Style",
                                    "CoralCrystal.Style",
                                    "CoralDark.Style",
                                    "EmeraldCrystal.Style",
                                    "EmeraldDark.Style",
                                    "Diamond.Style",
                                    "Jet.Style",
                                    "Radiant.Style",
                                    "Sterling.Style",
                                    "Vapor.Style",
                                    "Transparent.Style",
                                    "Blue.Style",
                                    "Gray.Style",
                                    "Green.Style",
                                    "Purple.Style",
                                    "Modern.Style",
                                    "Calypso.Style",
                                    "PuertoRico.Style",
                                    "Stellar.Style",
                                    "WedgewoodLight.Style"};
  return names;
}

// The first entry of the Styles list. Choosing it clears the application style sheet and
// STYLE_NAME.
QString BuiltInLook() { return QStringLiteral("Built-in Look"); }

// Shown by Save while OPTNSRESTORED_FLG is set. The window then closes without writing anything.
QString RestoredSettingsKept() {
  return QStringLiteral(
      "The settings were restored from a backup and take effect when Quillfer starts again; "
      "they are kept as restored, and nothing was changed now.");
}

// Caption and patterns alternate, separated by '|', and patterns within a pair are separated by
// ';'. DialogFilter turns this into Qt's filter form.
QString PictureFilter() {
  return QStringLiteral(
      "Bitmap | *.bmp;|Icon | *.ico;|Jpg | *.jpg;|Jpeg | *.jpeg;|Png | *.png;|Gif | *.gif;|Tif | "
      "*.tif;|Wmf | *.wmf;|All Files | *.bmp;*.ico;*.jpg;*.jpeg;*.png;*.gif;*.tif;*.wmf");
}

// Converts "caption|patterns|caption|patterns" into Qt's "caption (p1 p2);;caption (...)". For
// example, "Png | *.png;|Gif | *.gif;" splits into "Png ", " *.png;", "Gif " and " *.gif;", and
// gives "Png (*.png);;Gif (*.gif)". An empty pattern after a trailing ';' is skipped.
QString DialogFilter(const QString& pairs) {
  const QStringList parts = pairs.split(QLatin1Char('|'));
  QStringList filters;
  // The loop steps through pairs, so a last caption with no patterns after it is dropped.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QStringList patterns = parts[i + 1].trimmed().split(QLatin1Char(';'), Qt::SkipEmptyParts);
    filters << parts[i].trimmed() + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                   QLatin1Char(')');
  }
  return filters.join(QStringLiteral(";;"));
}

// The controls are created before they are connected, since ConnectHandlers and the event filter
// use the pointers CreateControls sets. The Share tab gets a help page of its own, separate from
// the window's. FormCreate runs last, through RunHandler.
TSetOptions1::TSetOptions1(QWidget* parent, TWorkspace& workspace, TOptionsWindowParts parts)
    : QWidget(parent, Qt::Window),
      FWork(workspace),
      FParts(std::move(parts)),
      FBackup(std::make_unique<TWindowBackupRestore>(workspace, FParts.Document, FParts.Current,
                                                     FParts.OpenTable, FParts.Window)) {
  CreateControls();
  ConnectHandlers();
  CloseOnEscape(*this);
  SetHelpPage(*this, 9);
  SetHelpPage(*TabItemShare, 8);
  RunHandler([this] { FormCreate(); });
}

TSetOptions1::~TSetOptions1() = default;

void TSetOptions1::CreateControls() {
  setWindowTitle(QStringLiteral("Options for Quillfer"));
  resize(544, 636);
  auto* page = new QVBoxLayout(ScrollingPage(*this));

  TabControl1 = new QTabWidget(this);
  TabControl1->setObjectName(QStringLiteral("TabControl1"));
  TabControl1->setTabPosition(QTabWidget::South);
  // The four tabs share the window's width; a style with larger text shortens their captions
  // rather than hiding the last tab behind scroll arrows.
  TabControl1->tabBar()->setUsesScrollButtons(false);
  TabControl1->tabBar()->setExpanding(true);
  TabControl1->setStyleSheet(
      QStringLiteral("QTabBar::tab { min-width: 120px; height: 31px; font-size: 14px; }"));
  TabItemStyles = new QWidget;
  TabItemStyles->setObjectName(QStringLiteral("TabItemStyles"));
  TabItemGeneral = new QWidget;
  TabItemGeneral->setObjectName(QStringLiteral("TabItemGeneral"));
  TabItemShare = new QWidget;
  TabItemShare->setObjectName(QStringLiteral("TabItemShare"));
  TabItemBackup = new QWidget;
  TabItemBackup->setObjectName(QStringLiteral("TabItemBackup"));
  // The order of these four calls fixes the indices in TTab.
  TabControl1->addTab(TabItemStyles, QStringLiteral("Styles"));
  TabControl1->addTab(TabItemGeneral, QStringLiteral("General"));
  TabControl1->addTab(TabItemShare, QStringLiteral("Share"));
  TabControl1->addTab(TabItemBackup, QStringLiteral("Backup / Restore"));
  page->addWidget(TabControl1, 1);

  // -- Styles
  auto* styles = new QVBoxLayout(TabItemStyles);
  ListBox1 = new QListWidget(TabItemStyles);
  ListBox1->setObjectName(QStringLiteral("ListBox1"));
  // Filled once here with nothing selected, and again on each opening by FormShow.
  FillStyleList();
  styles->addWidget(ListBox1);

  CreateGeneralTab();

  // -- Share: the main window's LAN share page below the heading, taking the rest of the tab.
  auto* share = new QVBoxLayout(TabItemShare);
  share->addWidget(
      Sized(new QLabel(QStringLiteral("Local Area Network Services"), TabItemShare), 16), 0,
      Qt::AlignTop);
  // FParts.Share may be null. The tab then holds only its heading, and every later use of Share in
  // this window checks for null first.
  if (FParts.Share) share->addWidget(FParts.Share, 1);

  CreateBackupTab();

  auto* buttons = new QHBoxLayout;
  SaveBtn = Sized(new QPushButton(QStringLiteral("Save"), this), 14,
                  QStringLiteral("Save Changes per Options Tab"));
  SaveBtn->setObjectName(QStringLiteral("SaveBtn"));
  HelpBtn =
      Sized(new QPushButton(QStringLiteral("Help"), this), 14, QStringLiteral("Help with Options"));
  HelpBtn->setObjectName(QStringLiteral("HelpBtn"));
  buttons->addWidget(SaveBtn);
  buttons->addWidget(HelpBtn);
  buttons->addStretch(1);
  page->addLayout(buttons);
}

// Lays out label and control rows in a two-column grid. Each call to caption adds one row and
// returns its label. Column 1 stretches, so the controls take the spare width.
void TSetOptions1::CreateGeneralTab() {
  auto* grid = new QGridLayout(TabItemGeneral);
  grid->setColumnStretch(1, 1);
  int row = 0;
  const auto caption = [this, grid, &row](const QString& text, QWidget* control,
                                          QWidget* extra = nullptr) {
    auto* label = Sized(new QLabel(text, TabItemGeneral), 14);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(label, row, 0);
    // An extra widget shares the control's cell on its right, as ClearBtn does beside CMBFILE2.
    // The control takes the stretch.
    if (extra) {
      auto* pair = new QHBoxLayout;
      pair->addWidget(control, 1);
      pair->addWidget(extra);
      grid->addLayout(pair, row, 1);
    } else {
      grid->addWidget(control, row, 1);
    }
    ++row;
    return label;
  };
  // Each spin box gets its range before its value, so the starting value is clamped into that
  // range.
  const auto spin = [this](int low, int high, int value, const QString& hint) {
    auto* box = Sized(new QSpinBox(TabItemGeneral), 14, hint);
    box->setRange(low, high);
    box->setValue(value);
    return box;
  };

  Edit1 = Sized(new QLineEdit(TabItemGeneral), 14,
                QStringLiteral("Double Click to Select Icon or Picture File from Computer"));
  Edit1->setObjectName(QStringLiteral("Edit1"));
  caption(QStringLiteral("Use Icon for Items:"), Edit1);
  Edit2 = Sized(new QLineEdit(TabItemGeneral), 14,
                QStringLiteral("Double Click to Select the Folder for Data Files"));
  Edit2->setObjectName(QStringLiteral("Edit2"));
  Label2 = caption(QStringLiteral("Location for Detail Files:"), Edit2);
  Label2->setObjectName(QStringLiteral("Label2"));
  CMBFILE2 = Sized(new QComboBox(TabItemGeneral), 14,
                   QStringLiteral("Select Equation File to load on App Startup"));
  CMBFILE2->setObjectName(QStringLiteral("CMBFILE2"));
  ClearBtn = Sized(new QPushButton(QStringLiteral("Clear"), TabItemGeneral), 14,
                   QStringLiteral("Do not load any Brannock Files at startup"));
  ClearBtn->setObjectName(QStringLiteral("ClearBtn"));
  caption(QStringLiteral("Load Equation File when Starting App:"), CMBFILE2, ClearBtn);
  // These starting values hold only until FormShow sets each spin box from the workspace.
  SpinBox1 = spin(50, 250, 100, QStringLiteral("Select Height of Brannock Item"));
  SpinBox1->setObjectName(QStringLiteral("SpinBox1"));
  caption(QStringLiteral("Select Height of Item:"), SpinBox1);
  SpinBox2 = spin(12, 40, 25, QStringLiteral("Select Font Size of Brannock Item"));
  SpinBox2->setObjectName(QStringLiteral("SpinBox2"));
  caption(QStringLiteral("Select Font Size for Item:"), SpinBox2);
  CMBFONTCLR = Sized(new QComboBox(TabItemGeneral), 14,
                     QStringLiteral("Select Font Color of Brannock Item"));
  CMBFONTCLR->setObjectName(QStringLiteral("CMBFONTCLR"));
  // One entry per named colour, each carrying its ARGB value as item data, so ColorIndex can find
  // a stored FONT_COLOR with findData.
  for (const QString& name : QColor::colorNames()) {
    const QColor colour = QColor::fromString(name);
    QPixmap swatch(14, 14);
    swatch.fill(colour);
    CMBFONTCLR->addItem(QIcon(swatch), name, QVariant::fromValue(colour.rgba()));
  }
  // Black as the first selection, before any colour is loaded from the workspace.
  CMBFONTCLR->setCurrentIndex(ColorIndex(QColor(Qt::black).rgba()));
  caption(QStringLiteral("Select Font Color for Item:"), CMBFONTCLR);
  TMSFMXFontNamePicker1 = Sized(new QFontComboBox(TabItemGeneral), 14);
  TMSFMXFontNamePicker1->setObjectName(QStringLiteral("TMSFMXFontNamePicker1"));
  // Widens the dropdown list so that long font names can be read there.
  TMSFMXFontNamePicker1->view()->setMinimumWidth(200);
  caption(QStringLiteral("Select Font Name for Item:"), TMSFMXFontNamePicker1);
  SpinBox3 = spin(2, 7, 5, QStringLiteral("Select Font Size for Printouts:"));
  SpinBox3->setObjectName(QStringLiteral("SpinBox3"));
  caption(QStringLiteral("Select Font Size for Printout:"), SpinBox3);
  CHKQKSTRT = Sized(new QCheckBox(QStringLiteral("Show Quick Tips at Start up."), TabItemGeneral),
                    14, QStringLiteral("Show Quick Tips at Start Up."));
  CHKQKSTRT->setObjectName(QStringLiteral("CHKQKSTRT"));
  grid->addWidget(CHKQKSTRT, row++, 1);
  // The row below the checkbox takes the spare height, which keeps all the rows at the top of the
  // tab.
  grid->setRowStretch(row, 1);
}

// Lays out the backup tab: two radio choices, the action button, and a hidden panel. Copying shows
// that panel for as long as a backup or restore runs.
void TSetOptions1::CreateBackupTab() {
  auto* page = new QVBoxLayout(TabItemBackup);
  GroupBox1 =
      Sized(new QGroupBox(QStringLiteral(" Backup or Restore All Files "), TabItemBackup), 16);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  auto* choices = new QVBoxLayout(GroupBox1);
  RDBACKREST1 = Sized(new QRadioButton(QStringLiteral("Backup All Brannock Files"), GroupBox1), 15);
  RDBACKREST1->setObjectName(QStringLiteral("RDBACKREST1"));
  RDBACKREST2 = Sized(new QRadioButton(QStringLiteral("Restore Brannock Files"), GroupBox1), 15);
  RDBACKREST2->setObjectName(QStringLiteral("RDBACKREST2"));
  // Backup starts checked, which matches the button's first caption "Backup".
  RDBACKREST1->setChecked(true);
  choices->addWidget(RDBACKREST1);
  choices->addWidget(RDBACKREST2);
  page->addWidget(GroupBox1);
  BackRestBtn = Sized(new QPushButton(QStringLiteral("Backup"), TabItemBackup), 14);
  BackRestBtn->setObjectName(QStringLiteral("BackRestBtn"));
  auto* row = new QHBoxLayout;
  row->addWidget(BackRestBtn);
  row->addStretch(1);
  page->addLayout(row);
  Panel1 = new QWidget(TabItemBackup);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  auto* panel = new QVBoxLayout(Panel1);
  auto* copying = Sized(new QLabel(QStringLiteral("Copying Files"), Panel1), 16);
  copying->setAlignment(Qt::AlignCenter);
  panel->addWidget(copying);
  // How far the copying is, and its Cancel, once it takes a moment (long_work.h).
  CopyProgress = new QProgressBar(Panel1);
  CopyProgress->setObjectName(QStringLiteral("CopyProgress"));
  CopyProgress->hide();
  CopyCancelBtn = new QPushButton(QStringLiteral("Cancel"), Panel1);
  CopyCancelBtn->setObjectName(QStringLiteral("CopyCancelBtn"));
  CopyCancelBtn->setToolTip(QStringLiteral("Stop copying; every file is left as it was"));
  CopyCancelBtn->hide();
  auto* progress = new QHBoxLayout;
  progress->addWidget(CopyProgress, 1);
  progress->addWidget(CopyCancelBtn);
  panel->addLayout(progress);
  // FBackup gets the bar and its Cancel as the place where it shows its progress. Both start
  // hidden.
  FBackup->Place = {CopyProgress, CopyCancelBtn};
  Panel1->hide();
  page->addWidget(Panel1);
  page->addStretch(1);
}

// Every signal is routed through Guarded. The two line edits get their double clicks through
// eventFilter, since QLineEdit has no double-click signal.
void TSetOptions1::ConnectHandlers() {
  connect(ListBox1, &QListWidget::itemClicked, this, Guarded(this, &TSetOptions1::ListBox1Click));
  connect(CMBFILE2, &QComboBox::currentIndexChanged, this,
          Guarded(this, &TSetOptions1::CMBFILE2Change));
  connect(ClearBtn, &QPushButton::clicked, this, Guarded(this, &TSetOptions1::ClearBtnClick));
  connect(SpinBox1, &QSpinBox::valueChanged, this, Guarded(this, &TSetOptions1::SpinBox1Change));
  connect(SpinBox2, &QSpinBox::valueChanged, this, Guarded(this, &TSetOptions1::SpinBox2Change));
  connect(SpinBox3, &QSpinBox::valueChanged, this, Guarded(this, &TSetOptions1::SpinBox3Change));
  connect(CMBFONTCLR, &QComboBox::currentIndexChanged, this,
          Guarded(this, &TSetOptions1::CMBFONTCLRChange));
  // A font the user picks; a name shown at opening that the system lacks is not replaced.
  connect(TMSFMXFontNamePicker1, &QComboBox::activated, this,
          Guarded(this, &TSetOptions1::TMSFMXFontNamePicker1FontNameSelected));
  connect(CHKQKSTRT, &QCheckBox::toggled, this, Guarded(this, &TSetOptions1::CHKQKSTRTChange));
  connect(SaveBtn, &QPushButton::clicked, this, Guarded(this, &TSetOptions1::SaveBtnClick));
  connect(HelpBtn, &QPushButton::clicked, this, Guarded(this, &TSetOptions1::HelpBtnClick));
  connect(RDBACKREST1, &QRadioButton::toggled, this,
          Guarded(this, &TSetOptions1::RDBACKREST1Change));
  connect(RDBACKREST2, &QRadioButton::toggled, this,
          Guarded(this, &TSetOptions1::RDBACKREST2Change));
  connect(BackRestBtn, &QPushButton::clicked, this, Guarded(this, &TSetOptions1::BackRestBtnClick));
  Edit1->installEventFilter(this);
  Edit2->installEventFilter(this);
  // The typed LAN user name is tied to the LocalUser field size. SaveRefusal checks the same size
  // again at Save.
  if (FParts.Share)
    LimitTypedText(FParts.Share->Edit34,
                   records::FieldSize(records::Options::Fields(), records::Options::LocalUser),
                   QStringLiteral("The LAN User Name"));
}

// Returns the index of the entry that carries argb. A colour that is not among the named ones is
// appended under its #AARRGGBB name, so any stored FONT_COLOR can be shown. A later call with the
// same value finds that entry instead of adding a second one.
int TSetOptions1::ColorIndex(quint32 argb) {
  const int found = CMBFONTCLR->findData(QVariant::fromValue(argb));
  if (found >= 0) return found;
  const QColor colour = QColor::fromRgba(argb);
  QPixmap swatch(14, 14);
  swatch.fill(colour);
  CMBFONTCLR->addItem(QIcon(swatch), colour.name(QColor::HexArgb), QVariant::fromValue(argb));
  return CMBFONTCLR->count() - 1;
}

// -- window events

void TSetOptions1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Each opening fills the controls anew; the window's return from a minimised state does not.
  if (!event->spontaneous()) RunHandler([this] { FormShow(); });
}

void TSetOptions1::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // As with showing, only a hide the program asks for, such as close(), runs FormClose. Minimising
  // does not clear FRMOPTIONS_FLG.
  if (!event->spontaneous()) RunHandler([this] { FormClose(); });
}

bool TSetOptions1::eventFilter(QObject* watched, QEvent* event) {
  // A double click on either edit opens its picker. The result of QWidget::eventFilter is
  // returned, so the edit still receives the event.
  if (event->type() == QEvent::MouseButtonDblClick) {
    if (watched == Edit1) RunHandler([this] { Edit1DblClick(); });
    if (watched == Edit2) RunHandler([this] { Edit2DblClick(); });
  }
  return QWidget::eventFilter(watched, event);
}

// -- handlers

void TSetOptions1::FormCreate() { HLDFILTER_INDEX = 5; }

// Keeps the chosen style across refills. The selected text is read before the list is cleared, and
// that row is selected again if the name is listed once more. A style whose file has gone loses
// its selection.
void TSetOptions1::FillStyleList() {
  // The program's own look first, the way back from any style; then only styles whose files
  // are there: choosing one that is not would change nothing.
  const QString last = ListBox1->currentItem() ? ListBox1->currentItem()->text() : QString();
  ListBox1->clear();
  ListBox1->addItem(BuiltInLook());
  if (last == BuiltInLook()) ListBox1->setCurrentRow(0);
  for (const QString& name : StyleFileNames()) {
    if (!QFile::exists(FWork.STYLE_PATH + name)) continue;
    ListBox1->addItem(name);
    if (name == last) ListBox1->setCurrentRow(ListBox1->count() - 1);
  }
}

// Reloads every control from the workspace on each opening and sets FIRST_TIME_FLG, which the
// first CMBFILE2 change clears. Setting the spin boxes and the colour combo fires their change
// handlers. These write the same values back and set RFRSHTREE_FLG, so clearing that flag at the
// end means only the user's later changes ask for a tree rebuild.
void TSetOptions1::FormShow() {
  FIRST_TIME_FLG = true;
  FillStyleList();
  Edit1->setText(FWork.Values.ICON_PATH);
  Edit2->setText(FWork.FILE_PATH);
  if (FParts.Share) FParts.Share->Edit34->setText(FWork.Values.LOCAL_USER);
  // The picture picker starts in the Bmps folder under ROOTPATH at each opening, until a pick
  // moves it.
  HLDFOLDER = FWork.ROOTPATH + FWork.FILE_DELIM + QStringLiteral("Bmps");
  if (FParts.Share) FParts.Share->FillShareTree();
  {
    // The list shows the start-up equation; filling it chooses none.
    const QSignalBlocker quiet(CMBFILE2);
    CMBFILE2->clear();
    int startUp = -1;
    for (int i = 0; i < FParts.Equations.count(); ++i) {
      CMBFILE2->addItem(FParts.Equations.itemText(i));
      if (FParts.Equations.itemText(i) == FWork.Values.START_EQUATN) startUp = i;
    }
    // When no item equals START_EQUATN, startUp stays -1 and nothing is selected. The blocker
    // keeps CMBFILE2Change from running, so neither START_EQUATN nor FIRST_TIME_FLG changes here.
    if (CMBFILE2->count() > 0) CMBFILE2->setCurrentIndex(startUp);
  }
  SpinBox1->setValue(FWork.Values.TREEITEM_HEIGHT);
  SpinBox2->setValue(FWork.Values.FONT_SIZE);
  // MULTPLYFONT is rounded to the nearest whole size, so 4.6 shows as 5. A value outside 2 to 7 is
  // clamped by the spin box, and when that changes the box's value, SpinBox3Change writes the
  // clamped number back.
  SpinBox3->setValue(static_cast<int>(std::lround(FWork.Values.MULTPLYFONT.toDouble())));
  CMBFONTCLR->setCurrentIndex(ColorIndex(FWork.Values.FONT_COLOR));
  ShowFontName();
  CHKQKSTRT->setChecked(FWork.Values.RUNQKSTRT_FLG);
  // Each opening starts on the General tab, whatever tab was showing when the window closed.
  TabControl1->setCurrentIndex(kGeneral);
  RFRSHTREE_FLG = false;
  FRMOPTIONS_FLG = true;
}

// Selects the stored font when the list holds it, matched without regard to case. Otherwise the
// name is put in as edit text, so a font this system lacks is still shown rather than replaced by
// another.
void TSetOptions1::ShowFontName() {
  const int font = TMSFMXFontNamePicker1->findText(FWork.Values.FONT_NAME, Qt::MatchFixedString);
  if (font >= 0)
    TMSFMXFontNamePicker1->setCurrentIndex(font);
  else
    TMSFMXFontNamePicker1->setEditText(FWork.Values.FONT_NAME);
}

// Marks the window as no longer open. Only a non-spontaneous hide gets here.
void TSetOptions1::FormClose() { FRMOPTIONS_FLG = false; }

// Applies the chosen style at once and records it in STYLE_NAME. A style whose file is gone since
// the list was filled is still recorded, though nothing is applied.
void TSetOptions1::ListBox1Click() {
  QListWidgetItem* item = ListBox1->currentItem();
  if (!item) return;
  const QString name = item->text();
  if (name == BuiltInLook()) {
    // An empty application style sheet returns to the program's own look.
    qApp->setStyleSheet(QString());
    FWork.Values.STYLE_NAME.clear();
    return;
  }
  const QString path = FWork.STYLE_PATH + name;
  if (QFile::exists(path)) ApplyStyleFile(path);
  FWork.Values.STYLE_NAME = name;
}

// Opens the picture picker in HLDFOLDER with the filter index last used. A pick stores the path in
// ICON_PATH at once and keeps its folder and the chosen filter index for the next time. Cancelling
// keeps both as they were.
void TSetOptions1::Edit1DblClick() {
  WKFILTER = PictureFilter();
  int index = HLDFILTER_INDEX;
  const QString picked = Dialogs().GetOpenFileNameIn(DialogFilter(WKFILTER), HLDFOLDER, index);
  if (picked.isEmpty()) return;
  Edit1->setText(picked);
  FWork.Values.ICON_PATH = picked;
  // Keeps everything up to and including the last FILE_DELIM2, so a picked file's own folder
  // becomes the next start. With no delimiter, lastIndexOf gives -1, left(0) is empty, and so is
  // HLDFOLDER.
  HLDFOLDER = picked.left(picked.lastIndexOf(FWork.FILE_DELIM2) + 1);
  HLDFILTER_INDEX = index;
}

// Only fills the field. The data folder changes at Save, where it is checked and the tables are
// moved.
void TSetOptions1::Edit2DblClick() {
  const QString folder =
      Dialogs().GetExistingDirectory(QStringLiteral("Select Folder for Data Files"));
  if (!folder.isEmpty()) Edit2->setText(WithTrailingDelimiter(folder));
}

// A cleared selection (index -1) or an empty list leaves START_EQUATN alone. Any change still
// clears FIRST_TIME_FLG.
void TSetOptions1::CMBFILE2Change() {
  if (CMBFILE2->count() > 0 && CMBFILE2->currentIndex() >= 0)
    FWork.Values.START_EQUATN = CMBFILE2->currentText();
  FIRST_TIME_FLG = false;
}

// The signal is blocked so the -1 index does not reach CMBFILE2Change, which would clear
// FIRST_TIME_FLG.
void TSetOptions1::ClearBtnClick() {
  FWork.Values.START_EQUATN.clear();
  const QSignalBlocker quiet(CMBFILE2);
  CMBFILE2->setCurrentIndex(-1);
}

// Changes to item height, font size, colour and font name set RFRSHTREE_FLG, so Save rebuilds the
// main window's tree.
void TSetOptions1::SpinBox1Change() {
  FWork.Values.TREEITEM_HEIGHT = SpinBox1->value();
  RFRSHTREE_FLG = true;
}

void TSetOptions1::SpinBox2Change() {
  FWork.Values.FONT_SIZE = SpinBox2->value();
  RFRSHTREE_FLG = true;
}

// The printout size does not touch the tree, so RFRSHTREE_FLG stays as it is.
void TSetOptions1::SpinBox3Change() {
  FWork.Values.MULTPLYFONT = static_cast<double>(SpinBox3->value());
}

void TSetOptions1::CMBFONTCLRChange() {
  // Index -1 only happens with an empty combo, which has no colour to store.
  if (CMBFONTCLR->currentIndex() < 0) return;
  FWork.Values.FONT_COLOR = CMBFONTCLR->currentData().toUInt();
  RFRSHTREE_FLG = true;
}

void TSetOptions1::TMSFMXFontNamePicker1FontNameSelected() {
  const QString name = TMSFMXFontNamePicker1->currentText();
  const int size = records::FieldSize(records::Options::Fields(), records::Options::FontName);
  // The name is measured against the FontName field of the options record before it goes into
  // Values.
  if (!TextFits(name, size)) {
    // The options file could not keep the name whole: the font in use stays chosen.
    Dialogs().MessageDlg(TextTooLongMessage(QStringLiteral("The Font Name"), size),
                         TMsgDlgType::mtWarning, mbOK);
    ShowFontName();
    return;
  }
  FWork.Values.FONT_NAME = name;
  RFRSHTREE_FLG = true;
}

void TSetOptions1::CHKQKSTRTChange() { FWork.Values.RUNQKSTRT_FLG = CHKQKSTRT->isChecked(); }

// Returns the first reason Save must stop and sets tab to the tab holding the field at fault.
// Otherwise it returns an empty string, with folder set to the typed data folder resolved against
// ROOTPATH, cleaned and ending in a delimiter. The checks run in order: the folder is usable, it
// is not the working folder, the stored folder path fits FilePath, the icon path fits IconPath,
// and the user name fits LocalUser.
QString TSetOptions1::SaveRefusal(QString& folder, QWidget*& tab) const {
  const QVector<TFieldDef> fields = records::Options::Fields();
  const QString typed = Edit2->text().trimmed();
  // An empty field gives an empty folder, which DataFolderUsable then judges.
  folder = typed.isEmpty()
               ? QString()
               : WithTrailingDelimiter(QDir::cleanPath(ResolvedPath(typed, FWork.ROOTPATH)));
  tab = TabItemGeneral;
  if (!DataFolderUsable(folder)) return DataFolderRefusal(typed);
  if (SamePath(folder, FWork.ROOTPATH)) return WorkingFolderRefusal(FWork.ROOTPATH);
  const int pathSize = records::FieldSize(fields, records::Options::FilePath);
  // The length checked is that of StoredPath's form of the folder, the text the options file would
  // keep, not the typed text.
  if (!TextFits(StoredPath(folder, FWork.ROOTPATH), pathSize))
    return TextTooLongMessage(QStringLiteral("The Location for Detail Files"), pathSize);
  const int iconSize = records::FieldSize(fields, records::Options::IconPath);
  if (!TextFits(StoredPath(Edit1->text(), FWork.ROOTPATH), iconSize))
    return TextTooLongMessage(QStringLiteral("The Icon Path"), iconSize);
  // Only the last check belongs to the Share tab. A refusal up to here points at General.
  tab = TabItemShare;
  const int userSize = records::FieldSize(fields, records::Options::LocalUser);
  if (FParts.Share && !TextFits(FParts.Share->Edit34->text(), userSize))
    return TextTooLongMessage(QStringLiteral("The LAN User Name"), userSize);
  return QString();
}

void TSetOptions1::SaveBtnClick() {
  // What was typed on every tab is taken, whichever tab is showing: a user name typed on the
  // Share tab is not lost because the General tab was looked at last.
  // A data folder that is missing here, cannot be written to or is the working folder itself,
  // and a text longer than the options file keeps, are refused, and nothing is saved.
  // Settings restored from a backup are not written over by what this window showed before.
  if (FWork.OPTNSRESTORED_FLG) {
    Dialogs().MessageDlg(RestoredSettingsKept(), TMsgDlgType::mtInformation, mbOK);
    close();
    return;
  }
  QString folder;
  QWidget* tab = nullptr;
  if (const QString refusal = SaveRefusal(folder, tab); !refusal.isEmpty()) {
    TabControl1->setCurrentWidget(tab);
    Dialogs().MessageDlg(refusal, TMsgDlgType::mtWarning, mbOK);
    return;
  }
  // The field texts go into Values only after every check has passed, so a refused Save leaves
  // them unchanged.
  FWork.Values.ICON_PATH = Edit1->text();
  if (FParts.Share) FWork.Values.LOCAL_USER = FParts.Share->Edit34->text();
  // With the same folder, only the options file is rewritten. With another folder, TDataFolderMove
  // stages the options in the same commit as the moved tables, so the options are written once
  // either way.
  if (SamePath(folder, FWork.FILE_PATH)) {
    FParts.Options.UpDateOptionsFile();
  } else {
    // Declined, refused or failed (a full disk): the data tables stay where they are, and the
    // field shows the folder in use, not the target that was not reached.
    bool moved = false;
    try {
      moved = MoveDataFolder(folder);
    } catch (...) {
      Edit2->setText(FWork.FILE_PATH);
      throw;
    }
    if (!moved) {
      Edit2->setText(FWork.FILE_PATH);
      return;
    }
  }
  if (RFRSHTREE_FLG) {
    // The tree is built anew in the new look, and shows the current equation again.
    FParts.Window.ShowEquationList();
    // Sent only when an item look setting changed, after the tree has been rebuilt.
    emit LookChanged();
    RFRSHTREE_FLG = false;
  }
  close();
}

// Returns what MoveTo returns: false when the user declined or names clashed, true once moved. A
// failure is rethrown after the data table has been requested again.
bool TSetOptions1::MoveDataFolder(const QString& folder) {
  // The open data table is opened again wherever the move left it, also when the move failed.
  TDataFolderMove move(FWork, FParts.OpenTable, FParts.Options);
  const auto reopen = [this, &move] {
    if (!move.TableToReopen().isEmpty()) emit DataTableNeeded(move.TableToReopen());
  };
  bool moved = false;
  try {
    moved = move.MoveTo(folder);
  } catch (...) {
    reopen();
    throw;
  }
  reopen();
  return moved;
}

// The window counts as open while help shows for it.
void TSetOptions1::HelpBtnClick() {
  FRMOPTIONS_FLG = true;
  emit HelpRequested();
}

// Each radio button sets the caption only when it becomes checked, so the one being unchecked
// changes nothing.
void TSetOptions1::RDBACKREST1Change() {
  if (RDBACKREST1->isChecked()) BackRestBtn->setText(QStringLiteral("Backup"));
}

void TSetOptions1::RDBACKREST2Change() {
  if (RDBACKREST2->isChecked()) BackRestBtn->setText(QStringLiteral("Restore"));
}

// Shows the "Copying Files" panel around one member function. repaint() draws it at once, before
// the work holds the thread. The panel is hidden again on return and also when the work throws,
// and the exception then goes on to the caller.
void TSetOptions1::Copying(void (TSetOptions1::*work)()) {
  Panel1->show();
  Panel1->repaint();
  try {
    (this->*work)();
  } catch (...) {
    Panel1->hide();
    throw;
  }
  Panel1->hide();
}

void TSetOptions1::BackRestBtnClick() {
  // Acts only while the Backup tab is showing.
  if (TabControl1->currentIndex() != kBackup) return;
  const bool backup = RDBACKREST1->isChecked();
  const QString folder = Dialogs().GetExistingDirectory(
      backup ? QStringLiteral("Select Folder, Drive or Device to Backup Equation Files")
             : QStringLiteral("Select Folder, Drive or Device from Equation Files to Restore."));
  if (folder.isEmpty()) return;
  // Drops one trailing FILE_DELIM2, unless the whole folder is that single character, so a
  // one-character root is kept whole.
  WKFOLDER = folder.endsWith(FWork.FILE_DELIM2) && folder.size() > 1 ? folder.chopped(1) : folder;
  if (backup) {
    // Only a backup target is checked here, before any copying. A restore goes straight to its
    // copying.
    if (const QString refusal = FBackup->BackupTargetRefusal(WKFOLDER); !refusal.isEmpty()) {
      Dialogs().MessageDlg(refusal, TMsgDlgType::mtWarning, mbOK);
      return;
    }
  }
  // The chosen member runs inside Copying, which shows the panel for its duration.
  Copying(backup ? &TSetOptions1::BackupFiles : &TSetOptions1::RestoreFiles);
}

// Each wrapper passes WKFOLDER, set by BackRestBtnClick, to the matching work of FBackup. This
// gives Copying a member without arguments to call.
void TSetOptions1::BackupFiles() { FBackup->BackupFiles(WKFOLDER); }
void TSetOptions1::BackupDataTables() { FBackup->BackupDataTables(WKFOLDER); }
void TSetOptions1::RestoreFiles() { FBackup->RestoreFiles(WKFOLDER); }

}  // namespace quillfer
