#!/usr/bin/env bash
# What the key wait costs and how fast a break ends it: octaloop waiting at its first question in
# a tmux pane, the processor time it uses over about 2 s of idle waiting (from /proc/PID/stat
# utime + stime, and the finer /proc/PID/schedstat), then the time from sending SIGINT to the
# process being gone (a pidfd becomes readable when it exits), over a few runs.
# Usage: bench/break_wait.sh [path/to/octaloop] [runs]
set -euo pipefail
program=$(realpath "${1:-build/octaloop}")
runs=${2:-5}
idle_seconds=2
command -v tmux >/dev/null || { echo "tmux is not installed" >&2; exit 1; }

socket="octaloop-bench-$$"
work=$(mktemp -d)
tmux_() { env -u TMUX tmux -L "$socket" -f /dev/null "$@"; }
socket_path="${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$socket" # a killed server leaves it behind
trap 'tmux_ kill-server 2>/dev/null || true; rm -f "$socket_path"; rm -rf "$work"' EXIT

# Starts one run in a new session; prints its pid once the first question is on the screen.
start_waiting() { # name
    local name=$1 pid_file="$work/$1.pid"
    tmux_ new-session -d -s "$name" -x 80 -y 25 \
        "sh -c 'echo \$\$ > $pid_file; exec $program'"
    for _ in $(seq 500); do # up to 10 s, in steps of 20 ms
        if [[ -s $pid_file ]] && tmux_ capture-pane -p -t "$name" | grep -q 'Feet -- ?'; then
            cat "$pid_file"
            return
        fi
        sleep 0.02
    done
    echo "octaloop did not reach its first question" >&2
    exit 1
}

cpu_ticks() { # pid: utime + stime in clock ticks
    awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$1/stat"
}
cpu_ns() { # pid: time on the processor in nanoseconds
    awk '{ print $1 }' "/proc/$1/schedstat"
}

# Sends SIGINT and waits, without polling, until the process has exited; prints microseconds.
break_latency_us() { # pid
    python3 - "$1" <<'PY'
import os, select, signal, sys, time
pid = int(sys.argv[1])
fd = os.pidfd_open(pid)
poller = select.poll()
poller.register(fd, select.POLLIN)
start = time.monotonic_ns()
os.kill(pid, signal.SIGINT)
if not poller.poll(10000):
    sys.exit("the break did not end octaloop within 10 s")
print((time.monotonic_ns() - start) // 1000)
PY
}

pid=$(start_waiting idle)
ticks_before=$(cpu_ticks "$pid")
ns_before=$(cpu_ns "$pid")
sleep "$idle_seconds"
ticks_after=$(cpu_ticks "$pid")
ns_after=$(cpu_ns "$pid")
tick_ms=$((1000 / $(getconf CLK_TCK)))
printf 'processor time over %d s waiting at the first question: %d ticks (%d ms), %d us on the processor\n' \
    "$idle_seconds" $((ticks_after - ticks_before)) $(((ticks_after - ticks_before) * tick_ms)) \
    $(((ns_after - ns_before) / 1000))
break_latency_us "$pid" >/dev/null

latencies=()
for ((i = 1; i <= runs; i++)); do
    pid=$(start_waiting "run$i")
    latencies+=("$(break_latency_us "$pid")")
done
sorted=$(printf '%s\n' "${latencies[@]}" | sort -n)
printf 'SIGINT to process gone, %d runs (us): %s\n' "$runs" "$(echo $sorted)"
printf 'median: %d us\n' "$(echo "$sorted" | sed -n "$(((runs + 1) / 2))p")"
