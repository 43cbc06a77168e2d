/*
 * Reads and writes the options table, ClientDataSet4, and copies its first record to and from the
 * main window's shared settings. LoadOptions opens the file, creating it when it is absent, copies
 * each non-null field over the window's defaults, closes it, then checks the data folder and
 * applies the style sheet. SaveWindowBounds and UpDateOptionsFile both go through OpenForWriting,
 * which appends a record to an empty table or puts the first one into edit mode; they then post
 * and close it, and on an error they drop the unposted record and rethrow.
 */
#include "app/options_file.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QPushButton>

#include "app/data_folder.h"
#include "app/main_window.h"
#include "app/platform/table_store.h"
#include "app/record_layouts.h"

namespace quillfer {

using namespace records;

namespace {
// Cancels any pending edit and closes; an inactive table is left alone, and errors here are
// swallowed so that the caller's rethrow carries the original exception.
void DropTable(TTableStore& t) {
  try {
    if (!t.Active()) return;
    t.Cancel();
    t.Close();
  } catch (...) {
    // The first error is the one reported.
  }
}
}  // namespace

TOptionsFile::TOptionsFile(TQuillfer1& window) : W(window) {
  // The field definitions are set once here, so every later CreateDataSet builds the Options
  // layout.
  W.ClientDataSet4->SetFieldDefs(Options::Fields());
}

// The file name is appended after one FILE_DELIM: ROOTPATH "/data" with FILE_DELIM "/" gives
// "/data/" followed by the file name.
QString TOptionsFile::Path() const { return W.ROOTPATH + W.FILE_DELIM + Options::File; }

void ApplyStyleFile(const QString& path) {
  // An unreadable style file is skipped, and the current style sheet stays in place.
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return;
  qApp->setStyleSheet(QString::fromUtf8(file.readAll()));
}

void TOptionsFile::LoadOptions() {
  TTableStore& t = *W.ClientDataSet4;
  t.SetFileName(Path());
  // On a first run the file is created empty, so the open succeeds and every default stays.
  if (!QFile::exists(t.FileName())) t.CreateDataSet();
  t.Open();
  // The data folder is checked only when the stored record actually names one.
  bool dataFolderRead = false;
  if (!t.IsEmpty()) {
    // The options button is enabled only once a stored record exists.
    W.OptnBtn->setEnabled(true);
    t.First();
    // A null field keeps the default.
    const auto text = [&](QLatin1String field, QString& into) {
      if (!t.IsNull(field)) into = t.AsString(field);
    };
    const auto number = [&](QLatin1String field, int& into) {
      // The stored integer is narrowed to int.
      if (!t.IsNull(field)) into = static_cast<int>(t.AsInteger(field));
    };
    text(Options::StyleName, W.STYLE_NAME);
    text(Options::IconPath, W.ICON_PATH);
    dataFolderRead = !t.IsNull(Options::FilePath);
    text(Options::FilePath, W.FILE_PATH);
    text(Options::StrtEquation, W.START_EQUATN);
    number(Options::TreeItemHeight, W.TREEITEM_HEIGHT);
    if (!t.IsNull(Options::PrntFactr)) W.MULTPLYFONT = t.AsInteger(Options::PrntFactr);
    number(Options::FontSize, W.FONT_SIZE);
    // Stored as a non-negative number; read back as its low 32 bits.
    if (!t.IsNull(Options::FontColor))
      W.FONT_COLOR = static_cast<quint32>(static_cast<quint64>(t.AsInteger(Options::FontColor)));
    text(Options::FontName, W.FONT_NAME);
    text(Options::LocalUser, W.LOCAL_USER);
    number(Options::Left, W.WINLEFT);
    number(Options::Top, W.WINTOP);
    number(Options::Height, W.WINHEIGHT);
    number(Options::Width, W.WINWIDTH);
    if (!t.IsNull(Options::QuikStrt)) W.RUNQKSTRT_FLG = t.Value(Options::QuikStrt).toBool();
  }
  t.Close();
  // A data folder restored from a backup or brought from another machine may not exist here.
  if (dataFolderRead) CheckStartUpDataFolder(W);
  // STYLE_PATH is joined with no delimiter, so it must already end in one; a missing file leaves
  // the style unchanged.
  const QString style = W.STYLE_PATH + W.STYLE_NAME;
  if (QFile::exists(style)) ApplyStyleFile(style);
}

void TOptionsFile::OpenForWriting() {
  TTableStore& t = *W.ClientDataSet4;
  t.SetFileName(Path());
  if (QFile::exists(t.FileName()))
    t.Open();
  else
    t.CreateDataSet();
  t.SetIndexFieldNames(Options::Index);
  // An empty table gets a new record, and otherwise the first one is edited; either way the caller
  // must Post and Close.
  if (t.IsEmpty()) {
    t.Append();
  } else {
    t.First();
    t.Edit();
  }
}

// Only the four bound fields are rewritten; the other fields keep their stored values.
void TOptionsFile::SaveWindowBounds() {
  TTableStore& t = *W.ClientDataSet4;
  try {
    OpenForWriting();
    t.SetValue(Options::Left, W.WINLEFT);
    t.SetValue(Options::Top, W.WINTOP);
    t.SetValue(Options::Height, W.WINHEIGHT);
    t.SetValue(Options::Width, W.WINWIDTH);
    t.Post();
    t.Close();
  } catch (...) {
    // Nothing half-written stays behind: the unposted record is dropped with the table.
    DropTable(t);
    throw;
  }
}

// Writes back every setting, plus the current time in LastUpdated.
void TOptionsFile::UpDateOptionsFile() {
  TTableStore& t = *W.ClientDataSet4;
  try {
    OpenForWriting();
    t.SetValue(Options::StyleName, W.STYLE_NAME);
    t.SetValue(Options::IconPath, W.ICON_PATH);
    t.SetValue(Options::FilePath, W.FILE_PATH);
    t.SetValue(Options::StrtEquation, W.START_EQUATN);
    t.SetValue(Options::TreeItemHeight, W.TREEITEM_HEIGHT);
    t.SetValue(Options::PrntFactr, W.MULTPLYFONT);
    t.SetValue(Options::FontSize, W.FONT_SIZE);
    // Widened through qint64 so a colour above 0x7FFFFFFF stays non-negative; for example
    // 0xFF000000 is stored as 4278190080 and read back unchanged.
    t.SetValue(Options::FontColor, static_cast<qint64>(W.FONT_COLOR));
    t.SetValue(Options::FontName, W.FONT_NAME);
    t.SetValue(Options::LocalUser, W.LOCAL_USER);
    t.SetValue(Options::Left, W.WINLEFT);
    t.SetValue(Options::Top, W.WINTOP);
    t.SetValue(Options::Height, W.WINHEIGHT);
    t.SetValue(Options::Width, W.WINWIDTH);
    t.SetValue(Options::QuikStrt, W.RUNQKSTRT_FLG);
    t.SetValue(Options::LastUpdated, QDateTime::currentDateTime());
    t.Post();
    t.Close();
  } catch (...) {
    DropTable(t);
    throw;
  }
}

}  // namespace quillfer
