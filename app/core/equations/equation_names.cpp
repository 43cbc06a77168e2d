#include "app/core/equations/equation_names.h"

#include <QFile>
#include <QStringList>
#include <algorithm>
#include <utility>

#include "app/core/equations/record_layouts.h"
#include "app/platform/table_store.h"
#include "app/platform/text_fit.h"

namespace quillfer {

namespace {

// Names of the program's own files and folders, without their extension: the record files, the
// groups file, the transfer tables of LAN sharing, the file that holds a data table while it is
// restructured, and the folders of the working folder. They are compared ignoring letter case:
// a backup folder, a copy on another system or a file system that ignores case would otherwise
// put an equation's table beside (or over) one of them under the same name.
QStringList OwnNames() {
  QStringList names;
  for (const QString& file : {QString(records::Header::File), QString(records::Variables::File),
                              QString(records::Links::File), QString(records::Options::File),
                              QString(records::Groups::File)})
    names << file.chopped(4);  // ".cds"
  names << QStringLiteral("Transfer") << QStringLiteral("Transfer2") << QStringLiteral("Transfer3")
        << QStringLiteral("A");
  names << QStringLiteral("Styles") << QStringLiteral("Bmps") << QStringLiteral("Files")
        << QStringLiteral("RecdFiles") << QStringLiteral("SendFiles");
  return names;
}

// Characters that separate paths or that file names cannot hold on one of the systems the
// program runs on.
const QString kFileNameSigns = QStringLiteral("/\\:*?\"<>|");

// The mark of a deleted equation's data table: "@" and a number.
bool EndsWithDeletedMark(const QString& name) {
  const qsizetype at = name.lastIndexOf(QLatin1Char('@'));
  if (at < 0 || at + 1 == name.size()) return false;
  for (qsizetype i = at + 1; i < name.size(); ++i)
    if (!name.at(i).isDigit()) return false;
  return true;
}

bool SameName(const QString& a, const QString& b) {
  return QString::compare(a, b, FileNameCase()) == 0;
}

}  // namespace

int EquationNameLength() {
  static const int length =
      records::FieldSize(records::Header::Fields(), records::Header::FileName);
  return length;
}

Qt::CaseSensitivity FileNameCase() {
#if defined(Q_OS_WIN) || defined(Q_OS_DARWIN)
  return Qt::CaseInsensitive;
#else
  return Qt::CaseSensitive;
#endif
}

QString EquationFileNameFault(const QString& name) {
  if (name.trimmed().isEmpty()) return QStringLiteral("it is empty");
  // A longer name would be cut on storing and no longer name its own data table.
  if (name.size() > EquationNameLength())
    return QStringLiteral("it is longer than %1 characters").arg(EquationNameLength());
  if (name.front().isSpace() || name.back().isSpace())
    return QStringLiteral("it begins or ends with a blank");
  for (const QChar c : name) {
    if (c.category() == QChar::Other_Control)
      return QStringLiteral("it contains a control character");
    if (kFileNameSigns.contains(c))
      return QStringLiteral("it contains \"%1\", which a file name cannot hold").arg(c);
  }
  if (name.contains(QStringLiteral(".."))) return QStringLiteral("it contains \"..\"");
  if (name.endsWith(QStringLiteral("@1")))
    return QStringLiteral("it ends with \"@1\", the mark of a deleted equation's data");
  for (const QString& own : OwnNames())
    if (SameName(name, own)) return QStringLiteral("it names one of the program's own files");
  return QString();
}

QString EquationNameFault(const QString& name) {
  if (const QString fault = EquationFileNameFault(name); !fault.isEmpty()) return fault;
  if (EndsWithDeletedMark(name))
    return QStringLiteral("it ends with \"@\" and a number, the mark of a deleted equation's data");
  for (const QString& own : OwnNames())
    if (QString::compare(name, own, Qt::CaseInsensitive) == 0)
      return QStringLiteral("it names one of the program's own files or folders");
  return QString();
}

QString RefusedEquationNameMessage(const QString& name, const QString& fault) {
  return QStringLiteral("The Equation Name \"%1\" cannot be used: %2.").arg(name, fault);
}

QString NameOfAnotherEquationMessage(const QString& name) {
  return QStringLiteral(
             "Another Equation is already named \"%1\". Please enter a different name, or attach "
             "a number to the Name.")
      .arg(name);
}

void RequireEquationName(const QString& name) {
  const QString fault = EquationNameFault(name);
  if (!fault.isEmpty()) throw EEquationName(RefusedEquationNameMessage(name, fault));
}

QString FreeEquationName(const QString& name, const QString& suffix,
                         const std::function<bool(const QString&)>& taken) {
  if (!taken(name)) return name;
  for (int k = 1;; ++k) {
    const QString end = suffix + QString::number(k);
    QString base = CutToFit(name, std::max(1, EquationNameLength() - static_cast<int>(end.size())));
    // A base cut to end in blanks would end the name in them.
    if (base.size() < name.size())
      while (base.size() > 1 && base.back().isSpace()) base.chop(1);
    const QString candidate = base + end;
    if (!taken(candidate)) return candidate;
  }
}

namespace {

QString NameKey(const QString& name) {
  return FileNameCase() == Qt::CaseInsensitive ? name.toCaseFolded() : name;
}

}  // namespace

TTakenEquationNames::TTakenEquationNames(QString dataFolder) : FFolder(std::move(dataFolder)) {}

void TTakenEquationNames::AddStored(const TTableStore& headers) {
  if (!headers.Active()) return;
  // Every stored name, whatever the table's filter shows; the records share their values.
  const int name = headers.FieldIndex(records::Header::FileName);
  for (const QVector<QVariant>& row : headers.PostedContent().Rows) Add(row[name].toString());
}

void TTakenEquationNames::Add(const QString& name) { FKeys.insert(NameKey(name)); }

bool TTakenEquationNames::Taken(const QString& name) const {
  return FKeys.contains(NameKey(name)) ||
         (!FFolder.isEmpty() && QFile::exists(FFolder + name + records::DataTable::Extension));
}

QString TTakenEquationNames::Free(const QString& name, const QString& suffix) const {
  return FreeEquationName(name, suffix, [this](const QString& n) { return Taken(n); });
}

QString UniqueEquationName(const TTableStore& headers, const QString& name) {
  if (!headers.Active()) return name;
  return FreeEquationName(name, QStringLiteral("LAN"), [&](const QString& candidate) {
    return !headers.RecordsWhere(records::Header::FileName, candidate, {}, FileNameCase(), 1)
                .empty();
  });
}

bool NameTakenByAnother(const TTableStore& headers, const QString& name, const QVariant& id) {
  if (!headers.Active()) return false;
  const auto bearers =
      headers.RecordsWhere(records::Header::FileName, name, {records::Header::ID}, FileNameCase());
  return std::any_of(bearers.begin(), bearers.end(), [&](const QVariantList& bearer) {
    return id.isNull() || bearer.front().toLongLong() != id.toLongLong();
  });
}

QString StoredEquationName(const TTableStore& headers, qint64 id) {
  const std::optional<QVariant> name =
      headers.ValueWhere(records::Header::ID, id, records::Header::FileName);
  return name ? name->toString() : QString();
}

}  // namespace quillfer
