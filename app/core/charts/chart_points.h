// The points of the Graphs tab's chart, worked out from two columns of a data table before any
// chart is touched: which rows give a point, its values, its label and its colour.
#pragma once

#include <QColor>
#include <QPointF>
#include <QString>
#include <QVariant>
#include <array>
#include <optional>
#include <vector>

namespace quillfer {

class TTableStore;

// The point colours, used in turn from the first; entries 7 and 9 are the same colour.
const std::array<QColor, 21>& ChartPalette();

// One cell of a chart column: its text as the grid shows it, and its number when it is one.
// Stored floats are taken as they are (never re-read from a localized text); a text cell is a
// number only when it reads whole as one in the locale-free form ("1.5", "-2e3").
struct TChartCell {
  QString Text;                  // empty: the cell is empty, or a number read without its text
  std::optional<double> Number;  // the cell's value when it is a number

  bool Filled() const { return Number.has_value() || !Text.isEmpty(); }
  // withText false leaves a number's text unwritten: a line chart shows no labels, and writing
  // the texts of many thousand rows takes a good part of drawing it.
  static TChartCell Of(const QVariant& value, bool withText = true);
};

// A point added to the series. With both values it is an (X, Y) point; with one it is a point of
// that value placed after the points before it.
struct TChartPoint {
  std::optional<double> X;
  double Value = 0;  // Y of an (X, Y) point, else the one number of the row
  QString Label;     // the X text; for a pie the X text, two blanks and the Y text
  int ColourIndex = 0;
  QColor Colour;
};

enum class TChartKind { Line = 0, Bar = 1, Pie = 2 };

// The points of a line as drawing it needs them, in the order they were made: where each
// stands, and its colour's position in the palette. A line of a large table has a point per
// row: a label or a colour of its own would take several times the room of its numbers.
struct TLinePoints {
  std::vector<QPointF> At;  // X is the point's place among the points when it has one value
  std::vector<quint8> Colours;

  size_t Size() const { return At.size(); }
};

// The points of rows given as (X cell, Y cell) pairs, in row order. A row with an empty cell
// adds nothing and keeps the colour; any other row moves the colour on by one, whether or not it
// adds a point. A row whose number is no finite value (an infinity or NaN, which no axis can
// show) adds no point and is counted in `notFinite` when given. Every row left out is counted by
// why (TChartPointMaker), so that the chart can say so.
std::vector<TChartPoint> ChartPoints(const std::vector<std::pair<TChartCell, TChartCell>>& rows,
                                     TChartKind kind, int* notFinite = nullptr);

// The same, for rows given one at a time, so that no list of them is needed. With Keep false it
// only counts the points, and how many have a value of at least 0 (the slices a pie can show).
class TChartPointMaker {
 public:
  TChartPointMaker(TChartKind kind, bool keep) : FKind(kind), FKeep(keep) {}
  // Keeps a line's points in `line`, emptied first; the room it has is used again.
  explicit TChartPointMaker(TLinePoints& line);
  void Add(const TChartCell& x, const TChartCell& y);
  // Room for the points of this many rows at once: a large table's points are not moved again
  // and again as they grow.
  void Expect(size_t rows);

  std::vector<TChartPoint> Points;  // kept when asked, unless kept as a line
  int Count = 0;                    // points made
  int NotNegative = 0;              // of them, those of a value of at least 0
  int NotFinite = 0;                // rows left out for a number that is no finite value
  // The rows left out, by why and by which cell: [Blamed(x, y)] counts those where only X,
  // only Y or both cells are to blame.
  enum TBlamed { XCell = 0, YCell = 1, BothCells = 2 };
  std::array<int, 3> Empty{};     // an empty cell
  std::array<int, 3> Infinite{};  // a number that is no finite value (an infinity or NaN)
  int NoNumber = 0;               // both cells texts that read as no number

 private:
  TChartKind FKind;
  bool FKeep;
  TLinePoints* FLine = nullptr;
  size_t FColour = 0;
};

// A variable list's choice: its position (-1 for none), the variable record it names (0 for
// "Result" or a name without a record) and its text.
struct TAxisChoice {
  int Position = -1;
  qint64 Variable = 0;
  QString Name;
};

// The column of the table that a choice stands for: the column of the chosen variable (the one
// its record owns, or one of its name that no record owns), "Result" the Result column, no choice
// the ID column. -1 when the table has no column for it.
int ChartColumn(const TTableStore& table, const TAxisChoice& choice);

// The (X cell, Y cell) pairs of every visible record of an open table, in its current order;
// withTexts as for TChartCell::Of.
std::vector<std::pair<TChartCell, TChartCell>> ChartRows(const TTableStore& table, int xColumn,
                                                         int yColumn, bool withTexts = true);
// The same pairs given to `add` as they are read, with the rows read reported (ReportRows).
void AddChartRows(const TTableStore& table, int xColumn, int yColumn, bool withTexts,
                  TChartPointMaker& add);

}  // namespace quillfer
