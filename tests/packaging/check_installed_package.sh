#!/usr/bin/env bash
# The package as a user meets it: check_installed_package.sh DEB
# Unpacks DEB into a temporary root made read-only, runs peltaro-cli from there (--version and
# one case), then starts the window program from there as the existing unprivileged user
# "nobody" (setpriv; a temporary HOME; no account is created) on a virtual X display (Xvfb),
# types a control sample and a patient and presses "Calcola", once under an Italian locale and
# once under an English one. Passes when the results window appears, in Italian and then in
# English (the program's built-in English translation loaded), the data file has been written
# into that user's data folder, and nothing in the unpacked tree has changed. Needs root (setpriv, and a read-only bind mount in a mount
# namespace of its own), xvfb and xdotool.
set -euo pipefail
deb="$(realpath "${1:?usage: $0 DEB}")"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

fail() { echo "FAIL: $*" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || fail "needs root: it runs the program as nobody and mounts the tree read-only"

work="$(mktemp -d /tmp/peltaro-installed.XXXXXX)"
cleanup() { rm -rf "$work"; }
trap cleanup EXIT
chmod 0755 "$work"
root="$work/root"
home="$work/home"
mkdir -p "$root" "$home/runtime"
chmod 0700 "$home/runtime"
dpkg-deb -x "$deb" "$root"
chown -R nobody "$home"
snapshot() { (cd "$root" && find . -printf '%p %y %s %m %U %T@\n' | sort); }
snapshot >"$work/before"

# Everything below runs in a mount namespace where the unpacked root is mounted read-only, so
# that not even root could write into it; the namespace ends with the script.
unshare --mount --propagation private bash -euo pipefail -s "$root" "$home" "$here" <<'INNER'
root="$1"; home="$2"; here="$3"
fail() { echo "FAIL: $*" >&2; exit 1; }
mount --bind "$root" "$root"
mount -o remount,bind,ro "$root"
touch "$root/usr/bin/probe" 2>/dev/null && fail "the unpacked tree is still writable"

for manual in manuale.html manual.html; do
    [ -s "$root/usr/share/doc/peltaro/$manual" ] || fail "the manual $manual is not installed"
done
grep -q '<html lang="en">' "$root/usr/share/doc/peltaro/manual.html" \
    || fail "manual.html is not the English manual"

cli="$root/usr/bin/peltaro-cli"
version="$("$cli" --version)" || fail "peltaro-cli --version failed"
echo "peltaro-cli --version: $version"
grep -Eq '[0-9]+\.[0-9]+' <<<"$version" || fail "peltaro-cli --version shows no version: $version"
report="$(LC_ALL=C "$cli" 100 15 98 12 0.6 20 80 95)" || fail "peltaro-cli could not run a case"
grep -q 'Risultato: t = -1.301, p(una-coda)= 0.10437, df = 19' <<<"$report" \
    || fail "peltaro-cli's report lacks the deficit test on X:
$report"

# The window program as nobody, with its own display inside the same privileges: in Italian under
# an Italian locale, in English under any other.
for run in "it_IT.UTF-8 Visualizzatore" "C.UTF-8 Results viewer"; do
    read -r locale title <<<"$run"
    # Each run starts without saved control data, so that the keys land in empty inputs.
    rm -f "$home/.local/share/peltaro_it/peltaro_it.txt"
    setpriv --reuid=nobody --regid=nogroup --clear-groups --inh-caps=-all \
        env -i PATH=/usr/bin:/bin HOME="$home" XDG_RUNTIME_DIR="$home/runtime" LANG="$locale" \
        LC_ALL="$locale" xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" \
        bash "$here/drive_worksheet.sh" "$root/usr/bin/peltaro_it" "$title" \
        || fail "the window program did not compute as an ordinary user under $locale"
    echo "window program under $locale: results window \"$title...\""
done
INNER

data="$(find "$home" -name peltaro_it.txt -print -quit)"
[ -n "$data" ] || fail "no data file peltaro_it.txt in the user's folders (HOME=$home)"
case "$data" in
"$home"/.local/share/*) ;;
*) fail "the data file is not in the user's data folder: $data" ;;
esac
[ "$(cat "$data")" = "100 15 98 12 0.6 20 80 95 " ] || fail "the data file holds '$(cat "$data")'"
echo "data file: ${data#"$home"/}"
snapshot >"$work/after"
diff -u "$work/before" "$work/after" >&2 || fail "the unpacked tree has changed"
echo "PASS: the installed programs computed from a read-only tree as an ordinary user"
