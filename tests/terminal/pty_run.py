"""The program started directly on a pseudo-terminal of the test's own, for the tests of what
signals and a terminal that stops reading do to a run: the terminal made, its output filled,
the program started on it (with few descriptors, or as the leader of a session whose controlling
terminal it is), and what the run left behind."""
import fcntl
import os
import pty
import resource
import signal
import struct
import subprocess
import sys
import termios
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import polling  # noqa: E402

ANSWERS = b"2\r14\r0.75\r100\r"


def open_terminal(columns=80, rows=24):
    """A new pseudo-terminal of that size: (master, slave)."""
    master, slave = pty.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))
    return master, slave


def fill_output(slave):
    """Writes to the terminal until its output takes nothing more (its master is never read), so
    that the program's next write blocks. Through an open file of its own: the program's stays
    blocking, as a shell leaves it."""
    fd = os.open(os.ttyname(slave), os.O_WRONLY | os.O_NONBLOCK | os.O_NOCTTY)
    try:
        while True:
            os.write(fd, b"x" * 4096)
    except BlockingIOError:
        pass
    finally:
        os.close(fd)


def start(program, slave, descriptors=None, session=False, hangup_ignored=False):
    """The program on the terminal (standard input and output), its standard error a pipe.
    `descriptors`: the limit on open files (`ulimit -n`). `session`: it leads a session of its own
    whose controlling terminal this one is, so that a hangup of the terminal reaches it.
    `hangup_ignored`: it starts with SIGHUP ignored, as under nohup."""
    def prepare():
        if hangup_ignored:
            signal.signal(signal.SIGHUP, signal.SIG_IGN)
        if session:
            os.setsid()
            fcntl.ioctl(0, termios.TIOCSCTTY, 0)
        if descriptors:
            resource.setrlimit(resource.RLIMIT_NOFILE, (descriptors, descriptors))
    environment = {k: v for k, v in os.environ.items() if k != "87"} | {"TERM": "xterm"}
    return subprocess.Popen([program], stdin=slave, stdout=slave, stderr=subprocess.PIPE,
                            preexec_fn=prepare, env=environment)


def raw(slave):
    return not termios.tcgetattr(slave)[3] & termios.ICANON


def wait_until_taken(slave, proc, timeout=10):
    """Returns once the program has put the terminal in raw mode (its handlers are in by then)."""
    polling.wait_for(lambda: raw(slave) or proc.poll() is not None,
                     "the program to take the terminal", timeout)


def end_of(proc, timeout):
    """(exit status, seconds it took, standard error) of the run, or (None, timeout, b"") when it
    did not end in time: then it is killed."""
    began = time.monotonic()
    try:
        status = proc.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
        proc.stderr.close()
        return None, timeout, b""
    error = proc.stderr.read()
    proc.stderr.close()
    return status, time.monotonic() - began, error


def program_from_the_command_line():
    """The program named first on the command line, and whether `--sanitized` follows (a
    sanitized build's run-times need descriptors and signals of their own); both are taken off
    the command line, which the test runner then reads."""
    program = os.path.abspath(sys.argv.pop(1))
    sanitized = "--sanitized" in sys.argv
    if sanitized:
        sys.argv.remove("--sanitized")
    return program, sanitized
