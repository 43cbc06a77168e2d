/*
 * Turns the cells of a table's X and Y columns into chart points. ChartRows and AddChartRows read
 * both columns a block of records at a time through TColumnCells, which yields a TChartCell per
 * record: a number, a text or both. TChartPointMaker takes each pair, counts the rows it cannot
 * draw (empty, not finite, no number) and keeps the rest, either as line coordinates with colour
 * indexes or as labelled TChartPoints with a palette colour. ChartColumn picks the column that an
 * axis choice reads.
 */
#include "app/core/charts/chart_points.h"

#include <QDateTime>
#include <QLocale>
#include <algorithm>
#include <cmath>

#include "app/core/data_tables/data_columns.h"
#include "app/core/equations/record_layouts.h"
#include "app/platform/row_progress.h"
#include "app/platform/table_store.h"

namespace quillfer {

const std::array<QColor, 21>& ChartPalette() {
  // Built once, on the first call, and shared by every later call.
  static const std::array<QColor, 21> palette = [] {
    const std::array<QRgb, 21> argb{
        0xFFF0FFFF, 0xFFFAEBD7, 0xFF00FFFF, 0xFFFFEBCD, 0xFFD2691E, 0xFFDEB887, 0xFFDC143C,
        0xFFFF00FF, 0xFF9ACD32, 0xFFFF00FF, 0xFFA0A0A0, 0xFF9932CC, 0xFFB22222, 0xFFE9967A,
        0xFF00FF00, 0xFFB0C4DE, 0xFF556B2F, 0xFF8A2BE2, 0xFF808000, 0xFFFFF0F5, 0xFFFFA500};
    std::array<QColor, 21> colours;
    for (size_t i = 0; i < argb.size(); ++i) colours[i] = QColor::fromRgba(argb[i]);
    return colours;
  }();
  return palette;
}

TChartCell TChartCell::Of(const QVariant& value, bool withText) {
  TChartCell cell;
  // A null value gives a cell with neither a number nor a text.
  if (value.isNull()) return cell;
  switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: {
      const double number = value.toDouble();
      cell.Number = number;
      if (!withText) return cell;
      // Numbers read in the user's locale but without group separators, so a long number stays one
      // unbroken string.
      QLocale shown;  // the user's locale, as the grid shows numbers
      shown.setNumberOptions(QLocale::OmitGroupSeparator);
      cell.Text = shown.toString(number, 'g', QLocale::FloatingPointShortest);
      return cell;
    }
    case QMetaType::QDateTime:
      // A date gets only a text, never a number, so a date paired with a text counts as a row with
      // no number.
      cell.Text = QLocale().toString(value.toDateTime().toLocalTime(), QLocale::ShortFormat);
      return cell;
    default: {
      cell.Text = value.toString();
      bool ok = false;
      // Any other value is parsed in the C locale after trimming: " 3.5 " gives 3.5, while "3,5"
      // fails and leaves a text-only cell.
      const double number = QLocale::c().toDouble(cell.Text.trimmed(), &ok);
      if (ok) cell.Number = number;
      return cell;
    }
  }
}

TChartPointMaker::TChartPointMaker(TLinePoints& line)
    : FKind(TChartKind::Line), FKeep(true), FLine(&line) {
  // A maker on a line starts it empty, dropping points from any earlier run.
  line.At.clear();
  line.Colours.clear();
}

void TChartPointMaker::Expect(size_t rows) {
  if (FLine) {
    FLine->At.reserve(rows);
    FLine->Colours.reserve(rows);
  } else if (FKeep) {
    Points.reserve(rows);
  }
}

void TChartPointMaker::Add(const TChartCell& x, const TChartCell& y) {
  const auto& palette = ChartPalette();
  const auto finite = [](const TChartCell& cell) {
    return !cell.Number || std::isfinite(*cell.Number);
  };
  const auto blamed = [](bool xFails, bool yFails) {
    return xFails && yFails ? BothCells : xFails ? XCell : YCell;
  };
  if (!x.Filled() || !y.Filled()) {
    ++Empty[blamed(!x.Filled(), !y.Filled())];
    return;
  }
  // The colour is taken before the finiteness and number checks, so rows dropped there still use
  // up a colour. With 21 colours, the 22nd filled row wraps back to index 0.
  const size_t colour = FColour;
  FColour = (FColour + 1) % palette.size();
  if (!finite(x) || !finite(y)) {
    ++NotFinite;
    ++Infinite[blamed(!finite(x), !finite(y))];
    return;
  }
  if (!x.Number && !y.Number) {
    ++NoNumber;
    return;
  }
  // With both numbers the value is Y; otherwise it is whichever cell holds a number. X text "a"
  // with Y 4 gives 4, and X 2 with Y text gives 2.
  const double value = x.Number && y.Number ? *y.Number : x.Number ? *x.Number : *y.Number;
  ++Count;
  if (value >= 0) ++NotNegative;
  // The counts keep growing even when points are not kept.
  if (!FKeep) return;
  if (FLine) {
    // A point with one value stands at its place among the points.
    const double at = x.Number && y.Number ? *x.Number : static_cast<double>(FLine->Size());
    FLine->At.emplace_back(at, value);
    FLine->Colours.push_back(static_cast<quint8>(colour));
    return;
  }
  TChartPoint point;
  // A pie slice's label joins the X and Y texts with two spaces; other kinds show only X.
  point.Label = FKind == TChartKind::Pie ? x.Text + QStringLiteral("  ") + y.Text : x.Text;
  point.ColourIndex = static_cast<int>(colour);
  point.Colour = palette[colour];
  if (x.Number && y.Number) point.X = x.Number;
  point.Value = value;
  Points.push_back(std::move(point));
}

