#!/usr/bin/env bash
# Runs every command of the README's "Quick start" and "Setting up a device for a study"
# sections exactly as written (the lines of their ```sh blocks), from the top of the
# repository, and fails on the first that does not exit 0 or does not do what the README
# says it does. A missing run bit, a wrong path or a wrong flag fails it.
#
# It reuses what the test command built (build/, build-web/): play.sh and web.sh then only
# check that their packages are installed and that nothing needs building. The data folder
# is a throw-away HOME's, there is no display (the headless demo plays), and web.sh serve
# is stopped once it has served the page. Left out: ./scripts/test.sh, which runs this; and
# the browser's commands when OYUNLAB_WEB=0.
set -euo pipefail
cd "$(dirname "$0")/../.."
root="$PWD"

scratch="$(mktemp -d)"
server=""
cleanup() {
  [ -n "$server" ] && kill -- "-$server" 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT

# The ```sh blocks' lines under one "## " heading.
commands_under() {
  awk -v heading="## $1" '
    $0 == heading { inside = 1; next }
    inside && /^## / { inside = 0 }
    inside && /^ *```sh$/ { block = 1; next }
    inside && block && /^ *```$/ { block = 0; next }
    inside && block { sub(/^ +/, ""); if ($0 != "") print }
  ' README.md
}

mapfile -t commands < <(commands_under "Quick start"; commands_under "Setting up a device for a study")
if ((${#commands[@]} < 5)); then
  echo "readme: found only ${#commands[@]} commands under the two headings; the README changed its form" >&2
  exit 1
fi

export HOME="$scratch/home"
mkdir -p "$HOME"
unset XDG_DATA_HOME DISPLAY WAYLAND_DISPLAY
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy OYUNLAB_DEMO_DIR="$scratch/demo"
data="$HOME/.local/share/oyunlab"

port_free() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# web.sh serve runs until stopped: started in its own process group, it must serve the page.
serve_and_stop() {
  local command="$1" port
  port="$(port_free)"
  OYUNLAB_WEB_PORT="$port" setsid bash -c "$command" >"$scratch/serve.log" 2>&1 &
  server=$!
  # Its own line says when it serves; the limit only keeps a broken run from hanging.
  for _ in $(seq 1 600); do
    grep -q "web: serving" "$scratch/serve.log" && break
    kill -0 "$server" 2>/dev/null || break
    sleep 0.5
  done
  local page=""
  for _ in $(seq 1 40); do
    page="$(python3 -c 'import sys, urllib.request; print(urllib.request.urlopen(sys.argv[1], timeout=5).read().decode())' \
      "http://127.0.0.1:$port/index.html" 2>/dev/null || true)"
    [ -n "$page" ] && break
    sleep 0.25
  done
  kill -- "-$server" 2>/dev/null || true
  server=""
  if [[ "$page" != *"game.js"* ]]; then
    cat "$scratch/serve.log" >&2
    echo "readme: '$command' did not serve the site's page" >&2
    return 1
  fi
}

# What the README says each command does, beyond exiting 0.
check_effect() {
  local command="$1" output="$2"
  case "$command" in
    "./scripts/play.sh"*) [ -f "$OYUNLAB_DEMO_DIR/data/Data.txt" ] || { echo "no demo report"; return 1; } ;;
    "./scripts/web.sh"*) [ -f build-web/site/index.html ] || { echo "no site"; return 1; } ;;
    "build/oyunlab --headless"*) [[ "$output" == *"data folder $data"* ]] || { echo "the data folder is not named"; return 1; } ;;
    "cp "*) [ -f "$data/oyunlab.toml" ] || { echo "no settings file"; return 1; } ;;
    *"hash-code"*) [[ "$output" == '$argon2id$'* ]] || { echo "no hash printed"; return 1; } ;;
  esac
}

for command in "${commands[@]}"; do
  case "$command" in
    "./scripts/test.sh"*)
      echo "readme: skipped (it runs this): $command"
      continue
      ;;
    "./scripts/web.sh"*)
      if [ "${OYUNLAB_WEB:-1}" != 1 ]; then
        echo "readme: skipped (OYUNLAB_WEB=0): $command"
        continue
      fi
      ;;
  esac
  echo "readme: $command"
  if [[ "$command" == "./scripts/web.sh serve"* ]]; then
    serve_and_stop "$command"
    continue
  fi
  status=0
  output="$(cd "$root" && bash -c "$command" 2>&1)" || status=$?
  if ((status != 0)); then
    echo "$output" | tail -n 30 >&2
    echo "readme: '$command' exited $status" >&2
    exit 1
  fi
  if ! problem="$(check_effect "$command" "$output")"; then
    echo "$output" | tail -n 30 >&2
    echo "readme: '$command' exited 0 but did not do what the README says: $problem" >&2
    exit 1
  fi
done
echo "readme: every quick-start and set-up command ran as written"
