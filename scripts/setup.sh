#!/usr/bin/env bash
# Installs every Debian package that the build, the program and the tests need.
# Idempotent and non-interactive: packages already present are left alone.
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ ccache pkg-config clang-format git
  libgtest-dev libgmock-dev libbenchmark-dev
  libmuparser-dev libginac-dev
  qt6-base-dev qt6-charts-dev
  libminizip-dev zlib1g-dev
  libssl-dev
  libqt6opengl6-dev libgl-dev libxkbcommon-dev
  poppler-utils
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null
fi
