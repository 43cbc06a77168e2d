// A data table damaged in one place shows the rows that still read, in the same words whether its
// folder can be written (the repair is stored there and the damaged file set aside) or not (the
// rows are shown for this run only and nothing is written). A read-only folder showed no row of
// such a table, and named the same damage otherwise than a writable one.
#include <unistd.h>

#include <QDir>
#include <QRegularExpression>
#include <QTableView>
#include <QToolButton>
#include <iostream>

#include "app/core/workspace/damaged_file.h"
#include "app/core/workspace/record_file_repair.h"
#include "app/gui/equations_tab/record_navigator.h"
#include "app/gui/main_window/main_window.h"
#include "app/platform/file_commit.h"
#include "app/platform/table_file_format.h"
#include "child_process_support.h"
#include "current_equation_support.h"
#include "data_tab_support.h"
#include "drivers/data_tab_driver.h"
#include "drivers/equations_tab_driver.h"
#include "records_test_support.h"

namespace quillfer {
namespace {

using namespace records;

// The table of the equation Area in the working folder.
QString AreaTable() { return QDir::currentPath() + "/Files/Area.cds"; }

// What a start showed of the damaged table: the messages naming it and its rows on the Data tab,
// each by its length.
struct TSeen {
  QStringList Messages;
  QStringList Lengths;
};

class DamagedDataTableTest : public CurrentEquationFixture {
 protected:
  // Area (length, width) with five rows, lengths 10 to 50, in the data folder Files; the table
  // has the columns given.
  void WriteArea(const QStringList& columns = {"length", "width"}) {
    Write({EquationRecord(1, "Area", "length*width", 6)},
          {VariableRecord(1, "Area", "length", 2), VariableRecord(1, "Area", "width", 3)}, {},
          {{Options::StrtEquation, "Area"}});
    ASSERT_TRUE(QDir().mkpath(Path("Files")));
    QList<QVariantMap> rows;
    for (int l = 10; l <= 50; l += 10) {
      rows << QVariantMap{{"length", l}};
      if (columns.contains("width")) rows.back()["width"] = 1.0;
    }
    WriteTable(Path("Files/Area.cds"), DataTable::Fields(columns), rows);
  }

  // The Data tab's column of the variable; -1 when the tab shows none.
  int Column(const QString& name) {
    QAbstractItemModel* grid = DataTab(*Window).StrGrid2()->model();
    for (int c = 0; c < grid->columnCount(); ++c)
      if (grid->headerData(c, Qt::Horizontal).toString() == name) return c;
    return -1;
  }

