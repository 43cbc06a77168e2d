#include "app/gui/groups_window/groups_file.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <utility>

#include "app/core/equations/date_texts.h"
#include "app/core/equations/record_layouts.h"
#include "app/core/workspace/data_folder.h"
#include "app/core/workspace/record_file_repair.h"
#include "app/core/workspace/workspace.h"
#include "app/platform/app_exceptions.h"
#include "app/platform/dialog_service.h"
#include "app/platform/exception_display.h"
#include "app/platform/file_commit.h"
#include "app/platform/older_seal_renewal.h"
#include "app/platform/table_store.h"
#include "app/platform/text_fit.h"

namespace quillfer {

using namespace records;

namespace {

struct TDefaultGroup {
  const char* Name;
  const char* Description;
};

// Written in this order into a new groups file.
constexpr TDefaultGroup kDefaultGroups[] = {
    {"Algebra", "Algebra Description"},     {"Linear Algebra", "Linear Algebra Description"},
    {"Geometry", "Geometry Description"},   {"Trigonometry", "Trigonometry Description"},
    {"Math", "Math Description"},           {"Physics", "Physics Description"},
    {"Astronomy", "Astronomy Description"}, {"Biology", "Biology Description"},
    {"Work", "Work Description"},           {"Medicine", "Medicine Description"},
    {"Geology", "Geology Description"},     {"Business", "Business Description"},
};

}  // namespace

TGroupsFile::TGroupsFile(TWorkspace& workspace, TTableStore& table)
    : FWork(workspace), FTable(table) {
  FTable.SetFieldDefs(Groups::Fields());
  FTable.OnNewRecord = [this](TTableStore& t) { NewRecord(t); };
  FTable.BeforePost = [this](TTableStore& t) { BeforePost(t); };
}

void TGroupsFile::OpenDataFile() {
  TTableStore& t = FTable;
  // An open table is kept as it is: recreating it would drop what it holds.
  if (!t.Active()) {
    t.SetFileName(FWork.ROOTPATH + FWork.FILE_DELIM + Groups::File);
    // A damaged file is set aside and replaced, as the other record files are: the default
    // groups are written into the new one below.
    if (QFile::exists(t.FileName())) {
      std::optional<TRecordFileRepair> repair = OpenRecordFile(t, Groups::Fields());
      if (repair && repair->LeftAsItIs() && !repair->KeptReadablePart())
        repair->Instead =
            QStringLiteral("Quillfer offers the default groups in its place for this run only.");
      else if (repair && !repair->LeftAsItIs())
        repair->Instead =
            QStringLiteral(
                "A new \"%1\" holding the default groups (%2, %3 and the others) "
                "was made in its place; groups added before are only in \"%4\".")
                .arg(QString(Groups::File), QString::fromLatin1(kDefaultGroups[0].Name),
                     QString::fromLatin1(kDefaultGroups[1].Name),
                     QFileInfo(repair->KeptAs).fileName());
      ReportRepair(repair);
      if (!repair && !FWork.READONLY_FLG) RenewOlderSeal(t, FWork.ROOTPATH);
    } else {
      t.CreateDataSet();
    }
  }
  if (t.IndexFieldNames() != Groups::Index) t.SetIndexFieldNames(Groups::Index);
  if (!t.IsEmpty()) return;
  for (const TDefaultGroup& g : kDefaultGroups) {
    t.Append();
    t.SetValue(Groups::Name, QString::fromLatin1(g.Name));
    t.SetValue(Groups::Description, QString::fromLatin1(g.Description));
    t.Post();
  }
  // On a read-only disk the default groups are offered for this run only.
  if (FWork.READONLY_FLG) {
    t.SetFileName(QString());
    return;
  }
  try {
    t.SaveToFile();
  } catch (const EInOutError& e) {
    // A disk too full for the new file: the default groups are offered for this run only, as on
    // a read-only disk, and a start with room writes them.
    const QString path = t.FileName();
    t.SetFileName(QString());
    Dialogs().MessageDlg(FailedWriteMessage(path, MessageOf(e)) +
                             QStringLiteral(" The default groups are offered for this run only."),
                         TMsgDlgType::mtWarning, mbOK);
    return;
  }
  t.Close();
  t.Open();
  t.SetIndexFieldNames(Groups::Index);
}

bool TGroupsFile::InUse(const QString& name) const {
  return FWork.Header().AnyRecordHolds(Header::GroupName, name);
}

QString TGroupsFile::Fault() const {
  const TTableStore& t = FTable;
  for (const auto& [field, caption] : {std::pair{Groups::Name, "The Name of a Group"},
                                       std::pair{Groups::Description, "The Description of a Group"},
                                       std::pair{Groups::IconPath, "The Icon Path of a Group"}}) {
    const int size = FieldSize(t.FieldDefs(), field);
    if (!TextFits(t.AsString(field), size))
      return TextTooLongMessage(QString::fromLatin1(caption), size);
  }
  const QString name = t.AsString(Groups::Name).trimmed();
  if (name.isEmpty()) return QStringLiteral("Please enter a Name for the Group.");
  const bool editing = t.State() == TDataSetState::dsEdit;
  // Equations hold a group by its name: two groups of one name could not be told apart.
  for (int r = 1; r <= t.RecordCount(); ++r) {
    if (editing && r == t.RecNo()) continue;
    if (QString::compare(t.StoredValue(r, Groups::Name).toString().trimmed(), name,
                         Qt::CaseInsensitive) == 0)
      return QStringLiteral("A Group named \"%1\" already exists. Please enter another Name.")
          .arg(name);
  }
  // A renamed group would leave the equations that use it in a group that no longer exists.
  if (RenamesGroupInUse())
    return QStringLiteral(
        "This Group is being used in Brannock. Cannot Rename this Group. Move its Equations to "
        "another Group first.");
  return QString();
}

bool TGroupsFile::RenamesGroupInUse() const {
  const TTableStore& t = FTable;
  if (t.State() != TDataSetState::dsEdit) return false;
  const QString stored = t.StoredValue(t.RecNo(), Groups::Name).toString();
  return stored != t.AsString(Groups::Name) && InUse(stored);
}

QString TGroupsFile::TakeFault() {
  const QString fault = Fault();
  if (!fault.isEmpty() && RenamesGroupInUse())
    FTable.SetValue(Groups::Name, FTable.StoredValue(FTable.RecNo(), Groups::Name));
  return fault;
}

void TGroupsFile::WriteDeletion() {
  // Without a file (the default groups offered for this run only) there is nothing to write.
  if (!FTable.FileName().isEmpty()) FTable.SaveToFile();
}

bool TGroupsFile::PendingChanges() const {
  const TTableStore& t = FTable;
  const bool inserting = t.State() == TDataSetState::dsInsert;
  if (!inserting && t.State() != TDataSetState::dsEdit) return false;
  for (const QLatin1String field : {Groups::Name, Groups::Description, Groups::IconPath}) {
    const QString typed = t.AsString(field);
    if (inserting ? !typed.isEmpty() : typed != t.StoredValue(t.RecNo(), field).toString())
      return true;
  }
  return false;
}

QString TGroupsFile::WriteRefusal() const {
  if (DataFolderUsable(FWork.ROOTPATH)) return QString();
  return WriteFailureMessage(FWork.ROOTPATH + FWork.FILE_DELIM + Groups::File, QString(), 0);
}

void TGroupsFile::NewRecord(TTableStore& table) {
  table.SetValue(Groups::DateCreated, FlopDate(QDateTime::currentDateTime()));
}

void TGroupsFile::BeforePost(TTableStore& table) {
  if (const QString fault = TakeFault(); !fault.isEmpty()) throw EDatabaseError(fault);
  // The stored time is that of the last save, as the user's locale writes it.
  table.SetValue(Groups::DateCreated, LocaleDateTime(QDateTime::currentDateTime()));
}

}  // namespace quillfer
