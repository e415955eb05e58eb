#!/usr/bin/env bash
# Builds the game for the browser and leaves a static site in build-web/site/.
#
#   ./scripts/web.sh          set up, build the libraries (once) and the game, assemble the site
#   ./scripts/web.sh serve    the same, then serve the site on http://127.0.0.1:${OYUNLAB_WEB_PORT:-8080}/
#   ./scripts/web.sh setup    only install the web toolchain (emscripten, chromium, npm packages)
#   ./scripts/web.sh game     only build the game and assemble the site (the toolchain and the
#                             libraries are there)
#   ./scripts/web.sh same-site  link the game again and check that the site's bytes are the same
#
# The libraries come from Debian's source packages, fetched with apt-get source through an
# apt configuration of its own inside build-web/apt (the machine's apt sources stay as they
# are), built with emscripten into build-web/prefix and kept there between runs, and in a
# cache outside the clone for the next clean clone (see "the libraries' cache").
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
out="$root/build-web"
jobs="${OYUNLAB_JOBS:-$(nproc)}"  # a shared machine may ask for fewer
mkdir -p "$out"

web_packages=(emscripten chromium dpkg-dev nodejs brotli tcl autoconf automake libtool)

install_toolchain() {
  bash scripts/setup.sh
  local missing=()
  for package in "${web_packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
  done
  # Debian's nodejs comes without npm; a NodeSource nodejs (which conflicts with Debian's
  # npm) brings its own.
  if ! command -v npm >/dev/null && ! dpkg-query -W -f='${Provides}' nodejs 2>/dev/null | grep -qw npm; then
    missing+=(npm)
  fi
  if ((${#missing[@]})); then
    local sudo_cmd=()
    [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
    echo "web: installing ${missing[*]}"
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get update
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
  fi
  if [ ! -d web/tests/node_modules ] || [ web/tests/package-lock.json -nt web/tests/node_modules ]; then
    (cd web/tests && npm ci --no-audit --no-fund)
  fi
}

# --- sources --------------------------------------------------------------------------------

apt_dir="$out/apt"
apt_options=(
  -o "Dir::Etc::SourceList=$apt_dir/sources.list"
  -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
  -o "Dir::State::Lists=$apt_dir/lists"
  -o "Dir::Cache=$apt_dir/cache"
  -o "Dir::State::status=$apt_dir/status"
  -o "APT::Sandbox::User=root"
)

# The Debian source packages the web build compiles.
source_packages=(libsdl2 libsdl2-image libsdl2-ttf libsdl2-mixer freetype sqlite3 bullet ffmpeg libsodium)

write_apt_sources() {
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/sources.list.d" "$out/src"
  : > "$apt_dir/status"
  # The same archive the machine installs from, as source entries.
  cat > "$apt_dir/sources.list" <<'LIST'
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm-updates main
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian-security bookworm-security main
LIST
}

# The source lists are read once a run, before anything is fetched or looked up.
apt_lists_read=0
update_apt_lists() {
  [ "$apt_lists_read" = 1 ] && return 0
  write_apt_sources
  apt-get "${apt_options[@]}" -q update
  apt_lists_read=1
}

fetch_sources() {
  write_apt_sources
  local need=()
  for package in "${source_packages[@]}"; do
    [ -f "$out/src/$package.done" ] || need+=("$package")
  done
  ((${#need[@]})) || return 0
  update_apt_lists
  for package in "${need[@]}"; do
    rm -rf "$out/src/$package"
    mkdir -p "$out/src/$package"
    (cd "$out/src/$package" && apt-get "${apt_options[@]}" -q source "$package" >/dev/null)
    touch "$out/src/$package.done"
  done
}

# Prints the unpacked source folder of a package.
source_dir() {
  find "$out/src/$1" -mindepth 1 -maxdepth 1 -type d | head -n 1
}

# --- libraries ------------------------------------------------------------------------------

prefix="$out/prefix"
libs="$out/libs"
export NODE_PATH=/usr/share/nodejs  # Debian's emscripten finds its JavaScript modules there
export PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig"
export PKG_CONFIG_PATH=""

# Builds a library once: the stamp file records that it is in the prefix.
build_once() {
  local name="$1"
  shift
  [ -f "$prefix/$name.built" ] && return 0
  echo "web: building $name"
  local log="$libs/$name.log"
  mkdir -p "$libs"
  if ! "$@" >"$log" 2>&1; then
    tail -n 40 "$log"
    echo "web: building $name failed (whole log: $log)" >&2
    exit 1
  fi
  touch "$prefix/$name.built"
}

cmake_library() {
  local package="$1"
  shift
  local build="$libs/$package"
  rm -rf "$build"
  emcmake cmake -S "$(source_dir "$package")" -B "$build" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF "$@"
  cmake --build "$build" -j"$jobs"
  cmake --install "$build"
}

build_sdl() {
  cmake_library libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
}

build_freetype() {
  # No compressed fonts, no PNG glyphs, no shaping: the game's fonts need none of them (and
  # FreeType's own zlib would clash with another zlib archive).
  cmake_library freetype -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
}

build_sdl_ttf() {
  cmake_library libsdl2-ttf -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF
}

build_sdl_image() {
  # stb_image reads PNG and JPEG without libpng or libjpeg.
  local off=()
  for format in AVIF BMP GIF JXL LBM PCX PNM QOI SVG TGA TIF WEBP XCF XPM XV; do
    off+=("-DSDL2IMAGE_$format=OFF")
  done
  cmake_library libsdl2-image -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
    -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=ON "${off[@]}"
}

build_sdl_mixer() {
  # Ogg Vorbis through stb_vorbis; the game plays nothing else.
  cmake_library libsdl2-mixer -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
    -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF \
    -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_WAVE=ON
}

build_bullet() {
  cmake_library bullet -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_EXTRAS=OFF \
    -DBUILD_UNIT_TESTS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_PYBULLET=OFF -DBUILD_BULLET3=OFF \
    -DINSTALL_LIBS=ON -DUSE_DOUBLE_PRECISION=OFF
}

build_sqlite() {
  # The amalgamation is generated with the machine's compiler and tclsh, then compiled for the web.
  local build="$libs/sqlite3"
  rm -rf "$build"
  mkdir -p "$build" "$prefix/include" "$prefix/lib"
  (cd "$build" && "$(source_dir sqlite3)/configure" --disable-tcl >/dev/null && make -j"$jobs" sqlite3.c sqlite3.h)
  emcc -O2 -c "$build/sqlite3.c" -o "$build/sqlite3.o" -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION
  emar rcs "$prefix/lib/libsqlite3.a" "$build/sqlite3.o"
  cp "$build/sqlite3.h" "$prefix/include/"
}

build_ffmpeg() {
  # Only what the guide videos need: the WebM (Matroska) demuxer, the VP8 decoder, swscale.
  local build="$libs/ffmpeg"
  rm -rf "$build"
  mkdir -p "$build"
  (cd "$build" && emconfigure "$(source_dir ffmpeg)/configure" --prefix="$prefix" \
    --target-os=none --arch=x86_32 --enable-cross-compile --cc=emcc --cxx=em++ --ar=emar \
    --ranlib=emranlib --nm=llvm-nm --disable-asm --disable-x86asm --disable-inline-asm \
    --disable-stripping --disable-programs --disable-doc --disable-debug --disable-autodetect \
    --disable-network --disable-pthreads --disable-w32threads --disable-os2threads \
    --disable-everything --disable-avdevice --disable-avfilter --disable-swresample \
    --disable-postproc --enable-avformat --enable-avcodec --enable-swscale \
    --enable-demuxer=matroska --enable-decoder=vp8 --enable-protocol=file)
  make -C "$build" -j"$jobs"
  make -C "$build" install
}

build_libsodium() {
  # The supervisor codes' argon2id hashes. Debian's source comes without a configure script:
  # it is generated in a copy (autoreconf, never fetching newer config scripts). Portable C
  # only, as libsodium's own emscripten build makes it: no assembly, no threads, no stack
  # protector.
  local build="$libs/libsodium"
  rm -rf "$build"
  mkdir -p "$build"
  cp -r "$(source_dir libsodium)" "$build/source"
  (cd "$build/source" && autoreconf -ivf)
  (cd "$build" && CFLAGS="-O2" emconfigure "$build/source/configure" --prefix="$prefix" \
    --host=wasm32-unknown-emscripten --disable-shared --enable-static --without-pthreads --disable-ssp \
    --disable-asm --disable-pie)
  make -C "$build" -j"$jobs"
  make -C "$build" install
}

# Each library as its stamp's name and the function that builds it, in build order.
libraries_in_order=(sdl2:build_sdl freetype:build_freetype sdl2_ttf:build_sdl_ttf sdl2_image:build_sdl_image
  sdl2_mixer:build_sdl_mixer bullet:build_bullet sqlite3:build_sqlite ffmpeg:build_ffmpeg
  libsodium:build_libsodium)

build_libraries() {
  mkdir -p "$prefix"
  local entry
  for entry in "${libraries_in_order[@]}"; do
    build_once "${entry%%:*}" "${entry#*:}"
  done
}

# --- the libraries' cache --------------------------------------------------------------------
#
# Built libraries are kept outside the clone too, under a key made of exactly what they are
# built from: each source package's .dsc (name, version and checksum, as apt-get source
# would fetch it now), the emscripten version and this script's library steps. A fresh
# clone whose key matches copies them instead of fetching and building (the slowest part of
# a clean browser build); any change of a source, the compiler or a step gives a new key.
# OYUNLAB_WEB_CACHE sets the folder; OYUNLAB_WEB_CACHE=off keeps nothing outside.
cache_root="${OYUNLAB_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/oyunlab/web-libraries}"

libraries_key() {
  {
    local package
    for package in "${source_packages[@]}"; do
      apt-get "${apt_options[@]}" -q source --print-uris "$package" | grep -F ".dsc'" | cut -d' ' -f2-
    done
    emcc --version | head -n 1
    sed -n '/^# --- libraries/,/^# --- the libraries. cache/p' "$root/scripts/web.sh"
  } | sha256sum | cut -c1-24
}

all_libraries_built() {
  local entry
  for entry in "${libraries_in_order[@]}"; do
    [ -f "$1/${entry%%:*}.built" ] || return 1
  done
}

# Copies a cached prefix into the clone; false when the cache has none for this key.
take_cached_libraries() {
  local cached="$cache_root/$1"
  all_libraries_built "$cached" || return 1
  rm -rf "$prefix"
  cp -a "$cached" "$prefix"
  echo "web: libraries taken from the cache ($cached)"
}

# Keeps a complete prefix in the cache, written beside and renamed, so that a clone running
# at the same time sees the whole folder or none.
keep_libraries() {
  local cached="$cache_root/$1"
  all_libraries_built "$prefix" || return 0
  [ -d "$cached" ] && return 0
  mkdir -p "$cache_root"
  local partial
  partial="$(mktemp -d "$cache_root/.partial-XXXXXX")"
  cp -a "$prefix/." "$partial/"
  mv -T "$partial" "$cached" 2>/dev/null || rm -rf "$partial"
}

libraries() {
  if [ "${OYUNLAB_WEB_CACHE:-}" = off ] || all_libraries_built "$prefix"; then
    fetch_sources
    build_libraries
    return
  fi
  update_apt_lists
  local key
  key="$(libraries_key)"
  if ! take_cached_libraries "$key"; then
    fetch_sources
    build_libraries
    keep_libraries "$key"
  fi
}

# Header-only libraries come from the machine's Debian -dev packages; only their own folders
# are copied, so that no header of the machine's C library reaches the web build.
copy_headers() {
  mkdir -p "$prefix/include"
  for folder in toml++ nlohmann tweeny; do
    rm -rf "${prefix:?}/include/$folder"
    cp -r "/usr/include/$folder" "$prefix/include/$folder"
  done
}

# --- the game and the site ----------------------------------------------------------------

game_build="$out/game"
site="$out/site"

build_game() {
  copy_headers
  local fonts="$out/fonts"
  mkdir -p "$fonts"
  cp /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf "$fonts/"
  emcmake cmake -S . -B "$game_build" -DCMAKE_BUILD_TYPE=Release -DOYUNLAB_TESTS=OFF \
    -DOYUNLAB_BENCHMARKS=OFF -DOYUNLAB_WERROR=ON -DOYUNLAB_WEB_PREFIX="$prefix" \
    -DOYUNLAB_WEB_ASSETS="$root/assets" -DOYUNLAB_WEB_FONTS="$fonts" >/dev/null
  cmake --build "$game_build" -j"$jobs"
}

# The static site: the page, the game (script, WebAssembly, packed assets), the manifest
# and the offline worker, whose version is the hash of everything else.
assemble_site() {
  rm -rf "$site"
  mkdir -p "$site"
  cp web/page/index.html web/page/manifest.webmanifest "$site/"
  cp assets/images/icon_shapes.png "$site/icon.png"
  cp "$game_build/game.js" "$game_build/game.wasm" "$game_build/game.data" "$site/"
  name_the_data_package_by_its_content "$site/game.js" "$site/game.data"
  local files version
  files=$(cd "$site" && ls | sort | sed 's/.*/"&"/' | paste -sd, | sed 's/^/["\.\/", /; s/$/]/')
  version=$(cd "$site" && cat $(ls | sort) | sha256sum | cut -c1-16)
  sed -e "s|@VERSION@|$version|" -e "s|@FILES@|$files|" web/page/service-worker.js > "$site/service-worker.js"
  echo "web: site $site (version $version): $(du -sh "$site" | cut -f1), $(gzip_size "$site") compressed (gzip -9)"
}

# emscripten's packager gives the data package a random identifier at every link (read only by a
# preload cache the site does not use), so an unchanged tree would give a new site version and
# every tablet would download the whole site again: the data's own hash takes its place.
name_the_data_package_by_its_content() {
  local script="$1" data="$2" id
  id=$(sha256sum "$data" | cut -c1-32 | sed -E 's/(.{8})(.{4})(.{4})(.{4})(.{12})/\1-\2-\3-\4-\5/')
  sed -i -E "s/\"package_uuid\":\"[0-9a-f-]{36}\"/\"package_uuid\":\"$id\"/" "$script"
  if ! grep -q "\"package_uuid\":\"$id\"" "$script"; then
    echo "web: the data package's identifier was not found in $script; the site would change at every build" >&2
    exit 1
  fi
}

# The same tree must give the same site bytes: the game is linked again (the packager and the
# optimiser run anew) and the site assembled again, and both sites are compared file by file.
check_same_site() {
  local before after
  before=$(cd "$site" && sha256sum $(ls | sort))
  rm -f "$game_build/game.js" "$game_build/game.wasm" "$game_build/game.data"
  build_game
  assemble_site
  after=$(cd "$site" && sha256sum $(ls | sort))
  if [ "$before" != "$after" ]; then
    echo "web: the same tree built a different site:" >&2
    diff <(echo "$before") <(echo "$after") >&2 || true
    exit 1
  fi
  echo "web: a second link of the same tree built the same site, byte for byte"
}

# Bytes a browser downloads when the server compresses each file with gzip.
gzip_size() {
  local total=0 file
  for file in "$1"/*; do
    total=$((total + $(gzip -9 -c "$file" | wc -c)))
  done
  echo "$((total / 1024)) KiB"
}

serve_site() {
  local port="${OYUNLAB_WEB_PORT:-8080}"
  echo "web: serving $site on http://127.0.0.1:$port/ (Ctrl-C stops)"
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site"
}

case "${1:-build}" in
  setup) install_toolchain ;;
  fetch) fetch_sources ;;
  libraries) libraries ;;
  game)
    build_game
    assemble_site
    ;;
  same-site) check_same_site ;;
  build | serve)
    install_toolchain
    libraries
    build_game
    assemble_site
    if [ "${1:-build}" = serve ]; then serve_site; fi
    ;;
  *)
    echo "usage: scripts/web.sh [build|serve|setup|game|same-site]" >&2
    exit 2
    ;;
esac
