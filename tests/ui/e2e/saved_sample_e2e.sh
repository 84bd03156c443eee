#!/usr/bin/env bash
# saved_sample_e2e.sh PROGRAM CLI: the window program on the current X display (no window
# manager), driven by xdotool's real keys. First session: types a control sample, chooses the
# Bayesian method, types a covariate in "Covariate..." (name, controls' mean and SD, the patient's
# value, its correlations with X and Y), saves the sample under a name through "Campioni di
# controllo" > "Salva campione..." and ends. Second session: chooses the sample from the menu
# (its covariate comes without the patient's value), types the patient's scores and computes:
# "Calcola" refuses the missing value and opens "Covariate..." on it, where the value is typed;
# computes again and saves the report. Passes when the sample's file holds what was typed, the
# run after the restart used the sample's values (the control data file that "Calcola" writes
# holds them with the patient's scores), and the report's "COVARIATE:" block is line for line
# the one that CLI prints for the same inputs.
# The program runs from a copy in a folder of the test's own, so its control data file lies
# there; HOME and the XDG folders are the test's (CTest's environment).
set -euo pipefail
program="$1"
cli="$2"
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

# One locale for the program and the command line: the report's decimal mark follows it.
export LC_ALL=C.UTF-8
mkdir "$work/program"
cp "$program" "$work/program/peltaro_it"
samples="${XDG_DATA_HOME:-$HOME/.local/share}/peltaro_it/campioni"
rm -rf "$samples"
# The Italian interface, whatever the locale of the machine running the test; the method's
# choices start from the defaults.
config="${XDG_CONFIG_HOME:-$HOME/.config}/peltaro_it"
mkdir -p "$config"
printf '[interfaccia]\nlingua=it\n' > "$config/peltaro_it.conf"

window() { timeout "$2" xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -1; }
# Waits for the window named by the pattern and gives it the keyboard.
focus() {
    local id
    id="$(window "$1" "$2")"
    [ -n "$id" ] || fail "the window \"$1\" did not appear"
    xdotool windowfocus --sync "$id"
    sleep 0.3
}
start() {
    "$work/program/peltaro_it" &
    pid=$!
    worksheet="$(window '^PELTARO_it\.EXE' 30)"
    [ -n "$worksheet" ] || fail "the worksheet did not appear"
    sleep 1
    # Without a window manager a click activates the window; this spot is input 1 (txtInput1).
    xdotool mousemove --window "$worksheet" 614 227 click 1
    sleep 0.5
}

# First session: the six control inputs; the Bayesian method (Alt+O, the next entry) with the
# fewest iterations; then Alt+V, "Covariate...": one covariate (the count's Up key), its name,
# mean, SD and the patient's value, r(X, C1) and r(Y, C1); Enter is "OK".
start
for v in 100 15 98 12 0.6 20; do xdotool type --delay 40 "$v"; xdotool key Tab; done
xdotool key alt+o Down Tab ctrl+a
xdotool type --delay 40 10000
xdotool key alt+v
focus '^Covariate$' 20
xdotool key Up Tab
for v in 'Età' 45 12 50 0.3 0.2; do xdotool type --delay 40 "$v"; xdotool key Tab; done
xdotool key Return
sleep 0.5
[ -z "$(window '^Covariate$' 1)" ] || fail "\"Covariate\" did not take the covariate"
# Then Alt+L, "Salva campione..." by its mnemonic.
xdotool windowfocus --sync "$worksheet"
sleep 0.3
xdotool key alt+l
sleep 0.5
xdotool key s
focus '^Salva campione' 20
xdotool type --delay 40 'Anziani, età 65+'
xdotool key Tab
xdotool type --delay 40 'Batteria A "breve"'
xdotool key alt+s
file="$samples/Anziani_età_65.csv"
for _ in $(seq 1 40); do [ -s "$file" ] && break; sleep 0.25; done
[ -s "$file" ] || fail "no sample file in $samples: $(ls -A "$samples" 2>&1)"
expected='name,description,meanX,sdX,meanY,sdY,r,N,nameC1,meanC1,sdC1,rXC1,rYC1
"Anziani, età 65+","Batteria A ""breve""",100,15,98,12,0.6,20,Età,45,12,0.3,0.2'
[ "$(cat "$file")" = "$expected" ] || fail "the sample file holds: $(cat "$file")"
[ ! -e "$work/program/peltaro_it.txt" ] || fail "saving a sample wrote the control data file"
stop

# Second session: the worksheet starts empty (nothing was computed) and without covariates
# (they are not kept in the data file); the sample is chosen from the menu (the first entry),
# the patient's scores typed where the focus then is, and Enter runs "Calcola". The sample's
# covariate has no patient's value: the refusal's box, then "Covariate..." with the focus in
# that value.
start
xdotool key alt+l
sleep 0.5
xdotool key Down Return
sleep 0.5
xdotool type --delay 40 80
xdotool key Tab
xdotool type --delay 40 95
xdotool key Return
focus '^PELTARO_it$' 20
xdotool key Return
focus '^Covariate$' 20
[ -z "$(window 'Visualizzatore' 1)" ] || fail "\"Calcola\" ran without the patient's covariate value"
[ ! -e "$work/program/peltaro_it.txt" ] || fail "the refused run wrote the control data file"
xdotool type --delay 40 50
xdotool key Return
sleep 0.5
[ -z "$(window '^Covariate$' 1)" ] || fail "\"Covariate\" did not take the patient's value"
xdotool windowfocus --sync "$worksheet"
sleep 0.3
xdotool key alt+c
focus 'Visualizzatore' 120
data="$(cat "$work/program/peltaro_it.txt")"
[ "$data" = "100 15 98 12 0.6 20 80 95 " ] || fail "the run used other inputs: '$data'"

# The report saved through "Salva l'Output" (Alt+S): the file's name typed over the proposed one.
report="$work/report.txt"
xdotool key alt+s
focus '^Salva con nome' 20
xdotool key ctrl+a
xdotool type --delay 20 "$report"
xdotool key Return
for _ in $(seq 1 40); do [ -s "$report" ] && break; sleep 0.25; done
[ -s "$report" ] || fail "the report was not saved to $report"

# The "COVARIATE:" block, from its heading to the blank line after it.
covariate_block() { tr -d '\r' | awk '/^ COVARIATE:$/ { on = 1 } on && /^$/ { exit } on'; }
printf '%s\n' 'meanX,sdX,meanY,sdY,r,N,patientX,patientY,nameC1,meanC1,sdC1,patientC1,rXC1,rYC1' \
    '100,15,98,12,0.6,20,80,95,Età,45,12,50,0.3,0.2' > "$work/typed.csv"
"$cli" --method bayes --iterations 10000 --seed 1 --csv "$work/typed.csv" > "$work/cli.txt"
block="$(covariate_block < "$report")"
cli_block="$(covariate_block < "$work/cli.txt")"
[ "$(printf '%s\n' "$block" | wc -l)" -ge 4 ] || fail "no \"COVARIATE:\" block in the report:
$(tr -d '\r' < "$report")"
printf '%s\n' "$block" | grep -q '^  Età: .*, paziente = 50$' \
    || fail "the block does not give the patient's value typed: $block"
[ "$block" = "$cli_block" ] || fail "the report's block:
$block
differs from the command line's:
$cli_block"
echo "saved with a covariate, restarted, chosen, the patient's value typed, computed as the CLI"
