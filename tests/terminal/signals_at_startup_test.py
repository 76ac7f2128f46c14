#!/usr/bin/env python3
"""A break signal is never forgotten, not even one that comes while the program starts:
`timeout 0.1 octaloop` on a terminal that answers none of the start-up queries (so the program
waits its 0.2 seconds for them) returns at once, with SIGTERM, SIGINT or SIGHUP, sent at a random
moment of those first 0.2 seconds; 40 runs of each, several at a time. (The break key pressed
then is still forgotten: break_during_startup_test.)

Usage: signals_at_startup_test.py PATH_TO_OCTALOOP
"""
import concurrent.futures
import os
import random
import shutil
import subprocess
import sys
import unittest

import pty_run

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import unittest_main  # noqa: E402

PROGRAM = None
RUNS = 40
AT_ONCE = 12
STARTUP_SECONDS = 0.2
# The signal's moment, then the end; a forgotten signal leaves the program at its first question.
PROMPTLY_SECONDS = 1.5
TIMED_OUT_STATUS = 124  # what timeout(1) returns when it had to send its signal


def one_run(name, seed):
    master, slave = pty_run.open_terminal()
    try:
        after = "%.3f" % random.Random(seed).uniform(0.01, STARTUP_SECONDS)
        proc = subprocess.Popen(["timeout", "-s", name, after, PROGRAM], stdin=slave,
                                stdout=slave, stderr=subprocess.PIPE,
                                env={k: v for k, v in os.environ.items() if k != "87"} | {
                                    "TERM": "xterm"})
        status, seconds, _ = pty_run.end_of(proc, 10)
        return status, seconds
    finally:
        os.close(slave)
        os.close(master)


class a_signal_during_startup(unittest.TestCase):
    def test_ends_the_run_at_once(self):
        for name in ("TERM", "INT", "HUP"):
            with self.subTest(signal=name):
                with concurrent.futures.ThreadPoolExecutor(AT_ONCE) as pool:
                    runs = list(pool.map(lambda seed: one_run(name, seed), range(RUNS)))
                hung = sum(1 for status, _ in runs if status is None)
                self.assertEqual(hung, 0, "%d of %d runs hung" % (hung, RUNS))
                for status, seconds in runs:
                    self.assertEqual(status, TIMED_OUT_STATUS)
                    self.assertLess(seconds, PROMPTLY_SECONDS)


if __name__ == "__main__":
    PROGRAM, _ = pty_run.program_from_the_command_line()
    if shutil.which("timeout") is None:
        print("timeout is not installed: skipped")
        sys.exit(unittest_main.SKIP_RETURN_CODE)
    unittest_main.main()
