#!/usr/bin/env bash
# Set up, check the formatting, build with warnings as errors and run every test: the whole
# suite, then the engine's tests again under AddressSanitizer and UndefinedBehaviorSanitizer.
# Fails when any file is not formatted, any warning is raised or any test fails.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
JOBS="$(nproc)"

bash "$ROOT/scripts/setup.sh"

# Every C++ file must be as the committed .clang-format writes it.
(cd "$ROOT" && git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror)

cmake -S "$ROOT" -B "$ROOT/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQF_WERROR=ON
cmake --build "$ROOT/build" -j "$JOBS"
(cd "$ROOT/build" && ctest --output-on-failure -j "$JOBS" --timeout 300)

cmake -S "$ROOT" -B "$ROOT/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DQF_WERROR=ON -DQF_SANITIZE=ON -DQF_BUILD_APP=OFF -DQF_BUILD_BENCH=OFF
cmake --build "$ROOT/build-asan" -j "$JOBS"
(cd "$ROOT/build-asan" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure -j "$JOBS" --timeout 600)
