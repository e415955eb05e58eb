#!/usr/bin/env bash
# Sets up, builds and starts the game. With a display it opens the window; without one it
# runs a headless demo and says where its screenshots and log are.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh -DOYUNLAB_TESTS=OFF -DOYUNLAB_BENCHMARKS=OFF
game=build/oyunlab
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$game" "$@"
fi
out="${OYUNLAB_DEMO_DIR:-out/demo}"
mkdir -p "$out"
echo "play: no display found, so running a headless demo into $out"
"$game" --headless --autoplay --seconds 12 --data-dir "$out/data" --screenshots "$out/screenshots" "$@"
echo "play: screenshots in $out/screenshots, the data folder (log, store, report) in $out/data"
