#!/usr/bin/env bash
# How fast the researchers' page answers on a large study: a throw-away PostgreSQL filled with
# EVENTS events (default 6,000,000) of 30 devices at 5 sites, inserted through the same
# triggers a sync runs, then every page timed over HTTP (curl) ROUNDS times. Prints p50, p95
# and the slowest answer per page. The goal is 50 ms for each.
#   bench/researcher_page/run.sh [BUILD_DIR]      (EVENTS=… ROUNDS=… to change the size)
# Run it on the cores kept for timing: taskset -c 0,1 bench/researcher_page/run.sh build
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$here/../.."
server="$(cd "${1:-$root/build}" && pwd)/oyunlab-server"
events="${EVENTS:-6000000}"
rounds="${ROUNDS:-50}"
work="$(mktemp -d "${TMPDIR:-/tmp}/oyunlab-page-bench-XXXXXX")"
chmod 755 "$work"
server_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null || true
  bash "$root/scripts/pg-cluster.sh" stop "$work/cluster" >/dev/null 2>&1 || true
  rm -rf "$work"  # the filled database is some gigabytes: never left behind
}
trap cleanup EXIT

url="$(OYUNLAB_PG_AUTH=trust bash "$root/scripts/pg-cluster.sh" start "$work/cluster")"
sql() { psql -q -X -v ON_ERROR_STOP=1 "$url" -c "$1" >/dev/null; }
"$server" migrate --database "$url" >/dev/null
study="$("$server" study create "Bench study" --database "$url" | awk '{print $NF}')"
sites=()
for i in 1 2 3 4 5; do sites+=("$("$server" site create --study "$study" "School $i" --database "$url" | awk '{print $NF}')"); done
for d in $(seq 1 30); do
  site="${sites[$(((d - 1) % 5))]}"
  sql "INSERT INTO devices (id, site_id, token_hash, label, last_seen, app_version, unsent_events) VALUES
       ('D-BENCH$d', '$site', sha256('bench$d'::bytea), 'tablet $d', now() - interval '$d hours', '0.1.0', 0)"
done
per_device=$((events / 30))
echo "researcher page bench: filling $events events (30 devices, 5 sites) through the summary triggers"
started=$(date +%s.%N)
for d in $(seq 1 30); do
  # One statement per device, as many syncs would add them; 40 events a play, 4 games, 200
  # children, over 60 days.
  sql "INSERT INTO events (device_id, number, participant, record, play, game, kind, time_ms, wall_time)
       SELECT 'D-BENCH$d', n, 'P-' || $d || '-' || (n / 400 % 200), n / 400, n / 40,
              (ARRAY['Shapes','Cards','Throwing','Emotions'])[n / 40 % 4 + 1],
              CASE WHEN n % 40 = 0 THEN 'play_started' WHEN n % 40 = 39 AND n % 3 = 0 THEN 'left'
                   WHEN n % 40 = 39 THEN 'completed' ELSE 'right' END,
              n % 40 * 1000, to_char(date '2027-01-01' + (n * 60 / $per_device), 'YYYY-MM-DD') || 'T10:00:00+03:00'
       FROM generate_series(1, $per_device) n"
done
sql "INSERT INTO consents (device_id, number, participant, accepted_at, text_version, for_child)
     SELECT 'D-BENCH' || d, c, 'P-' || d || '-' || c, '2027-01-01T09:00:00Z', '2', true
     FROM generate_series(1, 30) d, generate_series(0, 149) c"
sql "VACUUM ANALYZE"
filled=$(date +%s.%N)
awk -v a="$started" -v b="$filled" -v n="$events" \
  'BEGIN {printf "researcher page bench: filled in %.0f s (%.0f events/s through the triggers)\n", b - a, n / (b - a)}'
echo "researcher page bench: events stored $(psql -X -At "$url" -c 'SELECT count(*) FROM events')"

OYUNLAB_PASSWORD="bench pass phrase" "$server" researcher create --study "$study" --role admin \
  bench@study.org --database "$url" >/dev/null
OYUNLAB_PASSWORD="bench pass phrase" "$server" researcher create --study "$study" --role viewer \
  --site "${sites[0]}" viewer@study.org --database "$url" >/dev/null
"$server" serve --listen 127.0.0.1:0 --database "$url" >"$work/server.log" 2>&1 &
server_pid=$!
port=""
until [ -n "$port" ]; do
  kill -0 "$server_pid" 2>/dev/null || { cat "$work/server.log"; exit 1; }
  port="$(sed -n 's/.*listening on http:\/\/127\.0\.0\.1:\([0-9]*\).*/\1/p' "$work/server.log")"
  [ -n "$port" ] || sleep 0.1
done
base="http://127.0.0.1:$port"

sign_in() {  # EMAIL JAR
  local token
  token="$(curl -s -c "$2" -b "$2" "$base/page/sign-in" | grep -o 'name="csrf" value="[0-9a-f]*"' | grep -o '[0-9a-f]\{64\}')"
  curl -s -o /dev/null -c "$2" -b "$2" --data-urlencode "csrf=$token" --data-urlencode "email=$1" \
    --data-urlencode "password=bench pass phrase" "$base/page/sign-in"
}
sign_in bench@study.org "$work/admin.jar"
sign_in viewer@study.org "$work/viewer.jar"

measure() {  # NAME JAR PATH
  local times status
  status="$(curl -s -o /dev/null -w '%{http_code}' -b "$2" "$base$3")"
  [ "$status" = 200 ] || { echo "researcher page bench: $3 answered $status" >&2; exit 1; }
  times="$(for _ in $(seq 1 "$rounds"); do curl -s -o /dev/null -w '%{time_total}\n' -b "$2" "$base$3"; done | sort -n)"
  printf '%-28s p50 %6.1f ms  p95 %6.1f ms  max %6.1f ms\n' "$1" \
    "$(echo "$times" | awk -v n="$rounds" 'NR == int(n * 0.5 + 0.5) {print $1 * 1000}')" \
    "$(echo "$times" | awk -v n="$rounds" 'NR == int(n * 0.95 + 0.5) {print $1 * 1000}')" \
    "$(echo "$times" | tail -1 | awk '{print $1 * 1000}')"
}
echo "researcher page bench: $rounds answers per page at $events events"
measure "study (administrator)" "$work/admin.jar" /page/study
measure "study (site viewer)" "$work/viewer.jar" /page/study
measure "device" "$work/admin.jar" /page/device/D-BENCH1
measure "downloads" "$work/admin.jar" /page/downloads
measure "sign-in form" "$work/admin.jar" /page/sign-in
