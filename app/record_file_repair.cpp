/*
 * Opens a record table file and checks its field names and types against the expected layout. When
 * the reader refuses the file, it is renamed aside to a free .damaged name, a new empty file of
 * that layout takes its place, and the repair is returned for a warning dialog.
 */
#include "app/record_file_repair.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app/platform/app_exceptions.h"
#include "app/platform/dialog_service.h"
#include "app/platform/table_file_format.h"
#include "app/platform/table_store.h"

namespace quillfer {

namespace {

// Throwing EDatabaseError makes a file of another layout count as unreadable, so OpenRecordFile
// sets it aside too.
void CheckLayout(const QVector<TFieldDef>& expected, const QVector<TFieldDef>& found) {
  bool same = expected.size() == found.size();
  for (int i = 0; same && i < found.size(); ++i)
    same = found[i].Name == expected[i].Name && found[i].DataType == expected[i].DataType;
  if (!same) throw EDatabaseError(QStringLiteral("it holds a table of another layout"));
}

// A free name beside the file: "<file>.damaged", then "<file>.damaged-2", ...
QString AsideName(const QString& path) {
  QString aside = path + QStringLiteral(".damaged");
  for (int k = 2; QFile::exists(aside); ++k)
    aside = path + QStringLiteral(".damaged-") + QString::number(k);
  return aside;
}

}  // namespace

QString TRecordFileRepair::Message() const {
  return QStringLiteral(
             "The file \"%1\" could not be read (%2). It was kept as \"%3\", and a new, empty "
             "\"%1\" was made in its place.")
      .arg(QFileInfo(File).fileName(), Reason, QFileInfo(KeptAs).fileName());
}

std::optional<TRecordFileRepair> OpenRecordFile(TTableStore& table,
                                                const QVector<TFieldDef>& layout) {
  const QString path = table.FileName();
  try {
    table.Open([&layout](const QVector<TFieldDef>& found) { CheckLayout(layout, found); });
    return std::nullopt;
  } catch (const EDatabaseError& e) {
    TRecordFileRepair repair{path, AsideName(path), MessageOf(e)};
    // The reader names the file; the message names it once, in front.
    const QString prefix = QStringLiteral("File \"%1\" is not a table file: ").arg(path);
    // Strips the reader's own file prefix and final period so the reason reads inside Message's
    // sentence.
    if (repair.Reason.startsWith(prefix)) repair.Reason = repair.Reason.mid(prefix.size());
    if (repair.Reason.endsWith(QLatin1Char('.'))) repair.Reason.chop(1);
    if (QFileInfo(path).size() == 0) repair.Reason = QStringLiteral("it is empty");
    // When the file cannot be moved aside, the reader's error is rethrown and nothing is
    // overwritten.
    if (!QFile::rename(path, repair.KeptAs)) throw;
    // The table is closed and given the layout before the new file is written, then reopened on
    // it.
    table.Close();
    table.SetFieldDefs(layout);
    WriteTableFile(path, TTableFileContent{layout, 1, {}});
    table.Open();
    return repair;
  }
}

void ReportRepair(const std::optional<TRecordFileRepair>& repair) {
  if (repair) Dialogs().MessageDlg(repair->Message(), TMsgDlgType::mtWarning, mbOK);
}

}  // namespace quillfer
