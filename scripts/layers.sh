#!/usr/bin/env bash
# Checks the layers of src/ over every include: a file may include its own layer and the
# layers below it (the order of cmake/Layers.cmake), never one above, and a game never
# another game. Also: only src/platform knows which target it is built for (no
# __EMSCRIPTEN__ above it: the desktop and browser variants sit behind its interfaces).
# Lists what is wrong and exits 1; with --list, lists every include of src/ and the layer
# it reaches.
#   scripts/layers.sh [--list] [SOURCE_ROOT]   (SOURCE_ROOT: the tree to check, default this one)
set -euo pipefail
list=false
if [ "${1:-}" = "--list" ]; then list=true; shift; fi
root="${1:-$(dirname "$0")/..}"
layers_file="$root/cmake/Layers.cmake"
[ -f "$layers_file" ] || { echo "layers: $layers_file is missing" >&2; exit 2; }
# The one table of the order: set(OYUNLAB_LAYERS platform records ...).
order=$(sed -n 's/^set(OYUNLAB_LAYERS \(.*\))$/\1/p' "$layers_file")
[ -n "$order" ] || { echo "layers: no set(OYUNLAB_LAYERS ...) in $layers_file" >&2; exit 2; }

cd "$root"
status=0
{ find src -name '*.cpp' -o -name '*.h' | sort | xargs grep -HnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"/]+/' || true; } |
  awk -v order="$order" -v list="$list" '
    BEGIN { n = split(order, names, " "); for (i = 1; i <= n; i++) rank[names[i]] = i }
    {
      split($0, at, ":"); file = at[1]; line = at[2]
      split(file, parts, "/"); from = parts[2]
      if (!(from in rank)) next  # not a layer of the game (the study server)
      match($0, /"[^"]+"/); included = substr($0, RSTART + 1, RLENGTH - 2)
      split(included, target, "/"); to = target[1]
      verdict = "ok"
      if (!(to in rank)) verdict = "no layer"
      else if (rank[to] > rank[from]) verdict = "upward"
      else if (from == "games" && to == "games" && target[2] != parts[3]) verdict = "another game"
      if (list == "true") print file ":" line ": " included " -> " to " (" verdict ")"
      else if (verdict != "ok") { print file ":" line ": includes " included " (" verdict ")"; bad++ }
    }
    END { if (bad) { print bad " include(s) break the layers " order > "/dev/stderr"; exit 1 } }' || status=1

$list && exit 0
# Every layer's folder above platform (a folder that is no layer is not checked).
above=()
for layer in $order; do [ "$layer" = platform ] || above+=("src/$layer"); done
existing=()
for folder in "${above[@]}"; do [ -d "$folder" ] && existing+=("$folder"); done
if [ ${#existing[@]} -gt 0 ] && grep -rn --include='*.cpp' --include='*.h' '__EMSCRIPTEN__' "${existing[@]}"; then
  echo "__EMSCRIPTEN__ above src/platform: the browser's variant belongs behind an interface of src/platform" >&2
  status=1
fi
exit $status
