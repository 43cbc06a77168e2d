#include "app/gui/equations_tab/equation_links.h"

#include <QCheckBox>
#include <QHash>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTreeWidget>
#include <algorithm>

#include "app/core/equations/equation_document.h"
#include "app/core/equations/equation_names.h"
#include "app/core/equations/link_store.h"
#include "app/core/equations/record_layouts.h"
#include "app/core/equations/variable_links.h"
#include "app/core/equations/variable_rows.h"
#include "app/core/workspace/workspace.h"
#include "app/gui/equations_tab/equation_tree.h"
#include "app/gui/equations_tab/equation_tree_item.h"
#include "app/gui/options_window/share_tab.h"
#include "app/gui/shell/current_equation.h"
#include "app/platform/dialog_service.h"
#include "app/platform/table_store.h"

namespace quillfer {

using namespace records;

namespace {

void Warn(const QString& text) { Dialogs().MessageDlg(text, TMsgDlgType::mtWarning, mbOK); }

// The general number form of the user's locale: up to 15 significant digits, no grouping.
QString GeneralNumberText(double value) {
  QLocale locale;
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  return locale.toString(value, 'g', 15);
}

}  // namespace

std::optional<TEquationItemData> TEquationLinks::FindHeader(qint64 id) {
  const TTableStore& header = FWork.Header();
  if (!header.Active()) return std::nullopt;
  return StoredHeaderItemData(header, id);
}

bool TEquationLinks::IsVariableOf(qint64 id, const QString& name) {
  const TTableStore& variables = FWork.Variables();
  if (!variables.Active()) return false;
  for (const QVariantList& v : variables.RecordsWhere(Variables::LinkID, id, {Variables::VarName}))
    if (v[0].toString() == name) return true;
  return false;
}

void TEquationLinks::MatchBtnClick() {
  // The receiving equation is the one whose grid row the user chose while it was shown (a click
  // on another equation in the tree forgets that row); the supplying one is the current one.
  if (P.TreeView1.topLevelItemCount() == 0) return;
  const qint64 primary = P.CURFIELD_ID;
  const qint64 secondary = FCurrent.ID();
  const std::optional<TEquationItemData> receiver =
      primary == 0 ? std::nullopt : FindHeader(primary);
  if (!receiver) {
    Warn(QStringLiteral(
        "Select the Variable that takes the result first: click the Equation that takes it in the "
        "tree, click the row of the Variable in the grid, then choose the Equation that supplies "
        "the result in the list and click Match."));
    return;
  }
  if (secondary == primary) {
    Warn(QStringLiteral("You cannot select the same equation for precalculation."));
    return;
  }
  // An equation not saved yet has no ID that a link could keep.
  if (secondary == 0) {
    Warn(QStringLiteral("Save the Equation that supplies the result before you link it."));
    return;
  }
  const QString primaryName = receiver->Name;
  if (!IsVariableOf(primary, P.CURFIELD)) {
    Warn(QStringLiteral("\"%1\" is not a Variable of %2. Select the row of the Variable in the "
                        "grid of the Equation that takes the result, then choose the Equation "
                        "that supplies it.")
             .arg(P.CURFIELD, primaryName));
    return;
  }

  // The receiving equation's item is a top-level one.
  TLinkStore(FWork).Match(primary, secondary, P.CURFIELD, 1, FTree.FindFileNameIndex(primaryName));

  P.TreeView1.clearSelection();
  GetMatchData();
  emit SelectionNeeded();
}

void TEquationLinks::FillShareTree() {
  FRMOPTNS_FLG = true;
  // Cleared however the listing ends, so that the main tree's next look-up is its own.
  const QScopeGuard cleared([this] { FRMOPTNS_FLG = false; });
  GetMatchData();
}

bool TEquationLinks::GetMatchData() {
  const std::vector<TStoredLink> links = TLinkStore(FWork).All();
  // The share tree's mode: the options window fills its own tree, the main tree stays.
  const bool shareTree = FRMOPTNS_FLG && P.ShareTab1;
  // Every link is added anew, so that each shows once however often this runs.
  if (!shareTree) FTree.RemoveLinkedItems();
  const int items = P.TreeView1.topLevelItemCount();
  // Where each equation is, found once for all the links: a look-up per link walked the whole
  // library, twice in the header view and once in the tree.
  const QHash<qint64, TEquationItemData> headers = StoredHeaders();
  QHash<QString, int> positions;
  for (int i = items - 1; i >= 0; --i)
    positions.insert(tree_item::Name(P.TreeView1.topLevelItem(i)), i);
  const auto findHeader = [&](qint64 id) -> std::optional<TEquationItemData> {
    const auto at = headers.constFind(id);
    if (at == headers.constEnd()) return std::nullopt;
    return *at;
  };
  for (const TStoredLink& link : links) {
    const auto primary = findHeader(link.PrimaryID);
    if (!primary) continue;
    // The first item of the name, as FindFileNameIndex finds it.
    if (primary->Name.isEmpty()) continue;
    const int index = positions.value(primary->Name, items);
    if (index >= items) continue;  // not in the tree, e.g. outside the group shown
    std::optional<TEquationItemData> data = findHeader(link.SecondaryID);
    if (!data) continue;
    // A link always hangs under its primary: as a top-level item (a stored level of 0) it
    // would move the items off their positions in the equation list.
    const int level = std::max(1, link.TreeLevel);
    if (shareTree) {
      P.ShareTab1->AddToTreeView(data->Name, data->Description, data->Formula, data->ID, index,
                                 level);
      continue;
    }
    data->LinkText = link.Field;
    FTree.AddEquationItem(*data, index, level);
  }
  if (!shareTree) FTree.MakeShownItemWidgets();
  return !links.empty();
}

void TEquationLinks::FollowSavedEquation(qint64 id) {
  QTreeWidget& tree = P.TreeView1;
  QTreeWidgetItem* saved = FTree.TopLevelItemOf(id);
  if (saved && !tree_item::Name(saved).isEmpty()) {
    // Its variables may have been renamed, and their links with them.
    qDeleteAll(saved->takeChildren());
    // Its links in the link table's order, as a refill walks them.
    const int index = tree.indexOfTopLevelItem(saved);
    for (const TStoredLink& link : TLinkStore(FWork).Of(id)) {
      std::optional<TEquationItemData> data = FindHeader(link.SecondaryID);
      if (!data) continue;
      data->LinkText = link.Field;
      FTree.AddEquationItem(*data, index, std::max(1, link.TreeLevel));
    }
  }
  if (const std::optional<TEquationItemData> found = FindHeader(id)) {
    const TEquationItemData& shown = *found;
    for (int i = 0; i < tree.topLevelItemCount(); ++i) {
      QTreeWidgetItem* top = tree.topLevelItem(i);
      for (int c = 0; c < top->childCount(); ++c) {
        QTreeWidgetItem* item = top->child(c);
        if (tree_item::ID(item) != id) continue;
        TEquationItemData data = shown;
        data.LinkText = tree_item::LinkField(item);
        FTree.ShowItemData(item, data, tree_item::ID(top));
      }
    }
  }
  FTree.MakeShownItemWidgets();
}

QHash<qint64, TEquationItemData> TEquationLinks::StoredHeaders() {
  QHash<qint64, TEquationItemData> headers;
  const TTableStore& header = FWork.Header();
  if (!header.Active()) return headers;
  // The posted records share their values with the table: nothing is copied but the list.
  const TTableFileContent stored = header.PostedContent();
  const auto at = [&header](QLatin1String field) { return header.FieldIndex(field); };
  const int id = at(Header::ID), name = at(Header::FileName), description = at(Header::FileDesc),
            formula = at(Header::Equation), comment = at(Header::EqtnComt),
            icon = at(Header::EqtnIcon), total = at(Header::EqntTotl);
  headers.reserve(static_cast<qsizetype>(stored.Rows.size()));
  // The first record of an ID, as a look-up by key finds it.
  for (const QVector<QVariant>& row : stored.Rows) {
    if (headers.contains(row[id].toLongLong())) continue;
    TEquationItemData data;
    data.ID = row[id].toLongLong();
    data.Name = row[name].toString();
    data.Description = row[description].toString();
    data.Formula = row[formula].toString();
    data.Comment = row[comment].toString();
    data.Icon = row[icon].toByteArray();
    data.Value = row[total].toDouble();
    headers.insert(data.ID, std::move(data));
  }
  return headers;
}

bool TEquationLinks::SubstituteLinkedResults(qint64 ID) {
  // The document's variables with the records they stand for: a link reaches its variable's
  // row whatever name has been typed over it since.
  TVariableRows& variables = FDocument.Variables();
  std::vector<TTableVariable> current;
  std::vector<int> rows;
  for (int r = 0; r < variables.rowCount(); ++r) {
    const TVariableRow& row = variables.Row(r);
    if (row.Name.trimmed().isEmpty()) continue;
    current.push_back({row.ID, row.Name});
    rows.push_back(r);
  }
  const std::vector<TTableVariable> stored = StoredVariablesOf(FWork.Variables(), ID);
  QStringList unbound;
  const std::vector<TStoredLink> links = TLinkStore(FWork).Of(ID);
  for (const TStoredLink& link : links) {
    const std::optional<TEquationItemData> supplier = FindHeader(link.SecondaryID);
    if (!supplier) continue;
    const QString& field = link.Field;
    const int v = LinkedVariable(stored, current, field);
    if (v < 0) {
      unbound << UnboundLinkText(field, supplier->Name);
      continue;
    }
    const QString value = GeneralNumberText(supplier->Value);
    // The linked result is the user's choice (the box ticked): the document takes it as an edit.
    const int r = rows[static_cast<size_t>(v)];
    variables.setData(variables.index(r, TVariableRows::ValueColumn), value);
  }
  if (!unbound.isEmpty()) {
    const QString name = StoredEquationName(FWork.Header(), ID);
    Warn(UnboundLinksMessage(name.isNull() ? FCurrent.Name() : name, unbound));
  }
  return !links.empty();
}

void TEquationLinks::CHKUSESUBEQTNChange() {
  if (P.CHKUSESUBEQTN.isChecked())
    SubstituteLinkedResults(FCurrent.ID());
  else
    emit StoredVariablesNeeded();
  emit CalculationNeeded();
}

bool TEquationLinks::ListLinkedEquations(qint64 ID) {
  P.Memo2.clear();
  TTableStore& header = FWork.Header();
  QString first = header.Active() ? header.AsString(Header::Equation) : QString();
  if (first.isEmpty()) first = P.Edit1.text();
  QStringList lines{first};
  const std::vector<TStoredLink> links = TLinkStore(FWork).Of(ID);
  for (const TStoredLink& link : links)
    if (const auto supplier = FindHeader(link.SecondaryID)) lines << supplier->Formula;
  P.Memo2.setPlainText(lines.join(QLatin1Char('\n')));
  return !links.empty();
}

}  // namespace quillfer
