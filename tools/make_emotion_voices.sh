#!/usr/bin/env bash
# Generates the Emotions game's spoken prompts into assets/voices/emotions/ as mono OGG
# Vorbis, one per emotion in the girl guide's and the boy guide's voice.
# Needs espeak-ng (Turkish voice), sox and oggenc (vorbis-tools); run from the repo root:
#   apt-get install espeak-ng sox libsox-fmt-all vorbis-tools
# The output is deterministic: fixed voices and settings, fixed Ogg serial numbers.
set -euo pipefail

out_dir="assets/voices/emotions"
work_dir="$(mktemp -d)"
trap 'rm -rf "$work_dir"' EXIT
mkdir -p "$out_dir"

# The same voices as the guides' other lines (tools/make_voices.sh): espeak-ng voice,
# words per minute, base pitch (0-99), sox pitch shift in cents to sound like a child.
GIRL=(tr+f3 145 62 150)
BOY=(tr+m3 142 95 300)

serial=2000

# say NAME TEXT VOICE WPM PITCH SHIFT
say() {
  local name="$1" text="$2" voice="$3" wpm="$4" pitch="$5" shift="$6"
  local raw="$work_dir/$name.raw.wav" clean="$work_dir/$name.wav"
  espeak-ng -v "$voice" -s "$wpm" -p "$pitch" -a 160 -g 4 -w "$raw" "$text"
  # Cut rumble and hiss, trim the silence at both ends, keep a short lead-in so that
  # the first syllable is never clipped, normalise.
  sox -R "$raw" -r 22050 -c 1 -b 16 "$clean" \
    gain -4 pitch "$shift" highpass 90 lowpass 8500 \
    silence 1 0.02 -45d reverse silence 1 0.02 -45d reverse \
    pad 0.08 0.15 norm -1
  serial=$((serial + 1))
  oggenc --quiet -q 3 --serial "$serial" -o "$out_dir/$name.ogg" "$clean"
  printf '%-22s %6.2f s\n' "$name.ogg" "$(soxi -D "$out_dir/$name.ogg")"
}

# prompt CLIP_STEM WORD CAPITALISED_WORD: the question and the instruction, both voices.
prompt() {
  local text="Hangisi $2? $3 olan yüze dokun."
  say "girl_$1" "$text" "${GIRL[@]}"
  say "boy_$1" "$text" "${BOY[@]}"
}

prompt mutlu   "mutlu"   "Mutlu"
prompt uzgun   "üzgün"   "Üzgün"
prompt kizgin  "kızgın"  "Kızgın"
prompt saskin  "şaşkın"  "Şaşkın"
prompt korkmus "korkmuş" "Korkmuş"
