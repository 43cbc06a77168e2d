// Saving the chart as a picture file. The file's extension chooses the picture format, and only
// formats this system can encode are offered or written: a picture is never written in one format
// under another format's extension.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class QWidget;

namespace quillfer {

// The picture formats the system can encode here, in lower case ("png", "jpg", ...).
QList<QByteArray> WritablePictureFormats();

// The save dialog's filter: "Jpg", "Jpeg", "Png" and "Gif", each only when it is writable.
QString ChartPictureFilter(const QList<QByteArray>& writable);

// The chosen path with ".jpg" added when it has no extension.
QString WithDefaultPictureExtension(const QString& path);

// Empty when the path's extension names a writable format; else the message that refuses it.
QString ChartPictureRefusal(const QString& path, const QList<QByteArray>& writable);

// Writes the widget's picture at its current size to path, in the format of path's extension.
// Raises EInOutError, in words naming the file, when it cannot be written; an existing file is
// then left as it was.
void SaveWidgetPicture(QWidget& widget, const QString& path);

}  // namespace quillfer
