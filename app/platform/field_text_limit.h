// Texts that must fit a text field of a record file. A field keeps at most its Size in UTF-16
// code units (what QString::size counts), so a character outside the Basic Multilingual Plane
// takes two. A text too long is refused where it is typed, with a message; it is never cut, and
// where a text has to be shortened (a name given a suffix) it is never cut inside a character.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QLineEdit;

namespace quillfer {

// Why `text` does not fit a field of `size` units, for the user ("The Equation Name can hold
// at most 50 characters; ..."), `what` naming the field; empty when it fits or the field has no
// limit (size 0).
QString FieldTextFault(const QString& what, const QString& text, int size);

// The first `count` units of `text`, one fewer when the cut would fall between the two halves
// of a surrogate pair.
QString LeftWholeCharacters(const QString& text, int count);

// Watches a line edit bound to a text field: an edit by the user (typing, pasting, deleting)
// that would make its text longer than the field keeps is undone at once, and the user is told
// why. Texts put in by the program are taken as they are; a text already too long may still be
// shortened. Owned by the edit.
class TFieldTextGuard : public QObject {
  Q_OBJECT
 public:
  TFieldTextGuard(QLineEdit* edit, QString what, int size);

  int Size() const { return FSize; }
  const QString& What() const { return FWhat; }

 private:
  void Edited(const QString& text);

  QPointer<QLineEdit> FEdit;
  QString FWhat;
  int FSize;
  QString FAccepted;  // the text before the user's latest edit
  int FCursor = 0;    // and the caret in it
};

}  // namespace quillfer
