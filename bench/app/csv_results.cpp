/*
 * Collects every run the library reports and writes them all as CSV once the run ends. ReportRuns
 * keeps each run and notes each counter name not seen before, leaving out the two rates that have
 * fixed columns. Finalize then writes the header with those counter names in the order first seen,
 * then one line per run, so runs reporting different counters still fit one header.
 */
#include "bench/app/csv_results.h"

#include <algorithm>
#include <ostream>
#include <string_view>

namespace quillfer::bench {

namespace {

// Names, labels and messages are quoted; a quote inside is doubled.
std::string Quoted(const std::string& text) {
  std::string quoted = "\"";
  // A quote inside is doubled: a"b is written as "a""b".
  for (const char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + '"';
}

// The counters that have columns of their own before the benchmark's own ones.
constexpr std::string_view kRateColumns[] = {"bytes_per_second", "items_per_second"};

bool IsRate(const std::string& name) {
  return std::find(std::begin(kRateColumns), std::end(kRateColumns), name) !=
         std::end(kRateColumns);
}

}  // namespace

void TCsvResults::ReportRuns(const std::vector<Run>& runs) {
  for (const Run& run : runs) {
    for (const auto& [name, counter] : run.counters)
      if (!IsRate(name) && std::find(FCounters.begin(), FCounters.end(), name) == FCounters.end())
        FCounters.push_back(name);
    FRuns.push_back(run);
  }
}

void TCsvResults::Finalize() {
  std::ostream& out = GetOutputStream();
  out << "name,iterations,real_time,cpu_time,time_unit,bytes_per_second,items_per_second,label,"
         "error_occurred,error_message";
  for (const std::string& name : FCounters) out << ',' << Quoted(name);
  out << '\n';
  const auto counter = [](const Run& run, const std::string& name) {
    const auto found = run.counters.find(name);
    // A run without this counter gets an empty cell, which keeps later columns aligned.
    return found == run.counters.end() ? std::string() : std::to_string(found->second.value);
  };
  for (const Run& run : FRuns) {
    out << Quoted(run.benchmark_name()) << ',';
    if (run.error_occurred) {
      // Seven empty cells, iterations through label, put true under error_occurred.
      out << ",,,,,,,true," << Quoted(run.error_message);
    } else {
      out << run.iterations << ',' << run.GetAdjustedRealTime() << ',' << run.GetAdjustedCPUTime()
          << ',' << benchmark::GetTimeUnitString(run.time_unit) << ','
          << counter(run, "bytes_per_second") << ',' << counter(run, "items_per_second") << ','
          << Quoted(run.report_label) << ",false,";
    }
    for (const std::string& name : FCounters) out << ',' << counter(run, name);
    out << '\n';
  }
  out.flush();
}

bool CsvResultsAsked(int argc, char** argv) {
  bool file = false, csv = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg(argv[i]);
    file = file || arg.starts_with("--benchmark_out=");
    csv = csv || arg == "--benchmark_out_format=csv";
  }
  // Both arguments are needed: --benchmark_out=r.csv alone gives false.
  return file && csv;
}

}  // namespace quillfer::bench
