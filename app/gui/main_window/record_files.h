// The equation, variable and link record files in the window: opening them at start-up (the
// workspace opens or creates the tables and stamps their records, workspace.h) and filling the
// views from them, filling the variable grid, and starting a new equation (Add).
#pragma once

#include <QString>
#include <functional>

#include "app/core/workspace/workspace.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QSpinBox;
class QWidget;

namespace quillfer {

class TCurrentEquation;
class TEquationDocument;

// The controls and flags of the window that the record files fill or set.
struct TRecordFilesParts {
  QWidget& Frame;       // its caption names the current equation
  QComboBox& CMBGROUP;  // a new equation takes the group chosen here
  QListWidget& ListBox1;
  QListWidget& ListBox2;  // the chart's variable lists
  QSpinBox& SpinBox1;     // counts the grid's rows, up to its maximum
  QPlainTextEdit& Memo2;  // the Data tab's formulas, cleared for a new equation
  QLabel& Image1;         // the equation's picture, the default one for a new equation
  QLineEdit& Edit2;       // the equation's name, focused for a new equation
};

// The window's steps the record files call.
struct TRecordFilesSteps {
  std::function<void()> OpenGroupsFile;
  // The lists and the tree, views of the equations, select the current one.
  std::function<void()> SelectCurrentEquation;
  std::function<bool(int)> GetMatchData;
  std::function<void()> LoadVariables;  // the window's, which also unticks the linked results
  std::function<void()> DrawChart, CloseDataTable;
};

class TRecordFiles {
 public:
  TRecordFiles(TWorkspace& workspace, TEquationDocument& document, TCurrentEquation& current,
               const TRecordFilesParts& parts, TRecordFilesSteps steps);

  void OpenHeaderFile();
  void OpenVariableFile();
  void OpenMatchFile();
  void LoadVariables();
  void NewEquation();

 private:
  TWorkspace& FWork;
  TEquationDocument& FDocument;
  TCurrentEquation& FCurrent;
  TRecordFilesParts P;
  TRecordFilesSteps S;
};

}  // namespace quillfer
