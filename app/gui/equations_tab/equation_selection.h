// Making another equation current from the equation list, and choosing the current equation's
// group and picture.
#pragma once

#include <QString>

namespace quillfer {

class TQuillfer1;

class TEquationSelection {
 public:
  explicit TEquationSelection(TQuillfer1& window) : W(window) {}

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
  TQuillfer1& W;
};

}  // namespace quillfer
