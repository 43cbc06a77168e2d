/*
 * Tests that TEquationLibrary, an item model over the equation header table, follows each change
 * to that table with the narrowest signal: one insert for a new record, one change per edited row,
 * one removal per deletion, and a full reset only when the table is restored, closed, reopened or
 * changed while its signals were held. The fixture makes an empty header table in a temporary
 * folder, and Add appends and posts one record to it. TSignals counts what the model emits.
 * TEquationOrder, a proxy over the library, is checked to sort, filter by group and search the way
 * the header table itself orders its records.
 */
#include "app/core/equations/equation_library.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "app/core/equations/record_layouts.h"
#include "app/platform/table_store.h"

namespace quillfer {
namespace {

using namespace records;

// What the library told its views, counted per kind.
struct TSignals {
  // Counts per signal kind. ChangedRows gets every row of each dataChanged range, so one signal
  // over rows 0 to 2 adds 0, 1 and 2, while two single-row signals add only their own rows.
  int Inserted = 0, Removed = 0, Changed = 0, Reset = 0, Moved = 0;
  QList<int> ChangedRows;
  void Listen(QAbstractItemModel& model) {
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, [this] { ++Inserted; });
    QObject::connect(&model, &QAbstractItemModel::rowsRemoved, [this] { ++Removed; });
    QObject::connect(&model, &QAbstractItemModel::modelReset, [this] { ++Reset; });
    QObject::connect(&model, &QAbstractItemModel::rowsMoved, [this] { ++Moved; });
    QObject::connect(&model, &QAbstractItemModel::dataChanged,
                     [this](const QModelIndex& from, const QModelIndex& to) {
                       ++Changed;
                       for (int r = from.row(); r <= to.row(); ++r) ChangedRows << r;
                     });
  }
};

class EquationLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(FDir.isValid());
    // The header table must have its fields and file before CreateDataSet, and its index is set
    // last, on the created data set.
    Header.SetFieldDefs(Header::Fields());
    Header.SetFileName(FDir.filePath(Header::File));
    Header.CreateDataSet();
    Header.SetIndexFieldNames(Header::Index);
  }
  // Returns the ID of the new record, read from the current record once Post has stored it.
  qint64 Add(const QString& name, const QString& group = QString(),
             const QString& created = QString()) {
    Header.Append();
    Header.SetValue(Header::FileName, name);
    Header.SetValue(Header::GroupName, group);
    Header.SetValue(Header::DateCreated, created);
    Header.SetValue(Header::Equation, name + QStringLiteral(" = 1"));
    Header.Post();
    return Header.AsInteger(Header::ID);
  }
  // Reads column 0 row by row, so it serves both the library and an order proxy over it.
  static QStringList Names(const QAbstractItemModel& model) {
    QStringList names;
    for (int r = 0; r < model.rowCount(); ++r) names << model.index(r, 0).data().toString();
    return names;
  }
  // The names the header table shows in its own order and filter, read by walking it.
  QStringList TableNames() {
    QStringList names;
    for (Header.First(); !Header.Eof(); Header.Next()) names << Header.AsString(Header::FileName);
    return names;
  }

  QTemporaryDir FDir;
  TTableStore Header;
};

TEST_F(EquationLibraryTest, SaveOfANewEquationIsOneInsertAndOfAnOldOneOneChangeOfItsRow) {
  Add("Beta");
  Add("Alpha");
  TEquationLibrary library(Header);
  TSignals s;
  s.Listen(library);
  const qint64 gamma = Add("Gamma");
  EXPECT_EQ(s.Inserted, 1);
  EXPECT_EQ(s.Reset, 0);
  // Gamma is row 2: the library keeps rows in the order they were added (Beta, Alpha, Gamma), not
  // by name.
  EXPECT_EQ(library.IDAt(2), gamma);
  ASSERT_TRUE(Header.Locate(Header::ID, {library.IDAt(0)}));  // Beta
  Header.Edit();
  Header.SetValue(Header::FileName, QStringLiteral("Delta"));
  Header.SetValue(Header::FileDesc, QStringLiteral("renamed"));
  Header.Post();
  EXPECT_EQ(s.Changed, 1);
  EXPECT_EQ(s.ChangedRows, QList<int>{0});
  EXPECT_EQ(s.Inserted, 1);
  EXPECT_EQ(Names(library), (QStringList{"Delta", "Alpha", "Gamma"}));
  EXPECT_EQ(library.index(0).data(TEquationLibrary::DescriptionRole).toString(), "renamed");
  // A post that changes nothing tells nothing.
  Header.Edit();
  Header.Post();
  EXPECT_EQ(s.Changed, 1);
}

