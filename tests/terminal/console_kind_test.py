#!/usr/bin/env python3
"""The console as start-up finds it, on a real terminal (tmux): the screen width, and a terminal
type that cannot take escape sequences.

Usage: console_kind_test.py PATH_TO_OCTALOOP
Expected screens are written from the output rules (fit test, wrapping, line ends), not taken
from a run.
"""
import os
import signal
import sys
import unittest

import tmux_pane

PROGRAM = None
SERVER = None

BANNER = [
    "PROGRAM TO CALCULATE PARAMETERS OF AN OCTAGONAL",     # 47 characters
    "LOOP ANTENNA OF SMALL DIMENSION. ORIGINAL ARTICLE",   # 49
    "           TAKEN FROM JUNE, 1986 YOV",                # 36
    "     PROGRAM BY THE OCTALOOP DEVELOPERS.",            # 40
]
FIRST_PROMPT = "Length of Section in Feet -- ? "


def setUpModule():
    global SERVER
    SERVER = tmux_pane.Server()


def tearDownModule():
    SERVER.kill()


class console_kind(unittest.TestCase):
    def start(self, **options):
        pane = tmux_pane.Pane(SERVER, PROGRAM, **options)
        self.addCleanup(lambda: pane.state() and pane.signal(signal.SIGKILL))
        return pane

    def test_a_terminal_narrower_than_80_columns_gets_40(self):
        pane = self.start(width=60)
        prompt_row = pane.wait_for_row(FIRST_PROMPT.rstrip())
        t1, t2, t3, credit = BANNER
        expected = [
            "",                    # 47 > 40: the fit test ends the (empty) row first
            t1[:40], t1[40:],      # then 40 characters and the wrap
            "",                    # the same for the 49 characters
            t2[:40], t2[40:],
            t3,                    # 36 characters fit
            "",                    # the blank line
            credit,                # exactly 40: the last character wraps ...
            "",                    # ... so its line end leaves an empty row
            "", "", "",            # three blank lines
            FIRST_PROMPT.rstrip(),
        ]
        self.assertEqual(pane.screen()[:len(expected)], expected)
        self.assertEqual(prompt_row, len(expected) - 1)
        self.assertEqual(pane.cursor(), (len(FIRST_PROMPT), prompt_row, True))
        pane.press("C-\\")
        self.assertEqual(pane.wait_for_end(), "exit 0")

    def test_80_columns_and_more_get_80(self):
        pane = self.start(width=100)
        pane.wait_for_row(FIRST_PROMPT.rstrip())
        self.assertEqual(pane.screen()[:4], [BANNER[0], BANNER[1], BANNER[2], ""])
        pane.press("C-\\")
        self.assertEqual(pane.wait_for_end(), "exit 0")

    def test_a_dumb_or_empty_terminal_type_gets_plain_text(self):
        for term in ("dumb", ""):
            with self.subTest(TERM=term):
                pane = self.start(env={"TERM": term}, width=60)
                pane.wait_for_row(FIRST_PROMPT.rstrip())
                # No escape sequence at all: the terminal keeps its own wrap. The width still
                # comes from the terminal's size: in 60 columns the 40-column rules hold, so
                # the 47 characters of the first row start with an empty row and wrap after 40.
                self.assertTrue(pane.autowrap())
                self.assertEqual(pane.screen()[:3], ["", BANNER[0][:40], BANNER[0][40:]])
                # The keys are still read one by one: typing and erasing work.
                pane.type("12")
                pane.press("BSpace")
                pane.type("5")
                pane.wait_for_row(FIRST_PROMPT + "15")
                pane.press("C-\\")
                self.assertEqual(pane.wait_for_end(), "exit 0")
                self.assertEqual(pane.stty_after(), pane.stty_before())


if __name__ == "__main__":
    tmux_pane.skip_without_tmux()
    PROGRAM = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
