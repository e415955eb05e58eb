# The sanitizers' options of the test command, sourced by scripts/test.sh and by the test
# that checks them (tests/sanitizers/planted_leak.sh). A value already set is kept.
sanitizer_scripts="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$sanitizer_scripts/lsan-suppressions.txt:print_suppressions=0}"
