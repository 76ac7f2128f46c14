#!/usr/bin/env python3
"""Where the output begins, on a real terminal (tmux) run from an interactive shell: at the
column where the cursor stood when the program started, so that what was on the row stays and
the fit test counts from that column; and the cursor's visibility and auto-wrap given back as the
terminal had them, where the terminal does not say (tmux answers the cursor position but no mode
query), as a terminal has them by default.

Usage: start_position_test.py PATH_TO_OCTALOOP
Expected screens are written from the output rules.
"""
import acceptance_support as accept
import tmux_test_case

PROMPT = accept.ShellPane.PROMPT
TITLE = accept.TITLE_ROWS[0]  # 47 characters
WHOLE_RUN = accept.run_rows_80(accept.EXAMPLE_ONE)  # from the banner to the cursor's last row


class output_starts_where_the_cursor_stood(tmux_test_case.TmuxTestCase):
    def run_after(self, before_program, width=80):
        """Runs the program from the shell after `before_program` (shell lines), answers the
        four questions, and gives the pane once the program has ended."""
        pane = self.start_shell(before_program=before_program, width=width)
        pane.type("./go\r")
        pane.wait_for_row(accept.entry_row(0, "").rstrip())
        pane.type("\r".join(accept.EXAMPLE_ONE[0]) + "\r")
        self.assertEqual(pane.wait_for_end(), "exit 0")
        self.assertEqual(pane.stty_after(), pane.stty_before())
        return pane

    def check_rows(self, pane, first_rows):
        """Every row of the pane and its history: the shell's command, `first_rows` where the
        program's first row was shared or moved, the rest of the run, the shell's prompt."""
        expected = [PROMPT + "./go", *first_rows, *WHOLE_RUN[1:-1], PROMPT.rstrip()]
        self.assertBecomes(lambda: accept.all_rows(pane), expected)
        self.assertEqual(pane.cursor(), (len(PROMPT), pane.screen_height - 1, True))

    def test_the_banner_follows_the_text_on_its_row(self):
        # 16 + 47 characters fit in 80.
        pane = self.run_after(["printf 'Output follows: '"])
        self.check_rows(pane, ["Output follows: " + TITLE])

    def test_a_banner_row_that_does_not_fit_moves_to_the_next_row_and_the_row_stays(self):
        # At column 46, 47 characters do not fit: the fit test ends the row first.
        pane = self.run_after(["printf '%45s|' ''"])
        self.check_rows(pane, [" " * 45 + "|", TITLE])

    def test_the_banner_that_exactly_fills_the_rest_of_the_row_stays_on_it(self):
        # At column 33, 47 characters reach the last column: the last one wraps the position
        # to the next row, so the title row's line end leaves that row empty.
        pane = self.run_after(["printf '%33s' ''"])
        self.check_rows(pane, [" " * 33 + TITLE, ""])

    def test_a_cursor_beyond_the_width_in_use_starts_the_output_on_the_next_row(self):
        # A terminal of 100 columns is used as 80; the cursor at column 90 stands beyond the
        # last of them.
        pane = self.run_after(["printf '%89s|' ''"], width=100)
        self.check_rows(pane, [" " * 89 + "|", TITLE])


class modes_given_back(tmux_test_case.TmuxTestCase):
    def test_unanswered_mode_queries_give_back_auto_wrap_on_and_the_cursor_visible(self):
        # The cursor hidden and auto-wrap off when the program starts; tmux does not answer the
        # mode queries, so the program cannot know and gives back what a terminal has by
        # default.
        pane = self.start_shell(before_program=["printf '\\033[?25l\\033[?7l'"])
        pane.type("./go\r")
        pane.wait_for_row(accept.entry_row(0, "").rstrip())
        pane.type("\r".join(accept.EXAMPLE_ONE[0]) + "\r")
        self.assertEqual(pane.wait_for_end(), "exit 0")
        self.assertBecomes(lambda: (pane.autowrap(), pane.cursor()[2]), (True, True))
        self.assertEqual(pane.stty_after(), pane.stty_before())


if __name__ == "__main__":
    tmux_test_case.main()
