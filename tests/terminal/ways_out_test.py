#!/usr/bin/env python3
"""Every way out gives the terminal back as it was found, on a real terminal (tmux).

Usage: ways_out_test.py PATH_TO_OCTALOOP
After a normal end, an error report, a suspend and continue, a stop and continue, and a crash,
`stty -g` of the pane's terminal is what it was before the start, the cursor is visible, the
terminal wraps at the margin again, and the exit status is 0 (a crash dies of its signal).
Expected screens are written from what the program must show, not taken from a run.
"""
import os
import signal
import subprocess
import sys
import unittest

import tmux_pane

PROGRAM = None
SERVER = None

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from dialogue_texts import FIRST_EXAMPLE, PROMPTS, shown_result_rows  # noqa: E402

# The first worked example: side 2 ft, 14 MHz, 0.75 in, 100 W.
ANSWERS = list(FIRST_EXAMPLE[0])
LISTING = shown_result_rows(FIRST_EXAMPLE[1])


def setUpModule():
    global SERVER
    SERVER = tmux_pane.Server()


def tearDownModule():
    SERVER.kill()


class ways_out(unittest.TestCase):
    def start(self):
        pane = tmux_pane.Pane(SERVER, PROGRAM)
        self.addCleanup(lambda: pane.state() and pane.signal(signal.SIGKILL))
        pane.wait_for_row(PROMPTS[0].rstrip())
        return pane

    def answer(self, pane, index, text):
        pane.type(text)
        pane.wait_for_text(PROMPTS[index] + text)
        pane.press("Enter")

    def check_terminal_given_back(self, pane, status="exit 0"):
        self.assertEqual(pane.wait_for_end(), status)
        self.assertEqual(pane.stty_after(), pane.stty_before())
        self.assertEqual(pane.stty_now(), pane.stty_before())
        self.assertTrue(pane.cursor()[2], "the cursor is visible")
        self.assertTrue(pane.autowrap(), "the terminal wraps by itself again")

    def check_full_listing(self, pane):
        # The run writes 28 rows and leaves the cursor at the start of a 29th; from the top row
        # of a 25-row pane that scrolls by four, so the listing ends on row 23 and the cursor
        # stands at column 0 of row 24, the last.
        rows = pane.screen()
        self.assertEqual(rows[14:24], LISTING)
        self.assertEqual(rows[24], "")
        self.assertEqual(pane.cursor(), (0, 24, True))

    def test_normal_end(self):
        pane = self.start()
        for i, text in enumerate(ANSWERS):
            self.answer(pane, i, text)
        self.check_terminal_given_back(pane)
        self.check_full_listing(pane)

    def test_error_report(self):
        pane = self.start()
        # Diameter 0: the statement that divides by the diameter, after the last question.
        for i, text in enumerate(["2", "14", "0", "100"]):
            self.answer(pane, i, text)
        self.check_terminal_given_back(pane)
        rows = pane.screen()
        # Banner on rows 0 to 7, the four entries on rows 8 to 11, the line end of the report
        # leaves row 12 empty, and the report stands on row 13 with the cursor right after it.
        report = "Error 11  at pgm-ctr: 397 "
        self.assertEqual(rows[8:14], [PROMPTS[0] + "2", PROMPTS[1] + "14", PROMPTS[2] + "0",
                                      PROMPTS[3] + "100", "", report.rstrip()])
        self.assertEqual([r for r in rows[14:] if r], [])
        self.assertEqual(pane.cursor(), (len(report), 13, True))

    def test_suspend_gives_the_terminal_back_and_continue_takes_it_again(self):
        pane = self.start()
        pane.type("2")
        pane.wait_for_text(PROMPTS[0] + "2")
        during_run = pane.stty_now()
        self.assertNotEqual(during_run, pane.stty_before(), "the run has its own modes")
        self.assertFalse(pane.autowrap())

        pane.signal(signal.SIGTSTP)
        tmux_pane.wait_for(lambda: pane.state() == "T", "the program to stop")
        self.assertEqual(pane.stty_now(), pane.stty_before(), "given back while stopped")
        self.assertTrue(pane.autowrap())
        self.assertTrue(pane.cursor()[2])

        pane.signal(signal.SIGCONT)
        tmux_pane.wait_for(lambda: pane.stty_now() == during_run, "the modes of the run again")
        tmux_pane.wait_for(lambda: not pane.autowrap(), "auto-wrap off again")
        # The answer typed before the suspend is still there and goes on.
        pane.press("Enter")
        for i, text in enumerate(ANSWERS[1:], start=1):
            self.answer(pane, i, text)
        self.check_terminal_given_back(pane)
        self.check_full_listing(pane)

    def test_a_continue_after_a_stop_takes_the_terminal_again(self):
        pane = self.start()
        during_run = pane.stty_now()
        pane.signal(signal.SIGSTOP)
        tmux_pane.wait_for(lambda: pane.state() == "T", "the program to stop")
        # What a shell does when its job stops: its own modes back on the terminal.
        subprocess.run(["stty", "-F", pane.tty(), pane.stty_before()], check=True)
        pane.signal(signal.SIGCONT)
        tmux_pane.wait_for(lambda: pane.stty_now() == during_run, "the modes of the run again")
        for i, text in enumerate(ANSWERS):
            self.answer(pane, i, text)
        self.check_terminal_given_back(pane)
        self.check_full_listing(pane)

    def test_a_crash_still_gives_the_terminal_back(self):
        pane = self.start()
        self.assertFalse(pane.autowrap())
        pane.signal(signal.SIGSEGV)
        self.check_terminal_given_back(pane, status="signal %d" % signal.SIGSEGV)


if __name__ == "__main__":
    tmux_pane.skip_without_tmux()
    PROGRAM = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
