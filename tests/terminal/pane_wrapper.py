#!/usr/bin/env python3
"""Runs one program in a tmux pane the way an interactive shell runs a foreground job.

Usage: pane_wrapper.py OUTDIR [--ignore SIGNAME]... [--env NAME=VALUE]... -- PROGRAM

The program gets a process group of its own that owns the terminal, with this wrapper as its
parent in the same session, so that a suspend really stops it (the system does not stop a process
group without such a parent). A plain `sh -c` would leave the program in an orphaned group.

Written to OUTDIR, each file made whole at once (written aside, then renamed):
  stty_before  `stty -g` of the pane's terminal before the start
  pid          the program's process id, once it runs
  stty_after   `stty -g` after it has ended
  pending      how many typed bytes the program left in the terminal's input
  status       "exit N" or "signal N", written last
Then the wrapper waits, writing nothing, so the pane keeps showing what the program left.
"""
import fcntl
import os
import signal
import struct
import subprocess
import sys
import termios


def write_whole(outdir, name, text):
    aside = os.path.join(outdir, name + ".part")
    with open(aside, "w") as f:
        f.write(text)
    os.rename(aside, os.path.join(outdir, name))


def stty_g():
    return subprocess.run(["stty", "-g"], stdin=0, capture_output=True, text=True).stdout.strip()


def bytes_waiting(fd):
    return struct.unpack("i", fcntl.ioctl(fd, termios.FIONREAD, b"\0\0\0\0"))[0]


def main():
    args = sys.argv[1:]
    outdir = args.pop(0)
    ignored, env_changes = [], {}
    while args[0] != "--":
        option, value = args.pop(0), args.pop(0)
        if option == "--ignore":
            ignored.append(getattr(signal, value))
        elif option == "--env":
            name, _, setting = value.partition("=")
            env_changes[name] = setting
    program = args[1]

    env = dict(os.environ)
    for name in ("87", "CGASNOWCHK"):
        env.pop(name, None)
    env.update(env_changes)

    write_whole(outdir, "stty_before", stty_g())
    pid = os.fork()
    if pid == 0:
        os.setpgid(0, 0)
        signal.signal(signal.SIGTTOU, signal.SIG_IGN)
        os.tcsetpgrp(0, os.getpgrp())
        # As a shell would start it: default actions, except what the test asks to ignore.
        for number in (signal.SIGTTOU, signal.SIGPIPE, signal.SIGXFSZ, signal.SIGINT):
            signal.signal(number, signal.SIG_DFL)
        for number in ignored:
            signal.signal(number, signal.SIG_IGN)
        os.execve(program, [program], env)
    try:
        os.setpgid(pid, pid)
    except OSError:
        pass  # the child has done it already (or has exec'd)
    write_whole(outdir, "pid", str(pid))

    _, status = os.waitpid(pid, 0)  # stops are not reported: only the end
    signal.signal(signal.SIGTTOU, signal.SIG_IGN)
    os.tcsetpgrp(0, os.getpgrp())
    write_whole(outdir, "stty_after", stty_g())
    write_whole(outdir, "pending", str(bytes_waiting(0)))
    if os.WIFSIGNALED(status):
        write_whole(outdir, "status", "signal %d" % os.WTERMSIG(status))
    else:
        write_whole(outdir, "status", "exit %d" % os.WEXITSTATUS(status))
    while True:
        signal.pause()


if __name__ == "__main__":
    main()
