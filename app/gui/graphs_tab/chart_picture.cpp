/*
 * Saves a widget as a picture whose format comes from the file's extension. WritablePictureFormats
 * lists the formats this system encodes, in lower case; ChartPictureFilter and ChartPictureRefusal
 * compare them with the lower-cased extension, so the dialog offers no format the check later
 * refuses. SaveWidgetPicture grabs the widget and writes it through QSaveFile, raising EInOutError
 * when it fails.
 */
#include "app/gui/graphs_tab/chart_picture.h"

#include <QFileInfo>
#include <QImageWriter>
#include <QPixmap>
#include <QSaveFile>
#include <QStringList>
#include <QWidget>

#include "app/platform/app_exceptions.h"
#include "app/platform/file_commit.h"

namespace quillfer {

namespace {

struct TPictureKind {
  const char* Caption;
  const char* Extension;
};

// Listed in the order the filter and the refusal message name them.
constexpr TPictureKind Kinds[] = {{"Jpg", "jpg"}, {"Jpeg", "jpeg"}, {"Png", "png"}, {"Gif", "gif"}};

// "Chart.PNG" gives "png", matching the lower-cased writable list.
QByteArray FormatOf(const QString& path) { return QFileInfo(path).suffix().toLower().toLatin1(); }

}  // namespace

QList<QByteArray> WritablePictureFormats() {
  QList<QByteArray> formats;
  for (const QByteArray& f : QImageWriter::supportedImageFormats()) formats << f.toLower();
  return formats;
}

QString ChartPictureFilter(const QList<QByteArray>& writable) {
  QStringList entries;
  for (const TPictureKind& kind : Kinds)
    if (writable.contains(kind.Extension))
      entries << QStringLiteral("%1 (*.%2)")
                     .arg(QLatin1String(kind.Caption), QLatin1String(kind.Extension));
  return entries.join(QStringLiteral(";;"));
}

QString WithDefaultPictureExtension(const QString& path) {
  return QFileInfo(path).suffix().isEmpty() ? path + QStringLiteral(".jpg") : path;
}

QString ChartPictureRefusal(const QString& path, const QList<QByteArray>& writable) {
  const QByteArray format = FormatOf(path);
  // For "plot.bmp" when bmp is not writable, the message names "BMP" and offers, say, ".jpg,
  // .png".
  if (writable.contains(format)) return QString();
  QStringList offered;
  for (const TPictureKind& kind : Kinds)
    if (writable.contains(kind.Extension)) offered << QStringLiteral(".") + kind.Extension;
  return QStringLiteral(
             "This system cannot write \"%1\" pictures, so the chart was not saved. Save it as a "
             "%2 file instead.")
      .arg(QString::fromLatin1(format).toUpper(), offered.join(QStringLiteral(", ")));
}

void SaveWidgetPicture(QWidget& widget, const QString& path) {
  const QImage picture = widget.grab().toImage();
  // Written whole beside its place first: a picture cut short never takes the place of a file.
  QSaveFile file(path);
  QImageWriter writer(&file, FormatOf(path));
  // In words naming the file; a full disk is told while what was written still takes its room.
  const auto failed = [&path](const QString& why) {
    return EInOutError(FailedWriteMessage(path, why));
  };
  if (!file.open(QIODevice::WriteOnly)) throw failed(file.errorString());
  // A device error such as a full disk is reported before the writer's own reason.
  if (!writer.write(picture))
    throw failed(file.error() != QFileDevice::NoError ? file.errorString() : writer.errorString());
  // Flushed first so a late write failure is caught; commit only then replaces the file, else it
  // stays as it was.
  if (!file.flush() || !file.commit()) throw failed(file.errorString());
}

}  // namespace quillfer
