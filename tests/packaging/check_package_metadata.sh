#!/usr/bin/env bash
# What the package tells the desktop and the user: check_package_metadata.sh DESKTOP METAINFO
# MANPAGE DEB (a .deb, or the folder scripts/package.sh made it in). The desktop entry names the window class (so a desktop groups the running window
# with its entry), the AppStream file points at no placeholder picture, the package depends on
# Qt's translations (the Italian buttons of the boxes and dialogs), and the manual page describes
# the options, the chart, the PDF export and the keys.
set -euo pipefail
desktop="$1"; metainfo="$2"; manpage="$3"; deb="$4"
fail() { echo "FAIL: $*" >&2; exit 1; }
if [ -d "$deb" ]; then
    deb="$(find "$deb" -maxdepth 1 -name 'peltaro_*.deb' -print -quit)"
    [ -n "$deb" ] || fail "no package peltaro_*.deb in $4"
fi

grep -qx 'StartupWMClass=peltaro_it' "$desktop" || fail "the desktop entry has no StartupWMClass=peltaro_it"
if grep -q 'example\.org' "$metainfo"; then
    fail "the AppStream file points at placeholder addresses"
fi
depends="$(dpkg-deb -f "$deb" Depends)"
grep -q 'qt6-translations-l10n' <<<"$depends" || fail "the package does not depend on qt6-translations-l10n: $depends"
for topic in '\\-\\-version' '\\-platform' 'Grafico del caso' 'Esporta in PDF' 'Pagina n di m' \
    'Ctrl+Z' 'Ctrl+W' 'EXIT STATUS' 'local/share/peltaro_it'; do
    grep -q -- "$topic" "$manpage" || fail "the manual page does not mention $topic"
done
dpkg-deb -c "$deb" | grep ' \./usr/share/doc/peltaro/manuale\.html$' >/dev/null \
    || fail "the package does not install the program's manual usr/share/doc/peltaro/manuale.html"
dpkg-deb -c "$deb" | grep ' \./usr/share/doc/peltaro/manual\.html$' >/dev/null \
    || fail "the package does not install the English manual usr/share/doc/peltaro/manual.html"
echo "PASS: desktop entry, AppStream file, dependencies, manual page and the program's manual"
