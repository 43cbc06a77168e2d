// Seeded random sequences of user operations applied both to the main window and to a small
// model of equations, variables, groups and links. After every step every view must show the
// same equation as the header table's cursor, and the record files must hold what the model
// holds, with no record of an equation rewritten that the step did not act on.
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <algorithm>
#include <set>
#include <tuple>

#include "current_equation_support.h"
#include "drivers/data_tab_driver.h"
#include "drivers/equations_tab_driver.h"
#include "drivers/graphs_tab_driver.h"

namespace quillfer {
namespace {

using namespace records;

struct TModelEquation {
  QString Name;
  QString Formula;
  std::vector<std::pair<QString, double>> Variables;  // by name, as the grid lists them
  double Total = 0;
  QString Created;
  QString Group;
  // A variable was deleted since its data table was made: the Data tab would ask to adjust it.
  bool TableAsks = false;
  bool Uses(const QString& variable) const { return Formula.contains(variable); }
  bool Has(const QString& variable) const {
    return std::any_of(Variables.begin(), Variables.end(),
                       [&](const auto& v) { return v.first == variable; });
  }
};

using TLinkKey = std::tuple<qint64, qint64, QString>;  // primary, secondary, field

struct TModel {
  std::map<qint64, TModelEquation> Equations;
  std::set<TLinkKey> Links;
  qint64 Current = 0;
  QString Order = Header::FileName;
  QString GroupShown;  // the group a Sort by group limits the lists to; empty for every group
  qint64 NextID = 1;
  // The grid row the user chose last, and the equation shown then (0 for a new one): what
  // Match links, until a click in the tree opens another equation.
  qint64 RowOf = 0;
  QString Row;

  // The IDs of the equations the lists show, in the header table's order.
  std::vector<qint64> InOrder() const {
    std::vector<qint64> ids;
    for (const auto& [id, e] : Equations)
      if (GroupShown.isEmpty() || e.Group == GroupShown) ids.push_back(id);
    const auto key = [this](qint64 id) {
      const TModelEquation& e = Equations.at(id);
      if (Order == Header::DateCreated) return std::make_tuple(e.Created, QString(), id);
      if (Order == Header::ID) return std::make_tuple(QString(), QString(), id);
      if (Order == Header::GroupName) return std::make_tuple(e.Group.toLower(), e.Group, id);
      return std::make_tuple(e.Name.toLower(), e.Name, id);
    };
    std::sort(ids.begin(), ids.end(), [&](qint64 a, qint64 b) { return key(a) < key(b); });
    return ids;
  }
  bool Shown(qint64 id) const {
    const std::vector<qint64> ids = InOrder();
    return std::find(ids.begin(), ids.end(), id) != ids.end();
  }
  QStringList Names() const {
    QStringList names;
    for (qint64 id : InOrder()) names << Equations.at(id).Name;
    return names;
  }
  // A Save of the equation `id` into a group that the lists do not show shows every group.
  void Saved(qint64 id) {
    if (!GroupShown.isEmpty() && Equations.at(id).Group != GroupShown) GroupShown.clear();
  }
  void OpenedInTree(qint64 id) {
    if (id != RowOf) {
      RowOf = 0;
      Row.clear();
    }
    Current = id;
  }
};

const QString kGroups[] = {"Algebra", "Math", "Physics"};

// Records of a file keyed by a text of their identity.
std::map<QString, QVariantMap> Keyed(const QList<QVariantMap>& records,
                                     const std::function<QString(const QVariantMap&)>& key) {
  std::map<QString, QVariantMap> keyed;
  for (const QVariantMap& r : records) keyed[key(r)] = r;
  return keyed;
}
QString HeaderKey(const QVariantMap& r) { return r.value(Header::ID).toString(); }
QString VariableKey(const QVariantMap& r) {
  return r.value(Variables::LinkID).toString() + QLatin1Char('/') +
         r.value(Variables::VarName).toString();
}

class CurrentEquationModel : public CurrentEquationFixture,
                             public ::testing::WithParamInterface<int> {
 protected:
  QRandomGenerator Random;
  TModel Model;
  QStringList Steps;
  std::map<QString, QVariantMap> HeaderBefore, VariablesBefore;

  int Below(int n) { return static_cast<int>(Random.bounded(n)); }
  template <typename T>
  const T& AnyOf(const std::vector<T>& items) {
    return items[static_cast<size_t>(Below(static_cast<int>(items.size())))];
  }

  // An empty folder with three saved equations in two groups; the window started over it.
  void Seed() {
    if (Window) CloseWindow();
    QDir folder(Path(QStringLiteral(".")));
    for (const QFileInfo& entry :
         folder.entryInfoList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden)) {
      if (entry.isDir())
        QDir(entry.absoluteFilePath()).removeRecursively();
      else
        QFile::remove(entry.absoluteFilePath());
    }
    Model = TModel();
    Model.Equations[1] = {"c10",     "x+y", {{"x", 1}, {"y", 2}}, 0, "20240101000001",
                          "Physics", false};
    Model.Equations[2] = {"A20", "r", {{"r", 3}}, 0, "20240101000003", "Algebra", false};
    Model.Equations[3] = {"b30",     "p+q", {{"p", 4}, {"q", 5}, {"s", 6}}, 0, "20240101000002",
                          "Physics", false};
    Model.NextID = 4;
    QList<QVariantMap> headers, variables;
    for (const auto& [id, e] : Model.Equations) {
      headers << EquationRecord(id, e.Name, e.Formula, 0,
                                {{Header::DateCreated, e.Created}, {Header::GroupName, e.Group}});
      for (const auto& [name, value] : e.Variables)
        variables << VariableRecord(id, e.Name, name, value);
    }
    Write(headers, variables);
    Restart();
    Model.Current = Model.InOrder().front();
    Snapshot();
  }