TEST_F(EquationLibraryTest, DeletionOfTheCurrentOrAnotherEquationIsOneRemovalOfItsRow) {
  const qint64 a = Add("A");
  const qint64 b = Add("B");
  const qint64 c = Add("C");
  TEquationLibrary library(Header);
  TSignals s;
  s.Listen(library);
  ASSERT_TRUE(Header.Locate(Header::ID, {c}));
  // The cursor is on C while B is deleted by key, and it stays on C afterwards.
  EXPECT_EQ(Header.DeleteWhere(Header::ID, b), 1);  // another equation, by key
  EXPECT_EQ(s.Removed, 1);
  EXPECT_EQ(Header.AsInteger(Header::ID), c);
  ASSERT_TRUE(Header.Locate(Header::ID, {a}));
  Header.Delete();
  EXPECT_EQ(s.Removed, 2);
  EXPECT_EQ(s.Reset, 0);
  EXPECT_EQ(Names(library), QStringList{"C"});
  EXPECT_EQ(library.RowOf(c), 0);
  EXPECT_EQ(library.RowOf(a), -1);
}

TEST_F(EquationLibraryTest, KeyedRenameOfAGroupChangesEachRowItTouches) {
  Add("A", "G1");
  Add("B", "G2");
  Add("C", "G1");
  TEquationLibrary library(Header);
  TSignals s;
  s.Listen(library);
  EXPECT_EQ(Header.ReplaceWhere(Header::GroupName, "G1", Header::GroupName, "G1", "G3"), 2);
  // A and C are rows 0 and 2, and the result has no row 1, so each touched row gets its own change
  // and the rows are not merged into one range.
  EXPECT_EQ(s.ChangedRows, (QList<int>{0, 2}));
  EXPECT_EQ(library.index(2).data(TEquationLibrary::GroupRole).toString(), "G3");
}

TEST_F(EquationLibraryTest, RestoreOrReopenReadsEveryRecordAnewInOneReset) {
  Add("A");
  // The snapshot holds only A and is taken before the library exists, so restoring it drops B.
  const TTableStore::TSnapshot before = Header.Snapshot();
  TEquationLibrary library(Header);
  Add("B");
  TSignals s;
  s.Listen(library);
  Header.Restore(before);
  EXPECT_EQ(s.Reset, 1);
  EXPECT_EQ(Names(library), QStringList{"A"});
  Header.Close();
  EXPECT_EQ(library.rowCount(), 0);
  Header.Open();
  // Close and Open each reset once, taking the count from 1 to 3. After Close the model is empty.
  EXPECT_EQ(s.Reset, 3);
  EXPECT_EQ(Names(library), QStringList{"A"});
}

TEST_F(EquationLibraryTest, ChangesMadeWhileTheTableHeldItsSignalsAreReadAtItsNextChange) {
  Add("A");
  TEquationLibrary library(Header);
  {
    // While the blocker lives the library hears nothing of B. The next signal the table sends,
    // from First, makes it read every record in one reset, and Last adds no second reset.
    const QSignalBlocker held(Header);
    Add("B");
  }
  TSignals s;
  s.Listen(library);
  Header.First();
  EXPECT_EQ(s.Reset, 1);
  EXPECT_EQ(Names(library), (QStringList{"A", "B"}));
  Header.Last();
  EXPECT_EQ(s.Reset, 1) << "a move changes nothing";
}

TEST_F(EquationLibraryTest, ReadingEveryRowMovesNoCursorAndShowsEquationsFilteredOut) {
  Add("C", "G1");
  Add("A", "G2");
  Add("B", "G1");
  // The filter hides A, and the cursor is left on B with an edit that is not posted.
  Header.SetFilter(QStringLiteral("[GroupName] = 'G1'"));
  Header.Last();
  Header.Edit();
  Header.SetValue(Header::FileDesc, QStringLiteral("typed, not saved"));
  const int recNo = Header.RecNo();
  TEquationLibrary library(Header);
  for (int r = 0; r < library.rowCount(); ++r)
    for (int role = TEquationLibrary::IDRole; role <= TEquationLibrary::DateCreatedRole; ++role)
      library.index(r).data(role);
  // The library still lists A, although the filter hides it. Row 2 (B) shows an empty description
  // because the typed value was never posted.
  EXPECT_EQ(Names(library), (QStringList{"C", "A", "B"}));
  EXPECT_EQ(library.index(2).data(TEquationLibrary::DescriptionRole).toString(), "");
  EXPECT_EQ(Header.RecNo(), recNo);
  EXPECT_EQ(Header.State(), TDataSetState::dsEdit);
  EXPECT_EQ(Header.AsString(Header::FileDesc), "typed, not saved");
}

