#!/usr/bin/env bash
# Checks the layers of src/ over every include of every file: a file may include its own
# layer and the layers below it (the order of cmake/Layers.cmake), never one above, and a
# game never another game. Angle and quoted includes are both read and `..` is resolved, so
# "games/cards/../shapes/X.h" is the shapes game's; a path that starts from the file's own
# folder may not leave its layer (a quoted include is found next to the including file
# first, so "../reports/X.h" would compile past the layer's include root). Also: only
# src/platform knows which target it is built for (no EMSCRIPTEN or __EMSCRIPTEN__ above
# it: the desktop and browser variants sit behind its interfaces).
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
{ find src -type f | sort | xargs grep -IHnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' || true; } |
  awk -v order="$order" -v list="$list" '
    BEGIN { n = split(order, names, " "); for (i = 1; i <= n; i++) rank[names[i]] = i }
    # The path with "." and ".." resolved; "" when it climbs above its start.
    function normalised(path,   parts, kept, count, i, out) {
      count = 0
      split(path, parts, "/")
      for (i = 1; i in parts; i++) {
        if (parts[i] == "" || parts[i] == ".") continue
        if (parts[i] == "..") { if (count == 0) return ""; count--; continue }
        kept[++count] = parts[i]
      }
      out = ""
      for (i = 1; i <= count; i++) out = out (i > 1 ? "/" : "") kept[i]
      return out
    }
    function directory(file) { sub(/\/[^\/]*$/, "", file); return file }
    {
      split($0, at, ":"); file = at[1]; line = at[2]
      split(file, parts, "/"); from = parts[2]
      if (!(from in rank)) next  # not a layer of the game (the study server)
      match($0, /include[[:space:]]*[<"][^>"]+[>"]/)
      written = substr($0, RSTART, RLENGTH); sub(/^include[[:space:]]*[<"]/, "", written)
      quoted = (substr($0, RSTART + RLENGTH - 1, 1) == "\"")
      included = substr(written, 1, length(written) - 1)
      split(included, first, "/")
      from_root = (first[1] in rank)
      if (!from_root && !quoted) next  # a system or library header (<vector>, <SDL.h>)
      verdict = "ok"
      if (from_root) {
        reached = normalised(included)
        split(reached, target, "/"); to = target[1]
        if (reached == "" || !(to in rank)) verdict = "leaves the include root"
        else if (rank[to] > rank[from]) verdict = "upward"
        else if (from == "games" && to == "games" && target[2] != parts[3]) verdict = "another game"
      } else {
        # Found next to the including file first: it must stay inside the layer folder.
        reached = normalised(directory(file) "/" included)
        split(reached, target, "/"); to = target[2]
        if (target[1] != "src" || to != from) verdict = "leaves its layer by a relative path"
        else if (from == "games" && target[3] != parts[3]) verdict = "another game"
      }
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
if [ ${#existing[@]} -gt 0 ] && grep -rnIwE '(__)?EMSCRIPTEN(__)?' "${existing[@]}"; then
  echo "EMSCRIPTEN above src/platform: the browser's variant belongs behind an interface of src/platform" >&2
  status=1
fi
exit $status
