#!/usr/bin/env bash
# Speaks the Cards game's questions (assets/cards/questions1.tsv and questions2.tsv, and
# the card show's three lines) into assets/voices/cards/ as mono OGG Vorbis.
# Needs espeak-ng (Turkish voice), sox with its format library and oggenc (vorbis-tools):
#   apt-get install espeak-ng sox libsox-fmt-all vorbis-tools
# Run from the repo root. Deterministic: fixed voice and settings, fixed Ogg serials.
set -euo pipefail

source "$(dirname "$0")/voice_lib.sh"
# The guide girl's voice speaks every question.
voice_start assets/voices/cards 6000

for table in assets/cards/questions1.tsv assets/cards/questions2.tsv; do
  while IFS=$'\t' read -r voice text _; do
    [[ -z "$voice" || "$voice" == \#* ]] && continue
    girl "$voice" "$text"
  done < "$table"
done

# The card show: one line per phase.
girl show_1 "Bunlar meyveler. Elma hangisi?"
girl show_2 "Bunlar hayvanlar. Kedi hangisi?"
girl show_3 "Bunlar şekiller. Ne güzel şekiller!"
