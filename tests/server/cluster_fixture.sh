#!/usr/bin/env bash
# The server tests' throw-away PostgreSQL: "start STATE_FILE" starts a cluster in a new temp
# folder and writes its URL and folder to STATE_FILE; "stop STATE_FILE" stops and removes it.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
state="$2"
case "$1" in
  start)
    if [ -f "$state" ]; then "$0" stop "$state" || true; fi
    dir="$(mktemp -d "${TMPDIR:-/tmp}/oyunlab-pg-XXXXXX")"
    chmod 755 "$dir"  # the user postgres reaches its cluster inside
    url="$(OYUNLAB_PG_AUTH=trust bash "$here/../../scripts/pg-cluster.sh" start "$dir/cluster")"
    printf '%s\n%s\n' "$url" "$dir" >"$state"
    echo "server tests: PostgreSQL at $url"
    ;;
  stop)
    [ -f "$state" ] || exit 0
    dir="$(sed -n 2p "$state")"
    bash "$here/../../scripts/pg-cluster.sh" stop "$dir/cluster"
    rm -rf "$dir" "$state"
    ;;
esac
