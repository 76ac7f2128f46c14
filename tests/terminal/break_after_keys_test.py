#!/usr/bin/env python3
"""The break key in the middle of a burst of keys (tmux): whatever arrives with it or after it is
never shown, every key still waiting is dropped, and the row ends with what was typed before.

Usage: break_after_keys_test.py PATH_TO_OCTALOOP
Expected rows come from the break rules.
"""
import acceptance_support as accept
import tmux_test_case

FIRST = accept.entry_row(0, "")
ROW = 8  # the first question's row in a fresh pane


class a_burst_around_the_break_key(tmux_test_case.TmuxTestCase):
    def check_ended_at(self, pane, rows, cursor):
        self.assertLeftAsFound(pane, rows, cursor)
        self.assertEqual(pane.read("pending"), "0", "every waiting key was dropped")

    def test_keys_sent_with_the_break_key_never_show(self):
        # "3", Ctrl+\, "echo LEAK" and Enter in one write: the terminal drops the 3 with the
        # break key, and what follows it arrives with the break already pending.
        for _ in range(3):  # the keys after the break come at once: a race, tried more than once
            pane = self.start()
            pane.wait_for_row(FIRST.rstrip())
            pane.type("12")
            pane.wait_for_row(FIRST + "12")
            pane.press("3", "C-\\", "echo LEAK", "Enter")
            # The row ends with what was typed before; the cursor goes on to a fresh row.
            self.check_ended_at(pane, [*accept.BANNER_ROWS_80, FIRST + "12"], (0, ROW + 1))

    def test_a_burst_with_whole_answers_around_the_break_at_a_later_question(self):
        pane = self.start()
        pane.wait_for_row(FIRST.rstrip())
        pane.type("2\r1")
        second = accept.entry_row(1, "1")
        pane.wait_for_row(second)
        # In one write: the terminal drops the "4" and the Enter before the break key with it,
        # and nothing after the break key may answer the questions that follow.
        pane.press("4", "Enter", "C-\\", "0.75", "Enter", "100", "Enter")
        rows = [*accept.BANNER_ROWS_80, FIRST + "2", second]
        self.check_ended_at(pane, rows, (0, ROW + 2))

if __name__ == "__main__":
    tmux_test_case.main()
