// The equation, variable and link record files in the window: opening them at start-up (the
// workspace opens or creates the tables and stamps their records, workspace.h) and filling the
// views from them, filling the variable grid, and starting a new equation (Add).
#pragma once

#include <QObject>
#include <QString>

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

// The controls of the window that the record files fill or set.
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

class TRecordFiles : public QObject {
  Q_OBJECT

 public:
  TRecordFiles(TWorkspace& workspace, TEquationDocument& document, TCurrentEquation& current,
               const TRecordFilesParts& parts, QObject* parent = nullptr);

  void OpenHeaderFile();
  void OpenVariableFile();
  void OpenMatchFile();
  void LoadVariables();
  void NewEquation();

 signals:
  // An empty equation file: the groups come from their own file.
  void GroupsFileNeeded();
  // The lists and the tree, views of the equations, select the current one.
  void CurrentToSelect();
  void LinksToList(int child);
  // The variable file is open: the grid shows the current equation's (the window's loading,
  // which also unticks the linked results).
  void VariablesToLoad();
  void ChartWanted();
  // A new equation: the table shown so far is another equation's.
  void DataTableToClose();

 private:
  TWorkspace& FWork;
  TEquationDocument& FDocument;
  TCurrentEquation& FCurrent;
  TRecordFilesParts P;
};

}  // namespace quillfer
