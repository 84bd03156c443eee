#!/usr/bin/env bash
# Makes a PDF print queue the default printer, for the end-to-end printing test.
# Idempotent: starts cupsd only when the scheduler is not running (no systemd needed: CI runs as
# root in a container), adds the queue PELTARO_PDF (printer-driver-cups-pdf) only when it is
# missing, and makes it the default. Prints the folder where the queue writes its PDF files.
# When the machine cannot run the scheduler the script says so and still exits 0, so that the
# other tests run; the printing test then fails with its own message.
set -euo pipefail
trap 'echo "setup-printer: WARNING: the PDF print queue could not be set up; the printing test will fail" >&2; exit 0' ERR

queue=PELTARO_PDF

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

scheduler_running() {
    LC_ALL=C lpstat -r 2>/dev/null | grep -q 'scheduler is running'
}

if ! scheduler_running; then
    echo "setup-printer: starting cupsd"
    "${sudo_cmd[@]}" mkdir -p /run/cups /var/spool/cups /var/cache/cups /var/log/cups
    "${sudo_cmd[@]}" cupsd   # forks into the background once it listens
    for _ in $(seq 1 60); do
        scheduler_running && break
        sleep 0.5
    done
    if ! scheduler_running; then
        echo "setup-printer: cupsd did not start (lpstat -r: $(LC_ALL=C lpstat -r 2>&1))" >&2
        false
    fi
fi

if ! LC_ALL=C lpstat -p "$queue" >/dev/null 2>&1; then
    # The model name as the scheduler lists it, e.g. lsb/usr/cups-pdf/CUPS-PDF_opt.ppd.
    ppd="$(LC_ALL=C lpinfo -m 2>/dev/null | awk 'tolower($0) ~ /cups-pdf/ { print $1; exit }')"
    if [ -z "$ppd" ]; then
        echo "setup-printer: no cups-pdf model found (is printer-driver-cups-pdf installed?)" >&2
        false
    fi
    echo "setup-printer: adding queue $queue with model $ppd"
    "${sudo_cmd[@]}" lpadmin -p "$queue" -E -v cups-pdf:/ -m "$ppd"
fi
# The PostScript that cups-pdf turns into PDF is made with cairo: it keeps the fonts' Unicode
# maps, so the text of the PDF can be read back (Ghostscript's conversion loses them).
"${sudo_cmd[@]}" lpadmin -p "$queue" -o pdftops-renderer-default=pdftocairo
# Every file is named after its job ("job_12-..."), so jobs with the same title never overwrite
# one another.
"${sudo_cmd[@]}" lpadmin -p "$queue" -o Label-default=1
"${sudo_cmd[@]}" cupsenable "$queue"
"${sudo_cmd[@]}" cupsaccept "$queue"
"${sudo_cmd[@]}" lpadmin -d "$queue"
lpoptions -d "$queue" >/dev/null

# Where cups-pdf writes: its Out setting (${HOME} is the home of the job's owner).
out='${HOME}/PDF'
conf=/etc/cups/cups-pdf.conf
if [ -r "$conf" ]; then
    configured="$(awk '$1 == "Out" { $1 = ""; sub(/^ +/, ""); print; exit }' "$conf")"
    if [ -n "$configured" ]; then out="$configured"; fi
fi
echo "setup-printer: default printer: $(LC_ALL=C lpstat -d)"
echo "setup-printer: PDF files land in ${out//\$\{HOME\}/$HOME} (anonymous jobs: /var/spool/cups-pdf/ANONYMOUS)"
