// The Data tab's Export and Import buttons over the core's CSV exchange: an imported equation is
// made the current one, and the data grid takes the appearance after an import either way.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

#include "app/core/exchange/csv_exchange.h"
#include "app/gui/shell/window_work_host.h"

namespace quillfer {

class TCurrentEquation;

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
               TTableStore& dataTable, TWindowServices& window, const TCsvViews& views);

  void ExportBtnClick() { FTransfer.Export(); }
  void ImportBtnClick();

  static QString FileFilter() { return TCsvTransfer::FileFilter(); }

 private:
  TCurrentEquation& FCurrent;
  TWindowWorkHost FHost;
  std::function<void()> FGridAppearance;
  TCsvTransfer FTransfer;
};

}  // namespace quillfer
