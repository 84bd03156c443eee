#!/usr/bin/env bash
# Regenerates docs/worksheet-bayes.png: runs the program under Xvfb (no window manager, so no
# title bar) with a home of its own whose settings choose the Bayesian method, types a control
# sample and a patient, and captures the worksheet.
#   tests/ui/worksheet/capture-bayes-screenshot.sh BUILD_DIR
# Needs xvfb, xdotool and imagemagick (scripts/setup.sh installs them).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)"
build="$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)"

if [ -z "${PELTARO_UNDER_XVFB:-}" ]; then
    PELTARO_UNDER_XVFB=1 exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$build"
fi

home="$(mktemp -d)"
mkdir -p "$home/.config/peltaro_it"
printf '[metodo]\nmetodo=bayesiano\niterazioni=1000000\nseme=1\npriori=calibrata\n' \
    > "$home/.config/peltaro_it/peltaro_it.conf"
rm -f "$build/app/peltaro_it.txt"   # start without saved control data: focus in input 1
HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
    LC_MESSAGES=it_IT.UTF-8 "$build/app/peltaro_it" &  # the Italian interface
pid=$!
trap 'kill $pid 2>/dev/null || true; rm -rf "$home"' EXIT

window() { xdotool search --sync --onlyvisible --name "$1" | head -1; }
type_field() { xdotool key End shift+Home; xdotool type --delay 40 "$1"; }

w="$(window "^PELTARO")"
sleep 1
xdotool mousemove --window "$w" 614 227 click 1; sleep 0.5   # input 1 (txtInput1)
for v in 100 15 98 12 0.6 20 80 95; do type_field "$v"; xdotool key Tab; done
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$w" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
xdotool mousemove 1020 760
sleep 0.5
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$root/docs/worksheet-bayes.png"
rm -f "$build/app/peltaro_it.txt"
