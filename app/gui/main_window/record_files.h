// The equation, variable and link record files in the window: opening them at start-up (the
// workspace opens or creates the tables and stamps their records, workspace.h) and filling the
// views from them, filling the variable grid, and starting a new equation (Add).
#pragma once

#include <QString>

#include "app/core/workspace/workspace.h"

namespace quillfer {

class TQuillfer1;

class TRecordFiles {
 public:
  explicit TRecordFiles(TQuillfer1& window);

  void OpenHeaderFile();
  void OpenVariableFile();
  void OpenMatchFile();
  void LoadVariables();
  void NewEquation();

 private:
  TQuillfer1& W;
};

}  // namespace quillfer
