#!/usr/bin/env bash
# Regenerates every generated media file under assets/, in dependency order
# (the guide clips animate their mouths from the guide voices). Run from the repo root.
set -euo pipefail
PYTHON="${PYTHON:-python3}"
bash tools/make_voices.sh
"$PYTHON" tools/make_sounds.py
"$PYTHON" tools/make_guides.py
