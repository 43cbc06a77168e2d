// The controls of the main window that show the current equation, brought to it whenever it
// moves: caption, equation lists, tree selection, picture, variable grid and the chart's
// variable lists, dates and results, the Data tab's memo and table, the group and the print
// window's preview.
#pragma once

namespace quillfer {

class TQuillfer1;

class TEquationViews {
 public:
  explicit TEquationViews(TQuillfer1& window) : W(window) {}

  // Shows the current equation in every view; change handlers stay quiet meanwhile.
  void Follow();
  // Only the lists and the tree select the current equation (after they were refilled).
  void SelectInLists();

 private:
  TQuillfer1& W;
};

}  // namespace quillfer
