#!/usr/bin/env bash
# Generates the guides' spoken lines into assets/voices/ as mono OGG Vorbis.
# Needs espeak-ng (Turkish voice), sox and oggenc (vorbis-tools); run from the repo root.
# The output is deterministic: fixed voices and settings, fixed Ogg serial numbers.
set -euo pipefail

out_dir="assets/voices"
work_dir="$(mktemp -d)"
trap 'rm -rf "$work_dir"' EXIT
mkdir -p "$out_dir"

# espeak-ng voice, words per minute, base pitch (0-99), extra sox pitch shift in cents.
# The shift raises formants too, which makes the synthetic voices sound younger.
GIRL=(tr+f3 145 62 150)
BOY=(tr+m3 142 95 300)

serial=1000

# say NAME TEXT VOICE WPM PITCH SHIFT
say() {
  local name="$1" text="$2" voice="$3" wpm="$4" pitch="$5" shift="$6"
  local raw="$work_dir/$name.raw.wav" clean="$work_dir/$name.wav"
  espeak-ng -v "$voice" -s "$wpm" -p "$pitch" -a 160 -g 2 -w "$raw" "$text"
  # Cut rumble and hiss, drop leading and trailing silence, leave a short lead-in so
  # the first syllable is never clipped by a player that starts late, normalise.
  sox -R "$raw" -r 22050 -c 1 -b 16 "$clean" \
    gain -4 pitch "$shift" highpass 90 lowpass 8500 \
    silence 1 0.02 -45d reverse silence 1 0.02 -45d reverse \
    pad 0.08 0.15 norm -1
  serial=$((serial + 1))
  oggenc --quiet -q 3 --serial "$serial" -o "$out_dir/$name.ogg" "$clean"
  printf '%-24s %6.2f s\n' "$name.ogg" "$(soxi -D "$out_dir/$name.ogg")"
}

girl() { say "$1" "$2" "${GIRL[@]}"; }
boy() { say "$1" "$2" "${BOY[@]}"; }

girl girl_welcome "Merhaba! Hoş geldin. Ben senin rehberinim. Haydi, benimle birlikte rehberini seç!"
girl girl_clicked "Beni seçtin! Harika, birlikte oynayacağız."
boy  boy_clicked  "Beni seçtin! Harika, birlikte oynayacağız."
girl girl_guide   "Merhaba! Haydi oyuna başlayalım!"
boy  boy_guide    "Merhaba! Haydi oyuna başlayalım!"
girl praise_aferin    "Aferin!"
girl praise_harika    "Harika!"
girl praise_cok_guzel "Çok güzel!"
girl try_again        "Tekrar dene!"