  // Starts, looks at the Data tab and goes back, saying nothing more.
  TSeen StartAndLook() {
    Restart();
    TSeen seen;
    for (const auto& s : TakeDialogs())
      if (s.Text.contains(QDir::toNativeSeparators(AreaTable()))) seen.Messages << s.Text;
    ClickTab(1);
    QAbstractItemModel* grid = DataTab(*Window).StrGrid2()->model();
    const int length = Column("length");
    for (int r = 0; length >= 0 && r < grid->rowCount(); ++r)
      seen.Lengths << grid->index(r, length).data().toString();
    ClickTab(0);
    const auto after = TakeDialogs();
    EXPECT_TRUE(after.empty()) << after.front().Text.toStdString();
    return seen;
  }
};

// The child's part of the test below, where the working folder cannot be written: what it sees
// is printed for the parent to check.
TEST_F(DamagedDataTableTest, ChildLooksAtTheDamagedTable) {
  if (!EnterChildFolder()) GTEST_SKIP() << "run on a read-only folder only";
  const TSeen seen = StartAndLook();
  for (const QString& m : seen.Messages) std::cout << "MESSAGE: " << m.toStdString() << "\n";
  std::cout << "LENGTHS: " << seen.Lengths.join(',').toStdString() << "\n";
  CloseWindow();
  EXPECT_TRUE(TakeDialogs().empty()) << "closing writes nothing";
}

// The child's part of the test below: the rows of a damaged table shown where its folder cannot
// be written are edited. The write is refused as any in such a folder, the edit stays shown, and
// Quit asks before it leaves without it.
TEST_F(DamagedDataTableTest, ChildIsRefusedAnEditOfTheRowsShown) {
  if (!EnterChildFolder()) GTEST_SKIP() << "run on a read-only folder only";
  TQuillfer1& w = Restart();
  TakeDialogs();  // the folder's and the table's words, checked by the test above
  // It has no column for the equation's width: the adjustment is refused, the table shown as it
  // was.
  Dialogs.Answers.push_back(TModalResult::mrYes);
  ClickTab(1);
  const auto adjusted = TakeDialogs();
  Dialogs.Answers.clear();
  ASSERT_EQ(adjusted.size(), 2u);
  EXPECT_EQ(adjusted[0].Text, AdjustQuestion("Area"));
  EXPECT_TRUE(adjusted[1].Text.contains("cannot be written to")) << adjusted[1].Text.toStdString();
  EXPECT_LT(Column("width"), 0);
  QTableView* grid = DataTab(w).StrGrid2();
  const int length = Column("length");
  ASSERT_GE(length, 0) << "the rows that read are shown";
  const int rows = grid->model()->rowCount();
  struct TStep {
    const char* Name;
    std::function<void()> Act;
  };
  const std::vector<TStep> steps = {
      {"a row typed into and left",
       [&] {
         grid_input::TypeIntoCell(grid, 0, length, "9");
         grid_input::ClickCell(grid, 1, length);
       }},
      {"a row inserted and posted",
       [&] {
         QTest::mouseClick(DataTab(w).BindNavigator1()->Button(TNavigateBtn::nbInsert),
                           Qt::LeftButton);
         grid_input::TypeIntoCell(grid, rows, length, "70");
         QTest::mouseClick(DataTab(w).BindNavigator1()->Button(TNavigateBtn::nbPost),
                           Qt::LeftButton);
       }},
  };
  for (const TStep& step : steps) {
    SCOPED_TRACE(step.Name);
    step.Act();
    QApplication::processEvents();
    const auto shown = TakeDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].Text.contains("cannot be written to")) << shown[0].Text.toStdString();
    EXPECT_TRUE(shown[0].Text.contains(QDir::toNativeSeparators(AreaTable())))
        << shown[0].Text.toStdString();
  }
  EXPECT_EQ(grid->model()->index(0, length).data().toString(), "9") << "the edit stays";
  ASSERT_EQ(grid->model()->rowCount(), rows + 1);
  EXPECT_EQ(grid->model()->index(rows, length).data().toString(), "70");
  // Quit asks; Yes leaves without the edits, and nothing is tried once the window is gone.
  Dialogs.Answers.push_back(TModalResult::mrYes);
  Press(EquationsTab(w).QuitBtn());
  ASSERT_EQ(TakeDialogs().size(), 1u);
  EXPECT_FALSE(w.isVisible());
  CloseWindow();
  EXPECT_TRUE(TakeDialogs().empty());
}

// Runs the child test where the working folder cannot be written, checking that it left every
// file as it was; its output, empty when no read-only folder can be made here.
QString RunKeepingEveryFile(const char* child, const QString& folder) {
  const QMap<QString, QByteArray> before = FileBytesBelow(folder);
  const QString output = RunChildTestOnReadOnlyFolder(QString::fromLatin1(child), folder, folder);
  if (!output.isEmpty()) {
    EXPECT_EQ(FileBytesBelow(folder), before) << "no file set aside, repaired or added";
  }
  return output;
}

enum class TDamage { HeadBit, Record3, Seal, CutInRecord4 };

struct TCase {
  const char* Name;
  TDamage Damage;
  const char* Reason;  // in the message, between its brackets
  QStringList Lengths;
  int Lost;  // records that could not be read
  // Cut among the records: changes saved after them may have gone with the cut.
  bool ChangesCut = false;
};

void PrintTo(const TCase& c, std::ostream* os) { *os << c.Name; }

// Damages the table where the case says.
void Damage(const QString& table, TDamage damage) {
  QByteArray bytes = FileBytes(table);
  QList<qint64> starts;  // where record n + 1 begins; the last: where the records end
  {
    TTableFileReader reader(table);
    QVector<QVariant> values;
    for (starts << reader.RecordAt(); reader.Next(values);) starts << reader.RecordAt();
  }
  const auto flip = [&bytes](qint64 at) { bytes[at] = static_cast<char>(bytes[at] ^ 0x10); };
  switch (damage) {
    case TDamage::HeadBit:
      flip(bytes.indexOf(QByteArray("\0l\0e\0n\0g\0t\0h", 12)) + 3);
      break;
    case TDamage::Record3:
      flip(starts[2] + 5);
      break;
    case TDamage::Seal:  // one of its keys: a run's end or hash
      flip(starts.back() + 4 + 8 + 4 + 4 + 8 * 7 + 3);
      break;
    case TDamage::CutInRecord4:
      bytes.truncate((starts[3] + starts[4]) / 2);
      break;
  }
  QFile file(table);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(file.write(bytes), bytes.size());
}

