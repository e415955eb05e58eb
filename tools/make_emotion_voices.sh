#!/usr/bin/env bash
# Generates the Emotions game's spoken prompts into assets/voices/emotions/ as mono OGG
# Vorbis, one per emotion in the girl guide's and the boy guide's voice.
# Needs espeak-ng (Turkish voice), sox and oggenc (vorbis-tools); run from the repo root:
#   apt-get install espeak-ng sox libsox-fmt-all vorbis-tools
# The output is deterministic: fixed voices and settings, fixed Ogg serial numbers.
set -euo pipefail

source "$(dirname "$0")/voice_lib.sh"
# The same voices as the guides' other lines, with a longer gap between words.
voice_start assets/voices/emotions 2000 4

# prompt CLIP_STEM WORD CAPITALISED_WORD: the question and the instruction, both voices.
prompt() {
  local text="Hangisi $2? $3 olan yüze dokun."
  girl "girl_$1" "$text"
  boy "boy_$1" "$text"
}

prompt mutlu   "mutlu"   "Mutlu"
prompt uzgun   "üzgün"   "Üzgün"
prompt kizgin  "kızgın"  "Kızgın"
prompt saskin  "şaşkın"  "Şaşkın"
prompt korkmus "korkmuş" "Korkmuş"
