#!/usr/bin/env python3
"""Keys typed before the program asks its first question, run from an interactive shell on a
real 80x25 terminal (tmux): they are read by the questions as if typed there, and after the
listing the shell's prompt stands on the row after the last result row.

Usage: acceptance_type_ahead_test.py PATH_TO_OCTALOOP
"""

import acceptance_support as accept
import tmux_test_case


PROMPT = accept.ShellPane.PROMPT


class keys_typed_ahead(tmux_test_case.TmuxTestCase):
    def check_run(self, pane, rows_before, rows_after=()):
        """Waits for the end and checks the whole screen: `rows_before` (what the shell and the
        terminal showed before the program started), the 28 rows of the run, the shell's prompt
        on the row where the program left the cursor, and `rows_after` (what the shell did next)
        with the shell's prompt after them."""
        run = accept.run_rows_80(accept.EXAMPLE_TWO)
        expected = [*rows_before, *run[:-1], *rows_after, PROMPT.rstrip()]
        visible = expected[-25:]
        self.assertBecomes(pane.screen, visible)
        self.assertEqual(pane.wait_for_end(), "exit 0")
        self.assertEqual(accept.all_rows(pane), expected)
        self.assertEqual(pane.cursor(), (len(PROMPT), 24, True))
        # Taken by the job right after the program (the shell sets modes of its own while it
        # waits at its prompt, so the terminal's modes now are not compared).
        self.assertEqual(pane.stty_after(), pane.stty_before())

    def test_answers_typed_with_the_command_line_are_read_by_the_questions(self):
        # The command line and the four answers in one go, as a fast typist does: the shell
        # reads its line and leaves the rest waiting, unechoed, for the program.
        pane = self.start_shell()
        pane.type("./go\r" + "\r".join(accept.EXAMPLE_TWO[0]) + "\r")
        self.check_run(pane, [PROMPT + "./go"])
        self.assertEqual(pane.screen()[23], accept.EXAMPLE_TWO[1][-1])

    def test_keys_typed_beyond_the_last_answer_are_left_for_the_shell(self):
        # The program takes only the keys its questions need: a command typed ahead after the
        # fourth answer stays waiting and the shell runs it once the program has ended.
        pane = self.start_shell()
        pane.type("./go\r" + "\r".join(accept.EXAMPLE_TWO[0]) + "\recho left over\r")
        self.check_run(pane, [PROMPT + "./go"],
                       [PROMPT + "echo left over", "left over"])

    def test_answers_typed_while_the_program_is_starting_are_read_by_the_questions(self):
        # The answers are typed while the shell's job is busy before the program has started
        # (here: waiting for a gate that the test opens once the keys are in). The terminal
        # echoes them itself, each Enter as a new row, and turns each Enter into a line feed;
        # the program then starts below them and its questions read them all the same.
        pane, gate = self.start_held_behind_a_gate()
        answers = accept.EXAMPLE_TWO[0]
        pane.type("\r".join(answers) + "\r")
        echoed = [PROMPT + "./go", "typing ahead", *answers]
        self.assertBecomes(lambda: pane.screen()[:6], echoed)
        accept.open_gate(gate)
        self.check_run(pane, echoed)


if __name__ == "__main__":
    tmux_test_case.main()
