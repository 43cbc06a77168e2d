#include "app/platform/table_store.h"

#include <gtest/gtest.h>

#include <QDataStream>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <optional>
#include <random>

#include "app/platform/app_exceptions.h"

namespace quillfer {
namespace {

QVector<TFieldDef> PeopleFields() {
  using T = TFieldType;
  return {{"ID", T::ftAutoInc},     {"Name", T::ftString, 10},   {"Group", T::ftLargeint},
          {"Small", T::ftSmallint}, {"Score", T::ftFloat, 0, 4}, {"Note", T::ftMemo},
          {"Picture", T::ftBlob},   {"When", T::ftDateTime},     {"Flag", T::ftBoolean}};
}

class TableStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(FDir.isValid());
    Table.SetFieldDefs(PeopleFields());
    Table.SetFileName(Path());
    Table.CreateDataSet();
  }
  QString Path(const QString& name = QStringLiteral("people.cds")) const {
    return FDir.filePath(name);
  }
  void Add(const QString& name, qint64 group) {
    Table.Append();
    Table.SetValue("Name", name);
    Table.SetValue("Group", group);
    Table.Post();
  }
  QStringList Names() {
    QStringList names;
    for (Table.First(); !Table.Eof(); Table.Next()) names << Table.AsString("Name");
    return names;
  }
  // A new table of one record per letter, named by it, in Group 1 for a, c, e and g, else in 2.
  static void FillOneLetterNames(TTableStore& table, const QString& path, const char* letters) {
    table.SetFieldDefs(PeopleFields());
    table.SetFileName(path);
    table.CreateDataSet();
    for (const char* l = letters; *l; ++l) {
      table.Append();
      table.SetValue("Name", QString(QLatin1Char(*l)));
      table.SetValue("Group", QStringLiteral("aceg").contains(QLatin1Char(*l)) ? 1 : 2);
      table.Post();
    }
  }
  void Reopen() {
    Table.Close();
    Table.Open();
  }

  QTemporaryDir FDir;
  TTableStore Table;
};

TEST_F(TableStoreTest, EveryFieldTypeSurvivesSaveAndReload) {
  const QDateTime when(QDate(2024, 3, 5), QTime(7, 8, 9));
  Table.Append();
  Table.SetValue("Name", QStringLiteral("\u00c5sa \u2202x"));
  Table.SetValue("Group", Q_INT64_C(9000000000));
  Table.SetValue("Small", -32768);
  Table.SetValue("Score", 3.14159265358979);
  Table.SetValue("Note", QStringLiteral("line 1\r\nline 2"));
  Table.SetValue("Picture", QByteArray("\x00\x01\xff", 3));
  Table.SetValue("When", when);
  Table.SetValue("Flag", true);
  Table.Post();
  Table.Append();  // a record of nulls
  Table.Post();
  Reopen();

  ASSERT_EQ(Table.RecordCount(), 2);
  Table.First();
  EXPECT_EQ(Table.AsString("Name"), QStringLiteral("\u00c5sa \u2202x"));
  EXPECT_EQ(Table.AsInteger("Group"), Q_INT64_C(9000000000));
  EXPECT_EQ(Table.AsInteger("Small"), -32768);
  EXPECT_EQ(Table.AsFloat("Score"), 3.14159265358979);
  EXPECT_EQ(Table.AsString("Note"), QStringLiteral("line 1\r\nline 2"));
  EXPECT_EQ(Table.Value("Picture").toByteArray(), QByteArray("\x00\x01\xff", 3));
  EXPECT_EQ(Table.Value("When").toDateTime(), when);
  EXPECT_TRUE(Table.Value("Flag").toBool());
  Table.Next();
  for (const char* field : {"Name", "Group", "Small", "Score", "Note", "Picture", "When", "Flag"})
    EXPECT_TRUE(Table.IsNull(field)) << field;
}

// The records are coded value by value as QDataStream (Qt 6.0, big-endian) codes them, which is
// how every table file was written before: such a file reads to its values, and saving it again
// gives the same bytes.
TEST_F(TableStoreTest, RecordsAreCodedAsTheDataStreamCodesThem) {
  QByteArray bytes;
  {
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << TableFileMagic << TableFileVersion << qint32(PeopleFields().size());
    for (const TFieldDef& d : PeopleFields())
      out << d.Name << qint32(d.DataType) << qint32(d.Size) << qint32(d.Precision);
    out << qint32(3) << qint32(2);
    const qint64 when = QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9), Qt::UTC).toMSecsSinceEpoch();
    out << quint8(1) << qint64(1) << quint8(1) << QStringLiteral("\u00c5sa \u2202x") << quint8(1)
        << qint64(-9000000000) << quint8(1) << qint64(-32768) << quint8(1) << -0.1 << quint8(1)
        << QString() << quint8(1) << QByteArray("\x00\xff", 2) << quint8(1) << when << quint8(1)
        << true;
    out << quint8(1) << qint64(2) << quint8(1) << QString("") << quint8(0) << quint8(0) << quint8(1)
        << 1e300 << quint8(0) << quint8(1) << QByteArray() << quint8(0) << quint8(1) << false;
  }
  {
    QFile f(Path("stream.cds"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  TTableStore read;
  read.SetFileName(Path("stream.cds"));
  read.Open();
  ASSERT_EQ(read.RecordCount(), 2);
  EXPECT_EQ(read.AsString("Name"), QStringLiteral("\u00c5sa \u2202x"));
  EXPECT_EQ(read.AsInteger("Group"), Q_INT64_C(-9000000000));
  EXPECT_EQ(read.AsFloat("Score"), -0.1);
  EXPECT_EQ(read.Value("Picture").toByteArray(), QByteArray("\x00\xff", 2));
  EXPECT_EQ(read.Value("When").toDateTime(), QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9), Qt::UTC));
  EXPECT_TRUE(read.Value("Flag").toBool());
  read.Next();
  EXPECT_TRUE(read.IsNull("Group"));
  EXPECT_EQ(read.AsFloat("Score"), 1e300);
  EXPECT_FALSE(read.Value("Flag").toBool());
  read.SaveToFile(Path("again.cds"));
  QFile again(Path("again.cds"));
  ASSERT_TRUE(again.open(QIODevice::ReadOnly));
  EXPECT_EQ(again.readAll().toHex(), bytes.toHex());
}

