// Lists of file names in messages. A message box grows with its text: one naming thousands of
// files would not fit the screen, so a list names the first few and counts the rest.
#pragma once

#include <QString>
#include <QStringList>

namespace quillfer {

// How many names a message lists before it counts the rest.
inline constexpr qsizetype kListedNames = 10;

// The names joined with `separator`; past kListedNames, the first ones and " and <n> more".
QString NameList(const QStringList& names, const QString& separator = QStringLiteral(", "));

}  // namespace quillfer