TEST_F(EquationLibraryTest, EachOrderListsTheEquationsAsTheHeaderTableOrdersThem) {
  // Names and groups that differ in letter case only, equal dates and groups: ties keep the
  // order the equations were added in.
  Add("banana", "beta", "20240102000000");
  Add("Apple", "Alpha", "20240101000000");
  Add("apple", "alpha", "20240102000000");
  // Under Name, Banana (added fourth) still comes before banana (added first), as the last check
  // shows.
  Add("Banana", "Beta", "20230101000000");
  Add("cherry", "alpha", "20240101000000");
  TEquationLibrary library(Header);
  TEquationOrder order;
  order.setSourceModel(&library);
  const std::pair<TEquationOrder::TBy, QLatin1String> orders[] = {
      {TEquationOrder::TBy::Name, Header::FileName},
      {TEquationOrder::TBy::DateCreated, Header::DateCreated},
      {TEquationOrder::TBy::ID, Header::ID},
      {TEquationOrder::TBy::Group, Header::GroupName}};
  for (const auto& [by, field] : orders) {
    order.SetOrder(by);
    // Each proxy order is compared with the header table after its index is switched to the
    // matching field.
    Header.SetIndexFieldNames(field);
    EXPECT_EQ(Names(order), TableNames()) << field.data();
  }
  order.SetOrder(TEquationOrder::TBy::Name);
  EXPECT_EQ(Names(order), (QStringList{"Apple", "apple", "Banana", "banana", "cherry"}));
}

TEST_F(EquationLibraryTest, AGroupShowsItsOwnAndASaveIntoItAddsTheEquationAtItsPlace) {
  Add("Cone", "Solids");
  Add("Area", "Plane");
  Add("Ball", "Solids");
  TEquationLibrary library(Header);
  TEquationOrder order;
  order.setSourceModel(&library);
  order.SetOrder(TEquationOrder::TBy::Group);
  order.SetGroup(QStringLiteral("Solids"));
  // Within one group, Cone and Ball keep the order they were added in.
  EXPECT_EQ(Names(order), (QStringList{"Cone", "Ball"}));
  order.SetOrder(TEquationOrder::TBy::Name);
  EXPECT_EQ(Names(order), (QStringList{"Ball", "Cone"}));
  ASSERT_TRUE(Header.Locate(Header::FileName, {"Area"}));
  Header.Edit();
  Header.SetValue(Header::GroupName, QStringLiteral("Solids"));
  Header.Post();
  // Moving Area into Solids puts it at its place by name, and renaming Ball to Dome moves it to
  // the end.
  EXPECT_EQ(Names(order), (QStringList{"Area", "Ball", "Cone"}));
  ASSERT_TRUE(Header.Locate(Header::FileName, {"Ball"}));
  Header.Edit();
  Header.SetValue(Header::FileName, QStringLiteral("Dome"));
  Header.Post();
  EXPECT_EQ(Names(order), (QStringList{"Area", "Cone", "Dome"}));
  order.SetGroup(QString());
  EXPECT_EQ(order.rowCount(), 3);
  // The cursor is still on Dome after the Post. With no group set, Dome is row 2 of Area, Cone,
  // Dome.
  EXPECT_EQ(order.RowOf(Header.AsInteger(Header::ID)), 2);
}

TEST_F(EquationLibraryTest, SearchFindsTheFirstNameAtOrAfterTheText) {
  Add("Base");
  Add("Area");
  Add("Arc");
  TEquationLibrary library(Header);
  TEquationOrder order;
  order.setSourceModel(&library);
  // The names sort as Arc, Area, Base. "arEA" finds Area at row 1 regardless of letter case, and
  // "Zed" gives 3, the row count, one past the end.
  const std::pair<const char*, int> cases[] = {{"Ar", 0}, {"arEA", 1}, {"B", 2}, {"Zed", 3}};
  for (const auto& [text, row] : cases)
    EXPECT_EQ(order.FirstAtOrAfter(QString::fromLatin1(text)), row) << text;
}

}  // namespace
}  // namespace quillfer
