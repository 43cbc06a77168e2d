// The user's own edit of the current equation, as the equation document holds it, for the work
// that arrives from outside (a LAN transfer): it waits until there is none, so that it never
// stores, stamps or reloads what the user is typing.
#pragma once

#include <QObject>
#include <QString>

namespace quillfer {

class TCurrentEquation;
class TEquationDocument;

class TUserEdit : public QObject {
  Q_OBJECT
 public:
  // Lives as long as `parent`, which outlives the document and the current equation.
  TUserEdit(TEquationDocument& document, TCurrentEquation& current, QObject* parent);

  // Until when the user's edit lasts, for a message ("the new equation is saved or left", ...);
  // empty when there is none.
  QString Pending() const;

 signals:
  // The edit changed, or the current equation was saved, changed or shown anew: an edit may
  // have ended.
  void MayHaveEnded();

 private:
  TEquationDocument& FDocument;
};

}  // namespace quillfer
