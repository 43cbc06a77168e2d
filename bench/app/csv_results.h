// The results file in CSV for the desktop program's benchmarks. Google Benchmark's own CSV
// reporter ends the whole run when a benchmark reports a counter that the first one did not
// (its header is written from the first run); these benchmarks report counters of their own
// (peak_MB, files_MB, gap_ms, ...), so every run is kept and the header, with every counter any
// run reported, is written at the end. A run without a counter leaves its cell empty.
#pragma once

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace quillfer::bench {

class TCsvResults : public benchmark::BenchmarkReporter {
 public:
  bool ReportContext(const Context&) override { return true; }
  void ReportRuns(const std::vector<Run>& runs) override;
  void Finalize() override;

 private:
  std::vector<Run> FRuns;
  std::vector<std::string> FCounters;  // in the order they were first reported
};

// Whether the command line asks for a results file in CSV (--benchmark_out with
// --benchmark_out_format=csv).
bool CsvResultsAsked(int argc, char** argv);

}  // namespace quillfer::bench
