#!/usr/bin/env python3
"""A terminal narrower than the width the program uses (tmux): made narrower during the run, or
below 40 columns from the start. The terminal then wraps by itself, so no character lands on top
of another in its last column and every digit stays in sight, while the program keeps its own
rows of 80 or 40; once the terminal is wide enough again, it stops wrapping by itself.

Usage: narrow_terminal_test.py PATH_TO_OCTALOOP
Expected rows are the program's rows, each cut at the terminal's width.
"""
import acceptance_support as accept
import tmux_test_case

ANSWERS = accept.EXAMPLE_ONE[0]
# What the program writes after the fourth answer in 80 columns, row by row as written (the
# row-final blanks included), and last the row where the cursor ends.
LISTING_80 = ["", accept.HEADING, "", "", "", "",
              *accept.result_rows(accept.FIRST_EXAMPLE[1]), ""]


def on_columns(rows, columns):
    """The screen rows that `rows`, each ended by a line end, make on a terminal of `columns`
    that wraps by itself: a row of exactly a multiple of the width leaves no extra row, since
    the line end after a full row only takes the cursor down once."""
    shown = []
    for row in rows:
        pieces = [row[i:i + columns] for i in range(0, len(row), columns)] or [""]
        shown += [piece.rstrip() for piece in pieces]
    return shown


class narrower_than_the_screen(tmux_test_case.TmuxTestCase):
    def resize(self, pane, columns):
        self.server.tmux("resize-window", "-t", pane.name, "-x", str(columns))

    def test_made_narrower_during_the_run_every_digit_stays_in_sight(self):
        pane = self.start()
        for i, text in enumerate(ANSWERS[:3]):
            pane.type(text + "\r")
            pane.wait_for_row(accept.entry_row(i + 1, "").rstrip())
        self.assertFalse(pane.autowrap())
        self.resize(pane, 40)
        self.assertBecomes(pane.autowrap, True)
        pane.type(ANSWERS[3] + "\r")
        self.assertEqual(pane.wait_for_end(), "exit 0")
        # The first result's number stands whole on two rows, not cut short in the last cell.
        expected = on_columns(LISTING_80, 40)
        self.assertEqual("".join(expected[7:9]), accept.EXAMPLE_ONE[1][0])
        self.assertBecomes(lambda: accept.all_rows(pane)[-len(expected):], expected)
        self.assertGivenBack(pane)

    def test_wide_enough_again_the_terminal_stops_wrapping_by_itself(self):
        pane = self.start()
        pane.wait_for_row(accept.entry_row(0, "").rstrip())
        self.resize(pane, 50)
        self.assertBecomes(pane.autowrap, True)
        self.resize(pane, 80)
        self.assertBecomes(pane.autowrap, False)
        for i, text in enumerate(ANSWERS):
            pane.type(text + "\r")
        self.assertEqual(pane.wait_for_end(), "exit 0")
        expected = on_columns(LISTING_80, 80)
        self.assertBecomes(lambda: accept.all_rows(pane)[-len(expected):], expected)
        self.assertGivenBack(pane)

    def test_a_terminal_below_40_columns_wraps_the_40_column_rows(self):
        pane = self.start(width=30)
        first = accept.entry_row(0, "")  # 31 characters: the blank after "?" on a row of its own
        expected = on_columns([*accept.BANNER_ROWS_40, first], 30)
        self.assertShows(pane, expected, (1, len(expected) - 1))
        self.assertTrue(pane.autowrap())
        pane.type("2")
        self.assertShows(pane, expected[:-1] + [" 2"], (2, len(expected) - 1))
        pane.press("BSpace")
        pane.type("2\r14\r0.75\r100\r")
        self.assertGivenBack(pane)


if __name__ == "__main__":
    tmux_test_case.main()
