// Export and import of the current equation with its data table as comma-separated text (the
// Data tab's Export and Import buttons). Export writes the rows in the order the Data tab shows
// them. Import checks the file line by line as it reads it, and changes nothing until the
// last line has passed: a faulty file is refused with the line at fault.
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>

namespace quillfer {

class TCurrentEquation;
class TEquationDocument;
class TEquationEngine;
class TTableStore;
class TWindowServices;
class TWorkspace;
struct TCsvImport;
struct TCsvFault;
class TFileCommit;

// What the exchange takes from the window's views besides the records.
struct TCsvViews {
  std::function<QByteArray()> Picture;      // the picture the current equation shows
  std::function<QString()> DataTabFormula;  // the formula that heads the Data tab's memo
  std::function<void()> GridAppearance;     // the data grid takes the appearance
  std::function<std::unique_ptr<TEquationEngine>()> NewTranslator;
};

class TCsvExchange {
 public:
  // dataTable: the Data tab's open table.
  TCsvExchange(TWorkspace& workspace, TEquationDocument& document, TCurrentEquation& current,
               TTableStore& dataTable, TWindowServices& window, TCsvViews views)
      : FWork(workspace),
        FDocument(document),
        FCurrent(current),
        FDataTable(dataTable),
        FWindow(window),
        FViews(std::move(views)) {}

  // Asks, lets the user choose the file and writes it.
  void ExportBtnClick();
  // Writes the current equation and its data table to `path`, replacing its content; the file
  // is replaced only once it has been written whole.
  void WriteCsvFile(const QString& path);
  // Lets the user choose a file and imports it; the data grid takes the appearance either way.
  void ImportBtnClick();
  // Makes a new equation, its variables and its data table from the file and makes it the
  // current equation.
  void ReadCsvFile(const QString& path);

  // The filter of the file dialogs.
  static QString FileFilter();

 private:
  // The file's name without folder and extension, made free with "IMP" and a number while an
  // equation or a data table of that name exists.
  QString ImportName(const QString& path) const;
  void Refuse(const QString& path, const TCsvFault& fault) const;
  // Stores the equation and its variables, valued as the table's first row, and puts their
  // files in place together with the table's, which the commit holds already.
  void StoreImport(const QString& name, const TCsvImport& import, TFileCommit& commit);
  void MakeCurrent(const QString& name);
  // Whether formulas can use the name as a variable's.
  bool UsableVariableName(const QString& name) const;

  TWorkspace& FWork;
  TEquationDocument& FDocument;
  TCurrentEquation& FCurrent;
  TTableStore& FDataTable;
  TWindowServices& FWindow;
  TCsvViews FViews;
};

}  // namespace quillfer
