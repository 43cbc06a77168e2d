// Keeps a line edit's selection while a combo box's list is open. Opening the list takes the
// focus, and the edit drops its selection when it loses the focus, so an entry picked from the
// list (or the list closed with Escape and opened again) would no longer replace the selection.
// Keys on the closed list open it rather than choose an entry: a non-editable combo box chooses
// (and so inserts) on every arrow key, while the user is only looking for the entry.
#pragma once

#include <QObject>
#include <QPointer>

class QComboBox;
class QLineEdit;

namespace quillfer {

class TSelectionKeeper : public QObject {
  Q_OBJECT
 public:
  TSelectionKeeper(QLineEdit* edit, QComboBox* list);

  // The selection to replace (0-based start and length; length 0 is the caret): the one kept
  // while the list has the focus, else the edit's own.
  int Start() const;
  int Length() const;
  // The edit's text was replaced: the kept selection no longer applies.
  void Forget() { FKept = false; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool FocusInList() const;
  bool OpenOnKey(QEvent* event);

  QPointer<QLineEdit> FEdit;
  QPointer<QComboBox> FList;
  bool FKept = false;
  int FStart = 0;
  int FLength = 0;
};

}  // namespace quillfer