TEST_F(TableStoreTest, AutoIncrementKeepsCountingAfterDeleteAndReload) {
  Add("a", 1);
  Add("b", 1);
  Add("c", 1);
  Table.Last();
  EXPECT_EQ(Table.AsInteger("ID"), 3);
  Table.Delete();
  Reopen();
  Add("d", 1);
  EXPECT_EQ(Table.AsInteger("ID"), 4) << "a number once given is never given again";
}

TEST_F(TableStoreTest, IndexOrderKeepsRecordsSortedAndCursorFollowsEditedRecord) {
  Table.SetIndexFieldNames("Name");
  Add("pear", 1);
  Add("Apple", 1);
  Add("fig", 1);
  EXPECT_EQ(Names(), (QStringList{"Apple", "fig", "pear"}));
  ASSERT_TRUE(Table.Locate("Name", {"Apple"}));
  Table.Edit();
  Table.SetValue("Name", "zucchini");
  Table.Post();
  EXPECT_EQ(Table.AsString("Name"), QStringLiteral("zucchini"));
  EXPECT_EQ(Table.RecNo(), 3);

  Table.SetIndexFieldNames("Group;Name");
  Table.First();
  Table.Edit();
  Table.SetValue("Group", 0);
  Table.Post();
  EXPECT_EQ(Names(), (QStringList{"fig", "pear", "zucchini"}));
}

TEST_F(TableStoreTest, FilterPassesOnlyMatchingRecords) {
  Add("O'Brien", 2);
  Add("O'Brien", 3);
  Add("Smith", 2);
  Table.SetFiltered(true);
  Table.SetFilter("[Name] = " + QuotedFilterValue("O'Brien") + " And [Group] = '2'");
  EXPECT_EQ(Table.RecordCount(), 1);
  Table.SetFilter("[Group] >= '2' and [Name] <> 'Smith'");
  EXPECT_EQ(Table.RecordCount(), 2);
  Table.SetFilter(QString());
  EXPECT_EQ(Table.RecordCount(), 3);
  Table.SetFilter("[Name] = 'Smith'");
  Table.SetFiltered(false);
  EXPECT_EQ(Table.RecordCount(), 3) << "a filter only counts while filtering is on";
}

// A Save that moves an equation out of the group shown must keep the table's cursor on it: a
// post that leaves the filter moved the cursor to another record, and the save read that one.
TEST_F(TableStoreTest, AFilterSetKeepingTheEditedRecordLeavesItPendingAndCurrent) {
  Add("Ann", 1);
  Add("Bob", 2);
  Add("Cy", 1);
  Table.SetFiltered(true);
  Table.SetFilter("[Group] = '1'");
  ASSERT_TRUE(Table.Locate("Name", {"Cy"}));
  Table.Edit();
  EXPECT_TRUE(Table.EditedRecordPasses());
  Table.SetValue("Group", 2);
  EXPECT_FALSE(Table.EditedRecordPasses());
  Table.SetFilterKeepingRecord(QString());
  EXPECT_EQ(Table.State(), TDataSetState::dsEdit) << "still pending";
  EXPECT_EQ(Table.RecordCount(), 3);
  Table.Post();
  EXPECT_EQ(Table.AsString("Name"), "Cy") << "the cursor stays on the posted record";
  EXPECT_EQ(Table.AsInteger("Group"), 2);

  // A new record that the filter would not pass is kept in view the same way.
  Table.SetFilter("[Group] = '1'");
  Table.Append();
  Table.SetValue("Name", "Dee");
  Table.SetValue("Group", 3);
  EXPECT_FALSE(Table.EditedRecordPasses());
  Table.SetFilterKeepingRecord(QString());
  EXPECT_EQ(Table.State(), TDataSetState::dsInsert);
  Table.Post();
  EXPECT_EQ(Table.AsString("Name"), "Dee");
  EXPECT_EQ(Table.AsInteger("ID"), 4);
}

TEST_F(TableStoreTest, MalformedFilterIsRefusedAndKeepsThePreviousOne) {
  Add("a", 1);
  Add("b", 2);
  Table.SetFiltered(true);
  Table.SetFilter("[Group] = '1'");
  for (const char* bad :
       {"[Nope] = 'x'", "[Name] 'x'", "[Name] = 'x", "[Name] = 'a' Or [Group] = '1'",
        "[Group] = 'many'", "[Name] = 'a' And"}) {
    EXPECT_THROW(Table.SetFilter(bad), EDatabaseError) << bad;
    EXPECT_EQ(Table.RecordCount(), 1) << bad;
  }
}

TEST_F(TableStoreTest, LocateFindsByOneOrSeveralFieldsAmongVisibleRecords) {
  Add("a", 1);
  Add("b", 1);
  Add("b", 2);
  ASSERT_TRUE(Table.Locate("Name;Group", {"b", 2}));
  EXPECT_EQ(Table.RecNo(), 3);
  EXPECT_FALSE(Table.Locate("Name", {"B"}));
  EXPECT_EQ(Table.RecNo(), 3) << "a failed look-up leaves the cursor";
  EXPECT_TRUE(Table.Locate("Name", {"B"}, true));
  EXPECT_FALSE(Table.Locate("Group", {"not a number"}));
  Table.SetFiltered(true);
  Table.SetFilter("[Group] = '1'");
  EXPECT_FALSE(Table.Locate("Group", {2}));
}

TEST_F(TableStoreTest, PendingRecordIsPostedWhenTheCursorMovesAndDroppedOnCancel) {
  Add("a", 1);
  Table.Append();
  Table.SetValue("Name", "pending");
  EXPECT_EQ(Table.State(), TDataSetState::dsInsert);
  EXPECT_EQ(Table.RecordCount(), 1);
  Table.First();
  EXPECT_EQ(Table.RecordCount(), 2);

  Table.Append();
  Table.SetValue("Name", "dropped");
  Table.Cancel();
  EXPECT_EQ(Names(), (QStringList{"a", "pending"}));

  Table.First();
  Table.Edit();
  Table.SetValue("Name", "changed");
  Table.Cancel();
  EXPECT_EQ(Table.AsString("Name"), QStringLiteral("a"));
  EXPECT_THROW(Table.SetValue("Name", "x"), EDatabaseError) << "browsing records cannot be written";
}

