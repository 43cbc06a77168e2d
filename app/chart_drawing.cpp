#include "app/chart_drawing.h"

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

#include "app/chart_picture.h"
#include "app/chart_series.h"
#include "app/data_table_file.h"
#include "app/equation_names.h"
#include "app/main_window.h"
#include "app/platform/dialog_service.h"
#include "app/platform/table_store.h"
#include "app/record_layouts.h"

namespace quillfer {

namespace {

// Never smaller than this is the chart laid out for, so that a chart drawn at a tiny size (or
// before it was ever shown) is not cut down to nothing.
constexpr QSize kLeastChartSize(640, 480);
// What the Graphs tab's tool bar and choices panel take of its page.
constexpr QSize kGraphsTabControls(280 + 10, 40);

// The size the chart is laid out for: its view's while it shows; else (Go pressed, or a print
// made, while another tab shows) the room it will have on the Graphs tab, whose page is as large
// as the page showing now.
QSize ChartRoom(const TQuillfer1& w) {
  const QSize room = w.Chart1->isVisible()
                         ? w.Chart1->viewport()->size()
                         : w.TabControl1->currentWidget()->size() - kGraphsTabControls;
  return room.expandedTo(kLeastChartSize);
}

// Opens the current equation's data table into `table`; false when it has none.
bool OpenCurrentTable(TQuillfer1& w, TTableStore& table) {
  const TTableStore& header = *w.ClientDataSet1;
  if (!header.Active() || (header.IsEmpty() && header.State() != TDataSetState::dsInsert))
    return false;
  const QString name = header.AsString(records::Header::FileName);
  if (!EquationFileNameFault(name).isEmpty()) return false;
  const QString path = TDataTableFile(w).PathOf(name);
  if (!QFile::exists(path)) return false;
  table.SetFileName(path);
  table.Open();
  table.SetIndexFieldNames(records::DataTable::Index);
  return true;
}

}  // namespace

void TChartDrawing::Clear() {
  QChart* old = W.Chart1->chart();
  auto* chart = new QChart;
  QFont title = chart->titleFont();
  title.setPointSizeF(title.pointSizeF() * 1.3);
  title.setBold(true);
  chart->setTitleFont(title);
  chart->legend()->setAlignment(Qt::AlignBottom);
  W.Chart1->setChart(chart);
  delete old;
}

void TChartDrawing::Draw() {
  W.Chart1->setUpdatesEnabled(false);
  const std::shared_ptr<void> resume(nullptr, [this](void*) { W.Chart1->setUpdatesEnabled(true); });
  // A chart drawn while another tab shows (Go, or a print) is laid out at the size it will have
  // on the Graphs tab, which also gives its picture that size.
  if (!W.Chart1->isVisible()) W.Chart1->resize(ChartRoom(W));
  Clear();
  QChart& chart = *W.Chart1->chart();
  const TChartKind kind = static_cast<TChartKind>(std::clamp(W.CMBGRPHTYP->currentIndex(), 0, 2));
  if (W.CMBXAXIS->count() == 0 || W.CMBYAXIS->count() == 0) {
    AddSeries(chart, kind, {}, {});
    return;
  }
  for (QComboBox* axis : {W.CMBXAXIS, W.CMBYAXIS})
    if (axis->currentIndex() < 0) axis->setCurrentIndex(0);
  const QString xName = W.CMBXAXIS->currentText(), yName = W.CMBYAXIS->currentText();
  chart.setTitle(W.Edit2->text() + QStringLiteral(" : ") + W.Edit1->text());

  std::vector<TChartPoint> points;
  TTableStore table;
  if (OpenCurrentTable(W, table)) {
    const auto column = [&table](const QListWidget& list) {
      const int row = SelectedRow(list);
      return ChartColumn(table, row < 0 ? QString() : list.item(row)->text(), row);
    };
    points = ChartPoints(
        ChartRows(table, column(*W.ListBox1), column(*W.ListBox2), kind != TChartKind::Line), kind);
  }
  AddSeries(chart, kind, points, {xName + QStringLiteral(" x ") + yName, xName, yName});
}

void TChartDrawing::AddSeries(QChart& chart, TChartKind kind,
                              const std::vector<TChartPoint>& points, const TChartTitles& titles) {
  const QSize size = ChartRoom(W);
  switch (kind) {
    case TChartKind::Line: {
      const qreal ratio = W.Chart1->devicePixelRatioF();
      AddLineSeries(chart, points, titles, static_cast<int>(std::ceil(size.width() * ratio)),
                    ratio);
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

int TChartDrawing::SelectedRow(const QListWidget& list) {
  const QList<QListWidgetItem*> selected = list.selectedItems();
  return selected.isEmpty() ? -1 : list.row(selected.first());
}

void TChartDrawing::FillVariables(const QComboBox& axis, QListWidget& list) {
  if (W.SKIP_FLG) return;
  list.clear();
  TTableStore& variables = *W.ClientDataSet2b;
  if (!variables.Active() && QFile::exists(variables.FileName())) variables.Open();
  if (variables.Active()) {
    variables.SetFilter(FieldEquals(records::Variables::FileName, axis.currentText()));
    variables.SetFiltered(true);
    for (variables.First(); !variables.Eof(); variables.Next())
      list.addItem(variables.AsString(records::Variables::VarName));
  }
  list.addItem(QStringLiteral("Result"));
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
  SaveWidgetPicture(*W.Chart1, path);
}

}  // namespace quillfer
