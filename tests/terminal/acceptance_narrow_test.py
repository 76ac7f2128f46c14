#!/usr/bin/env python3
"""A whole run on a terminal narrower than 80 columns (tmux): the program then works in 40
columns, so the long banner rows and the heading start with an empty row and wrap after 40
characters, the 40-character credit line fills its row and leaves an empty one, the third
question wraps, and a result whose label and number do not fit has its number on the next row.

Usage: acceptance_narrow_test.py PATH_TO_OCTALOOP
Expected rows are worked out from the rules for 40 columns, not taken from a run.
"""
import os
import signal
import sys
import unittest

import acceptance_support as accept
import tmux_pane

PROGRAM = None
SERVER = None

# Every row of a run with the first worked example's answers in 40 columns, from the row it
# starts on; the last entry is the empty row where the cursor ends.
ROWS_40 = [
    "",  # 47 characters do not fit at column 0 of 40: a line end first
    "PROGRAM TO CALCULATE PARAMETERS OF AN OC",
    "TAGONAL",
    "",  # 49 characters: a line end first again
    "LOOP ANTENNA OF SMALL DIMENSION. ORIGINA",
    "L ARTICLE",
    "           TAKEN FROM JUNE, 1986 YOV",  # 36 characters fit
    "",
    "     PROGRAM BY THE OCTALOOP DEVELOPERS.",  # exactly 40: the cursor wraps ...
    "",  # ... so its line end leaves an empty row
    "", "", "",
    "Length of Section in Feet -- ? 2",
    "Frequency in MHz -- ? 14",
    # The prompt is written without a fit test: it wraps after its 40th character.
    "Diameter of Conductor in Inches (Must be",
    " Decimal Figure!) -- ? .75",
    "Transmitter Power (Watts) -- ? 100",
    "",
    "",  # the 44-character heading: a line end first
    "PARAMETERS OF OCTAGONAL LOOP ARE AS FOLL",
    "OWS:",
    "", "", "", "",
    # 23 + 19 characters: the number moves to the next row, " Ohms." (6) fits after it.
    "Radiation Resistance =",
    " .4843516051769257  Ohms.",
    "Loss Resistance =",  # 18 + 24
    " 1.721284724771976E-002",
    "Efficiency =  .9656816720962524",  # 13 + 19 fit
    "Inductance =  4.349226401245687E-006",  # 13 + 24 fit
    "Inductive Reactance =",  # 22 + 19 = 41, one too many
    " 382.5779418945312",
    "Tuning Capacitor =  29.71475601196289",  # 19 + 19
    "Q =  381.3846130371094",
    "Bandwidth =  3.670835122466087E-002",  # 12 + 24
    "Distributed Capacitance =",  # 26 + 19
    " 13.11999988555908",
    "Capacitor Voltage =  3819.80810546875",  # 20 + 18
    "",
]


def setUpModule():
    global SERVER
    SERVER = tmux_pane.Server()


def tearDownModule():
    SERVER.kill()


class a_run_narrower_than_80_columns(unittest.TestCase):
    maxDiff = None

    def test_40_columns_wrap_move_and_leave_empty_rows(self):
        # 79 is the widest terminal that still gives 40 columns; in 60 and 79 columns the
        # cells right of column 39 stay empty, as the program wraps by itself.
        for width in (40, 60, 79):
            with self.subTest(width=width):
                pane = tmux_pane.Pane(SERVER, PROGRAM, width=width)
                self.addCleanup(lambda p=pane: p.state() and p.signal(signal.SIGKILL))
                # Row 13 of the run is the first question's row; its 25-row pane has not
                # scrolled yet.
                self.assertEqual(pane.wait_for_row("Length of Section in Feet -- ?"), 13)
                self.assertEqual(pane.screen()[:13], ROWS_40[:13])
                self.assertEqual(accept.wait_until_equal(pane.cursor, (31, 13, True)),
                                 (31, 13, True))
                pane.type("2\r14\r")
                # The third question stands on two rows; typing starts after "? " on the second.
                self.assertEqual(pane.wait_for_row(" Decimal Figure!) -- ?"), 16)
                self.assertEqual(accept.wait_until_equal(pane.cursor, (23, 16, True)),
                                 (23, 16, True))
                pane.type(".75\r100\r")
                self.assertEqual(pane.wait_for_end(), "exit 0")

                # 41 rows on a 25-row terminal: the first 16 have scrolled away; the cursor
                # ends at column 0 of the last row, visible.
                expected = (ROWS_40[16:], (0, 24, True))
                self.assertEqual(
                    accept.wait_until_equal(lambda: (pane.screen(), pane.cursor()), expected),
                    expected)
                self.assertEqual(accept.all_rows(pane), ROWS_40)
                self.assertEqual(accept.history_size(pane), 16)
                self.assertEqual(pane.stty_after(), pane.stty_before())


if __name__ == "__main__":
    tmux_pane.skip_without_tmux()
    PROGRAM = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
