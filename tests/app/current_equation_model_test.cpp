// Seeded random sequences of user operations applied both to the main window and to a small
// model of equations, variables and links. After every step every view must show the same
// equation as the header table's cursor, and the record files must hold what the model holds,
// with no record rewritten that the step did not change.
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <algorithm>
#include <set>
#include <tuple>

#include "current_equation_support.h"

namespace quillfer {
namespace {

using namespace records;

struct TModelEquation {
  QString Name;
  std::vector<std::pair<QString, double>> Variables;
  double Total = 0;
  QString Created;
  QString Formula() const {
    QStringList names;
    for (const auto& v : Variables) names << v.first;
    return names.join(QLatin1Char('+'));
  }
};

using TLinkKey = std::tuple<qint64, qint64, QString>;  // primary, secondary, field

struct TModel {
  std::map<qint64, TModelEquation> Equations;
  std::set<TLinkKey> Links;
  qint64 Current = 0;
  QString Order = Header::FileName;
  qint64 NextID = 1;

  // The IDs in the header table's order.
  std::vector<qint64> InOrder() const {
    std::vector<qint64> ids;
    for (const auto& e : Equations) ids.push_back(e.first);
    const auto key = [this](qint64 id) {
      const TModelEquation& e = Equations.at(id);
      if (Order == Header::DateCreated) return std::make_tuple(e.Created, QString(), id);
      if (Order == Header::ID) return std::make_tuple(QString(), QString(), id);
      return std::make_tuple(e.Name.toLower(), e.Name, id);
    };
    std::sort(ids.begin(), ids.end(), [&](qint64 a, qint64 b) { return key(a) < key(b); });
    return ids;
  }
  QStringList Names() const {
    QStringList names;
    for (qint64 id : InOrder()) names << Equations.at(id).Name;
    return names;
  }
};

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

