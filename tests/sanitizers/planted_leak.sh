#!/usr/bin/env bash
# Runs the planted-leak program with the test command's sanitizer options: it must fail
# with a leak report that names the leaking function. Also checks that the suppressions
# name whole libraries only, never a function or a file of ours.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/../../scripts/sanitizer-options.sh"
program="$1"
suppressions="$here/../../scripts/lsan-suppressions.txt"

fail() {
  echo "planted leak: $*" >&2
  exit 1
}

case "$LSAN_OPTIONS" in
  *"suppressions=$sanitizer_scripts/lsan-suppressions.txt"*) ;;
  *) fail "LSAN_OPTIONS ($LSAN_OPTIONS) does not use the committed suppressions file" ;;
esac
while IFS= read -r line; do
  case "$line" in "" | "#"*) continue ;; esac
  [[ "$line" =~ ^leak:lib[A-Za-z0-9_+-]+\.so$ ]] || fail "the suppression \"$line\" does not name one library"
done <"$suppressions"

report="$("$program" 2>&1)"
status=$?
echo "$report"
[ "$status" -ne 0 ] || fail "the program leaked and still exited 0"
grep -q "ERROR: LeakSanitizer: detected memory leaks" <<<"$report" || fail "no leak report"
grep -q "120 byte(s) leaked" <<<"$report" || fail "the report does not show the 120 bytes"
grep -q "leak_on_purpose" <<<"$report" || fail "the report does not name the leaking function"
echo "planted leak: reported, as it must be"
