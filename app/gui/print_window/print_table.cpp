#include "app/gui/print_window/print_table.h"

#include <QFile>
#include <algorithm>
#include <cmath>
#include <exception>

#include "app/core/equations/record_layouts.h"
#include "app/gui/data_tab/data_table_file.h"
#include "app/platform/app_exceptions.h"
#include "app/platform/table_store.h"

namespace quillfer {

TPrintTable::TPrintTable() = default;
TPrintTable::~TPrintTable() = default;
TPrintTable::TPrintTable(TPrintTable&&) noexcept = default;
TPrintTable& TPrintTable::operator=(TPrintTable&&) noexcept = default;

void TPrintTable::OrderByID() {
  // The table may be sorted by another column on the Data tab; the print keeps to ID order
  // without changing the order the grid shows.
  FOrder = RecordsInIDOrder(*FTable);
}

QVariant TPrintTable::Value(int row, int field) const {
  if (!FTable || row < 0 || row >= RowCount() || field < 0 || field >= Fields.size())
    return QVariant();
  if (FInserted && row == static_cast<int>(FOrder.size())) return FTable->Value(field);
  const int recNo = FOrder[static_cast<size_t>(row)];
  return recNo == FEdited ? FTable->Value(field) : FTable->StoredValue(recNo, field);
}

bool TPrintTable::LargestNumber(int field, double& largest) const {
  largest = 0;
  if (!FTable || field < 0 || field >= Fields.size()) return false;
  // Sizes printed in full: from the largest a double writes out to the smallest with a digit in
  // four decimals (as ColumnSumText writes them).
  const auto fixed = [&largest](double value) {
    const double size = std::fabs(value);
    if (std::isnan(size)) return true;  // "NAN", narrower than any bound of a number
    if (size >= 1e15 || (size > 0 && size < 0.00005)) return false;
    largest = std::max(largest, size);
    return true;
  };
  const auto fixedValue = [&fixed](const QVariant& v) {
    if (v.isNull()) return true;
    bool number = false;
    const double value = v.toDouble(&number);
    return number && v.typeId() != QMetaType::QString && fixed(value);
  };
  if ((FEdited > 0 || FInserted) && !fixedValue(FTable->Value(field))) return false;
  const int records = FTable->RecordCount();
  constexpr int kBlock = 4096;
  std::vector<double> numbers(kBlock);
  std::vector<TTableStore::TStoredNumber> kinds(kBlock);
  for (int first = 1; first <= records; first += kBlock) {
    const int count = std::min(kBlock, records - first + 1);
    FTable->StoredNumbers(field, first, count, numbers.data(), kinds.data());
    for (int i = 0; i < count; ++i) {
      if (first + i == FEdited) continue;  // the edit's value, read above
      if (kinds[i] == TTableStore::TStoredNumber::Other) return false;
      if (kinds[i] == TTableStore::TStoredNumber::Number && !fixed(numbers[i])) return false;
    }
  }
  return true;
}

TPrintTable TPrintTable::OfOpenTable(const TTableStore& table) {
  TPrintTable view;
  if (!table.Active()) {
    view.Fault = QStringLiteral("No data table has been saved for this equation.");
    return view;
  }
  view.FTable = &table;
  view.Fields = table.FieldDefs();
  view.OrderByID();
  if (table.State() == TDataSetState::dsEdit) view.FEdited = table.RecNo();
  view.FInserted = table.State() == TDataSetState::dsInsert;
  view.Loaded = true;
  return view;
}

TPrintTable TPrintTable::OfFile(const QString& path) {
  TPrintTable view;
  if (path.isEmpty() || !QFile::exists(path)) {
    view.Fault = QStringLiteral("No data table has been saved for this equation.");
    return view;
  }
  try {
    view.FOwn = std::make_unique<TTableStore>();
    view.FOwn->SetFileName(path);
    view.FOwn->Open();
    // Never written back: the view forgets the file it came from.
    view.FOwn->SetFileName(QString());
    if (view.FOwn->FieldIndex(records::DataTable::ID) >= 0)
      view.FOwn->SetIndexFieldNames(records::DataTable::Index);
    view.FTable = view.FOwn.get();
    view.Fields = view.FOwn->FieldDefs();
    view.OrderByID();
    view.Loaded = true;
  } catch (const EAbort&) {
    throw;  // the user stopped the reading
  } catch (const std::exception&) {
    view = TPrintTable();
    view.Fault = QStringLiteral("The data table of this equation cannot be read.");
  }
  return view;
}

}  // namespace quillfer
