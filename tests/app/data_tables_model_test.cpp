// Seeded random sequences of user operations on the data tables, applied both to the main window
// (through clicks and keys) and to a small model of each equation's variables and rows. After
// every step the data grid shows the model's rows of the current equation, and every table file
// holds what the model says was last written; the print preview and the chart are compared when
// a step opens them. A failure prints the seed and the steps.
#include <QCheckBox>
#include <QFile>
#include <QRandomGenerator>
#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "app/platform/table_file_format.h"
#include "app/platform/table_store.h"
#include "core/sum_engine.h"
#include "data_tables_support.h"
#include "drivers/data_tab_driver.h"
#include "drivers/equations_tab_driver.h"
#include "drivers/graphs_tab_driver.h"
#include "drivers/print_window_driver.h"
#include "drivers/window_inside.h"
#include "record_builders.h"

namespace quillfer {
namespace {

using namespace records;
using TValue = std::optional<double>;

using TModelEngine = TModelSumEngine;

struct TModelVariable {
  qint64 ID = 0;  // the record's ID in the variable file
  QString Name;
  TValue Value;
};
// A variable column: the ID of the record that owns it (a removed variable's stays until a
// variable of its name takes it) and its name.
struct TModelColumn {
  qint64 Owner = 0;
  QString Name;
};
struct TModelRow {
  std::map<qint64, TValue> Values;  // by the owner of the column
  TValue Result;
};
struct TModelTable {
  std::vector<TModelColumn> Columns;
  std::map<qint64, TModelRow> Rows;  // by ID
  qint64 NextID = 1;
};
struct TModelEquation {
  QString Name;
  std::vector<TModelVariable> Variables;  // in the grid's order: by name
  TValue Total;
  TModelTable Open;  // the table as the window holds it
  TModelTable File;  // as its file holds it
  int SetAside = 0;  // copies kept of it with removed variables' values
  // A row typed into and not posted yet, as it was posted last: the file holds that.
  std::optional<std::pair<qint64, TModelRow>> Pending;

  const TModelVariable* Named(const QString& name) const {
    for (const TModelVariable& v : Variables)
      if (v.Name == name) return &v;
    return nullptr;
  }
  const TModelVariable* WithID(qint64 id) const {
    for (const TModelVariable& v : Variables)
      if (v.ID == id) return &v;
    return nullptr;
  }
  const TModelColumn* ColumnOf(const TModelVariable& v) const {
    for (const TModelColumn& c : Open.Columns)
      if (c.Owner == v.ID) return &c;
    return nullptr;
  }
  bool ColumnsDiffer() const {
    for (const TModelVariable& v : Variables) {
      const TModelColumn* c = ColumnOf(v);
      if (!c || c->Name != v.Name) return true;
    }
    return false;
  }
  QStringList WithoutColumn() const {
    QStringList names;
    for (const TModelVariable& v : Variables)
      if (!ColumnOf(v)) names << v.Name;
    return names;
  }
  QStringList Layout() const {
    QStringList names{DataTable::ID};
    for (const TModelColumn& c : Open.Columns) names << c.Name;
    return names << DataTable::Result << DataTable::Date;
  }
  QString Formula() const {
    QStringList names;
    for (const TModelVariable& v : Variables) names << v.Name;
    return names.join(QLatin1Char('+'));
  }
  void SortVariables() {
    std::stable_sort(
        Variables.begin(), Variables.end(),
        [](const TModelVariable& a, const TModelVariable& b) { return a.Name < b.Name; });
  }
};

QString Text(const TValue& v) { return v ? QString::number(*v, 'g', 15) : QString(); }

// What a grid, a preview or a file shows of a table: by ID, each column's text.
using TShown = std::map<qint64, std::map<QString, QString>>;

TShown Shown(const TModelTable& table) {
  TShown shown;
  for (const auto& [id, row] : table.Rows) {
    auto& texts = shown[id];
    for (const TModelColumn& c : table.Columns) {
      const auto value = row.Values.find(c.Owner);
      texts[c.Name] = value == row.Values.end() ? QString() : Text(value->second);
    }
    texts[DataTable::Result] = Text(row.Result);
  }
  return shown;
}

TShown ShownInFile(const QString& path) {
  TShown shown;
  const TTableFileContent content = ReadTableFile(path);
  for (const QVector<QVariant>& row : content.Rows) {
    auto& texts = shown[row[0].toLongLong()];
    for (int c = 1; c + 1 < content.FieldDefs.size(); ++c)
      texts[content.FieldDefs[c].Name] = row[c].isNull() ? QString() : Text(row[c].toDouble());
  }
  return shown;
}

class DataTablesModel : public DataTablesFixture, public ::testing::WithParamInterface<int> {
 protected:
  QRandomGenerator Random;
  std::map<QString, TModelEquation> Equations;
  QString Current;
  // The record of Main's variable that takes Supply's results, whatever it is renamed to; 0 once
  // it is deleted, which deletes the link too.
  qint64 LinkedVariable = 0;
  qint64 NextVariableID = 1;
  int Imports = 0;
  int Tab = 0;
  QStringList Steps;