class DamagedDataTableCaseTest : public DamagedDataTableTest,
                                 public ::testing::WithParamInterface<TCase> {};

TEST_P(DamagedDataTableCaseTest, TheRowsThatReadAreShownInTheSameWordsWhereverTheTableLies) {
  const TCase& c = GetParam();
  WriteArea();
  const QString table = AreaTable();
  Damage(table, c.Damage);
  const QString file = QDir::toNativeSeparators(table);
  const QString cannot = QStringLiteral("The file \"%1\" cannot be read (%2). ")
                             .arg(file, QString::fromLatin1(c.Reason));
  const QString lost = QStringLiteral("%1 of its records could not be read").arg(c.Lost);
  const QString tail = c.ChangesCut ? QStringLiteral(
                                          " Changes saved after its records, if there were any, "
                                          "were cut off with them and are lost too.")
                                    : QString();

  // Where nothing can be written: the rows are shown, the file stays as it is.
  const QString output =
      RunKeepingEveryFile("DamagedDataTableTest.ChildLooksAtTheDamagedTable", Path(""));
  if (!output.isEmpty()) {
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
    const QStringList messages = output.split('\n').filter(QRegularExpression("^MESSAGE: "));
    ASSERT_EQ(messages.size(), 1) << output.toStdString();
    const QString& said = messages[0];
    EXPECT_TRUE(said.startsWith("MESSAGE: " + cannot +
                                "It could not be set aside or replaced, because its folder cannot "
                                "be written: it was left as it is. "))
        << said.toStdString();
    EXPECT_TRUE(
        said.endsWith((c.Lost == 0 ? QStringLiteral("Every one of its records was found whole")
                                   : lost + "; every other record was found") +
                      " and is shown, for this run only: the repair could not be stored." + tail))
        << said.toStdString();
    EXPECT_TRUE(output.contains("\nLENGTHS: " + c.Lengths.join(',') + "\n"))
        << output.toStdString();
  }

  // Where it can: the same rows and the same words, the repair stored.
  const QByteArray damaged = FileBytes(table);
  const TSeen seen = StartAndLook();
  ASSERT_EQ(seen.Messages.size(), 1);
  EXPECT_TRUE(seen.Messages[0].startsWith(cannot + "It was kept as \"Area.cds.damaged\". "))
      << seen.Messages[0].toStdString();
  EXPECT_TRUE(seen.Messages[0].contains(
      c.Lost == 0 ? QStringLiteral("Every one of its records was found whole and kept")
                  : lost + QStringLiteral(" and %1 lost; every other record was kept")
                               .arg(QLatin1String(c.Lost == 1 ? "is" : "are"))))
      << seen.Messages[0].toStdString();
  EXPECT_TRUE(seen.Messages[0].endsWith(")." + tail)) << seen.Messages[0].toStdString();
  EXPECT_EQ(seen.Lengths, c.Lengths);
  EXPECT_EQ(FileBytes(table + ".damaged"), damaged);
  CloseWindow();
  EXPECT_TRUE(StartAndLook().Messages.isEmpty()) << "the repair was stored";
  if (output.isEmpty()) GTEST_SKIP() << "no read-only folder can be made here";
}

INSTANTIATE_TEST_SUITE_P(
    Damages, DamagedDataTableCaseTest,
    ::testing::Values(
        TCase{"Head", TDamage::HeadBit, DamagedHeadReason, {"10", "20", "30", "40", "50"}, 0},
        TCase{"Record",
              TDamage::Record3,
              "its records do not match the check saved with them",
              {"10", "20", "40", "50"},
              1},
        TCase{"Seal", TDamage::Seal, DamagedCheckReason, {"10", "20", "30", "40", "50"}, 0},
        TCase{"CutShort", TDamage::CutInRecord4, "it is cut short", {"10", "20", "30"}, 2, true}),
    [](const ::testing::TestParamInfo<TCase>& info) { return info.param.Name; });

