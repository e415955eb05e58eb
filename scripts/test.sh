#!/usr/bin/env bash
# Sets up, builds and runs every test. Exits non-zero when anything fails.
#
# In CI (CI=true), or on request, two more gates run first:
#   OYUNLAB_SANITIZE=1  the whole suite again under AddressSanitizer + UndefinedBehaviorSanitizer
#                       (build-asan/)
#   OYUNLAB_FUZZ=1      the deterministic fuzz gate: each libFuzzer target replays its seeds and
#                       regression inputs, then a fixed number of mutations from a fixed seed
#                       (build-fuzz/, clang; see fuzz/run.sh)
# OYUNLAB_JOBS sets the parallel build and test jobs (default: every core).
# The plain suite runs next; then the browser build (build-web/, scripts/web.sh, which installs
# its toolchain) and its tests in headless Chromium, unless OYUNLAB_WEB=0.
set -euo pipefail
cd "$(dirname "$0")/.."

ci="${CI:-false}"
sanitize="${OYUNLAB_SANITIZE:-$([ "$ci" = true ] && echo 1 || echo 0)}"
fuzz="${OYUNLAB_FUZZ:-$([ "$ci" = true ] && echo 1 || echo 0)}"
jobs="${OYUNLAB_JOBS:-$(nproc)}"
export OYUNLAB_JOBS="$jobs"

run_suite() {
  (cd "$1" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ctest -j"$jobs" --output-on-failure --timeout 600)
}

# The benchmarks are built too (so that they keep compiling), whatever an earlier play.sh chose.
bash scripts/build.sh -DOYUNLAB_TESTS=ON -DOYUNLAB_WERROR=ON -DOYUNLAB_BENCHMARKS=ON

if [ "$fuzz" = 1 ]; then
  echo "test: the fuzz gate (build-fuzz)"
  bash fuzz/run.sh gate
fi

if [ "$sanitize" = 1 ]; then
  echo "test: the whole suite under AddressSanitizer and UndefinedBehaviorSanitizer (build-asan)"
  # Benchmarks measure nothing useful under the sanitizers, so they are not built there. Line
  # tables (-g1) are all the reports need for their functions and lines, and they compile a
  # quarter faster than full debug information.
  OYUNLAB_BUILD_DIR=build-asan bash scripts/build.sh -DOYUNLAB_TESTS=ON -DOYUNLAB_WERROR=ON \
    -DOYUNLAB_SANITIZERS=ON -DOYUNLAB_BENCHMARKS=OFF \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"
  # LeakSanitizer skips leaks inside the third-party libraries of scripts/lsan-suppressions.txt.
  (. scripts/sanitizer-options.sh && run_suite build-asan)
fi

run_suite "${OYUNLAB_BUILD_DIR:-build}"

# The browser build and its tests: web/tests/*.test.js in headless Chromium.
if [ "${OYUNLAB_WEB:-1}" = 1 ]; then
  echo "test: the browser build (build-web) and its tests in headless Chromium"
  bash scripts/web.sh build
  bash scripts/web.sh same-site  # an unchanged tree must not make every tablet download the site again
  desktop="$(cd "${OYUNLAB_BUILD_DIR:-build}" && pwd)/oyunlab"  # the records are compared with it
  server="$(cd "${OYUNLAB_BUILD_DIR:-build}" && pwd)/oyunlab-server"  # the researchers' page's test
  (cd web/tests && OYUNLAB_DESKTOP="$desktop" OYUNLAB_SERVER="$server" node --test)
fi

# The README's quick-start and set-up commands, as written, on the builds above.
bash tests/repo/readme_commands.sh
