// A started main window whose data tables are worked on as a user works on them: the variables
// grid and the formula typed into, the Data tab's grid, navigator and buttons clicked, questions
// answered; and readers of what the data grid, the print preview and the chart show. Shared by
// the model-based test of the data tables and the fixed sequences beside it.
#pragma once

#include <QAbstractItemModel>
#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QListWidget>
#include <QPieSeries>
#include <QPieSlice>
#include <QToolButton>
#include <map>
#include <optional>

#include "app/gui/equations_tab/record_navigator.h"
#include "app/gui/graphs_tab/chart_series.h"
#include "app/gui/print_window/print_window.h"
#include "current_equation_support.h"
#include "data_tab_support.h"
#include "drivers/data_tab_driver.h"
#include "drivers/graphs_tab_driver.h"
#include "drivers/print_window_driver.h"

namespace quillfer {

class DataTablesFixture : public CurrentEquationFixture {
 protected:
  QString DataPath(const QString& name) const { return Path("Files/" + name + ".cds"); }
  void WriteData(const QString& name, const QStringList& columns, const QList<QVariantMap>& rows) {
    ASSERT_TRUE(QDir().mkpath(Path("Files")));
    WriteTable(DataPath(name), records::DataTable::Fields(columns), rows);
  }

  // -- the data grid
  QAbstractItemModel* Grid() const { return DataTab(*Window).StrGrid2()->model(); }
  QStringList GridColumns() const {
    QStringList names;
    for (int c = 0; c < Grid()->columnCount(); ++c)
      names << Grid()->headerData(c, Qt::Horizontal).toString();
    return names;
  }
  int GridColumn(const QString& name) const {
    return static_cast<int>(GridColumns().indexOf(name));
  }
  QString GridCell(int row, const QString& column) const {
    const int c = GridColumn(column);
    return c < 0 ? QString() : Grid()->index(row, c).data().toString();
  }
  // The grid's rows that stand for records, by ID: each column's text but ID and Date.
  std::map<qint64, std::map<QString, QString>> GridRecords() const {
    std::map<qint64, std::map<QString, QString>> records;
    const QStringList columns = GridColumns();
    for (int r = 0; r < Grid()->rowCount(); ++r) {
      const QString date = GridCell(r, records::DataTable::Date);
      if (date == QLatin1String("Totals") || date == QLatin1String("Mean")) continue;
      auto& row = records[GridCell(r, records::DataTable::ID).toLongLong()];
      for (const QString& c : columns)
        if (c != records::DataTable::ID && c != records::DataTable::Date) row[c] = GridCell(r, c);
    }
    return records;
  }
  // The ID of each record row, top to bottom.
  std::vector<qint64> GridIDs() const {
    std::vector<qint64> ids;
    for (int r = 0; r < Grid()->rowCount(); ++r) {
      const QString id = GridCell(r, records::DataTable::ID);
      if (!id.isEmpty()) ids.push_back(id.toLongLong());
    }
    return ids;
  }
  int GridRowOf(qint64 id) const {
    for (int r = 0; r < Grid()->rowCount(); ++r)
      if (GridCell(r, records::DataTable::ID).toLongLong() == id) return r;
    ADD_FAILURE() << "no grid row of ID " << id;
    return -1;
  }

  // -- input on the Data tab
  void ClickDataCell(int row, const QString& column) {
    grid_input::ClickCell(DataTab(*Window).StrGrid2(), row, GridColumn(column));
  }
  void TypeIntoDataCell(int row, const QString& column, const QString& text) {
    grid_input::TypeIntoCell(DataTab(*Window).StrGrid2(), row, GridColumn(column), text);
  }
  void PressNavigator(TNavigateBtn which) {
    QToolButton* b = DataTab(*Window).BindNavigator1()->Button(which);
    ASSERT_TRUE(b->isEnabled());
    QTest::mouseClick(b, Qt::LeftButton);
  }
  void ChooseSortColumn(const QString& name) {
    grid_input::ChooseSortColumn(DataTab(*Window).CMBSORT(), name);
  }
  // Selects the row of that ID and deletes it, answering Yes.
  void DeleteDataRow(qint64 id) {
    ClickDataCell(GridRowOf(id), GridColumns().value(1));
    Dialogs.Answers.push_back(TModalResult::mrYes);
    Press(DataTab(*Window).DeleteBtn3());
  }
  // Clicks the item of that text in a variable list of the Graphs tab.
  static void ClickListItem(QListWidget* list, const QString& text) {
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    list->scrollToItem(found[0]);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(found[0]).center());
  }

  // -- what the print preview and the chart show
  // The print window's preview: its rows by ID, each column's text but ID and Date.
  std::map<qint64, std::map<QString, QString>> PreviewRecords() const {
    std::map<qint64, std::map<QString, QString>> rows;
    const QAbstractItemModel* grid = PrintWindow(*Window)->StrGrid1->model();
    QStringList columns;
    for (int c = 0; c < grid->columnCount(); ++c)
      columns << grid->headerData(c, Qt::Horizontal).toString();
    const int id = static_cast<int>(columns.indexOf(records::DataTable::ID));
    const auto text = [grid](int r, int c) { return grid->index(r, c).data().toString(); };
    for (int r = 0; r < grid->rowCount(); ++r) {
      auto& row = rows[text(r, id).toLongLong()];
      for (int c = 0; c < columns.size(); ++c)
        if (c != id && columns[c] != records::DataTable::Date) row[columns[c]] = text(r, c);
    }
    return rows;
  }
  QChart& Chart() const { return *GraphsTab(*Window).Chart1()->chart(); }
  // The points of a line chart, as (x, y) pairs in the order drawn.
  std::vector<std::pair<double, double>> LinePoints() const {
    std::vector<std::pair<double, double>> points;
    const QList<QAbstractSeries*> all = Chart().series();
    if (all.isEmpty()) return points;
    if (auto* line = qobject_cast<QLineSeries*>(all[0]))
      for (const QPointF& p : line->points()) points.emplace_back(p.x(), p.y());
    return points;
  }
};

}  // namespace quillfer
