// A link names the variable that takes the supplying equation's result by its name
// (ComFieldNam), as the link file has always kept it. The program keeps that name bound to the
// variable record: a rename rewrites the name in the links of the record's equation, a deleted
// variable takes its links with it, and a link whose name no variable bears any longer is told
// to the user wherever it would be used. These helpers work on the record tables only.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

#include "app/core/data_tables/data_columns.h"

namespace quillfer {

class TTableStore;

// One link of a receiving equation: the supplying equation and the receiving variable's name.
struct TVariableLink {
  qint64 SecondaryID = 0;
  QString Field;
};

// The links whose receiving equation is `primaryId`, in the link table's order. The table's
// filter is put back afterwards.
std::vector<TVariableLink> LinksOf(TTableStore& links, qint64 primaryId);

// In the links of `primaryId`, every receiving name that is a key of `renamed` (stored name to
// new name) becomes its value. The names are replaced all at once, so that variables that trade
// names each keep their own links. True when a link changed.
bool RenameLinkedVariables(TTableStore& links, qint64 primaryId,
                           const QHash<QString, QString>& renamed);

// Deletes the links of `primaryId` whose receiving name is `field`; true when one went.
bool DeleteVariableLinks(TTableStore& links, qint64 primaryId, const QString& field);

// The variable records stored for the equation `equationId` (its ID and stored name each), in
// the order they were added, read by key from a table of the variable file, opened when it is
// not; its cursor and filter stay.
std::vector<TTableVariable> StoredVariablesOf(TTableStore& variables, qint64 equationId);

// Which of `current` (the equation's variables as the user has them now, each with the record it
// stands for) a link's receiving name `field` reaches: the one standing for the record stored
// under that name, even when the user has typed another name over it; else a new one of that
// name. -1 when none does: the link's variable was removed, or renamed by an older version that
// left its links behind.
int LinkedVariable(const std::vector<TTableVariable>& stored,
                   const std::vector<TTableVariable>& current, const QString& field);

// A link that reaches no variable, as the warning below lists it.
QString UnboundLinkText(const QString& field, const QString& supplier);
// The warning for links of the equation `equation` that reach none of its variables, each given
// by UnboundLinkText.
QString UnboundLinksMessage(const QString& equation, const QStringList& links);

}  // namespace quillfer
