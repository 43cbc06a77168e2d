#include "app/options_file.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QPushButton>

#include "app/main_window.h"
#include "app/platform/table_store.h"
#include "app/record_layouts.h"

namespace quillfer {

using namespace records;

namespace {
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
  W.ClientDataSet4->SetFieldDefs(OptionsFields());
}

QString TOptionsFile::Path() const { return W.ROOTPATH + W.FILE_DELIM + OptionsFile; }

void ApplyStyleFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return;
  qApp->setStyleSheet(QString::fromUtf8(file.readAll()));
}

void TOptionsFile::LoadOptions() {
  TTableStore& t = *W.ClientDataSet4;
  t.SetFileName(Path());
  if (!QFile::exists(t.FileName())) t.CreateDataSet();
  t.Open();
  if (!t.IsEmpty()) {
    W.OptnBtn->setEnabled(true);
    t.First();
    // A null field keeps the default.
    const auto text = [&](QLatin1String field, QString& into) {
      if (!t.IsNull(field)) into = t.AsString(field);
    };
    const auto number = [&](QLatin1String field, int& into) {
      if (!t.IsNull(field)) into = static_cast<int>(t.AsInteger(field));
    };
    text(StyleName, W.STYLE_NAME);
    text(IconPath, W.ICON_PATH);
    text(FilePath, W.FILE_PATH);
    text(StrtEquation, W.START_EQUATN);
    number(TreeItemHeight, W.TREEITEM_HEIGHT);
    if (!t.IsNull(PrntFactr)) W.MULTPLYFONT = t.AsInteger(PrntFactr);
    number(FontSize, W.FONT_SIZE);
    // Stored as a non-negative number; read back as its low 32 bits.
    if (!t.IsNull(FontColor))
      W.FONT_COLOR = static_cast<quint32>(static_cast<quint64>(t.AsInteger(FontColor)));
    text(FontName, W.FONT_NAME);
    text(LocalUser, W.LOCAL_USER);
    number(Left, W.WINLEFT);
    number(Top, W.WINTOP);
    number(Height, W.WINHEIGHT);
    number(Width, W.WINWIDTH);
    if (!t.IsNull(QuikStrt)) W.RUNQKSTRT_FLG = t.Value(QuikStrt).toBool();
  }
  t.Close();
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
  t.SetIndexFieldNames(OptionsIndex);
  if (t.IsEmpty()) {
    t.Append();
  } else {
    t.First();
    t.Edit();
  }
}

void TOptionsFile::SaveWindowBounds() {
  TTableStore& t = *W.ClientDataSet4;
  try {
    OpenForWriting();
    t.SetValue(Left, W.WINLEFT);
    t.SetValue(Top, W.WINTOP);
    t.SetValue(Height, W.WINHEIGHT);
    t.SetValue(Width, W.WINWIDTH);
    t.Post();
    t.Close();
  } catch (...) {
    // Nothing half-written stays behind: the unposted record is dropped with the table.
    DropTable(t);
    throw;
  }
}

void TOptionsFile::UpDateOptionsFile() {
  TTableStore& t = *W.ClientDataSet4;
  try {
    OpenForWriting();
    t.SetValue(StyleName, W.STYLE_NAME);
    t.SetValue(IconPath, W.ICON_PATH);
    t.SetValue(FilePath, W.FILE_PATH);
    t.SetValue(StrtEquation, W.START_EQUATN);
    t.SetValue(TreeItemHeight, W.TREEITEM_HEIGHT);
    t.SetValue(PrntFactr, W.MULTPLYFONT);
    t.SetValue(FontSize, W.FONT_SIZE);
    t.SetValue(FontColor, static_cast<qint64>(W.FONT_COLOR));
    t.SetValue(FontName, W.FONT_NAME);
    t.SetValue(LocalUser, W.LOCAL_USER);
    t.SetValue(Left, W.WINLEFT);
    t.SetValue(Top, W.WINTOP);
    t.SetValue(Height, W.WINHEIGHT);
    t.SetValue(Width, W.WINWIDTH);
    t.SetValue(QuikStrt, W.RUNQKSTRT_FLG);
    t.SetValue(LastUpdated, QDateTime::currentDateTime());
    t.Post();
    t.Close();
  } catch (...) {
    DropTable(t);
    throw;
  }
}

}  // namespace quillfer