  int Below(int n) { return static_cast<int>(Random.bounded(n)); }
  TModelEquation& Eq() { return Equations.at(Current); }
  QString FreeLetter() {
    for (;;) {
      const QString name(QChar('a' + Below(8)));
      if (!Eq().Named(name)) return name;
    }
  }

  // -- the start: Main (three variables, one of them fed by Supply's results) and Supply
  void Seed() {
    if (Window) CloseWindow();
    QDir folder(Path("."));
    for (const QFileInfo& entry : folder.entryInfoList(QDir::NoDotAndDotDot | QDir::AllEntries)) {
      if (entry.isDir())
        QDir(entry.absoluteFilePath()).removeRecursively();
      else
        QFile::remove(entry.absoluteFilePath());
    }
    Equations.clear();
    NextVariableID = 1;
    Imports = 0;
    Tab = 0;
    TModelEquation main{"Main", {}, 0, {}, {}, 0, {}};
    while (main.Variables.size() < 3) {
      const QString name(QChar('a' + Below(8)));
      if (!main.Named(name)) main.Variables.push_back({0, name, 1.0 + Below(5)});
    }
    TModelEquation supply{"Supply", {{0, "p", 1.0}}, 2, {}, {}, 0, {}};
    QList<QVariantMap> variables;
    for (TModelEquation* e : {&main, &supply}) {
      const qint64 header = e == &main ? 1 : 2;
      for (TModelVariable& v : e->Variables) {
        v.ID = NextVariableID++;
        variables << VariableRecord(header, e->Name, v.Name, *v.Value);
        e->Open.Columns.push_back({v.ID, v.Name});
      }
      const int rows = 2 + Below(3);
      for (qint64 id = 1; id <= rows; ++id) {
        TModelRow row;
        for (const TModelColumn& c : e->Open.Columns) row.Values[c.Owner] = 1.0 + Below(9);
        if (e == &supply || Below(2)) row.Result = 1.0 + Below(9);
        e->Open.Rows[id] = row;
      }
      e->Open.NextID = rows + 1;
      e->File = e->Open;
      e->SortVariables();
    }
    main.Total = 7;
    const TModelVariable& linked = main.Variables[static_cast<size_t>(Below(3))];
    LinkedVariable = linked.ID;
    Write({EquationRecord(1, "Main", main.Formula(), *main.Total),
           EquationRecord(2, "Supply", "p", *supply.Total)},
          variables, {LinkRecord(1, 2, linked.Name)});
    for (const TModelEquation* e : {&main, &supply}) {
      QStringList columns;
      for (const TModelColumn& c : e->Open.Columns) columns << c.Name;
      QList<QVariantMap> rows;
      for (const auto& [id, row] : e->Open.Rows) {
        QVariantMap r{{DataTable::ID, id}};
        for (const TModelColumn& c : e->Open.Columns)
          if (row.Values.at(c.Owner)) r[c.Name] = *row.Values.at(c.Owner);
        if (row.Result) r[DataTable::Result] = *row.Result;
        rows << r;
      }
      WriteData(e->Name, columns, rows);
    }
    Equations[main.Name] = main;
    Equations[supply.Name] = supply;
    StartAgain();
  }
  void StartAgain() {
    Restart();
    Inside(*Window).Translators().Factory = [] { return std::make_unique<TModelEngine>(); };
    Current = "Main";
    Tab = 0;
  }

