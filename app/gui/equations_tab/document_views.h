// The window's side of the equation document: the header's controls and the group list are kept
// in step with the document's content (the variable grid is a view of its rows), what the user does
// in them marks the document, the current equation shown anew opens it, and the gate acts through
// the window (open editors, the question, Save, dropping the edit).
#pragma once

#include <QObject>

namespace quillfer {

class TQuillfer1;

class TDocumentViews : public QObject {
  Q_OBJECT
 public:
  // Made once the window's controls and the current equation exist.
  explicit TDocumentViews(TQuillfer1& window);

 private:
  // The current equation is shown as stored: its document holds no change.
  void Opened();
  bool CommitTypedInput();
  // The header record's values into the document.
  void TakeHeader();
  void TakeGroup();
  void Drop();

  TQuillfer1& W;
};

}  // namespace quillfer
