#include "app/gui/graphs_tab/chart_drawing.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QFile>
#include <QLegend>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <algorithm>
#include <cmath>
#include <memory>

#include "app/core/data_tables/data_table_document.h"
#include "app/core/equations/equation_names.h"
#include "app/core/equations/record_layouts.h"
#include "app/core/equations/variable_rows.h"
#include "app/core/workspace/workspace.h"
#include "app/gui/graphs_tab/chart_picture.h"
#include "app/gui/graphs_tab/chart_series.h"
#include "app/gui/shell/data_table_file.h"
#include "app/gui/shell/long_work.h"
#include "app/platform/app_exceptions.h"
#include "app/platform/dialog_service.h"
#include "app/platform/table_store.h"

namespace quillfer {

namespace {

// Never smaller than this is the chart laid out for, so that a chart drawn at a tiny size (or
// before it was ever shown) is not cut down to nothing.
constexpr QSize kLeastChartSize(640, 480);
// What the Graphs tab's tool bar and choices panel take of its page.
constexpr QSize kGraphsTabControls(280 + 10, 40);

// One axis's cells, a row at a time in the order the rows were made.
std::vector<TChartCell> AxisCells(const TTableStore& table, int column, bool withTexts) {
  std::vector<TChartCell> cells;
  const std::vector<int> order = RecordsInIDOrder(table);
  cells.reserve(order.size());
  for (const int recNo : order)
    cells.push_back(column < 0 ? TChartCell()
                               : TChartCell::Of(table.StoredValue(recNo, column), withTexts));
  return cells;
}

// What the points left out of a chart are, for the remarks under it: every row left out is
// counted, with the column to blame (xName, yName: the axes' column names).
void AddRemarks(QStringList& remarks, const TChartPointMaker& made, TChartKind kind,
                const QString& xName, const QString& yName) {
  const QString blamed[] = {xName, yName, xName + QStringLiteral(" and ") + yName};
  for (int b = 0; b < 3; ++b)
    if (made.Empty[static_cast<size_t>(b)] > 0)
      remarks << QStringLiteral("%1 row(s) with no value for %2 are not plotted.")
                     .arg(made.Empty[static_cast<size_t>(b)])
                     .arg(blamed[b]);
  for (int b = 0; b < 3; ++b)
    if (made.Infinite[static_cast<size_t>(b)] > 0)
      remarks << QStringLiteral(
                     "%1 row(s) whose %2 %3 not finite (an infinity or NaN) are not "
                     "plotted.")
                     .arg(made.Infinite[static_cast<size_t>(b)])
                     .arg(blamed[b], b == TChartPointMaker::BothCells ? QStringLiteral("are")
                                                                      : QStringLiteral("is"));
  if (made.NoNumber > 0)
    remarks << QStringLiteral("%1 row(s) whose %2 and %3 are no numbers are not plotted.")
                   .arg(made.NoNumber)
                   .arg(xName, yName);
  // A slice shows a share of the whole: a negative value has none.
  if (kind == TChartKind::Pie && made.Count > made.NotNegative)
    remarks << QStringLiteral("%1 negative value(s) cannot be slices of a pie and are left out.")
                   .arg(made.Count - made.NotNegative);
}

// What a variable list has chosen.
TAxisChoice Choice(const QListWidget& list) {
  const QList<QListWidgetItem*> selected = list.selectedItems();
  if (selected.isEmpty()) return {};
  const QListWidgetItem* item = selected.first();
  return {list.row(item), item->data(VariableIDRole).toLongLong(), item->text()};
}

}  // namespace

// Its view's while it shows; else (Go pressed, or a print made, while another tab shows) the
// room it will have on the Graphs tab, whose page is as large as the page showing now.
QSize TChartDrawing::Room() const {
  const QSize room = C.Chart.isVisible() ? C.Chart.viewport()->size()
                                         : C.Tabs.currentWidget()->size() - kGraphsTabControls;
  return room.expandedTo(kLeastChartSize);
}

// The open data table when it is the equation's, so that the chart shows the rows the Data tab
// holds; else the equation's file read into `own`, which is never written back.
const TTableStore* TChartDrawing::AxisTable(const QString& equation, TTableStore& own) const {
  if (!EquationFileNameFault(equation).isEmpty()) return nullptr;
  const QString path = FOpen.PathOf(equation);
  const TTableStore& open = FOpen.Table();
  if (open.Active() && open.FileName() == path) return &open;
  if (!QFile::exists(path)) return nullptr;
  own.SetFileName(path);
  own.Open();
  own.SetFileName(QString());
  return &own;
}

void TChartDrawing::Clear() {
  QChart* old = C.Chart.chart();
  auto* chart = new QChart;
  QFont title = chart->titleFont();
  title.setPointSizeF(title.pointSizeF() * 1.3);
  title.setBold(true);
  chart->setTitleFont(title);
  chart->legend()->setAlignment(Qt::AlignBottom);
  C.Chart.setChart(chart);
  delete old;
}

void TChartDrawing::Draw() {
  C.Chart.setUpdatesEnabled(false);
  const std::shared_ptr<void> resume(nullptr, [this](void*) { C.Chart.setUpdatesEnabled(true); });
  // A chart drawn while another tab shows (Go, or a print) is laid out at the size it will have
  // on the Graphs tab, which also gives its picture that size.
  if (!C.Chart.isVisible()) C.Chart.resize(Room());
  Clear();
  QChart& chart = *C.Chart.chart();
  const TChartKind kind = static_cast<TChartKind>(std::clamp(C.Kind.currentIndex(), 0, 2));
  if (C.XAxis.count() == 0 || C.YAxis.count() == 0) {
    AddSeries(chart, kind, {}, {});
    return;
  }
  for (QComboBox* axis : {&C.XAxis, &C.YAxis})
    if (axis->currentIndex() < 0) axis->setCurrentIndex(0);
  // The chart reads its titles as rich text; names and formulas (perhaps another peer's) are
  // shown as they stand.
  chart.setTitle((C.Name.text() + QStringLiteral(" : ") + C.Formula.text()).toHtmlEscaped());

  // The Data tab's edit not yet posted is plotted too.
  TTableStore& open = FOpen.Table();
  if (open.Active()) open.CheckBrowseMode();
  // Reading a large table takes a while: Cancel leaves the chart empty.
  TLongWork work(FWindow, QStringLiteral("Drawing the chart"));
  try {
    DrawRows(chart, kind, open, work);
  } catch (const EAbort&) {
    Clear();
    ShowChartRemarks(*C.Chart.chart(),
                     {QStringLiteral("The chart was not drawn. Press Go to draw it.")});
  }
}

void TChartDrawing::DrawRows(QChart& chart, TChartKind kind, TTableStore& open, TLongWork& work) {
  const QString xName = C.XAxis.currentText(), yName = C.YAxis.currentText();
  const TAxisChoice x = Choice(C.XVariable), y = Choice(C.YVariable);
  TTableStore xOwn, yOwn;
  const TTableStore* xTable = AxisTable(xName, xOwn);
  const TTableStore* yTable = yName == xName ? xTable : AxisTable(yName, yOwn);
  QStringList remarks;
  const auto column = [&remarks](const TTableStore* table, const TAxisChoice& choice,
                                 const QString& equation) {
    const int c = table ? ChartColumn(*table, choice) : -1;
    if (table && c < 0 && choice.Position >= 0)
      remarks << QStringLiteral("The Data Table of %1 has no column for %2.")
                     .arg(equation, choice.Name);
    return c;
  };
  const int xColumn = column(xTable, x, xName), yColumn = column(yTable, y, yName);
  int pairedSaid = 0;
  // The rows, as (X cell, Y cell), to `add`, a record at a time: the open table's in the order
  // the grid shows them; an axis of another equation plots that equation's column, the rows of
  // the two tables paired one by one in the order they were made, as far as the shorter goes.
  const auto visit = [&](bool withTexts, TChartPointMaker& add) {
    if (xTable && xTable == yTable && xTable == &open) {
      AddChartRows(open, xColumn, yColumn, withTexts, add);
    } else if (xTable && yTable) {
      const std::vector<TChartCell> xs = AxisCells(*xTable, xColumn, withTexts);
      const std::vector<TChartCell> ys = AxisCells(*yTable, yColumn, withTexts);
      const size_t paired = std::min(xs.size(), ys.size());
      add.Expect(paired);
      for (size_t i = 0; i < paired; ++i) add.Add(xs[i], ys[i]);
      // Said once, though the rows may be read twice.
      if (xs.size() != ys.size() && !pairedSaid++)
        remarks << QStringLiteral(
                       "%1 has %2 rows and %3 has %4: the first %5 of each are paired, "
                       "in the order they were made.")
                       .arg(xName)
                       .arg(xs.size())
                       .arg(yName)
                       .arg(ys.size())
                       .arg(paired);
    }
  };
  // No choice plots the row numbers.
  const QString xColumnName = x.Position < 0 ? QString(records::DataTable::ID) : x.Name;
  const QString yColumnName = y.Position < 0 ? QString(records::DataTable::ID) : y.Name;
  const TChartTitles titles{(xName + QStringLiteral(" x ") + yName).toHtmlEscaped(),
                            xName.toHtmlEscaped(), yName.toHtmlEscaped()};
  // Whether there are too many bars or slices to read is known from counting them, before any
  // label is made.
  if (kind != TChartKind::Line) {
    TChartPointMaker counted(kind, false);
    work.Part(0, 2);
    visit(false, counted);
    const int count = kind == TChartKind::Pie ? counted.NotNegative : counted.Count;
    const QSize size = Room();
    if (count > (kind == TChartKind::Pie ? MostSlices(chart, size) : MostBars(size))) {
      AddRemarks(remarks, counted, kind, xColumnName, yColumnName);
      if (kind == TChartKind::Pie)
        AddPieSeries(chart, {}, titles, size, count);
      else
        AddBarSeries(chart, {}, titles, size, count);
      ShowChartRemarks(chart, remarks);
      return;
    }
    work.Part(1, 2);
  }
  if (kind == TChartKind::Line) {
    auto line = std::make_shared<TLinePoints>();
    TChartPointMaker made(*line);
    visit(false, made);
    AddRemarks(remarks, made, kind, xColumnName, yColumnName);
    AddLine(chart, std::move(line), titles);
    ShowChartRemarks(chart, remarks);
    return;
  }
  TChartPointMaker made(kind, true);
  visit(true, made);
  std::vector<TChartPoint>& points = made.Points;
  if (kind == TChartKind::Pie)
    points.erase(std::remove_if(points.begin(), points.end(),
                                [](const TChartPoint& p) { return p.Value < 0; }),
                 points.end());
  AddRemarks(remarks, made, kind, xColumnName, yColumnName);
  AddSeries(chart, kind, points, titles);
  ShowChartRemarks(chart, remarks);
}

void TChartDrawing::AddSeries(QChart& chart, TChartKind kind,
                              const std::vector<TChartPoint>& points, const TChartTitles& titles) {
  const QSize size = Room();
  switch (kind) {
    case TChartKind::Line: {
      auto line = std::make_shared<TLinePoints>();
      for (size_t i = 0; i < points.size(); ++i) {
        line->At.emplace_back(points[i].X.value_or(static_cast<double>(i)), points[i].Value);
        line->Colours.push_back(static_cast<quint8>(points[i].ColourIndex));
      }
      AddLine(chart, std::move(line), titles);
      break;
    }
    case TChartKind::Bar:
      AddBarSeries(chart, points, titles, size);
      break;
    case TChartKind::Pie:
      AddPieSeries(chart, points, titles, size);
      break;
  }
}

void TChartDrawing::AddLine(QChart& chart, std::shared_ptr<TLinePoints> line,
                            const TChartTitles& titles) {
  const qreal ratio = C.Chart.devicePixelRatioF();
  AddLineSeries(chart, std::move(line), titles, static_cast<int>(std::ceil(Room().width() * ratio)),
                ratio);
}

std::vector<QVariantList> TChartDrawing::AxisVariables(const QComboBox& axis) const {
  const TTableStore& variables = FWork.Variables();
  // Read by key: the variable table's cursor and filter stay where the equation shown has them.
  if (!variables.Active()) return {};
  return variables.OrderedRecordsWhere(records::Variables::FileName, axis.currentText(),
                                       {records::Variables::VarName, records::Variables::ID});
}

void TChartDrawing::FillVariables(const QComboBox& axis, QListWidget& list) {
  list.clear();
  for (const QVariantList& v : AxisVariables(axis))
    // Each entry names its variable's record, whose column is plotted.
    (new QListWidgetItem(v[0].toString(), &list))->setData(VariableIDRole, v[1].toLongLong());
  list.addItem(QStringLiteral("Result"));
}

void TChartDrawing::FollowAxis(const QComboBox& axis, QListWidget& list) {
  const std::vector<QVariantList> wanted = AxisVariables(axis);
  bool same = list.count() == static_cast<int>(wanted.size()) + 1 &&
              list.item(list.count() - 1)->text() == QStringLiteral("Result");
  for (int i = 0; same && i < static_cast<int>(wanted.size()); ++i)
    same = list.item(i)->text() == wanted[i][0].toString() &&
           list.item(i)->data(VariableIDRole).toLongLong() == wanted[i][1].toLongLong();
  if (!same) FillVariables(axis, list);
}

void TChartDrawing::SavePicture() {
  const QList<QByteArray> writable = WritablePictureFormats();
  QString path = Dialogs().GetSaveFileName(QString(), ChartPictureFilter(writable), QString());
  if (path.isEmpty()) return;
  path = WithDefaultPictureExtension(path);
  const QString refusal = ChartPictureRefusal(path, writable);
  if (!refusal.isEmpty()) {
    Dialogs().MessageDlg(refusal, TMsgDlgType::mtWarning, mbOK);
    return;
  }
  SaveWidgetPicture(C.Chart, path);
}

}  // namespace quillfer
