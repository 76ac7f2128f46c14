#!/usr/bin/env python3
"""The real program started with standard input, output or error closed, as `octaloop <&-`, or
with a standard input that cannot be read.

Usage: closed_descriptors_test.py PATH_TO_OCTALOOP

A closed standard input reads as empty, so the run ends as with `< /dev/null`. A closed standard
output is a failed write: one line on standard error and status 74. A closed standard error
changes nothing else. An input that cannot be read (a directory, a descriptor open for writing
only) is a failure too, told the same way; the output is what an empty input gives. No descriptor the program makes may land on 0, 1 or 2 (a pipe of its own
read as the keys would hang the run): every case must end, and quickly.
"""
import subprocess
import sys
import unittest

PROGRAM = None
ANSWERS = b"2\n14\n0.75\n100\n"


def run(redirections, stdin_bytes=b""):
    """(status, stdout, stderr) of the program given `stdin_bytes` on a pipe, started by sh
    with `redirections` applied."""
    done = subprocess.run(
        ["sh", "-c", 'exec "$0" ' + redirections, PROGRAM], input=stdin_bytes,
        stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=20)
    return done.returncode, done.stdout, done.stderr


class closed_descriptors(unittest.TestCase):
    def test_a_closed_standard_input_ends_like_an_empty_one(self):
        empty = run("</dev/null")
        self.assertEqual(empty[0], 0)
        self.assertEqual(run("<&-"), empty)

    def test_a_closed_standard_output_is_a_failed_write(self):
        status, _, err = run(">&-", stdin_bytes=ANSWERS)
        self.assertEqual(status, 74)
        self.assertEqual(err, b"octaloop: cannot write the output: Bad file descriptor\n")

    def test_an_input_that_cannot_be_read_is_a_failed_read(self):
        _, shown, _ = run("</dev/null")
        for redirection, reason in (("</", b"Is a directory"),
                                    ("0>/dev/null", b"Bad file descriptor")):
            with self.subTest(redirection=redirection):
                self.assertEqual(run(redirection),
                                 (74, shown, b"octaloop: cannot read the input: " + reason + b"\n"))

    def test_a_closed_standard_error_changes_nothing_else(self):
        self.assertEqual(run("2>&-", stdin_bytes=ANSWERS)[:2], run("", stdin_bytes=ANSWERS)[:2])
        # The failure still gives its status, with nowhere to tell it.
        self.assertEqual(run("2>&- >/dev/full", stdin_bytes=ANSWERS)[0], 74)

    def test_all_three_closed_still_end(self):
        self.assertEqual(run("<&- >&- 2>&-")[0], 74)


if __name__ == "__main__":
    PROGRAM = sys.argv[1]
    unittest.main(argv=sys.argv[:1], verbosity=2)
