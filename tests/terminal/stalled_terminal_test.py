#!/usr/bin/env python3
"""Nothing waits for ever on a terminal that has stopped reading (a paused emulator, a stalled
connection): the pseudo-terminal's output is full and its master never read, so every write the
program makes to it blocks. SIGTERM, SIGINT and SIGHUP, sent at a random moment once the program
has taken the terminal (while it writes its queries, waits for their answers or writes the
banner), each end the run within the second the end has for its writes: exit status 0, nothing on
standard error (a write that timed out is no failed write), the terminal's modes as they were.
With `ulimit -n 3`, so nothing rests on a descriptor to spare; 40 runs of each signal, several at
a time.

Usage: stalled_terminal_test.py PATH_TO_OCTALOOP [--sanitized]
A sanitized build's run-times need two descriptors of their own: there the limit is 5.
"""
import concurrent.futures
import os
import random
import signal
import sys
import termios
import time
import unittest

import pty_run

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import unittest_main  # noqa: E402

PROGRAM = None
DESCRIPTORS = 3  # the standard ones only (`ulimit -n 3`)
RUNS = 40
AT_ONCE = 12
# The second the end has, one tick of the timer that interrupts a blocked write, and room for a
# busy machine; a run that waits for the terminal waits for ever (it is killed after HANG).
PROMPTLY_SECONDS = 2.0
HANG_SECONDS = 10.0
# The program's first writes to the full terminal each wait up to a second before it gives them
# up; a signal is sent within the first few of them.
LATEST_SIGNAL_SECONDS = 1.5


def one_run(number, seed):
    """One run on a terminal that does not read; gives what it left behind, as a tuple."""
    master, slave = pty_run.open_terminal()
    try:
        modes_before = termios.tcgetattr(slave)
        pty_run.fill_output(slave)
        proc = pty_run.start(PROGRAM, slave, descriptors=DESCRIPTORS)
        pty_run.wait_until_taken(slave, proc)
        time.sleep(random.Random(seed).uniform(0, LATEST_SIGNAL_SECONDS))
        proc.send_signal(number)
        status, seconds, error = pty_run.end_of(proc, HANG_SECONDS)
        return status, seconds, error, termios.tcgetattr(slave) == modes_before
    finally:
        os.close(slave)
        os.close(master)


class a_terminal_that_stopped_reading(unittest.TestCase):
    def test_each_break_signal_ends_the_run_within_its_last_second(self):
        for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            with self.subTest(signal=number.name):
                with concurrent.futures.ThreadPoolExecutor(AT_ONCE) as pool:
                    runs = list(pool.map(lambda seed: one_run(number, seed), range(RUNS)))
                hung = sum(1 for status, *_ in runs if status is None)
                self.assertEqual(hung, 0, "%d of %d runs hung" % (hung, RUNS))
                for status, seconds, error, modes_kept in runs:
                    self.assertEqual(status, 0)
                    self.assertEqual(error, b"")
                    self.assertTrue(modes_kept, "the terminal's modes were not given back")
                    self.assertLess(seconds, PROMPTLY_SECONDS)


if __name__ == "__main__":
    PROGRAM, sanitized = pty_run.program_from_the_command_line()
    if sanitized:
        DESCRIPTORS = 5
    unittest_main.main()
