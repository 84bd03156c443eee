#!/usr/bin/env bash
# Brings translations/peltaro_en.ts up to date with the texts of the window program (ui/, app/):
# new texts come in unfinished, texts no longer in the sources are dropped. Translate the
# unfinished entries (Qt Linguist, or by hand: fill <translation> and remove type="unfinished")
# before committing; tests/translations/check_translations.sh fails on any left.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
lupdate=${LUPDATE:-/usr/lib/qt6/bin/lupdate}
cd "$root"
"$lupdate" -silent -locations none -no-obsolete -source-language it_IT -target-language en_US \
    -I . ui app -ts translations/peltaro_en.ts
