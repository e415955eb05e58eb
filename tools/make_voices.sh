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
