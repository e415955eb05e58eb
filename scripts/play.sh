#!/usr/bin/env bash
# Sets up, builds and starts the game. With a display it opens the window; without one it
# runs a headless demo and says where its screenshots and log are.
set -euo pipefail
cd "$(dirname "$0")/.."
# Only the game is built: a folder the tests configured keeps its tests and benchmarks; a new
# one is configured without them.
if [ -f build/CMakeCache.txt ]; then
  OYUNLAB_BUILD_TARGET=oyunlab bash scripts/build.sh
else
  OYUNLAB_BUILD_TARGET=oyunlab bash scripts/build.sh -DOYUNLAB_TESTS=OFF -DOYUNLAB_BENCHMARKS=OFF
fi
game=build/oyunlab
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$game" "$@"
fi
out="${OYUNLAB_DEMO_DIR:-out/demo}"
rm -rf "$out/data" "$out/screenshots"
mkdir -p "$out/data"
# The demo supervisor's code, so that the visit can end on the data screen.
printf 'supervisor_codes = ["Deneme", "deneme"]\n' > "$out/data/oyunlab.toml"
echo "play: no display found, so a headless demo plays a whole visit into $out"
"$game" --headless --autoplay --data-dir "$out/data" --screenshots "$out/screenshots" "$@"
echo "play: screenshots in $out/screenshots; the report is $out/data/Data.txt; log and store in $out/data"
