#!/usr/bin/env python3
"""A whole run on a terminal narrower than 80 columns (tmux): the program then works in 40
columns, so the long banner rows and the heading start with an empty row and wrap after 40
characters, the 40-character credit line fills its row and leaves an empty one, the third
question wraps, and a result whose label and number do not fit has its number on the next row.

Usage: acceptance_narrow_test.py PATH_TO_OCTALOOP
"""
import acceptance_support as accept
import tmux_test_case

NUMBERS = accept.FIRST_EXAMPLE[1]


def label_and_number(i):
    """Result row i when its label and number fit in the 40 columns left of the cursor."""
    return [(accept.LABELS[i] + NUMBERS[i]).rstrip()]


def number_on_the_next_row(i, unit=""):
    """Result row i when they do not: the fit test ends the label's row first."""
    return [accept.LABELS[i].rstrip(), (NUMBERS[i] + unit).rstrip()]


# Every row of a run with the first worked example's answers in 40 columns, from the row it
# starts on; the last entry is the empty row where the cursor ends.
ROWS_40 = [
    *accept.BANNER_ROWS_40,
    accept.entry_row(0, "2"),
    accept.entry_row(1, "14"),
    # The prompt is written without a fit test: it wraps after its 40th character.
    accept.entry_row(2, ".75")[:40],
    accept.entry_row(2, ".75")[40:],
    accept.entry_row(3, "100"),
    "",
    "",  # the 44-character heading: a line end first
    accept.HEADING[:40],
    accept.HEADING[40:],
    "", "", "", "",
    # 23 + 19 characters: the number moves to the next row, its unit (6) fits after it.
    *number_on_the_next_row(0, accept.FIRST_UNIT),
    *number_on_the_next_row(1),  # 18 + 24
    *label_and_number(2),  # 13 + 19 fit
    *label_and_number(3),  # 13 + 24 fit
    *number_on_the_next_row(4),  # 22 + 19 = 41, one too many
    *label_and_number(5),  # 19 + 19
    *label_and_number(6),  # 4 + 19
    *label_and_number(7),  # 12 + 24
    *number_on_the_next_row(8),  # 26 + 19
    *label_and_number(9),  # 20 + 18
    "",
]


class a_run_narrower_than_80_columns(tmux_test_case.TmuxTestCase):
    def test_40_columns_wrap_move_and_leave_empty_rows(self):
        # 79 is the widest terminal that still gives 40 columns; in 60 and 79 columns the
        # cells right of column 39 stay empty, as the program wraps by itself.
        for width in (40, 60, 79):
            with self.subTest(width=width):
                pane = self.start(width=width)
                # Row 13 of the run is the first question's row; its 25-row pane has not
                # scrolled yet.
                self.assertEqual(pane.wait_for_row(accept.FIRST_QUESTION.rstrip()), 13)
                self.assertEqual(pane.screen()[:13], ROWS_40[:13])
                self.assertBecomes(pane.cursor, (len(accept.FIRST_QUESTION), 13, True))
                pane.type("2\r14\r")
                # The third question stands on two rows; typing starts after "? " on the second.
                self.assertEqual(pane.wait_for_row(accept.PROMPTS[2][40:].rstrip()), 16)
                self.assertBecomes(pane.cursor, (len(accept.PROMPTS[2]) - 40, 16, True))
                pane.type(".75\r100\r")
                self.assertEqual(pane.wait_for_end(), "exit 0")

                # 41 rows on a 25-row terminal: the first 16 have scrolled away; the cursor
                # ends at column 0 of the last row, visible.
                self.assertShows(pane, ROWS_40[16:-1], (0, 24))
                self.assertEqual(accept.all_rows(pane), ROWS_40)
                self.assertEqual(accept.history_size(pane), 16)
                self.assertGivenBack(pane)


if __name__ == "__main__":
    tmux_test_case.main()
