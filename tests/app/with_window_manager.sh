#!/usr/bin/env bash
# Runs a command under a window manager on the X server that xvfb-run started: the application
# tests named UnderWindowManager need a real one to place, size and maximise the window.
# Usage: with_window_manager.sh COMMAND [ARGUMENTS...]
set -euo pipefail
[[ -n "${DISPLAY:-}" ]] || { echo "no X server: run this under xvfb-run" >&2; exit 2; }
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
trap 'kill "$wm" 2>/dev/null' EXIT
# The window manager has taken the screen once it has set its supporting-window property.
for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    sleep 0.1
done
env -u QT_QPA_PLATFORM QT_QPA_PLATFORM=xcb "$@"
