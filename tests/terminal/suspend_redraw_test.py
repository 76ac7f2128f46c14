#!/usr/bin/env python3
"""A suspend from an interactive shell and `fg` (tmux): while the job is stopped the shell has
the terminal as it was found; when it goes on, the program takes the terminal again and draws
the question and the characters typed so far again on the fresh row the shell left the cursor
on, and echo, Backspace and Esc work on that entry.

Usage: suspend_redraw_test.py PATH_TO_OCTALOOP
"""
import os

import acceptance_support as accept
import tmux_pane
import tmux_test_case

PROMPT = accept.ShellPane.PROMPT
FIRST = accept.entry_row(0, "")  # 31 characters
THIRD = accept.entry_row(2, "")  # 63 characters: two rows in 40 columns


class suspended_and_resumed(tmux_test_case.TmuxTestCase):
    def start_from_the_shell(self, width=80):
        """The shell runs ./octaloop as its job, the program alone: the shell takes the terminal
        back only once the program has stopped, as after Ctrl+Z. (The ./go script would put a
        second process into the job, which stops at once and lets the shell in too early.) The
        terminal's modes are kept before, for the end."""
        pane = self.start_shell(width=width)
        os.symlink(self.program, os.path.join(pane.outdir, "octaloop"))
        pane.type("stty -g > before\r")
        # The next prompt under the command, not the first one: "./octaloop" typed before the
        # shell reads it again would be echoed on a row of its own.
        command = PROMPT + "stty -g > before"

        def prompt_after_command():
            rows = pane.screen()
            return command in rows and rows[rows.index(command) + 1:][:1] == [PROMPT.rstrip()]

        tmux_pane.wait_for(prompt_after_command, "the prompt after stty")
        pane.type("./octaloop\r")
        pane.wait_for_row(FIRST.rstrip())
        return pane

    def check_ended_as_found(self, pane):
        """After the end: exit status 0 and the modes as before the start."""
        pane.type("echo status=$?; stty -g > after.part && mv after.part after\r")
        pane.wait_for_row("status=0")
        modes_after = tmux_pane.wait_for(lambda: pane.read("after"), "the modes after the end")
        self.assertEqual(modes_after, pane.read("before"))

    def test_the_entry_comes_back_on_the_fresh_row_and_editing_goes_on_from_it(self):
        pane = self.start_from_the_shell()
        pane.type("12")
        pane.wait_for_row(FIRST + "12")
        job_row = pane.suspend_job()
        # Stopped: auto-wrap and the cursor as the shell had them.
        self.assertBecomes(lambda: (pane.autowrap(), pane.cursor()[2]), (True, True))
        pane.type("fg\r")
        rows = [PROMPT + "stty -g > before", PROMPT + "./octaloop", *accept.BANNER_ROWS_80,
                FIRST + "12", job_row, PROMPT + "fg", "./octaloop", FIRST + "12"]
        self.assertShows(pane, rows, (33, 14))
        self.assertFalse(pane.autowrap(), "the run's own wrapping again")
        # The echo lands after the redrawn "12", and erasing works on what is drawn there.
        pane.type("3")
        self.assertShows(pane, rows[:-1] + [FIRST + "123"], (34, 14))
        pane.press("BSpace")
        self.assertShows(pane, rows[:-1] + [FIRST + "12"], (33, 14))
        pane.press("Escape")
        self.assertShows(pane, rows[:-1] + [FIRST], (31, 14))
        pane.type("2\r14\r0.75\r100\r")
        expected = [*rows[:-1], *accept.run_rows_80(accept.EXAMPLE_ONE)[8:-1], PROMPT.rstrip()]
        self.assertBecomes(lambda: accept.all_rows(pane), expected)
        self.check_ended_as_found(pane)

    def test_a_question_that_wraps_comes_back_whole(self):
        # In 40 columns the third question stands on two rows; both come back.
        pane = self.start_from_the_shell(width=40)
        pane.type("2\r14\r.7")
        second_part = THIRD[40:] + ".7"
        pane.wait_for_row(second_part)
        pane.suspend_job()
        pane.type("fg\r")
        fg_row = pane.wait_for_row(PROMPT + "fg")
        redrawn = [PROMPT + "fg", "./octaloop", THIRD[:40], second_part]
        self.assertShows(pane, redrawn, (len(second_part), fg_row + 3), first_row=fg_row)
        # Erasing from the redrawn entry: ".7" becomes ".", then ".75".
        pane.press("BSpace")
        pane.type("75")
        self.assertShows(pane, redrawn[:-1] + [THIRD[40:] + ".75"],
                         (len(second_part) + 1, fg_row + 3), first_row=fg_row)
        pane.type("\r100\r")
        pane.wait_for_row(accept.PROMPTS[3] + "100")
        self.check_ended_as_found(pane)


if __name__ == "__main__":
    tmux_test_case.main()
