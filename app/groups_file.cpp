#include "app/groups_file.h"

#include <QComboBox>
#include <QDateTime>
#include <QFile>

#include "app/date_texts.h"
#include "app/main_window.h"
#include "app/platform/table_store.h"
#include "app/record_layouts.h"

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

TGroupsFile::TGroupsFile(TQuillfer1& window, TTableStore& table) : W(window), FTable(table) {
  FTable.SetFieldDefs(Groups::Fields());
  FTable.OnNewRecord = [this](TTableStore& t) { NewRecord(t); };
  FTable.BeforePost = [this](TTableStore& t) { BeforePost(t); };
}

void TGroupsFile::OpenDataFile() {
  TTableStore& t = FTable;
  // An open table is kept as it is: recreating it would drop what it holds.
  if (!t.Active()) {
    t.SetFileName(W.ROOTPATH + W.FILE_DELIM + Groups::File);
    if (QFile::exists(t.FileName()))
      t.Open();
    else
      t.CreateDataSet();
  }
  if (t.IndexFieldNames() != Groups::Index) t.SetIndexFieldNames(Groups::Index);
  if (!t.IsEmpty()) {
    FillGroupList();
    return;
  }
  for (const TDefaultGroup& g : kDefaultGroups) {
    t.Append();
    t.SetValue(Groups::Name, QString::fromLatin1(g.Name));
    t.SetValue(Groups::Description, QString::fromLatin1(g.Description));
    t.Post();
  }
  t.SaveToFile();
  t.Close();
  t.Open();
  t.SetIndexFieldNames(Groups::Index);
  // Listed like any other fill, by name with one selected, not in the order written.
  FillGroupList();
}

void TGroupsFile::FillGroupList() {
  QComboBox* list = W.CMBGROUP;
  const QString previous = list->currentIndex() >= 0 ? list->currentText() : QString();
  list->clear();
  for (int r = 1; r <= FTable.RecordCount(); ++r)
    list->addItem(FTable.StoredValue(r, Groups::Name).toString());
  if (list->count() == 0) return;
  // Keeping the selection keeps the current equation's group: Save stores the selected one.
  const int kept =
      previous.isEmpty() ? -1 : list->findText(previous, Qt::MatchExactly | Qt::MatchCaseSensitive);
  list->setCurrentIndex(kept >= 0 ? kept : 0);
}

bool TGroupsFile::InUse(const QString& name) const {
  return W.ClientDataSet1->AnyRecordHolds(Header::GroupName, name);
}

void TGroupsFile::NewRecord(TTableStore& table) {
  table.SetValue(Groups::DateCreated, FlopDate(QDateTime::currentDateTime()));
}

void TGroupsFile::BeforePost(TTableStore& table) {
  // The stored time is that of the last save, as the user's locale writes it.
  table.SetValue(Groups::DateCreated, LocaleDateTime(QDateTime::currentDateTime()));
}

}  // namespace quillfer
