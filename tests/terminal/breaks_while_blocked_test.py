#!/usr/bin/env python3
"""A break ends the run within moments even where the program is held up: its output a full pipe
whose reader has stalled, or no file descriptor to spare (`ulimit -n 3`). SIGTERM, SIGINT and
SIGHUP from outside, and the break key typed on the terminal the program reads, each end the run
with status 0 and leave the terminal's modes as they were found.

Usage: breaks_while_blocked_test.py PATH_TO_OCTALOOP [--sanitized]
The program is started directly, its terminal a pseudo-terminal of the test's own. A sanitized
build's run-times need two descriptors of their own (the loader opens the shared run-time, the
sanitizer one more at its first check): there the limit is 5, so in that build the case shows
only that a tight limit does no harm; the plain build shows `ulimit -n 3` itself.
"""
import fcntl
import os
import pty
import resource
import signal
import subprocess
import sys
import termios
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import polling  # noqa: E402
import unittest_main  # noqa: E402

PROGRAM = None
DESCRIPTORS = 3  # the standard ones only (`ulimit -n 3`)
# A break must end the run this soon; a program held up until the reader drains never does.
PROMPTLY_SECONDS = 2.0
BREAK_SIGNALS = (signal.SIGTERM, signal.SIGINT, signal.SIGHUP)
ANSWERS = b"2\n14\n0.75\n100\n"


def full_pipe():
    """A pipe of one page that is full already: the first write to it blocks until its reader,
    which never reads, drains it. Gives (read end, write end)."""
    read_end, write_end = os.pipe()
    fcntl.fcntl(write_end, fcntl.F_SETPIPE_SZ, 4096)
    os.set_blocking(write_end, False)
    try:
        while True:
            os.write(write_end, b"x" * 4096)
    except BlockingIOError:
        pass
    os.set_blocking(write_end, True)
    return read_end, write_end


def blocked_in(pid, what):
    """Whether the process is asleep in the kernel (state S), in the call named by `what`
    (the wchan, as /proc shows it), which tells that it is held up where the test wants it."""
    try:
        with open("/proc/%d/wchan" % pid) as f:
            wchan = f.read()
        with open("/proc/%d/stat" % pid) as f:
            state = f.read().rsplit(")", 1)[1].split()[0]
    except FileNotFoundError:
        return False
    return state == "S" and any(name in wchan for name in what)


class a_break_while_held_up(unittest.TestCase):
    def start(self, stdin, stdout, limit_descriptors=False, **options):
        def tighten():
            if limit_descriptors:
                resource.setrlimit(resource.RLIMIT_NOFILE, (DESCRIPTORS, DESCRIPTORS))
        proc = subprocess.Popen([PROGRAM], stdin=stdin, stdout=stdout, preexec_fn=tighten,
                                env={k: v for k, v in os.environ.items() if k != "87"} | {
                                    "TERM": "xterm"}, **options)
        self.addCleanup(lambda: proc.poll() is None and proc.kill())
        return proc

    def assert_ends_promptly(self, proc, make_the_break):
        make_the_break()
        sent = time.monotonic()
        status = proc.wait(timeout=30)
        self.assertLess(time.monotonic() - sent, PROMPTLY_SECONDS)
        self.assertEqual(status, 0)

    def test_a_break_signal_while_the_output_is_a_stalled_full_pipe(self):
        for number in BREAK_SIGNALS:
            with self.subTest(signal=number.name):
                read_end, write_end = full_pipe()
                proc = self.start(subprocess.PIPE, write_end)
                os.close(write_end)
                proc.stdin.write(ANSWERS)
                proc.stdin.close()
                polling.wait_for(lambda: blocked_in(proc.pid, ("pipe_write", "poll")),
                                 "the program to wait on its output", 10)
                self.assert_ends_promptly(proc, lambda: proc.send_signal(number))
                os.close(read_end)

    def test_a_break_signal_with_no_descriptor_to_spare(self):
        # The input a pipe that stays open and empty: the program waits at its first question.
        for number in BREAK_SIGNALS:
            with self.subTest(signal=number.name):
                proc = self.start(subprocess.PIPE, subprocess.DEVNULL, limit_descriptors=True)
                polling.wait_for(lambda: blocked_in(proc.pid, ("poll",)),
                                 "the program to wait for a key", 10)
                self.assert_ends_promptly(proc, lambda: proc.send_signal(number))
                proc.stdin.close()

    def start_on_a_terminal_into_a_full_pipe(self, typed):
        """The keys come from a terminal, the output goes to a pipe that nobody reads; `typed`
        is typed once the program has taken the terminal, and the program then waits on its
        output. Gives the process, the master and the slave."""
        master, slave = pty.openpty()
        self.addCleanup(os.close, master)
        self.addCleanup(os.close, slave)
        modes_before = termios.tcgetattr(slave)
        self.addCleanup(lambda: self.assertEqual(termios.tcgetattr(slave), modes_before))
        read_end, write_end = full_pipe()
        self.addCleanup(os.close, read_end)
        proc = self.start(slave, write_end)
        os.close(write_end)
        # Taken for the run: the terminal is in raw mode, so the answers are typed as on a
        # keyboard, Enter as CR.
        polling.wait_for(lambda: not termios.tcgetattr(slave)[3] & termios.ICANON,
                         "the program to take the terminal", 10)
        os.write(master, typed)
        polling.wait_for(lambda: blocked_in(proc.pid, ("poll",)),
                         "the program to wait on its output", 10)
        return proc, master, slave

    def test_the_break_key_while_the_output_is_a_stalled_full_pipe(self):
        # Three answers: the program still reads the terminal, and sees the break key at once.
        three = ANSWERS.replace(b"\n", b"\r").split(b"\r", 3)
        proc, master, _ = self.start_on_a_terminal_into_a_full_pipe(b"\r".join(three[:3]) + b"\r")
        self.assert_ends_promptly(proc, lambda: os.write(master, b"\x1c"))

    def test_after_the_last_answer_only_a_signal_breaks_and_the_key_stays_typed(self):
        # After the fourth Enter the terminal is read no more: the break key typed then is left
        # for the next reader, and a break signal ends the run.
        proc, master, slave = self.start_on_a_terminal_into_a_full_pipe(
            ANSWERS.replace(b"\n", b"\r"))
        os.write(master, b"\x1c")
        time.sleep(0.3)
        self.assertIsNone(proc.poll(), "the break key typed after the last answer was read")
        self.assert_ends_promptly(proc, lambda: proc.send_signal(signal.SIGINT))
        os.set_blocking(slave, False)
        self.assertEqual(os.read(slave, 64), b"\x1c")


if __name__ == "__main__":
    PROGRAM = os.path.abspath(sys.argv.pop(1))
    if "--sanitized" in sys.argv:
        sys.argv.remove("--sanitized")
        DESCRIPTORS = 5
    unittest_main.main()
