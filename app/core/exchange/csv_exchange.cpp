#include "app/core/exchange/csv_exchange.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "app/core/engine_door/equation_engine.h"
#include "app/core/equations/equation_document.h"
#include "app/core/equations/equation_names.h"
#include "app/core/equations/equation_text.h"
#include "app/core/equations/record_layouts.h"
#include "app/core/exchange/csv_file.h"
#include "app/core/exchange/text_search.h"
#include "app/core/workspace/work_host.h"
#include "app/core/workspace/workspace.h"
#include "app/platform/app_exceptions.h"
#include "app/platform/dialog_service.h"
#include "app/platform/file_commit.h"
#include "app/platform/row_progress.h"
#include "app/platform/table_file_format.h"
#include "app/platform/table_store.h"

namespace quillfer {

using namespace records;

namespace {

void Warn(const QString& text) { Dialogs().MessageDlg(text, TMsgDlgType::mtWarning, mbOK); }

bool Ask(const QString& text) {
  return Dialogs().MessageDlg(text, TMsgDlgType::mtWarning, mbYes | mbNo) == TModalResult::mrYes;
}

}  // namespace

QString TCsvTransfer::FileFilter() { return QStringLiteral("Text Files (*.Txt *.csv)"); }

// -- export

void TCsvTransfer::Export() {
  TTableStore& header = FWork.Header();
  if (!header.Active()) return;
  const QString name = header.AsString(Header::FileName);
  if (!Ask(QStringLiteral("Do you want to Create a Text CSV (Comma Separated) for - ") + name +
           QStringLiteral(" ?")))
    return;
  const QString path =
      Dialogs().GetSaveFileName(FWork.FILE_PATH + name, FileFilter(), QStringLiteral("Txt"));
  if (path.isEmpty()) return;
  // Table files (the data tables and the record files) are not overwritten with text.
  if (QFileInfo(path).suffix().compare(QStringLiteral("cds"), Qt::CaseInsensitive) == 0) {
    Warn(QStringLiteral("\"%1\" is a table file of Quillfer and is not written over. Export "
                        "writes text: choose a name ending in .Txt or .csv.")
             .arg(QFileInfo(path).fileName()));
    return;
  }
  WriteCsvFile(path);
}

void TCsvTransfer::WriteCsvFile(const QString& path) {
  TTableStore& header = FWork.Header();
  const QString name = header.AsString(Header::FileName);
  const QString tablePath = FWork.FILE_PATH + name + DataTable::Extension;
  // An equation that was never saved has no table yet; a faulty name could point elsewhere.
  if (!EquationFileNameFault(name).isEmpty() || !QFile::exists(tablePath)) {
    Warn(QStringLiteral("There is no Data Table for - %1 to export. Save the Equation first.")
             .arg(name));
    return;
  }
  // One long work: Cancel leaves the table's file and the text file as they were.
  TWorkScope work(FHost, QStringLiteral("Exporting ") + name);

  // The header fields from FileName to EqtnComt; in the comment's place goes the formula that
  // heads the Data tab's memo (the comment itself is not exported), when there is a comment.
  TCsvHeader values;
  const QVector<TFieldDef> fields = Header::Fields();
  for (qsizetype f = 1; f + 4 < fields.size(); ++f) {
    const QString& field = fields[f].Name;
    values.Names << field;
    QVariant value = header.Value(field);
    if (field == Header::EqtnComt) {
      const QString formula = FSources.DataTabFormula ? FSources.DataTabFormula() : QString();
      value = value.toString().isEmpty() || formula.isEmpty() ? QVariant() : QVariant(formula);
    }
    values.Values << value;
  }

  // The open table gives its rows in the order the grid shows them; another is read in the
  // order of its rows' numbers.
  TTableStore& open = FDataTable;
  const bool shown = open.Active() && QFileInfo(open.FileName()) == QFileInfo(tablePath);
  TTableStore other;
  if (!shown) {
    other.SetFileName(tablePath);
    other.Open();
    other.SetIndexFieldNames(DataTable::Index);
  }
  QSaveFile file(path);
  // In words naming the user's file; a full disk is told while what was written still takes its
  // room.
  const auto failed = [&path](const QString& why) {
    return EInOutError(FailedWriteMessage(path, why));
  };
  if (!file.open(QIODevice::WriteOnly)) throw failed(file.errorString());
  try {
    WriteCsv(file, values, shown ? open : other);
  } catch (const EInOutError& e) {
    throw failed(MessageOf(e));
  }
  if (!file.flush()) throw failed(file.errorString());
  // The rows exported are the Data tab's: its table is saved with them, and from here on the
  // export runs to its end.
  const TWorkHold finishing(FHost);
  if (shown) {
    open.SaveToFile();
    FDocument.Clear(TEditPart::DataTable);
  }
  // Its sync and rename run aside: on a busy disk they take long, and the window answers.
  bool committed = false;
  RunHeldAside([&file, &committed] { committed = file.commit(); });
  if (!committed) throw failed(file.errorString());
}

// -- import

QString TCsvTransfer::Import() {
  const QString path = Dialogs().GetOpenFileName(FileFilter());
  return path.isEmpty() ? QString() : ReadCsvFile(path);
}

QString TCsvTransfer::ImportName(const QString& path) const {
  const QString file = QFileInfo(path).fileName();
  const int dot = InStrRev(file, QLatin1Char('.'));
  // A data table left without its equation is not taken over by the import either.
  TTakenEquationNames taken(FWork.FILE_PATH);
  taken.AddStored(FWork.Header());
  return taken.Free(dot > 0 ? file.left(dot - 1) : file, QStringLiteral("IMP"));
}

QString TCsvTransfer::Refuse(const QString& path, const TCsvFault& fault) const {
  Warn(QStringLiteral("Cannot import \"%1\", line %2: %3. Nothing was changed.")
           .arg(QFileInfo(path).fileName())
           .arg(fault.Line)
           .arg(fault.Reason));
  return QString();
}

QString TCsvTransfer::ReadCsvFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw EInOutError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()));
  // The file is read and checked a line at a time; only its rows' values are kept, in the new
  // table's file, which takes its place only once every line has been read.
  TCsvReader reader(file);
  QString marker;
  if (!reader.ReadLine(marker) && reader.Failed()) return Refuse(path, reader.Fault());
  const QString name = ImportName(path);
  if (const QString nameFault = EquationNameFault(name); !nameFault.isEmpty()) {
    Warn(RefusedEquationNameMessage(name, nameFault));
    return QString();
  }
  if (marker != CsvMarker &&
      !Ask(QStringLiteral("This File was not Created by Quillfer. Do you want to continue ?")))
    return QString();
  // The imported equation becomes the current one: a new one being typed would be lost, and
  // the changes of a saved one are saved or dropped first, as the user says.
  const TTableStore& header = FWork.Header();
  if (header.Active() && header.State() == TDataSetState::dsInsert) {
    if (!Ask(QStringLiteral("The new Equation you are entering has not been Saved and will be "
                            "dropped by the Import. Do you want to continue ?")))
      return QString();
  } else if (!FDocument.Pass(TOutsideAction::Import)) {
    return QString();
  }
  TCsvFault fault;
  TCsvImport import;
  if (!ReadCsvHead(reader, import, fault,
                   [this](const QString& variable) { return UsableVariableName(variable); }))
    return Refuse(path, fault);
  // The new table, the equation and its variables reach their files together, once every line
  // has been read; Cancel, or a faulty line, leaves every file as it was.
  TWorkScope work(FHost, QStringLiteral("Importing ") + QFileInfo(path).fileName());
  // Described, so that a start after a crash tells of the import, whether it was then completed
  // or did not happen.
  TFileCommit commit(FWork.ROOTPATH,
                     QStringLiteral("the import of \"%1\"").arg(QDir::toNativeSeparators(path)));
  struct TRefused {};
  struct TStopped {};
  qint32 id = 1;
  try {
    commit.WriteSealed(FWork.FILE_PATH + name + DataTable::Extension,
                       [&](TSealedTarget& temporary) {
                         TTableFileWriter table(temporary, import.Fields);
                         const qsizetype date = import.Fields.size() - 1;
                         // The same moment as the file stores it; kept in UTC, so that writing it
                         // into every row does not look up the local time zone every time.
                         const QDateTime made = QDateTime::currentDateTimeUtc();
                         // The rows are read, checked and written aside: the window answers
                         // however long a read waits for the disk or a write for memory. Only
                         // the reader, the import and the new table's writer are touched there.
                         bool whole = false;
                         RunAside(file.size(), [&](TAside& aside) {
                           const auto take = [&](QVector<QVariant>& row) {
                             // Numbered from 1 in the file's order, all made now.
                             row[0] = static_cast<qint64>(id++);
                             row[date] = made;
                             table.Append(row);
                             if (id % RowsPerReport != 0) return;
                             aside.Tell(file.pos());
                             if (aside.Stopping()) throw TStopped();
                           };
                           whole = ReadCsvRows(reader, import, take, fault);
                         });
                         if (!whole) throw TRefused();
                         // Its sync waits for the disk: aside, the window answering.
                         RunHeldAside([&table, &id] { table.Commit(id); });
                       });
  } catch (const TRefused&) {
    return Refuse(path, fault);
  }
  file.close();
  StoreImport(name, import, commit);
  return name;
}

