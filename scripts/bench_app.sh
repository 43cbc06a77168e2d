#!/usr/bin/env bash
# Builds the desktop program's benchmarks in Release and runs them on the offscreen platform.
# Extra arguments go to Google Benchmark, e.g. scripts/bench_app.sh --benchmark_filter=DataTable
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

bash "$ROOT/scripts/setup.sh"
cmake -S "$ROOT" -B "$ROOT/build-release-app" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQF_BUILD_APP=ON
cmake --build "$ROOT/build-release-app" -j "${QF_JOBS:-$(nproc)}" --target quillfer_app_bench
QT_QPA_PLATFORM=offscreen "$ROOT/build-release-app/bench/quillfer_app_bench" "$@"
