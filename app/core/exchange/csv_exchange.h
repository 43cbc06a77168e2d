// Export and import of the current equation with its data table as comma-separated text. Export
// writes the rows in the order the Data tab shows them. Import checks the file line by line as it
// reads it, and changes nothing until the last line has passed: a faulty file is refused with the
// line at fault.
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>

namespace quillfer {

class TEquationDocument;
class TEquationEngine;
class TTableStore;
class TWorkHost;
class TWorkspace;
struct TCsvImport;
struct TCsvFault;
class TFileCommit;

// What the exchange takes besides the records: what the views show of the current equation and
// the engine that checks variable names.
struct TCsvSources {
  std::function<QByteArray()> Picture;      // the picture the current equation shows
  std::function<QString()> DataTabFormula;  // the formula that heads the Data tab's memo
  std::function<std::unique_ptr<TEquationEngine>()> NewTranslator;
};

class TCsvTransfer {
 public:
  // dataTable: the open data table of the current equation.
  TCsvTransfer(TWorkspace& workspace, TEquationDocument& document, TTableStore& dataTable,
               TWorkHost& host, TCsvSources sources)
      : FWork(workspace),
        FDocument(document),
        FDataTable(dataTable),
        FHost(host),
        FSources(std::move(sources)) {}

  // Asks, lets the user choose the file and writes it.
  void Export();
  // Writes the current equation and its data table to `path`, replacing its content; the file
  // is replaced only once it has been written whole.
  void WriteCsvFile(const QString& path);
  // Lets the user choose a file and imports it: the imported equation's name, empty when
  // nothing was imported.
  QString Import();
  // Makes a new equation, its variables and its data table from the file; it is the header
  // table's current record afterwards. The imported equation's name, empty when nothing was
  // imported.
  QString ReadCsvFile(const QString& path);

  // The filter of the file dialogs.
  static QString FileFilter();

 private:
  // The file's name without folder and extension, made free with "IMP" and a number while an
  // equation or a data table of that name exists.
  QString ImportName(const QString& path) const;
  // Tells why the file is refused; an empty name, as nothing was imported.
  QString Refuse(const QString& path, const TCsvFault& fault) const;
  // Stores the equation and its variables, valued as the table's first row, and puts their
  // files in place together with the table's, which the commit holds already.
  void StoreImport(const QString& name, const TCsvImport& import, TFileCommit& commit);
  // Whether formulas can use the name as a variable's.
  bool UsableVariableName(const QString& name) const;

  TWorkspace& FWork;
  TEquationDocument& FDocument;
  TTableStore& FDataTable;
  TWorkHost& FHost;
  TCsvSources FSources;
};

}  // namespace quillfer
