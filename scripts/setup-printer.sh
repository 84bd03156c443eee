#!/usr/bin/env bash
# A private CUPS scheduler for the printing tests, leaving the machine's own printing alone.
#   setup-printer.sh start LINK   starts a scheduler whose socket, spool, state, logs and PDF
#                                 output all live in a new folder under /tmp, with the PDF queue
#                                 PELTARO_PDF as its default, the queue PELTARO_REJECTING
#                                 that accepts no jobs and the stopped queue PELTARO_STOPPED;
#                                 LINK becomes a symbolic link to that folder
#   setup-printer.sh stop LINK    stops that scheduler and removes the folder and LINK
# Clients reach the scheduler with CUPS_SERVER=LINK-target/cups.sock. The PDF backend reads its
# settings from a fixed path under /etc/cups; the scheduler runs in a mount namespace of its own
# in which that path shows the private settings, so every PDF lands in the folder's pdf/.
# The scheduler and the PDF backend need root (sudo is used when not root) and util-linux's
# unshare. Nothing is changed outside the folder: no system queue, no default printer, no
# service left running once "stop" has run.
set -euo pipefail

usage() { echo "usage: $0 start|stop LINK" >&2; exit 2; }
[ $# -eq 2 ] || usage
action="$1"; link="$2"

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo -n); fi

stop() {
    local dir
    dir="$(readlink "$link" 2>/dev/null || true)"
    rm -f "$link"
    [ -n "$dir" ] && [ -d "$dir" ] || return 0
    if [ -f "$dir/cupsd.pid" ]; then
        local pid
        pid="$(cat "$dir/cupsd.pid")"
        "${sudo_cmd[@]}" kill "$pid" 2>/dev/null || true
        for _ in $(seq 1 50); do
            "${sudo_cmd[@]}" kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        "${sudo_cmd[@]}" kill -9 "$pid" 2>/dev/null || true
    fi
    "${sudo_cmd[@]}" rm -rf "$dir"
}

case "$action" in
stop) stop; exit 0 ;;
start) ;;
*) usage ;;
esac

stop  # a scheduler left over from an interrupted run
dir="$(mktemp -d /tmp/peltaro-cups.XXXXXX)"
chmod 0755 "$dir"  # the filters run as lp and must reach the spool
mkdir -p "$dir"/{etc/ppd,spool/tmp,cache,state,log,pdf,pdf-spool}
chmod 1777 "$dir/spool/tmp" "$dir/pdf"
socket="$dir/cups.sock"

cat >"$dir/etc/cups-files.conf" <<CONF
ServerRoot $dir/etc
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/state
AccessLog $dir/log/access_log
ErrorLog $dir/log/error_log
PageLog $dir/log/page_log
Printcap $dir/state/printcap
FileDevice No
CONF
cat >"$dir/etc/cupsd.conf" <<CONF
Listen $socket
Browsing No
BrowseLocalProtocols none
WebInterface No
LogLevel info
DefaultShared No
DefaultAuthType None
# Whoever reaches the socket may manage this scheduler: the tests make and change its queues.
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
# The PDF backend's settings: output in pdf/, files named after their job, no group ownership.
cat >"$dir/cups-pdf.conf" <<CONF
Out $dir/pdf
AnonDirName $dir/pdf
Spool $dir/pdf-spool
Log $dir/log
Label 1
Grp root
UserUMask 0000
AnonUMask 0000
CONF
ln -sfn "$dir" "$link"

# -f keeps cupsd in the foreground of its own session, so its process id is the one started;
# its output goes to the log so that no caller waits on an inherited pipe.
"${sudo_cmd[@]}" setsid unshare --mount --propagation private sh -c \
    'mount --bind "$1/cups-pdf.conf" /etc/cups/cups-pdf.conf && exec cupsd -f -c "$1/etc/cupsd.conf" -s "$1/etc/cups-files.conf"' \
    sh "$dir" </dev/null >>"$dir/log/cupsd.out" 2>&1 &
echo $! >"$dir/cupsd.pid"

export CUPS_SERVER="$socket"
running() { LC_ALL=C lpstat -r 2>/dev/null | grep -q 'scheduler is running'; }
for _ in $(seq 1 100); do
    running && break
    sleep 0.1
done
if ! running; then
    echo "setup-printer: the private scheduler did not start:" >&2
    cat "$dir/log/cupsd.out" "$dir/log/error_log" >&2 2>/dev/null || true
    stop
    exit 1
fi

# The model name as the scheduler lists it, e.g. lsb/usr/cups-pdf/CUPS-PDF_opt.ppd.
ppd="$(LC_ALL=C lpinfo -m 2>/dev/null | awk 'tolower($0) ~ /cups-pdf/ { print $1; exit }')"
if [ -z "$ppd" ]; then
    echo "setup-printer: no PDF printer model found (is printer-driver-cups-pdf installed?)" >&2
    stop
    exit 1
fi
# The PostScript that the backend turns into PDF is made with cairo: it keeps the fonts' Unicode
# maps, so the text of the PDF can be read back.
for queue in PELTARO_PDF PELTARO_REJECTING PELTARO_STOPPED; do
    lpadmin -p "$queue" -E -v cups-pdf:/ -m "$ppd" -o pdftops-renderer-default=pdftocairo \
        2> >(grep -v 'Printer drivers are deprecated' >&2)
done
lpadmin -d PELTARO_PDF
cupsreject -r "Queue closed for maintenance" PELTARO_REJECTING
cupsdisable -r "Paper jam in tray 2" PELTARO_STOPPED
echo "setup-printer: private scheduler on $socket (default: $(LC_ALL=C lpstat -d | sed 's/.*: //')), PDF files in $dir/pdf"
