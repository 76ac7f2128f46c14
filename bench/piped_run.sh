#!/usr/bin/env bash
# What a piped full run costs over printing its own transcript: octaloop with the first worked
# example piped in, against `cat` of the transcript that run prints. Prints both and the ratio.
# Usage: bench/piped_run.sh [path/to/octaloop] [runs]
set -euo pipefail
program=${1:-build/octaloop}
runs=${2:-500}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

printf '2\n14\n0.75\n100\n' >"$work/input"
"$program" <"$work/input" >"$work/transcript"

time_runs() { # command... ; prints nanoseconds for $runs runs
    local start end
    start=$(date +%s%N)
    for ((i = 0; i < runs; i++)); do "$@" >/dev/null; done
    end=$(date +%s%N)
    echo $((end - start))
}

run_program() { "$program" <"$work/input"; }
run_cat() { cat "$work/transcript"; }

# One warm-up each, then the measured runs, alternated twice to even out machine noise.
run_program >/dev/null
run_cat >/dev/null
p1=$(time_runs run_program)
c1=$(time_runs run_cat)
p2=$(time_runs run_program)
c2=$(time_runs run_cat)
program_ns=$(((p1 + p2) / (2 * runs)))
cat_ns=$(((c1 + c2) / (2 * runs)))

printf 'piped run of octaloop: %d us per run\n' $((program_ns / 1000))
printf 'cat of its transcript: %d us per run\n' $((cat_ns / 1000))
awk -v p="$program_ns" -v c="$cat_ns" 'BEGIN { printf "ratio: %.2f (target: at most 1.50)\n", p / c }'
