#include "app/gui/data_tab/csv_exchange.h"

#include "app/gui/shell/current_equation.h"
#include "app/gui/shell/window_services.h"

namespace quillfer {

TCsvExchange::TCsvExchange(TWorkspace& workspace, TEquationDocument& document,
                           TCurrentEquation& current, TTableStore& dataTable,
                           TWindowServices& window, const TCsvSources& sources)
    : FCurrent(current), FHost(window), FTransfer(workspace, document, dataTable, FHost, sources) {}

void TCsvExchange::ImportBtnClick() {
  // The header is stored before the variables: the views follow once the import is whole.
  const TCurrentEquation::THold hold(FCurrent);
  const QString name = FTransfer.Import();
  if (!name.isEmpty()) {
    FHost.EquationsAdded();
    // The imported equation is the header table's current record since it was stored.
    FCurrent.ChooseName(name);
  }
}

}  // namespace quillfer
