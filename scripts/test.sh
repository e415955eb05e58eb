#!/usr/bin/env bash
# Sets up, builds and runs every test. Exits non-zero when anything fails.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh -DOYUNLAB_TESTS=ON -DOYUNLAB_WERROR=ON
cd "${OYUNLAB_BUILD_DIR:-build}"
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ctest -j"$(nproc)" --output-on-failure --timeout 600