void TCsvTransfer::StoreImport(const QString& name, const TCsvImport& import, TFileCommit& commit) {
  TTableStore& header = FWork.Header();
  TTableStore& variables = FWork.Variables();
  // A new equation that was never saved goes: storing it would skip Save's checks.
  if (header.Active() && header.State() == TDataSetState::dsInsert) header.Cancel();
  // A failure before the commit leaves both tables as they were, so that nothing of the import
  // stays in memory either.
  TTableRollback rollback;
  rollback.Keep(header);
  rollback.Keep(variables);
  header.Append();
  header.SetValue(Header::FileName, name);
  header.SetValue(Header::FileDesc, import.FileDesc);
  header.SetValue(Header::Equation, import.Equation);
  // The equation holds what its table's first row mirrors, its values and its result, so that
  // saving it changes no row.
  const qsizetype result = import.Variables.size() + 1;
  header.SetValue(Header::EqntTotl,
                  import.FirstRow.isEmpty() ? QVariant(import.Total) : import.FirstRow[result]);
  header.SetValue(Header::EqtnComt, import.Equation);
  const QByteArray picture = FSources.Picture ? FSources.Picture() : QByteArray();
  header.SetValue(Header::EqtnIcon, picture.isEmpty() ? QVariant() : QVariant(picture));
  header.Post();
  const qint64 id = header.AsInteger(Header::ID);

  // A record left open by loading holds nothing of the import.
  variables.Cancel();
  for (qsizetype v = 0; v < import.Variables.size(); ++v) {
    const QString& variable = import.Variables[v];
    // Variable v stands in column v + 1 of the first row; an empty cell stays empty.
    const QVariant value = v + 1 < import.FirstRow.size() ? import.FirstRow[v + 1] : QVariant(0.0);
    variables.Append();
    variables.SetValue(Variables::FileName, name);
    variables.SetValue(Variables::LinkID, id);
    variables.SetValue(Variables::VarName, variable);
    variables.SetValue(Variables::VarDesc, variable + QStringLiteral(" Description"));
    variables.SetValue(Variables::VarValue, value);
    variables.Post();
  }
  commit.WriteTable(header);
  commit.WriteTable(variables);
  const TWorkHold decided(FHost);
  commit.Commit();
  rollback.Release();
}

bool TCsvTransfer::UsableVariableName(const QString& name) const {
  // A translator given the name alone must calculate it back: a name that is no variable of a
  // formula ("Unit Price") or that a formula reads otherwise (a constant) would not.
  constexpr double probe = 0.5;
  try {
    const auto translator = FSources.NewTranslator();
    translator->Add(name, probe);
    QString text = translator->Calculate(name);
    text.replace(EngineDecimalSeparator(), QLatin1Char('.'));
    double value = 0;
    return ReadFiniteNumber(text, value) && value == probe;
  } catch (...) {
    return false;  // what the engine refuses is no usable name either
  }
}

}  // namespace quillfer
