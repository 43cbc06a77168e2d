#include "app/core/workspace/damaged_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app/platform/app_exceptions.h"

namespace quillfer {

QString SetDamagedFileAside(const QString& path) {
  QString aside = path + QStringLiteral(".damaged");
  for (int k = 2; QFileInfo::exists(aside); ++k)
    aside = path + QStringLiteral(".damaged") + QString::number(k);
  if (!QFile::rename(path, aside))
    throw EInOutError(QStringLiteral("Cannot rename \"%1\" to \"%2\".")
                          .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(aside)));
  return aside;
}

QString DamagedFileMessage(const QString& path, const QString& why, const QString& aside,
                           const QString& instead) {
  // The reason goes in brackets inside a sentence: its own full stop would close the sentence.
  QString reason = why;
  while (reason.endsWith(QLatin1Char('.'))) reason.chop(1);
  return QStringLiteral("The file \"%1\" cannot be read (%2). It was kept as \"%3\". %4")
      .arg(QDir::toNativeSeparators(path), reason, QFileInfo(aside).fileName(), instead);
}

}  // namespace quillfer
