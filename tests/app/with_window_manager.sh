#!/usr/bin/env bash
# Runs a command under a window manager on the X server that xvfb-run started: the application
# tests named UnderWindowManager need a real one to place, size and maximise the window.
# Usage: with_window_manager.sh COMMAND [ARGUMENTS...]
# Exits with the command's status; 2 when the window manager could not take the screen.
set -euo pipefail
[[ -n "${DISPLAY:-}" ]] || { echo "no X server: run this under xvfb-run" >&2; exit 2; }
work=$(mktemp -d)
ready="$work/ready"
mkfifo "$ready"
# Held open both ways, so that a write to it never waits for a reader and the read below waits
# for the first line: "up" from Openbox's startup command, which it runs once it manages the
# screen, or "ended" when it stops first (a busy machine must not turn into a silent run without
# a window manager).
exec 3<>"$ready"
(
    openbox --sm-disable --startup "sh -c 'echo up >$ready'" >"$work/openbox.log" 2>&1 &
    box=$!
    trap 'kill "$box" 2>/dev/null; exit 0' TERM
    status=0
    wait "$box" || status=$?
    echo "ended $status" >"$ready"
) &
wm=$!
# The cleanup must not change the command's status, whatever state the window manager is in.
trap 'kill "$wm" 2>/dev/null || true; wait "$wm" 2>/dev/null || true; rm -rf "$work"' EXIT
read -r state <&3
if [[ "$state" != up ]] || ! xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"; then
    echo "the window manager did not take the screen ($state):" >&2
    cat "$work/openbox.log" >&2
    exit 2
fi
status=0
env -u QT_QPA_PLATFORM QT_QPA_PLATFORM=xcb "$@" || status=$?
# The command ran under a window manager throughout, or its passing says nothing.
if read -r -t 0 <&3 && read -r state <&3 && [[ "$state" == ended* ]]; then
    echo "the window manager ended while the command ran ($state):" >&2
    cat "$work/openbox.log" >&2
    [[ $status -ne 0 ]] || status=2
fi
exit "$status"
