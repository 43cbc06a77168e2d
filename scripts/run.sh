#!/usr/bin/env bash
# Set up, build and start Quillfer. The program keeps its record files in the folder it starts
# in: by default ~/Quillfer (or the folder given as QUILLFER_DATA), never the source tree.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
DATA="${QUILLFER_DATA:-$HOME/Quillfer}"

bash "$ROOT/scripts/setup.sh"
cmake -S "$ROOT" -B "$ROOT/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$ROOT/build" -j "$(nproc)" --target quillfer

mkdir -p "$DATA"
cd "$DATA"
exec "$ROOT/build/app/quillfer"
