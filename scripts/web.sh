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

# fonttools subsets the fonts, optipng and pngquant make the pictures smaller, brotli and gzip
# precompress the site.
web_packages=(emscripten chromium dpkg-dev nodejs brotli gzip fonttools optipng pngquant tcl autoconf automake libtool)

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
source_packages=(libsdl2 libsdl2-image libsdl2-ttf libsdl2-mixer freetype sqlite3 bullet ffmpeg libsodium zlib libxlsxwriter)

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
  # Run apart, not as an if's condition: there bash would ignore set -e inside the steps,
  # and a failed step in the middle would leave a stamp on a library never built.
  local status=0
  "$@" >"$log" 2>&1 &
  wait $! || status=$?
  if [ "$status" -ne 0 ]; then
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

build_zlib() {
  # For the workbook's zip container only. Debian's source lacks the files its CMake build
  # names for Windows, so the library's C files are compiled as they are, as sqlite3 is.
  local build="$libs/zlib" source file
  source="$(source_dir zlib)"
  rm -rf "$build"
  mkdir -p "$build" "$prefix/include" "$prefix/lib"
  # zconf.h is made from its template by zlib's configure. FreeType's archive carries zlib's
  # common functions of its own, so this zlib's names take zlib's own z_ prefix, fixed in the
  # header that libxlsxwriter includes too, and on the command line: the source folder holds a
  # zconf.h of its own, which zlib.h finds before the one made here.
  { echo "#define Z_PREFIX 1"; cat "$source/zconf.h.in"; } > "$build/zconf.h"
  # No gz* files: the zip writer needs deflate and the checksums, never gzip streams.
  for file in adler32 compress crc32 deflate infback inffast inflate inftrees trees uncompr zutil; do
    # z_errmsg is zlib's internal table, named alike in FreeType's copy and left by Z_PREFIX.
    emcc -O2 -DZ_PREFIX=1 -I"$build" -Dz_errmsg=z_zlib_errmsg -c "$source/$file.c" -o "$build/$file.o"
  done
  emar rcs "$prefix/lib/libz.a" "$build"/*.o
  cp "$source/zlib.h" "$build/zconf.h" "$prefix/include/"
}

build_xlsxwriter() {
  # Debian's package links the machine's minizip and OpenSSL's MD5; the browser has neither,
  # so the copies inside the source are built (minizip, tmpfileplus, the MD5 for image
  # de-duplication). The zlib is the one built above.
  cmake_library libxlsxwriter -DUSE_SYSTEM_MINIZIP=OFF -DUSE_OPENSSL_MD5=OFF -DBUILD_TESTS=OFF \
    -DBUILD_EXAMPLES=OFF -DZLIB_ROOT="$prefix" -DZLIB_INCLUDE_DIR="$prefix/include" \
    -DZLIB_LIBRARY="$prefix/lib/libz.a"
}

# Each library as its stamp's name and the function that builds it, in build order.
libraries_in_order=(sdl2:build_sdl freetype:build_freetype sdl2_ttf:build_sdl_ttf sdl2_image:build_sdl_image
  sdl2_mixer:build_sdl_mixer bullet:build_bullet sqlite3:build_sqlite ffmpeg:build_ffmpeg
  libsodium:build_libsodium zlib:build_zlib xlsxwriter:build_xlsxwriter)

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
  subset_fonts
  optimise_assets
  emcmake cmake -S . -B "$game_build" -DCMAKE_BUILD_TYPE=Release -DOYUNLAB_TESTS=OFF \
    -DOYUNLAB_BENCHMARKS=OFF -DOYUNLAB_WERROR=ON -DOYUNLAB_WEB_PREFIX="$prefix" \
    -DOYUNLAB_WEB_ASSETS="$web_assets" -DOYUNLAB_WEB_FONTS="$web_fonts" >/dev/null
  cmake --build "$game_build" -j"$jobs"
}

# DejaVu Sans cut to the characters of web/font-characters.txt (a tenth of the whole font's
# bytes); the hinting stays, so letters are as sharp as on the desktop.
web_fonts="$out/fonts"
subset_fonts() {
  local dejavu=/usr/share/fonts/truetype/dejavu font
  mkdir -p "$web_fonts"
  for font in DejaVuSans.ttf DejaVuSans-Bold.ttf; do
    if ! pyftsubset "$dejavu/$font" --unicodes-file="$root/web/font-characters.txt" --layout-features='*' \
      --notdef-outline --output-file="$web_fonts/$font.new" 2>"$out/fonts.log"; then
      cat "$out/fonts.log" >&2
      echo "web: $font could not be cut to the game's characters (is fonttools installed? ./scripts/web.sh setup)" >&2
      exit 1
    fi
    # Replaced only when it changed: the game is linked again when a font is newer.
    if cmp -s "$web_fonts/$font.new" "$web_fonts/$font"; then rm "$web_fonts/$font.new"; else mv "$web_fonts/$font.new" "$web_fonts/$font"; fi
  done
}

# The assets as the site packs them: each PNG recompressed without loss by optipng (the same
# pixels and chunks in fewer bytes), then reduced by pngquant to a palette with alpha where
# its quality stays at 90 or more (measured on the game's pictures: 49 dB PSNR or more over
# the scenes' backs, no difference to see; 2.23 MB of pictures become 0.96 MB); a picture
# pngquant cannot keep that close, or makes no smaller, stays lossless. Results are kept by
# the picture's hash, so only a new or changed picture costs a run.
web_assets="$out/assets"
optimise_assets() {
  local kept="$out/optimised-pictures" picture hash
  rm -rf "$web_assets"
  mkdir -p "$kept"
  cp -r "$root/assets" "$web_assets"
  while IFS= read -r -d '' picture; do
    # Kept by the picture and the steps it goes through: new steps make every picture again.
    hash=$({ sha256sum <"$picture"; echo "optipng -o2, pngquant 90-100"; } | sha256sum | cut -c1-64)
    if [ ! -f "$kept/$hash.png" ]; then
      if ! optipng -quiet -o2 -out "$kept/$hash.partial.png" "$picture"; then
        echo "web: optipng could not recompress $picture (is optipng installed? ./scripts/web.sh setup)" >&2
        exit 1
      fi
      # A picture optipng cannot make smaller is left as it is.
      [ -f "$kept/$hash.partial.png" ] || cp "$picture" "$kept/$hash.partial.png"
      reduce_to_palette "$picture" "$kept/$hash.partial.png"
      mv "$kept/$hash.partial.png" "$kept/$hash.png"
    fi
    cp "$kept/$hash.png" "$picture"
  done < <(find "$web_assets" -name '*.png' -print0 | sort -z)
}

# Replaces the lossless picture with pngquant's palette form when that is close enough and
# smaller. pngquant ends with 99 when it cannot reach the quality asked: then the picture
# stays as it is; any other failure stops the build.
reduce_to_palette() {
  local picture="$1" lossless="$2" status=0
  rm -f "$lossless.palette"
  pngquant --quality=90-100 --speed 1 --strip --output "$lossless.palette" "$lossless" 2>"$out/pngquant.log" || status=$?
  if [ "$status" -ne 0 ] && [ "$status" -ne 99 ]; then
    cat "$out/pngquant.log" >&2
    echo "web: pngquant could not reduce $picture (is pngquant installed? ./scripts/web.sh setup)" >&2
    exit 1
  fi
  if [ -f "$lossless.palette" ] && [ "$(stat -c %s "$lossless.palette")" -lt "$(stat -c %s "$lossless")" ]; then
    mv "$lossless.palette" "$lossless"
  fi
  rm -f "$lossless.palette"
}

# The static site: the page, the game (script, WebAssembly, packed assets), the manifest
# and the offline worker, whose version is the hash of everything else.
assemble_site() {
  rm -rf "$site"
  mkdir -p "$site"
  cp web/page/index.html web/page/manifest.webmanifest "$site/"
  cp "$web_assets/images/icon_shapes.png" "$site/icon.png"
  cp "$game_build/game.js" "$game_build/game.wasm" "$game_build/game.data" "$site/"
  name_the_data_package_by_its_content "$site/game.js" "$site/game.data"
  local files version
  files=$(cd "$site" && ls | sort | sed 's/.*/"&"/' | paste -sd, | sed 's/^/["\.\/", /; s/$/]/')
  version=$(cd "$site" && cat $(ls | sort) | sha256sum | cut -c1-16)
  sed -e "s|@VERSION@|$version|" -e "s|@FILES@|$files|" web/page/service-worker.js > "$site/service-worker.js"
  precompress "$site"
  echo "web: site $site (version $version): $(total_size "$site" ''), $(total_size "$site" .br) as brotli, $(total_size "$site" .gz) as gzip"
}

