#!/usr/bin/env bash
# Closing the window ends the program by itself, with status 0, even while a long word load and a
# picture's decode are still going on: the player presses Ctrl+Q on a helper whose word folder
# would keep it loading for many minutes. And ending so loses nothing: a word played just before
# Ctrl+Q is in its game's file, whole, once the helper has ended, and the window's size and place
# are in its preferences. Run by ctest under xvfb-run.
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

# Starts the helper with the given options, its home in $work/$1; sets pid and window once the
# window shows and the log has the line $2 ("Frage um Screenshot": the album's picture is being
# read; "Fertig analysiert und angezeigt": its board is shown). The main window by its title: the
# loading alert is a window of the same process, shown first and taken down once the board is
# searched; keys sent to it or clicks placed by it go nowhere (which a busy machine showed now and
# then).
start() {
    local home=$work/$1 line=$2
    shift 2
    mkdir -p "$home"
    env -u QT_QPA_PLATFORM HOME="$home" "$helper" --album "$album" "$@" >"$work/log" 2>&1 &
    pid=$!
    window=
    for _ in $(seq 1800); do
        window=$("$xdotool" search --all --onlyvisible --pid "$pid" --name '^Vellicor Helper$' \
            2>/dev/null | head -n 1) || true
        [[ -n "$window" ]] && grep -q "$line" "$work/log" && return 0
        kill -0 "$pid" 2>/dev/null || fail "the helper stopped before its window showed"
        sleep 0.1
    done
    fail "no window and no \"$line\" within three minutes"
}

fail() {
    cat "$work/log"
    echo "$1" >&2
    exit 1
}

# Ctrl+Q, then the helper must end by itself with status 0. A hang guard, not a speed goal: the
# load alone would take far longer than this.
quit_and_wait() {
    "$xdotool" windowfocus --sync "$window"
    "$xdotool" key --clearmodifiers ctrl+q
    for _ in $(seq 1800); do
        if ! kill -0 "$pid" 2>/dev/null; then
            wait "$pid" && status=0 || status=$?
            pid=
            [[ $status -eq 0 ]] || fail "the helper ended with status $status after its window closed"
            return 0
        fi
        sleep 0.1
    done
    fail "the helper was still running three minutes after Ctrl+Q closed its window"
}

start loading "Frage um Screenshot" --words "$work/words"
quit_and_wait
echo "the helper ended by itself once its window closed, its words still loading"

# The bundled words: a click on the table's top row (under the banner and the engine's strip)
# plays its word and writes the game's file.
start playing "Fertig analysiert und angezeigt"
played() { cat "$work/playing/.local/share/vellicor-helper/games/"*.game 2>/dev/null | grep -c "^played " || true; }
for _ in $(seq 360); do
    "$xdotool" mousemove --window "$window" 160 150 click 1
    sleep 0.5
    [[ $(played) -ge 1 ]] && break
done
[[ $(played) -ge 1 ]] || fail "no word was played within three minutes of clicks"
before=$(played)
sleep 1  # past the double-click time: a second click a moment later would play nothing
"$xdotool" mousemove --window "$window" 160 150 click 1
quit_and_wait
file=$(ls "$work/playing/.local/share/vellicor-helper/games/"*.game)
cat "$file"
[[ $(played) -eq $((before + 1)) ]] || fail "the word played just before Ctrl+Q is not in $file"
[[ $(tail -n 1 "$file") == end ]] || fail "$file was cut short"
echo "the word played just before Ctrl+Q was kept"
# And the window's size and place, for the next start, though the process ends without waiting.
grep -q "^geometry=" "$work/playing/.config/vellicor-helper/preferences.ini" ||
    fail "the window's size and place were not kept"
echo "the window's size and place were kept"
