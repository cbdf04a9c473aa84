#!/usr/bin/env bash
# Developer aid: a virtual desktop with a window manager for looking at the program.
#   scripts/desktop.sh start [display]   — Xvfb 1366×768 and openbox on :97 (default)
#   scripts/desktop.sh shot file.png     — a screenshot of the whole screen
#   scripts/desktop.sh stop
set -u
d=${2:-:57}
case "${1:-}" in
  start)
    Xvfb "$d" -screen 0 1366x768x24 >/dev/null 2>&1 &
    sleep 1
    DISPLAY="$d" openbox >/dev/null 2>&1 &
    sleep 1
    echo "DISPLAY=$d" ;;
  shot) DISPLAY=${DISPLAY:-:97} import -window root "$2" ;;
  stop) pkill -f "Xvfb $d" ;;   # its openbox leaves with the display
  *) echo "usage: $0 start|shot file|stop" ;;
esac