  void Snapshot() {
    HeaderBefore = Keyed(ReadTable(Path(Header::File)), HeaderKey);
    VariablesBefore = Keyed(ReadTable(Path(Variables::File)), VariableKey);
  }

  QString FreshName() {
    static const char* letters[] = {"a", "B", "c", "D", "e", "F"};
    for (;;) {
      const QString name = QString::fromLatin1(letters[Below(6)]) +
                           QStringLiteral("%1").arg(Below(100), 2, 10, QLatin1Char('0'));
      bool taken = false;
      for (const auto& e : Model.Equations)
        taken = taken || e.second.Name.compare(name, Qt::CaseInsensitive) == 0;
      if (!taken) return name;
    }
  }
  qint64 AnyShown() { return AnyOf(Model.InOrder()); }
  // Chooses the group in the main window's group list with the arrow keys.
  void ChooseGroup(const QString& group) { ChooseInList(EquationsTab(*Window).CMBGROUP(), group); }
  // The user clicked a grid row of the equation shown.
  void RowClicked(const QString& name) {
    Model.RowOf = Model.Current;
    Model.Row = name;
  }
  // A Delete Row of `name` on the equation `e`, Yes when asked; false when refused because the
  // formula uses it.
  bool DeleteGridRow(TModelEquation& e, const QString& name) {
    const auto it = std::find_if(e.Variables.begin(), e.Variables.end(),
                                 [&](const auto& v) { return v.first == name; });
    DeleteRow(static_cast<int>(it - e.Variables.begin()));
    const auto shown = TakeDialogs();
    EXPECT_EQ(shown.size(), 1u);
    if (e.Uses(name)) {
      EXPECT_TRUE(!shown.empty() && shown[0].Buttons == unsigned(mbOK)) << "refused";
      return false;
    }
    EXPECT_TRUE(!shown.empty() && shown[0].Text.contains(name)) << "asked";
    e.Variables.erase(it);
    // The row chosen for Match is gone; the row the grid moves to is no choice of the user's.
    if (Model.Row == name) {
      Model.RowOf = 0;
      Model.Row.clear();
    }
    return true;
  }

