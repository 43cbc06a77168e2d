#!/usr/bin/env bash
# Builds the benchmarks in Release and runs them. Extra arguments go to Google Benchmark,
# e.g. scripts/bench.sh --benchmark_filter=Translator
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

bash "$ROOT/scripts/setup.sh"
cmake -S "$ROOT" -B "$ROOT/build-release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQF_BUILD_APP=ON
cmake --build "$ROOT/build-release" -j "$(nproc)" --target quillfer_bench quillfer_app_bench
"$ROOT/build-release/bench/quillfer_bench" "$@"
# The desktop program's own work (CSV exchange of data tables).
"$ROOT/build-release/bench/quillfer_app_bench" "$@"
