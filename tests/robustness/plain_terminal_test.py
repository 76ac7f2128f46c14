#!/usr/bin/env python3
"""The real program on a pseudo-terminal whose type cannot take escape sequences.

Usage: plain_terminal_test.py PATH_TO_OCTALOOP [--sanitized]

Standard input and output are the slave side of a pseudo-terminal; the test types each answer
(ending it with CR, as a terminal's Enter key does) once its question shows. With TERM=dumb,
TERM empty or TERM unset the program must write to the terminal as to a pipe: not one ESC byte,
and the same rows as a piped run with the same answers (the terminal turns each "\\n" into
"\\r\\n"). With TERM=xterm on the same terminal escape sequences do appear, which shows that the
test can tell the two apart.
"""
import fcntl
import os
import pty
import re
import select
import struct
import subprocess
import sys
import tempfile
import termios
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from dialogue_texts import FIRST_EXAMPLE, PROMPTS, result_rows  # noqa: E402
import unittest_main  # noqa: E402

PROGRAM = None
SANITIZED = False

ANSWERS = FIRST_EXAMPLE[0]
LAST_ROW = result_rows(FIRST_EXAMPLE[1])[-1]

# CSI sequences ("ESC [", parameters, one final byte) and the two-byte escapes.
ESCAPE_SEQUENCE = re.compile(rb"\x1b\[[0-?]*[ -/]*[@-~]|\x1b[@-Z\\-_]")


def time_limit():
    return 120 if SANITIZED else 30


def environment(term):
    env = dict(os.environ)  # an inherited 87=F runs the same cases on the software path
    env.pop("TERM", None)
    if term is not None:
        env["TERM"] = term
    return env


def visible(raw):
    """What a reader sees of the bytes: escape sequences and carriage returns taken out."""
    return ESCAPE_SEQUENCE.sub(b"", raw).replace(b"\r", b"")


def run_on_terminal(term):
    """Runs the program on a fresh 80 x 25 pseudo-terminal, typing each answer after its question
    shows. Gives (exit status, every byte the program wrote to the terminal, its standard
    error)."""
    master, slave = pty.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    errors = tempfile.TemporaryFile()
    proc = subprocess.Popen([PROGRAM], stdin=slave, stdout=slave, stderr=errors,
                            env=environment(term), start_new_session=True)
    os.close(slave)
    written = bytearray()
    deadline = time.monotonic() + time_limit()
    pending = list(zip(PROMPTS, ANSWERS))
    try:
        while True:
            if pending and pending[0][0].encode() in visible(bytes(written)).split(b"\n")[-1]:
                os.write(master, pending.pop(0)[1].encode() + b"\r")
            left = deadline - time.monotonic()
            if left <= 0:
                raise AssertionError("no end within %d s; written so far: %r"
                                     % (time_limit(), bytes(written[-300:])))
            ready, _, _ = select.select([master], [], [], left)
            if not ready:
                continue
            try:
                chunk = os.read(master, 65536)
            except OSError:  # EIO: every slave descriptor is closed, the program has ended
                break
            if not chunk:
                break
            written += chunk
        status = proc.wait(max(1.0, deadline - time.monotonic()))
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
        os.close(master)
    errors.seek(0)
    error_bytes = errors.read()
    errors.close()
    return status, bytes(written), error_bytes


def run_piped():
    done = subprocess.run([PROGRAM], input="".join(a + "\n" for a in ANSWERS).encode(),
                          stdout=subprocess.PIPE, env=environment(None), timeout=time_limit())
    return done.stdout


class plain_terminal(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.piped = run_piped()
        assert cls.piped.endswith(LAST_ROW.encode() + b"\n"), "the piped run did not finish"

    def check_written_as_to_a_pipe(self, term):
        status, written, errors = run_on_terminal(term)
        self.assertEqual(status, 0)
        self.assertEqual(errors, b"")
        self.assertNotIn(b"\x1b", written, "an escape sequence on a %r terminal" % term)
        # The terminal's output processing makes each line end "\r\n"; nothing else may differ.
        self.assertEqual(written.replace(b"\r\n", b"\n"), self.piped)

    def test_dumb_terminal(self):
        self.check_written_as_to_a_pipe("dumb")

    def test_empty_terminal_type(self):
        self.check_written_as_to_a_pipe("")

    def test_terminal_type_unset(self):
        self.check_written_as_to_a_pipe(None)

    def test_a_terminal_that_takes_escape_sequences_gets_them(self):
        status, written, errors = run_on_terminal("xterm")
        self.assertEqual(status, 0)
        self.assertEqual(errors, b"")
        self.assertIn(b"\x1b", written)
        self.assertIn(LAST_ROW.encode(), visible(written))


if __name__ == "__main__":
    args = sys.argv[1:]
    SANITIZED = "--sanitized" in args
    args = [a for a in args if a != "--sanitized"]
    PROGRAM = os.path.abspath(args.pop(0))
    unittest_main.main(args)