  // The links whose two equations the lists show.
  std::vector<TLinkKey> ShownLinks() const {
    std::vector<TLinkKey> shown;
    for (const TLinkKey& link : Model.Links)
      if (Model.Shown(std::get<0>(link)) && Model.Shown(std::get<1>(link))) shown.push_back(link);
    return shown;
  }

  // -- operations; each returns the IDs whose records it may rewrite
  // Add with one to three variables of names other equations have too, a formula over some of
  // them, a group; sometimes Delete Row of a variable the formula does not use; Save.
  std::set<qint64> AddEquation() {
    const QString name = FreshName();
    std::vector<QString> pool = {"p", "r", "s", "x", "y"};
    std::shuffle(pool.begin(), pool.end(), std::mt19937(Random.generate()));
    const int n = 1 + Below(3), used = 1 + Below(n);
    TModelEquation e{name, {}, {}, 0, {}, kGroups[Below(3)], false};
    QStringList formula;
    std::vector<std::pair<QString, QString>> typed;
    for (int i = 0; i < n; ++i) {
      const double value = 1 + Below(9);
      e.Variables.emplace_back(pool[static_cast<size_t>(i)], value);
      typed.emplace_back(pool[static_cast<size_t>(i)], QString::number(value));
      if (i < used) formula << pool[static_cast<size_t>(i)];
    }
    e.Formula = formula.join(QLatin1Char('+'));
    const bool deleteRow = Below(2) == 0;
    QStringList names;
    for (const auto& v : typed) names << v.first + "=" + v.second;
    Steps << QStringLiteral("Add %1 (%2, formula %3, group %4)%5, Save")
                 .arg(name, names.join(' '), e.Formula, e.Group,
                      deleteRow ? QStringLiteral(", Delete Row of its last variable") : QString());
    CurrentEquationFixture::Add(name, typed, e.Formula);
    Model.RowOf = 0;  // rows of an equation not saved yet
    Model.Row = e.Variables.back().first;
    ChooseGroup(e.Group);
    if (deleteRow) DeleteGridRow(e, e.Variables.back().first);
    Press(EquationsTab(*Window).SaveBtn());
    std::sort(e.Variables.begin(), e.Variables.end());
    const qint64 id = Model.NextID++;
    for (const QVariantMap& r : ReadTable(Path(Header::File)))
      if (r.value(Header::ID).toLongLong() == id)
        e.Created = r.value(Header::DateCreated).toString();
    Model.Equations[id] = e;
    Model.Current = id;
    Model.Saved(id);
    return {id};
  }
  std::set<qint64> EditValueAndSave() {
    TModelEquation& e = Model.Equations[Model.Current];
    const int row = Below(static_cast<int>(e.Variables.size()));
    const double value = 10 + Below(90);
    Steps << QStringLiteral("Type %1 into %2's row %3, Save").arg(value).arg(e.Name).arg(row);
    TypeCell(row, 2, QString::number(value));
    RowClicked(e.Variables[static_cast<size_t>(row)].first);
    Press(EquationsTab(*Window).SaveBtn());
    e.Variables[static_cast<size_t>(row)].second = value;
    return {Model.Current};
  }
  std::set<qint64> ChangeGroupAndSave() {
    TModelEquation& e = Model.Equations[Model.Current];
    const QString group = kGroups[Below(3)];
    Steps << QStringLiteral("Group %1 for %2, Save").arg(group, e.Name);
    ChooseGroup(group);
    Press(EquationsTab(*Window).SaveBtn());
    e.Group = group;
    Model.Saved(Model.Current);
    return {Model.Current};
  }
  std::set<qint64> DeleteRowOfSaved() {
    TModelEquation& e = Model.Equations[Model.Current];
    if (e.Variables.size() < 2) return {};
    const QString name = e.Variables[static_cast<size_t>(Below(int(e.Variables.size())))].first;
    Steps << QStringLiteral("Delete Row %1 of %2").arg(name, e.Name);
    RowClicked(name);
    if (DeleteGridRow(e, name)) e.TableAsks = true;
    return {Model.Current};
  }
  std::set<qint64> Choose() {
    const qint64 id = AnyShown();
    Steps << QStringLiteral("Choose %1 in the list").arg(Model.Equations[id].Name);
    // Every entry passed on the way is chosen too; the last one stays.
    ChooseInList(EquationsTab(*Window).CMBFILE(), Model.Equations[id].Name);
    Model.Current = id;
    return {};
  }
  std::set<qint64> ClickTree() {
    const qint64 id = AnyShown();
    Steps << QStringLiteral("Click %1 in the tree").arg(Model.Equations[id].Name);
    ClickTreeItem(id);
    Model.OpenedInTree(id);
    return {};
  }
  std::set<qint64> SortAndSearch() {
    const int order = 1 + Below(4);
    QString search, group;
    if (order == 4 && Below(2) == 0) {
      std::vector<QString> used;
      for (const auto& e : Model.Equations) used.push_back(e.second.Group);
      group = AnyOf(used);
    }
    switch (Below(4)) {
      case 0:
        break;
      case 1:
        search = Model.Equations[AnyShown()].Name.toLower();
        break;
      case 2:
        search = Model.Equations[AnyShown()].Name.left(1).toUpper();
        break;
      default:
        search = QStringLiteral("zz");
        break;
    }
    Steps << QStringLiteral("Sort by order %1, group \"%2\", search \"%3\"")
                 .arg(order)
                 .arg(group, search);
    Sort(order, search, group);
    const QString orders[] = {Header::FileName, Header::DateCreated, Header::ID, Header::GroupName};
    Model.Order = orders[order - 1];
    Model.GroupShown = group;
    if (!Model.Shown(Model.Current)) Model.Current = Model.InOrder().front();
    if (!search.isEmpty())
      for (qint64 id : Model.InOrder())
        if (Model.Equations[id].Name.compare(search, Qt::CaseInsensitive) >= 0) {
          Model.Current = id;
          break;
        }
    return {};
  }
  std::set<qint64> Delete() {
    const qint64 id = Model.Current;
    Steps << QStringLiteral("Delete %1").arg(Model.Equations[id].Name);
    bool supplies = false;
    for (const auto& [p, s, f] : Model.Links) supplies = supplies || s == id;
    if (!supplies) Dialogs.Answers.push_back(TModalResult::mrYes);
    Press(EquationsTab(*Window).DeleteBtn2());
    const auto shown = TakeDialogs();
    EXPECT_EQ(shown.size(), 1u);
    if (!shown.empty()) {
      EXPECT_EQ(shown[0].Text.contains(Model.Equations[id].Name), !supplies)
          << "asks about the shown equation";
    }
    if (supplies) return {};
    const std::vector<qint64> before = Model.InOrder();
    const size_t at =
        static_cast<size_t>(std::find(before.begin(), before.end(), id) - before.begin());
    Model.Equations.erase(id);
    for (auto it = Model.Links.begin(); it != Model.Links.end();)
      it = std::get<0>(*it) == id ? Model.Links.erase(it) : std::next(it);
    if (Model.InOrder().empty()) {
      // A group view left without equations shows every group from the first.
      Model.GroupShown.clear();
      Model.Current = Model.InOrder().front();
    } else {
      const std::vector<qint64> after = Model.InOrder();
      Model.Current = after[std::min(at, after.size() - 1)];
    }
    return {id};
  }
  // A value typed into the current equation and not saved; another equation reached with the
  // arrow keys in the tree and deleted: the question about the typed value comes after the one
  // about the deletion, and the current equation stays shown with the value saved or dropped.
  std::set<qint64> DeleteOtherWithPendingEdit() {
    const qint64 current = Model.Current;
    std::vector<qint64> others;
    for (qint64 id : Model.InOrder()) {
      bool supplies = false;
      for (const auto& [p, s, f] : Model.Links) supplies = supplies || s == id;
      if (id != current && !supplies) others.push_back(id);
    }
    if (others.empty()) return {};
    const qint64 id = AnyOf(others);
    TModelEquation& e = Model.Equations[current];
    const int row = Below(static_cast<int>(e.Variables.size()));
    const double value = 10 + Below(90);
    const bool save = Below(2) == 0;
    Steps << QStringLiteral("Type %1 into %2's row %3, arrow keys to %4, Delete, Yes, %5")
                 .arg(value)
                 .arg(e.Name)
                 .arg(row)
                 .arg(Model.Equations[id].Name, save ? "save first" : "drop the value");
    TypeCell(row, 2, QString::number(value));
    RowClicked(e.Variables[static_cast<size_t>(row)].first);
    QTreeWidget* tree = EquationsTab(*Window).TreeView1();
    const auto there = [&] {
      QTreeWidgetItem* item = tree->currentItem();
      return item && !item->parent() && tree_item::ID(item) == id;
    };
    QTest::keyClick(tree, Qt::Key_Home);
    for (int guard = 0; guard < 200 && !there(); ++guard) QTest::keyClick(tree, Qt::Key_Down);
    if (!there()) {
      ADD_FAILURE() << "the arrow keys never reached the item";
      return {};
    }
    Dialogs.Answers = {TModalResult::mrYes, save ? TModalResult::mrYes : TModalResult::mrNo};
    Press(EquationsTab(*Window).DeleteBtn2());
    const auto shown = TakeDialogs();
    EXPECT_EQ(shown.size(), 2u) << "the deletion, then the typed value";
    if (shown.size() == 2) {
      EXPECT_TRUE(shown[0].Text.contains(Model.Equations[id].Name));
      EXPECT_TRUE(shown[1].Text.contains(e.Name + " first?"));
    }
    if (save) {
      e.Variables[static_cast<size_t>(row)].second = value;
      Model.Saved(current);
    }
    Model.Equations.erase(id);
    for (auto it = Model.Links.begin(); it != Model.Links.end();)
      it = std::get<0>(*it) == id ? Model.Links.erase(it) : std::next(it);
    return {id, current};
  }
  // A value typed into the current equation and not saved; another equation's variables looked
  // at in the Graphs tab's X-axis list, and the current one chosen there again; Save stores the
  // value into the current equation.
  std::set<qint64> LookAtAnotherWithPendingEdit() {
    const qint64 current = Model.Current;
    std::vector<qint64> others;
    for (qint64 id : Model.InOrder())
      if (id != current) others.push_back(id);
    if (others.empty()) return {};
    const qint64 other = AnyOf(others);
    TModelEquation& e = Model.Equations[current];
    const int row = Below(static_cast<int>(e.Variables.size()));
    const double value = 10 + Below(90);
    Steps << QStringLiteral("Type %1 into %2's row %3, X axis %4 and back, Save")
                 .arg(value)
                 .arg(e.Name)
                 .arg(row)
                 .arg(Model.Equations[other].Name);
    TypeCell(row, 2, QString::number(value));
    RowClicked(e.Variables[static_cast<size_t>(row)].first);
    ChooseInList(GraphsTab(*Window).CMBXAXIS(), Model.Equations[other].Name);
    QStringList listed;
    for (int i = 0; i < GraphsTab(*Window).ListBox1()->count(); ++i)
      listed << GraphsTab(*Window).ListBox1()->item(i)->text();
    QStringList expected;
    for (const auto& v : Model.Equations[other].Variables) expected << v.first;
    expected << QStringLiteral("Result");
    EXPECT_EQ(listed, expected) << "the X-axis variables of the equation looked at";
    ChooseInList(GraphsTab(*Window).CMBXAXIS(), e.Name);
    Press(EquationsTab(*Window).SaveBtn());
    e.Variables[static_cast<size_t>(row)].second = value;
    Model.Saved(current);
    return {current};
  }
  // The receiving equation opened in the tree, the row of its variable clicked (or not), the
  // supplying one chosen in the list, Match.
  std::set<qint64> Match() {
    qint64 primary = AnyShown(), secondary = AnyShown();
    // Half the time the pair of a link shown already: a second field between the same two
    // equations gives links that only the field tells apart.
    const std::vector<TLinkKey> linked = ShownLinks();
    const bool samePair = !linked.empty() && Below(2) == 0;
    if (samePair) std::tie(primary, secondary, std::ignore) = AnyOf(linked);
    TModelEquation& p = Model.Equations[primary];
    const bool clickRow = Below(4) != 0;
    int row = Below(static_cast<int>(p.Variables.size()));
    // For a pair linked already, a field not linked yet.
    for (int r = 0; samePair && r < static_cast<int>(p.Variables.size()); ++r)
      if (!Model.Links.count({primary, secondary, p.Variables[static_cast<size_t>(r)].first}))
        row = r;
    Steps << QStringLiteral("Match: %1%2 takes %3's result")
                 .arg(p.Name)
                 .arg(clickRow ? QStringLiteral(" row %1 (%2)")
                                     .arg(row)
                                     .arg(p.Variables[static_cast<size_t>(row)].first)
                               : QStringLiteral(" (no row clicked)"))
                 .arg(Model.Equations[secondary].Name);
    ClickTreeItem(primary);
    Model.OpenedInTree(primary);
    if (clickRow) {
      ClickCell(row, 0);
      RowClicked(p.Variables[static_cast<size_t>(row)].first);
    }
    if (secondary != primary)
      ChooseInList(EquationsTab(*Window).CMBFILE(), Model.Equations[secondary].Name);
    Model.Current = secondary;
    Press(EquationsTab(*Window).MatchBtn());
    const auto shown = TakeDialogs();
    const bool links = Model.RowOf != 0 && Model.Equations.count(Model.RowOf) &&
                       Model.RowOf != secondary && Model.Equations[Model.RowOf].Has(Model.Row);
    EXPECT_EQ(shown.size(), links ? 0u : 1u) << "refused, with a message, or linked";
    if (links) Model.Links.insert({Model.RowOf, secondary, Model.Row});
    return {};
  }
  // A linked item clicked in the tree and deleted with the Delete button.
  std::set<qint64> DeleteLinkedItem() {
    std::vector<TLinkKey> shown = ShownLinks();
    if (shown.empty()) return {};
    // Mostly a link with a sibling of the same two equations, which only its field tells apart.
    std::vector<TLinkKey> twins;
    for (const TLinkKey& a : shown)
      for (const TLinkKey& b : shown)
        if (a != b && std::get<0>(a) == std::get<0>(b) && std::get<1>(a) == std::get<1>(b))
          twins.push_back(a);
    if (!twins.empty() && Below(4) != 0) shown = twins;
    const auto [primary, secondary, field] = AnyOf(shown);
    Steps << QStringLiteral("Delete the item %1 = %2 under %3")
                 .arg(field, Model.Equations[secondary].Name, Model.Equations[primary].Name);
    QTreeWidgetItem* item = nullptr;
    for (int i = 0; i < EquationsTab(*Window).TreeView1()->topLevelItemCount(); ++i)
      if (tree_item::ID(Top(i)) == primary)
        for (int c = 0; c < Top(i)->childCount(); ++c)
          if (tree_item::ID(Top(i)->child(c)) == secondary &&
              tree_item::LinkField(Top(i)->child(c)) == field)
            item = Top(i)->child(c);
    if (!item) {
      ADD_FAILURE() << "no item for the link";
      return {};
    }
    EquationsTab(*Window).TreeView1()->scrollToItem(item);
    Click(item);
    Model.OpenedInTree(secondary);
    Dialogs.Answers.push_back(TModalResult::mrYes);
    Press(EquationsTab(*Window).DeleteBtn2());
    EXPECT_EQ(TakeDialogs().size(), 1u);
    Model.Links.erase({primary, secondary, field});
    return {};
  }
  std::set<qint64> GoAndSave() {
    TModelEquation& e = Model.Equations[Model.Current];
    Steps << QStringLiteral("Go and Save on %1").arg(e.Name);
    Press(EquationsTab(*Window).GoBtn());
    Press(EquationsTab(*Window).SaveBtn());
    e.Total = 0;
    for (const auto& v : e.Variables) e.Total += v.second;
    return {Model.Current};
  }
  std::set<qint64> DataTabCalculate() {
    const TModelEquation& e = Model.Equations[Model.Current];
    if (e.TableAsks) return {};
    Steps << QStringLiteral("Data tab, Calculate, Equations tab on %1").arg(e.Name);
    ClickTab(1);
    EXPECT_TRUE(TakeDialogs().empty()) << "the Data tab asks nothing about a saved equation";
    EXPECT_EQ(DataTab(*Window).Memo2()->toPlainText().section(QLatin1Char('\n'), 0, 0), e.Formula);
    Press(DataTab(*Window).CalcBtn());
    double sum = 0;
    for (const auto& v : e.Variables) sum += v.second;
    EXPECT_EQ(DataTab(*Window).Label10()->text().remove(QLatin1Char(',')).toDouble(), sum)
        << "the mirror row is calculated with the current equation's values";
    ClickTab(0);
    return {};
  }
  std::set<qint64> RestartWindow() {
    Steps << QStringLiteral("Restart");
    Restart();
    Model.Order = Header::FileName;
    Model.GroupShown.clear();
    Model.Current = Model.InOrder().front();
    Model.RowOf = 0;
    Model.Row.clear();
    return {};
  }

