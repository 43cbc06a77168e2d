#include "app/grid_variables.h"

#include <QTableWidget>

#include "app/core/equations/equation_text.h"
#include "app/core/equations/record_layouts.h"
#include "app/platform/text_fit.h"

namespace quillfer {

namespace {

QString CellText(const QTableWidget* grid, int row, int column) {
  const QTableWidgetItem* item = grid->item(row, column);
  return item ? item->text() : QString();
}

}  // namespace

qint64 GridVariableID(const QTableWidget* grid, int row) {
  const QTableWidgetItem* item = grid->item(row, 0);
  return item ? item->data(VariableIDRole).toLongLong() : 0;
}

void SetGridVariableID(QTableWidget* grid, int row, qint64 id) {
  QTableWidgetItem* item = grid->item(row, 0);
  if (!item) {
    if (id == 0) return;
    item = new QTableWidgetItem;
    grid->setItem(row, 0, item);
  }
  item->setData(VariableIDRole, id == 0 ? QVariant() : QVariant(id));
}

TGridVariables ReadGridVariables(const QTableWidget* grid) {
  // The variable file keeps names of at most this many characters; a longer one would be cut
  // and the next save would no longer find its record.
  static const int nameLength =
      records::FieldSize(records::Variables::Fields(), records::Variables::VarName);
  // A description is never cut either; the grid refuses a longer one as it is typed.
  static const int descriptionLength =
      records::FieldSize(records::Variables::Fields(), records::Variables::VarDesc);
  TGridVariables read;
  for (int r = 0; r < grid->rowCount(); ++r) {
    TGridVariable v{r, GridVariableID(grid, r), CellText(grid, r, 0), CellText(grid, r, 1),
                    CellText(grid, r, 2)};
    if (v.Name.trimmed().isEmpty()) continue;
    if (v.Name.size() > nameLength) {
      read.Fault = QStringLiteral("The Variable Name \"%1\" is longer than %2 characters.")
                       .arg(v.Name)
                       .arg(nameLength);
      return read;
    }
    if (!TextFits(v.Description, descriptionLength)) {
      read.Fault = TextTooLongMessage(QStringLiteral("The Description of %1").arg(v.Name),
                                      descriptionLength);
      return read;
    }
    if (!ReadValueText(v.ValueText, v.Value)) {
      read.Fault = ValueNotNumberMessage(v.Name, v.ValueText);
      return read;
    }
    read.Rows.push_back(v);
  }
  return read;
}

}  // namespace quillfer