  // -- what the program does to a table, in the model
  void WriteMirrorRow(TModelEquation& e) {
    // A column of a record the equation no longer has goes to a variable of its name that has
    // none: a removed variable typed again takes its old values.
    for (TModelColumn& c : e.Open.Columns) {
      if (e.WithID(c.Owner)) continue;
      const TModelVariable* v = e.Named(c.Name);
      if (!v || e.ColumnOf(*v)) continue;
      for (auto& [id, r] : e.Open.Rows) {
        const auto value = r.Values.find(c.Owner);
        if (value == r.Values.end()) continue;
        r.Values[v->ID] = value->second;
        r.Values.erase(c.Owner);
      }
      c.Owner = v->ID;
    }
    TModelRow& row = e.Open.Rows[1];
    e.Open.NextID = std::max<qint64>(e.Open.NextID, 2);
    for (const TModelVariable& v : e.Variables)
      if (e.ColumnOf(v)) row.Values[v.ID] = v.Value;
    row.Result = e.Total;
  }
  void Restructure(TModelEquation& e) {
    std::vector<TModelColumn> columns;
    std::set<qint64> kept;
    for (const TModelVariable& v : e.Variables) {
      columns.push_back({v.ID, v.Name});
      kept.insert(v.ID);
    }
    QStringList lost;
    for (const TModelColumn& c : e.Open.Columns) {
      if (kept.count(c.Owner)) continue;
      bool values = false;
      for (const auto& [id, row] : e.Open.Rows)
        values = values || (row.Values.count(c.Owner) && row.Values.at(c.Owner));
      if (values) lost << c.Name;
    }
    for (auto& [id, row] : e.Open.Rows)
      for (auto it = row.Values.begin(); it != row.Values.end();)
        it = kept.count(it->first) ? std::next(it) : row.Values.erase(it);
    e.Open.Columns = columns;
    // The old mirror row stays as a row of its own; the equation gets a new one.
    if (e.Open.Rows.count(1)) e.Open.Rows[e.Open.NextID++] = e.Open.Rows[1];
    WriteMirrorRow(e);
    e.File = e.Open;
    auto shown = TakeDialogs();
    ASSERT_EQ(shown.size(), lost.isEmpty() ? 0u : 1u) << "a word on removed variables' values";
    if (!lost.isEmpty()) {
      ++e.SetAside;
      EXPECT_TRUE(shown[0].Text.startsWith("The values of " + lost.join(", ") + ", which "))
          << shown[0].Text.toStdString();
      EXPECT_TRUE(QFile::exists(DataPath(e.Name + "@" + QString::number(e.SetAside))));
    }
  }
  // Clicks a tab; the Data and Graphs tabs ask first when the variables no longer match the
  // columns, and the answer is Yes or No at random.
  void GoToTab(int tab) {
    if (Tab == tab) return;
    TModelEquation& e = Eq();
    const bool asks = tab != 0 && e.ColumnsDiffer();
    const bool yes = asks && Below(2) == 0;
    const bool saves = tab != 0 && !asks && Inside(*Window).Document()->Has(TEditPart::DataTable);
    if (asks) {
      Steps << QStringLiteral("  answer %1").arg(yes ? "Yes" : "No");
      Dialogs.Answers.push_back(yes ? TModalResult::mrYes : TModalResult::mrNo);
    }
    ClickTab(tab);
    Tab = tab;
    if (asks) {
      auto shown = TakeDialogs();
      ASSERT_GE(shown.size(), 1u);
      EXPECT_TRUE(shown[0].Text.startsWith("Do you want to Adjust Grid"))
          << shown[0].Text.toStdString();
      Dialogs.Shown.assign(shown.begin() + 1, shown.end());
      if (yes) Restructure(e);
    }
    if (saves) e.File = e.Open;
  }