  // -- checks after each step
  void CheckViews() {
    const TModelEquation& e = Model.Equations.at(Model.Current);
    ExpectViewsShow(Model.Current, e.Name, e.Formula, e.Variables, e.Created);
    EXPECT_EQ(EquationsTab(*Window).CMBGROUP()->currentText(), e.Group);
    QStringList listed;
    for (int i = 0; i < EquationsTab(*Window).CMBFILE()->count(); ++i)
      listed << EquationsTab(*Window).CMBFILE()->itemText(i);
    EXPECT_EQ(listed, Model.Names()) << "the list in the header table's order and group";
  }
  void CheckFiles(const std::set<qint64>& touched) {
    const auto headers = Keyed(ReadTable(Path(Header::File)), HeaderKey);
    const auto variables = Keyed(ReadTable(Path(Variables::File)), VariableKey);
    std::map<QString, QString> expectedHeaders, storedHeaders;
    for (const auto& [id, e] : Model.Equations)
      expectedHeaders[QString::number(id)] =
          e.Name + "|" + e.Formula + "|" + QString::number(e.Total) + "|" + e.Group;
    for (const auto& [key, r] : headers)
      storedHeaders[key] = r.value(Header::FileName).toString() + "|" +
                           r.value(Header::Equation).toString() + "|" +
                           QString::number(r.value(Header::EqntTotl).toDouble()) + "|" +
                           r.value(Header::GroupName).toString();
    EXPECT_EQ(storedHeaders, expectedHeaders) << "EqtnHdr.cds";
    std::map<QString, QString> expectedVariables, storedVariables;
    for (const auto& [id, e] : Model.Equations)
      for (const auto& [name, value] : e.Variables)
        expectedVariables[QString::number(id) + "/" + name] = e.Name + "|" + QString::number(value);
    for (const auto& [key, r] : variables)
      storedVariables[key] = r.value(Variables::FileName).toString() + "|" +
                             QString::number(r.value(Variables::VarValue).toDouble());
    EXPECT_EQ(storedVariables, expectedVariables) << "EqtnDtl.cds";
    EXPECT_EQ(variables.size(), ReadTable(Path(Variables::File)).size()) << "no repeated variable";
    std::set<TLinkKey> links;
    if (QFile::exists(Path(Links::File)))
      for (const QVariantMap& r : ReadTable(Path(Links::File)))
        links.insert({r.value(Links::PrimaryID).toLongLong(),
                      r.value(Links::SecondaryID).toLongLong(),
                      r.value(Links::ComFieldNam).toString()});
    EXPECT_EQ(links, Model.Links) << "EqtnMtch.cds";
    // Records of equations the step did not act on are byte for byte as they were, stamps too.
    for (const auto& [key, r] : headers)
      if (!touched.count(key.toLongLong()) && HeaderBefore.count(key)) {
        EXPECT_EQ(r, HeaderBefore.at(key)) << "header " << key.toStdString() << " rewritten";
      }
    for (const auto& [key, r] : variables)
      if (!touched.count(r.value(Variables::LinkID).toLongLong()) && VariablesBefore.count(key)) {
        EXPECT_EQ(r, VariablesBefore.at(key)) << "variable " << key.toStdString() << " rewritten";
      }
    for (const auto& [key, r] : VariablesBefore)
      if (!touched.count(r.value(Variables::LinkID).toLongLong())) {
        EXPECT_TRUE(variables.count(key)) << "variable " << key.toStdString() << " deleted";
      }
  }

