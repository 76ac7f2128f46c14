#!/usr/bin/env python3
"""Every way out of a run on a real 80x25 terminal (tmux) gives the terminal back as it was found:
the same modes (stty -g) as before the start, right after the end and still now, auto-wrap on,
the cursor visible where the program left it, the screen as the program left it, and exit status
0 (a crash dies of its signal). A suspend or a stop gives the terminal back while the program is
stopped, and a continue takes it again.

Usage: ways_out_test.py PATH_TO_OCTALOOP
The ways out here: a normal end, an error report from an input and one after the last question,
the break key at a later question, a suspend, a stop, and a crash; break_keys_test.py has the
break key and the signals at the first question.
"""
import signal
import subprocess

import acceptance_support as accept
import tmux_pane
import tmux_test_case

BANNER = accept.BANNER_ROWS_80  # rows 0 to 7 of a fresh pane; the first question is on row 8
# A whole run with the first worked example's answers; at its end four rows have scrolled off
# the 25-row pane, and the cursor stands at column 0 of row 24, the last.
WHOLE_RUN = accept.run_rows_80(accept.EXAMPLE_ONE)
ANSWERS = accept.EXAMPLE_ONE[0]


class ways_out(tmux_test_case.TmuxTestCase):
    def start_at_the_first_question(self):
        pane = self.start()
        self.assertEqual(pane.wait_for_row(accept.entry_row(0, "").rstrip()), 8)
        return pane

    def answer(self, pane, index, text):
        pane.type(text)
        pane.wait_for_row(accept.entry_row(index, text))
        pane.press("Enter")

    def check_whole_run_left_as_found(self, pane):
        self.assertLeftAsFound(pane, WHOLE_RUN[4:-1], (0, 24))
        self.assertEqual(accept.all_rows(pane), WHOLE_RUN)

    def test_normal_end(self):
        pane = self.start_at_the_first_question()
        for i, text in enumerate(ANSWERS):
            self.answer(pane, i, text)
        self.check_whole_run_left_as_found(pane)

    def test_error_report_at_the_first_question(self):
        # 1E39 does not fit a single: error 6 at the end of statement 5 (location 63).
        pane = self.start_at_the_first_question()
        # The run ends inside the report's row: the cursor goes on to the start of a fresh row,
        # where the shell's prompt then stands on its own.
        pane.type("1E39\r")
        report = "Error 6  at pgm-ctr: 63"
        self.assertLeftAsFound(pane, BANNER + accept.entry_rows("1E39") + ["", report], (0, 11))

    def test_error_report_after_the_last_question(self):
        # Diameter 0: the statement that divides by the diameter, after the last question. The
        # line end of the report leaves row 12 empty, the report stands on row 13, and the
        # cursor at the start of row 14.
        pane = self.start_at_the_first_question()
        answers = ("2", "14", "0", "100")
        for i, text in enumerate(answers):
            self.answer(pane, i, text)
        report = "Error 11  at pgm-ctr: 397 "
        self.assertLeftAsFound(pane, BANNER + accept.entry_rows(*answers) + ["", report],
                               (0, 14))

    def test_break_key_at_the_third_question(self):
        pane = self.start_at_the_first_question()
        pane.type("1\r7\r.7")
        rows = BANNER + accept.entry_rows("1", "7", ".7")
        pane.wait_for_row(rows[-1])
        pane.press("C-\\")
        # The typed ".7" stays on its row, and the cursor goes on to a fresh one.
        self.assertLeftAsFound(pane, rows, (0, 11))

    def test_the_shell_prompt_after_an_error_report_or_a_break_stands_on_a_row_of_its_own(self):
        # From an interactive shell: the shell prints its prompt where the program left the
        # cursor, so it must not be glued to the report row or to the typed answer.
        prompt = accept.ShellPane.PROMPT
        report = "Error 6  at pgm-ctr: 63"
        cases = [
            ("an error report", lambda pane: pane.type("1E39\r"),
             [accept.entry_row(0, "1E39"), "", report]),
            ("the break key", lambda pane: (pane.type("12"), pane.wait_for_row(
                accept.entry_row(0, "12")), pane.press("C-\\")), [accept.entry_row(0, "12")]),
        ]
        for what, end, last_rows in cases:
            with self.subTest(what):
                pane = self.start_shell()
                pane.type("./go\r")
                pane.wait_for_row(accept.entry_row(0, "").rstrip())
                end(pane)
                rows = [prompt + "./go", *BANNER, *last_rows, prompt.rstrip()]
                self.assertBecomes(lambda: pane.screen()[:len(rows)], rows)
                self.assertEqual(pane.wait_for_end(), "exit 0")
                self.assertEqual(pane.cursor(), (len(prompt), len(rows) - 1, True))

    def test_suspend_gives_the_terminal_back_until_the_program_goes_on(self):
        pane = self.start_at_the_first_question()
        pane.type("2\r1")
        typed = accept.entry_row(1, "1")
        pane.wait_for_row(typed)
        during_run = pane.stty_now()
        self.assertNotEqual(during_run, pane.stty_before(), "the run has its own modes")
        self.assertFalse(pane.autowrap())

        pane.signal(signal.SIGTSTP)
        tmux_pane.wait_for(lambda: pane.state() == "T", "the program to stop")
        # Stopped: the shell's terminal as it was, cursor visible, auto-wrap on.
        self.assertBecomes(lambda: (pane.stty_now(), pane.autowrap(), pane.cursor()[2]),
                           (pane.stty_before(), True, True))

        pane.signal(signal.SIGCONT)
        # Going on: the run's modes again, auto-wrap off, the entry where it was, its cursor
        # shown; the "1" typed before the suspend is still there and goes on.
        self.assertBecomes(lambda: (pane.stty_now(), pane.autowrap(), pane.cursor()),
                           (during_run, False, (len(typed), 9, True)))
        pane.type("4\r0.75\r100\r")
        self.check_whole_run_left_as_found(pane)

    def test_a_continue_after_a_stop_takes_the_terminal_again(self):
        pane = self.start_at_the_first_question()
        during_run = pane.stty_now()
        pane.signal(signal.SIGSTOP)
        tmux_pane.wait_for(lambda: pane.state() == "T", "the program to stop")
        # What a shell does when its job stops: its own modes back on the terminal.
        subprocess.run(["stty", "-F", pane.tty(), pane.stty_before()], check=True)
        pane.signal(signal.SIGCONT)
        tmux_pane.wait_for(lambda: pane.stty_now() == during_run, "the modes of the run again")
        for i, text in enumerate(ANSWERS):
            self.answer(pane, i, text)
        self.check_whole_run_left_as_found(pane)

    def test_a_crash_still_gives_the_terminal_back(self):
        pane = self.start_at_the_first_question()
        self.assertFalse(pane.autowrap())
        pane.signal(signal.SIGSEGV)
        self.assertGivenBack(pane, status="signal %d" % signal.SIGSEGV)


if __name__ == "__main__":
    tmux_test_case.main()