  // -- operations
  void AddVariable() {
    TModelEquation& e = Eq();
    if (e.Variables.size() >= 5) return RenameVariable();
    const QString name = FreeLetter();
    const double value = 1 + Below(9);
    Steps << QStringLiteral("Add variable %1 = %2 to %3, Save").arg(name).arg(value).arg(e.Name);
    GoToTab(0);
    const int row = static_cast<int>(e.Variables.size());
    TypeRowCount(row + 1);
    TypeCell(row, 0, name);
    TypeCell(row, 2, QString::number(value));
    e.Variables.push_back({NextVariableID++, name, value});
    e.SortVariables();
    SaveEquation(e);
  }
  void RenameVariable() {
    TModelEquation& e = Eq();
    const int row = Below(static_cast<int>(e.Variables.size()));
    const QString name = FreeLetter();
    Steps << QStringLiteral("Rename %1 of %2 to %3, Save").arg(e.Variables[row].Name, e.Name, name);
    GoToTab(0);
    TypeCell(row, 0, name);
    e.Variables[static_cast<size_t>(row)].Name = name;
    e.SortVariables();
    SaveEquation(e);
  }
  void RemoveVariable() {
    TModelEquation& e = Eq();
    if (e.Variables.size() < 2) return AddVariable();
    const int row = Below(static_cast<int>(e.Variables.size()));
    Steps << QStringLiteral("Delete Row %1 of %2, Save").arg(e.Variables[row].Name, e.Name);
    GoToTab(0);
    const TModelVariable gone = e.Variables[static_cast<size_t>(row)];
    e.Variables.erase(e.Variables.begin() + row);
    TypeInto(EquationsTab(*Window).Edit1(), e.Formula());
    ClickCell(row, 0);
    Dialogs.Answers.push_back(TModalResult::mrYes);
    Press(EquationsTab(*Window).DeleteBtn());
    const auto shown = TakeDialogs();
    ASSERT_EQ(shown.size(), 1u);
    QString question = "Do you want to Delete this Variable - " + gone.Name + " ?";
    if (e.Name == "Main" && gone.ID == LinkedVariable) {
      question += "\n\nIt takes the Result of Supply by a link, which is deleted with it.";
      LinkedVariable = 0;
    }
    EXPECT_EQ(shown[0].Text, question);
    SaveEquation(e);
  }
  void TypeValueAndSave() {
    TModelEquation& e = Eq();
    const int row = Below(static_cast<int>(e.Variables.size()));
    const double value = 1 + Below(9);
    Steps << QStringLiteral("Type %1 = %2 in %3, Save")
                 .arg(e.Variables[row].Name)
                 .arg(value)
                 .arg(e.Name);
    GoToTab(0);
    TypeCell(row, 2, QString::number(value));
    e.Variables[static_cast<size_t>(row)].Value = value;
    SaveEquation(e);
  }
  // Save: the variables are stored, the mirror row written and the table saved.
  void SaveEquation(TModelEquation& e) {
    TypeInto(EquationsTab(*Window).Edit1(), e.Formula());
    Press(EquationsTab(*Window).SaveBtn());
    WriteMirrorRow(e);
    e.File = e.Open;
  }
  void Choose() {
    QStringList names;
    for (const auto& [name, e] : Equations) names << name;
    const QString name = names[Below(static_cast<int>(names.size()))];
    Steps << QStringLiteral("Choose %1").arg(name);
    GoToTab(0);
    ChooseInList(EquationsTab(*Window).CMBFILE(), name);
    // Opening another equation closed this one's table, which wrote its changes.
    if (name != Current) Eq().File = Eq().Open;
    Current = name;
  }
  void InsertRow() {
    TModelEquation& e = Eq();
    const double value = 1 + Below(9);
    Steps << QStringLiteral("Insert a row into %1 typing %2").arg(e.Name).arg(value);
    GoToTab(1);
    // The main window takes the keys, as after a click on it (the print window may have had
    // them).
    Window->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return QGuiApplication::focusWindow() == Window->windowHandle(); }, 2000));
    PressNavigator(TNavigateBtn::nbInsert);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    for (const QChar c : QString::number(value))
      QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    PressNavigator(TNavigateBtn::nbPost);
    TModelRow& row = e.Open.Rows[e.Open.NextID++];
    if (e.Open.Columns.empty())
      row.Result = value;
    else
      row.Values[e.Open.Columns.front().Owner] = value;
  }
  void EditCell() {
    TModelEquation& e = Eq();
    if (e.Open.Rows.empty()) return InsertRow();
    Steps << QStringLiteral("Data tab of %1").arg(e.Name);
    // The question of the Data tab may change the columns: they are chosen from after it.
    GoToTab(1);
    auto it = e.Open.Rows.begin();
    std::advance(it, Below(static_cast<int>(e.Open.Rows.size())));
    const int column = Below(static_cast<int>(e.Open.Columns.size()) + 1);
    const double value = Below(10);
    const bool result = column == static_cast<int>(e.Open.Columns.size());
    const QString name =
        result ? QString(DataTable::Result) : e.Open.Columns[static_cast<size_t>(column)].Name;
    Steps << QStringLiteral("Type %1 into %2 of row %3").arg(value).arg(name).arg(it->first);
    // A row typed into before is posted by the move to another one.
    if (e.Pending && e.Pending->first != it->first) e.Pending.reset();
    if (!e.Pending) e.Pending.emplace(it->first, it->second);
    TypeIntoDataCell(GridRowOf(it->first), name, QString::number(value));
    if (result)
      it->second.Result = value;
    else
      it->second.Values[e.Open.Columns[static_cast<size_t>(column)].Owner] = value;
  }
  void DeleteRow() {
    TModelEquation& e = Eq();
    if (e.Open.Rows.empty()) return InsertRow();
    auto it = e.Open.Rows.begin();
    std::advance(it, Below(static_cast<int>(e.Open.Rows.size())));
    Steps << QStringLiteral("Delete row %1 of %2").arg(it->first).arg(e.Name);
    GoToTab(1);
    DeleteDataRow(it->first);
    ASSERT_EQ(TakeDialogs().size(), 1u);
    e.Open.Rows.erase(it);
  }
  void Sort() {
    Steps << QStringLiteral("Data tab of %1").arg(Eq().Name);
    GoToTab(1);
    const QStringList layout = Eq().Layout();
    const QString column = layout[Below(static_cast<int>(layout.size()))];
    Steps << QStringLiteral("Sort by %1").arg(column);
    ChooseSortColumn(column);
    // The rows stand in the order of the column (Date: of the ID), empty cells first.
    const QString key = column == DataTable::Date ? QString(DataTable::ID) : column;
    double last = -1e300;
    for (int r = 0; r < Grid()->rowCount(); ++r) {
      const QString text = GridCell(r, key);
      if (text.isEmpty()) {
        EXPECT_EQ(last, -1e300) << "an empty cell after a filled one in " << key.toStdString();
        continue;
      }
      EXPECT_GE(text.toDouble(), last) << key.toStdString();
      last = text.toDouble();
    }
  }
  // The sum of a row's variables as Calculate gives it; none for a failing row.
  static TValue RowResult(const TModelEquation& e, const TModelRow& row) {
    double sum = 0;
    for (const TModelVariable& v : e.Variables) {
      const auto value = row.Values.find(v.ID);
      if (value != row.Values.end() && value->second) sum += *value->second;
    }
    return sum == TModelEngine::kFailing ? TValue() : TValue(sum);
  }
  // Calculate or Go refused for a variable without a column: the message, nothing written.
  bool Refused(const TModelEquation& e) {
    const QStringList missing = e.WithoutColumn();
    if (missing.isEmpty()) return false;
    const auto shown = TakeDialogs();
    EXPECT_EQ(shown.size(), 1u);
    if (!shown.empty()) {
      EXPECT_TRUE(shown[0].Text.startsWith("The Data Table of - " + e.Name + " has no column for " +
                                           missing.join(", ")))
          << shown[0].Text.toStdString();
    }
    return true;
  }
  void Calculate() {
    TModelEquation& e = Eq();
    const bool dependents = Below(2) == 0;
    Steps << QStringLiteral("Calculate %1 %2 dependents")
                 .arg(e.Name, dependents ? "with" : "without");
    GoToTab(1);
    if (DataTab(*Window).CHKUSEDEP()->isChecked() != dependents)
      Press(DataTab(*Window).CHKUSEDEP());
    Press(DataTab(*Window).CalcBtn());
    if (Refused(e)) return;
    const TModelVariable* linked = e.Name == "Main" ? e.WithID(LinkedVariable) : nullptr;
    if (dependents && linked && e.ColumnOf(*linked)) {
      const TModelTable& supply = Equations.at("Supply").File;
      auto from = supply.Rows.begin();
      for (auto to = e.Open.Rows.begin(); to != e.Open.Rows.end() && from != supply.Rows.end();
           ++to, ++from)
        if (from->second.Result) to->second.Values[linked->ID] = from->second.Result;
    }
    int failed = 0;
    for (auto& [id, row] : e.Open.Rows) {
      row.Result = RowResult(e, row);
      failed += !row.Result;
    }
    const auto shown = TakeDialogs();
    ASSERT_EQ(shown.size(), failed > 0 ? 1u : 0u);
    if (failed > 0) {
      EXPECT_TRUE(shown[0].Text.startsWith(QStringLiteral("%1 of %2 rows have no finite Result")
                                               .arg(failed)
                                               .arg(e.Open.Rows.size())))
          << shown[0].Text.toStdString();
    }
  }
  void Go() {
    TModelEquation& e = Eq();
    if (e.Open.Rows.empty()) return InsertRow();
    auto it = e.Open.Rows.begin();
    std::advance(it, Below(static_cast<int>(e.Open.Rows.size())));
    Steps << QStringLiteral("Go on row %1 of %2").arg(it->first).arg(e.Name);
    GoToTab(1);
    ClickDataCell(GridRowOf(it->first), DataTable::Result);
    Press(DataTab(*Window).GoBtn2());
    if (Refused(e)) return;
    it->second.Result = RowResult(e, it->second);
    ASSERT_EQ(TakeDialogs().size(), it->second.Result ? 0u : 1u);
  }
  // Export, then import the file: a new equation of its name; Save right away changes no row.
  void ExportAndImport() {
    TModelEquation& e = Eq();
    const QString name = QStringLiteral("Zimp%1").arg(++Imports);
    Steps << QStringLiteral("Export %1, import it as %2, Save").arg(e.Name, name);
    GoToTab(1);
    Dialogs.Answers.push_back(TModalResult::mrYes);
    Dialogs.SaveFiles.push_back(Path(name + ".csv"));
    Press(DataTab(*Window).ExportBtn());
    ASSERT_EQ(TakeDialogs().size(), 1u);
    e.File = e.Open;
    // The file's rows stand in the grid's order.
    std::vector<qint64> order = GridIDs();
    Dialogs.OpenFiles.push_back(Path(name + ".csv"));
    Press(DataTab(*Window).ImportBtn());
    ASSERT_TRUE(TakeDialogs().empty());
    TModelEquation made{name, {}, {}, {}, {}, 0, {}};
    for (const TModelColumn& c : e.Open.Columns) {
      made.Variables.push_back({NextVariableID++, c.Name, {}});
      made.Open.Columns.push_back({made.Variables.back().ID, c.Name});
    }
    for (const qint64 id : order) {
      const TModelRow& from = e.Open.Rows.at(id);
      TModelRow& to = made.Open.Rows[made.Open.NextID++];
      for (size_t c = 0; c < e.Open.Columns.size(); ++c) {
        const auto value = from.Values.find(e.Open.Columns[c].Owner);
        to.Values[made.Variables[c].ID] = value == from.Values.end() ? TValue() : value->second;
      }
      to.Result = from.Result;
    }
    if (!made.Open.Rows.empty()) {
      const TModelRow& first = made.Open.Rows.begin()->second;
      for (TModelVariable& v : made.Variables) v.Value = first.Values.at(v.ID);
      made.Total = first.Result;
    } else {
      for (TModelVariable& v : made.Variables) v.Value = 0.0;
    }
    made.SortVariables();
    made.File = made.Open;
    Equations[name] = made;
    Current = name;
    const TShown imported = ShownInFile(DataPath(name));
    GoToTab(0);
    Press(EquationsTab(*Window).SaveBtn());
    EXPECT_EQ(ShownInFile(DataPath(name)), imported) << "Save right after the import";
    WriteMirrorRow(Eq());
    Eq().File = Eq().Open;
  }
  void PrintPreview() {
    Steps << QStringLiteral("Print on the Data tab of %1").arg(Eq().Name);
    GoToTab(1);
    Press(DataTab(*Window).PrintBtn3());
    EXPECT_EQ(PreviewRecords(), Shown(Eq().Open)) << "the print preview";
    PrintWindow(*Window)->close();
  }
  void GraphsTab() {
    Steps << QStringLiteral("Graphs tab of %1").arg(Eq().Name);
    GoToTab(0);
    GoToTab(2);
    Press(quillfer::GraphsTab(*Window).GoBtn3());
    // X is the first variable, Y the second or Result, as opening the equation chose them.
    const TModelEquation& e = Eq();
    const TModelVariable& x = e.Variables.front();
    const TModelVariable* y = e.Variables.size() > 1 ? &e.Variables[1] : nullptr;
    std::vector<std::pair<double, double>> expected;
    const TModelColumn* xc = e.ColumnOf(x);
    const TModelColumn* yc = y ? e.ColumnOf(*y) : nullptr;
    if (xc && (!y || yc))
      for (const auto& [id, row] : e.Open.Rows) {
        const auto xv = row.Values.find(xc->Owner);
        TValue yv = row.Result;
        if (y) {
          const auto found = row.Values.find(yc->Owner);
          yv = found == row.Values.end() ? TValue() : found->second;
        }
        if (xv != row.Values.end() && xv->second && yv.has_value())
          expected.emplace_back(*xv->second, yv.value());
      }
    std::vector<std::pair<double, double>> shown = LinePoints();
    std::sort(expected.begin(), expected.end());
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, expected) << "the chart's points";
  }
  void RestartWindow() {
    Steps << QStringLiteral("Restart");
    CloseWindow();
    Eq().File = Eq().Open;
    CheckFiles();
    StartAgain();
  }

  // -- checks after each step
  void CheckGrid() {
    const TModelEquation& e = Eq();
    if (EquationsTab(*Window).Current()->Name() != e.Name) {
      ADD_FAILURE() << "the window shows " << EquationsTab(*Window).Current()->Name().toStdString();
      return;
    }
    EXPECT_EQ(GridColumns(), e.Layout()) << "the data grid's columns";
    EXPECT_EQ(GridRecords(), Shown(e.Open)) << "the data grid's rows";
  }
  // Every posted row is in the file at once: the file holds the rows as the window does, but
  // for a row still being typed into, which it holds as it was last posted.
  void CheckFiles() {
    TModelEquation& current = Eq();
    // Closing the window posts the row.
    if (!Window || Inside(*Window).OpenTable()->Table().State() != TDataSetState::dsEdit)
      current.Pending.reset();
    for (auto& [name, e] : Equations) {
      if (&e != &current) e.Pending.reset();
      TModelTable posted = e.Open;
      if (e.Pending) posted.Rows[e.Pending->first] = e.Pending->second;
      e.File = posted;
      EXPECT_EQ(ShownInFile(DataPath(name)), Shown(posted)) << name.toStdString() << "'s file";
    }
  }

  void Step() {
    const int pick = Below(100);
    if (pick < 9) return AddVariable();
    if (pick < 18) return RenameVariable();
    if (pick < 24) return RemoveVariable();
    if (pick < 28) return TypeValueAndSave();
    if (pick < 36) return InsertRow();
    if (pick < 46) return EditCell();
    if (pick < 51) return DeleteRow();
    if (pick < 56) return Sort();
    if (pick < 66) return Calculate();
    if (pick < 70) return Go();
    if (pick < 74) return ExportAndImport();
    if (pick < 79) return PrintPreview();
    if (pick < 86) return GraphsTab();
    if (pick < 91) return Choose();
    if (pick < 96) {
      Steps << QStringLiteral("Data tab");
      GoToTab(0);
      return GoToTab(1);
    }
    return RestartWindow();
  }

  void RunSequence(quint32 seed, int length) {
    Random.seed(seed);
    Steps.clear();
    Seed();
    for (int i = 0; i < length && !HasFailure(); ++i) {
      Step();
      for (const auto& shown : TakeDialogs())
        ADD_FAILURE() << "unexpected dialog: " << shown.Text.toStdString();
      CheckGrid();
      CheckFiles();
    }
    if (HasFailure())
      ADD_FAILURE() << "seed " << seed << ", steps:\n  " << Steps.join("\n  ").toStdString();
  }
};

// Each case runs its own seeds, so that the cases run side by side.
TEST_P(DataTablesModel, EveryViewAndEveryFileHoldsTheModelsRows) {
  const int sequences = 25;
  for (int s = 0; s < sequences && !HasFailure(); ++s)
    RunSequence(static_cast<quint32>(GetParam() * 1000 + s), 10);
}

INSTANTIATE_TEST_SUITE_P(Seeds, DataTablesModel, ::testing::Range(0, 10));

}  // namespace
}  // namespace quillfer
