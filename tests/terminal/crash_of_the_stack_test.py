#!/usr/bin/env python3
"""A crash of the stack itself gives the terminal back: with the stack limited to a few
kilobytes (`ulimit -s 8` and a little more), the program runs out of stack in its first moments on
a terminal, and the crash handler, on a stack of its own, still puts the modes back and writes
the give-back bytes (attributes, auto-wrap, the cursor shown) after the bytes that took the
output, before the process ends by SIGSEGV. Where the stack is just large enough the run ends
normally, with the same give-back.

Usage: crash_of_the_stack_test.py PATH_TO_OCTALOOP [--sanitized]
A sanitized build handles SIGSEGV itself: there only the runs that end normally are looked at.
"""
import concurrent.futures
import os
import resource
import select
import signal
import subprocess
import sys
import termios
import unittest

import pty_run

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import unittest_main  # noqa: E402

PROGRAM = None
SANITIZED = False
LIMITS_KB = range(8, 17)
RUNS_EACH = 3
AT_ONCE = 9
# Where the stack runs out moves with the stack's randomised start, and a program linked with the
# shared libraries spends most of such a stack in the dynamic loader: a round may hold no crash
# with the terminal taken, so rounds go on until one has, a few at the most.
ROUNDS = 8
TAKEN = b"\r\x1b[0m\x1b[?7l\x1b[?25l"
GIVEN_BACK = b"\x1b[0m\x1b[?7h\x1b[?25h"


def one_run(limit_kb):
    """(exit status, what the terminal showed, modes given back) of a run with that stack."""
    master, slave = pty_run.open_terminal()
    try:
        before = termios.tcgetattr(slave)

        def tighten():
            resource.setrlimit(resource.RLIMIT_STACK, (limit_kb * 1024, limit_kb * 1024))
        # A small environment, so that the limit is the program's own stack.
        proc = subprocess.Popen([PROGRAM], stdin=slave, stdout=slave, stderr=subprocess.DEVNULL,
                                preexec_fn=tighten, env={"TERM": "xterm"})
        pty_run.wait_until_taken(slave, proc)
        os.write(master, pty_run.ANSWERS)
        status = proc.wait(timeout=10)
        shown = b""
        while select.select([master], [], [], 0.2)[0]:
            try:
                shown += os.read(master, 65536)
            except OSError:
                break
        return status, shown, termios.tcgetattr(slave) == before
    finally:
        os.close(slave)
        os.close(master)


class a_crash_of_the_stack(unittest.TestCase):
    def test_gives_the_terminal_back(self):
        crashed_while_taken = 0
        limits = [limit_kb for limit_kb in LIMITS_KB for _ in range(RUNS_EACH)]
        for _ in range(1 if SANITIZED else ROUNDS):
            with concurrent.futures.ThreadPoolExecutor(AT_ONCE) as pool:
                runs = list(pool.map(one_run, limits))
            for limit_kb, (status, shown, modes_kept) in zip(limits, runs):
                if SANITIZED and status != 0:
                    continue
                with self.subTest(limit_kb=limit_kb, status=status):
                    self.assertIn(status, (0, -signal.SIGSEGV))
                    self.assertTrue(modes_kept, "the modes were not put back")
                    if TAKEN in shown:
                        self.assertIn(GIVEN_BACK, shown.split(TAKEN, 1)[1], repr(shown[-80:]))
                        crashed_while_taken += status == -signal.SIGSEGV
            if crashed_while_taken:
                break
        if not SANITIZED:
            self.assertGreater(crashed_while_taken, 0, "no run crashed with the terminal taken")


if __name__ == "__main__":
    PROGRAM, SANITIZED = pty_run.program_from_the_command_line()
    unittest_main.main()
