#!/usr/bin/env bash
# Fails unless translations/peltaro_en.ts translates every text of the window program: lupdate
# reads the sources (ui/, app/) into a copy of the file, and the copy must then hold no entry
# that is unfinished (a text new in the sources, or one never translated), vanished or obsolete
# (a text no longer in the sources), or translated by an empty text.
# Usage: check_translations.sh LUPDATE SOURCE_DIR WORK_DIR
set -euo pipefail
lupdate=$1
source_dir=$2
work=$3

rm -rf "$work"
mkdir -p "$work"
cp "$source_dir/translations/peltaro_en.ts" "$work/peltaro_en.ts"
(cd "$source_dir" && "$lupdate" -silent -locations none -source-language it_IT \
    -target-language en_US -I . ui app -ts "$work/peltaro_en.ts")

status=0
# lupdate reads a \u escape with all the hex digits that follow it ("\u00abCa" as one character),
# where the compiler takes four: such a text would never find its translation.
if grep -rnP '\\u[0-9a-fA-F]{5}' "$source_dir/ui" "$source_dir/app" --include='*.cpp' --include='*.h'; then
    echo "a \\u escape followed by a hex digit: write the character itself in UTF-8"
    status=1
fi
for kind in unfinished vanished obsolete; do
    count=$(grep -c "type=\"$kind\"" "$work/peltaro_en.ts" || true)
    if [ "$count" -ne 0 ]; then
        echo "peltaro_en.ts: $count $kind entries; run scripts/update-translations.sh and translate:"
        grep -B3 "type=\"$kind\"" "$work/peltaro_en.ts" | grep '<source>' | head -40
        status=1
    fi
done
empty=$(grep -c '<translation></translation>' "$work/peltaro_en.ts" || true)
if [ "$empty" -ne 0 ]; then
    echo "peltaro_en.ts: $empty empty translations"
    status=1
fi
messages=$(grep -c '<message>' "$work/peltaro_en.ts" || true)
if [ "$messages" -lt 100 ]; then
    echo "peltaro_en.ts: only $messages texts: lupdate found too few in the sources"
    status=1
fi
[ "$status" -eq 0 ] && echo "peltaro_en.ts: all $messages texts translated"
rm -rf "$work"
exit "$status"
