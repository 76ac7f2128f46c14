"""The base of every terminal test file: a tmux server of the test class's own, panes that are
killed when their test ends, the checks that a run gave the terminal back, and the file's entry
point.

A terminal test file holds subclasses of TmuxTestCase and ends with

    if __name__ == "__main__":
        tmux_test_case.main()

which skips the whole file (exit 77) when tmux is not installed and takes the program from the
command line: `python3 FILE PATH_TO_OCTALOOP`.
"""
import os
import signal
import sys
import time
import unittest

import acceptance_support
import polling
import tmux_pane
import unittest_main


def main():
    tmux_pane.skip_without_tmux()
    TmuxTestCase.program = os.path.abspath(sys.argv.pop(1))
    unittest_main.main(sys.argv[1:])


class TmuxTestCase(unittest.TestCase):
    """One tmux server for all tests of a class, ended with the class."""

    maxDiff = None
    program = None  # the octaloop under test, set by main()

    @classmethod
    def setUpClass(cls):
        cls.server = tmux_pane.Server()

    @classmethod
    def tearDownClass(cls):
        cls.server.kill()

    # Panes.
    def start(self, program=None, **options):
        """octaloop in a fresh pane (width, height, env, ignore as tmux_pane.Pane takes them),
        killed when the test ends if it still runs. `program` runs instead of octaloop itself:
        a script that starts it in some way of its own."""
        pane = tmux_pane.Pane(self.server, program or self.program, **options)
        self.addCleanup(lambda: pane.state() and pane.signal(signal.SIGKILL))
        return pane

    def start_shell(self, **options):
        """An interactive shell in a fresh pane whose `./go` runs octaloop
        (acceptance_support.ShellPane)."""
        return acceptance_support.ShellPane(self.server, self.program, **options)

    def start_at_first_question(self):
        """octaloop in a fresh 80x25 pane, once its first question stands on its row."""
        pane = self.start()
        row = pane.wait_for_row(acceptance_support.FIRST_QUESTION.rstrip())
        self.assertEqual(row, acceptance_support.FIRST_QUESTION_ROW)
        return pane

    def start_held_behind_a_gate(self):
        """A shell pane whose job is busy before it starts octaloop: it has echoed "typing
        ahead" and waits on a FIFO; keys typed now are typed ahead. Gives the pane and the FIFO,
        which acceptance_support.open_gate() lets the job go on from."""
        pane = self.start_shell(before_program=["echo typing ahead", "cat gate > /dev/null"])
        gate = os.path.join(pane.outdir, "gate")
        os.mkfifo(gate)
        pane.type("./go\r")
        pane.wait_for_row("typing ahead")
        return pane, gate

    # Checks.
    def assertBecomes(self, get, expected, timeout=tmux_pane.TIMEOUT_SECONDS):
        """Polls get() until it gives `expected`; fails showing the difference from the last
        value when it has not within the timeout."""
        deadline = time.monotonic() + timeout
        while True:
            value = get()
            if value == expected or time.monotonic() > deadline:
                break
            time.sleep(polling.POLL_SECONDS)
        self.assertEqual(value, expected)

    def assertShows(self, pane, rows, cursor, first_row=0):
        """The pane's rows from `first_row` down read `rows` with nothing below them, and the
        cursor stands visible at `cursor` = (column, row); waits until they do."""
        rows = [row.rstrip() for row in rows]  # the pane shows no trailing blanks
        below = pane.screen_height - first_row - len(rows)
        self.assertBecomes(lambda: (pane.screen()[first_row:], pane.cursor()),
                           (rows + [""] * below, (*cursor, True)))

    def assertGivenBack(self, pane, status="exit 0"):
        """The program has ended with `status` and left the terminal as it found it: the same
        modes, right after the end and now, auto-wrap on and the cursor visible."""
        self.assertEqual(pane.wait_for_end(), status)
        self.assertEqual(pane.stty_after(), pane.stty_before())
        self.assertEqual(pane.stty_now(), pane.stty_before())
        self.assertTrue(pane.autowrap(), "the terminal wraps by itself again")
        self.assertTrue(pane.cursor()[2], "the cursor is visible")

    def assertLeftAsFound(self, pane, rows, cursor):
        """The program has ended with `rows` on the screen (the rest empty) and the cursor at
        `cursor`, and has given the terminal back."""
        self.assertShows(pane, rows, cursor)
        self.assertGivenBack(pane)
