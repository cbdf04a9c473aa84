#!/usr/bin/env bash
# Developer aid: runs a command under Xvfb, waits, saves a screenshot.  shot.sh out.png seconds command...
out=$1; wait=$2; shift 2
export DISPLAY=:97
Xvfb :97 -screen 0 1366x800x24 >/dev/null 2>&1 &
xv=$!
sleep 1
"$@" &
app=$!
sleep "$wait"
import -window root "$out"
kill $app 2>/dev/null; kill $xv 2>/dev/null
