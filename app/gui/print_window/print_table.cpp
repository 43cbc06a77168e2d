#include "app/gui/print_window/print_table.h"

#include <QFile>
#include <algorithm>
#include <bit>
#include <cmath>
#include <exception>
#include <limits>

#include "app/core/equations/record_layouts.h"
#include "app/gui/shell/data_table_file.h"
#include "app/platform/app_exceptions.h"
#include "app/platform/table_store.h"

namespace quillfer {

TPrintTable::TPrintTable() = default;
TPrintTable::~TPrintTable() = default;
TPrintTable::TPrintTable(TPrintTable&&) noexcept = default;
TPrintTable& TPrintTable::operator=(TPrintTable&&) noexcept = default;

namespace {

// Whether the visible records' IDs never fall from one to the next, read a block at a time
// without a value made of each.
bool InIDOrder(const TTableStore& table, int id) {
  const int records = table.RecordCount();
  constexpr int kBlock = 4096;
  std::vector<double> numbers(kBlock);
  std::vector<TTableStore::TStoredNumber> kinds(kBlock);
  double last = 0;  // an empty ID counts as 0, as the full order takes it
  for (int first = 1; first <= records; first += kBlock) {
    const int count = std::min(kBlock, records - first + 1);
    table.StoredNumbers(id, first, count, numbers.data(), kinds.data());
    for (int i = 0; i < count; ++i) {
      if (kinds[i] == TTableStore::TStoredNumber::Other) return false;
      const double value = kinds[i] == TTableStore::TStoredNumber::Number ? numbers[i] : 0;
      if (value < last) return false;
      last = value;
    }
  }
  return true;
}

}  // namespace

void TPrintTable::OrderByID() {
  FRecords = FTable->RecordCount();
  FOrder.clear();
  const int id = FTable->FieldIndex(records::DataTable::ID);
  if (id < 0 || FTable->IndexFieldNames() == records::DataTable::ID || InIDOrder(*FTable, id))
    return;
  // The Data tab sorted the table by another column; the print keeps to ID order without
  // changing the order the grid shows.
  FOrder = RecordsInIDOrder(*FTable);
}

QVariant TPrintTable::Value(int row, int field) const {
  if (!FTable || row < 0 || row >= RowCount() || field < 0 || field >= Fields.size())
    return QVariant();
  ++FValuesRead;
  if (FInserted && row == FRecords) return FTable->Value(field);
  const int recNo = RecNoOf(row);
  return recNo == FEdited ? FTable->Value(field) : FTable->StoredValue(recNo, field);
}

bool TPrintTable::LargestNumber(int field, double& largest) const {
  TNumberSizes sizes;
  const bool bounded = NumberSizes(field, sizes);
  largest = bounded ? sizes.Largest : 0;
  return bounded;
}

bool TPrintTable::NumberSizes(int field, TNumberSizes& sizes) const {
  sizes = TNumberSizes();
  double largest = 0;
  if (!FTable || field < 0 || field >= Fields.size()) return false;
  // Sizes printed in full: from the largest a double writes out to the smallest with a digit in
  // four decimals (as ColumnSumText writes them). "NAN" is narrower than any bound of a number.
  constexpr double kTooLarge = 1e15, kTooSmall = 0.00005;
  const auto fixedValue = [&](const QVariant& v) {
    if (v.isNull()) return true;
    bool number = false;
    const double size = std::fabs(v.toDouble(&number));
    if (!number || v.typeId() == QMetaType::QString) return false;
    if (std::isnan(size)) return true;
    if (size >= kTooLarge || (size > 0 && size < kTooSmall)) return false;
    largest = std::max(largest, size);
    sizes.Negative |= v.toDouble() < 0;
    sizes.Fraction |= size != std::floor(size);
    return true;
  };
  if ((FEdited > 0 || FInserted) && !fixedValue(FTable->Value(field))) return false;
  // Millions of values: each block is read whole and its largest and smallest sizes taken
  // without a branch per value, then checked once. The bits of a size (a double without its
  // sign) order as the sizes do; a NaN, above infinity, counts as no value.
  constexpr auto bits = [](double size) { return std::bit_cast<quint64>(size); };
  constexpr quint64 kSizeBits = ~(quint64{1} << 63), kNone = ~quint64{0};
  const int records = FTable->RecordCount();
  constexpr int kBlock = 4096;
  std::vector<double> numbers(kBlock);
  std::vector<TTableStore::TStoredNumber> kinds(kBlock);
  quint64 big = bits(largest), small = kNone;  // small: the smallest size that is not 0
  // A sign printed: a value below 0. Decimals printed: a number that its integer part does not
  // give back. Only numbers of a size above 0 (no NaN) and below kTooLarge are taken, each of
  // which an integer holds.
  bool negative = false, fraction = false;
  for (int first = 1; first <= records; first += kBlock) {
    const int count = std::min(kBlock, records - first + 1);
    FTable->StoredNumbers(field, first, count, numbers.data(), kinds.data());
    if (FEdited >= first && FEdited < first + count)  // the edit's value, read above
      kinds[static_cast<size_t>(FEdited - first)] = TTableStore::TStoredNumber::Empty;
    bool other = false;
    for (int i = 0; i < count; ++i) {
      other |= kinds[i] == TTableStore::TStoredNumber::Other;
      quint64 size = bits(numbers[i]) & kSizeBits;
      size = kinds[i] == TTableStore::TStoredNumber::Number &&
                     size <= bits(std::numeric_limits<double>::infinity())
                 ? size
                 : 0;
      big = std::max(big, size);
      small = std::min(small, size == 0 ? kNone : size);
      const double value = size != 0 && size < bits(kTooLarge) ? numbers[i] : 0;
      negative |= value < 0;
      fraction |= value != static_cast<double>(static_cast<qint64>(value));
    }
    if (other || big >= bits(kTooLarge) || small < bits(kTooSmall)) return false;
  }
  sizes.Largest = std::bit_cast<double>(big);
  sizes.Negative |= negative;
  sizes.Fraction |= fraction;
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
