#include "app/core/data_tables/row_calculation.h"

#include <QStringList>

#include "app/core/data_tables/data_cell_text.h"
#include "app/core/engine_door/equation_engine.h"
#include "app/core/equations/equation_text.h"
#include "app/core/equations/record_layouts.h"
#include "app/platform/table_store.h"

namespace quillfer {

TRowCalculation::TRowCalculation(TEquationEngine& engine, const TTableStore& table, QString formula,
                                 std::vector<std::pair<QString, int>> variables)
    : FEngine(engine),
      FFormula(std::move(formula)),
      FVariables(std::move(variables)),
      FResultColumn(table.FieldIndex(records::DataTable::Result)),
      FAccepted(FVariables.size(), false),
      FValues(FVariables.size(), 0.0) {}

bool TRowCalculation::CalculateRecord(TTableStore& table) {
  for (size_t v = 0; v < FVariables.size(); ++v) {
    const int column = FVariables[v].second;
    const QVariant value = column >= 0 ? table.Value(column) : QVariant();
    FValues[v] = value.isNull() ? 0.0 : value.toDouble();
  }
  if (!FAdded) {
    for (size_t v = 0; v < FVariables.size(); ++v)
      FAccepted[v] = FEngine.Add(FVariables[v].first, FValues[v]);
    FAdded = true;
  } else {
    for (size_t v = 0; v < FVariables.size(); ++v)
      if (FAccepted[v]) FEngine.SetValue(FVariables[v].first, FValues[v]);
  }
  FText = FEngine.Calculate(FFormula);
  // The engine writes reals with the locale's separator; the number is read with a point. A
  // Boolean, a complex number or an array is no number a Result can hold.
  QString pointed = FText;
  pointed.replace(EngineDecimalSeparator(), QLatin1Char('.'));
  FResult = 0.0;
  const bool finite = ReadFiniteNumber(pointed, FResult);
  // A row without a finite value keeps no number that charts, totals or a later calculation
  // would take for one.
  const QVariant result = finite ? QVariant(FResult) : QVariant();
  if (FResultColumn >= 0) {
    table.PostValue(FResultColumn, result);
    return finite;
  }
  if (table.State() == TDataSetState::dsBrowse) table.Edit();
  table.SetValue(records::DataTable::Result, result);  // raises that there is no such field
  table.Post();
  return finite;
}

QString TRowCalculation::ValuesText() const {
  QStringList given;
  for (size_t v = 0; v < FVariables.size(); ++v)
    given << FVariables[v].first + QStringLiteral(" = ") +
                 DataCellText(FValues[v], TFieldDef{{}, TFieldType::ftFloat});
  return given.join(QStringLiteral(", "));
}

}  // namespace quillfer
