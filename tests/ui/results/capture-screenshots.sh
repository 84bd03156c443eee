#!/usr/bin/env bash
# Regenerates the results-window screenshots in docs/: runs the program under Xvfb (no window
# manager, so no title bars), types a control sample and a patient, "Calcola", "Ritorna al foglio
# di lavoro", a second patient, "Calcola" again, and captures the results window each time; then
# the chart window of the last case and two pages of the PDF export.
#   tests/ui/results/capture-screenshots.sh BUILD_DIR
# Needs xvfb, xdotool and imagemagick (scripts/setup.sh installs them).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)"
build="$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)"

if [ -z "${PELTARO_UNDER_XVFB:-}" ]; then
    PELTARO_UNDER_XVFB=1 exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$build"
fi

prog="$build/app/peltaro_it"
rm -f "$build/app/peltaro_it.txt"   # start without saved control data: focus in input 1
# The pictures show the Italian interface, whatever the language of the session's locale.
LC_MESSAGES=it_IT.UTF-8 "$prog" &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT

window() { xdotool search --sync --onlyvisible --name "$1" | head -1; }
# Without a window manager a click on a bare spot of a window activates it.
activate() { xdotool mousemove --window "$(window "$1")" "$2" "$3" click 1; sleep 0.5; }
# The inputs refuse control keys such as Ctrl+A: select with the arrow keys, then type over.
type_field() { xdotool key End shift+Home; xdotool type --delay 40 "$1"; }
capture() {  # the visible window titled $1 into $2
    local w X Y WIDTH HEIGHT
    w="$(window "$1")"
    eval "$(xdotool getwindowgeometry --shell "$w" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
    xdotool mousemove 1020 760
    sleep 0.5
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$2"
}

window "^PELTARO" >/dev/null
sleep 1
activate "^PELTARO" 614 227   # input 1 (txtInput1)
for v in 100 15 98 12 0.6 20 80 95; do type_field "$v"; xdotool key Tab; done
xdotool key Tab Tab space      # past the test choice and the note field to "Calcola"
sleep 3
activate "Visualizzatore" 8 120
capture "Visualizzatore" "$root/docs/results-first-run.png"

xdotool key space              # "Ritorna al foglio di lavoro" has the focus on first show
sleep 2
activate "^PELTARO" 4 300      # the worksheet put the focus on input 7
type_field 70; xdotool key Tab; type_field 93
xdotool key Tab Tab Tab space  # "Calcola"
sleep 3
activate "Visualizzatore" 8 120
# Scroll back from the end of the text to the separator between the two reports.
xdotool mousemove --window "$(window "Visualizzatore")" 400 250 click --repeat 6 --delay 100 4
capture "Visualizzatore" "$root/docs/results-two-runs.png"

# "Opzioni di stampa" > "Esporta in PDF...": the file dialog takes the path, then the first page
# and the first case's page are rendered.
pdf="$(mktemp -d)/risultati.pdf"
activate "Visualizzatore" 8 120
xdotool mousemove --window "$(window "Visualizzatore")" 40 10 click 1; sleep 0.5
xdotool key Up Return; sleep 2
dialog="$(xdotool search --sync --onlyvisible --class peltaro_it | tail -1)"
xdotool windowfocus --sync "$dialog"; sleep 0.5
xdotool type --delay 20 "$pdf"; xdotool key Return; sleep 4
pdftoppm -png -r 60 -f 1 -l 1 -singlefile "$pdf" "$root/docs/results-pdf-page1"
pages="$(pdfinfo "$pdf" | awk '/^Pages:/ {print $2}')"
pdftoppm -png -r 60 -f $((pages - 1)) -l $((pages - 1)) -singlefile "$pdf" "$root/docs/results-pdf-case"
rm -rf "$(dirname "$pdf")"

# "Visualizza" > "Grafico del caso": the picture of the second patient.
activate "Visualizzatore" 8 120
xdotool mousemove --window "$(window "Visualizzatore")" 160 10 click 1; sleep 0.5
xdotool mousemove --window "$(window "Visualizzatore")" 190 35 click 1; sleep 2
capture "Grafico del caso" "$root/docs/case-chart.png"
