#!/usr/bin/env bash
# What a user pays for a piped run of octaloop, against the floor of any process that prints the
# same bytes: a static C program that writes that very transcript with one write(), generated
# here from the program's own output. For context, two more floors print the same first listing
# in the same rounds: the C program linked dynamically (the start of a usual distribution
# program), and one without any C library (_start, write, exit_group: the cost of exec alone).
#
# Every program runs from a file copied with cp into one fresh folder, as an install puts it. On
# a Linux machine the same bytes start measurably slower (about 8%, and with a larger peak
# resident set) from a file a linker or a `dd bs=4k` wrote in small pieces than from one cp wrote
# in large ones, and the figure must charge the program's code, not how its file came to be.
# bench/pipe_timer.c starts each one directly (fork and exec, no shell, no env wrapper) in
# rounds that run every command once, in an order shuffled each round, so that no side always
# runs first or always after the same neighbour; a figure is the median of the per-round ratios,
# on the x87 path (87 absent) and the software path (87=F given to exec).
#
# Reported, each from this one run:
# - the wall-clock ratio of the first worked example (2, 14, 0.75, 100) to the floors;
# - the same for the other three ends, each against a floor printing its transcript: an error
#   stop (a diameter of 0), the end of the input at the third question, and a break (SIGINT
#   while the program waits at the third question; its floor writes and then waits for SIGINT);
# - user-space instructions of one run of each (valgrind --tool=callgrind), a figure that does
#   not move with the machine's load. valgrind drops an environment name that begins with a
#   digit, so 87=F is set by a small exec wrapper that runs under valgrind and whose own
#   instructions the exec discards;
# - the system calls of one run (strace -f -c), the peak resident set and the minor page faults
#   (wait4's rusage; on a virtual machine a page fault costs as much as a thousand instructions);
# - the time and peak resident set of a run fed 16 MB of junk without a line end, beside cat.
# Stops with a failure when the two paths print different transcripts for any end.
#
# Usage: bench/piped_run.sh [path/to/octaloop] [rounds]     (default build/octaloop, 400 rounds)
set -euo pipefail
program=$(realpath "${1:-build/octaloop}")
rounds=${2:-400}
end_rounds=$(((rounds + 1) / 2))
here=$(dirname "$(realpath "$0")")
[ -x "$program" ] || { echo "no program at $program (build it first, or name it)" >&2; exit 1; }
compiler=${CC:-cc}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
made="$work/made" run="$work/run"
mkdir "$made" "$run"

echo "machine: $(nproc) processors, $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo |
    head -1), Linux $(uname -r), load average $(cut -d' ' -f1-3 /proc/loadavg) at the start"

"$compiler" -O2 -static -o "$work/pipe_timer" "$here/pipe_timer.c"
cat >"$work/with87f.c" <<'C'
#include <stdlib.h>
#include <unistd.h>
int main(int argc, char** argv) {
    (void)argc;
    setenv("87", "F", 1);
    execv(argv[1], argv + 1);
    return 127;
}
C
"$compiler" -O2 -o "$work/with87f" "$work/with87f.c"
cp "$program" "$run/octaloop"
program="$run/octaloop"

# The four ends: their answers, and whether a break ends them (pipe_timer -b).
ends=(normal error input break)
declare -A answers=([normal]='2\n14\n0.75\n100\n' [error]='2\n14\n0\n100\n' [input]='2\n14\n'
    [break]='2\n14\n')
declare -A by_break=([normal]='' [error]='' [input]='' [break]=-b)
declare -A title=([normal]='normal end (worked example)' [error]='error stop (diameter 0)'
    [input]='end of input at question 3' [break]='break (SIGINT) at question 3')
for end in "${ends[@]}"; do
    printf "${answers[$end]}" >"$work/$end.answers"
done

timer() { # [-b] rounds end prefix command...: pipe_timer on the answers of that end
    local flag=()
    if [ "$1" = -b ]; then flag=(-b); shift; fi
    local count=$1 end=$2 prefix=$3
    shift 3
    "$work/pipe_timer" "${flag[@]}" "$count" "$work/$end.answers" "$prefix" "$@"
}

# The transcript of each end on each path, printed through the same pipes the timing uses.
for end in "${ends[@]}"; do
    timer ${by_break[$end]} 1 "$end" "$work/$end.transcript" "$program" "87=F $program" >/dev/null
    if ! cmp -s "$work/$end.transcript.0" "$work/$end.transcript.1"; then
        echo "${title[$end]}: the x87 and the software path print different transcripts:" >&2
        diff <(od -c "$work/$end.transcript.0") <(od -c "$work/$end.transcript.1") >&2 || true
        exit 1
    fi
done

