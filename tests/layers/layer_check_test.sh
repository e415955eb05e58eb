#!/usr/bin/env bash
# scripts/layers.sh over a planted tree: it names each include that breaks the layers (an
# upper layer by root or by a relative path, another game by quotes, angles or a `..` in the
# path) in any kind of source file, and none that keeps them, and each EMSCRIPTEN or
# __EMSCRIPTEN__ above src/platform, and exits 1.
set -euo pipefail
source_dir="$1"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/cmake"
cp "$source_dir/cmake/Layers.cmake" "$tree/cmake/"
plant() { mkdir -p "$(dirname "$tree/$1")"; printf '%b' "$2" >"$tree/$1"; }
plant src/research/Up.cpp '#include "research/Up.h"\n#include "reports/ReportText.h"\n'
plant src/research/RelativeUp.cpp '#include "Up.h"\n#include "../reports/ReportText.h"\n'
plant src/scenes/RelativeUp.cpp '#include <vector>\n#include "../app/App.h"\n'
plant src/records/Down.cpp '#include "platform/services/Log.h"\n#include "records/Keys.h"\n'
plant src/records/store/Inner.cpp '#include "../Keys.h"\n#include <records/Keys.h>\n'
plant src/games/cards/Other.cpp '#include "games/cards/cards.h"\n#include "games/shapes/GameManager.h"\n'
plant src/games/cards/Angled.cpp '#include <games/cards/cards.h>\n#include <games/shapes/GameManager.h>\n'
plant src/games/cards/Dotted.cpp '#include "games/cards/../cards/cards.h"\n#include "games/cards/../shapes/Y.h"\n'
plant src/reports/Inline.inl '#include "reports/ReportText.h"\n#include "app/App.h"\n'
plant src/server/Server.cpp '#include "app/App.h"\n#include "../app/App.h"\n#ifdef __EMSCRIPTEN__\n#endif\n'  # no layer: not checked
plant src/reports/Browser.cpp '#ifdef __EMSCRIPTEN__\n#endif\n'
plant src/records/Bare.h '#ifdef EMSCRIPTEN\n#endif\n'
plant src/platform/web/Fine.cpp '#ifdef __EMSCRIPTEN__\n#endif\n'
status=0
out=$(bash "$source_dir/scripts/layers.sh" "$tree" 2>&1) || status=$?
echo "$out"
fail() { echo "FAILED: $1"; exit 1; }
[ "$status" = 1 ] || fail "exit status $status, not 1"
expected_includes='src/games/cards/Angled.cpp:2: includes games/shapes/GameManager.h (another game)
src/games/cards/Dotted.cpp:2: includes games/cards/../shapes/Y.h (another game)
src/games/cards/Other.cpp:2: includes games/shapes/GameManager.h (another game)
src/reports/Inline.inl:2: includes app/App.h (upward)
src/research/RelativeUp.cpp:2: includes ../reports/ReportText.h (leaves its layer by a relative path)
src/research/Up.cpp:2: includes reports/ReportText.h (upward)
src/scenes/RelativeUp.cpp:2: includes ../app/App.h (leaves its layer by a relative path)'
named_includes=$(grep ': includes ' <<<"$out" | sort)
[ "$named_includes" = "$expected_includes" ] ||
  fail "the includes named are not exactly those that break the layers:
$(diff <(echo "$expected_includes") <(echo "$named_includes") || true)"
grep -q '^src/reports/Browser.cpp:1:#ifdef __EMSCRIPTEN__$' <<<"$out" || fail "__EMSCRIPTEN__ in reports is not named"
grep -q '^src/records/Bare.h:1:#ifdef EMSCRIPTEN$' <<<"$out" || fail "EMSCRIPTEN in records is not named"
! grep -q 'Fine.cpp\|Server.cpp' <<<"$out" || fail "EMSCRIPTEN in platform or the server is named"
echo "ok"
