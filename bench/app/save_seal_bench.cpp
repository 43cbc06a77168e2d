// What sealing costs a Save that writes a large library's record files whole: 5,000 headers
// with a comment each and 50,000 variables, written into their temporary files and put in place
// by one commit, with the seal (a hash of every byte of the records, a block after them, synced)
// and without it. scripts/bench_app.sh prints the ratio of the two, from one run:
//   scripts/bench_app.sh --benchmark_filter=BM_SaveWhole
// Times are wall-clock times: both wait for the disk, once per file.
#include <benchmark/benchmark.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <memory>

#include "app/core/equations/record_layouts.h"
#include "app/platform/file_commit.h"
#include "app/platform/table_store.h"
#include "bench/app/bench_support.h"

namespace {

using namespace quillfer;
using namespace quillfer::records;

constexpr int kEquations = 5000;
constexpr int kVariablesEach = 10;

// An empty record file of the layout, open on its file in folder.
std::unique_ptr<TTableStore> Empty(const QString& folder, const QVector<TFieldDef>& fields,
                                   const QString& file) {
  auto t = std::make_unique<TTableStore>();
  t->SetFieldDefs(fields);
  t->SetFileName(QDir(folder).filePath(file));
  t->CreateDataSet();
  return t;
}

std::unique_ptr<TTableStore> Headers(const QString& folder) {
  auto t = Empty(folder, Header::Fields(), Header::File);
  const QDateTime now = QDateTime::currentDateTime();
  for (int i = 1; i <= kEquations; ++i) {
    t->Append();
    t->SetValue(Header::FileName, QStringLiteral("Eq%1").arg(i, 5, 10, QLatin1Char('0')));
    t->SetValue(Header::FileDesc, QStringLiteral("Equation number %1").arg(i));
    t->SetValue(Header::Equation, QStringLiteral("a*b+c-d/e+f*g-h+i*j"));
    t->SetValue(Header::EqntTotl, i * 1.5);
    t->SetValue(Header::EqtnComt, QStringLiteral("Result %1; derivative and notes.").arg(i * 1.5));
    t->SetValue(Header::LastUpDated, now);
    t->Post();
  }
  return t;
}

std::unique_ptr<TTableStore> Variables(const QString& folder) {
  auto t = Empty(folder, Variables::Fields(), Variables::File);
  const QDateTime now = QDateTime::currentDateTime();
  for (int i = 1; i <= kEquations; ++i)
    for (int v = 0; v < kVariablesEach; ++v) {
      t->Append();
      t->SetValue(Variables::FileName, QStringLiteral("Eq%1").arg(i, 5, 10, QLatin1Char('0')));
      t->SetValue(Variables::LinkID, i);
      t->SetValue(Variables::VarName, QString(QLatin1Char('a' + v)));
      t->SetValue(Variables::VarDesc, QStringLiteral("variable %1").arg(v));
      t->SetValue(Variables::VarValue, i + v * 0.25);
      t->SetValue(Variables::LastUpDated, now);
      t->Post();
    }
  return t;
}

// Arg 1: sealed, as the program saves; 0: the same files written plain.
void BM_SaveWhole(benchmark::State& state) {
  const bool sealed = state.range(0) != 0;
  QTemporaryDir folder;
  const auto headers = Headers(folder.path());
  const auto variables = Variables(folder.path());
  qint64 bytes = 0;
  for (auto _ : state) {
    TFileCommit commit(folder.path());
    for (TTableStore* t : {headers.get(), variables.get()}) {
      if (sealed)
        commit.WriteSealed(t->FileName(),
                           [t](TSealedTarget& temporary) { t->WritePosted(temporary); });
      else
        commit.WriteWith(t->FileName(),
                         [t](const QString& temporary) { t->WritePosted(temporary); });
    }
    commit.Commit();
    if (bench::Failed(state, !QFileInfo::exists(headers->FileName()), "nothing was written")) break;
  }
  for (TTableStore* t : {headers.get(), variables.get()}) bytes += QFileInfo(t->FileName()).size();
  state.counters["file_MB"] = static_cast<double>(bytes) / (1 << 20);
  state.SetLabel(sealed ? "sealed" : "plain");
}
BENCHMARK(BM_SaveWhole)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
