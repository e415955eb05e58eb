#!/usr/bin/env bash
# A PostgreSQL 15 cluster in a folder of its own, on 127.0.0.1 only.
#   pg-cluster.sh start DIR [PORT]  makes the cluster if DIR holds none, starts it (on a free
#                                   port when none is given), writes its URL to DIR/database-url
#                                   and prints it
#   pg-cluster.sh stop DIR [MODE]   stops it (nothing to do when it is not running); MODE is
#                                   fast (default) or immediate (as a crash: the fault harness)
# OYUNLAB_PG_NO_WAIT=1: start returns once the postmaster is launched, not when it takes
# connections (pg_ctl's own wait looks every 100 ms; a caller that restarts it often waits
# on the database itself). As root the cluster belongs to the user postgres. OYUNLAB_PG_AUTH=trust makes a cluster any
# local user may enter (the tests' throw-away one); otherwise a password is made and kept in
# the URL file, readable by its owner only.
set -euo pipefail

command="${1:-}"
dir="${2:-}"
if [ -z "$command" ] || [ -z "$dir" ]; then
  echo "usage: pg-cluster.sh start|stop DIR [PORT]" >&2
  exit 2
fi

bin="$(pg_config --bindir 2>/dev/null || true)"
[ -x "$bin/initdb" ] || bin=/usr/lib/postgresql/15/bin
if [ ! -x "$bin/initdb" ]; then
  echo "pg-cluster: PostgreSQL 15 is not installed (apt-get install postgresql-15)" >&2
  exit 1
fi

as_owner=()
owner="$(id -un)"
if [ "$(id -u)" -eq 0 ]; then
  owner=postgres
  as_owner=(runuser -u postgres --)
fi

free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

make_cluster() {
  mkdir -p "$dir"
  chmod 700 "$dir"
  [ "$owner" = postgres ] && chown postgres: "$dir"
  local auth=(--auth=trust)
  if [ "${OYUNLAB_PG_AUTH:-password}" != trust ]; then
    python3 -c 'import secrets; print(secrets.token_hex(16))' >"$dir/password"
    chmod 600 "$dir/password"
    [ "$owner" = postgres ] && chown postgres: "$dir/password"
    auth=(--auth-local=peer --auth-host=scram-sha-256 --pwfile="$dir/password")
  fi
  "${as_owner[@]}" "$bin/initdb" -D "$dir/data" -U "$owner" -E UTF8 --locale=C.UTF-8 --no-sync "${auth[@]}" >"$dir/initdb.log" 2>&1 ||
    { echo "pg-cluster: initdb failed, see $dir/initdb.log" >&2; exit 1; }
}

start() {
  [ -f "$dir/data/PG_VERSION" ] || make_cluster
  # Running already (a start again): its URL, not a failed second postmaster.
  if [ -f "$dir/database-url" ] && "${as_owner[@]}" "$bin/pg_ctl" -D "$dir/data" status >/dev/null 2>&1; then
    cat "$dir/database-url"
    return
  fi
  mkdir -p "$dir/socket"
  [ "$owner" = postgres ] && chown postgres: "$dir/socket"
  local port="${1:-}" tries=0
  while :; do
    local try_port="${port:-$(free_port)}"
    local wait=(-w -t 60)
    [ "${OYUNLAB_PG_NO_WAIT:-}" = 1 ] && wait=(-W)
    if "${as_owner[@]}" "$bin/pg_ctl" -D "$dir/data" -l "$dir/postgres.log" "${wait[@]}" \
         -o "-c listen_addresses=127.0.0.1 -p $try_port -k $dir/socket" start >/dev/null; then
      port="$try_port"
      break
    fi
    tries=$((tries + 1))
    # A port taken between the choice and the start: choose again, unless it was given.
    if [ -n "$port" ] || [ "$tries" -ge 5 ]; then
      echo "pg-cluster: PostgreSQL did not start, see $dir/postgres.log" >&2
      exit 1
    fi
  done
  local credentials="$owner"
  [ -f "$dir/password" ] && credentials="$owner:$(cat "$dir/password")"
  echo "postgresql://$credentials@127.0.0.1:$port/postgres" >"$dir/database-url"
  chmod 600 "$dir/database-url"
  cat "$dir/database-url"
}

stop() {
  [ -f "$dir/data/postmaster.pid" ] || return 0
  "${as_owner[@]}" "$bin/pg_ctl" -D "$dir/data" -m "${1:-fast}" -w -t 60 stop >/dev/null
}

case "$command" in
  start) start "${3:-}" ;;
  stop) stop "${3:-fast}" ;;
  *) echo "usage: pg-cluster.sh start|stop DIR [PORT]" >&2; exit 2 ;;
esac
