#!/usr/bin/env bash
# Closing the window ends the program by itself, with status 0, even while a long word load and a
# picture's decode are still going on: the player presses Ctrl+Q on a helper whose word folder
# would keep it loading for many minutes. Run by ctest under xvfb-run.
# Usage: close_ends_process_test.sh HELPER ALBUM [XDOTOOL]
set -euo pipefail
helper=${1:?the vellicor-helper program}
album=${2:?an album folder}
xdotool=${3:-xdotool}
work=$(mktemp -d)
pid=
trap '[[ -n "$pid" ]] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
[[ -n "${DISPLAY:-}" ]] || { echo "no X server: run this under xvfb-run" >&2; exit 2; }

# Thousands of lists, each 48 MB of empty lines: the loader reads and splits every one of them,
# which takes minutes, yet they hold no word and take the disk space of one list.
mkdir "$work/words"
head -c $((48 << 20)) /dev/zero | tr '\0' '\n' >"$work/words/list0000.txt"
for i in $(seq -w 1 3999); do
    ln "$work/words/list0000.txt" "$work/words/list$i.txt"
done

env -u QT_QPA_PLATFORM HOME="$work" "$helper" --album "$album" --words "$work/words" \
    >"$work/log" 2>&1 &
pid=$!
window=
for _ in $(seq 600); do
    window=$("$xdotool" search --onlyvisible --pid "$pid" 2>/dev/null | head -n 1) || true
    [[ -n "$window" ]] && grep -q "Frage um Screenshot" "$work/log" && break
    kill -0 "$pid" 2>/dev/null || { cat "$work/log"; echo "the helper stopped before its window showed" >&2; exit 1; }
    sleep 0.1
done
[[ -n "$window" ]] || { cat "$work/log"; echo "no window within a minute" >&2; exit 1; }

"$xdotool" windowfocus --sync "$window"
"$xdotool" key --clearmodifiers ctrl+q
# A hang guard, not a speed goal: the load alone would take far longer than this.
for _ in $(seq 600); do
    if ! kill -0 "$pid" 2>/dev/null; then
        wait "$pid" && status=0 || status=$?
        pid=
        cat "$work/log"
        if [[ $status -ne 0 ]]; then
            echo "the helper ended with status $status after its window closed" >&2
            exit 1
        fi
        echo "the helper ended by itself once its window closed"
        exit 0
    fi
    sleep 0.1
done
cat "$work/log"
echo "the helper was still running a minute after Ctrl+Q closed its window" >&2
exit 1
