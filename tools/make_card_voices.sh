#!/usr/bin/env bash
# Speaks the Cards game's questions (assets/cards/questions1.tsv and questions2.tsv, and
# the card show's three lines) into assets/voices/cards/ as mono OGG Vorbis.
# Needs espeak-ng (Turkish voice), sox with its format library and oggenc (vorbis-tools):
#   apt-get install espeak-ng sox libsox-fmt-all vorbis-tools
# Run from the repo root. Deterministic: fixed voice and settings, fixed Ogg serials.
set -euo pipefail

out_dir="assets/voices/cards"
work_dir="$(mktemp -d)"
trap 'rm -rf "$work_dir"' EXIT
mkdir -p "$out_dir"

serial=6000

# say NAME TEXT: the guide girl's voice, a little slower and raised in pitch.
say() {
  local name="$1" text="$2" raw="$work_dir/$1.raw.wav" clean="$work_dir/$1.wav"
  espeak-ng -v tr+f3 -s 145 -p 62 -a 160 -g 2 -w "$raw" "$text"
  sox -R "$raw" -r 22050 -c 1 -b 16 "$clean" \
    gain -4 pitch 150 highpass 90 lowpass 8500 \
    silence 1 0.02 -45d reverse silence 1 0.02 -45d reverse \
    pad 0.08 0.15 norm -1
  serial=$((serial + 1))
  oggenc --quiet -q 3 --serial "$serial" -o "$out_dir/$name.ogg" "$clean"
  printf '%-14s %5.2f s  %s\n' "$name.ogg" "$(soxi -D "$out_dir/$name.ogg")" "$text"
}

for table in assets/cards/questions1.tsv assets/cards/questions2.tsv; do
  while IFS=$'\t' read -r voice text _; do
    [[ -z "$voice" || "$voice" == \#* ]] && continue
    say "$voice" "$text"
  done < "$table"
done

# The card show: one line per phase.
say show_1 "Bunlar meyveler. Elma hangisi?"
say show_2 "Bunlar hayvanlar. Kedi hangisi?"
say show_3 "Bunlar şekiller. Ne güzel renkler!"
