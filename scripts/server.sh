#!/usr/bin/env bash
# The study server on this machine: installs what it needs (Debian), builds oyunlab-server,
# makes a PostgreSQL cluster in a folder of its own, and leaves both running in the background
# on 127.0.0.1.
#   ./scripts/server.sh        start (again: says it runs already)
#   ./scripts/server.sh stop   stop what it started
# Settings (environment):
#   OYUNLAB_SERVER_HOME   the folder of the cluster, the logs and the database URL (default
#                         ~/.local/share/oyunlab-server; as root /var/lib/oyunlab-server)
#   OYUNLAB_SERVER_PORT   the server's port (default 8428; 0: any free one)
#   OYUNLAB_SERVER_EXECUTABLE  an oyunlab-server already built (nothing is installed or built)
#   OYUNLAB_SERVER_ALLOW_ORIGIN  the web origins (comma-separated) whose pages, the browser
#                         build's sites, may call the server; none unless given
set -Eeuo pipefail
# A step that fails without a word of its own still says where the script stopped.
trap 'echo "server.sh: stopped at line $LINENO: $BASH_COMMAND" >&2' ERR
cd "$(dirname "$0")/.."

if [ -n "${OYUNLAB_SERVER_HOME:-}" ]; then
  home="$OYUNLAB_SERVER_HOME"
elif [ "$(id -u)" -eq 0 ]; then
  home=/var/lib/oyunlab-server  # root's home is closed to the user postgres
else
  home="${XDG_DATA_HOME:-$HOME/.local/share}/oyunlab-server"
fi
port="${OYUNLAB_SERVER_PORT:-8428}"
pid_file="$home/server.pid"
log="$home/server.log"

# A process that ended but was not yet reaped (a zombie, when no init reaps) counts as gone.
alive() {
  kill -0 "$1" 2>/dev/null && ! grep -q '^[0-9]* ([^)]*) Z' "/proc/$1/stat" 2>/dev/null
}

running() {
  [ -f "$pid_file" ] && alive "$(cat "$pid_file")"
}

server_url() {
  # awk, not a grep pipeline: it reads the log as text whatever it holds, and a missing line
  # gives an empty address rather than ending the script without a word.
  awk 'match($0, /listening on https?:\/\/[^ ]*/) { url = substr($0, RSTART + 13, RLENGTH - 13) } END { print url }' "$log"
}

stop() {
  if running; then
    local pid
    pid="$(cat "$pid_file")"
    kill -TERM "$pid"
    while alive "$pid"; do sleep 0.1; done
    echo "study server stopped"
  fi
  rm -f "$pid_file"
  if [ -d "$home/cluster" ]; then
    bash scripts/pg-cluster.sh stop "$home/cluster"
    echo "its database stopped (kept in $home/cluster)"
  fi
}

executable() {
  if [ -n "${OYUNLAB_SERVER_EXECUTABLE:-}" ]; then
    echo "$OYUNLAB_SERVER_EXECUTABLE"
    return
  fi
  local build_dir="${OYUNLAB_SERVER_BUILD_DIR:-build-server}"
  bash scripts/setup.sh >&2
  cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOYUNLAB_TESTS=OFF -DOYUNLAB_BENCHMARKS=OFF >/dev/null
  cmake --build "$build_dir" --target oyunlab-server -j"${OYUNLAB_JOBS:-$(nproc)}" >&2
  echo "$(pwd)/$build_dir/oyunlab-server"
}

database() {
  local cluster_port=""
  if [ -f "$home/cluster/database-url" ]; then  # the port it had, so the URL stays
    cluster_port="$(sed -E 's|.*:([0-9]+)/.*|\1|' "$home/cluster/database-url")"
  fi
  local url
  url="$(bash scripts/pg-cluster.sh start "$home/cluster" $cluster_port)"
  local study_url="${url%/*}/oyunlab"
  # Read whole, not piped into grep -q: an early exit of grep would fail psql under pipefail.
  local found
  found="$(psql "$url" -Atc "SELECT 1 FROM pg_database WHERE datname = 'oyunlab'")"
  if [ "$found" != 1 ]; then
    psql "$url" -qc "CREATE DATABASE oyunlab" >/dev/null
  fi
  (umask 077 && echo "$study_url" >"$home/database-url")
}

start() {
  mkdir -p "$home"
  chmod 755 "$home"  # the user postgres reaches its cluster inside; the URL file stays private
  if running; then
    # Its database may have been stopped by something else: start what is not running.
    database
    echo "the study server runs already (its database too)"
    echo "study server: $(server_url)"
    return
  fi
  local server
  server="$(executable)"
  database
  OYUNLAB_SERVER_HOME="$home" nohup "$server" serve --listen "127.0.0.1:$port" \
    ${OYUNLAB_SERVER_ALLOW_ORIGIN:+--allow-origin "$OYUNLAB_SERVER_ALLOW_ORIGIN"} >"$log" 2>&1 &
  echo $! >"$pid_file"
  # The whole address, not only the line's start: the log is read while the server writes it.
  until grep -aq 'listening on https\?://[^ ]*:[0-9]' "$log"; do
    if ! running; then
      echo "server.sh: the study server did not start:" >&2
      cat "$log" >&2
      exit 1
    fi
    sleep 0.1
  done
  local url
  url="$(server_url)"
  cat <<TEXT
study server: $url
Its database and log are in $home; it runs in the background until ./scripts/server.sh stop.
Next:
  $server study create "My study"              (prints the study's ID)
  $server site create --study S-… "A school"   (prints the site's ID)
  $server enrol-code --site T-… --uses 5       (a code for that site's devices)
On each device: oyunlab enrol --server $url --code CODE, or "Sunucuya bağla" on its data screen.
For devices on other machines put nginx with TLS in front (docs/nginx-oyunlab-server.conf).
TEXT
}

case "${1:-start}" in
  start) start ;;
  stop) stop ;;
  *) echo "usage: ./scripts/server.sh [start|stop]" >&2; exit 2 ;;
esac
