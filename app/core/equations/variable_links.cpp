#include "app/core/equations/variable_links.h"

#include <QFile>

#include "app/core/equations/record_layouts.h"
#include "app/platform/table_filter.h"
#include "app/platform/table_store.h"

namespace quillfer {

using namespace records;

std::vector<TVariableLink> LinksOf(TTableStore& links, qint64 primaryId) {
  std::vector<TVariableLink> found;
  if (!links.Active()) return found;
  // Read by key, in the link file's order: the table's cursor and filter stay.
  for (const QVariantList& v : links.OrderedRecordsWhere(Links::PrimaryID, primaryId,
                                                         {Links::SecondaryID, Links::ComFieldNam}))
    found.push_back({v[0].toLongLong(), v[1].toString()});
  return found;
}

bool RenameLinkedVariables(TTableStore& links, qint64 primaryId,
                           const QHash<QString, QString>& renamed) {
  if (renamed.isEmpty() || !links.Active()) return false;
  // By key, all at once: a link renamed a -> b is never taken on by a rename b -> c of the same
  // Save, and the link table's cursor and filter stay.
  std::vector<std::pair<QVariant, QVariant>> fromTo;
  for (auto it = renamed.cbegin(); it != renamed.cend(); ++it)
    fromTo.emplace_back(it.key(), it.value());
  return links.ReplaceWhere(Links::PrimaryID, primaryId, Links::ComFieldNam, fromTo) > 0;
}

bool DeleteVariableLinks(TTableStore& links, qint64 primaryId, const QString& field) {
  if (!links.Active()) return false;
  // By key: the link table's cursor and filter stay.
  bool deleted = false;
  for (const QVariantList& v :
       links.RecordsWhere(Links::PrimaryID, primaryId, {Links::ID, Links::ComFieldNam}))
    if (v[1].toString() == field) deleted = links.DeleteWhere(Links::ID, v[0]) > 0 || deleted;
  return deleted;
}

std::vector<TTableVariable> StoredVariablesOf(TTableStore& variables, qint64 equationId) {
  std::vector<TTableVariable> stored;
  if (!variables.Active()) {
    if (variables.FileName().isEmpty() || !QFile::exists(variables.FileName())) return stored;
    variables.Open();
  }
  // Read by key: the table's cursor and filter stay.
  for (const QVariantList& v :
       variables.RecordsWhere(Variables::LinkID, equationId, {Variables::ID, Variables::VarName}))
    stored.push_back({v[0].toLongLong(), v[1].toString()});
  return stored;
}

int LinkedVariable(const std::vector<TTableVariable>& stored,
                   const std::vector<TTableVariable>& current, const QString& field) {
  for (const TTableVariable& s : stored) {
    if (s.Name != field) continue;
    for (size_t v = 0; v < current.size(); ++v)
      if (current[v].ID == s.ID) return static_cast<int>(v);
    break;
  }
  // A variable of that name that stands for another stored record was renamed to it and has
  // links of its own.
  const auto storedRecord = [&stored](qint64 id) {
    for (const TTableVariable& s : stored)
      if (s.ID == id) return true;
    return false;
  };
  for (size_t v = 0; v < current.size(); ++v)
    if (current[v].Name == field && (current[v].ID == 0 || !storedRecord(current[v].ID)))
      return static_cast<int>(v);
  return -1;
}

QString UnboundLinkText(const QString& field, const QString& supplier) {
  return QStringLiteral("%1 (the Result of %2)").arg(field, supplier);
}

QString UnboundLinksMessage(const QString& equation, const QStringList& links) {
  return QStringLiteral(
             "These links of - %1 give a Result to a Variable that %1 no longer has, "
             "so the Result is not used: %2. Delete each such link under %1 in the "
             "equation tree, and Match the Variable that takes the Result again.")
      .arg(equation, links.join(QStringLiteral(", ")));
}

}  // namespace quillfer