TEST_F(TableStoreTest, DeleteMovesToTheNextRecordAndEditOnEmptyTableAppends) {
  Add("a", 1);
  Add("b", 1);
  Add("c", 1);
  Table.First();
  Table.Next();
  Table.Delete();
  EXPECT_EQ(Table.AsString("Name"), QStringLiteral("c"));
  Table.Delete();
  EXPECT_EQ(Table.AsString("Name"), QStringLiteral("a"));
  Table.Delete();
  EXPECT_TRUE(Table.IsEmpty());
  EXPECT_THROW(Table.Delete(), EDatabaseError);
  Table.Edit();
  EXPECT_EQ(Table.State(), TDataSetState::dsInsert);
}

TEST_F(TableStoreTest, FieldSizesAndRangesAreEnforced) {
  Table.Append();
  Table.SetValue("Name", "abcdefghijklmnop");
  EXPECT_EQ(Table.AsString("Name"), QStringLiteral("abcdefghij"));
  EXPECT_THROW(Table.SetValue("Small", 40000), EDatabaseError);
  EXPECT_THROW(Table.SetValue("Group", "12x"), EDatabaseError);
  EXPECT_THROW(Table.SetValue("Nope", 1), EDatabaseError);
  Table.SetValue("Score", 1234.5678);
  EXPECT_EQ(Table.DisplayText("Score"), QStringLiteral("1235"))
      << "four significant digits when shown";
}

TEST_F(TableStoreTest, NewRecordAndBeforePostEventsStampTheRecord) {
  Table.OnNewRecord = [](TTableStore& t) { t.SetValue("Note", "new"); };
  Table.BeforePost = [](TTableStore& t) { t.SetValue("Flag", true); };
  Add("a", 1);
  EXPECT_EQ(Table.AsString("Note"), QStringLiteral("new"));
  EXPECT_TRUE(Table.Value("Flag").toBool());
}

TEST_F(TableStoreTest, CloseWritesOnlyWhenChangedOrWhenTheFileIsMissing) {
  ASSERT_FALSE(QFile::exists(Path()));
  Table.Close();
  ASSERT_TRUE(QFile::exists(Path())) << "a new table writes its file at close";

  Table.Open();
  {
    QFile f(Path());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("untouched");
  }
  Table.Close();
  QFile f(Path());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("untouched")) << "an unchanged table does not rewrite its file";
}

TEST_F(TableStoreTest, RecordLeftInInsertStateIsNotWrittenAtClose) {
  Add("kept", 1);
  Table.Append();
  Table.SetValue("Name", "unposted");
  Reopen();
  EXPECT_EQ(Names(), (QStringList{"kept"}));
}

