#!/usr/bin/env python3
"""A whole run on a real 80x25 terminal (tmux), as a user meets it: the questions answered one
after another, the ten result rows, the rows the terminal scrolls away and where the cursor ends.

Usage: acceptance_full_run_test.py PATH_TO_OCTALOOP
"""
import acceptance_support as accept
import tmux_test_case


class a_full_run_in_80_by_25(tmux_test_case.TmuxTestCase):
    def test_answers_typed_at_each_question_give_the_worked_example_and_end_on_the_next_row(self):
        pane = self.start()
        answers, _ = accept.EXAMPLE_ONE
        expected = accept.run_rows_80(accept.EXAMPLE_ONE)
        for index, answer in enumerate(answers):
            # The fresh pane's cursor is on its top row, so the banner takes rows 0 to 7 and
            # the questions follow on rows 8 to 11 with nothing scrolled yet.
            row = 8 + index
            prompt = accept.entry_row(index, "")
            self.assertEqual(pane.wait_for_row(prompt.rstrip()), row)
            # Entry shows the cursor right after "? ".
            self.assertBecomes(pane.cursor, (len(prompt), row, True))
            self.assertFalse(pane.autowrap(), "auto-wrap is off for the run")
            self.assertEqual(pane.screen()[:row], expected[:row])
            pane.type(answer)
            pane.wait_for_row(prompt + answer)
            pane.press("Enter")
        self.assertEqual(pane.wait_for_end(), "exit 0")

        # 28 rows of output and the cursor's row make 29 rows on a 25-row terminal: the first
        # four (the three title rows and the empty row after them) have scrolled away.
        self.assertBecomes(pane.screen, expected[4:])
        self.assertEqual(accept.all_rows(pane), expected)
        self.assertEqual(accept.history_size(pane), 4)
        self.assertEqual(pane.screen()[0], accept.CREDIT_ROW)
        self.assertEqual(pane.screen()[23], accept.EXAMPLE_ONE[1][-1])
        # The cursor ends at column 0 of the row after the last result row, visible again, with
        # the terminal's auto-wrap and modes as they were.
        self.assertBecomes(pane.cursor, (0, 24, True))
        self.assertGivenBack(pane)

    def test_the_listing_in_80_columns_does_not_depend_on_a_wider_terminal(self):
        # A terminal of 80 columns or more gives 80 columns: in 120 columns the rows are the
        # same as in 80, the third question included (61 + 2 characters and the answer).
        pane = self.start(width=120)
        answers, _ = accept.EXAMPLE_TWO
        pane.wait_for_row(accept.entry_row(0, "").rstrip())
        pane.type("\r".join(answers) + "\r")
        self.assertEqual(pane.wait_for_end(), "exit 0")
        rows = accept.run_rows_80(accept.EXAMPLE_TWO)
        self.assertShows(pane, rows[4:-1], (0, 24))
        self.assertEqual(accept.all_rows(pane), rows)


if __name__ == "__main__":
    tmux_test_case.main()
