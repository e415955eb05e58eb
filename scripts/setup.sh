#!/usr/bin/env bash
# Installs every Debian package that building, running and testing oyunlab needs.
# Idempotent: only missing packages are installed, and apt-get update runs only then.
set -euo pipefail

PACKAGES=(
  # build
  build-essential cmake pkg-config git ca-certificates
  # platform libraries
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev
  libavformat-dev libavcodec-dev libswscale-dev libavutil-dev
  libbullet-dev libsqlite3-dev libtomlplusplus-dev libcurl4-openssl-dev
  libtweeny-dev nlohmann-json3-dev fonts-dejavu-core libxlsxwriter-dev
  # supervisor codes kept as argon2id hashes
  libsodium-dev
  # the study server (oyunlab-server): PostgreSQL 15 through libpq, HTTP through cpp-httplib
  # (whose pkg-config file asks for OpenSSL, zlib and brotli); its tests start a throw-away cluster
  postgresql-15 libpq-dev libcpp-httplib-dev libssl-dev zlib1g-dev libbrotli-dev
  # the researchers' page draws enrolment codes as QR codes
  libqrencode-dev
  # the sample TLS front of the study server, tested with a self-signed certificate
  nginx
  # tests and benchmarks (xvfb: a display for the window benchmarks; faketime: clock changes;
  # strace: a kill at a chosen system call of a write)
  libgtest-dev libgmock-dev libbenchmark-dev xvfb
  python3 python3-aiosmtpd openssl faketime strace
  # the sync tests read a device's store file as it is (sqlite3) and the server's database (psql,
  # from postgresql-15's client)
  sqlite3
  # the network's return, tested in a network namespace of the test's own (ip, nsenter, unshare)
  iproute2 util-linux
  # the researchers' readers the export tests load every export with
  python3-pandas python3-openpyxl r-base-core r-cran-readr r-cran-jsonlite
  # fuzzing (libFuzzer comes with clang's runtime libraries)
  clang libclang-rt-14-dev
)

missing=()
for package in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi

echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update
"${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
