#!/usr/bin/env bash
# Installs what is missing, then configures and builds oyunlab in build/ (or $OYUNLAB_BUILD_DIR)
# with $OYUNLAB_JOBS parallel jobs (default: every core). Arguments are CMake options:
#   bash scripts/build.sh -DOYUNLAB_BENCHMARKS=ON    the benchmarks too (build/bench_*)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build_dir="${OYUNLAB_BUILD_DIR:-build}"
# Options given are set; without any, a configured folder keeps its own (a play after the tests
# must not turn the tests or the benchmarks off).
if (($# > 0)) || [ ! -f "$build_dir/CMakeCache.txt" ]; then
  cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
fi
# OYUNLAB_BUILD_TARGET builds one target (play.sh: the game) instead of all.
cmake --build "$build_dir" -j"${OYUNLAB_JOBS:-$(nproc)}" ${OYUNLAB_BUILD_TARGET:+--target "$OYUNLAB_BUILD_TARGET"}
