#!/usr/bin/env bash
# Builds the libFuzzer targets in build-fuzz/ (clang, ASan + UBSan) and runs them.
#
#   fuzz/run.sh gate [TARGET...]             the test command's gate: deterministic
#   fuzz/run.sh search SECONDS [TARGET...]   open-ended random search (scripts/fuzz.sh)
#
# The gate replays each target's seeds (fuzz/corpus/TARGET/) and every input that ever found
# a fault (fuzz/regressions/TARGET/), then runs OYUNLAB_FUZZ_RUNS mutations (default 200000)
# from the fixed seed OYUNLAB_FUZZ_SEED (default 1) into a fresh folder, so the same tree
# gives the same verdict on every run and every machine.
#
# The search keeps what it finds in build-fuzz/corpus/TARGET/ across runs and starts from a
# random seed. A failing input goes to build-fuzz/artifacts/; once fixed, copy it into
# fuzz/regressions/TARGET/ so the gate replays it from then on.
#
# Exits non-zero on the first target that finds a crash, a leak, a broken property or a
# timeout.
set -euo pipefail
cd "$(dirname "$0")/.."
mode="${1:-}"
shift || true
case "$mode" in
  gate) ;;
  search)
    seconds="${1:?fuzz/run.sh search needs SECONDS}"
    shift
    ;;
  *)
    echo "usage: fuzz/run.sh gate [TARGET...] | fuzz/run.sh search SECONDS [TARGET...]" >&2
    exit 2
    ;;
esac

build_dir=build-fuzz
jobs="${OYUNLAB_JOBS:-$(nproc)}"
targets=("$@")
if ((${#targets[@]} == 0)); then
  for source in fuzz/fuzz_*.cpp; do targets+=("$(basename "$source" .cpp)"); done
fi

# Line tables (-g1) give the crash reports their functions and lines, and compile faster.
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
  -DOYUNLAB_FUZZ=ON -DOYUNLAB_TESTS=OFF -DOYUNLAB_BENCHMARKS=OFF >/dev/null
cmake --build "$build_dir" -j"$jobs" --target "${targets[@]}"

mkdir -p "$build_dir/artifacts"
for target in "${targets[@]}"; do
  log="$build_dir/artifacts/$target.log"
  inputs=("fuzz/corpus/$target")
  [ -d "fuzz/regressions/$target" ] && inputs+=("fuzz/regressions/$target")
  if [ "$mode" = gate ]; then
    runs="${OYUNLAB_FUZZ_RUNS:-200000}"
    seed="${OYUNLAB_FUZZ_SEED:-1}"
    # A fresh first folder each time: what an earlier run found must not change this verdict.
    output="$build_dir/gate/$target"
    rm -rf "$output"
    mkdir -p "$output"
    echo "fuzz: $target: the seeds and regressions, then $runs mutations from seed $seed"
    # What would make the mutations differ between runs of the same tree is switched off:
    # reloading the corpus folders (timed), and the comparison and memmem hints, which carry
    # addresses that move with address-space randomisation (off for the gate's process).
    limits=(-runs="$runs" -seed="$seed" -reload=0 -use_cmp=0 -use_memmem=0)
    launcher=(setarch "$(uname -m)" -R)
  else
    output="$build_dir/corpus/$target"
    mkdir -p "$output"
    echo "fuzz: $target for $seconds s"
    limits=(-max_total_time="$seconds")
    launcher=()
  fi
  status=0
  # The settings read OYUNLAB_* variables as overrides: the caller's would change what the
  # targets see (and the gate's counts), so the targets run without any of them.
  without_settings=()
  for name in $(compgen -e | grep '^OYUNLAB_' || true); do without_settings+=(-u "$name"); done
  # The per-input time limit only catches hangs; it is far above any input's real cost.
  env "${without_settings[@]}" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}" \
    "${launcher[@]}" "$build_dir/$target" "${limits[@]}" -timeout=120 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$build_dir/artifacts/$target-" "$output" "${inputs[@]}" \
    >"$log" 2>&1 || status=$?
  if ((status != 0)); then
    tail -n 60 "$log"
    echo "fuzz: $target failed (exit $status); the input is in $build_dir/artifacts/, the whole output in $log"
    exit 1
  fi
  grep -E "^(Done [0-9]+ runs|stat::number_of_executed_units|stat::new_units_added)" "$log" | tr '\n' ' '
  echo
done
