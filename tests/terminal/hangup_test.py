#!/usr/bin/env python3
"""A hangup is the terminal's reader going away, not a failed write: closing the terminal (its
master) while the program waits at a question, or while it is stopped, ends the run with status
0 and nothing on standard error, as SIGHUP does. The program leads a session of its own whose
controlling terminal the pseudo-terminal is, so the hangup reaches it as it reaches a job of a
shell whose window closed: SIGHUP (and SIGCONT), then EIO for every write and the end of the
input for every read. Under nohup no SIGHUP comes, and the end of the input alone tells that
the terminal went away. (An EIO with neither is a failure, told: fd_sink_test.)

Usage: hangup_test.py PATH_TO_OCTALOOP
"""
import os
import select
import signal
import sys
import time
import unittest

import pty_run

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import polling  # noqa: E402
from dialogue_texts import PROMPTS  # noqa: E402
import unittest_main  # noqa: E402

PROGRAM = None
PROMPTLY_SECONDS = 3.0
FIRST_PROMPT = PROMPTS[0].encode()


def read_until(master, wanted, timeout=10):
    """What the terminal shows until `wanted` has come (the program's queries go unanswered)."""
    shown = b""
    deadline = time.monotonic() + timeout
    while wanted not in shown:
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([master], [], [], left)[0]:
            raise AssertionError("timed out waiting for %r in %r" % (wanted, shown))
        shown += os.read(master, 4096)
    return shown


def stopped(pid):
    with open("/proc/%d/stat" % pid) as f:
        return f.read().rsplit(")", 1)[1].split()[0] == "T"


class a_terminal_that_goes_away(unittest.TestCase):
    def run_until_gone(self, stop_first=False, hangup_ignored=False):
        master, slave = pty_run.open_terminal()
        proc = pty_run.start(PROGRAM, slave, session=True, hangup_ignored=hangup_ignored)
        os.close(slave)
        self.addCleanup(lambda: proc.poll() is None and proc.kill())
        read_until(master, FIRST_PROMPT)
        if stop_first:
            proc.send_signal(signal.SIGSTOP)
            polling.wait_for(lambda: stopped(proc.pid), "the program to stop", 10)
        os.close(master)
        status, seconds, error = pty_run.end_of(proc, 10)
        self.assertLess(seconds, PROMPTLY_SECONDS)
        return status, error

    def test_a_hangup_is_a_quiet_end(self):
        for case in ({"stop_first": False}, {"stop_first": True}, {"hangup_ignored": True}):
            with self.subTest(**case):
                self.assertEqual(self.run_until_gone(**case), (0, b""))


if __name__ == "__main__":
    PROGRAM, _ = pty_run.program_from_the_command_line()
    unittest_main.main()
