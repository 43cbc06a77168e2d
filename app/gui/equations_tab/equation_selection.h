// Making another equation current from the equation list, and choosing the current equation's
// group and picture.
#pragma once

#include <QObject>
#include <QString>
#include <utility>

class QComboBox;
class QLabel;

namespace quillfer {

class TCurrentEquation;
class TEquationDocument;
class TWorkspace;

// The controls the choices come from.
struct TEquationSelectionParts {
  QComboBox& CMBFILE;   // the equation list
  QComboBox& CMBGROUP;  // the current equation's group
  QLabel& Image1;       // the current equation's picture
};

class TEquationSelection : public QObject {
  Q_OBJECT
 public:
  TEquationSelection(TWorkspace& workspace, TEquationDocument& document, TCurrentEquation& current,
                     TEquationSelectionParts parts)
      : FWork(workspace), FDocument(document), FCurrent(current), P(std::move(parts)) {}

  // The equation chosen in the equation list becomes current.
  void ChooseFromList();
  // A group chosen for the current equation is stored by the next Save.
  void GroupChosen();
  // Selects the first group entry equal to `name`; without one the selection stays.
  void SelectGroupItem(const QString& name);
  // A picture file chosen for the current equation is stored by the next Save.
  void ChoosePicture();

  // A new equation that was never saved is dropped when another one is made current: storing it
  // would skip Save's checks.
  void DropUnsavedNewEquation();

 signals:
  // The lists and the tree are to select the current equation again (a move the user went
  // back on).
  void SelectionNeeded();

 private:
  TWorkspace& FWork;
  TEquationDocument& FDocument;
  TCurrentEquation& FCurrent;
  TEquationSelectionParts P;
};

}  // namespace quillfer
