#!/usr/bin/env python3
"""Ways out of a run on a real 80x25 terminal (tmux) leave the terminal as it was: the same
modes (stty -g) as before the start, auto-wrap on, the cursor visible where the program left it,
the screen as the program left it, and exit status 0. A suspend gives the terminal back while
the program is stopped and takes it again when it goes on.

Usage: acceptance_ways_out_test.py PATH_TO_OCTALOOP
The normal end is checked in acceptance_full_run_test.py; ways_out_test.py and break_keys_test.py
check the other ways out (the error report after the last question, the signals, a crash). Here:
an error report from an input, the break key at a later question, and a suspend, each with the
whole screen the program leaves. Expected screens are written from what the program must show,
not taken from a run.
"""
import os
import signal
import sys
import unittest

import acceptance_support as accept
import tmux_pane

PROGRAM = None
SERVER = None

BANNER = accept.BANNER_ROWS_80  # rows 0 to 7 of a fresh pane; the first question is on row 8


def entries(*answers):
    return [accept.entry_row(i, a) for i, a in enumerate(answers)]


def setUpModule():
    global SERVER
    SERVER = tmux_pane.Server()


def tearDownModule():
    SERVER.kill()


class ways_out(unittest.TestCase):
    maxDiff = None

    def start(self):
        pane = tmux_pane.Pane(SERVER, PROGRAM)
        self.addCleanup(lambda: pane.state() and pane.signal(signal.SIGKILL))
        self.assertEqual(pane.wait_for_row(accept.entry_row(0, "").rstrip()), 8)
        return pane

    def check_left_as_found(self, pane, rows, cursor):
        """The program has ended with `rows` on the screen (the rest empty) and the cursor
        visible at `cursor`, the terminal's modes and auto-wrap as before the start."""
        expected = (rows + [""] * (25 - len(rows)), (*cursor, True))
        self.assertEqual(
            accept.wait_until_equal(lambda: (pane.screen(), pane.cursor()), expected), expected)
        self.assertEqual(pane.wait_for_end(), "exit 0")
        self.assertEqual(pane.stty_after(), pane.stty_before())
        self.assertEqual(pane.stty_now(), pane.stty_before())
        self.assertTrue(pane.autowrap())

    def test_error_report_at_the_first_question(self):
        # 1E39 does not fit a single: error 6 at the end of statement 5 (location 63).
        pane = self.start()
        pane.type("1E39\r")
        report = "Error 6  at pgm-ctr: 63"
        self.check_left_as_found(pane, BANNER + entries("1E39") + ["", report],
                                 (len(report) + 1, 10))

    def test_break_key_at_the_third_question(self):
        pane = self.start()
        pane.type("1\r7\r.7")
        rows = BANNER + entries("1", "7", ".7")
        pane.wait_for_row(rows[-1])
        pane.press("C-\\")
        self.check_left_as_found(pane, rows, (len(rows[-1]), 10))

    def test_suspend_gives_the_terminal_back_until_the_program_goes_on(self):
        pane = self.start()
        pane.type("2\r1")
        pane.wait_for_row(accept.entry_row(1, "1"))
        pane.signal(signal.SIGTSTP)
        tmux_pane.wait_for(lambda: pane.state() == "T", "the program to stop")
        # Stopped: the shell's terminal as it was, cursor visible, auto-wrap on.
        given_back = (pane.stty_before(), True, True)
        self.assertEqual(
            accept.wait_until_equal(lambda: (pane.stty_now(), pane.autowrap(), pane.cursor()[2]),
                                    given_back), given_back)
        pane.signal(signal.SIGCONT)
        # Going on: auto-wrap off again, the entry where it was, its cursor shown.
        taken_again = (False, (len(accept.entry_row(1, "1")), 9, True))
        self.assertEqual(
            accept.wait_until_equal(lambda: (pane.autowrap(), pane.cursor()), taken_again),
            taken_again)
        pane.type("4\r0.75\r100\r")
        expected = accept.run_rows_80(accept.EXAMPLE_ONE)
        self.check_left_as_found(pane, expected[4:-1], (0, 24))
        self.assertEqual(accept.all_rows(pane), expected)


if __name__ == "__main__":
    tmux_pane.skip_without_tmux()
    PROGRAM = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
