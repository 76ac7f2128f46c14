#!/usr/bin/env bash
# What the software arithmetic path costs against the x87: a full piped run of octaloop with the
# first worked example (2, 14, 0.75, 100), N times on each path (`87=F` selects the software
# path), and the cost per run of each and their ratio.
#
# Usage: bench/arithmetic_paths.sh [--hyperfine] [--install-hyperfine] [path/to/octaloop] [runs]
#   default: build/octaloop, 500 runs, timed with a bash loop and `date +%s%N`;
#   --hyperfine          time with hyperfine instead (it must be installed);
#   --install-hyperfine  install it first from Debian's packages (apt-get), then use it.
set -euo pipefail

use_hyperfine=no
arguments=()
for argument in "$@"; do
    case "$argument" in
    --hyperfine) use_hyperfine=yes ;;
    --install-hyperfine)
        use_hyperfine=yes
        command -v hyperfine >/dev/null || {
            DEBIAN_FRONTEND=noninteractive apt-get update
            DEBIAN_FRONTEND=noninteractive apt-get install -y hyperfine
        }
        ;;
    *) arguments+=("$argument") ;;
    esac
done
program=${arguments[0]:-build/octaloop}
runs=${arguments[1]:-500}
[ -x "$program" ] || { echo "no program at $program (build it first, or name it)" >&2; exit 1; }
if [ "$use_hyperfine" = yes ] && ! command -v hyperfine >/dev/null; then
    echo "hyperfine is not installed (try --install-hyperfine)" >&2
    exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '2\n14\n0.75\n100\n' >"$work/input"

# Both paths must print the same transcript, or the timing compares different work.
env -u 87 "$program" <"$work/input" >"$work/x87"
env 87=F "$program" <"$work/input" >"$work/software"
cmp -s "$work/x87" "$work/software" || echo "note: the two paths print different transcripts" >&2

if [ "$use_hyperfine" = yes ]; then
    hyperfine --warmup 20 --runs "$runs" --export-csv "$work/times.csv" \
        --command-name x87 "env -u 87 '$program' <'$work/input'" \
        --command-name software "env 87=F '$program' <'$work/input'" >/dev/null
    # command,mean,stddev,median,user,system,min,max (seconds)
    x87_ns=$(awk -F, '$1 == "x87" { printf "%d", $2 * 1e9 }' "$work/times.csv")
    software_ns=$(awk -F, '$1 == "software" { printf "%d", $2 * 1e9 }' "$work/times.csv")
    method="hyperfine, $runs runs each"
else
    time_runs() { # count command... ; prints the nanoseconds of `count` runs
        local count=$1 start end i
        shift
        start=$(date +%s%N)
        for ((i = 0; i < count; i++)); do "$@" <"$work/input" >/dev/null; done
        end=$(date +%s%N)
        echo $((end - start))
    }
    # Both paths start through `env`, so that its exec costs the same on each: `-u 87` leaves
    # the setting absent (the unit is probed and found), `87=F` takes the software path.
    # One warm-up each, then ten rounds of a tenth of the runs on each path in turn, so that
    # the load of the machine drifting during the measurement falls on both alike.
    env -u 87 "$program" <"$work/input" >/dev/null
    env 87=F "$program" <"$work/input" >/dev/null
    rounds=10
    per_round=$(((runs + rounds - 1) / rounds))
    x87_total=0
    software_total=0
    for ((round = 0; round < rounds; round++)); do
        x87_total=$((x87_total + $(time_runs "$per_round" env -u 87 "$program")))
        software_total=$((software_total + $(time_runs "$per_round" env 87=F "$program")))
    done
    runs=$((rounds * per_round))
    x87_ns=$((x87_total / runs))
    software_ns=$((software_total / runs))
    method="bash loop, $runs runs each in $rounds alternating rounds"
fi

printf 'full piped run, x87 path:      %d us per run\n' $((x87_ns / 1000))
printf 'full piped run, software path: %d us per run\n' $((software_ns / 1000))
awk -v s="$software_ns" -v h="$x87_ns" -v m="$method" \
    'BEGIN { printf "ratio software / x87: %.3f (%s)\n", s / h, m }'
