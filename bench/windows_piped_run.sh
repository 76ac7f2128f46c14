#!/usr/bin/env bash
# A piped run of the Windows program under wine against the floor of any Windows program that
# prints the same bytes: a static mingw-w64 C program that writes the first worked example's
# transcript with one WriteFile, generated here from the program's own output. Both are copied
# with cp into one fresh folder and started the same way (wine, with the answers on standard
# input and the output to a pipe) in rounds that run each once, in an order shuffled each round;
# the figure is the median of the per-round ratios. wine's own start-up is most of both, so the
# ratio is for the record, not a floor the program can reach on Windows.
#
# Usage: bench/windows_piped_run.sh path/to/octaloop.exe [rounds]   (default 100 rounds)
#   The wine prefix is WINEPREFIX's; a persistent server (wineserver -p) is started for it.
set -euo pipefail
program=$(realpath "${1:?usage: bench/windows_piped_run.sh path/to/octaloop.exe [rounds]}")
rounds=${2:-100}
case "$(file -b "$program")" in
*PE32+*) compiler=x86_64-w64-mingw32-gcc-posix ;;
*PE32*) compiler=i686-w64-mingw32-gcc-posix ;;
*)
    echo "$program is no Windows program" >&2
    exit 1
    ;;
esac
export WINEDEBUG=-all
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
wineserver -p || true

printf '2\n14\n0.75\n100\n' >"$work/answers"
wine "$program" <"$work/answers" >"$work/transcript"
python3 - "$work/transcript" >"$work/floor.c" <<'PYTHON'
import sys
data = open(sys.argv[1], "rb").read()
body = ",".join(str(b) for b in data)
print("#include <windows.h>")
print("static const char transcript[] = {%s};" % body)
print("int main(void) {")
print("    DWORD written;")
print("    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), transcript, sizeof transcript, &written, 0);")
print("    return 0;")
print("}")
PYTHON
"$compiler" -O2 -static -o "$work/built-floor.exe" "$work/floor.c"
mkdir "$work/run"
cp "$program" "$work/run/octaloop.exe"
cp "$work/built-floor.exe" "$work/run/floor.exe"
wine "$work/run/floor.exe" </dev/null | cmp - "$work/transcript"

python3 - "$work/run" "$work/answers" "$rounds" <<'PYTHON'
import random, statistics, subprocess, sys, time
folder, answers, rounds = sys.argv[1], sys.argv[2], int(sys.argv[3])
commands = {"octaloop": ["wine", folder + "/octaloop.exe"], "floor": ["wine", folder + "/floor.exe"]}
def once(command):
    with open(answers, "rb") as given:
        start = time.perf_counter()
        done = subprocess.run(command, stdin=given, stdout=subprocess.PIPE)
        elapsed = time.perf_counter() - start
    assert done.returncode == 0
    return elapsed
for name in commands:  # warm-up
    once(commands[name])
ratios, times = [], {name: [] for name in commands}
for _ in range(rounds):
    order = list(commands)
    random.shuffle(order)
    measured = {name: once(commands[name]) for name in order}
    for name, seconds in measured.items():
        times[name].append(seconds)
    ratios.append(measured["octaloop"] / measured["floor"])
for name, values in times.items():
    print("%-9s median %.1f ms" % (name, 1000 * statistics.median(values)))
print("piped run under wine against the one-WriteFile floor: median ratio %.3f over %d rounds"
      % (statistics.median(ratios), rounds))
PYTHON
