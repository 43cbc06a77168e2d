// The window's side of the equation document: the header's controls and the group list are kept
// in step with the document's content (the variable grid is a view of its rows), what the user does
// in them marks the document, the current equation shown anew opens it, and the gate acts through
// the window (open editors, the question, Save, dropping the edit).
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <utility>

class QAbstractItemView;
class QComboBox;
class QSpinBox;

namespace quillfer {

class TCurrentEquation;
class TEquationDocument;
class TFieldLink;
class TWorkspace;

// The window's controls the document is kept in step with.
struct TDocumentViewsParts {
  QObject& Frame;       // the window: holds the header's field links, and these views
  QSpinBox& SpinBox1;   // counts the variable rows
  QComboBox& CMBGROUP;  // the group Save stores
  // The variable grid and the data grid, whose open cell editors are committed.
  QAbstractItemView& StrGrid1;
  QAbstractItemView& StrGrid2;
};

class TDocumentViews : public QObject {
  Q_OBJECT
 public:
  // Made once the window's controls and the current equation exist.
  TDocumentViews(TWorkspace& workspace, TEquationDocument& document, TCurrentEquation& current,
                 TDocumentViewsParts parts);

 signals:
  // The gate's answer Save: the equation is to be saved as Save does (a failed Save keeps the
  // document modified).
  void SaveNeeded();

 private:
  // The current equation is shown as stored: its document holds no change.
  void Opened();
  bool CommitTypedInput();
  // The header record's values into the document.
  void TakeHeader();
  void TakeGroup();
  void Drop();

  TWorkspace& FWork;
  TEquationDocument& FDocument;
  TCurrentEquation& FCurrent;
  TDocumentViewsParts P;
  // The header's field links, found once: the window holds a widget for every tree item near the
  // view, and a search through them all for each action grew with the library.
  QList<QPointer<TFieldLink>> FHeaderLinks;
};

}  // namespace quillfer
