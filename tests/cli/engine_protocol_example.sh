#!/usr/bin/env bash
# The README's example session of the engine protocol, fed to the built tool as a script would
# feed it: the answers come in the order and form shown, every go gets one bestmove, a bad
# command one error line after which the engine still answers, and the proven win is proven.
# Usage: engine_protocol_example.sh VELLICOR_SCAN README.md
set -euo pipefail
scan=$1
readme=$2
fail() { echo "engine protocol example: $*" >&2; exit 1; }

# The fenced block after the marker: "> " lines are sent, "< " lines answered.
block=$(awk '/<!-- engine-protocol-example -->/ { found = 1; next }
             found && /^```/ { if (open) exit; open = 1; next }
             found && open' "$readme")
sent=$(grep '^> ' <<<"$block" | cut -c3- || true)
shown=$(grep '^< ' <<<"$block" | cut -c3- || true)
[[ -n $sent && -n $shown ]] || fail "no example session after the marker in $readme"

status=0
answers=$("$scan" --engine <<<"$sent") || status=$?
[[ $status -eq 0 ]] || fail "the tool ended with status $status"

# Every info and bestmove line has the documented form.
tile='[A-E][1-5]'
move="(pass|[a-z]+ tiles $tile(,$tile)* words [a-z]+(,[a-z]+)*)"
form="^(info|bestmove) $move( player [0-9]+ opponent [0-9]+)? verdict (none|(win|loss|draw) plies [0-9]+)"
form+=" evaluation -?[0-9]+[.][0-9]{2} depth [0-9]+ nodes [0-9]+ seconds [0-9]+[.][0-9]{3}"
form+="( line( [a-z]+| pass)+)?$"
while IFS= read -r line; do
    case $line in
        info\ * | bestmove\ *) grep -Eq "$form" <<<"$line" || fail "not in the documented form: $line" ;;
    esac
done <<<"$answers"

# The answers other than info, in order: the errors and readyok as shown, each bestmove with the
# verdict shown (its move and figures are the engine's, which improves).
outline() {
    grep -v '^info ' | sed -E 's/^(bestmove) .* verdict ([a-z]+).*/\1 verdict \2/'
}
expected=$(outline <<<"$shown")
got=$(outline <<<"$answers")
if [[ $got != "$expected" ]]; then
    diff <(echo "$expected") <(echo "$got") >&2 || true
    fail "the answers differ from the README's (expected on the left)"
fi
grep -q '^bestmove .* verdict win plies [0-9]' <<<"$answers" || fail "no proven win reported"
echo "engine protocol example: $(wc -l <<<"$sent") commands answered as the README shows"
