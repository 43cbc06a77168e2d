#include "app/gui/options_window/data_folder_move.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QStorageInfo>
#include <algorithm>
#include <optional>
#include <vector>

#include "app/core/data_tables/data_columns.h"
#include "app/core/data_tables/data_table_document.h"
#include "app/core/equations/record_layouts.h"
#include "app/core/options/options_file.h"
#include "app/core/workspace/data_folder.h"
#include "app/core/workspace/workspace.h"
#include "app/platform/app_exceptions.h"
#include "app/platform/dialog_service.h"
#include "app/platform/file_commit.h"
#include "app/platform/name_list.h"
#include "app/platform/table_file_format.h"
#include "app/platform/table_store.h"

namespace quillfer {

using namespace records;

namespace {

// Copies a file byte for byte. A write that fails is told while the copy still takes its room,
// so that a full disk is told as one.
void CopyFileBytes(const QString& from, const QString& to) {
  QFile in(from);
  if (!in.open(QIODevice::ReadOnly))
    throw EInOutError(QStringLiteral("Cannot read \"%1\". %2")
                          .arg(QDir::toNativeSeparators(from), in.errorString()));
  QSaveFile out(to);
  const auto failed = [&out, &to] {
    return EInOutError(
        QStringLiteral("Cannot write file \"%1\". %2")
            .arg(to, WriteErrorReason(QFileInfo(to).absolutePath(), out.errorString())));
  };
  if (!out.open(QIODevice::WriteOnly)) throw failed();
  constexpr qint64 kChunk = 1 << 20;
  while (!in.atEnd()) {
    const QByteArray chunk = in.read(kChunk);
    if (chunk.isEmpty())  // not at its end, yet nothing more to read
      throw EInOutError(QStringLiteral("Cannot read \"%1\". %2")
                            .arg(QDir::toNativeSeparators(from), in.errorString()));
    if (out.write(chunk) != chunk.size()) throw failed();
  }
  if (!out.flush() || !out.commit()) throw failed();
}

int FieldOf(const QVector<TFieldDef>& fields, const QString& name) {
  for (int f = 0; f < fields.size(); ++f)
    if (fields[f].Name == name) return f;
  return -1;
}

// Whether two stored values are the same: both empty, or both numbers of the same value. A text
// is never taken for a number.
bool SameNumber(const QVariant& stored, const QVariant& other) {
  if (stored.isNull() || other.isNull()) return stored.isNull() && other.isNull();
  const auto isNumber = [](const QVariant& v) {
    const int type = v.typeId();
    return type == QMetaType::Double || type == QMetaType::LongLong || type == QMetaType::Int ||
           type == QMetaType::ULongLong || type == QMetaType::UInt;
  };
  return isNumber(stored) && isNumber(other) && stored.toDouble() == other.toDouble();
}

// What the records hold of one equation: its stored result, and its variables (records) with
// their stored values.
struct TStoredEquation {
  QVariant Result;
  std::vector<TTableVariable> Variables;
  std::vector<QVariant> Values;  // one per variable
};

// The posted records of every equation, by name.
QHash<QString, TStoredEquation> StoredEquations(TWorkspace& work) {
  QHash<QString, TStoredEquation> equations;
  if (!work.Header().Active() || !work.Variables().Active()) return equations;
  const TTableFileContent header = work.Header().PostedContent();
  const int headerID = FieldOf(header.FieldDefs, Header::ID),
            headerName = FieldOf(header.FieldDefs, Header::FileName),
            total = FieldOf(header.FieldDefs, Header::EqntTotl);
  if (headerID < 0 || headerName < 0 || total < 0) return equations;
  QHash<qint64, QString> names;
  for (const QVector<QVariant>& r : header.Rows) {
    const QString name = r[headerName].toString();
    equations[name].Result = r[total];
    names.insert(r[headerID].toLongLong(), name);
  }
  const TTableFileContent variables = work.Variables().PostedContent();
  const int id = FieldOf(variables.FieldDefs, Variables::ID),
            fileName = FieldOf(variables.FieldDefs, Variables::FileName),
            linkID = FieldOf(variables.FieldDefs, Variables::LinkID),
            varName = FieldOf(variables.FieldDefs, Variables::VarName),
            value = FieldOf(variables.FieldDefs, Variables::VarValue);
  if (id < 0 || fileName < 0 || linkID < 0 || varName < 0 || value < 0) return {};
  for (const QVector<QVariant>& r : variables.Rows) {
    const QString name = r[fileName].toString();
    if (names.value(r[linkID].toLongLong()) != name) continue;  // no longer its equation's
    TStoredEquation& equation = equations[name];
    equation.Variables.push_back({r[id].toLongLong(), r[varName].toString()});
    equation.Values.push_back(r[value]);
  }
  return equations;
}

// Whether the data table at path holds no row, or only its mirror row holding each variable's
// stored value and the stored result (a column of no variable empty); open is the open data
// table, whose rows not yet written, or a row being typed, count as the user's.
bool HoldsOnlyStoredValues(const QString& path, const TTableStore& open,
                           const QHash<QString, TStoredEquation>& equations) {
  if (open.Active() && QFileInfo(open.FileName()) == QFileInfo(path) &&
      (open.Modified() || open.State() != TDataSetState::dsBrowse))
    return false;
  try {
    // Read, not counted from the head: a record changed since the table was written counts
    // twice there.
    TTableFileReader reader(path);
    QVector<QVariant> row, more;
    if (!reader.Next(row)) return true;  // no row at all
    if (reader.Next(more)) return false;
    const QVector<TFieldDef>& fields = reader.FieldDefs();
    const int id = FieldOf(fields, DataTable::ID);
    if (id < 0 || !SameNumber(row[id], QVariant(MirrorRowID))) return false;
    const auto equation = equations.constFind(QFileInfo(path).completeBaseName());
    if (equation == equations.cend()) return false;
    const std::vector<int> bound = BoundColumns(fields, equation->Variables);
    for (int f = 0; f < fields.size(); ++f) {
      if (f == id || fields[f].Name == DataTable::Date) continue;  // the time it was written
      const auto owner = std::find(bound.begin(), bound.end(), f);
      const QVariant stored = fields[f].Name == DataTable::Result ? equation->Result
                              : owner != bound.end()
                                  ? equation->Values[static_cast<size_t>(owner - bound.begin())]
                                  : QVariant();
      if (!SameNumber(row[f], stored)) return false;
    }
    return true;
  } catch (const EDatabaseError&) {
    return false;
  }
}

}  // namespace

QString MoveTablesQuestion(int count, const QString& from, const QString& to) {
  return QStringLiteral("Move the %1 data tables from \"%2\" to \"%3\" ?")
      .arg(count)
      .arg(QDir::toNativeSeparators(from), QDir::toNativeSeparators(to));
}

bool TDataFolderMove::MoveTo(const QString& folder) {
  FTableToReopen.clear();
  const QString from = FWork.FILE_PATH, to = WithTrailingDelimiter(folder);
  QStringList names = DataTableFiles(from);
  // A data folder that was the working folder itself (allowed before) holds the record files
  // too: they stay where they are.
  if (SamePath(from, FWork.ROOTPATH))
    names.removeIf([](const QString& name) {
      for (const QLatin1String own :
           {Header::File, Variables::File, Links::File, Options::File, Groups::File})
        if (name.compare(own, Qt::CaseInsensitive) == 0) return true;
      return false;
    });
  // A table here that holds only what the equation's records hold (one a start made while the
  // folder of the user's tables was not known, in this run or an earlier one): where the new
  // folder holds that equation's table, that one is the user's, and the one here gives way to
  // it. Nothing is lost by removing it: its one row is made again from the records.
  QStringList taken, givingWay;
  std::optional<QHash<QString, TStoredEquation>> equations;
  for (const QString& name : names) {
    if (!QFileInfo::exists(to + name)) continue;
    if (!equations) equations = StoredEquations(FWork);
    (HoldsOnlyStoredValues(from + name, FOpen, *equations) ? givingWay : taken) << name;
  }
  for (const QString& name : givingWay) names.removeAll(name);
  if (!taken.isEmpty()) {
    Dialogs().MessageDlg(
        QStringLiteral("The folder \"%1\" already holds data tables of the same names (%2). "
                       "Nothing was moved: please choose another folder, or move those tables "
                       "away first.")
            .arg(QDir::toNativeSeparators(to), NameList(taken)),
        TMsgDlgType::mtWarning, mbOK);
    return false;
  }
  if (!names.isEmpty() &&
      Dialogs().MessageDlg(MoveTablesQuestion(static_cast<int>(names.size()), from, to),
                           TMsgDlgType::mtConfirmation, mbYes | mbNo) != TModalResult::mrYes)
    return false;

  // The open data table writes what it holds into its file, which then moves; it is opened
  // again from the new place.
  TTableStore& open = FOpen;
  const QString openName =
      open.Active() ? QFileInfo(open.FileName()).completeBaseName() : QString();
  PostAndClose(open);
  const auto reopen = [this, &openName] {
    if (!openName.isEmpty() && QFileInfo::exists(FWork.FILE_PATH + openName + DataTable::Extension))
      FTableToReopen = openName;
  };
  // On one disk a table is renamed; to another it is copied beside its new place first.
  const bool oneDisk = QStorageInfo(from).device() == QStorageInfo(to).device();
  try {
    TFileCommit commit(
        FWork.ROOTPATH,
        QStringLiteral("the move of the data tables to \"%1\"").arg(QDir::toNativeSeparators(to)));
    for (const QString& name : givingWay) commit.Remove(from + name);
    for (const QString& name : names) {
      if (oneDisk) {
        commit.Move(from + name, to + name);
        continue;
      }
      commit.WriteWith(to + name,
                       [&](const QString& temporary) { CopyFileBytes(from + name, temporary); });
      commit.Remove(from + name);
    }
    FWork.FILE_PATH = to;
    FOptions.StageOptions(commit);
    commit.Commit();
  } catch (...) {
    FWork.FILE_PATH = from;
    reopen();
    throw;
  }
  reopen();
  return true;
}

}  // namespace quillfer
