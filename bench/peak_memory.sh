#!/bin/sh
# Peak resident memory of a headless play-through of every mode (bench/play_all_modes.script).
#
#   bench/peak_memory.sh [GAME_BINARY [SCRIPT]]
#
# GAME_BINARY defaults to build/curbside (from the source tree's root), SCRIPT to the
# play-through next to this file. Builds nothing. Prints the peak resident set in MB; exits with
# the game's status when the script failed (1: an expectation did not hold, 2: the script could
# not run), else 0. The figure comes from /usr/bin/time -v when it is there, else from VmHWM in
# /proc/PID/status read while the game runs (PEAK_MEMORY_USE_PROC=1 picks that way anyway).
set -u

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
game=${1:-$root/build/curbside}
script=${2:-$here/play_all_modes.script}

if [ ! -x "$game" ]; then
    echo "peak_memory: no game binary at $game (build it first)" >&2
    exit 2
fi
if [ ! -r "$script" ]; then
    echo "peak_memory: cannot read $script" >&2
    exit 2
fi

report=$(mktemp "${TMPDIR:-/tmp}/curbside-peak-XXXXXX")
trap 'rm -f "$report"' EXIT
trap 'exit 130' INT TERM

if [ -x /usr/bin/time ] && [ -z "${PEAK_MEMORY_USE_PROC:-}" ]; then
    how="/usr/bin/time -v"
    /usr/bin/time -v -o "$report" "$game" --headless --quiet-log --script "$script"
    status=$?
    kb=$(sed -n 's/^[[:space:]]*Maximum resident set size (kbytes): *\([0-9]*\).*/\1/p' "$report")
else
    how="VmHWM of /proc/PID/status, read every 20 ms"
    "$game" --headless --quiet-log --script "$script" &
    pid=$!
    kb=0
    while [ -r "/proc/$pid/status" ]; do
        # Once the game has exited it is a zombie until waited for: no memory lines any more.
        if grep -q '^State:[[:space:]]*Z' "/proc/$pid/status" 2>/dev/null; then break; fi
        now=$(sed -n 's/^VmHWM:[[:space:]]*\([0-9]*\) kB/\1/p' "/proc/$pid/status" 2>/dev/null)
        if [ -n "$now" ] && [ "$now" -gt "$kb" ]; then kb=$now; fi
        sleep 0.02
    done
    wait "$pid"
    status=$?
fi

if [ -z "$kb" ] || [ "$kb" -eq 0 ]; then
    echo "peak_memory: no peak memory reading ($how)" >&2
    [ "$status" -ne 0 ] && exit "$status"
    exit 2
fi

mb=$(awk -v kb="$kb" 'BEGIN { printf "%.1f", kb / 1024 }')
echo "peak resident set: $mb MB ($kb kB, $how)"
if [ "$status" -ne 0 ]; then
    echo "peak_memory: the play-through failed (exit status $status)" >&2
    exit "$status"
fi
exit 0
