/*
 * Turns two table columns into chart points. ChartColumn finds the column for an axis choice,
 * ChartRows reads each record's pair of cells through TChartCell::Of, and ChartPoints passes the
 * pairs through a TChartPointMaker. The maker skips rows lacking a filled cell, counts non-finite
 * ones, and gives colours from the palette in turn. The colour advances for every row with both
 * cells filled, even one dropped afterwards, so a point's colour follows the row's place among
 * such rows.
 */
#include "app/chart_points.h"

#include <QDateTime>
#include <QLocale>
#include <cmath>

#include "app/data_columns.h"
#include "app/platform/table_store.h"
#include "app/record_layouts.h"

namespace quillfer {

// Built once, on the first call, and shared by every later caller; a point's ColourIndex indexes
// it.
const std::array<QColor, 21>& ChartPalette() {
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

// A null value gives an empty cell. Numbers keep their value, with text only when asked for.
// Date-times get text but no number. Anything else keeps its text, plus a number when that text
// reads in the C locale, so " 2.5 " gives 2.5.
TChartCell TChartCell::Of(const QVariant& value, bool withText) {
  TChartCell cell;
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
      QLocale shown;  // the user's locale, as the grid shows numbers
      shown.setNumberOptions(QLocale::OmitGroupSeparator);
      cell.Text = shown.toString(number, 'g', QLocale::FloatingPointShortest);
      return cell;
    }
    case QMetaType::QDateTime:
      cell.Text = QLocale().toString(value.toDateTime().toLocalTime(), QLocale::ShortFormat);
      return cell;
    default: {
      cell.Text = value.toString();
      bool ok = false;
      const double number = QLocale::c().toDouble(cell.Text.trimmed(), &ok);
      if (ok) cell.Number = number;
      return cell;
    }
  }
}

void TChartPointMaker::Add(const TChartCell& x, const TChartCell& y) {
  const auto& palette = ChartPalette();
  const auto finite = [](const TChartCell& cell) {
    return !cell.Number || std::isfinite(*cell.Number);
  };
  // The colour is taken only past this check, so an unfilled row uses none.
  if (!x.Filled() || !y.Filled()) return;
  const size_t colour = FColour;
  FColour = (FColour + 1) % palette.size();
  if (!finite(x) || !finite(y)) {
    ++NotFinite;
    return;
  }
  if (!x.Number && !y.Number) return;
  // With both numbers the value is y's; with one, that one: x=3, y=7 gives 7, and x as text with
  // y=7 gives 7.
  const double value = x.Number && y.Number ? *y.Number : x.Number ? *x.Number : *y.Number;
  ++Count;
  if (value >= 0) ++NotNegative;
  // Without FKeep the maker only counts.
  if (!FKeep) return;
  TChartPoint point;
  point.Label = FKind == TChartKind::Pie ? x.Text + QStringLiteral("  ") + y.Text : x.Text;
  point.ColourIndex = static_cast<int>(colour);
  point.Colour = palette[colour];
  // X is set only when both cells are numbers.
  if (x.Number && y.Number) point.X = x.Number;
  point.Value = value;
  Points.push_back(std::move(point));
}

std::vector<TChartPoint> ChartPoints(const std::vector<std::pair<TChartCell, TChartCell>>& rows,
                                     TChartKind kind, int* notFinite) {
  TChartPointMaker maker(kind, true);
  maker.Expect(rows.size());
  for (const auto& [x, y] : rows) maker.Add(x, y);
  if (notFinite) *notFinite = maker.NotFinite;
  return std::move(maker.Points);
}

int ChartColumn(const TTableStore& table, const TAxisChoice& choice) {
  // A negative position stands for the ID column.
  if (choice.Position < 0) return table.FieldIndex(records::DataTable::ID);
  if (choice.Variable == 0 && choice.Name == records::DataTable::Result)
    return table.FieldIndex(records::DataTable::Result);
  return BoundColumns(table.FieldDefs(), {{choice.Variable, choice.Name}}).front();
}

std::vector<std::pair<TChartCell, TChartCell>> ChartRows(const TTableStore& table, int xColumn,
                                                         int yColumn, bool withTexts) {
  std::vector<std::pair<TChartCell, TChartCell>> rows;
  const auto& defs = table.FieldDefs();
  // A column out of range gives an empty cell, so Add drops that row.
  const auto cell = [&](int recNo, int column) {
    return column < 0 || column >= defs.size()
               ? TChartCell()
               : TChartCell::Of(table.StoredValue(recNo, column), withTexts);
  };
  const int count = table.RecordCount();
  rows.reserve(static_cast<size_t>(count));
  // Records are numbered from 1 through RecordCount.
  for (int recNo = 1; recNo <= count; ++recNo)
    rows.emplace_back(cell(recNo, xColumn), cell(recNo, yColumn));
  return rows;
}

}  // namespace quillfer
