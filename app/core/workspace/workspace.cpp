#include "app/core/workspace/workspace.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <limits>

#include "app/core/equations/date_texts.h"
#include "app/core/equations/equation_names.h"
#include "app/core/equations/equation_picture.h"
#include "app/core/equations/record_layouts.h"
#include "app/core/workspace/damaged_file.h"
#include "app/core/workspace/data_folder.h"
#include "app/core/workspace/record_file_repair.h"
#include "app/platform/app_exceptions.h"
#include "app/platform/dialog_service.h"
#include "app/platform/exception_display.h"
#include "app/platform/file_commit.h"
#include "app/platform/name_list.h"
#include "app/platform/older_seal_renewal.h"
#include "app/platform/table_file_format.h"
#include "app/platform/table_store.h"

namespace quillfer {

using namespace records;

bool ValuesChanged(const TTableStore& table, const QString& stamp) {
  if (table.State() == TDataSetState::dsInsert || table.RecNo() <= 0) return true;
  const int skipped = table.FieldIndex(stamp);
  for (int f = 0; f < table.FieldDefs().size(); ++f)
    if (f != skipped && table.Value(f) != table.StoredValue(table.RecNo(), f)) return true;
  return false;
}

TWorkspace::TWorkspace()
    : FHeader(std::make_unique<TTableStore>()),
      FVariables(std::make_unique<TTableStore>()),
      FLinks(std::make_unique<TTableStore>()),
      FOptions(std::make_unique<TTableStore>()) {
  FHeader->SetFieldDefs(Header::Fields());
  FVariables->SetFieldDefs(Variables::Fields());
  FLinks->SetFieldDefs(Links::Fields());
  FOptions->SetFieldDefs(Options::Fields());
  FHeader->OnNewRecord = [this](TTableStore& table) { HeaderNewRecord(table); };
  FHeader->BeforePost = [this](TTableStore& table) { HeaderBeforePost(table); };
  FVariables->OnNewRecord = [this](TTableStore& table) { VariableNewRecord(table); };
  FVariables->BeforePost = [this](TTableStore& table) { VariableBeforePost(table); };
  FLinks->OnNewRecord = [this](TTableStore& table) { LinkNewRecord(table); };
  // The header, variable and link tables filter; an empty filter passes every record.
  FHeader->SetFiltered(true);
  FVariables->SetFiltered(true);
  FLinks->SetFiltered(true);
}

TWorkspace::~TWorkspace() = default;

void TWorkspace::CloseTables() {
  const auto records = {FHeader.get(), FVariables.get(), FLinks.get()};
  for (TTableStore* t : records)
    if (t->Active() && !QFile::exists(t->FileName()) && t->PostedContent().Rows.empty())
      t->SetFileName(QString());
  for (TTableStore* t : records) RunHandler([t] { t->Close(); });
  RunHandler([this] { FOptions->Close(); });
}

// -- folders

void TWorkspace::SetRoot(const QString& root) {
  ROOTPATH = root;
  // Qt takes "/" as the path delimiter on every system.
  FILE_DELIM = QStringLiteral("/");
  FILE_DELIM2 = QLatin1Char('/');
  const QString d = FILE_DELIM;
  STYLE_PATH = ROOTPATH + d + QStringLiteral("Styles") + d;
  DFLTICON_PATH = ROOTPATH + d + QStringLiteral("Bmps") + d + QStringLiteral("quillferIC.Ico");
  FILE_PATH = DefaultDataFolder();
  RVCD_FPATH = ROOTPATH + d + QStringLiteral("RecdFiles") + d;
  SEND_FPATH = ROOTPATH + d + QStringLiteral("SendFiles") + d;
  Values.ICON_PATH = DFLTICON_PATH;
  Values.TREEITEM_HEIGHT = 120;
  Values.STYLE_NAME = QStringLiteral("Air.Style");
  Values.MULTPLYFONT = 5;
  Values.RUNQKSTRT_FLG = false;
}

void TWorkspace::CreateFolders() const {
  for (const char* folder : {"/Styles", "/Bmps", "/Files", "/RecdFiles", "/SendFiles"}) {
    const QString path = ROOTPATH + QLatin1String(folder);
    if (!QDir(path).exists() && !QDir().mkpath(path))
      throw EInOutError(QStringLiteral("Unable to create directory \"%1\".").arg(path));
  }
}

QString TWorkspace::RecordFilePath(const QString& fileName) const {
  return ROOTPATH + FILE_DELIM + fileName;
}

QString TWorkspace::NewerRecordFile() const {
  for (const QString& file : {QString(Options::File), QString(Header::File),
                              QString(Variables::File), QString(Links::File)})
    if (TableFileIsNewer(RecordFilePath(file))) return RecordFilePath(file);
  return QString();
}

QString TWorkspace::DefaultDataFolder() const {
  return ROOTPATH + FILE_DELIM + QStringLiteral("Files") + FILE_DELIM;
}

// -- options values

void TWorkspace::ReadOptions(const TTableStore& t) {
  TOptionValues& v = Values;
  const auto text = [&](QLatin1String field, QString& into) {
    if (!t.IsNull(field)) into = t.AsString(field);
  };
  const auto number = [&](QLatin1String field, int& into) {
    if (!t.IsNull(field)) into = static_cast<int>(t.AsInteger(field));
  };
  text(Options::StyleName, v.STYLE_NAME);
  text(Options::StrtEquation, v.START_EQUATN);
  number(Options::TreeItemHeight, v.TREEITEM_HEIGHT);
  if (!t.IsNull(Options::PrntFactr)) v.MULTPLYFONT = t.AsInteger(Options::PrntFactr);
  number(Options::FontSize, v.FONT_SIZE);
  // Stored as a non-negative number; read back as its low 32 bits.
  if (!t.IsNull(Options::FontColor))
    v.FONT_COLOR = static_cast<quint32>(static_cast<quint64>(t.AsInteger(Options::FontColor)));
  text(Options::FontName, v.FONT_NAME);
  text(Options::LocalUser, v.LOCAL_USER);
  number(Options::Left, v.WINLEFT);
  number(Options::Top, v.WINTOP);
  number(Options::Height, v.WINHEIGHT);
  number(Options::Width, v.WINWIDTH);
  if (!t.IsNull(Options::QuikStrt)) v.RUNQKSTRT_FLG = t.Value(Options::QuikStrt).toBool();
}

void TWorkspace::WriteOptions(TTableStore& t) const {
  const TOptionValues& v = Values;
  t.SetValue(Options::StyleName, v.STYLE_NAME);
  t.SetValue(Options::StrtEquation, v.START_EQUATN);
  t.SetValue(Options::TreeItemHeight, v.TREEITEM_HEIGHT);
  t.SetValue(Options::PrntFactr, v.MULTPLYFONT);
  t.SetValue(Options::FontSize, v.FONT_SIZE);
  t.SetValue(Options::FontColor, static_cast<qint64>(v.FONT_COLOR));
  t.SetValue(Options::FontName, v.FONT_NAME);
  t.SetValue(Options::LocalUser, v.LOCAL_USER);
  t.SetValue(Options::Left, v.WINLEFT);
  t.SetValue(Options::Top, v.WINTOP);
  t.SetValue(Options::Height, v.WINHEIGHT);
  t.SetValue(Options::Width, v.WINWIDTH);
  t.SetValue(Options::QuikStrt, v.RUNQKSTRT_FLG);
  t.SetValue(Options::LastUpdated, QDateTime::currentDateTime());
}

// -- commit recovery

TCommitRecovery TWorkspace::RecoverCommits() const {
  return RecoverFileCommits(ROOTPATH, {FILE_PATH});
}

// -- record files

bool TWorkspace::OpenHeaderTables() {
  const QString path = RecordFilePath(Header::File);
  FHeader->SetFileName(path);
  const bool firstRun = !QFile::exists(path);
  bool readWhole = false;  // an earlier build's seal is renewed only on a file that read whole
  if (firstRun) {
    FHeader->CreateDataSet();
    // Records left without their equation file belong to equations that are gone: a new one
    // must not take their IDs, names or tables.
    if (!READONLY_FLG && (HoldsRecords(RecordFilePath(Variables::File)) ||
                          HoldsRecords(RecordFilePath(Links::File)))) {
      TFileCommit commit(ROOTPATH, QStringLiteral("the setting aside of the records of the lost "
                                                  "equations"));
      const QString moved = SetLostRecordsAside(commit);
      // Said as a step of the action: a start after a crash tells it until it is answered.
      const QString said = QStringLiteral(
                               "The file \"%1\" is missing, but the variables of the equations it "
                               "held are still there. %2")
                               .arg(QDir::toNativeSeparators(path), moved);
      const QString note = moved.isEmpty() ? QString() : commit.Tell(said);
      commit.Commit();
      if (!moved.isEmpty()) Dialogs().MessageDlg(said, TMsgDlgType::mtWarning, mbOK);
      if (!note.isEmpty()) QFile::remove(note);
    }
  } else {
    // The records of the equations lost with the file go aside in the same step as its repair:
    // a crash between would leave them pointing at equations that are gone, and nothing told.
    const auto alongside = [this](TFileCommit& commit, const TTableFileContent* kept) {
      if (!kept) return SetLostRecordsAside(commit);
      return READONLY_FLG ? QString() : SetRecordsOfLostEquationsAside(commit, *kept);
    };
    const std::optional<TRecordFileRepair> repair =
        OpenRecordFile(*FHeader, Header::Fields(), {}, alongside);
    readWhole = !repair;
    ReportRepair(repair);
  }
  FHeader->Open();
  if (readWhole && !READONLY_FLG) RenewOlderSeal(*FHeader, ROOTPATH);
  FHeader->SetIndexFieldNames(Header::Index);
  return firstRun;
}

bool TWorkspace::HoldsRecords(const QString& path) {
  if (!QFile::exists(path)) return false;
  try {
    TTableFileReader reader(path);
    QVector<QVariant> values;
    return reader.Next(values);
  } catch (const EDatabaseError&) {
    return true;  // what it holds cannot be told: it goes aside as it is
  }
}

namespace {

// Where the record files and data tables of the equations `whose` ("it held", ...) were moved.
// Each list names the folder its files really lie in: the record files go one folder down.
QStringList MovedSentences(const QString& whose, const QString& recordFolder,
                           const QStringList& records, const QString& folder,
                           const QStringList& tables) {
  QStringList said;
  if (!records.isEmpty())
    said << QStringLiteral("The variables and links of the equations %1 were moved to \"%2\": %3.")
                .arg(whose, QDir::toNativeSeparators(recordFolder), NameList(records));
  if (!tables.isEmpty())
    said << QStringLiteral("%1 were moved to \"%2\": %3.")
                .arg(records.isEmpty() ? QStringLiteral("The data tables of the equations ") + whose
                                       : QStringLiteral("Their data tables"),
                     QDir::toNativeSeparators(folder), NameList(tables));
  return said;
}

}  // namespace

QString TWorkspace::NewSetAsideFolder() const {
  const QString stamp = QStringLiteral("Set aside ") + QDateTime::currentDateTime().toString(
                                                           QStringLiteral("yyyy-MM-dd hh.mm.ss"));
  QString folder = FILE_PATH + stamp;
  for (int n = 2; QFileInfo::exists(folder); ++n)
    folder = FILE_PATH + QStringLiteral("%1 (%2)").arg(stamp).arg(n);
  return folder + FILE_DELIM;
}

namespace {

int FieldOf(const TTableFileContent& content, QLatin1String field) {
  for (int i = 0; i < content.FieldDefs.size(); ++i)
    if (content.FieldDefs[i].Name == field) return i;
  return -1;
}

}  // namespace

QString TWorkspace::SetRecordsOfLostEquationsAside(TFileCommit& commit,
                                                   const TTableFileContent& headers) {
  // Only files no table holds open are rewritten; a table open on one would write it back.
  if (FVariables->Active() || FLinks->Active()) return QString();
  QSet<qint64> kept;
  QSet<QString> keptNames;
  const int id = FieldOf(headers, Header::ID);
  const int name = FieldOf(headers, Header::FileName);
  if (id < 0 || name < 0) return QString();
  for (const QVector<QVariant>& row : headers.Rows) {
    kept.insert(row[id].toLongLong());
    keptNames.insert(row[name].toString());
  }
  // A record whose equation is gone: its key field names none that was kept.
  const auto lost = [&kept](const QVariant& key) {
    return !key.isNull() && !kept.contains(key.toLongLong());
  };
  struct TSplit {
    QLatin1String File;
    TTableFileContent Kept, Lost;
  };
  std::vector<TSplit> splits;
  QStringList equations;  // the names the lost equations' variables still give
  for (const auto& [file, layout] :
       {std::pair{Variables::File, Variables::Fields()}, std::pair{Links::File, Links::Fields()}}) {
    TTableFileContent content;
    try {
      if (!QFile::exists(RecordFilePath(file))) continue;
      content = ReadTableFile(RecordFilePath(file));
    } catch (const EDatabaseError&) {
      continue;  // a file damaged too is repaired when its table opens
    }
    TSplit split{file,
                 {content.FieldDefs, content.NextAutoInc, {}},
                 {content.FieldDefs, content.NextAutoInc, {}}};
    const auto field = [&content](QLatin1String f) { return FieldOf(content, f); };
    const bool variables = file == Variables::File;
    const int first = field(variables ? Variables::LinkID : Links::PrimaryID);
    const int second = variables ? first : field(Links::SecondaryID);
    const int equation = field(Variables::FileName);
    if (first < 0 || second < 0) continue;
    for (QVector<QVariant>& row : content.Rows) {
      if (!lost(row[first]) && !lost(row[second])) {
        split.Kept.Rows.push_back(std::move(row));
        continue;
      }
      if (variables && equation >= 0 && !equations.contains(row[equation].toString()) &&
          !keptNames.contains(row[equation].toString()))
        equations << row[equation].toString();
      split.Lost.Rows.push_back(std::move(row));
    }
    if (!split.Lost.Rows.empty()) splits.push_back(std::move(split));
  }
  QStringList tables;
  for (const QString& equation : equations)
    if (QFileInfo(FILE_PATH + equation + DataTable::Extension).isFile())
      tables << equation + DataTable::Extension;
  if (splits.empty() && tables.isEmpty()) return QString();
  // All of it or nothing: a crash halfway leaves no record both aside and in place.
  const QString folder = NewSetAsideFolder();
  const QString recordFolder = folder + QStringLiteral("Record files") + FILE_DELIM;
  QStringList movedRecords;
  if (!splits.empty()) commit.MakeFolder(recordFolder);
  for (const TSplit& split : splits) {
    commit.WriteContent(recordFolder + split.File, split.Lost);
    commit.WriteContent(RecordFilePath(split.File), split.Kept);
    movedRecords << split.File;
  }
  for (const QString& table : tables) commit.Move(FILE_PATH + table, folder + table);
  return MovedSentences(QStringLiteral("lost with them"), recordFolder, movedRecords, folder,
                        tables)
      .join(QLatin1Char(' '));
}

QString TWorkspace::SetLostRecordsAside(TFileCommit& commit) {
  // Only files no table holds open are moved; a table open on one would write it back.
  if (FVariables->Active() || FLinks->Active()) return QString();
  const QString folder = NewSetAsideFolder();
  // Every record of the other files and every data table belonged to an equation of the lost
  // file; left in place, a new equation would take an old one's ID, name or table.
  const QString recordFolder = folder + QStringLiteral("Record files") + FILE_DELIM;
  QStringList movedRecords;
  QStringList movedTables;
  const std::pair<QLatin1String, QVector<TFieldDef>> records[] = {
      {Variables::File, Variables::Fields()}, {Links::File, Links::Fields()}};
  for (const auto& [file, layout] : records)
    if (QFile::exists(RecordFilePath(file))) {
      commit.Move(RecordFilePath(file), recordFolder + file);
      // A file damaged too is said so: it is moved as it is, not repaired.
      QString damaged;
      try {
        CheckTableFile(RecordFilePath(file));
      } catch (const EDatabaseError& e) {
        damaged = QStringLiteral(" (which cannot be read either: %1)")
                      .arg(UnreadableReason(RecordFilePath(file), MessageOf(e)));
      }
      // An empty file of its layout takes its place, as the equation file's does: the record
      // files stay a set that every start reads alike.
      commit.WriteContent(RecordFilePath(file), TTableFileContent{layout, 1, {}});
      movedRecords << file + damaged;
    }
  for (const QString& table : DataTableFiles(FILE_PATH)) {
    commit.Move(FILE_PATH + table, folder + table);
    movedTables << table;
  }
  if (movedRecords.isEmpty() && movedTables.isEmpty()) return QString();
  QStringList said =
      MovedSentences(QStringLiteral("it held"), recordFolder, movedRecords, folder, movedTables);
  said << QStringLiteral("New equations start without them.");
  return said.join(QLatin1Char(' '));
}

namespace {

// The first record ID past every variable that a column of a data table in folder names.
qint32 IdPastEveryColumnOwner(const QString& folder) {
  qint64 last = 0;
  if (!folder.isEmpty())
    for (const QString& table : DataTableFiles(folder)) try {
        for (const TFieldDef& field : CheckTableFile(folder + table))
          last = std::max(last, field.Owner);
      } catch (const EDatabaseError&) {
        // A table that cannot be read is repaired when its equation opens it.
      }
  return static_cast<qint32>(std::min<qint64>(last, std::numeric_limits<qint32>::max() - 1) + 1);
}

}  // namespace

void TWorkspace::OpenVariableTables() {
  const QString path = RecordFilePath(Variables::File);
  FVariables->SetFileName(path);
  // The records are put in order once, as they are read (a library's 15,000 variable records
  // were sorted twice at every start).
  FVariables->SetIndexFieldNames(Variables::Index);
  if (!QFile::exists(path)) {
    FVariables->CreateDataSet();
  } else {
    // The data tables' columns name their variables by record ID: a new variable must not take
    // the ID of a lost one whose column is still there.
    std::optional<TRecordFileRepair> repair = OpenRecordFile(
        *FVariables, Variables::Fields(), [this] { return IdPastEveryColumnOwner(FILE_PATH); });
    if (repair && !repair->LeftAsItIs() && !repair->KeptReadablePart())
      repair->Instead =
          QStringLiteral(
              "A new, empty \"%1\" was made in its place: the variables of every "
              "equation could not be read and are kept only in \"%2\". The "
              "equations are shown without variables.")
              .arg(QFileInfo(repair->File).fileName(), QFileInfo(repair->KeptAs).fileName());
    ReportRepair(repair);
    if (!repair && !READONLY_FLG) RenewOlderSeal(*FVariables, ROOTPATH);
  }
  FVariables->Open();
}

void TWorkspace::OpenLinkTable() {
  const QString path = RecordFilePath(Links::File);
  FLinks->SetFileName(path);
  if (!QFile::exists(path)) {
    FLinks->CreateDataSet();
  } else if (std::optional<TRecordFileRepair> repair = OpenRecordFile(*FLinks, Links::Fields())) {
    if (!repair->LeftAsItIs() && !repair->KeptReadablePart())
      repair->Instead =
          QStringLiteral(
              "A new, empty \"%1\" was made in its place: the links by which variables take the "
              "results of other equations could not be read and are gone (kept only in \"%2\"). "
              "Those variables keep their last values and no longer follow the other equations.")
              .arg(QFileInfo(repair->File).fileName(), QFileInfo(repair->KeptAs).fileName());
    ReportRepair(repair);
  } else if (!READONLY_FLG) {
    RenewOlderSeal(*FLinks, ROOTPATH);
  }
  FLinks->SetIndexFieldNames(Links::Index);
}

// -- stamps

void TWorkspace::HeaderNewRecord(TTableStore& table) {
  if (const std::optional<QString> group = NewRecordGroup ? NewRecordGroup() : std::nullopt)
    table.SetValue(Header::GroupName, *group);
  table.SetValue(Header::DateCreated, FlopDate(QDateTime::currentDateTime()));
  // A new equation of the header table shows the default picture and keeps it until another is
  // chosen.
  if (&table == FHeader.get()) {
    try {
      table.SetValue(Header::EqtnIcon, StoredPictureBytes(ReadPicture(DFLTICON_PATH)));
    } catch (const EInOutError&) {
      // Without the default picture the equation has none; showing it fails where it is shown.
    }
  }
}

void TWorkspace::HeaderBeforePost(TTableStore& table) {
  // Every header passes here before it is stored, however its name came: typed, imported or
  // received. Save checks first and explains; this keeps any other way from storing a name that
  // could widen a filter or reach another file, or the name of another equation.
  const QString name = table.AsString(Header::FileName);
  // A name stored before (when the check was less strict) stays its equation's name; only a new
  // or changed name is checked.
  const bool unchanged = table.State() == TDataSetState::dsEdit &&
                         table.StoredValue(table.RecNo(), Header::FileName).toString() == name;
  if (!unchanged) RequireEquationName(name);
  if (&table == FHeader.get() && NameTakenByAnother(table, name, table.Value(Header::ID)))
    throw EEquationName(NameOfAnotherEquationMessage(name));
  if (ValuesChanged(table, Header::LastUpDated))
    table.SetValue(Header::LastUpDated, QDateTime::currentDateTime());
}

void TWorkspace::VariableNewRecord(TTableStore& table) {
  table.SetValue(Variables::DateCreated, FlopDate(QDateTime::currentDateTime()));
}

void TWorkspace::VariableBeforePost(TTableStore& table) {
  if (ValuesChanged(table, Variables::LastUpDated))
    table.SetValue(Variables::LastUpDated, QDateTime::currentDateTime());
}

void TWorkspace::LinkNewRecord(TTableStore& table) {
  table.SetValue(Links::DateCreated, FlopDate(QDateTime::currentDateTime()));
}

}  // namespace quillfer