# Each file's brotli and gzip forms beside it (NAME.br, NAME.gz), which the server sends to a
# browser that asks for them; a form no smaller than the file is not kept. Neither carries a
# name or a time (gzip -n), so the same site gives the same bytes.
precompress() {
  local file
  for file in $(cd "$1" && ls | sort); do
    compress_beside "$1/$file" .br brotli --quality=11 --stdout
    compress_beside "$1/$file" .gz gzip -9 -n --stdout
  done
}

compress_beside() {
  local file="$1" suffix="$2"
  shift 2
  if ! "$@" "$file" >"$file$suffix"; then
    echo "web: $1 could not compress $file (./scripts/web.sh setup installs it)" >&2
    exit 1
  fi
  if [ "$(stat -c %s "$file$suffix")" -ge "$(stat -c %s "$file")" ]; then rm "$file$suffix"; fi
}

# What a browser downloads in all: every file in the given form (SUFFIX .br or .gz; '' the
# plain files), the plain file where that form is not kept.
total_size() {
  local total=0 file
  for file in $(cd "$1" && ls | grep -v -E '\.(br|gz)$'); do
    if [ -n "$2" ] && [ -f "$1/$file$2" ]; then file="$file$2"; fi
    total=$((total + $(stat -c %s "$1/$file")))
  done
  echo "$(((total + 512) / 1024)) KiB"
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

serve_site() {
  local port="${OYUNLAB_WEB_PORT:-8080}"
  exec node "$root/web/site-server.js" "$site" "$port"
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
