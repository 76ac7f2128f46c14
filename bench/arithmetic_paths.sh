#!/usr/bin/env bash
# What the software arithmetic path costs against the x87: a full piped run of octaloop with the
# first worked example (2, 14, 0.75, 100) on each path, the program started directly by
# bench/pipe_timer.c (fork and exec, no shell and no env wrapper, whose own start would be charged
# to both sides alike and hide half the difference): the x87 path with 87 absent from the
# environment given to exec, the software path with 87=F in it. Paired rounds, in an order
# shuffled every round; the figure is the median of the per-round ratios software / x87.
#
# Usage: bench/arithmetic_paths.sh [path/to/octaloop] [rounds]   (default build/octaloop, 400)
set -euo pipefail
program=$(realpath "${1:-build/octaloop}")
rounds=${2:-400}
here=$(dirname "$(realpath "$0")")
[ -x "$program" ] || { echo "no program at $program (build it first, or name it)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"${CC:-cc}" -O2 -static -o "$work/pipe_timer" "$here/pipe_timer.c"
cp "$program" "$work/octaloop" # a fresh file, as bench/piped_run.sh explains
program="$work/octaloop"
printf '2\n14\n0.75\n100\n' >"$work/answers"

# Both paths must print the same transcript, or the timing compares different work.
"$work/pipe_timer" 1 "$work/answers" "$work/transcript" "$program" "87=F $program" >/dev/null
cmp -s "$work/transcript.0" "$work/transcript.1" || {
    echo "the two paths print different transcripts" >&2
    exit 1
}

"$work/pipe_timer" 20 "$work/answers" "$work/warm" "$program" "87=F $program" >/dev/null
"$work/pipe_timer" "$rounds" "$work/answers" "$work/timed" "$program" "87=F $program" >"$work/times"
awk '{ print $2 / $1 }' "$work/times" | sort -g | awk -v n="$rounds" '
    { r[NR] = $1 }
    END {
        m = NR % 2 ? r[(NR + 1) / 2] : (r[NR / 2] + r[NR / 2 + 1]) / 2
        printf "full piped run, software / x87: %.3f (median of %d paired rounds)\n", m, n
    }'
