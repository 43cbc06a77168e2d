// The Data tab's Export and Import buttons over the core's CSV exchange: an imported equation is
// made the current one.
#pragma once

#include <QString>

#include "app/core/exchange/csv_exchange.h"
#include "app/gui/shell/window_work_host.h"

namespace quillfer {

class TCurrentEquation;

class TCsvExchange {
 public:
  // dataTable: the Data tab's open table.
  TCsvExchange(TWorkspace& workspace, TEquationDocument& document, TCurrentEquation& current,
               TTableStore& dataTable, TWindowServices& window, const TCsvSources& sources);

  void ExportBtnClick() { FTransfer.Export(); }
  void ImportBtnClick();

  static QString FileFilter() { return TCsvTransfer::FileFilter(); }

 private:
  TCurrentEquation& FCurrent;
  TWindowWorkHost FHost;
  TCsvTransfer FTransfer;
};

}  // namespace quillfer
