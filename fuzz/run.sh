#!/usr/bin/env bash
# Builds the libFuzzer targets in build-fuzz/ (clang, ASan + UBSan) and runs each for
# SECONDS (default 20) from its seed corpus in fuzz/corpus/TARGET/. New inputs go to
# build-fuzz/corpus/TARGET/, a crashing input to build-fuzz/artifacts/. Exits non-zero on
# the first target that finds a crash, a leak, a broken property or a timeout.
#   fuzz/run.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-20}"
shift || true
build_dir=build-fuzz
targets=("$@")
if ((${#targets[@]} == 0)); then
  for source in fuzz/fuzz_*.cpp; do targets+=("$(basename "$source" .cpp)"); done
fi

cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DOYUNLAB_FUZZ=ON -DOYUNLAB_TESTS=OFF -DOYUNLAB_BENCHMARKS=OFF >/dev/null
cmake --build "$build_dir" -j"$(nproc)" --target "${targets[@]}"

mkdir -p "$build_dir/artifacts"
for target in "${targets[@]}"; do
  mkdir -p "$build_dir/corpus/$target"
  echo "fuzz: $target for $seconds s"
  # The first folder receives new inputs, so the committed seeds stay as they are.
  log="$build_dir/artifacts/$target.log"
  status=0
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}" \
    "$build_dir/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$build_dir/artifacts/$target-" "$build_dir/corpus/$target" "fuzz/corpus/$target" \
    >"$log" 2>&1 || status=$?
  if ((status != 0)); then
    tail -n 60 "$log"
    echo "fuzz: $target failed (exit $status); the input is in $build_dir/artifacts/, the whole output in $log"
    exit 1
  fi
  grep -E "^(Done [0-9]+ runs|stat::number_of_executed_units|stat::new_units_added)" "$log" | tr '\n' ' '
  echo
done
