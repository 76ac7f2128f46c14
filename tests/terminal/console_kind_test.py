#!/usr/bin/env python3
"""The console as start-up finds it, on a real terminal (tmux): the screen width, and a terminal
type that cannot take escape sequences.

Usage: console_kind_test.py PATH_TO_OCTALOOP
Expected screens are written from the output rules (fit test, wrapping, line ends).
"""
import acceptance_support as accept
import tmux_test_case

FIRST_PROMPT = accept.PROMPTS[0]


class console_kind(tmux_test_case.TmuxTestCase):
    def test_a_terminal_narrower_than_80_columns_gets_40(self):
        pane = self.start(width=60)
        prompt_row = pane.wait_for_row(FIRST_PROMPT.rstrip())
        expected = [*accept.BANNER_ROWS_40, FIRST_PROMPT.rstrip()]
        self.assertEqual(pane.screen()[:len(expected)], expected)
        self.assertEqual(prompt_row, len(expected) - 1)
        self.assertEqual(pane.cursor(), (len(FIRST_PROMPT), prompt_row, True))
        pane.press("C-\\")
        self.assertGivenBack(pane)

    def test_80_columns_and_more_get_80(self):
        pane = self.start(width=100)
        pane.wait_for_row(FIRST_PROMPT.rstrip())
        self.assertEqual(pane.screen()[:4], [*accept.TITLE_ROWS, ""])
        pane.press("C-\\")
        self.assertGivenBack(pane)

    def test_a_dumb_or_empty_terminal_type_gets_plain_text(self):
        for term in ("dumb", ""):
            with self.subTest(TERM=term):
                pane = self.start(env={"TERM": term}, width=60)
                pane.wait_for_row(FIRST_PROMPT.rstrip())
                # No escape sequence at all: the terminal keeps its own wrap. The width still
                # comes from the terminal's size: in 60 columns the 40-column rules hold, so
                # the 47 characters of the first row start with an empty row and wrap after 40.
                self.assertTrue(pane.autowrap())
                title = accept.TITLE_ROWS[0]
                self.assertEqual(pane.screen()[:3], ["", title[:40], title[40:]])
                # The keys are still read one by one: typing and erasing work.
                pane.type("12")
                pane.press("BSpace")
                pane.type("5")
                pane.wait_for_row(FIRST_PROMPT + "15")
                pane.press("C-\\")
                self.assertGivenBack(pane)

    def test_a_dumb_terminal_of_40_columns_gets_the_40_column_rules(self):
        pane = self.start(env={"TERM": "dumb"}, width=40)
        # The empty rows before the 47- and 49-character rows, the empty row after the credit
        # line that fills its row: the same rows as with escape sequences.
        expected = [*accept.BANNER_ROWS_40, FIRST_PROMPT.rstrip()]
        self.assertBecomes(lambda: pane.screen()[:len(expected)], expected)
        pane.press("C-\\")
        self.assertGivenBack(pane)


if __name__ == "__main__":
    tmux_test_case.main()