std::vector<TChartPoint> ChartPoints(const std::vector<std::pair<TChartCell, TChartCell>>& rows,
                                     TChartKind kind, int* notFinite) {
  TChartPointMaker maker(kind, true);
  maker.Expect(rows.size());
  for (const auto& [x, y] : rows) maker.Add(x, y);
  // notFinite may be null, in which case the count is simply dropped.
  if (notFinite) *notFinite = maker.NotFinite;
  return std::move(maker.Points);
}

int ChartColumn(const TTableStore& table, const TAxisChoice& choice) {
  // A negative position chooses the record ID column.
  if (choice.Position < 0) return table.FieldIndex(records::DataTable::ID);
  if (choice.Variable == 0 && choice.Name == records::DataTable::Result)
    return table.FieldIndex(records::DataTable::Result);
  return BoundColumns(table.FieldDefs(), {{choice.Variable, choice.Name}}).front();
}

namespace {

// The cells of a column of an open table, read a block of visible records at a time: a number
// is taken from the column as it is kept, without a value object or a text made for it, unless
// its text is asked for.
class TColumnCells {
 public:
  static constexpr int Block = static_cast<int>(RowsPerReport);

  TColumnCells(const TTableStore& table, int column, bool withTexts)
      : FTable(table),
        FColumn(column >= 0 && column < table.FieldDefs().size() ? column : -1),
        FWithTexts(withTexts) {}

  // Reads the block of `count` (at most Block) records from recNo `first` on.
  void Read(int first, int count) {
    FFirst = first;
    if (FColumn >= 0)
      FTable.StoredNumbers(FColumn, first, count, FNumbers.data(), FKinds.data());
    else
      std::fill_n(FKinds.begin(), count, TTableStore::TStoredNumber::Empty);
  }
  // The cell of the i-th record of the block.
  TChartCell Cell(int i) const {
    const auto r = static_cast<size_t>(i);
    switch (FKinds[r]) {
      case TTableStore::TStoredNumber::Empty:
        return TChartCell();
      case TTableStore::TStoredNumber::Number:
        // Without texts, a stored number goes straight into the cell without reading a value
        // object.
        if (!FWithTexts) return TChartCell{QString(), FNumbers[r]};
        break;
      case TTableStore::TStoredNumber::Other:
        break;
    }
    // Records are numbered from 1 (FFirst), while i counts from 0 within the block.
    return TChartCell::Of(FTable.StoredValue(FFirst + i, FColumn), FWithTexts);
  }

 private:
  const TTableStore& FTable;
  int FColumn;
  bool FWithTexts;
  int FFirst = 1;
  std::array<double, Block> FNumbers{};
  std::array<TTableStore::TStoredNumber, Block> FKinds{};
};

// Every visible record's (X cell, Y cell) to add(x, y), in the table's order; each block of
// records read is reported when `report` is set.
template <typename TAdd>
void VisitChartRows(const TTableStore& table, int xColumn, int yColumn, bool withTexts, bool report,
                    const TAdd& add) {
  TColumnCells xs(table, xColumn, withTexts), ys(table, yColumn, withTexts);
  const int count = table.RecordCount();
  for (int first = 1; first <= count; first += TColumnCells::Block) {
    // The last block holds only what remains: count - first + 1 records.
    const int block = std::min(TColumnCells::Block, count - first + 1);
    xs.Read(first, block);
    ys.Read(first, block);
    for (int i = 0; i < block; ++i) add(xs.Cell(i), ys.Cell(i));
    // Reports the number of records done so far, out of count.
    if (report) ReportRows(first - 1 + block, count);
  }
}

}  // namespace

std::vector<std::pair<TChartCell, TChartCell>> ChartRows(const TTableStore& table, int xColumn,
                                                         int yColumn, bool withTexts) {
  std::vector<std::pair<TChartCell, TChartCell>> rows;
  rows.reserve(static_cast<size_t>(table.RecordCount()));
  VisitChartRows(table, xColumn, yColumn, withTexts, false,
                 [&rows](const TChartCell& x, const TChartCell& y) { rows.emplace_back(x, y); });
  return rows;
}

void AddChartRows(const TTableStore& table, int xColumn, int yColumn, bool withTexts,
                  TChartPointMaker& add) {
  // Unlike ChartRows, this route reports progress and adds straight to the maker without keeping
  // the pairs.
  add.Expect(static_cast<size_t>(table.RecordCount()));
  VisitChartRows(table, xColumn, yColumn, withTexts, true,
                 [&add](const TChartCell& x, const TChartCell& y) { add.Add(x, y); });
}

}  // namespace quillfer