// A table repaired at a start is sealed as every table the program writes: a byte damaged later
// in a row it kept is found at the next start and costs that row. The repair was written without
// its check, and such damage was read as data without a word.
TEST_F(DamagedDataTableTest, LaterDamageInARepairedTableIsFoundAtTheNextStart) {
  WriteArea();
  Damage(AreaTable(), TDamage::Record3);
  ASSERT_EQ(StartAndLook().Lengths, QStringList({"10", "20", "40", "50"}));
  CloseWindow();
  Damage(AreaTable(), TDamage::Record3);  // the row of length 40 now
  const TSeen seen = StartAndLook();
  ASSERT_EQ(seen.Messages.size(), 1) << "the damage was read as data";
  EXPECT_TRUE(seen.Messages[0].contains("(its records do not match the check saved with them)") &&
              seen.Messages[0].contains("1 of its records could not be read and is lost"))
      << seen.Messages[0].toStdString();
  EXPECT_EQ(seen.Lengths, QStringList({"10", "20", "50"}));
}

// A damaged table shown where its folder cannot be written is edited: each write is refused in
// words and nothing is written.
TEST_F(DamagedDataTableTest, AnEditOfTheRowsShownWhereNothingCanBeWrittenIsRefused) {
  WriteArea({"length"});
  Damage(AreaTable(), TDamage::Record3);
  const QString output =
      RunKeepingEveryFile("DamagedDataTableTest.ChildIsRefusedAnEditOfTheRowsShown", Path(""));
  if (output.isEmpty()) GTEST_SKIP() << "no read-only folder can be made here";
  EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

const char* const kRepairCrashStep = "QF_REPAIR_CRASH_STEP";

// The child's part of the test below: a start that opens the damaged table and is stopped at the
// step of its repair it is given.
TEST_F(DamagedDataTableTest, ChildIsStoppedInTheRepairOfTheTable) {
  if (!EnterChildFolder()) GTEST_SKIP() << "run by TableRepairCrashTest only";
  const int crashAt = qEnvironmentVariableIntValue(kRepairCrashStep);
  RepairStepHook = [crashAt](int step) {
    if (step == crashAt) _exit(9);
  };
  StartAndLook();
  _exit(0);
}

// A start stopped in the repair of a damaged table lost the rows that read: the table had been
// moved aside before anything took its place, and the next start made a new, empty one without
// a word; stopped a little later, it left the rows unsealed in the table's place, kept silently.
// The next start repairs the table again and says so, keeping one copy of the damaged file.
class TableRepairCrashTest : public DamagedDataTableTest,
                             public ::testing::WithParamInterface<int> {
 protected:
  void TearDown() override {
    RepairStepHook = nullptr;
    DamagedDataTableTest::TearDown();
  }
};

TEST_P(TableRepairCrashTest, TheNextStartRepairsTheTableAgainAndSaysSo) {
  WriteArea();
  Damage(AreaTable(), TDamage::Record3);
  const QByteArray damaged = FileBytes(AreaTable());
  ASSERT_NO_FATAL_FAILURE(
      RunChildTest(QStringLiteral("DamagedDataTableTest.ChildIsStoppedInTheRepairOfTheTable"),
                   Path(""), {{kRepairCrashStep, QString::number(GetParam())}}));

  const TSeen seen = StartAndLook();
  ASSERT_EQ(seen.Messages.size(), 1) << "the repair was not told";
  EXPECT_TRUE(
      seen.Messages[0].contains("It was kept as \"Area.cds.damaged\". 1 of its records "
                                "could not be read and is lost"))
      << seen.Messages[0].toStdString();
  EXPECT_EQ(seen.Lengths, QStringList({"10", "20", "40", "50"}));
  EXPECT_EQ(FileBytes(AreaTable() + ".damaged"), damaged);
  EXPECT_EQ(QDir(Path("Files")).entryList(QDir::Files),
            QStringList({"Area.cds", "Area.cds.damaged"}))
      << "one copy of the damaged table, and nothing half written";
  CloseWindow();
  // Sealed: the next start reads it whole, and a byte damaged in it now is found.
  EXPECT_TRUE(StartAndLook().Messages.isEmpty()) << "the repair was stored";
  CloseWindow();
  Damage(AreaTable(), TDamage::Record3);
  EXPECT_EQ(StartAndLook().Lengths, QStringList({"10", "20", "50"}));
}

INSTANTIATE_TEST_SUITE_P(Steps, TableRepairCrashTest, ::testing::Values(0, 1));

// The child's part of the test below: a start stopped while it tells the repair of a table of
// which nothing reads, before the user has answered and before the new table is written.
TEST_F(DamagedDataTableTest, ChildIsStoppedWhileTheNewTableIsTold) {
  if (!EnterChildFolder()) GTEST_SKIP() << "run by DamagedDataTableTest only";
  Dialogs.WhileShown = [](const QString& text) {
    if (text.contains(QDir::toNativeSeparators(AreaTable()))) _exit(9);
  };
  Restart();
  _exit(0);
}

// A start stopped while it told that a new table was made for a table of which nothing reads had
// already removed the damaged file: the next start made an empty table without a word. The damaged
// file keeps its place until the new table is written over it, so the next start tells the same
// repair, keeping the one copy.
TEST_F(DamagedDataTableTest, AStartStoppedWhileItToldTheNewTableTellsItAgain) {
  WriteArea();
  const QByteArray damaged("not a table at all");
  {
    QFile file(AreaTable());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(damaged), damaged.size());
  }
  ASSERT_NO_FATAL_FAILURE(RunChildTest(
      QStringLiteral("DamagedDataTableTest.ChildIsStoppedWhileTheNewTableIsTold"), Path(""), {}));

  const TSeen seen = StartAndLook();
  ASSERT_EQ(seen.Messages.size(), 1) << "the new table was made without a word";
  EXPECT_TRUE(seen.Messages[0].endsWith(
      "It was kept as \"Area.cds.damaged\". A new, empty data table was made for the equation "
      "\"Area\"."))
      << seen.Messages[0].toStdString();
  EXPECT_EQ(seen.Lengths, QStringList({"2"})) << "the new table holds the equation's row";
  EXPECT_EQ(FileBytes(AreaTable() + ".damaged"), damaged);
  EXPECT_EQ(QDir(Path("Files")).entryList(QDir::Files),
            QStringList({"Area.cds", "Area.cds.damaged"}));
  CloseWindow();
  EXPECT_TRUE(StartAndLook().Messages.isEmpty()) << "the new table was stored";
}

