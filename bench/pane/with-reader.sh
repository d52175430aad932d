#!/bin/sh
# Runs a command on an X display of its own (Xvfb and openbox) inside a D-Bus session with the
# accessibility bus, with the stand-in screen reader listening, and prints what the reader saw.
#
#   bench/pane/with-reader.sh [--no-reader | --no-accessibility] LISTENER_PY CMD ARGS...
#
# The command sees DISPLAY, QT_QPA_PLATFORM=xcb and QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1; with
# --no-reader the same session runs without the listener, and with --no-accessibility without
# the listener and with Qt's accessibility off, for the figures beside it.
set -eu
reader=yes
accessibility=1
if [ "${1:-}" = "--no-reader" ]; then
    reader=no
    shift
elif [ "${1:-}" = "--no-accessibility" ]; then
    reader=no
    accessibility=0
    shift
fi
listener=$1
shift
if [ "${BRENMAR_IN_SESSION:-}" != yes ]; then
    export BRENMAR_IN_SESSION=yes
    mode=""
    if [ $accessibility = 0 ]; then
        mode=--no-accessibility
    elif [ $reader = no ]; then
        mode=--no-reader
    fi
    exec dbus-run-session -- "$0" $mode "$listener" "$@"
fi
work=$(mktemp -d)
trap 'kill $(cat "$work"/pids) 2>/dev/null || true; rm -rf "$work"' EXIT
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
echo $! >>"$work/pids"
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
DISPLAY=:$(head -n1 "$work/display")
export DISPLAY
openbox >/dev/null 2>&1 &
echo $! >>"$work/pids"
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
echo $! >>"$work/pids"
sleep 1
if [ $reader = yes ]; then
    /usr/bin/python3 "$listener" "$work/counts" 3600 &
    echo $! >>"$work/pids"
    for _ in $(seq 100); do [ -s "$work/counts" ] && break; sleep 0.1; done
fi
if [ $accessibility = 1 ]; then
    QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$@"
else
    QT_QPA_PLATFORM=xcb QT_ACCESSIBILITY=0 "$@"
fi
if [ $reader = yes ]; then
    sleep 1.5
    echo "reader saw: $(cat "$work/counts")"
fi
