#!/usr/bin/env bash
# saved_sample_e2e.sh PROGRAM: the window program on the current X display (no window manager),
# driven by xdotool's real keys: types a control sample, saves it under a name through
# "Campioni di controllo" > "Salva campione...", ends the program, starts it again, chooses the
# sample from the menu, types a patient and computes. Passes when the sample's file holds what
# was typed and the run after the restart used the sample's values (the control data file that
# "Calcola" writes holds them with the patient's scores).
# The program runs from a copy in a folder of the test's own, so its control data file lies
# there; HOME and the XDG folders are the test's (CTest's environment).
set -euo pipefail
program="$1"
work="$(mktemp -d)"
pid=""
stop() {
    if [ -n "$pid" ]; then
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
        pid=""
    fi
}
trap 'stop; rm -rf "$work"' EXIT
fail() { echo "$*" >&2; exit 1; }

mkdir "$work/program"
cp "$program" "$work/program/peltaro_it"
samples="${XDG_DATA_HOME:-$HOME/.local/share}/peltaro_it/campioni"
rm -rf "$samples"
# The Italian interface, whatever the locale of the machine running the test.
config="${XDG_CONFIG_HOME:-$HOME/.config}/peltaro_it"
mkdir -p "$config"
printf '[interfaccia]\nlingua=it\n' > "$config/peltaro_it.conf"

window() { timeout "$2" xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -1; }
start() {
    "$work/program/peltaro_it" &
    pid=$!
    worksheet="$(window '^PELTARO' 30)"
    [ -n "$worksheet" ] || fail "the worksheet did not appear"
    sleep 1
    # Without a window manager a click activates the window; this spot is input 1 (txtInput1).
    xdotool mousemove --window "$worksheet" 614 227 click 1
    sleep 0.5
}

# First session: the six control inputs, then Alt+L, "Salva campione..." by its mnemonic.
start
for v in 100 15 98 12 0.6 20; do xdotool type --delay 40 "$v"; xdotool key Tab; done
xdotool key alt+l
sleep 0.5
xdotool key s
dialog="$(window '^Salva campione' 20)"
[ -n "$dialog" ] || fail "the dialog \"Salva campione\" did not appear"
xdotool windowfocus --sync "$dialog"
sleep 0.3
xdotool type --delay 40 'Anziani, età 65+'
xdotool key Tab
xdotool type --delay 40 'Batteria A "breve"'
xdotool key alt+s
file="$samples/Anziani_età_65.csv"
for _ in $(seq 1 40); do [ -s "$file" ] && break; sleep 0.25; done
[ -s "$file" ] || fail "no sample file in $samples: $(ls -A "$samples" 2>&1)"
expected='name,description,meanX,sdX,meanY,sdY,r,N
"Anziani, età 65+","Batteria A ""breve""",100,15,98,12,0.6,20'
[ "$(cat "$file")" = "$expected" ] || fail "the sample file holds: $(cat "$file")"
[ ! -e "$work/program/peltaro_it.txt" ] || fail "saving a sample wrote the control data file"
stop

# Second session: the worksheet starts empty (nothing was computed); the sample is chosen from
# the menu (the first entry), the patient's scores typed where the focus then is, and Enter runs
# "Calcola".
start
xdotool key alt+l
sleep 0.5
xdotool key Down Return
sleep 0.5
xdotool type --delay 40 80
xdotool key Tab
xdotool type --delay 40 95
xdotool key Return
results="$(window 'Visualizzatore' 60)"
[ -n "$results" ] || fail "the results window did not appear after \"Calcola\""
data="$(cat "$work/program/peltaro_it.txt")"
[ "$data" = "100 15 98 12 0.6 20 80 95 " ] || fail "the run used other inputs: '$data'"
echo "saved, restarted, chosen and computed"
