// A started main window whose equations carry data tables written beforehand, a translator that
// calculates each row from the values it was given, and readers of what the data grid shows.
#pragma once

#include <QAbstractItemModel>
#include <QFile>
#include <QMap>
#include <QTableView>
#include <functional>
#include <memory>

#include "app/equation_engine.h"
#include "tree_test_support.h"

namespace quillfer {

// A translator that calculates a row from its variables: by default their sum, written with a
// point. Every translator made is counted.
class TRowEngine : public TEquationEngine {
 public:
  using TRule = std::function<QString(const QMap<QString, double>&)>;
  TRowEngine(TRule rule, int* made) : FRule(std::move(rule)) { ++*made; }
  bool Add(const QString& name, double value) override {
    if (Values.contains(name)) return false;
    Values[name] = value;
    return true;
  }
  void CheckSyntax(const QString&) override {}
  QString Calculate(const QString&) override { return FRule(Values); }
  QString Derivative(const QString&, const QString&) override { return {}; }
  QString Integral(const QString&, const QString&) override { return {}; }
  QMap<QString, double> Values;

 private:
  TRule FRule;
};

class DataTabFixture : public TreeFixture {
 protected:
  // The data table of the equation `name` with the given variable columns and rows.
  void WriteData(const QString& name, const QStringList& columns, const QList<QVariantMap>& rows) {
    ASSERT_TRUE(QDir().mkpath(Path("Files")));
    WriteTable(DataPath(name), records::DataTable::Fields(columns), rows);
  }
  QString DataPath(const QString& name) const { return Path("Files/" + name + ".cds"); }
  // Every row calculates by `rule` (the sum of the values when none is given).
  void UseRowEngine(TRowEngine::TRule rule = {}) {
    if (!rule)
      rule = [](const QMap<QString, double>& values) {
        double sum = 0;
        for (double v : values) sum += v;
        return QString::number(sum, 'g', 15);
      };
    Window->TranslatorFactory = [this, rule]() -> std::unique_ptr<TEquationEngine> {
      return std::make_unique<TRowEngine>(rule, &TranslatorsMade);
    };
  }
  QAbstractItemModel* Grid() const { return Window->StrGrid2->model(); }
  int Column(const QString& name) const {
    for (int c = 0; c < Grid()->columnCount(); ++c)
      if (Grid()->headerData(c, Qt::Horizontal).toString() == name) return c;
    ADD_FAILURE() << "no column " << name.toStdString();
    return -1;
  }
  QString Cell(int row, const QString& column) const {
    return Grid()->index(row, Column(column)).data().toString();
  }
  // The texts of one column, top to bottom.
  QStringList ColumnTexts(const QString& column) const {
    QStringList texts;
    for (int r = 0; r < Grid()->rowCount(); ++r) texts << Cell(r, column);
    return texts;
  }
  void Select(int row, int column = 1) {
    Window->StrGrid2->setCurrentIndex(Grid()->index(row, column));
  }
  int SelectedRow() const { return Window->StrGrid2->currentIndex().row(); }
  // The stored values of one column of a table file, in stored order.
  QList<QVariant> FileColumn(const QString& path, const QString& column) const {
    QList<QVariant> values;
    for (const QVariantMap& row : ReadTable(path)) values << row.value(column);
    return values;
  }

  int TranslatorsMade = 0;
};

}  // namespace quillfer
