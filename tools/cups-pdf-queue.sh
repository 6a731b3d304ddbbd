#!/usr/bin/env bash
# Starts a cupsd of its own in FOLDER, listening only on a socket there,
# with one cups-pdf queue "pixmetra-pdf" whose PDFs land in FOLDER/out, so
# the print tests go through a real CUPS path without touching the
# machine's printers. Prints the variables the tests read:
#   eval "$(tools/cups-pdf-queue.sh start FOLDER)"; ...; tools/cups-pdf-queue.sh stop FOLDER
# Needs root (cups-pdf's backend runs as root) and Debian's cups and
# printer-driver-cups-pdf.
set -euo pipefail

action=${1:?start or stop}
folder=$(realpath -m "${2:?folder}")
queue=pixmetra-pdf
# One instance per folder, so that runs in other folders keep theirs.
instance=pixmetra-$(printf '%s' "$folder" | cksum | cut -d' ' -f1)
# cups-pdf reads the settings of a queue named cups-pdf:/NAME from here.
instance_conf=/etc/cups/cups-pdf-$instance.conf

if [ "$action" = stop ]; then
    if [ -f "$folder/cupsd.pid" ]; then
        kill "$(cat "$folder/cupsd.pid")" 2>/dev/null || true
        rm -f "$folder/cupsd.pid"
    fi
    rm -f "$instance_conf"
    exit 0
fi

ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
# A cupsd left from an earlier run in the same folder goes first.
"$0" stop "$folder"
if [ "$(id -u)" -ne 0 ] || [ ! -x /usr/sbin/cupsd ] || [ ! -f "$ppd" ] || [ ! -e /usr/lib/cups/backend/cups-pdf ]; then
    echo "no CUPS test queue: needs root, cups and printer-driver-cups-pdf" >&2
    exit 0
fi

rm -rf "$folder"
mkdir -p "$folder"/{etc/ppd,spool/tmp,cache,state,log,out}
chmod 0755 "$folder" "$folder"/{etc,etc/ppd,cache,state,log}
chmod 0777 "$folder/out"
chgrp lp "$folder/spool" "$folder/spool/tmp" "$folder/cache" 2>/dev/null || true
chmod 0770 "$folder/spool" "$folder/spool/tmp"
socket=$folder/cups.sock

cat >"$folder/etc/cupsd.conf" <<CONF
Listen $socket
LogLevel warn
MaxLogSize 0
Browsing No
WebInterface No
DefaultAuthType None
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
cat >"$folder/etc/cups-files.conf" <<CONF
ServerRoot $folder/etc
RequestRoot $folder/spool
TempDir $folder/spool/tmp
CacheDir $folder/cache
StateDir $folder/state
ErrorLog $folder/log/error_log
AccessLog $folder/log/access_log
PageLog $folder/log/page_log
ServerBin /usr/lib/cups
DataDir /usr/share/cups
SystemGroup root
Sandboxing Relaxed
CONF
cat >"$instance_conf" <<CONF
Out $folder/out
AnonDirName $folder/out
Label 0
Grp root
CONF

/usr/sbin/cupsd -c "$folder/etc/cupsd.conf" -s "$folder/etc/cups-files.conf" -f \
    </dev/null >"$folder/log/cupsd.out" 2>&1 &
echo $! >"$folder/cupsd.pid"
export CUPS_SERVER=$socket
for _ in $(seq 50); do
    [ -S "$socket" ] && lpstat -r >/dev/null 2>&1 && break
    sleep 0.1
done
lpadmin -p "$queue" -v "cups-pdf:/$instance" -P "$ppd" -E 2>/dev/null
cupsenable "$queue"
cupsaccept "$queue"
echo "export CUPS_SERVER=$socket PIXMETRA_CUPS_QUEUE=$queue PIXMETRA_CUPS_OUTPUT=$folder/out"
