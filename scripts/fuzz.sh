#!/usr/bin/env bash
# Open-ended fuzzing, apart from the test command: each target (or the ones named) searches
# for SECONDS from a random seed, keeping what it finds in build-fuzz/corpus/.
#   scripts/fuzz.sh SECONDS [TARGET...]
# A failing input lands in build-fuzz/artifacts/; fix the fault, then add the input to
# fuzz/regressions/TARGET/ so every test run replays it.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:?usage: scripts/fuzz.sh SECONDS [TARGET...]}"
shift
bash scripts/setup.sh
exec bash fuzz/run.sh search "$seconds" "$@"
