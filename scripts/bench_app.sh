#!/usr/bin/env bash
# Builds the desktop program's benchmarks in Release and runs them on the offscreen platform.
# Extra arguments go to Google Benchmark, e.g. scripts/bench_app.sh --benchmark_filter=DataTable
# After the run it prints, for the long work on large tables (bench/app/long_work_bench.cpp),
# each step's time at 1,000,000 rows as a ratio to its time at 100,000 rows and to the floor
# (reading and writing the table file once) at 1,000,000 rows, all from this one run:
#   scripts/bench_app.sh --benchmark_filter=BM_Long
# and, for a library of 5,000 equations against one of 50 (bench/app/library_bench.cpp), each
# step's ratio, and printing pages 1-100 of a 3,000,000-row table against a 1,000,000-row one:
#   scripts/bench_app.sh --benchmark_filter=BM_Library
# and, for a Save that writes a large library's record files whole (bench/app/save_seal_bench.cpp),
# its time sealed against plain, the cost of the seal's hash:
#   scripts/bench_app.sh --benchmark_filter=BM_SaveWhole
# and, for the road of a user with a large data table (bench/app/data_road_bench.cpp), each
# step's rows per second at 1,000, 10,000 and 100,000 rows:
#   scripts/bench_app.sh --benchmark_filter=BM_Road
# A benchmark whose step did not do its work reports its reason instead of a time.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="$ROOT/build-release-app"

bash "$ROOT/scripts/setup.sh"
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQF_BUILD_APP=ON
cmake --build "$BUILD" -j "${QF_JOBS:-$(nproc)}" --target quillfer_app_bench
RESULTS="$BUILD/app_bench_results.csv"
QT_QPA_PLATFORM=offscreen "$BUILD/bench/quillfer_app_bench" \
  --benchmark_out="$RESULTS" --benchmark_out_format=csv "$@"

# What every summary below starts from: the results' columns by name, and each benchmark's own
# row (the median where runs were repeated) named `name`; a rule that follows sees only those.
ROWS='
  function unquote(s) { gsub(/"/, "", s); return s }
  function ms(t, unit) { return unit == "ns" ? t / 1e6 : unit == "us" ? t / 1e3 : unit == "s" ? t * 1e3 : t }
  /^name,/ { for (i = 1; i <= NF; ++i) column[unquote($i)] = i; next }
  !("name" in column) { next }
  {
    name = unquote($column["name"])
    if (name ~ /_(mean|stddev|cv)$/) next
    sub(/_median$/, "", name)
  }
'

awk -F, "$ROWS"'
  function shown(t) { return t == "" ? "-" : t >= 1000 ? sprintf("%.2f s", t / 1000) : sprintf("%.0f ms", t) }
  {
    if (!match(name, /^BM_Long[A-Za-z]+\/[0-9]+/)) next
    split(substr(name, 8), part, "/")
    time[part[1] "," part[2]] = ms($column["real_time"], unquote($column["time_unit"]))
    peak[part[1] "," part[2]] = $column["peak_MB"]
    if (!(part[1] in seen)) { seen[part[1]] = 1; steps[++n] = part[1] }
  }
  END {
    if (n == 0) exit
    floor = time["FloorReadWrite,1000000"]
    printf "\nLong work (wall time; ratios from this run)\n"
    printf "%-16s %10s %10s %9s %9s %9s\n", "step", "100,000", "1,000,000", "1M/100k", "1M/floor", "peak MB"
    for (k = 1; k <= n; ++k) {
      s = steps[k]; a = time[s ",100000"]; b = time[s ",1000000"]
      printf "%-16s %10s %10s %9s %9s %9s\n", s, shown(a), shown(b),
             (a && b) ? sprintf("%.1fx", b / a) : "-", (b && floor) ? sprintf("%.2fx", b / floor) : "-",
             peak[s ",1000000"] == "" ? "-" : sprintf("%.0f", peak[s ",1000000"])
    }
  }' "$RESULTS"

awk -F, "$ROWS"'
  function shown(t) { return t == "" ? "-" : t >= 1000 ? sprintf("%.2f s", t / 1000) : sprintf("%.1f ms", t) }
  {
    if (!match(name, /^BM_Library[A-Za-z]+\/[0-9]+/)) next
    split(substr(name, 11), part, "/")
    time[part[1] "," part[2]] = ms($column["real_time"], unquote($column["time_unit"]))
    rss[part[1] "," part[2]] = $column["rss_MB"]
    if (!(part[1] in seen)) { seen[part[1]] = 1; steps[++n] = part[1] }
  }
  END {
    if (n == 0) exit
    printf "\nLarge library (wall time; ratios from this run)\n"
    printf "%-12s %10s %10s %9s %12s\n", "step", "small", "large", "ratio", "large rss MB"
    for (k = 1; k <= n; ++k) {
      s = steps[k]
      small = s ~ /^Print/ ? "1000000" : "50"; large = s ~ /^Print/ ? "3000000" : "5000"
      a = time[s "," small]; b = time[s "," large]
      printf "%-12s %10s %10s %9s %12s\n", s, shown(a), shown(b),
             (a && b) ? sprintf("%.2fx", b / a) : "-", rss[s "," large] == "" ? "-" : sprintf("%.0f", rss[s "," large])
    }
  }' "$RESULTS"

awk -F, "$ROWS"'
  {
    sub(/\/real_time$/, "", name)
    if (!match(name, /^BM_SaveWhole\/[01]$/)) next
    time[substr(name, 14)] = ms($column["real_time"], unquote($column["time_unit"]))
    cpu[substr(name, 14)] = ms($column["cpu_time"], unquote($column["time_unit"]))
    size = $column["file_MB"]
  }
  END {
    if (!(0 in time) || !(1 in time)) exit
    printf "\nSave of a large library written whole (%.1f MB)\n", size
    printf "  wall: plain %.1f ms, sealed %.1f ms: sealed / plain %.2fx\n", time[0], time[1], time[1] / time[0]
    printf "  CPU:  plain %.1f ms, sealed %.1f ms: sealed / plain %.2fx\n", cpu[0], cpu[1], cpu[1] / cpu[0]
  }' "$RESULTS"

awk -F, "$ROWS"'
  {
    sub(/\/real_time$/, "", name)
    if (!match(name, /^BM_Road[A-Za-z]+\/[0-9]+$/)) next
    split(substr(name, 8), part, "/")
    error = unquote($column["error_message"])
    rate[part[1] "," part[2]] = error != "" ? "failed" : sprintf("%.0f", $column["items_per_second"])
    if (!(part[1] in seen)) { seen[part[1]] = 1; steps[++n] = part[1] }
  }
  END {
    if (n == 0) exit
    printf "\nData road (rows per second, wall time)\n"
    printf "%-14s %12s %12s %12s\n", "step", "1,000", "10,000", "100,000"
    for (k = 1; k <= n; ++k) {
      s = steps[k]
      printf "%-14s %12s %12s %12s\n", s, rate[s ",1000"], rate[s ",10000"], rate[s ",100000"]
    }
  }' "$RESULTS"
