# Sourced by the voice generators: the guides' two voices and the one way a line is
# spoken, cleaned and encoded, so every spoken asset sounds alike. Deterministic: fixed
# voices and settings, fixed Ogg serial numbers.
# Needs espeak-ng (Turkish voice), sox with libsox-fmt-all and oggenc (vorbis-tools).

# espeak-ng voice, words per minute, base pitch (0-99), extra sox pitch shift in cents.
# The shift raises formants too, which makes the synthetic voices sound younger.
GIRL=(tr+f3 145 62 150)
BOY=(tr+m3 142 95 300)

# voice_start OUT_DIR FIRST_SERIAL [WORD_GAP]: where the lines go, the Ogg serial the next
# line follows, and espeak-ng's gap between words (10 ms units).
voice_start() {
  out_dir="$1"
  serial="$2"
  word_gap="${3:-2}"
  work_dir="$(mktemp -d)"
  trap 'rm -rf "$work_dir"' EXIT
  mkdir -p "$out_dir"
}

# say NAME TEXT VOICE WPM PITCH SHIFT
say() {
  local name="$1" text="$2" voice="$3" wpm="$4" pitch="$5" shift="$6"
  local raw="$work_dir/$name.raw.wav" clean="$work_dir/$name.wav"
  espeak-ng -v "$voice" -s "$wpm" -p "$pitch" -a 160 -g "$word_gap" -w "$raw" "$text"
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