// The child's part of the test below: the Save of a new equation whose name has a table of which
// nothing reads, stopped before its commit puts anything in place.
TEST_F(DamagedDataTableTest, ChildIsStoppedBeforeTheSaveOfANewTable) {
  if (!EnterChildFolder()) GTEST_SKIP() << "run by DamagedDataTableTest only";
  Restart();
  TakeDialogs();
  TFileCommit::StepHook = [](int step) {
    if (step == -1) _exit(9);
  };
  AddAndSave("Box", {{"x", "2"}});
  _exit(0);
}

// A Save stopped before it wrote the new table of an equation whose old one could not be read had
// already removed the old one: the next Save made a new table without a word. The damaged table
// stays until the Save's commit replaces it, and the next Save tells the repair.
TEST_F(DamagedDataTableTest, ASaveStoppedBeforeItsNewTableLeavesTheRepairToBeToldAgain) {
  WriteArea();
  const QString box = Path("Files/Box.cds");
  const QByteArray damaged("not a table at all");
  {
    QFile file(box);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(damaged), damaged.size());
  }
  ASSERT_NO_FATAL_FAILURE(RunChildTest(
      QStringLiteral("DamagedDataTableTest.ChildIsStoppedBeforeTheSaveOfANewTable"), Path(""), {}));
  EXPECT_EQ(FileBytes(box), damaged) << "the damaged table keeps its place";

  Restart();
  TakeDialogs();
  AddAndSave("Box", {{"x", "2"}});
  const auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 1u) << "the new table was made without a word";
  EXPECT_TRUE(shown[0].Text.endsWith(
      "It was kept as \"Box.cds.damaged\". A new, empty data table was made for the equation "
      "\"Box\"."))
      << shown[0].Text.toStdString();
  EXPECT_EQ(FileBytes(box + ".damaged"), damaged);
  EXPECT_EQ(QDir(Path("Files")).entryList(QDir::Files),
            QStringList({"Area.cds", "Box.cds", "Box.cds.damaged"}));
  EXPECT_EQ(FieldNames(box), QStringList({"ID", "x", "Result", "Date"}));
}

}  // namespace
}  // namespace quillfer