TEST_F(TableStoreTest, FilesThatAreNotTablesAreRefused) {
  Add("a", 1);
  Table.Close();
  QFile good(Path());
  ASSERT_TRUE(good.open(QIODevice::ReadOnly));
  const QByteArray bytes = good.readAll();

  QByteArray wrongVersion = bytes;
  wrongVersion[5] = 99;
  const std::vector<std::pair<const char*, QByteArray>> cases = {
      {"empty", QByteArray()},
      {"text", QByteArray("FileName,Equation\nx,1\n")},
      {"truncated", bytes.left(bytes.size() - 3)},
      {"future version", wrongVersion},
  };
  for (const auto& [what, content] : cases) {
    QFile f(Path("bad.cds"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();
    TTableStore other;
    other.SetFileName(Path("bad.cds"));
    try {
      other.Open();
      ADD_FAILURE() << what << " was opened";
    } catch (const EDatabaseError& e) {
      EXPECT_TRUE(MessageOf(e).contains("bad.cds")) << what;
    }
    EXPECT_FALSE(other.Active()) << what;
  }
  TTableStore missing;
  missing.SetFileName(Path("missing.cds"));
  EXPECT_THROW(missing.Open(), EDatabaseError);
}

// A file that declares more records than its bytes can hold is refused before any record is
// read: a billion declared records of nine fields in a file of a few hundred bytes.
TEST_F(TableStoreTest, AFileDeclaringMoreRecordsThanItsBytesHoldIsRefusedAtOnce) {
  Add("a", 1);
  // A file from elsewhere: no seal names the change as damage before the count is checked.
  Table.SetSealsOwnFile(false);
  Table.Close();
  QFile f(Path());
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  QByteArray bytes = f.readAll();
  // The record count ends the header: magic, version, field count, each field's name (length
  // and UTF-16) with type, size and precision, the next auto-increment number, the count.
  qsizetype at = 4 + 2 + 4;
  for (const TFieldDef& d : PeopleFields()) at += 4 + 2 * d.Name.size() + 3 * 4;
  at += 4;
  ASSERT_EQ(bytes.mid(at, 4), QByteArray::fromHex("00000001"));
  bytes.replace(at, 4, QByteArray::fromHex("3B9ACA00"));  // 1,000,000,000
  f.resize(0);
  f.write(bytes);
  f.close();
  int layoutChecks = 0;
  TTableStore other;
  other.SetFileName(Path());
  try {
    other.Open([&](const QVector<TFieldDef>& fields) {
      ++layoutChecks;
      EXPECT_EQ(fields.size(), PeopleFields().size());
    });
    ADD_FAILURE() << "opened";
  } catch (const EDatabaseError& e) {
    EXPECT_TRUE(MessageOf(e).contains("declares more records than it holds"))
        << MessageOf(e).toStdString();
  }
  EXPECT_EQ(layoutChecks, 1);
  EXPECT_FALSE(other.Active());
}

// The layout check runs on the field definitions before any record is read; what it raises is
// what the reader raises.
TEST_F(TableStoreTest, ALayoutCheckRefusesBeforeTheRecords) {
  Add("a", 1);
  Table.Close();
  TTableStore other;
  other.SetFileName(Path());
  EXPECT_THROW(other.Open([](const QVector<TFieldDef>&) { throw EDatabaseError("not mine"); }),
               EDatabaseError);
  EXPECT_FALSE(other.Active());
  other.Open([](const QVector<TFieldDef>&) {});
  EXPECT_EQ(other.RecordCount(), 1);
}

// A field's owner travels with the table's file; a file whose fields have none is written in
// the first version of the format, which older readers take, and one with owners in the second.
// Clearing the owners of a copied file touches no record.
TEST_F(TableStoreTest, FieldOwnersSurviveTheFileAndCanBeClearedInPlace) {
  const auto version = [this] {
    QFile f(Path());
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    QDataStream in(&f);
    quint32 magic = 0;
    quint16 v = 0;
    in >> magic >> v;
    return v;
  };
  const auto owners = [this] {
    std::vector<qint64> found;
    for (const TFieldDef& d : ReadTableFile(Path()).FieldDefs) found.push_back(d.Owner);
    return found;
  };
  Add("a", 1);
  Table.Close();
  // Its own file is sealed: marked as a file whose records blocks follow.
  EXPECT_EQ(version(), TableVersionWithChanges(TableFileVersion));
  Table.Open();
  Table.SetFieldOwner(4, 77);
  Table.SetFieldOwner(2, Q_INT64_C(9000000000));
  EXPECT_FALSE(Table.Modified()) << "an owner alone is no change of the records";
  Table.SaveToFile();
  Table.Close();
  EXPECT_EQ(version(), TableVersionWithChanges(TableFileOwnerVersion));
  EXPECT_EQ(owners(), (std::vector<qint64>{0, 0, 9000000000, 0, 77, 0, 0, 0, 0}));
  Table.Open();
  EXPECT_EQ(Table.FieldDefs()[4].Owner, 77);
  EXPECT_EQ(Names(), QStringList{"a"});
  Table.Close();

  ClearFieldOwners(Path());
  EXPECT_EQ(owners(), std::vector<qint64>(9, 0));
  Table.Open();
  EXPECT_EQ(Names(), QStringList{"a"}) << "the records are as they were";
  EXPECT_EQ(Table.AsInteger("Group"), 1);
}

// PostValue leaves a table as Edit, SetValue and Post leave it: the value, the order, the
// cursor, the changes counted and what the listeners hear.
struct TPostValueCase {
  const char* What;
  const char* Order;   // the table's index
  const char* Filter;  // on while not empty
  bool Inserting;      // a new record pending
  QVariant Value;      // the Group of the second record
};

void PrintTo(const TPostValueCase& c, std::ostream* os) { *os << c.What; }

class PostValueTest : public ::testing::TestWithParam<TPostValueCase> {};

TEST_P(PostValueTest, LeavesTheTableAsEditSetValueAndPostLeaveIt) {
  const TPostValueCase& c = GetParam();
  QTemporaryDir folder;
  struct TRun {
    TTableStore Table;
    int RecordsChanged = 0, FieldsChanged = 0;
  };
  const auto run = [&](TRun& r, bool quick) {
    r.Table.SetFieldDefs(PeopleFields());
    r.Table.SetFileName(folder.filePath(quick ? "quick.cds" : "whole.cds"));
    r.Table.CreateDataSet();
    for (const auto& [name, group] : {std::pair{"a", 1}, {"b", 2}, {"c", 3}}) {
      r.Table.Append();
      r.Table.SetValue("Name", QString::fromLatin1(name));
      r.Table.SetValue("Group", group);
      r.Table.Post();
    }
    r.Table.SetIndexFieldNames(QString::fromLatin1(c.Order));
    if (*c.Filter) {
      r.Table.SetFilter(QString::fromLatin1(c.Filter));
      r.Table.SetFiltered(true);
    }
    ASSERT_TRUE(r.Table.Locate("Name", {"b"}));
    if (c.Inserting) {
      r.Table.Append();
      r.Table.SetValue("Name", QStringLiteral("new"));
    }
    QObject::connect(&r.Table, &TTableStore::RecordChanged, [&r] { ++r.RecordsChanged; });
    QObject::connect(&r.Table, &TTableStore::FieldChanged, [&r] { ++r.FieldsChanged; });
    const int group = r.Table.FieldIndex("Group");
    if (quick) {
      r.Table.PostValue(group, c.Value);
    } else {
      if (r.Table.State() == TDataSetState::dsBrowse) r.Table.Edit();
      r.Table.SetValue(group, c.Value);
      r.Table.Post();
    }
  };
  TRun whole, quick;
  run(whole, false);
  run(quick, true);
  const auto state = [](TRun& r) {
    QStringList s{QString::number(r.Table.RecNo()), r.Table.AsString("Name"),
                  r.Table.AsString("Group"),        QString::number(r.Table.Eof()),
                  QString::number(r.Table.Bof()),   QString::number(r.RecordsChanged),
                  QString::number(r.FieldsChanged), QString::number(r.Table.ChangeCount())};
    for (r.Table.First(); !r.Table.Eof(); r.Table.Next())
      s << r.Table.AsString("Name") + "=" + r.Table.AsString("Group");
    return s;
  };
  EXPECT_EQ(state(quick), state(whole));
}

INSTANTIATE_TEST_SUITE_P(
    TableStoreTest, PostValueTest,
    ::testing::Values(TPostValueCase{"NewValue", "", "", false, 7},
                      TPostValueCase{"SameValue", "", "", false, 2},
                      TPostValueCase{"Emptied", "", "", false, QVariant()},
                      TPostValueCase{"TextCoerced", "", "", false, QStringLiteral(" 5 ")},
                      TPostValueCase{"OrderedByIt", "Group", "", false, 9},
                      TPostValueCase{"OrderedByAnother", "Name", "", false, 0},
                      TPostValueCase{"FilteredOut", "", "[Group] < '3'", false, 5},
                      TPostValueCase{"InsertPending", "", "", true, 4}),
    [](const ::testing::TestParamInfo<TPostValueCase>& info) { return info.param.What; });

// The order views give, whatever the table went through: text by its letters whatever their
// case, then by case; an empty field first; equal fields in the order the records were added.
// Checked against an order worked out here, after every step of a long run of changes, of the
// table and of a second view opened on what the table holds (as a view is after a write).
struct TOrderCase {
  const char* What;
  const char* Order;
};

void PrintTo(const TOrderCase& c, std::ostream* os) { *os << c.What; }

class ViewOrderTest : public ::testing::TestWithParam<TOrderCase> {};

// The filters of the run, and whether a record (its values by field name) passes each.
struct TFilterCase {
  const char* Text;
  std::function<bool(const QVariantMap&)> Passes;
};

const std::vector<TFilterCase>& Filters() {
  static const std::vector<TFilterCase> filters{
      {"", [](const QVariantMap&) { return true; }},
      {"[Group] >= '0'",
       [](const QVariantMap& r) { return !r["Group"].isNull() && r["Group"].toLongLong() >= 0; }},
      {"[Name] <> 'a'", [](const QVariantMap& r) { return r["Name"].toString() != "a"; }},
      // An empty number sorts before every number.
      {"[Score] <= '0'",
       [](const QVariantMap& r) { return r["Score"].isNull() || r["Score"].toDouble() <= 0; }},
      {"[Note] < 'x' And [Flag] = 'True'",
       [](const QVariantMap& r) {
         return QString::compare(r["Note"].toString(), "x") < 0 && !r["Flag"].isNull() &&
                r["Flag"].toBool();
       }},
      // One value asked for: exact text (an empty field as the empty text), a number only of a
      // record that holds one.
      {"[Name] = 'a'", [](const QVariantMap& r) { return r["Name"].toString() == "a"; }},
      {"[Note] = 'x' And [Score] <= '1.25'",
       [](const QVariantMap& r) {
         return r["Note"].toString() == "x" &&
                (r["Score"].isNull() || r["Score"].toDouble() <= 1.25);
       }},
      {"[Group] = '0'",
       [](const QVariantMap& r) { return !r["Group"].isNull() && r["Group"].toLongLong() == 0; }},
      {"[Name] = '' And [Group] = '2'",
       [](const QVariantMap& r) {
         return r["Name"].toString().isEmpty() && !r["Group"].isNull() &&
                r["Group"].toLongLong() == 2;
       }},
      {"[Group] = '9000000000' And [Name] = 'b'",
       [](const QVariantMap& r) {
         return r["Name"].toString() == "b" && !r["Group"].isNull() &&
                r["Group"].toLongLong() == Q_INT64_C(9000000000);
       }},
  };
  return filters;
}

// -1, 0 or 1 as record a comes before, with or after record b in the order of these fields.
int Ordered(const QVariantMap& a, const QVariantMap& b, const QStringList& fields) {
  for (const QString& f : fields) {
    const QVariant& x = a[f];
    const QVariant& y = b[f];
    int r = 0;
    if (f == "Name" || f == "Note") {
      r = QString::compare(x.toString(), y.toString(), Qt::CaseInsensitive);
      if (r == 0) r = QString::compare(x.toString(), y.toString(), Qt::CaseSensitive);
    } else if (x.isNull() || y.isNull()) {
      r = int(!x.isNull()) - int(!y.isNull());
    } else if (f == "Score") {
      r = x.toDouble() < y.toDouble() ? -1 : y.toDouble() < x.toDouble() ? 1 : 0;
    } else if (f == "When") {
      r = x.toDateTime() < y.toDateTime() ? -1 : y.toDateTime() < x.toDateTime() ? 1 : 0;
    } else {
      r = x.toLongLong() < y.toLongLong() ? -1 : y.toLongLong() < x.toLongLong() ? 1 : 0;
    }
    if (r != 0) return r < 0 ? -1 : 1;
  }
  const qint64 i = a["ID"].toLongLong(), j = b["ID"].toLongLong();
  return i < j ? -1 : i > j ? 1 : 0;
}

TEST_P(ViewOrderTest, MatchesTheOrderOfItsFieldsAfterEveryChange) {
  const TOrderCase& c = GetParam();
  const QStringList fields = QString::fromLatin1(c.Order).split(';');
  QTemporaryDir folder;
  TTableStore table, view;
  table.SetFieldDefs(PeopleFields());
  table.SetFileName(folder.filePath("table.cds"));
  table.SetIndexFieldNames(QString::fromLatin1(c.Order));
  table.CreateDataSet();
  view.SetFileName(folder.filePath("table.cds"));
  view.SetIndexFieldNames(QString::fromLatin1(c.Order));

  std::mt19937 random(52);
  const auto pick = [&random](const auto& values) {
    return values[std::uniform_int_distribution<size_t>(0, std::size(values) - 1)(random)];
  };
  const QVariant names[] = {"a", "A", "b", "B", "", QVariant(), "ab", "Ab", "aB", "\u00e5"};
  const QVariant groups[] = {QVariant(), -1, 0, 2, Q_INT64_C(9000000000)};
  const QVariant scores[] = {QVariant(), -0.5, 0.0, 1.25, 1e300};
  const QDateTime day(QDate(2024, 3, 5), QTime(7, 8, 9), Qt::UTC);
  const QVariant whens[] = {QVariant(), day, day.addMSecs(1), day.addYears(-60)};
  const QVariant flags[] = {QVariant(), true, false};
  const QVariant notes[] = {QVariant(), "x", "X", "", "w", "xx"};
  const auto setRandom = [&](const char* field) {
    const QString f = QString::fromLatin1(field);
    if (f == "Name") table.SetValue(f, pick(names));
    if (f == "Group") table.SetValue(f, pick(groups));
    if (f == "Score") table.SetValue(f, pick(scores));
    if (f == "When") table.SetValue(f, pick(whens));
    if (f == "Flag") table.SetValue(f, pick(flags));
    if (f == "Note") table.SetValue(f, pick(notes));
  };
  const char* const allFields[] = {"Name", "Group", "Score", "When", "Flag", "Note"};
  const auto append = [&] {
    table.Append();
    for (const char* f : allFields) setRandom(f);
    table.Post();
  };
  // The records the table holds, with what its filter passes, in the expected order.
  const auto expected = [&](const TTableStore& t, const TFilterCase& filter) {
    const TTableFileContent all = t.PostedContent();
    std::vector<QVariantMap> records;
    for (const QVector<QVariant>& row : all.Rows) {
      QVariantMap r;
      for (int f = 0; f < all.FieldDefs.size(); ++f) r[all.FieldDefs[f].Name] = row[f];
      if (!t.Filtered() || filter.Passes(r)) records.push_back(r);
    }
    std::sort(records.begin(), records.end(), [&](const QVariantMap& a, const QVariantMap& b) {
      return Ordered(a, b, fields) < 0;
    });
    QList<qint64> ids;
    for (const QVariantMap& r : records) ids << r["ID"].toLongLong();
    return ids;
  };
  const auto shown = [](const TTableStore& t) {
    QList<qint64> ids;
    for (int recNo = 1; recNo <= t.RecordCount(); ++recNo)
      ids << t.StoredValue(recNo, "ID").toLongLong();
    return ids;
  };

  for (int i = 0; i < 40; ++i) append();
  size_t filter = 0, viewFilter = 0;
  for (int step = 0; step < 400; ++step) {
    const int action = std::uniform_int_distribution<int>(0, 9)(random);
    const int count = table.RecordCount();
    const int recNo = count ? std::uniform_int_distribution<int>(1, count)(random) : 0;
    if (action <= 1 || count == 0) {
      append();
    } else if (action <= 4) {
      table.MoveTo(recNo);
      table.Edit();
      setRandom(pick(allFields));
      if (action == 4) setRandom(pick(allFields));
      table.Post();
    } else if (action == 5) {
      table.MoveTo(recNo);
      const char* const numbered[] = {"Name", "Group", "Score", "Flag", "Note"};
      table.PostValue(table.FieldIndex(pick(numbered)), pick(groups));
    } else if (action == 6) {
      table.MoveTo(recNo);
      table.Delete();
    } else if (action == 7) {
      filter = std::uniform_int_distribution<size_t>(0, Filters().size() - 1)(random);
      table.SetFilter(QString::fromLatin1(Filters()[filter].Text));
      table.SetFiltered(step % 3 != 0);
    } else if (action == 8) {
      table.SetIndexFieldNames(QString::fromLatin1(c.Order));
    } else {
      // The view opened again on what the table holds, with a filter of its own.
      viewFilter = std::uniform_int_distribution<size_t>(0, Filters().size() - 1)(random);
      TTableStore::TSnapshot shared = table.Snapshot();
      shared.FileName = view.FileName();
      shared.IndexFieldNames = view.IndexFieldNames();
      shared.Filter = QString::fromLatin1(Filters()[viewFilter].Text);
      shared.State = TDataSetState::dsInactive;
      shared.Buffer.clear();
      view.SetFiltered(true);
      view.Restore(shared);
      ASSERT_EQ(shown(view), expected(view, Filters()[viewFilter])) << "view, step " << step;
    }
    ASSERT_EQ(shown(table), expected(table, Filters()[filter])) << "step " << step;
  }
}

INSTANTIATE_TEST_SUITE_P(
    TableStoreTest, ViewOrderTest,
    ::testing::Values(TOrderCase{"Text", "Name"}, TOrderCase{"NumberThenText", "Group;Name"},
                      TOrderCase{"MemoThenFloat", "Note;Score"},
                      TOrderCase{"DateTimeThenBoolean", "When;Flag"},
                      TOrderCase{"OneNumber", "Score"}, TOrderCase{"OneDateTime", "When"}),
    [](const ::testing::TestParamInfo<TOrderCase>& info) { return info.param.What; });

// A snapshot carries the order its table kept; a table restored from it orders the records by
// its own index fields all the same, and a snapshot put back after the records changed gives
// the order they had then.
TEST_F(TableStoreTest, RestoredRecordsFollowTheIndexFieldsTheyAreRestoredWith) {
  Table.SetIndexFieldNames("Name");
  for (const auto& [name, group] :
       std::vector<std::pair<QString, qint64>>{{"d", 1}, {"b", 3}, {"a", 2}, {"c", 1}, {"B", 2}})
    Add(name, group);
  struct TCase {
    const char* What;
    const char* Order;  // the index fields the snapshot is restored with
    QStringList Expected;
  };
  const TCase cases[] = {
      {"SameFields", "Name", {"a", "B", "b", "c", "d"}},
      {"OtherFields", "Group;Name", {"c", "d", "a", "B", "b"}},
      {"NoOrder", "", {"d", "b", "a", "c", "B"}},
      {"ThoseFieldsAndMore", "Name;Group", {"a", "B", "b", "c", "d"}},
  };
  for (const TCase& c : cases) {
    TTableStore view;
    TTableStore::TSnapshot shared = Table.Snapshot();
    shared.IndexFieldNames = QString::fromLatin1(c.Order);
    view.Restore(shared);
    QStringList shown;
    for (view.First(); !view.Eof(); view.Next()) shown << view.AsString("Name");
    EXPECT_EQ(shown, c.Expected) << c.What;
  }
  // Put back after the records changed and were reordered.
  const TTableStore::TSnapshot before = Table.Snapshot();
  ASSERT_TRUE(Table.Locate("Name", {"a"}));
  Table.Edit();
  Table.SetValue("Name", QStringLiteral("e"));
  Table.Post();
  ASSERT_TRUE(Table.Locate("Name", {"c"}));
  Table.Delete();
  Add("0", 4);
  Table.Restore(before);
  EXPECT_EQ(Names(), QStringList({"a", "B", "b", "c", "d"}));
  Add("bb", 5);
  EXPECT_EQ(Names(), QStringList({"a", "B", "b", "bb", "c", "d"}));
}

// Hundreds of records read from their file, or put in another order at once, are sorted through
// the ranks of their texts: the order is the one compared field by field (texts without regard
// to case, then by case; null as the empty text; equal records in the order added).
TEST_F(TableStoreTest, ManyRecordsOpenedOrReorderedFollowTheirIndexFields) {
  std::mt19937 random(7);
  const QVariant names[] = {"a", "A", "b", "B", "", QVariant(), "ab", "Ab", "aB", "\u00e5", "Eq1"};
  const QVariant groups[] = {QVariant(), -1, 0, 2};
  const auto pick = [&random](const auto& values) {
    return values[std::uniform_int_distribution<size_t>(0, std::size(values) - 1)(random)];
  };
  std::vector<QVariantMap> records;
  for (int i = 0; i < 600; ++i) {
    Table.Append();
    Table.SetValue("Name", pick(names));
    Table.SetValue("Group", pick(groups));
    Table.SetValue("Note", pick(names));
    Table.Post();
    records.push_back({{"ID", Table.AsInteger("ID")},
                       {"Name", Table.Value("Name")},
                       {"Group", Table.Value("Group")},
                       {"Note", Table.Value("Note")}});
  }
  Table.Close();
  const auto shownIds = [](TTableStore& table) {
    QList<qint64> ids;
    for (table.First(); !table.Eof(); table.Next()) ids << table.AsInteger("ID");
    return ids;
  };
  for (const char* order : {"Name", "Name;Group", "Group;Name", "Note;Name;Group"}) {
    const QStringList fields = QString::fromLatin1(order).split(';');
    std::vector<QVariantMap> sorted = records;
    std::sort(sorted.begin(), sorted.end(), [&](const QVariantMap& a, const QVariantMap& b) {
      return Ordered(a, b, fields) < 0;
    });
    QList<qint64> expected;
    for (const QVariantMap& r : sorted) expected << r["ID"].toLongLong();
    TTableStore opened;
    opened.SetFileName(Path());
    opened.SetIndexFieldNames(QString::fromLatin1(order));
    opened.Open();
    EXPECT_EQ(shownIds(opened), expected) << "opened in the order " << order;
    TTableStore reordered;
    reordered.SetFileName(Path());
    reordered.Open();
    reordered.SetIndexFieldNames(QString::fromLatin1(order));
    EXPECT_EQ(shownIds(reordered), expected) << "reordered by " << order;
  }
}

// A filter by one value after records were deleted, of the table and of a table restored from
// its snapshot, shows the records left that hold the value, whichever records went.
TEST_F(TableStoreTest, FiltersByOneValueAfterDeletionsShowTheRecordsLeft) {
  struct TCase {
    const char* What;
    QStringList Deleted;
    QStringList Expected;  // Group = 1, in the order added
  };
  const TCase cases[] = {
      {"None", {}, {"a", "c", "e", "g"}},
      {"FirstHolder", {"a"}, {"c", "e", "g"}},
      {"OthersBetween", {"b", "d"}, {"a", "c", "e", "g"}},
      {"LastRecord", {"g"}, {"a", "c", "e"}},
      {"Mixed", {"f", "a", "e", "b"}, {"c", "g"}},
  };
  for (const TCase& c : cases) {
    TTableStore table;
    FillOneLetterNames(table, Path(QString::fromLatin1(c.What) + ".cds"), "abcdefg");
    // Both indexes made before the deletions.
    table.SetFilter("[Group] = '1'");
    table.SetFiltered(true);
    table.SetFilter("[Name] = 'b'");
    table.SetFilter(QString());
    for (const QString& name : c.Deleted) {
      ASSERT_TRUE(table.Locate("Name", {name})) << c.What;
      table.Delete();
    }
    TTableStore view;
    TTableStore::TSnapshot shared = table.Snapshot();
    shared.Filter = "[Group] = '1'";
    view.SetFiltered(true);
    view.Restore(shared);
    table.SetFilter("[Group] = '1'");
    for (TTableStore* t : {&table, &view}) {
      QStringList shown;
      for (t->First(); !t->Eof(); t->Next()) shown << t->AsString("Name");
      EXPECT_EQ(shown, c.Expected) << c.What << (t == &view ? " view" : " table");
    }
    table.SetFilter("[Name] = 'b'");
    EXPECT_EQ(table.RecordCount(), c.Deleted.contains("b") ? 0 : 1) << c.What;
  }
}

// Records found and deleted by key, filtered out or not, leave the cursor, the filter and a
// record being edited or inserted as they were; only the record under the cursor moves it on.
TEST_F(TableStoreTest, KeyedReadsAndDeletionsLeaveTheCursorAndThePendingRecordAlone) {
  enum TPending { Browse, Edit, Insert };
  struct TCase {
    const char* What;
    TPending Pending;  // the state of the table on c when the deletion comes
    const char* Field;
    QVariant Value;
    int Deleted;
    const char* After;  // the current record's name afterwards
    QStringList Names;  // every record once the pending one is posted, in order
  };
  const TCase cases[] = {
      {"filtered out", Browse, "Group", 2, 2, "c", {"a", "c", "e"}},
      {"filtered out while edited", Edit, "Group", 2, 2, "typed", {"a", "typed", "e"}},
      {"filtered out while inserting", Insert, "Group", 2, 2, "new", {"a", "c", "e", "new"}},
      {"shown before the cursor", Edit, "Name", "a", 1, "typed", {"b", "typed", "d", "e"}},
      {"the current record", Edit, "Name", "c", 1, "e", {"a", "b", "d", "e"}},
      {"the cursor's record while inserting",
       Insert,
       "Name",
       "c",
       1,
       "new",
       {"a", "b", "d", "e", "new"}},
      {"none", Edit, "Name", "zz", 0, "typed", {"a", "b", "typed", "d", "e"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    TTableStore table;
    FillOneLetterNames(table, Path(QStringLiteral("keyed.cds")), "abcde");
    table.SetFilter("[Group] = '1'");
    table.SetFiltered(true);
    ASSERT_TRUE(table.Locate("Name", {QStringLiteral("c")}));
    if (c.Pending == Edit) {
      table.Edit();
      table.SetValue("Name", QStringLiteral("typed"));
    } else if (c.Pending == Insert) {
      table.Append();
      table.SetValue("Name", QStringLiteral("new"));
      table.SetValue("Group", 1);
    }
    // A keyed read finds a record the filter hides and moves nothing.
    const std::optional<QVariant> group = table.ValueWhere("Name", QStringLiteral("d"), "Group");
    ASSERT_TRUE(group.has_value());
    EXPECT_EQ(group->toLongLong(), 2);
    EXPECT_FALSE(table.ValueWhere("Name", QStringLiteral("zz"), "Group").has_value());
    EXPECT_EQ(table.AsString("Name"), c.Pending == Browse ? "c"
                                      : c.Pending == Edit ? "typed"
                                                          : "new");
    const int changes = table.ChangeCount();
    EXPECT_EQ(table.DeleteWhere(c.Field, c.Value), c.Deleted);
    EXPECT_EQ(table.ChangeCount(), changes + c.Deleted);
    EXPECT_EQ(table.Filter(), QStringLiteral("[Group] = '1'"));
    EXPECT_EQ(table.AsString("Name"), QString::fromLatin1(c.After));
    // An edit of the record deleted goes with it; any other pending record stays.
    const bool editGone = c.Pending == Edit && c.Value == QVariant("c");
    EXPECT_EQ(table.State(), c.Pending == Insert              ? TDataSetState::dsInsert
                             : c.Pending == Edit && !editGone ? TDataSetState::dsEdit
                                                              : TDataSetState::dsBrowse);
    table.CheckBrowseMode();
    table.SetFilter(QString());
    QStringList names;
    for (table.First(); !table.Eof(); table.Next()) names << table.AsString("Name");
    EXPECT_EQ(names, c.Names);
  }
}

// Records read by key, filtered out or not, as stored: a pending edit or insert is not among
// them, letter case counts as asked, and the cursor and filter stay.
TEST_F(TableStoreTest, RecordsReadByKeyAreTheStoredOnesPastTheFilter) {
  TTableStore table;
  FillOneLetterNames(table, Path(QStringLiteral("records.cds")), "abcdB");
  table.SetFilter("[Group] = '1'");
  table.SetFiltered(true);
  ASSERT_TRUE(table.Locate("Name", {QStringLiteral("c")}));
  table.Edit();
  table.SetValue("Name", QStringLiteral("b"));  // typed, not posted
  struct TCase {
    const char* Key;
    Qt::CaseSensitivity Case;
    int Limit;
    QList<QVariantList> Found;  // {ID, Group} of each record found
  };
  const TCase cases[] = {
      {"b", Qt::CaseSensitive, -1, {{2, 2}}},
      {"b", Qt::CaseInsensitive, -1, {{2, 2}, {5, 2}}},
      {"b", Qt::CaseInsensitive, 1, {{2, 2}}},
      {"c", Qt::CaseSensitive, -1, {{3, 1}}},  // as stored: the typed name is not
      {"z", Qt::CaseInsensitive, -1, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Key) + (c.Case == Qt::CaseSensitive ? " exact" : " any case") +
                 " limit " + std::to_string(c.Limit));
    const auto found =
        table.RecordsWhere("Name", QString::fromLatin1(c.Key), {"ID", "Group"}, c.Case, c.Limit);
    EXPECT_EQ(QList<QVariantList>(found.begin(), found.end()), c.Found);
  }
  EXPECT_EQ(table.State(), TDataSetState::dsEdit);
  EXPECT_EQ(table.AsString("Name"), QStringLiteral("b"));
  EXPECT_EQ(table.Filter(), QStringLiteral("[Group] = '1'"));
  table.Post();
  EXPECT_EQ(table.RecordsWhere("Name", QStringLiteral("b"), {"ID"}).size(), 2u);
}

// A value replaced by key, in records the filter hides or shows, leaves the cursor on its record
// and a pending edit or insert pending; an edit of a changed record posts the new value.
TEST_F(TableStoreTest, ReplacingByKeyLeavesTheCursorAndThePendingRecordAlone) {
  enum TPending { Browse, Edit, Insert };
  struct TCase {
    const char* What;
    TPending Pending;  // the state of the table on c when the replacement comes
    qint64 Group;      // the records of this group named `From` are renamed "x"
    const char* From;
    int Replaced;
    const char* After;  // the current record's name afterwards
    QStringList Names;  // every record once the pending one is posted, in order
  };
  const TCase cases[] = {
      {"filtered out", Browse, 2, "d", 1, "c", {"a", "b", "c", "e", "x"}},
      {"filtered out while inserting", Insert, 2, "b", 1, "new", {"a", "c", "d", "e", "new", "x"}},
      {"the edited record", Edit, 1, "c", 1, "x", {"a", "b", "d", "e", "x"}},
      {"another group's name", Edit, 2, "c", 0, "c", {"a", "b", "c", "d", "e"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    TTableStore table;
    FillOneLetterNames(table, Path(QStringLiteral("replace.cds")), "abcde");
    table.SetIndexFieldNames("Name");
    table.SetFilter("[Group] = '1'");
    table.SetFiltered(true);
    ASSERT_TRUE(table.Locate("Name", {QStringLiteral("c")}));
    if (c.Pending == Edit) {
      table.Edit();
      table.SetValue("Score", 7);
    } else if (c.Pending == Insert) {
      table.Append();
      table.SetValue("Name", QStringLiteral("new"));
      table.SetValue("Group", 1);
    }
    const int changes = table.ChangeCount();
    EXPECT_EQ(table.ReplaceWhere("Group", c.Group, "Name", QString::fromLatin1(c.From),
                                 QStringLiteral("x")),
              c.Replaced);
    EXPECT_EQ(table.ChangeCount(), changes + (c.Replaced > 0 ? 1 : 0));
    EXPECT_EQ(table.Filter(), QStringLiteral("[Group] = '1'"));
    EXPECT_EQ(table.State(), c.Pending == Insert ? TDataSetState::dsInsert
                             : c.Pending == Edit ? TDataSetState::dsEdit
                                                 : TDataSetState::dsBrowse);
    EXPECT_EQ(table.AsString("Name"), QString::fromLatin1(c.After));
    table.Post();
    EXPECT_EQ(table.AsString("Name"), QString::fromLatin1(c.After));  // posted as it showed
    table.SetFilter(QString());
    QStringList names;
    for (table.First(); !table.Eof(); table.Next()) names << table.AsString("Name");
    EXPECT_EQ(names, c.Names);
    // The replaced records are found under their new value.
    EXPECT_EQ(table.ValueWhere("Name", QStringLiteral("x"), "Group").has_value(), c.Replaced > 0);
  }
}

// Values that trade places in one replacement each land once; the records changed take the
// stamp given, the others keep theirs.
TEST_F(TableStoreTest, ValuesReplacedTogetherTradePlacesAndTakeTheStamp) {
  TTableStore table;
  FillOneLetterNames(table, Path(QStringLiteral("trade.cds")), "abcd");
  ASSERT_TRUE(table.Locate("Name", {QStringLiteral("d")}));
  EXPECT_EQ(table.ReplaceWhere("Group", 2, "Name",
                               {{QStringLiteral("b"), QStringLiteral("d")},
                                {QStringLiteral("d"), QStringLiteral("b")},
                                {QStringLiteral("a"), QStringLiteral("z")}},
                               {{"Score", 9}}),
            2);
  EXPECT_EQ(table.AsString("Name"), QStringLiteral("b"));  // the cursor stays on its record
  QStringList names, scores;
  for (table.First(); !table.Eof(); table.Next()) {
    names << table.AsString("Name");
    scores << table.AsString("Score");
  }
  EXPECT_EQ(names, QStringList({"a", "d", "c", "b"}));
  EXPECT_EQ(scores, QStringList({"", "9", "", "9"}));
}

TEST_F(TableStoreTest, SaveIntoAMissingFolderFailsWithoutLeavingAFile) {
  Add("a", 1);
  const QString target = FDir.filePath("no/such/folder/t.cds");
  EXPECT_THROW(Table.SaveToFile(target), EInOutError);
  EXPECT_FALSE(QFile::exists(target));
}

}  // namespace
}  // namespace quillfer