  // An empty folder with three saved equations; the window started over it.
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
    Model.Equations[1] = {"c10", {{"x", 1}, {"y", 2}}, 0, "20240101000001"};
    Model.Equations[2] = {"A20", {{"r", 3}}, 0, "20240101000003"};
    Model.Equations[3] = {"b30", {{"p", 4}, {"q", 5}, {"s", 6}}, 0, "20240101000002"};
    Model.NextID = 4;
    QList<QVariantMap> headers, variables;
    for (const auto& [id, e] : Model.Equations) {
      headers << EquationRecord(id, e.Name, e.Formula(), 0, {{Header::DateCreated, e.Created}});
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
  qint64 AnyEquation() {
    const std::vector<qint64> ids = Model.InOrder();
    return ids[static_cast<size_t>(Below(static_cast<int>(ids.size())))];
  }

  // -- operations; each returns the IDs whose records it may rewrite
  std::set<qint64> Add() {
    const QString name = FreshName();
    const int n = 1 + Below(3);
    TModelEquation e{name, {}, 0, {}};
    const QString names[] = {"u", "v", "w"};
    for (int i = 0; i < n; ++i) e.Variables.emplace_back(names[i], 1 + Below(9));
    Steps << QStringLiteral("Add %1 with %2 variables, Save").arg(name).arg(n);
    std::vector<std::pair<QString, QString>> typed;
    for (const auto& [v, value] : e.Variables) typed.emplace_back(v, QString::number(value));
    AddAndSave(name, typed);
    const qint64 id = Model.NextID++;
    for (const QVariantMap& r : ReadTable(Path(Header::File)))
      if (r.value(Header::ID).toLongLong() == id)
        e.Created = r.value(Header::DateCreated).toString();
    Model.Equations[id] = e;
    Model.Current = id;
    return {id};
  }
  std::set<qint64> EditValueAndSave() {
    TModelEquation& e = Model.Equations[Model.Current];
    const int row = Below(static_cast<int>(e.Variables.size()));
    const double value = 10 + Below(90);
    Steps << QStringLiteral("Type %1 into %2's row %3, Save").arg(value).arg(e.Name).arg(row);
    TypeCell(row, 2, QString::number(value));
    Press(Window->SaveBtn);
    e.Variables[static_cast<size_t>(row)].second = value;
    return {Model.Current};
  }
  std::set<qint64> Choose() {
    const qint64 id = AnyEquation();
    Steps << QStringLiteral("Choose %1 in the list").arg(Model.Equations[id].Name);
    // Every entry passed on the way is chosen too; the last one stays.
    ChooseInList(Window->CMBFILE, Model.Equations[id].Name);
    Model.Current = id;
    return {};
  }
  std::set<qint64> ClickTree() {
    const qint64 id = AnyEquation();
    Steps << QStringLiteral("Click %1 in the tree").arg(Model.Equations[id].Name);
    ClickTreeItem(id);
    Model.Current = id;
    return {};
  }
  std::set<qint64> SortAndSearch() {
    const int order = 1 + Below(3);
    QString search;
    switch (Below(4)) {
      case 0:
        break;
      case 1:
        search = Model.Equations[AnyEquation()].Name.toLower();
        break;
      case 2:
        search = Model.Equations[AnyEquation()].Name.left(1).toUpper();
        break;
      default:
        search = QStringLiteral("zz");
        break;
    }
    Steps << QStringLiteral("Sort by order %1, search \"%2\"").arg(order).arg(search);
    Sort(order, search);
    const QString orders[] = {Header::FileName, Header::DateCreated, Header::ID};
    Model.Order = orders[order - 1];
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
    Press(Window->DeleteBtn2);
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
    const std::vector<qint64> after = Model.InOrder();
    Model.Current = after[std::min(at, after.size() - 1)];
    return {id};
  }
  std::set<qint64> Match() {
    const qint64 primary = AnyEquation(), secondary = AnyEquation();
    TModelEquation& p = Model.Equations[primary];
    const int row = Below(static_cast<int>(p.Variables.size()));
    const QString field = p.Variables[static_cast<size_t>(row)].first;
    Steps << QStringLiteral("Match: %1 row %2 (%3) takes %4's result")
                 .arg(p.Name)
                 .arg(row)
                 .arg(field)
                 .arg(Model.Equations[secondary].Name);
    ClickTreeItem(primary);
    ClickCell(row, 0);
    if (secondary != primary) ChooseInList(Window->CMBFILE, Model.Equations[secondary].Name);
    Press(Window->MatchBtn);
    const auto shown = TakeDialogs();
    EXPECT_EQ(shown.size(), secondary == primary ? 1u : 0u);
    if (secondary != primary) Model.Links.insert({primary, secondary, field});
    Model.Current = secondary;
    return {};
  }
  std::set<qint64> GoAndSave() {
    TModelEquation& e = Model.Equations[Model.Current];
    Steps << QStringLiteral("Go and Save on %1").arg(e.Name);
    Press(Window->GoBtn);
    Press(Window->SaveBtn);
    e.Total = 0;
    for (const auto& v : e.Variables) e.Total += v.second;
    return {Model.Current};
  }
  std::set<qint64> DataTabCalculate() {
    const TModelEquation& e = Model.Equations[Model.Current];
    Steps << QStringLiteral("Data tab, Calculate, Equations tab on %1").arg(e.Name);
    ClickTab(1);
    EXPECT_TRUE(TakeDialogs().empty()) << "the Data tab asks nothing about a saved equation";
    EXPECT_EQ(Window->Memo2->toPlainText().section(QLatin1Char('\n'), 0, 0), e.Formula());
    Press(Window->CalcBtn);
    double sum = 0;
    for (const auto& v : e.Variables) sum += v.second;
    EXPECT_EQ(Window->Label10->text().remove(QLatin1Char(',')).toDouble(), sum)
        << "the mirror row is calculated with the current equation's values";
    ClickTab(0);
    return {};
  }
  std::set<qint64> RestartWindow() {
    Steps << QStringLiteral("Restart");
    Restart();
    Model.Order = Header::FileName;
    Model.Current = Model.InOrder().front();
    return {};
  }

  // -- checks after each step
  void CheckViews() {
    const TModelEquation& e = Model.Equations.at(Model.Current);
    ExpectViewsShow(Model.Current, e.Name, e.Formula(), e.Variables, e.Created);
    QStringList listed;
    for (int i = 0; i < Window->CMBFILE->count(); ++i) listed << Window->CMBFILE->itemText(i);
    EXPECT_EQ(listed, Model.Names()) << "the list in the header table's order";
  }
  void CheckFiles(const std::set<qint64>& touched) {
    const auto headers = Keyed(ReadTable(Path(Header::File)), HeaderKey);
    const auto variables = Keyed(ReadTable(Path(Variables::File)), VariableKey);
    std::map<QString, QString> expectedHeaders, storedHeaders;
    for (const auto& [id, e] : Model.Equations)
      expectedHeaders[QString::number(id)] =
          e.Name + "|" + e.Formula() + "|" + QString::number(e.Total);
    for (const auto& [key, r] : headers)
      storedHeaders[key] = r.value(Header::FileName).toString() + "|" +
                           r.value(Header::Equation).toString() + "|" +
                           QString::number(r.value(Header::EqntTotl).toDouble());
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
    // Records of equations the step did not change are byte for byte as they were, stamps too.
    for (const auto& [key, r] : headers)
      if (!touched.count(key.toLongLong()) && HeaderBefore.count(key)) {
        EXPECT_EQ(r, HeaderBefore.at(key)) << "header " << key.toStdString() << " rewritten";
      }
    for (const auto& [key, r] : variables)
      if (!touched.count(r.value(Variables::LinkID).toLongLong()) && VariablesBefore.count(key)) {
        EXPECT_EQ(r, VariablesBefore.at(key)) << "variable " << key.toStdString() << " rewritten";
      }
  }

  std::set<qint64> Step() {
    const int pick = Below(100);
    if (pick < 12) return Add();
    if (pick < 22) return EditValueAndSave();
    if (pick < 37) return Choose();
    if (pick < 52) return ClickTree();
    if (pick < 62) return SortAndSearch();
    if (pick < 68 && Model.Equations.size() > 2) return Delete();
    if (pick < 78) return Match();
    if (pick < 86) return GoAndSave();
    if (pick < 94) return DataTabCalculate();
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

// Each case runs its own seeds, so that the cases run side by side.
TEST_P(CurrentEquationModel, EveryViewShowsTheEquationEveryActionChanges) {
  const int sequences = 20;
  for (int s = 0; s < sequences && !HasFailure(); ++s)
    RunSequence(static_cast<quint32>(GetParam() * 1000 + s), 10);
}

INSTANTIATE_TEST_SUITE_P(Seeds, CurrentEquationModel, ::testing::Range(0, 10));

}  // namespace
}  // namespace quillfer
