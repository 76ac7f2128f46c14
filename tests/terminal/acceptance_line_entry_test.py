#!/usr/bin/env python3
"""Typing an answer on a real 80x25 terminal (tmux): the editing keys, the keys that must change
nothing, the 255-character limit, an answer that wraps past the last column and is erased back
across it, and Enter right after a full row.

Usage: acceptance_line_entry_test.py PATH_TO_OCTALOOP
Every step waits on what the screen shows. Keys reach the program in the order sent, so once a
printable key typed after some others shows, the others have been taken too. Expected rows come
from the entry rules.
"""
import acceptance_support as accept
import tmux_test_case


FIRST = accept.FIRST_QUESTION
SECOND = accept.SECOND_QUESTION
ROW = accept.FIRST_QUESTION_ROW


class typing_at_the_first_question(tmux_test_case.TmuxTestCase):
    def setUp(self):
        self.pane = self.start_at_first_question()

    def shows(self, rows, cursor):
        """Rows ROW onwards read `rows`, nothing below them, the cursor visible at `cursor`."""
        self.assertShows(self.pane, rows, cursor, first_row=ROW)

    def test_backspace_ctrl_h_left_arrow_and_esc_erase(self):
        pane = self.pane
        pane.type("1234")
        self.shows([FIRST + "1234"], (35, ROW))
        pane.press("BSpace")
        self.shows([FIRST + "123"], (34, ROW))
        pane.press("Left")
        self.shows([FIRST + "12"], (33, ROW))
        pane.press("C-h")
        self.shows([FIRST + "1"], (32, ROW))
        pane.type("56")
        self.shows([FIRST + "156"], (34, ROW))
        # Esc erases the whole answer and leaves the cursor right after "? ".
        pane.press("Escape")
        self.shows([FIRST], (31, ROW))
        # On an empty answer Esc, Backspace and the Left arrow change nothing.
        pane.press("Escape", "BSpace", "Left")
        pane.type("7")
        self.shows([FIRST + "7"], (32, ROW))
        pane.press("Enter")
        self.shows([FIRST + "7", SECOND], (len(SECOND), ROW + 1))

    def test_other_keys_change_nothing(self):
        pane = self.pane
        pane.type("12")
        self.shows([FIRST + "12"], (33, ROW))
        pane.press("Tab", "DC", "Right", "Home", "F1", "C-c", "Up", "Down", "End", "IC",
                   "PPage", "NPage", "F12", "C-j", "C-z")
        pane.type("3")
        self.shows([FIRST + "123"], (34, ROW))
        self.assertIsNone(pane.read("status"), "still running")

    def test_an_answer_holds_at_most_255_characters(self):
        pane = self.pane
        # 31 + 255 characters fill three rows and 46 columns of a fourth.
        line = "x" * 254 + "y"
        rows = lambda text: [(FIRST + text)[i:i + 80] for i in range(0, len(FIRST + text), 80)]
        pane.type(line + "z")
        self.shows(rows(line), (46, ROW + 3))
        # The "z" was dropped: Backspace takes the "y", the 255th character ...
        pane.press("BSpace")
        self.shows(rows(line[:-1]), (45, ROW + 3))
        # ... after which a printable key is taken again.
        pane.type("w")
        self.shows(rows(line[:-1] + "w"), (46, ROW + 3))
        pane.press("Enter")
        self.shows(rows(line[:-1] + "w") + [SECOND], (len(SECOND), ROW + 4))

    def test_an_answer_wraps_is_erased_back_across_the_margin_and_enter_leaves_an_empty_row(self):
        pane = self.pane
        full = "1234567890" * 4 + "123456789"  # 31 + 49 = 80: the row is full
        pane.type(full)
        # The character in the last column moves the cursor to column 0 of the next row.
        self.shows([FIRST + full, ""], (0, ROW + 1))
        pane.press("BSpace")
        self.shows([FIRST + full[:-1]], (79, ROW))
        pane.type("XY")
        self.shows([FIRST + full[:-1] + "X", "Y"], (1, ROW + 1))
        pane.press("BSpace", "BSpace")
        self.shows([FIRST + full[:-1]], (79, ROW))
        pane.type("Z")
        self.shows([FIRST + full[:-1] + "Z"], (0, ROW + 1))
        # Enter right after the full row: the line end adds a row, so one empty row shows.
        pane.press("Enter")
        self.shows([FIRST + full[:-1] + "Z", "", SECOND], (len(SECOND), ROW + 2))


if __name__ == "__main__":
    tmux_test_case.main()
