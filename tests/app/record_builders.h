// Records of the equation, variable and link files as tests write them before a start.
#pragma once

#include <QVariantMap>

#include "app/core/equations/record_layouts.h"

namespace quillfer {

// Builds an equation's header record from its ID, name, formula and total; the fields in `more`
// are applied on top, so tests can add any other header field.
inline QVariantMap EquationRecord(qint64 id, const QString& name, const QString& formula,
                                  double total = 0, const QVariantMap& more = {}) {
  QVariantMap record{{records::Header::ID, id},
                     {records::Header::FileName, name},
                     {records::Header::Equation, formula},
                     {records::Header::EqntTotl, total}};
  // Applied after the four set fields, so a key in `more` overrides them: with total 3 and more
  // {EqntTotl: 5}, the record holds 5.
  for (auto it = more.begin(); it != more.end(); ++it) record[it.key()] = it.value();
  return record;
}

// The variable refers to its equation through LinkID, which takes the header's ID, and it repeats
// the equation's name as FileName.
inline QVariantMap VariableRecord(qint64 equationID, const QString& equationName,
                                  const QString& name, double value) {
  return {{records::Variables::FileName, equationName},
          {records::Variables::LinkID, equationID},
          {records::Variables::VarName, name},
          {records::Variables::VarValue, value}};
}

// The tree level is 1 unless the caller gives another.
inline QVariantMap LinkRecord(qint64 primary, qint64 secondary, const QString& field,
                              int level = 1) {
  return {{records::Links::PrimaryID, primary},
          {records::Links::SecondaryID, secondary},
          {records::Links::ComFieldNam, field},
          {records::Links::TreeLevel, level}};
}

}  // namespace quillfer
