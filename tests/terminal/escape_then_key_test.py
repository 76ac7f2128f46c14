#!/usr/bin/env python3
"""Esc followed at once by another key, on a real 80x25 terminal (tmux): the Esc key erases the
answer and the key after it is the next key, whether typed live, sent as Alt+key (which a
terminal sends as ESC and the key), or typed ahead before the program starts. An escape
sequence still is one key, and a lone Esc is still told from the start of one by the pause
after it.

Usage: escape_then_key_test.py PATH_TO_OCTALOOP
Expected rows come from the entry rules.
"""
import time

import acceptance_support as accept
import tmux_test_case

FIRST = accept.FIRST_QUESTION
SECOND = accept.SECOND_QUESTION
ROW = accept.FIRST_QUESTION_ROW


class esc_and_the_key_after_it(tmux_test_case.TmuxTestCase):
    def setUp(self):
        self.pane = self.start_at_first_question()
        self.pane.type("12")
        self.shows([FIRST + "12"], (33, ROW))

    def shows(self, rows, cursor):
        self.assertShows(self.pane, rows, cursor, first_row=ROW)

    def enter_and_check_the_answer(self, answer):
        """Enter, then the second question shows and the first row holds `answer`."""
        self.pane.press("Enter")
        self.shows([FIRST + answer, SECOND], (len(SECOND), ROW + 1))

    def test_esc_and_a_digit_sent_together_erase_then_type_the_digit(self):
        self.pane.press("Escape", "3")  # one send: ESC and "3" arrive together
        self.shows([FIRST + "3"], (32, ROW))
        self.enter_and_check_the_answer("3")

    def test_alt_with_a_key_erases_the_answer_and_types_the_key(self):
        self.pane.press("M-4")
        self.shows([FIRST + "4"], (32, ROW))
        self.pane.press("M-BSpace")  # Esc, then Backspace on the empty answer
        self.pane.type("5")
        self.shows([FIRST + "5"], (32, ROW))
        self.enter_and_check_the_answer("5")

    def test_esc_then_esc_then_a_key(self):
        self.pane.press("Escape", "Escape", "6")
        self.shows([FIRST + "6"], (32, ROW))

    def test_an_escape_sequence_sent_together_is_still_one_key(self):
        # ESC "[D" is the Left arrow: one character goes, and "[" and "D" never show.
        self.pane.press("Escape", "[", "D")
        self.shows([FIRST + "1"], (32, ROW))
        # ESC with bytes that make no known sequence (a function key) is one ignored key.
        self.pane.press("F5")
        self.pane.type("7")
        self.shows([FIRST + "17"], (33, ROW))

    def test_a_lone_esc_is_told_by_the_pause_after_it(self):
        self.pane.press("Escape")
        self.shows([FIRST], (31, ROW))
        # Long after the Esc, "[" and "D" are two printable keys, not the Left arrow.
        time.sleep(0.2)  # four times the wait that tells a lone Esc
        self.pane.type("[D")
        self.shows([FIRST + "[D"], (33, ROW))


class esc_typed_ahead(tmux_test_case.TmuxTestCase):
    def test_keys_typed_before_the_start_keep_their_order(self):
        # "12", Esc, "2" and Enter typed while the shell's job has not started the program yet:
        # the first answer is 2, as typed.
        pane, gate = self.start_held_behind_a_gate()
        pane.press("1", "2", "Escape", "2", "Enter")
        # The terminal echoes them itself before the program runs: Esc as ^[.
        pane.wait_for_row("12^[2")
        accept.open_gate(gate)
        prompt_row = pane.wait_for_row(SECOND.rstrip())
        self.assertEqual(pane.screen()[prompt_row - 1], FIRST + "2")
        # (The break key would reach the job's shell too: the run is ended by its answers.)
        pane.type("14\r0.75\r100\r")
        self.assertEqual(pane.wait_for_end(), "exit 0")
        self.assertEqual(pane.stty_after(), pane.stty_before())


if __name__ == "__main__":
    tmux_test_case.main()
