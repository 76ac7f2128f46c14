#!/usr/bin/env bash
# What a user pays for a piped full run: octaloop with the first worked example (2, 14, 0.75,
# 100) on a pipe, its output on a pipe, against the floor of any process that prints the same
# rows: a static C program that writes that very transcript with one write(), generated from the
# program's own output here. Both are started directly by bench/pipe_timer.c (fork and exec, no
# shell, no env wrapper) in paired rounds whose order turns every round; the figure is the median
# of the per-round ratios, on the x87 path (87 absent) and on the software path (87=F passed in
# the environment given to exec).
#
# Also reported: the system calls of one piped run on each path (strace -f -c, when strace is
# installed), the peak resident set of each, and the time and peak resident set of a run fed 16 MB
# of junk without a line end. Stops with a failure when the two paths print different transcripts.
#
# Usage: bench/piped_run.sh [path/to/octaloop] [rounds]     (default build/octaloop, 400 rounds)
set -euo pipefail
program=$(realpath "${1:-build/octaloop}")
rounds=${2:-400}
here=$(dirname "$(realpath "$0")")
[ -x "$program" ] || { echo "no program at $program (build it first, or name it)" >&2; exit 1; }
compiler=${CC:-cc}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$compiler" -O2 -static -o "$work/pipe_timer" "$here/pipe_timer.c"
# Both programs run from files written just now into the same folder: measured on one machine,
# the very same program started up to 1.15 times slower from a file the linker had written a
# while before than from a fresh copy, which would be charged to the program, not to its code.
cp "$program" "$work/octaloop"
program="$work/octaloop"
printf '2\n14\n0.75\n100\n' >"$work/answers"

# The transcript of each path, printed through the same pipes the timing uses.
"$work/pipe_timer" 1 "$work/answers" "$work/transcript" "$program" "87=F $program" >/dev/null
if ! cmp -s "$work/transcript.0" "$work/transcript.1"; then
    echo "the x87 and the software path print different transcripts:" >&2
    diff <(od -c "$work/transcript.0") <(od -c "$work/transcript.1") >&2 || true
    exit 1
fi

# The floor: the same bytes, one write(), nothing else.
{
    echo '#include <unistd.h>'
    echo 'static const unsigned char transcript[] = {'
    od -An -v -tu1 "$work/transcript.0" | sed 's/[0-9][0-9]*/&,/g'
    echo '};'
    echo 'int main(void) { return write(1, transcript, sizeof transcript) != sizeof transcript; }'
} >"$work/floor.c"
"$compiler" -O2 -static -o "$work/floor" "$work/floor.c"
"$work/pipe_timer" 1 "$work/answers" "$work/floor_out" "$work/floor" >/dev/null
cmp -s "$work/floor_out.0" "$work/transcript.0" || { echo "the floor prints other bytes" >&2; exit 1; }

# Warm-up, then the paired rounds.
"$work/pipe_timer" 20 "$work/answers" "$work/warm" "$work/floor" "$program" "87=F $program" >/dev/null
"$work/pipe_timer" "$rounds" "$work/answers" "$work/timed" \
    "$work/floor" "$program" "87=F $program" >"$work/times"
median_ratio() { # column: the median over the rounds of column / the floor's column
    awk -v c="$1" '{ print $c / $1 }' "$work/times" | sort -g |
        awk '{ r[NR] = $1 } END { printf "%.3f", NR % 2 ? r[(NR + 1) / 2] : (r[NR / 2] + r[NR / 2 + 1]) / 2 }'
}
printf 'piped full run / one-write floor, median of %d paired rounds: x87 %s, software (87=F) %s\n' \
    "$rounds" "$(median_ratio 2)" "$(median_ratio 3)"
printf 'peak resident set (KiB): floor %s, x87 %s, software %s\n' \
    "$(cat "$work/timed.0.peak")" "$(cat "$work/timed.1.peak")" "$(cat "$work/timed.2.peak")"

if command -v strace >/dev/null; then
    calls() { # environment assignments...: the system calls of one piped run
        env "$@" strace -f -c -o "$work/strace" "$program" <"$work/answers" | cat >/dev/null
        awk '$NF == "total" { print $4 }' "$work/strace"
    }
    # env and strace are outside the count: strace counts the traced program from its exec on.
    printf 'system calls of one piped run: x87 %s, software %s\n' "$(calls -u 87)" "$(calls 87=F)"
else
    echo 'system calls: strace is not installed (apt-get install strace)'
fi

# 16 MB of junk without a line end: every byte value but LF and CR, in a fixed pseudo-random order.
python3 - "$work/junk" <<'PY'
import random, sys
rng = random.Random(11)
data = bytes(b for b in rng.randbytes(17 << 20) if b not in (10, 13))[: 16 << 20]
open(sys.argv[1], "wb").write(data)
PY
"$work/pipe_timer" 3 "$work/junk" "$work/junk_run" "$program" >"$work/junk_times"
printf '16 MB of junk without a line end: %s s (median of 3), peak resident set %s KiB\n' \
    "$(sort -n "$work/junk_times" | sed -n 2p | awk '{ printf "%.2f", $1 / 1e9 }')" \
    "$(cat "$work/junk_run.0.peak")"
