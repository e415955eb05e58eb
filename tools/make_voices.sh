#!/usr/bin/env bash
# Generates the guides' spoken lines into assets/voices/ as mono OGG Vorbis.
# Needs espeak-ng (Turkish voice), sox and oggenc (vorbis-tools); run from the repo root.
# The output is deterministic: fixed voices and settings, fixed Ogg serial numbers.
set -euo pipefail

source "$(dirname "$0")/voice_lib.sh"
voice_start assets/voices 1000

girl girl_welcome "Merhaba! Hoş geldin. Ben senin rehberinim. Haydi, benimle birlikte rehberini seç!"
girl girl_clicked "Beni seçtin! Harika, birlikte oynayacağız."
boy  boy_clicked  "Beni seçtin! Harika, birlikte oynayacağız."
girl girl_guide   "Merhaba! Haydi oyuna başlayalım!"
boy  boy_guide    "Merhaba! Haydi oyuna başlayalım!"
girl praise_aferin    "Aferin!"
girl praise_harika    "Harika!"
girl praise_cok_guzel "Çok güzel!"
girl try_again        "Tekrar dene!"
boy  boy_praise_aferin    "Aferin!"
boy  boy_praise_harika    "Harika!"
boy  boy_praise_cok_guzel "Çok güzel!"
# What to do, for children who cannot read the hint yet: said after the guide's greeting
# and again after a long pause.
girl girl_hint_shapes   "Şekli kendi deliğine götür!"
boy  boy_hint_shapes    "Şekli kendi deliğine götür!"
girl girl_hint_throwing "Ok topun rengini gösterince Fırlat!"
boy  boy_hint_throwing  "Ok topun rengini gösterince Fırlat!"
# After the fourth game of a visit.
girl girl_visit_done "Harika! Dört oyunu da bitirdin!"
boy  boy_visit_done  "Harika! Dört oyunu da bitirdin!"
