#!/usr/bin/env bash
# Installs what is missing, then configures and builds oyunlab in build/ (or $OYUNLAB_BUILD_DIR)
# with $OYUNLAB_JOBS parallel jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build_dir="${OYUNLAB_BUILD_DIR:-build}"
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$build_dir" -j"${OYUNLAB_JOBS:-$(nproc)}"
