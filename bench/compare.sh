#!/usr/bin/env bash
# Compares bench binaries on a machine whose speed drifts: runs them in turn, ROUNDS times,
# each run REPS repetitions of one benchmark, and prints per binary the lowest, the first
# quartile and the median of all the repetitions' times. Alternating matters more than the
# count: the same binary can measure 1.5x apart a quarter of an hour later.
#
#   bench/compare.sh [-r ROUNDS] [-f FILTER] BENCH_BINARY...
#
# Environment: REPS (5), CORES (taskset list, 2-14), LP_NUM_THREADS (13; 0 draws on the
# calling thread, the steadiest figure for per-pixel work). Keep a copy of the "before"
# binary: a binary reads the content folder it was built with.
set -euo pipefail

rounds=3
filter='RenderTrafficFrame/-1'
while getopts "r:f:" opt; do
    case $opt in
    r) rounds=$OPTARG ;;
    f) filter=$OPTARG ;;
    *) exit 2 ;;
    esac
done
shift $((OPTIND - 1))
if [ $# -eq 0 ]; then
    echo "usage: $0 [-r ROUNDS] [-f FILTER] BENCH_BINARY..." >&2
    exit 2
fi

reps=${REPS:-5}
cores=${CORES:-2-14}
threads=${LP_NUM_THREADS:-13}
declare -A times
for _ in $(seq "$rounds"); do
    for bin in "$@"; do
        t=$(LP_NUM_THREADS=$threads SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} \
            taskset -c "$cores" "$bin" --benchmark_filter="$filter" \
            --benchmark_repetitions="$reps" 2>/dev/null |
            awk '/^BM_/ && !/_(mean|median|stddev|cv)/ { print $2 }')
        times[$bin]="${times[$bin]:-} $t"
    done
done
for bin in "$@"; do
    echo "${times[$bin]}" | tr ' ' '\n' | grep -v '^$' | sort -n |
        awk -v bin="$bin" '{ a[NR] = $1 } END {
            if (NR == 0) { print bin ": no figures (did the benchmark run?)"; exit }
            printf "%s: lowest %.2f  first quartile %.2f  median %.2f  (%d runs)\n",
                bin, a[1], a[int(NR / 4) + 1], a[int((NR + 1) / 2)], NR }'
done
