// Making another equation current from the equation list, and choosing the current equation's
// group and picture.
#pragma once

#include <QString>
#include <functional>
#include <utility>

class QComboBox;
class QLabel;

namespace quillfer {

class TCurrentEquation;
class TEquationDocument;
class TWorkspace;

// The controls the choices come from, and the window's step that puts the selection back.
struct TEquationSelectionParts {
  QComboBox& CMBFILE;   // the equation list
  QComboBox& CMBGROUP;  // the current equation's group
  QLabel& Image1;       // the current equation's picture
  // The lists and the tree select the current equation again (a move the user went back on).
  std::function<void()> SelectCurrentEquation;
};

class TEquationSelection {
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

 private:
  TWorkspace& FWork;
  TEquationDocument& FDocument;
  TCurrentEquation& FCurrent;
  TEquationSelectionParts P;
};

}  // namespace quillfer
