// The user's own edit of the current equation, as long as it is neither saved nor left: a new
// equation not saved yet, text typed into its edits and description, a result of Go not saved,
// grid cells or rows changed. Work that arrives from outside (a LAN transfer) waits until there
// is none, so that it never stores, stamps or reloads what the user is typing.
#pragma once

#include <QObject>
#include <QString>

namespace quillfer {

class TQuillfer1;

class TUserEdit : public QObject {
  Q_OBJECT
 public:
  // Follows the main window's grid and current equation; made once its controls exist.
  explicit TUserEdit(TQuillfer1& window);

  // Until when the user's edit lasts, for a message ("the new equation is saved or left", ...);
  // empty when there is none.
  QString Pending() const;

 signals:
  // The current equation was saved, changed or shown anew: an edit may have ended.
  void MayHaveEnded();

 private:
  TQuillfer1& W;
  bool FGridChanged = false;  // cells or rows of the variable grid changed since it was filled
};

}  // namespace quillfer
