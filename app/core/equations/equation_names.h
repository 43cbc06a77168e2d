// Equation names end up in filter texts and in file names (each equation's data table is named
// after it), so every name that is to be stored passes one check first: a name can never widen
// a filter, leave the data folder or land on one of the program's own files.
#pragma once

#include <QSet>
#include <QString>
#include <QVariant>
#include <functional>

#include "engine/runtime/exceptions.h"

namespace quillfer {

class TTableStore;

// How this system's file systems compare file names: names that differ only in case share a
// file where the file system ignores case, so there they count as the same equation name.
Qt::CaseSensitivity FileNameCase();

// The most characters an equation name may have: what the header's name field keeps.
int EquationNameLength();

// Why `name` cannot name a new equation (or an equation renamed); empty when it can. Besides
// what a file name cannot hold, it refuses the names of the program's own files and folders in
// any letter case and the marks of deleted equations' tables.
QString EquationNameFault(const QString& name);

// Why a stored equation's name cannot name its data-table file here; empty when it can. Less
// strict than EquationNameFault: equations stored before that check refused a name keep their
// tables where this file system tells them apart from the program's own files.
QString EquationFileNameFault(const QString& name);

// The warning for a name that cannot be used, with the reason from EquationNameFault.
QString RefusedEquationNameMessage(const QString& name, const QString& fault);

// The warning for renaming an equation to the name of another.
QString NameOfAnotherEquationMessage(const QString& name);

// A name refused by the check.
class EEquationName : public engine::Exception {
 public:
  explicit EEquationName(const QString& message) : engine::Exception(message.toStdU16String()) {}
  const char16_t* ClassName() const override { return u"EEquationName"; }
};

// Raises EEquationName when `name` cannot name an equation.
void RequireEquationName(const QString& name);

// The one way a clashing name becomes free: the first of `name`, name + suffix + "1",
// name + suffix + "2", ... that `taken` does not report. Where a candidate would be longer than
// an equation name may be, the name gives up its end (and the blanks it then ends in) so that
// the suffix fits; the result is stored as it is, never cut to another name by the field.
QString FreeEquationName(const QString& name, const QString& suffix,
                         const std::function<bool(const QString&)>& taken);

// The names that a new equation of one data folder cannot take: those of the equations stored
// (compared as the file system compares file names) and those of the data tables in the
// folder, even of one left without its equation, which the new equation's table would replace.
class TTakenEquationNames {
 public:
  // dataFolder ends with the path separator.
  explicit TTakenEquationNames(QString dataFolder);

  // The name of every record the header table shows (its filter applies); the cursor stays.
  void AddStored(const TTableStore& headers);
  void Add(const QString& name);
  bool Taken(const QString& name) const;
  // FreeEquationName over these names.
  QString Free(const QString& name, const QString& suffix) const;

 private:
  QString FFolder;
  QSet<QString> FKeys;
};

// Look-ups by key in a table of the equation file's layout, past its filter and pending record;
// none moves its cursor.

// FreeEquationName(name, "LAN") over the names of the stored headers.
QString UniqueEquationName(const TTableStore& headers, const QString& name);

// Whether a header other than the one whose ID is `id` bears `name`; a null `id` (a record not
// yet posted) counts every header as another.
bool NameTakenByAnother(const TTableStore& headers, const QString& name, const QVariant& id);

// The stored name of the header whose ID is `id`; a null text when there is none.
QString StoredEquationName(const TTableStore& headers, qint64 id);

}  // namespace quillfer
