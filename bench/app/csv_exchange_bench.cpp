// Export and import of an equation's data table as CSV text, from the table file to the text
// file and back, as the Data tab's Export and Import buttons do it, without the window.
#include <benchmark/benchmark.h>

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include "app/core/equations/record_layouts.h"
#include "app/core/exchange/csv_file.h"
#include "app/platform/table_file_format.h"
#include "app/platform/table_store.h"
#include "bench/app/bench_support.h"

namespace quillfer {
namespace {

using bench::OverTableSizes;

const QStringList kVariables{"length", "width", "height"};

const TCsvHeader kHeader{{"FileName", "FileDesc", "Equation", "EqntTotl", "EqtnComt"},
                         {"Volume", "a box", "length*width*height", 6.0, "length*width*height"}};

// A data table file of `rows` rows with three variables and their result.
void WriteDataTable(const QString& path, int64_t rows) {
  TTableFileContent table{records::DataTable::Fields(kVariables), 1, {}};
  const QDateTime made = QDateTime::currentDateTime();
  table.Rows.reserve(static_cast<size_t>(rows));
  for (int64_t r = 0; r < rows; ++r) {
    const double l = 1.0 + static_cast<double>(r) * 0.001, w = 2.5, h = static_cast<double>(r % 97);
    table.Rows.push_back({static_cast<qint64>(table.NextAutoInc++), l, w, h, l * w * h, made});
  }
  WriteTableFile(path, table);
}

// Opens the table file, writes its CSV text and saves it.
void BM_CsvExport(benchmark::State& state) {
  QTemporaryDir folder;
  const QString tablePath = folder.filePath("Volume.cds"), csvPath = folder.filePath("Volume.Txt");
  WriteDataTable(tablePath, state.range(0));
  qint64 bytes = 0;
  for (auto _ : state) {
    TTableStore table;
    table.SetFileName(tablePath);
    table.Open();
    table.SetIndexFieldNames(records::DataTable::Index);
    const QByteArray text = CsvFileText(kHeader, table);
    SaveCsvFile(csvPath, text);
    bytes += text.size();
    // The header's four lines and a line a row.
    if (bench::Failed(state, text.count('\n') != state.range(0) + 4, "rows not written")) break;
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_CsvExport)->Apply(OverTableSizes);

// Reads and checks the CSV file line by line, writing the imported data table as it goes.
void BM_CsvImport(benchmark::State& state) {
  QTemporaryDir folder;
  const QString tablePath = folder.filePath("Volume.cds"), csvPath = folder.filePath("Volume.Txt");
  WriteDataTable(tablePath, state.range(0));
  {
    TTableStore table;
    table.SetFileName(tablePath);
    table.Open();
    SaveCsvFile(csvPath, CsvFileText(kHeader, table));
  }
  const QString importPath = folder.filePath("VolumeIMP1.cds");
  for (auto _ : state) {
    QFile file(csvPath);
    if (bench::Failed(state, !file.open(QIODevice::ReadOnly), "cannot read the CSV file")) break;
    TCsvReader reader(file);
    QString marker;
    TCsvFault fault;
    TCsvImport import;
    if (bench::Failed(state, !reader.ReadLine(marker) || !ReadCsvHead(reader, import, fault),
                      "faulty CSV file"))
      break;
    TTableFileWriter table(importPath, import.Fields);
    const QDateTime made = QDateTime::currentDateTimeUtc();
    qint32 id = 1;
    const auto take = [&](QVector<QVariant>& row) {
      row[0] = static_cast<qint64>(id++);
      row.last() = made;
      table.Append(row);
    };
    if (bench::Failed(state, !ReadCsvRows(reader, import, take, fault), "faulty CSV file") ||
        bench::Failed(state, id - 1 != state.range(0), "rows lost"))
      break;
    table.Commit(id);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CsvImport)->Apply(OverTableSizes);

}  // namespace
}  // namespace quillfer
