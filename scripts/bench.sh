#!/usr/bin/env bash
# Builds the benchmarks in Release and runs them. Extra arguments go to Google Benchmark,
# e.g. scripts/bench.sh --benchmark_filter=Translator, or steadier ratios on a busy machine with
# scripts/bench.sh --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
# After the run it prints the ratio of each engine benchmark to its muparser twin (engine time
# divided by muparser time: below 1 the engine is the faster) and the data-table rows per second,
# then runs the desktop program's benchmarks (scripts/bench_app.sh).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="$ROOT/build-release"

bash "$ROOT/scripts/setup.sh"
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQF_BUILD_APP=OFF
cmake --build "$BUILD" -j "$(nproc)" --target quillfer_bench
RESULTS="$BUILD/bench_results.csv"
"$BUILD/bench/quillfer_bench" --benchmark_out="$RESULTS" --benchmark_out_format=csv "$@"

# One line per formula: the Go road and the compiled re-evaluation, each as engine / muparser.
awk -F, '
  function unquote(s) { gsub(/"/, "", s); return s }
  function ns(t, unit) { return unit == "us" ? t * 1e3 : unit == "ms" ? t * 1e6 : unit == "s" ? t * 1e9 : t }
  /^name,/ { for (i = 1; i <= NF; ++i) column[unquote($i)] = i; next }
  !("name" in column) { next }
  {
    name = unquote($column["name"])
    # with repetitions only the medians count
    if (name ~ /_(mean|stddev|cv)$/) next
    sub(/_median$/, "", name)
    t = ns($column["cpu_time"], unquote($column["time_unit"]))
    if (match(name, /^BM_(GoRoad|Compiled)_(Engine|Muparser)\/[0-9]+$/)) {
      split(name, part, "[_/]")
      time[part[2] "," part[3] "," part[4]] = t
      if (part[3] == "Engine") label[part[4]] = unquote($column["label"])
      formulas[part[4]] = 1
    }
    if (name ~ /^BM_DataTableRows/) rows = $column["items_per_second"]
  }
  END {
    printed = 0
    for (k = 0; k < 10; ++k) {
      if (!(k in formulas)) continue
      if (!printed) {
        printf "\nRatio to muparser (engine time / muparser time)\n"
        printf "%-55s %10s %10s\n", "formula", "Go road", "compiled"
        printed = 1
      }
      go = time["GoRoad,Engine," k]; gm = time["GoRoad,Muparser," k]
      ce = time["Compiled,Engine," k]; cm = time["Compiled,Muparser," k]
      printf "%-55s %9s %9s\n", label[k], (go && gm) ? sprintf("%.2fx", go / gm) : "-",
             (ce && cm) ? sprintf("%.2fx", ce / cm) : "-"
    }
    if (rows != "")
      printf "\nData table: %.0f rows per second of CPU time (100,000 rows in %.2f s)\n", rows,
             100000 / rows
  }' "$RESULTS"

# The derivative beside GiNaC: the median of the per-formula ratios (engine time / GiNaC time),
# by formula length, the worst formula and the ratio of the total times.
awk -F, '
  function unquote(s) { gsub(/"/, "", s); return s }
  function ns(t, unit) { return unit == "us" ? t * 1e3 : unit == "ms" ? t * 1e6 : unit == "s" ? t * 1e9 : t }
  function median(a, n,   i, j, v) {
    for (i = 2; i <= n; ++i) { v = a[i]; for (j = i - 1; j >= 1 && a[j] > v; --j) a[j + 1] = a[j]; a[j + 1] = v }
    return n == 0 ? 0 : n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
  }
  /^name,/ { for (i = 1; i <= NF; ++i) column[unquote($i)] = i; next }
  !("name" in column) { next }
  {
    name = unquote($column["name"])
    if (name ~ /_(mean|stddev|cv)$/) next
    sub(/_median$/, "", name)
    sub(/\/min_time:[0-9.]+$/, "", name)
    if (!match(name, /^BM_Derivative_(Engine|Ginac)\/[0-9]+$/)) next
    split(name, part, "[_/]")
    time[part[3] "," part[4]] = ns($column["cpu_time"], unquote($column["time_unit"]))
    if (part[3] == "Engine") label[part[4]] = unquote($column["label"])
  }
  END {
    n = 0; ns_ = 0; nm = 0; nl = 0; worst = 0; te = 0; tg = 0
    for (k in label) {
      e = time["Engine," k]; g = time["Ginac," k]
      if (!e || !g) continue
      r = e / g; all[++n] = r; te += e; tg += g
      len = length(label[k])
      if (len < 10) short[++ns_] = r; else if (len <= 50) mid[++nm] = r; else long[++nl] = r
      if (r > worst) { worst = r; worstLabel = label[k] }
    }
    if (n == 0) exit
    printf "\nDerivative beside GiNaC (engine time / GiNaC time), %d formulas\n", n
    printf "  median %.2fx; under 10 characters %.2fx (%d), 10-50 %.2fx (%d), over 50 %.2fx (%d)\n",
           median(all, n), median(short, ns_), ns_, median(mid, nm), nm, median(long, nl), nl
    printf "  total time %.2fx; worst %.2fx: %s\n", te / tg, worst, worstLabel
  }' "$RESULTS"

# The desktop program's own work (data-table calculation, CSV exchange), in a build of its own.
bash "$ROOT/scripts/bench_app.sh" "$@"
