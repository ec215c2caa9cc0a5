#!/usr/bin/env bash
# Starts the helper as a Wayland session would, with no compositor to reach and, where Qt's
# Wayland plugin is not installed, no plugin either, but an X server at hand: it must go on through
# X11 and show the album's board, not abort. Run by ctest under xvfb-run.
# Usage: wayland_fallback_test.sh HELPER ALBUM
set -euo pipefail
helper=${1:?the vellicor-helper program}
album=${2:?an album folder}
work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
[[ -n "${DISPLAY:-}" ]] || { echo "no X server: run this under xvfb-run" >&2; exit 2; }

# An empty runtime folder: the Wayland socket named below does not exist.
env -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$work" XDG_SESSION_TYPE=wayland WAYLAND_DISPLAY=wayland-0 \
    XDG_CURRENT_DESKTOP=KDE HOME="$work" "$helper" --album "$album" >"$work/log" 2>&1 &
pid=$!
# The helper logs this line once the board is on the screen. Three minutes, as the other tests'
# patience: only a hang meets it (a sanitizer build on a loaded machine can take a minute).
for _ in $(seq 1800); do
    if grep -q "Fertig analysiert und angezeigt" "$work/log"; then
        echo "the helper fell back and showed the board:"
        cat "$work/log"
        exit 0
    fi
    if ! kill -0 "$pid" 2>/dev/null; then
        wait "$pid" && status=0 || status=$?
        cat "$work/log"
        echo "the helper stopped with status $status before showing the board" >&2
        exit 1
    fi
    sleep 0.1
done
cat "$work/log"
echo "the helper showed no board within three minutes" >&2
exit 1
