#!/usr/bin/env python3
"""What the shell gets after the program, byte for byte: keys typed or pasted beyond the last
answer, and the terminal's answers to the start-up queries when they come late; and what a long
paste into a question costs, now that a terminal is read one byte at a time.

Usage: keys_for_the_shell_test.py PATH_TO_OCTALOOP
The program runs in bash on a pseudo-terminal of the test's own, its controlling terminal, with
the test as the terminal emulator: it types on the master side and answers the queries, or not,
as a terminal over a slow link would. After the program, bash reads the terminal line by line
with `read` and writes what it got to a file, which is compared with what was typed for it.
"""
import fcntl
import os
import pty
import subprocess
import sys
import tempfile
import termios
import threading
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import polling  # noqa: E402
import unittest_main  # noqa: E402

PROGRAM = None
ANSWERS = b"2\r14\r0.75\r100\r"
QUERIES = b"\x1b[6n\x1b[?25$p\x1b[?7$p\x1b[c"
# What xterm answers to them, the cursor at the start of row 25.
XTERM_ANSWERS = b"\x1b[25;1R\x1b[?25;1$y\x1b[?7;1$y\x1b[?62;22c"
# The last result row of the first worked example: the run's end is near.
LAST_ROW = b"Capacitor Voltage"


def shell_lines(count):
    """`count` lines of `echo Lnnnn`, each 11 bytes with its LF, as a paste carries them."""
    return b"".join(b"echo L%04d\n" % n for n in range(count))


class terminal_session:
    """bash on a fresh pseudo-terminal: runs the program, then reads `lines` lines into a file.
    The master side is read all the time (as an emulator does, so output never blocks) into
    `output`."""

    def __init__(self, test, lines):
        self.master, slave = pty.openpty()
        test.addCleanup(os.close, self.master)
        fcntl.ioctl(slave, termios.TIOCSWINSZ, b"\x19\x00\x50\x00\x00\x00\x00\x00")  # 25x80
        work = tempfile.TemporaryDirectory()
        test.addCleanup(work.cleanup)
        self.received = os.path.join(work.name, "received")
        script = ('"$0"; for i in $(seq %d); do IFS= read -t 3 -r line || break; '
                  'printf "%%s\\n" "$line"; done > "$1"' % lines)

        def controlling_terminal():
            fcntl.ioctl(0, termios.TIOCSCTTY, 0)

        self.proc = subprocess.Popen(
            ["bash", "--norc", "--noprofile", "-c", script, PROGRAM, self.received],
            stdin=slave, stdout=slave, stderr=slave, start_new_session=True,
            preexec_fn=controlling_terminal,
            env={k: v for k, v in os.environ.items() if k != "87"} | {"TERM": "xterm"})
        os.close(slave)
        test.addCleanup(lambda: self.proc.poll() is None and self.proc.kill())
        self.output = b""
        self.lock = threading.Lock()
        self.reader = threading.Thread(target=self.read_output, daemon=True)
        self.reader.start()

    def read_output(self):
        while True:
            try:
                got = os.read(self.master, 4096)
            except OSError:
                return
            if not got:
                return
            with self.lock:
                self.output += got

    def shown(self):
        with self.lock:
            return self.output

    def wait_for_output(self, what, timeout=10):
        polling.wait_for(lambda: what in self.shown(), "%r on the terminal" % what, timeout)
        return time.monotonic()

    def type(self, keys):
        """Types `keys` as one paste; a terminal delivers it as fast as the kernel takes it."""
        view = memoryview(keys)
        while view:
            written = os.write(self.master, view)
            view = view[written:]

    def result(self, timeout=30):
        """The exit status of bash and what its read loop got."""
        status = self.proc.wait(timeout=timeout)
        with open(self.received, "rb") as f:
            return status, f.read()


class keys_for_the_shell(unittest.TestCase):
    def test_a_paste_after_the_four_answers_reaches_the_shell_whole_and_in_order(self):
        # 4,400 bytes, more than the kernel's input queue holds, pasted with the answers. The
        # queries get no answer (a terminal such as expect's), so the paste comes first.
        paste = shell_lines(400)
        session = terminal_session(self, 400)
        session.wait_for_output(QUERIES)
        session.type(ANSWERS + paste)
        status, received = session.result()
        self.assertEqual(status, 0)
        self.assertEqual(received, paste)

    def test_commands_typed_during_the_listing_reach_the_shell_in_order(self):
        # A terminal that answers at once, as xterm does: nothing is owed at the end, and
        # whatever comes after the last answer's Enter stays unread.
        commands = b"cd box\npwd > where.txt\n"
        session = terminal_session(self, 2)
        session.wait_for_output(QUERIES)
        session.type(XTERM_ANSWERS)
        session.type(ANSWERS)
        session.type(commands)
        status, received = session.result()
        self.assertEqual(status, 0)
        self.assertEqual(received, commands)

    def test_late_answers_of_the_terminal_never_reach_the_shell(self):
        # The terminal answers 0.5 s after the queries (ssh, a slow emulator); the answers are
        # typed ahead after the 0.2 s the program waits at its start, and a command for the
        # shell after the terminal's answers.
        for delay in (0.3, 0.5, 0.9):
            with self.subTest(delay=delay):
                session = terminal_session(self, 1)
                asked = session.wait_for_output(QUERIES)
                time.sleep(0.25)
                session.type(ANSWERS)
                session.wait_for_output(LAST_ROW)
                time.sleep(max(0.0, asked + delay - time.monotonic()))
                session.type(XTERM_ANSWERS)
                time.sleep(0.05)
                session.type(b"echo after\n")
                status, received = session.result()
                self.assertEqual(status, 0)
                self.assertEqual(received, b"echo after\n")

    def test_a_terminal_that_never_answers_costs_one_second_at_most(self):
        # The end waits for the answers owed until one second after the queries, and no more.
        session = terminal_session(self, 0)
        asked = session.wait_for_output(QUERIES)
        session.type(ANSWERS)
        status, received = session.result()
        self.assertLess(time.monotonic() - asked, 1.5)
        self.assertEqual(status, 0)
        self.assertEqual(received, b"")

class a_paste_into_a_question(unittest.TestCase):
    def paste_seconds(self, size):
        """How long a paste of `size` bytes into the first question takes to be read: from the
        paste to the second question. The answer is 2 and blanks, of which it keeps 255."""
        session = terminal_session(self, 0)
        session.wait_for_output(QUERIES)
        session.type(XTERM_ANSWERS)
        session.wait_for_output(b"Feet -- ")
        started = time.monotonic()
        session.type(b"2" + b" " * (size - 1) + b"\r")
        ended = session.wait_for_output(b"MHz -- ", timeout=120)
        session.type(b"\x1c")
        self.assertEqual(session.result()[0], 0)
        return ended - started

    def test_takes_time_in_proportion_to_its_size(self):
        # One read per byte costs microseconds each: a megabyte takes seconds, not minutes. Eight
        # times the bytes take about eight times as long; a cost that grew with the square of
        # the size would take sixty-four times.
        small = self.paste_seconds(128 * 1024)
        large = self.paste_seconds(1024 * 1024)
        self.assertLess(large, 20 * max(small, 0.01), (small, large))

if __name__ == "__main__":
    PROGRAM = sys.argv.pop(1)
    unittest_main.main()