# The floors: the same bytes, one write(), nothing else (the break's floor then waits for the
# signal, as the program does).
bytes_of() { # file: its bytes as a C initializer list
    od -An -v -tu1 "$1" | sed 's/[0-9][0-9]*/&,/g'
}
for end in "${ends[@]}"; do
    {
        echo '#include <signal.h>'
        echo '#include <unistd.h>'
        echo 'static const unsigned char transcript[] = {'
        bytes_of "$work/$end.transcript.0"
        echo '};'
        if [ "$end" = break ]; then
            echo 'static void stop(int signal_number) { (void)signal_number; _exit(0); }'
            echo 'int main(void) {'
            echo '    signal(SIGINT, stop);'
            echo '    if (write(1, transcript, sizeof transcript) != sizeof transcript) return 1;'
            echo '    char byte;'
            echo '    while (read(0, &byte, 1) > 0) {}'
            echo '    return 0;'
            echo '}'
        else
            echo 'int main(void) { return write(1, transcript, sizeof transcript) != sizeof transcript; }'
        fi
    } >"$work/$end.floor.c"
    "$compiler" -O2 -static -o "$made/$end.floor" "$work/$end.floor.c"
done
"$compiler" -O2 -o "$made/dynamic_floor" "$work/normal.floor.c"
{
    echo 'static const unsigned char transcript[] = {'
    bytes_of "$work/normal.transcript.0"
    echo '};'
    cat <<'C'
static long call3(long number, long a, long b, long c) {
    long result;
#if defined(__x86_64__)
    register long r0 __asm__("rax") = number;
    __asm__ volatile("syscall" : "=a"(result) : "0"(r0), "D"(a), "S"(b), "d"(c)
                     : "rcx", "r11", "memory");
#elif defined(__aarch64__)
    register long x8 __asm__("x8") = number;
    register long x0 __asm__("x0") = a;
    register long x1 __asm__("x1") = b;
    register long x2 __asm__("x2") = c;
    __asm__ volatile("svc 0" : "+r"(x0) : "r"(x8), "r"(x1), "r"(x2) : "memory");
    result = x0;
#else
#error "no system call sequence for this processor"
#endif
    return result;
}
#if defined(__x86_64__)
enum { call_write = 1, call_exit_group = 231 };
#else
enum { call_write = 64, call_exit_group = 94 };
#endif
void _start(void) {
    const long wrote = call3(call_write, 1, (long)transcript, sizeof transcript);
    call3(call_exit_group, wrote != (long)sizeof transcript, 0, 0);
    for (;;) {}
}
C
} >"$work/raw_floor.c"
"$compiler" -O2 -static -nostdlib -fno-stack-protector -o "$made/raw_floor" "$work/raw_floor.c"
# Into the fresh folder the same way as the program.
cp "$made"/* "$run/"
for floor in "$run/normal.floor" "$run/dynamic_floor" "$run/raw_floor"; do
    timer 1 normal "$work/check" "$floor" >/dev/null
    cmp -s "$work/check.0" "$work/normal.transcript.0" ||
        { echo "$floor prints other bytes" >&2; exit 1; }
done

median_ratio() { # file column base-column: the median over the rounds of column / base-column
    awk -v c="$2" -v b="$3" '{ print $c / $b }' "$1" | sort -g |
        awk '{ r[NR] = $1 } END { printf "%.3f", NR % 2 ? r[(NR + 1) / 2] : (r[NR / 2] + r[NR / 2 + 1]) / 2 }'
}
median_us() { # file column: the median wall time of that column in microseconds
    awk -v c="$1" '{ print $c / 1000 }' "$2" | sort -g |
        awk '{ r[NR] = $1 } END { printf "%.0f", NR % 2 ? r[(NR + 1) / 2] : (r[NR / 2] + r[NR / 2 + 1]) / 2 }'
}

# Warm-up, then the paired rounds: the first listing with every floor, each other end with its own.
timer 20 normal "$work/warm" "$run/normal.floor" "$program" "87=F $program" >/dev/null
timer "$rounds" normal "$work/normal.timed" "$run/normal.floor" "$program" "87=F $program" \
    "$run/dynamic_floor" "$run/raw_floor" >"$work/normal.times"
for end in error input break; do
    timer ${by_break[$end]} "$end_rounds" "$end" "$work/$end.timed" "$run/$end.floor" "$program" \
        "87=F $program" >"$work/$end.times"
done

t="$work/normal.times"
printf '\nwall clock, median of %d paired rounds, first worked example:\n' "$rounds"
printf '  octaloop / static one-write floor: x87 %s, software (87=F) %s\n' \
    "$(median_ratio "$t" 2 1)" "$(median_ratio "$t" 3 1)"
printf '  median times (us): static floor %s, x87 %s, software %s, dynamic floor %s, no-libc floor %s\n' \
    "$(median_us 1 "$t")" "$(median_us 2 "$t")" "$(median_us 3 "$t")" "$(median_us 4 "$t")" \
    "$(median_us 5 "$t")"
printf '  floors / static floor: dynamic %s, no-libc %s\n' "$(median_ratio "$t" 4 1)" \
    "$(median_ratio "$t" 5 1)"
printf 'the other ends, each / its own static floor, median of %d paired rounds:\n' "$end_rounds"
for end in error input break; do
    t="$work/$end.times"
    printf '  %-30s x87 %s, software %s (floor %s us)\n' "${title[$end]}:" \
        "$(median_ratio "$t" 2 1)" "$(median_ratio "$t" 3 1)" "$(median_us 1 "$t")"
done
printf 'peak resident set (KiB), first listing: static floor %s, x87 %s, software %s, dynamic floor %s, no-libc floor %s\n' \
    "$(cat "$work/normal.timed.0.peak")" "$(cat "$work/normal.timed.1.peak")" \
    "$(cat "$work/normal.timed.2.peak")" "$(cat "$work/normal.timed.3.peak")" \
    "$(cat "$work/normal.timed.4.peak")"

printf 'minor page faults, fewest of any round: static floor %s, x87 %s, software %s, dynamic floor %s, no-libc floor %s\n' \
    "$(cat "$work/normal.timed.0.faults")" "$(cat "$work/normal.timed.1.faults")" \
    "$(cat "$work/normal.timed.2.faults")" "$(cat "$work/normal.timed.3.faults")" \
    "$(cat "$work/normal.timed.4.faults")"

if command -v valgrind >/dev/null; then
    valgrind=$(command -v valgrind)
    instructions() { # end [87f] program: user-space instructions of one run
        local end=$1 wrap=() children=()
        if [ "$2" = 87f ]; then wrap=("$work/with87f"); children=(--trace-children=yes); fi
        local file="$work/callgrind.out"
        rm -f "$file"
        timer ${by_break[$end]} 1 "$end" "$work/cg" \
            "$valgrind -q --tool=callgrind ${children[*]} --callgrind-out-file=$file ${wrap[*]} $3" \
            >/dev/null 2>"$work/callgrind.log" || { cat "$work/callgrind.log" >&2; exit 1; }
        awk '$1 == "summary:" { print $2 }' "$file"
    }
    printf '\nuser-space instructions of one run (callgrind):\n'
    printf '  floors, first listing: static %s, dynamic %s, no-libc %s\n' \
        "$(instructions normal - "$run/normal.floor")" "$(instructions normal - "$run/dynamic_floor")" \
        "$(instructions normal - "$run/raw_floor")"
    for end in "${ends[@]}"; do
        printf '  %-30s x87 %s, software %s, its static floor %s\n' "${title[$end]}:" \
            "$(instructions "$end" - "$program")" "$(instructions "$end" 87f "$program")" \
            "$(instructions "$end" - "$run/$end.floor")"
    done
else
    printf '\ninstructions: valgrind is not installed (apt-get install valgrind)\n'
fi

if command -v strace >/dev/null; then
    calls() { # environment assignments... -- program: the system calls of one piped first listing
        local assignments=()
        while [ "$1" != -- ]; do assignments+=("$1"); shift; done
        env "${assignments[@]}" strace -f -c -o "$work/strace" "$2" <"$work/normal.answers" |
            cat >/dev/null
        awk '$NF == "total" { total = $4 } $1 ~ /^[0-9.]+$/ && NF >= 5 && $NF != "total" { names = names " " $NF "=" $4 }
            END { print total " (" substr(names, 2) ")" }' "$work/strace"
    }
    # env and strace are outside the count: strace counts the traced program from its exec on.
    printf '\nsystem calls of one piped first listing:\n'
    printf '  x87 %s\n  software %s\n  static floor %s\n' "$(calls -u 87 -- "$program")" \
        "$(calls 87=F -- "$program")" "$(calls -u 87 -- "$run/normal.floor")"
else
    printf '\nsystem calls: strace is not installed (apt-get install strace)\n'
fi

# 16 MB of junk without a line end: every byte value but LF and CR, in a fixed pseudo-random order.
python3 - "$work/junk.answers" <<'PY'
import random, sys
rng = random.Random(11)
data = bytes(b for b in rng.randbytes(17 << 20) if b not in (10, 13))[: 16 << 20]
open(sys.argv[1], "wb").write(data)
PY
cp /bin/cat "$run/cat"
timer 3 junk "$work/junk.timed" "$program" "$run/cat" >"$work/junk.times"
printf '\n16 MB of junk without a line end, median of 3: octaloop %s s (cat %s s), peak resident set %s KiB\n' \
    "$(median_us 1 "$work/junk.times" | awk '{ printf "%.3f", $1 / 1e6 }')" \
    "$(median_us 2 "$work/junk.times" | awk '{ printf "%.3f", $1 / 1e6 }')" \
    "$(cat "$work/junk.timed.0.peak")"
echo "load average $(cut -d' ' -f1-3 /proc/loadavg) at the end"
