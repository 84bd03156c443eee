#!/usr/bin/env bash
# drive_worksheet.sh PROGRAM [RESULTS_TITLE]: on the current X display (no window manager),
# starts the window program, types a control sample and a patient and presses "Calcola"; exits 0
# when the results window appears, its title matching RESULTS_TITLE (by default the Italian
# "Visualizzatore"; the English interface's "Results viewer" shows that the program's English
# translation has been loaded). An error box (for instance a data file that cannot be written)
# keeps it away.
set -euo pipefail
"$1" &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT

window() { timeout "$2" xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -1; }
worksheet="$(window '^PELTARO' 30)"
[ -n "$worksheet" ] || { echo "the worksheet did not appear" >&2; exit 1; }
sleep 1
# Without a window manager a click activates the window; this spot is input 1 (txtInput1).
xdotool mousemove --window "$worksheet" 614 227 click 1
sleep 0.5
for v in 100 15 98 12 0.6 20 80 95; do xdotool type --delay 40 "$v"; xdotool key Tab; done
xdotool key Tab Tab space   # past the test choice and the note field to "Calcola"
# The results window, or the error box (titled with the program's name) when the run failed.
for _ in $(seq 1 120); do
    if xdotool search --onlyvisible --name "${2:-Visualizzatore}" >/dev/null 2>&1; then exit 0; fi
    if xdotool search --onlyvisible --name '^PELTARO_it$' >/dev/null 2>&1; then
        echo "\"Calcola\" ended in the program's error box" >&2
        exit 1
    fi
    sleep 0.5
done
echo "neither the results window nor an error box appeared after \"Calcola\"" >&2
exit 1
