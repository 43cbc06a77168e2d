// Sort on the main window: shows the sort window, then rebuilds the equation lists and the tree
// in the chosen order (and group) and selects the first equation whose name is not before the
// search text.
#pragma once

namespace quillfer {

class TQuillfer1;

class TEquationSort {
 public:
  explicit TEquationSort(TQuillfer1& window) : W(window) {}

  void SortBtnClick();

 private:
  void CopyGroups();
  void ApplyOrder();
  bool Search();  // true when it made the equation found current

  TQuillfer1& W;
};

}  // namespace quillfer
