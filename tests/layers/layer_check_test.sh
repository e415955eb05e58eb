#!/usr/bin/env bash
# scripts/layers.sh over a planted tree: it names each include that breaks the layers (an
# upper layer, another game) and none that keeps them, and each __EMSCRIPTEN__ above
# src/platform, and exits 1.
set -euo pipefail
source_dir="$1"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/cmake" "$tree/src/research" "$tree/src/records" "$tree/src/games/cards" "$tree/src/server"
cp "$source_dir/cmake/Layers.cmake" "$tree/cmake/"
printf '#include "research/Up.h"\n#include "reports/ReportText.h"\n' >"$tree/src/research/Up.cpp"
printf '#include "platform/services/Log.h"\n#include "records/Keys.h"\n' >"$tree/src/records/Down.cpp"
printf '#include "games/cards/cards.h"\n#include "games/shapes/GameManager.h"\n' >"$tree/src/games/cards/Other.cpp"
printf '#include "app/App.h"\n#ifdef __EMSCRIPTEN__\n#endif\n' >"$tree/src/server/Server.cpp"  # no layer: not checked
mkdir -p "$tree/src/reports" "$tree/src/platform/web"
printf '#ifdef __EMSCRIPTEN__\n#endif\n' >"$tree/src/reports/Browser.cpp"
printf '#ifdef __EMSCRIPTEN__\n#endif\n' >"$tree/src/platform/web/Fine.cpp"
status=0
out=$(bash "$source_dir/scripts/layers.sh" "$tree" 2>&1) || status=$?
echo "$out"
fail() { echo "FAILED: $1"; exit 1; }
[ "$status" = 1 ] || fail "exit status $status, not 1"
grep -q '^src/research/Up.cpp:2: includes reports/ReportText.h (upward)$' <<<"$out" || fail "the upward include is not named"
grep -q '^src/games/cards/Other.cpp:2: includes games/shapes/GameManager.h (another game)$' <<<"$out" ||
  fail "the other game's include is not named"
[ "$(grep -c ': includes ' <<<"$out")" = 2 ] || fail "an include that keeps the layers is named"
grep -q '^src/reports/Browser.cpp:1:#ifdef __EMSCRIPTEN__$' <<<"$out" || fail "__EMSCRIPTEN__ in reports is not named"
! grep -q 'Fine.cpp\|Server.cpp' <<<"$out" || fail "__EMSCRIPTEN__ in platform or the server is named"
echo "ok"
