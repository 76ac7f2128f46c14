#!/usr/bin/env bash
# What the node build costs for a piped run of the first worked example (2, 14, 0.75, 100),
# against the floor of any node program that prints the same rows: a one-line script that
# writes that very transcript (generated here from the build's own output) with one
# process.stdout.write. Both run under the same node, from files copied with cp into one fresh
# folder (see bench/piped_run.sh for why), started directly by bench/pipe_timer.c in paired
# rounds whose order is shuffled every round; the figure is the median of the per-round ratios. The
# build is WebAssembly and always takes the software path, so 87 is not set. Also reported: the
# peak resident set of each.
#
# Build it first: emcmake cmake -S . -B build-web && cmake --build build-web -j "${OCTALOOP_JOBS:-$(nproc)}"
# Usage: bench/node_run.sh [path/to/octaloop-node.js] [rounds]  (default build-web/octaloop-node.js, 100)
set -euo pipefail
program=$(realpath "${1:-build-web/octaloop-node.js}")
rounds=${2:-100}
here=$(dirname "$(realpath "$0")")
[ -f "$program" ] || { echo "no node build at $program (build it first, or name it)" >&2; exit 1; }
node=$(command -v node || command -v nodejs) || { echo "node is not installed" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "machine: $(nproc) processors, $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo |
    head -1), Linux $(uname -r), node $("$node" --version), load average $(cut -d' ' -f1-3 /proc/loadavg)"
"${CC:-cc}" -O2 -static -o "$work/pipe_timer" "$here/pipe_timer.c"
mkdir "$work/run"
cp "$program" "$work/run/octaloop-node.js"
printf '2\n14\n0.75\n100\n' >"$work/answers"

"$work/pipe_timer" 1 "$work/answers" "$work/transcript" "$node $work/run/octaloop-node.js" >/dev/null
printf 'process.stdout.write(Buffer.from("%s", "base64"));\n' "$(base64 -w0 "$work/transcript.0")" \
    >"$work/floor.js"
cp "$work/floor.js" "$work/run/floor.js"
"$work/pipe_timer" 1 "$work/answers" "$work/check" "$node $work/run/floor.js" >/dev/null
cmp -s "$work/check.0" "$work/transcript.0" || { echo "the floor prints other bytes" >&2; exit 1; }

commands=("$node $work/run/floor.js" "$node $work/run/octaloop-node.js")
"$work/pipe_timer" 5 "$work/answers" "$work/warm" "${commands[@]}" >/dev/null
"$work/pipe_timer" "$rounds" "$work/answers" "$work/timed" "${commands[@]}" >"$work/times"
median() { # awk expression over the columns of a round
    awk "{ print $1 }" "$work/times" | sort -g |
        awk '{ r[NR] = $1 } END { printf "%.3f", NR % 2 ? r[(NR + 1) / 2] : (r[NR / 2] + r[NR / 2 + 1]) / 2 }'
}
printf 'node build / node one-line floor, median of %d paired rounds: %s (median times: node build %s ms, floor %s ms)\n' \
    "$rounds" "$(median '$2 / $1')" "$(median '$2 / 1e6')" "$(median '$1 / 1e6')"
printf 'peak resident set (KiB): floor %s, node build %s\n' "$(cat "$work/timed.0.peak")" \
    "$(cat "$work/timed.1.peak")"
