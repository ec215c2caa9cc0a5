#!/usr/bin/env bash
# A go that asks for more threads than the system will give: under a bound on memory that holds
# the engine but not 256 threads' stacks, the engine searches with those it could start and
# answers, where it used to abort.
# Usage: engine_protocol_few_threads.sh VELLICOR_SCAN
set -euo pipefail
scan=$1
fail() { echo "engine protocol, few threads: $*" >&2; exit 1; }

ulimit -s 8192      # each thread's stack, as most systems give it
ulimit -v 1200000   # KiB: the engine and some dozens of stacks, not 256
status=0
answers=$(printf '%s\n' "position BNETSSKPCNSMTPHSNJTVFVPAA rbbrRbbrbrBbggrbggrgrggbb" \
                        "go nodes 20000 threads 256" "isready" | "$scan" --engine) || status=$?
[[ $status -eq 0 ]] || fail "the tool ended with status $status"
grep -q '^bestmove backstamps ' <<<"$answers" || fail "no bestmove: $answers"
[[ $(tail -n 1 <<<"$answers") == readyok ]] || fail "not ready after the go: $answers"
echo "engine protocol, few threads: answered"