  std::set<qint64> Step() {
    const int pick = Below(100);
    if (pick < 10) return AddEquation();
    if (pick < 17) return EditValueAndSave();
    if (pick < 22) return ChangeGroupAndSave();
    if (pick < 27) return DeleteRowOfSaved();
    if (pick < 37) return Choose();
    if (pick < 47) return ClickTree();
    if (pick < 57) return SortAndSearch();
    if (pick < 60 && Model.Equations.size() > 2) return Delete();
    if (pick < 64 && Model.Equations.size() > 2) return DeleteOtherWithPendingEdit();
    if (pick < 74) return Match();
    if (pick < 80) return DeleteLinkedItem();
    if (pick < 87) return GoAndSave();
    if (pick < 91) return DataTabCalculate();
    if (pick < 96) return LookAtAnotherWithPendingEdit();
    return RestartWindow();
  }

  void RunSequence(quint32 seed, int length) {
    Random.seed(seed);
    Steps.clear();
    Seed();
    for (int i = 0; i < length && !HasFailure(); ++i) {
      const std::set<qint64> touched = Step();
      for (const auto& shown : TakeDialogs())
        ADD_FAILURE() << "unexpected dialog: " << shown.Text.toStdString();
      CheckViews();
      CheckFiles(touched);
      Snapshot();
    }
    if (HasFailure())
      ADD_FAILURE() << "seed " << seed << ", steps:\n  " << Steps.join("\n  ").toStdString();
  }
};

// Each case runs its own seeds, so that the cases run side by side: 15 cases of 20 sequences.
TEST_P(CurrentEquationModel, EveryViewShowsTheEquationEveryActionChanges) {
  const int sequences = 20;
  for (int s = 0; s < sequences && !HasFailure(); ++s)
    RunSequence(static_cast<quint32>(GetParam() * 1000 + s), 12);
}

INSTANTIATE_TEST_SUITE_P(Seeds, CurrentEquationModel, ::testing::Range(0, 15));

}  // namespace
}  // namespace quillfer
